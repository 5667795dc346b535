// The demo data set's crate drawn through the portal renderer and the
// reflection manager on the OpenGL device under a virtual X server, the
// pixels read back: a reflection, a doorway to another region, a screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Models/Actor.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsPortalRenderer.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "DemoOpenGLFixture.h"
#include "Support/WorldBuilder.h"
#include "Support/WorldRegions.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Taken from the manager, so the buffer and the projection below keep to the size of its surface.
constexpr int kReflectionSize = GraphicsReflectionManager::kSurfaceSize;

// Gives the tests a home region, crates to place in it and a Picture that holds pixels from any
// source: a reflection surface, a frame or a screenshot. The tests work out where something should
// appear by projecting its scene point with the camera, then sample the Picture there, so no pixel
// positions are written down by hand.
class DemoPortalViewTest : public DemoOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartOnDemo("Demo portals", kWidth, kHeight));
        home = AddLoadedRegion(world, "levels/home.lvl", IntVec3(), ABBox(Vec3(), Vec3(50, 50, 50)));
        ASSERT_NE(nullptr, home);
    }

    // Puts a crate at a position relative to the region. Null means that the record gave no actor
    // or the region did not take it, so callers assert on the result. The crates are left for
    // TearDown to destroy.
    Actor* Place(Region* region, const Vec3& at)
    {
        Actor* actor = ObjectManager::Get()->CreateObjectFromFile<Actor>("Records/Demo/Crate.dbr", 0, true);
        if (actor == nullptr || !region->AddEntity(actor, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        actor->Update(10);
        return actor;
    }

    // Pixels of a frame, rows from the top.
    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;

        // Red, green and blue added up, so 0 to 3. There is no range check: x and y must lie
        // inside the picture. For (2, 1) at width 320 the index is (320 + 2) * 4 = 1288.
        float Sum(int x, int y) const
        {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            return (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 255.0f;
        }
        // The mean brightness of the 5 x 5 pixels around a point.
        float Around(const Vec2& p) const
        {
            // On the same 0 to 3 scale as Sum. Pixels off the picture are left out of the mean,
            // and a point wholly outside gives 0, the same as black.
            float sum = 0.0f;
            int count = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int x = static_cast<int>(p.x) + dx;
                    const int y = static_cast<int>(p.y) + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    sum += Sum(x, y);
                    ++count;
                }
            return count > 0 ? sum / static_cast<float>(count) : 0.0f;
        }
        void Dump(const char* name) const
        {
            // Pictures are written only when this variable is set. Its value is put straight
            // before the name, so a folder needs its closing slash.
            const char* folder = std::getenv("DEMO_PORTAL_DUMP");
            if (folder == nullptr)
                return;
            std::FILE* f = std::fopen((std::string(folder) + name + ".ppm").c_str(), "wb");
            std::fprintf(f, "P6 %d %d 255\n", width, height);
            // A P6 file holds three bytes a pixel, so the alpha byte is skipped.
            for (size_t i = 0; i + 3 < rgba.size(); i += 4)
                std::fwrite(&rgba[i], 1, 3, f);
            std::fclose(f);
        }
    };

    // The frame the portal renderer draws for the camera.
    void DrawFrame(Picture& picture)
    {
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        GraphicsPortalRenderer renderer(canvas, home, camera, viewport, true);
        renderer.Render();
        std::vector<Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
        ASSERT_TRUE(graphics->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
        canvas.EndFrame();
        picture.width = kWidth;
        picture.height = kHeight;
        // Cleared so that a Picture can be used again; the channels are copied by name, which
        // gives red, green, blue, alpha whatever the order inside Pixel.
        picture.rgba.clear();
        for (const Pixel& p : pixels)
            picture.rgba.insert(picture.rgba.end(), {p.red, p.green, p.blue, 255});
    }

    Region* home = nullptr;
};

TEST_F(DemoPortalViewTest, ACrateAboveAReflectingPlaneAppearsMirroredInItsSurface)
{
    ASSERT_NE(nullptr, Place(home, Vec3(0, 1, 0)));
    // The camera looks level from a height of 2.5, so the horizon falls on the middle row, which
    // the last two checks rely on.
    camera.SetCoords(Coords::LookAt(Vec3(0, 2.5f, -8), Vec3(0, 2.5f, 0), Vec3(0, 1, 0)));
    GraphicsReflectionPlane water;
    water.SetPlane(Plane(Vec3(0, 1, 0), 0.0f));
    water.SetBounds(ABBox(Vec3(), Vec3(20, 0, 20)));
    water.SetRegion(home);
    GraphicsReflectionManager manager;
    manager.AddReflectionPlane(water);
    manager.UpdatePlaneElementBounds(&water, ABBox(Vec3(0, 0, 0), Vec3(20, 0.1f, 20)));

    GraphicsLight light;
    light.SetType(GraphicsLight::Global);
    light.SetColor(Color(1, 1, 1, 1));
    light.SetObjectToWorldCoords(WorldCoords(home, Coords::FromDirection(Vec3(), Vec3(0, 1, 0), Vec3(0, 0, 1))));
    const Color sky(1, 1, 1, 1);
    const Color ground(1, 1, 1, 1);
    GraphicsCanvas& canvas = *graphics->GetCanvas();
    ASSERT_TRUE(canvas.BeginFrame());
    // The set is given the addresses of the camera, the light and the colours, so they have to
    // live until the reflections are rendered.
    const GraphicsReflectionManager::RenderSet set(&camera, home, viewport, &light, &sky, &ground);
    ASSERT_EQ(1, manager.RenderReflections(canvas, set));
    RenderSurface* surface = water.GetReflectionSurface();
    ASSERT_NE(nullptr, surface);
    Picture picture;
    picture.width = picture.height = kReflectionSize;
    picture.rgba.resize(static_cast<size_t>(kReflectionSize) * kReflectionSize * 4);
    ASSERT_TRUE(surface->ReadPixels(picture.rgba.data(), kReflectionSize, kReflectionSize, RenderPixelFormatRGBA));
    canvas.EndFrame();
    picture.Dump("reflection");

    // The camera the reflection was drawn with: mirrored in the plane, its
    // up axis turned over, over the surface's square.
    Camera mirrored = camera;
    // The surface is square but shows the window's 4:3 view, squeezed to fit.
    mirrored.SetCameraAspect(static_cast<float>(kWidth) / kHeight);
    Coords coords = Plane(Vec3(0, 1, 0), 0.0f).ReflectCoords(camera.GetCoords());
    // A reflection alone turns the handedness of the axes round; reversing one axis restores it.
    // The camera at (0, 2.5, -8) ends up at (0, -2.5, -8) with its up axis pointing up again.
    coords.yAxis = coords.yAxis * -1.0f;
    mirrored.SetCoords(coords);
    const Viewport square(0, 0, kReflectionSize, kReflectionSize);
    const Vec2 reflected = mirrored.Project(Vec3(0, 1, 0), square);
    const Vec2 unmirrored = camera.Project(Vec3(0, 1, 0), square);
    // If the two points lay close together, their 5 x 5 samples would overlap and the checks below
    // could not tell a mirrored picture from a plain one.
    ASSERT_GT(std::abs(reflected.y - unmirrored.y), 40.0f) << "the two places differ";
    EXPECT_GT(picture.Around(reflected), 0.1f) << "the crate, seen from below the water";
    EXPECT_LT(picture.Around(unmirrored), 0.02f) << "not where the camera itself sees it";
    // The crate lies above the water, so the mirrored view shows it on the
    // other side of the horizon from the main view.
    EXPECT_LT(reflected.y, kReflectionSize / 2.0f);
    // The crate's origin at height 1 is 1.5 below the camera but 3.5 above the mirrored one, and
    // rows count from the top.
    EXPECT_GT(unmirrored.y, kReflectionSize / 2.0f);
}

TEST_F(DemoPortalViewTest, ACrateBehindADoorwayIsDrawnWhenItIsOpenAndNotWhenClosed)
{
    // The cave is 1000 away along z, so a crate in it can appear near the doorway only through the
    // portal.
    Region* cave = AddLoadedRegion(world, "levels/cave.lvl", IntVec3(0, 0, 1000), ABBox(Vec3(), Vec3(50, 50, 50)));
    ASSERT_NE(nullptr, cave);
    // The doorway faces the camera (its front toward -z). The cave's side
    // faces into the cave: its choke point is turned half round, so that
    // glued together the two fronts face away from each other.
    const Coords facingBack(Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1), Vec3());
    const WorldBuilder::Pair door = WorldBuilder(world).Link(home, facingBack, cave, Coords::Identity());
    Coords turned = door.back->GetLocalChokePoint();
    // Both x and z are reversed, which is a half turn about y; reversing one alone would mirror
    // the doorway.
    turned.xAxis = Vec3(-1, 0, 0);
    turned.zAxis = Vec3(0, 0, -1);
    door.back->SetLocalChokePoint(turned);
    // 4 into the cave: 4 beyond the doorway; a second one off to its side,
    // hidden by the wall around the doorway.
    ASSERT_NE(nullptr, Place(cave, Vec3(0, 0, 4)));
    ASSERT_NE(nullptr, Place(cave, Vec3(3.5f, 0, 4)));
    camera.SetCoords(Coords::LookAt(Vec3(0, 2, -10), Vec3(0, 1, 4), Vec3(0, 1, 0)));
    // Both sides of the doorway lie at their region's origin, so a place in the cave can be
    // projected with the same numbers as if it were in home. The point is half a unit up and half
    // a unit nearer than the crate's origin.
    const Vec2 crate = camera.Project(Vec3(0, 0.5f, 3.5f), viewport);
    // Where the second crate would be if the cave were not cut to the
    // doorway.
    const Vec2 wall = camera.Project(Vec3(3.5f, 0.5f, 3.5f), viewport);
    // The margin of 2 keeps the whole 5 x 5 sample inside. Off the picture Around would return 0,
    // and the check for a dark wall would pass without testing anything.
    ASSERT_TRUE(wall.x > 2 && wall.x < kWidth - 2 && wall.y > 2 && wall.y < kHeight - 2) << "in view";

    struct Seen
    {
        float crate = 0.0f;
        float wall = 0.0f;
        float red = 0.0f;
        float blue = 0.0f;
    };
    Seen seen[2];
    for (bool open : {false, true})
    {
        // The scene and the camera stay the same for both pictures, so only the door can make the
        // difference.
        door.front->SetIsOpen(open);
        Picture picture;
        ASSERT_NO_FATAL_FAILURE(DrawFrame(picture));
        picture.Dump(open ? "open" : "closed");
        Seen& s = seen[open ? 1 : 0];
        s.crate = picture.Around(crate);
        s.wall = picture.Around(wall);
        // A single pixel is read for the hue, since Around adds the channels together.
        const size_t i = (static_cast<size_t>(crate.y) * kWidth + static_cast<size_t>(crate.x)) * 4;
        s.red = picture.rgba[i] / 255.0f;
        s.blue = picture.rgba[i + 2] / 255.0f;
    }
    EXPECT_GT(seen[1].crate, 0.2f) << "the crate through the open doorway";
    EXPECT_GT(seen[1].red, seen[1].blue) << "in its own brown";
    EXPECT_LT(seen[1].wall, 0.02f) << "only through the doorway";
    EXPECT_LT(seen[0].crate, 0.02f) << "nothing through the closed one";
}

