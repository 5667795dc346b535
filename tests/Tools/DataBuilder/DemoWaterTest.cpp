// The demo world's pond drawn on the OpenGL device under a virtual X server
// with the data set's water shaders, the pixels read back: the water in the
// hollow it fills, and the crate on its bank mirrored in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Levels/Level.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Support/EngineFixture.h"
#include "DemoOpenGLFixture.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

const std::string kDemo = DEMO_DATA_DIR;
constexpr int kWidth = 240;
constexpr int kHeight = 180;
// The pond's surface, and the crate on its east bank.
constexpr float kSurface = -0.25f;
const Vec3 kCrate(54, 0, 92);
const Color kAmbient(0.4f, 0.4f, 0.4f, 1.0f);


class DemoWaterTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_TRUE(std::filesystem::is_directory(kDemo)) << kDemo << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        std::filesystem::copy_file(kDemo + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Database", nullptr, false, false, false));
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemo + "/Resources", nullptr, false, true, false));
        ASSERT_TRUE(window.Create("Demo water", 0, 0, kWidth, kHeight, WindowFrameBorderless, nullptr));
        GraphicsEngineSettings settings;
        settings.deviceName = "OpenGL";
        settings.width = kWidth;
        settings.height = kHeight;
        settings.forceWindowed = true;
        ASSERT_TRUE(engine->Initialize(window.GetHandle(), settings, false, false, &fileSystem, "install"));
        graphics = engine->GetGraphicsEngine();
        viewport = Viewport(0, 0, kWidth, kHeight);
        // From the west shore across the pond toward the crate.
        camera.SetCoords(Coords::LookAt(Vec3(38, 2, 95), Vec3(54, 0, 92), Vec3(0, 1, 0)));

        demo = engine->GetWorld();
        ASSERT_NE(nullptr, demo);
        ASSERT_TRUE(demo->Load("Levels/World/World01.map", false, true));
        vale = demo->GetRegion(0);
        const WorldFrustum view(vale, camera.GetFrustum(viewport));
        for (int frame = 0; frame < 3; ++frame)
        {
            engine->Update(nullptr, false);
            demo->Update({view});
        }
        ASSERT_TRUE(vale->IsLevelLoaded());
    }

    void TearDown() override
    {
        if (engine != nullptr)
        {
            if (demo != nullptr)
                demo->Unload();
            std::vector<Object*> remaining;
            ObjectManager::Get()->GetObjectList(remaining);
            for (Object* object : remaining)
                ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
            ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
            EngineFixture::TearDown();
        }
        window.Destroy();
    }

    // A frame of the vale drawn by the normal renderer, the water sampling
    // the reflections drawn before it when they are on.
    void Draw(bool reflections)
    {
        graphics->EnableReflections(reflections);
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        GraphicsNormalRenderer renderer;
        renderer.SetViewer(vale, camera, viewport, camera.GetFrustum(viewport));
        renderer.AddLight(Sun());
        renderer.SetSkyAmbientColor(kAmbient);
        renderer.SetGroundAmbientColor(kAmbient);
        renderer.BuildScene(true);
        renderer.Render(canvas, false, false);
        pixels.assign(static_cast<size_t>(kWidth) * kHeight, Pixel());
        ASSERT_TRUE(graphics->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
        canvas.EndFrame();
        if (const char* dump = std::getenv("DEMO_WATER_DUMP"))
        {
            std::FILE* f = std::fopen((std::string(dump) + (reflections ? "mirror" : "plain") + ".ppm").c_str(), "wb");
            std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
            for (const Pixel& px : pixels)
                std::fwrite(&px, 1, 3, f);
            std::fclose(f);
        }
    }

    // The reflections of the view drawn in a frame of their own: the
    // number of reflecting planes drawn.
    int DrawReflections()
    {
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        if (!canvas.BeginFrame())
            return -1;
        const GraphicsLight sun = Sun();
        GraphicsReflectionManager manager;
        const GraphicsReflectionManager::RenderSet set(&camera, vale, viewport, &sun, &kAmbient, &kAmbient);
        const int drawn = manager.RenderReflections(canvas, set);
        canvas.EndFrame();
        return drawn;
    }

    GraphicsLight Sun() const
    {
        GraphicsLight sun;
        sun.SetType(GraphicsLight::Global);
        sun.SetColor(Color(0.7f, 0.7f, 0.7f, 1.0f));
        sun.SetObjectToWorldCoords(
            WorldCoords(vale, Coords::FromDirection(Vec3(), Vec3(0.3f, 1.0f, -0.5f).Unit(), Vec3(0, 0, 1))));
        return sun;
    }

    // The mean colour (0 to 1) of the 3 x 3 pixels where a scene point lands.
    Rgb At(const Vec3& point) const { return MeanColourAt(camera, viewport, pixels, kWidth, kHeight, point); }

    // Where the camera sees a point's mirror image on the surface.
    Vec3 MirroredOnSurface(const Vec3& point) const
    {
        const Vec3 image(point.x, 2.0f * kSurface - point.y, point.z);
        const Vec3 eye = camera.GetCoords().origin;
        const float t = (eye.y - kSurface) / (eye.y - image.y);
        return eye + (image - eye) * t;
    }

    SdlWindow window;
    GraphicsEngine* graphics = nullptr;
    World* demo = nullptr;
    Region* vale = nullptr;
    Camera camera;
    Viewport viewport;
    std::vector<Pixel> pixels;
};

