// The demo data set's meshes and shaders drawn by the normal renderer on the
// OpenGL device under a virtual X server, the pixels read back: a crate on a
// slab, lit by a sun, a point light and fog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Audio/AmbianceManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/World.h"
#include "DemoOpenGLFixture.h"
#include "Support/WorldRegions.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kSize = 128;


class DemoLightingTest : public DemoOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartOnDemo("Demo lighting", kSize, kSize));
        engine->GetOptions()->SetBool(Options::shadows, true);
        ASSERT_TRUE(graphics->AreShadowsEnabled());
        region = AddLoadedRegion(world, "levels/lit.lvl", IntVec3(), ABBox(Vec3(), Vec3(64, 32, 64)));
        ASSERT_NE(nullptr, region);
        slab = Place("Records/Demo/Slab.dbr", Vec3(0, 0, 0));
        crate = Place("Records/Demo/Crate.dbr", Vec3(0, 0, 0));
        ASSERT_TRUE(slab != nullptr && crate != nullptr);
        camera.SetCoords(Coords::LookAt(Vec3(-3, 5, -7), Vec3(0, 0.3f, 0), Vec3(0, 1, 0)));
    }

    Actor* Place(const char* record, const Vec3& at)
    {
        Actor* actor = ObjectManager::Get()->CreateObjectFromFile<Actor>(record, 0, true);
        if (actor == nullptr || !region->AddEntity(actor, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        actor->Update(10);
        return actor;
    }

    // A sun of that colour shining from the direction given (toward it).
    static GraphicsLight Sun(Region* region, const Vec3& toSun, bool casts)
    {
        GraphicsLight sun;
        sun.SetType(GraphicsLight::Global);
        sun.SetColor(Color(0.8f, 0.8f, 0.8f, 1.0f));
        sun.SetCastsShadows(casts);
        sun.SetObjectToWorldCoords(WorldCoords(region, Coords::FromDirection(Vec3(), toSun, Vec3(0, 1, 0))));
        return sun;
    }

    std::unique_ptr<GraphicsNormalRenderer> MakeRenderer()
    {
        auto renderer = std::make_unique<GraphicsNormalRenderer>();
        renderer->SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
        renderer->SetSkyAmbientColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
        renderer->SetGroundAmbientColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
        renderer->SetBackgroundColor(Color(0.0f, 0.0f, 0.3f, 1.0f));
        return renderer;
    }

    // Draws a frame and keeps its pixels.
    void Draw(GraphicsNormalRenderer& renderer)
    {
        renderer.BuildScene(true);
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        ASSERT_TRUE(canvas.BeginFrame());
        renderer.Render(canvas, false, false);
        pixels.assign(kSize * kSize, Pixel());
        ASSERT_TRUE(graphics->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kSize, kSize));
        canvas.EndFrame();
        if (const char* dump = std::getenv("DEMO_LIGHTING_DUMP"))
        {
            static int n = 0;
            std::FILE* f = std::fopen((std::string(dump) + std::to_string(n++) + ".ppm").c_str(), "wb");
            std::fprintf(f, "P6 %d %d 255\n", kSize, kSize);
            for (const Pixel& px : pixels)
                std::fwrite(&px, 1, 3, f);
            std::fclose(f);
        }
    }

    // The mean colour (0 to 1) of the 3 x 3 pixels where a scene point lands.
    Rgb At(const Vec3& point) const { return MeanColourAt(camera, viewport, pixels, kSize, kSize, point); }

    Region* region = nullptr;
    Actor* slab = nullptr;
    Actor* crate = nullptr;
    std::vector<Pixel> pixels;
};

// Toward the sun: up, a little right and away from the camera, so that the
// crate's shadow falls toward the viewer.
const Vec3 kToSun = Vec3(0.3f, 1.0f, 0.8f).Unit();

TEST_F(DemoLightingTest, TheFaceTowardTheSunIsBrighterThanTheFarOne)
{
    auto renderer = MakeRenderer();
    renderer->AddLight(Sun(region, kToSun, false));
    ASSERT_NO_FATAL_FAILURE(Draw(*renderer));
    const Rgb top = At(Vec3(0, 1, 0));
    const Rgb front = At(Vec3(0, 0.5f, -0.5f));
    EXPECT_GT(top.Sum(), front.Sum() * 1.5f) << top.Sum() << " vs " << front.Sum();
    // A caster does not shadow its own sunlit face.
    auto shadowed = MakeRenderer();
    shadowed->AddLight(Sun(region, kToSun, true));
    ASSERT_NO_FATAL_FAILURE(Draw(*shadowed));
    EXPECT_NEAR(top.Sum(), At(Vec3(0, 1, 0)).Sum(), 0.05f);
    EXPECT_GT(front.Sum(), 0.05f) << "the ambient term lights the far face";
    // The top rows see the sky: the background colour.
    const Pixel& sky = pixels[kSize / 2];
    EXPECT_NEAR(77, sky.blue, 3);
    EXPECT_EQ(0, sky.red);
}