TEST_F(DemoPortalViewTest, AScreenshotHoldsThePictureOfTheFrameDrawnAtItsSize)
{
    ASSERT_NE(nullptr, Place(home, Vec3(0, 0, 0)));
    // Two crates at uneven places, seen at a slant, make a picture without symmetry, so one with
    // its rows or columns reversed would not match.
    ASSERT_NE(nullptr, Place(home, Vec3(2, 0, 3)));
    camera.SetCoords(Coords::LookAt(Vec3(-3, 4, -7), Vec3(0, 0.5f, 0), Vec3(0, 1, 0)));
    Picture frame;
    ASSERT_NO_FATAL_FAILURE(DrawFrame(frame));

    GraphicsCanvas& canvas = *graphics->GetCanvas();
    ASSERT_TRUE(canvas.BeginFrame());
    Image shot;
    GraphicsPortalRenderer renderer(canvas, home, camera, viewport, true);
    renderer.RenderScreenShot(kWidth, kHeight, shot);
    canvas.EndFrame();
    ASSERT_EQ(shot.GetWidth(), static_cast<unsigned>(kWidth));
    ASSERT_EQ(shot.GetHeight(), static_cast<unsigned>(kHeight));
    // The sizes are asserted first because this copies 320 * 240 * 4 = 307200 bytes from the
    // image's buffer.
    Picture picture{kWidth, kHeight, std::vector<uint8_t>(shot.GetBuffer(), shot.GetBuffer() + kWidth * kHeight * 4)};
    frame.Dump("frame");
    picture.Dump("shot");

    int differing = 0;
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // Small rounding differences are let through: 0.05 is about 13 steps of 255, over the
            // three channels together. As the channels are added, swapped colours would not be
            // noticed here.
            if (std::abs(frame.Sum(x, y) - picture.Sum(x, y)) > 0.05f)
                ++differing;
            if (frame.Sum(x, y) > 0.3f)
                ++lit;
        }
    // Keeps two black pictures from passing as equal.
    EXPECT_GT(lit, 200) << "the crates are in the picture";
    // At most 1 in 100 pixels may differ, fewer than 768 of 76800, which leaves room for the edges
    // of the crates.
    EXPECT_LT(differing, kWidth * kHeight / 100) << "the same picture, row for row";
}

} // namespace
} // namespace GAME