TEST_F(DemoWaterTest, ThePondFillsItsHollowWithALayerAStreamAndSurf)
{
    Water* water = vale->GetLevel(false) != nullptr ? vale->GetLevel(false)->GetWater() : nullptr;
    ASSERT_NE(nullptr, water);
    ASSERT_NE(nullptr, water->GetLayer(0));
    EXPECT_FLOAT_EQ(water->GetLayer(0)->GetHeight(), kSurface);
    EXPECT_GT(water->GetLayer(0)->GetNumBlocks(), 4u);
    ASSERT_NE(nullptr, water->GetPath(0));
    EXPECT_EQ(water->GetPath(0)->GetNumControlPoints(), 3u);
    EXPECT_EQ(water->GetNumWaveSets(), 1u);
    // Deep at the middle, dry well outside.
    Vec3 surface, flow;
    EXPECT_TRUE(water->GetWaterPointInfo(Vec3(40, -2, 96), surface, flow));
    EXPECT_FLOAT_EQ(surface.y, kSurface);
    EXPECT_FALSE(water->GetWaterPointInfo(Vec3(40, -2, 80), surface, flow));
    EXPECT_FALSE(water->GetWaterPointInfo(Vec3(90, -2, 40), surface, flow));

    // From the south-east, above the bank.
    camera.SetCoords(Coords::LookAt(Vec3(52, 8, 80), Vec3(40, -1, 96), Vec3(0, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(Draw(false));
    // The pond's middle in its blue-green; the meadow beyond its rim green
    // over red, with less blue than the water.
    const Rgb pond = At(Vec3(38, kSurface, 96));
    const Rgb bank = At(Vec3(40, 0, 115));
    EXPECT_GT(pond.blue, pond.red + 0.1f) << pond.red << " " << pond.green << " " << pond.blue;
    EXPECT_GT(pond.blue, bank.blue + 0.05f) << bank.red << " " << bank.green << " " << bank.blue;
}

TEST_F(DemoWaterTest, TheCrateOnTheBankShowsMirroredInThePondWithReflectionsOn)
{
    // Where the camera sees the crate's image, and the image of the empty
    // sky above it, nearer.
    const Vec3 image = MirroredOnSurface(kCrate + Vec3(0, 0.5f, 0));
    const Vec3 sky = MirroredOnSurface(kCrate + Vec3(0, 4.0f, 0));
    for (const Vec3& at : {image, sky})
        ASSERT_LT((Vec2(at.x, at.z) - Vec2(40, 96)).Length(), 12.0f) << "over water";

    ASSERT_NO_FATAL_FAILURE(Draw(false));
    const Rgb plainImage = At(image);
    const Rgb plainSky = At(sky);
    ASSERT_EQ(DrawReflections(), 1) << "the pond's layer and stream lie at nearly one height";
    ASSERT_NO_FATAL_FAILURE(Draw(true));
    const Rgb mirroredImage = At(image);
    const Rgb mirroredSky = At(sky);
    const auto change = [](const Rgb& a, const Rgb& b) {
        return std::fabs(a.red - b.red) + std::fabs(a.green - b.green) + std::fabs(a.blue - b.blue);
    };
    // The crate's image changes the water where it lies; where the water
    // mirrors only the empty sky it looks as it does without reflections.
    EXPECT_GT(change(mirroredImage, plainImage), 0.08f);
    EXPECT_LT(change(mirroredSky, plainSky), 0.03f);
    EXPECT_GT(mirroredSky.blue, mirroredSky.red) << "still the water's colour";
}

} // namespace
} // namespace GAME
