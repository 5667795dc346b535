// Water's reflecting planes handed to the reflection manager, and the
// reflections drawn for them reaching the water's own drawing, on the
// headless device.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Levels/Level.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/Water/WaterLayer.h"
#include "Engine/Terrain/Water/WaterPath.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Terrain/Water/WaterWaveSet.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/NullDevice.h"
#include "Support/TerrainDoubles.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WaterFixture.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Follows reflecting planes from a level's water to the manager, and the drawn reflections back to
// the texture bound for each block. The fixture lays out water at three plane heights, with a
// river and surf built from control points running along x, and each test starts from that layout.
// One test compares what the manager collects for several views; the other draws the water before,
// during and after a time when reflections exist, and reads the device's call log. Planes are
// grouped by height, not by water type, so sea and river share a reflection while the two sea
// layers do not.
ControlPoint Along(float x, float z, float handle, float width)
{
    ControlPoint point;
    point.position = Vec2(x, z);
    point.tangent = Vec2(handle, 0);
    point.normal = Vec2(0, 1);
    point.width = width;
    return point;
}

class WaterReflectionTest : public WaterFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WaterFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        WaterTypeManager::Get()->CreateWaterType("Pond");
        WaterTypeManager::Get()->CreateWaterType("Sea");
        // The region lies away from the world's origin, while the water below is placed in the
        // region's own coordinates.
        region = build.Loaded("bay", IntVec3(32, 0, -64));
        level = region->GetLevel(false);
        ASSERT_NE(level, nullptr);
        level->NewTerrain(33, 33);
        water = level->NewWater();
        // 32 cells in blocks of nine make four columns, the last one cut short at the water's
        // edge.
        ASSERT_EQ(water->GetNumBlocksX(), 4u);
        // Blocks along x: sea at 1 in column 0, pond at 2 in columns 1 and
        // 2, more sea at 1.5 in column 3; a river at 1 at z 20 and surf at
        // z 30.
        sea = water->AddWaterLayer("Sea", 1.0f);
        pond = water->AddWaterLayer("Pond", 2.0f);
        more = water->AddWaterLayer("Sea", 1.5f);
        // A brush of 2 stays inside one column: around x = 13 it reaches 11 to 15, and block 1
        // spans 9 to 18. A wider one could add blocks and upset the counts the tests expect.
        sea->UpdateArea(Vec3(4, 0, 4), 2.0f, true);
        pond->UpdateArea(Vec3(13, 0, 4), 2.0f, true);
        pond->UpdateArea(Vec3(22, 0, 4), 2.0f, true);
        more->UpdateArea(Vec3(31, 0, 4), 2.0f, true);
        river = water->AddWaterPath("Pond", 1.0f, Along(2, 20, 3, 2));
        river->AddControlPoint(Along(12, 20, 3, 2));
        WaterWaveSet* surf = water->AddWaveSet(0.5f, Along(2, 30, 4, 3));
        surf->AddControlPoint(Along(14, 30, 4, 3));
        camera.SetCoords(Coords::LookAt(Vec3(18, 30, -12), Vec3(18, 0, 16), Vec3(0, 1, 0)));
    }
    void TearDown() override
    {
        world.Unload();
        WaterFixture::TearDown();
    }

    // Returns how many reflections were drawn. The set is given the addresses of locals, so it
    // must not be kept beyond this call.
    int RenderReflections(GraphicsReflectionManager& manager)
    {
        GraphicsLight light;
        light.SetType(GraphicsLight::Global);
        light.SetObjectToWorldCoords(WorldCoords(region, Coords::FromDirection(Vec3(), Vec3(0, 1, 0), Vec3(0, 0, 1))));
        const Color sky(1, 1, 1, 1);
        const Color ground(1, 1, 1, 1);
        const GraphicsReflectionManager::RenderSet set(&camera, region, viewport, &light, &sky, &ground);
        return manager.RenderReflections(*engine->GetGraphicsEngine()->GetCanvas(), set);
    }

    // The width of the texture bound at stage 0 when each block of the pass
    // is drawn (0 for none), and the number of value sends.
    std::pair<std::vector<double>, size_t> DrawBlocks()
    {
        WaterRenderInterface& face = water->GetRenderInterface();
        const Name emissive = Name::Create("emissiveStyle");
        RenderablePass pass;
        pass.renderable = &face;
        pass.region = region;
        pass.passIndex = 0;
        pass.shader = face.GetShader2(0, emissive);
        // The style index belongs to the shader it was looked up in, so the pass must carry the
        // two together.
        pass.styleIndex = pass.shader->FindStyleByName(face.GetShaderStyle(0, emissive, RenderGenerationId(0), nullptr));
        // Cleared just before the pass is drawn, so that calls made by the lookups above are not
        // counted.
        control->ClearCalls();
        face.RenderPass(pass, emissive, *engine->GetGraphicsEngine()->GetCanvas(), renderer);
        std::vector<double> widths;
        size_t sends = 0;
        // A texture stays bound until another replaces it, so the log is replayed in order: a draw
        // samples whatever was last bound to stage 0. Starting at 0 makes a block drawn before the
        // first binding count as having none.
        double bound = 0.0;
        for (const NullDeviceCall& call : control->GetCalls())
        {
            if (call.name == "SetTexture" && call.values[0] == 0.0)
                bound = call.values[1];
            if (call.name == "DrawIndexedPrimitives")
                widths.push_back(bound);
            if (call.name == "SetDebugShaderInfo" && !call.values.empty() && call.values[0] == 1.0)
                ++sends;
        }
        return {widths, sends};
    }

    NullDeviceControl* control = nullptr;
    // build refers to world and so has to come after it. The level and water pointers below do not
    // own what they point to, and are dead once TearDown has unloaded the world.
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    Level* level = nullptr;
    Water* water = nullptr;
    WaterLayer* sea = nullptr;
    WaterLayer* pond = nullptr;
    WaterLayer* more = nullptr;
    WaterPath* river = nullptr;
    Camera camera;
    Viewport viewport{0, 0, 320, 240};
    TestSceneRenderer renderer;
};