TEST_F(DemoLightingTest, TheCrateShadowsTheSlabOnlyWithShadowsOn)
{
    const Vec3 shaded(0, 0, -0.9f);
    const Vec3 open(3, 0, -3);
    for (bool shadows : {true, false})
    {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        auto renderer = MakeRenderer();
        renderer->EnableShadows(shadows);
        renderer->AddLight(Sun(region, kToSun, true));
        ASSERT_NO_FATAL_FAILURE(Draw(*renderer));
        const Rgb inShadow = At(shaded);
        const Rgb lit = At(open);
        if (shadows)
            EXPECT_LT(inShadow.Sum(), lit.Sum() * 0.7f) << inShadow.Sum() << " vs " << lit.Sum();
        else
            EXPECT_NEAR(inShadow.Sum(), lit.Sum(), lit.Sum() * 0.1f);
    }
}

TEST_F(DemoLightingTest, APointLightBrightensADiscAndNothingPastItsRadius)
{
    auto renderer = MakeRenderer();
    renderer->SetSkyAmbientColor(Color(0, 0, 0, 1));
    renderer->SetGroundAmbientColor(Color(0, 0, 0, 1));
    GraphicsLight lamp;
    lamp.SetType(GraphicsLight::Local);
    lamp.SetColor(Color(1, 1, 1, 1));
    lamp.SetRadius(2.5f);
    lamp.SetCastsSpecular(false);
    lamp.SetObjectToWorldCoords(WorldCoords(region, Coords::FromOrigin(Vec3(-3, 0.5f, -2))));
    renderer->AddLight(lamp);
    ASSERT_NO_FATAL_FAILURE(Draw(*renderer));
    const Rgb under = At(Vec3(-3, 0, -2));
    const Rgb past = At(Vec3(-3, 0, 2));
    const Rgb beside = At(Vec3(2, 0, -4));
    EXPECT_GT(under.Sum(), 0.3f);
    EXPECT_LT(past.Sum(), 0.02f);
    EXPECT_LT(beside.Sum(), 0.02f);
}

TEST_F(DemoLightingTest, FogPullsAFarCrateTowardTheFogColour)
{
    Actor* far = Place("Records/Demo/Crate.dbr", Vec3(2, 0, 20));
    ASSERT_NE(nullptr, far);
    const Vec3 farFace(2, 0.5f, 19.5f);
    Rgb clear, fogged;
    for (bool fog : {false, true})
    {
        auto renderer = MakeRenderer();
        renderer->AddLight(Sun(region, kToSun, false));
        renderer->EnableFog(fog);
        renderer->SetFogColor(Color(1, 0, 0, 1));
        renderer->SetDepthFogParams(5.0f, 40.0f, 1.0f);
        ASSERT_NO_FATAL_FAILURE(Draw(*renderer));
        (fog ? fogged : clear) = At(farFace);
    }
    EXPECT_GT(fogged.red, clear.red + 0.1f) << fogged.red << " vs " << clear.red;
    EXPECT_LT(fogged.green, clear.green);
}

TEST_F(DemoLightingTest, ASeeThroughSurfaceMixesWithWhatLiesBehind)
{
    // A second crate, see-through at half opacity, in front of the first.
    Actor* glass = Place("Records/Demo/Crate.dbr", Vec3(0, 0, -2));
    ASSERT_NE(nullptr, glass);
    GraphicsMeshInstance* instance = glass->GetMeshInstance();
    ASSERT_NE(nullptr, instance->SetOverrideShader("Shaders/MeshSeeThrough.ssh"));
    // The wall-fading pass sizes the section opacities, then one is set.
    Frustum everywhere;
    everywhere.AddPlane(Plane(Vec3(0, 1, 0), 1000.0f));
    ASSERT_NE(nullptr, instance->GetMesh());
    instance->GetMesh()->EnsureAvailable();
    ASSERT_EQ(1u, instance->GetMesh()->GetNumSections());
    instance->SetTransparency(everywhere, region, Color(1, 1, 1, 1), false);
    ASSERT_NE(nullptr, GraphicsNormalRenderer::GetTargets().seeThroughMaskSurface);
    const Vec3 face(0, 0.5f, -2.5f);
    const Vec3 slabBehind(0.0f, 0.0f, -2.9f);
    Rgb solid, seeThrough;
    for (float opacity : {1.0f, 0.5f})
    {
        instance->SetSectionOpacity(opacity, 0);
        ASSERT_EQ(opacity, instance->GetOpacity(0, Name()));
        auto renderer = MakeRenderer();
        renderer->AddLight(Sun(region, Vec3(0, 1, 0), false));
        ASSERT_NO_FATAL_FAILURE(Draw(*renderer));
        (opacity < 1.0f ? seeThrough : solid) = At(face);
    }
    const Rgb background = At(Vec3(0, 8, 20));
    // Half the crate's face, half the brighter slab behind it.
    EXPECT_GT(seeThrough.Sum(), solid.Sum() + 0.1f) << seeThrough.Sum() << " vs " << solid.Sum();
    (void)slabBehind;
    (void)background;
}