TEST_F(WaterReflectionTest, EachPlaneInViewIsHandedOnceWithTheBoundsOfItsElementsInView)
{
    using Planes = std::set<const GraphicsReflectionPlane*>;
    const GraphicsReflectionPlane* seaPlane = &sea->GetReflectionPlane();
    const GraphicsReflectionPlane* pondPlane = &pond->GetReflectionPlane();
    const GraphicsReflectionPlane* morePlane = &more->GetReflectionPlane();
    const GraphicsReflectionPlane* riverPlane = &river->GetReflectionPlane();
    struct Case
    {
        const char* name;
        Frustum view;
        // The members of each record, and how many element boxes it has.
        std::vector<std::pair<Planes, size_t>> records;
    };
    // The views are cut to fit the layout. The pond's box spans x 10 to 17, inside column 1; the
    // river's spans z 19 to 21, clear of the blocks and the surf. Surf has no reflecting plane, so
    // a view of it alone gives no record.
    const Case cases[] = {
        // Sea and river lie at one height and share a record; the pond's
        // two blocks give its plane two boxes.
        {"everything",
         TerrainBoxFrustum(Vec3(-10, -10, -10), Vec3(50, 10, 50)),
         {{{seaPlane, riverPlane}, 2}, {{pondPlane}, 2}, {{morePlane}, 1}}},
        {"one block of the pond", TerrainBoxFrustum(Vec3(10, -10, 1), Vec3(17, 10, 8)), {{{pondPlane}, 1}}},
        {"the river", TerrainBoxFrustum(Vec3(3, -10, 19), Vec3(11, 10, 21)), {{{riverPlane}, 1}}},
        {"only surf", TerrainBoxFrustum(Vec3(4, -10, 29), Vec3(12, 10, 31)), {}},
        {"a view without planes", Frustum(), {}},
    };
    for (const Case& c : cases)
    {
        // A new manager for each case, or planes gathered for the view before could be counted
        // again.
        GraphicsReflectionManager manager;
        level->AddReflectionPlanes(manager, c.view);
        std::vector<std::pair<Planes, size_t>> records;
        size_t members = 0;
        for (int i = 0; i < manager.GetNumActivePlanes(); ++i)
        {
            const auto& record = manager.GetActivePlane(i);
            EXPECT_EQ(record.region, region) << c.name;
            members += record.planes.size();
            records.emplace_back(Planes(record.planes.begin(), record.planes.end()), record.elementBoxes.size());
            for (const GraphicsReflectionPlane* plane : record.planes)
                EXPECT_EQ(plane->GetRegion(), region) << c.name;
        }
        std::vector<std::pair<Planes, size_t>> expected = c.records;
        // The order of the records does not matter here, and sets of pointers compare by address,
        // so both sides are sorted the same way before they are compared.
        std::sort(records.begin(), records.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(records, expected) << c.name;
        // A set drops duplicates, so a plane listed twice in one record would slip through the
        // comparison above. Setting the raw count against the sizes of the sets catches it.
        size_t distinct = 0;
        for (const auto& record : records)
            distinct += record.first.size();
        EXPECT_EQ(members, distinct) << c.name << ": no plane twice";
    }
    // A block's box is the block's own.
    GraphicsReflectionManager manager;
    level->AddReflectionPlanes(manager, TerrainBoxFrustum(Vec3(10, -10, 1), Vec3(17, 10, 8)));
    ASSERT_EQ(manager.GetNumActivePlanes(), 1);
    EXPECT_EQ(manager.GetActivePlane(0).elementBoxes[0].centre, pond->GetBlock(1, 0)->GetBox().centre);
    EXPECT_EQ(manager.GetActivePlane(0).elementBoxes[0].halfExtents, pond->GetBlock(1, 0)->GetBox().halfExtents);
}

TEST_F(WaterReflectionTest, TheReflectionDrawnForAPlaneIsWhatItsElementsSample)
{
    water->Update(10);
    // Has to come before DrawBlocks, which draws through this same interface.
    ASSERT_TRUE(water->GetRenderInterface().Update(IntVec3(), camera.GetFrustum(viewport)));
    engine->GetGraphicsEngine()->EnableReflections(true);
    const auto [unreflected, plainSends] = DrawBlocks();
    EXPECT_EQ(unreflected, std::vector<double>(4, 0.0)) << "nothing drawn yet";
    // With no reflection yet, the two sea layers can share one send although their heights differ;
    // the pond needs the second.
    EXPECT_EQ(plainSends, 2u) << "once per type";

    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    ASSERT_TRUE(canvas.BeginFrame());
    GraphicsReflectionManager manager;
    // Four planes at three heights (1, 2 and 1.5) make three reflections.
    ASSERT_EQ(RenderReflections(manager), 3);
    const RenderTexture* seaTexture = sea->GetBlock(0, 0)->GetReflectionTexture();
    ASSERT_NE(seaTexture, nullptr);
    ASSERT_NE(sea->GetReflectionPlane().GetReflectionSurface(), nullptr);
    EXPECT_EQ(seaTexture, sea->GetReflectionPlane().GetReflectionSurface()->GetTexture());
    EXPECT_EQ(river->GetSegment(0)->GetReflectionTexture(), seaTexture) << "one height, one reflection";
    EXPECT_NE(pond->GetBlock(1, 0)->GetReflectionTexture(), nullptr);
    EXPECT_EQ(pond->GetBlock(1, 0)->GetReflectionTexture(), pond->GetBlock(2, 0)->GetReflectionTexture());
    EXPECT_NE(pond->GetBlock(1, 0)->GetReflectionTexture(), seaTexture);
    EXPECT_NE(more->GetBlock(3, 0)->GetReflectionTexture(), seaTexture);

    // Every block drawn sampling its reflection; the sea's two heights
    // have two reflections, so the sea's values go twice.
    const auto [reflected, reflectedSends] = DrawBlocks();
    // The four entries are the layers' blocks; the river and the surf add no draw to this pass.
    // 512 is the width of the reflection texture, where 0 meant none.
    EXPECT_EQ(reflected, std::vector<double>(4, 512.0));
    EXPECT_EQ(reflectedSends, 3u);
    // With reflections off the same water samples none.
    engine->GetGraphicsEngine()->EnableReflections(false);
    // The reflections have already been drawn at this point, so the switch must take effect when
    // the water is drawn, not just when reflections are made.
    EXPECT_EQ(DrawBlocks().first, std::vector<double>(4, 0.0));
    canvas.EndFrame();

    // The next view forgets the last one's reflections.
    GraphicsReflectionManager next;
    // This view holds a single pond block, yet the sea and the river lose their textures:
    // gathering planes has to reset those outside the view too, or they would go on sampling an
    // old reflection.
    level->AddReflectionPlanes(next, TerrainBoxFrustum(Vec3(10, -10, 1), Vec3(17, 10, 8)));
    EXPECT_EQ(sea->GetBlock(0, 0)->GetReflectionTexture(), nullptr);
    EXPECT_EQ(river->GetSegment(0)->GetReflectionTexture(), nullptr);
}

} // namespace
} // namespace GAME