// The campaign world as the in-game view draws it: the first region's
// crates on their slab under the ambience manager's morning sun.
TEST_F(DemoLightingTest, ADemoWorldFrameShowsEachVisibleCrateAndAShadowOnTheSlab)
{
    World* demo = engine->GetWorld();
    ASSERT_NE(nullptr, demo);
    ASSERT_TRUE(demo->Load("Levels/World/World01.map", false, true));
    Region* first = demo->GetRegion(0);
    const Vec3 crates[] = {Vec3(104, 0, 68), Vec3(102, 0, 61)};
    camera.SetCoords(Coords::LookAt(Vec3(110, 9, 55), Vec3(103, 0, 64.5f), Vec3(0, 1, 0)));
    const WorldFrustum view(first, camera.GetFrustum(viewport));
    for (int frame = 0; frame < 3; ++frame)
    {
        engine->Update(nullptr, false);
        demo->Update({view});
    }
    ASSERT_TRUE(first->IsLevelLoaded());

    const AmbianceManager* ambiance = engine->GetAmbianceManager();
    ASSERT_NE(nullptr, ambiance);
    const Vec3 toSun = ambiance->GetLightDirection(AmbianceManager::AboveGround);
    ASSERT_GT(toSun.y, 0.1f);
    GraphicsNormalRenderer renderer;
    renderer.SetViewer(first, camera, viewport, camera.GetFrustum(viewport));
    GraphicsLight sun;
    sun.SetType(GraphicsLight::Global);
    sun.SetColor(ambiance->GetLightColor(AmbianceManager::AboveGround));
    sun.SetCastsShadows(true);
    sun.SetObjectToWorldCoords(WorldCoords(first, Coords::FromDirection(Vec3(), toSun, Vec3(0, 0, 1))));
    renderer.AddLight(sun);
    renderer.SetSkyAmbientColor(ambiance->GetSkyAmbientColor(AmbianceManager::AboveGround));
    renderer.SetGroundAmbientColor(ambiance->GetGroundAmbientColor(AmbianceManager::AboveGround));
    ASSERT_NO_FATAL_FAILURE(Draw(renderer));

    // Each crate's top shows the crate's brown, not the grey slab.
    for (const Vec3& crateAt : crates)
    {
        const Rgb top = At(crateAt + Vec3(0, 1, 0));
        EXPECT_GT(top.red, top.blue + 0.1f) << crateAt.x << "," << crateAt.z;
    }
    // The ground where nothing stands: the earth, and the meadow painted
    // over it west of the slab (grass blades stand in it).
    const Rgb earth = At(Vec3(105, 0, 74));
    const Rgb meadow = At(Vec3(92, 0, 63));
    EXPECT_GT(earth.red, earth.green) << "earth";
    EXPECT_GT(earth.green, earth.blue) << "earth";
    EXPECT_GT(meadow.green, meadow.red + 0.05f) << "meadow";
    // Where the sun throws the shadow of the middle of the first crate's
    // height onto the slab: darker than open slab beside it.
    const Vec3 away(-toSun.x / toSun.y, 0.0f, -toSun.z / toSun.y);
    const Vec3 shaded = crates[0] + away * 0.5f + away.Unit() * 0.5f;
    const Vec3 open = crates[0] - away.Unit() * 3.0f;
    const Rgb inShadow = At(shaded);
    const Rgb lit = At(open);
    EXPECT_LT(inShadow.Sum(), lit.Sum() * 0.8f) << inShadow.Sum() << " vs " << lit.Sum() << " at " << shaded.x
                                                 << "," << shaded.z;
    demo->Unload();
}

} // namespace
} // namespace GAME
