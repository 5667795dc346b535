// The scene renderer on the headless device: what it keeps of lights, regions
// and renderables, and the order and brackets in which it draws their passes.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Render/RenderStyles.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/RecordingRenderable.h"
#include "Support/SceneShaderFile.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

using Recorded = RecordingRenderable::Recorded;

// Each test fills a scene renderer with lights, regions and recording renderables, then reads back
// what the renderer kept or the sequence in which passes reached the shared log. Regions go in
// before renderables, because a renderable whose region is not in the scene is ignored. The
// fixture supplies two shaders built from the same bytes, so they differ by path and pointer but
// not by styles, and two loaded regions 128 units apart along x. That offset is behind most of the
// worked numbers: x in `east` is scene x minus 128.
class GraphicsSceneRendererTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // An ASSERT inside the base SetUp returns from that function only. The wrapper stops this
        // one as well, before it asks a missing engine for its graphics.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        // The file is written for the generation the device reports, and both paths get the same
        // bytes. Tests on grouping and sorting can then put down any difference between A and B to
        // the shader pointer alone.
        const std::vector<uint8_t> file = WriteSceneShaderFile(graphics->GetGenerationName());
        WriteData("Shaders/SceneA.ssh", file);
        WriteData("Shaders/SceneB.ssh", file);
        shaderA = graphics->LoadShader2("Shaders/SceneA.ssh");
        shaderB = graphics->LoadShader2("Shaders/SceneB.ssh");
        ASSERT_NE(shaderA, nullptr);
        ASSERT_NE(shaderB, nullptr);
        // A box is given as centre and half extents, so each region spans -64 to 64 in its own
        // space. With `east` set at x = 128 it covers 64 to 192 as seen from `region`, and the two
        // meet at x = 64.
        region = AddLoadedRegion(world, "levels/here.lvl", IntVec3(), ABBox(Vec3(), Vec3(64, 64, 64)));
        east = AddLoadedRegion(world, "levels/east.lvl", IntVec3(128, 0, 0), ABBox(Vec3(), Vec3(64, 64, 64)));
    }

    void TearDown() override
    {
        // The two loads from SetUp are given back while the graphics engine still exists; the base
        // TearDown has to come last.
        graphics->UnloadShader2(shaderA);
        graphics->UnloadShader2(shaderB);
        InitializedEngineFixture::TearDown();
    }

    // A renderable of `region` with one pass per sort order, all on shader A.
    RecordingRenderable& Make(const std::string& label, std::vector<int> sortOrders, GraphicsShader2* shader = nullptr)
    {
        // The vector holds pointers, so the references handed out earlier stay valid when a later
        // Make makes it grow.
        made.push_back(std::make_unique<RecordingRenderable>(label, &log));
        // Passes keep the order of the list, so a pass index in the log is the position of its
        // sort order here. An empty list leaves a renderable without passes, for tests that assign
        // their own.
        for (int sortOrder : sortOrders)
            made.back()->passes.push_back({sortOrder, shader != nullptr ? shader : shaderA, nullptr, 1.0f, ""});
        return *made.back();
    }

    GraphicsCanvas& Canvas() { return *graphics->GetCanvas(); }

    GraphicsEngine* graphics = nullptr;
    GraphicsShader2* shaderA = nullptr;
    GraphicsShader2* shaderB = nullptr;
    World world;
    Region* region = nullptr;
    Region* east = nullptr;
    // Owns the renderables. A scene keeps only their addresses, so they must outlive it; as
    // fixture members they outlast the scenes local to a test.
    std::vector<std::unique_ptr<RecordingRenderable>> made;
    // Shared by all renderables of a test, so the draws of different renderables end up in one
    // sequence that shows their relative order.
    std::vector<Recorded> log;
};

// The limit is tested per colour channel and is itself dropped: 0.03 in all three goes, while
// 0.031 in a single one is enough to stay. Alpha has no say, as the last two cases show: blue
// 0.031 with alpha 0 is kept, black with alpha 1 is not.
TEST_F(GraphicsSceneRendererTest, LightsAtMostThreeHundredthsInEveryChannelAreDropped)
{
    struct Case
    {
        Color color;
        bool kept;
    };
    const Case cases[] = {
        {Color(0.03f, 0.03f, 0.03f, 1.0f), false},
        {Color(0.031f, 0.0f, 0.0f, 1.0f), true},
        {Color(0.0f, 0.031f, 0.0f, 1.0f), true},
        {Color(0.0f, 0.0f, 0.031f, 0.0f), true},
        {Color(0.0f, 0.0f, 0.0f, 1.0f), false},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, so the count can only be 0 or 1 and no earlier light is
        // included.
        TestSceneRenderer scene;
        GraphicsLight light;
        light.SetColor(c.color);
        scene.AddLight(light);
        EXPECT_EQ(c.kept ? 1u : 0u, scene.GetLights().size()) << c.color.red << " " << c.color.green;
    }
}

// Whether a light casts shadows is settled at the moment it is added. It takes the light's own
// flag, a viewer already set and the shadows option together; the three parts of this test take
// away the viewer and then the option.
TEST_F(GraphicsSceneRendererTest, LightsCastShadowsOnlyWhenAddedAfterAViewerWithShadowsOn)
{
    GraphicsLight light;
    light.SetColor(Color(1, 1, 1, 1));
    light.SetCastsShadows(true);
    // Shadows have to be on at the start, or the first scene would lose its shadows for the wrong
    // reason.
    ASSERT_TRUE(graphics->AreShadowsEnabled());

    TestSceneRenderer scene;
    // The same light is added twice, before and after the viewer. The two kept lights end up with
    // different flags, so the scene holds its own copies and setting the viewer does not go back
    // over the lights already there.
    scene.AddLight(light);
    scene.SetViewer(region, Camera(), Viewport(0, 0, 64, 64), Frustum());
    scene.AddLight(light);
    ASSERT_EQ(2u, scene.GetLights().size());
    EXPECT_FALSE(scene.GetLights()[0].GetCastsShadows()) << "before the viewer";
    EXPECT_TRUE(scene.GetLights()[1].GetCastsShadows());

    engine->GetOptions()->SetBool(Options::shadows, false);
    TestSceneRenderer unshadowed;
    unshadowed.SetViewer(region, Camera(), Viewport(0, 0, 64, 64), Frustum());
    unshadowed.AddLight(light);
    ASSERT_EQ(1u, unshadowed.GetLights().size());
    EXPECT_FALSE(unshadowed.GetLights()[0].GetCastsShadows()) << "shadows off";
}

TEST_F(GraphicsSceneRendererTest, ANonFiniteBoxDropsThatRenderableOnly)
{
    TestSceneRenderer scene;
    scene.AddRegionToScene(region);
    RecordingRenderable& good = Make("good", {0});
    RecordingRenderable& bad = Make("bad", {0});
    // One box has a NaN in its centre, the other an infinite half extent, so the check has to look
    // at both parts of the box.
    bad.SetBox(ABBox(Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0), Vec3(1, 1, 1)));
    RecordingRenderable& huge = Make("huge", {0});
    huge.SetBox(ABBox(Vec3(), Vec3(std::numeric_limits<float>::infinity(), 1, 1)));
    scene.AddRenderable(&good, region);
    scene.AddRenderable(&bad, region);
    scene.AddRenderable(&huge, region);
    // A null renderable or a null region is ignored without a trace: of the five calls only the
    // first leaves an element.
    scene.AddRenderable(nullptr, region);
    scene.AddRenderable(&good, nullptr);
    ASSERT_EQ(1u, scene.GetElements().size());
    EXPECT_EQ(&good, scene.GetElements()[0].renderable);
    // A refused renderable is asked once to log its details, so bad data can be tracked down from
    // the log.
    EXPECT_EQ(1, bad.logInfoCalls);
    EXPECT_EQ(1, huge.logInfoCalls);
}

TEST_F(GraphicsSceneRendererTest, ARegionNotInTheSceneIsIgnoredAndHasTheIdentityTransform)
{
    TestSceneRenderer scene;
    RecordingRenderable& stray = Make("stray", {0});
    // `east` is loaded and belongs to the world, but it was never added to this scene, and that
    // alone decides.
    scene.AddRenderable(&stray, east);
    EXPECT_TRUE(scene.GetElements().empty());
    // Asking for an unknown region is allowed and yields a usable transform: origin zero and
    // unrotated axes, not the 128 offset that `east` has in the world.
    const Coords& transform = scene.GetRegionToSceneCoords(east);
    EXPECT_EQ(Vec3(), transform.origin);
    EXPECT_EQ(Vec3(1, 0, 0), transform.xAxis);
}

TEST_F(GraphicsSceneRendererTest, PassesSortStablyBySortOrderShaderStyleAndTexture)
{
    TestSceneRenderer scene;
    scene.AddRegionToScene(region);
    // Made-up addresses that serve as sort keys and are not to be dereferenced. Their fixed values
    // make it certain which texture comes first.
    const GraphicsTexture* low = reinterpret_cast<const GraphicsTexture*>(0x1000);
    const GraphicsTexture* high = reinterpret_cast<const GraphicsTexture*>(0x2000);
    // Shaders sort by address, which can change from run to run, so the test works out which of
    // the two comes first. std::less gives a total order even for unrelated pointers, where a
    // plain < need not.
    GraphicsShader2* first = std::less<GraphicsShader2*>()(shaderA, shaderB) ? shaderA : shaderB;
    GraphicsShader2* second = first == shaderA ? shaderB : shaderA;

    RecordingRenderable& one = Make("one", {});
    one.passes = {{5, second, nullptr, 1, ""}, {5, first, high, 1, ""}, {5, first, low, 1, ""}};
    RecordingRenderable& two = Make("two", {});
    // Same keys as one's pass 2: drawn after it; then its second pass, a
    // style later in the file (higher index), after every "ambient" pass.
    two.passes = {{5, first, low, 1, ""}, {5, first, low, 1, "emissiveStyle"}, {-1, second, nullptr, 1, ""}};
    scene.AddRenderable(&one, region);
    scene.AddRenderable(&two, region);

    scene.RenderStyle(Canvas(), GetRenderStyles().ambientLight);
    std::vector<std::string> order;
    for (const Recorded& r : log)
        order.push_back(r.label + std::to_string(r.pass.passIndex));
    // Sort order -1 puts two2 first. Among the passes at 5, the lower shader goes first: one2 and
    // two0 tie on every key and keep the order in which they were added, one1 follows with the
    // higher texture, and two1 comes after it despite its low texture because style outranks
    // texture. one0, on the higher shader, is last.
    const std::vector<std::string> expected = {"two2", "one2", "two0", "one1", "two1", "one0"};
    EXPECT_EQ(expected, order);
    for (const Recorded& r : log)
        EXPECT_EQ(1, r.nesting) << "inside the style the renderer began";
}

TEST_F(GraphicsSceneRendererTest, AStyleBeginsOnlyWhenTheShaderOrStyleChanges)
{
    TestSceneRenderer scene;
    scene.AddRegionToScene(region);
    // The sort orders 1, 1 and 2 differ but shader and style do not, so these three passes share
    // one begin.
    RecordingRenderable& a = Make("a", {1, 1, 2});
    RecordingRenderable& b = Make("b", {3}, shaderB);
    RecordingRenderable& c = Make("c", {4});
    // Same sort order and shader as c's first pass; the style name is the only difference, and it
    // must be enough to start a new style.
    c.passes.push_back({4, shaderA, nullptr, 1, "fogStyle"});
    scene.AddRenderable(&a, region);
    scene.AddRenderable(&b, region);
    scene.AddRenderable(&c, region);
    scene.RenderStyle(Canvas(), GetRenderStyles().ambientLight);
    ASSERT_EQ(6u, log.size());
    // a (three passes) on A, b on B, c's first on A, c's fog style on A.
    ASSERT_EQ(4u, scene.begun.size());
    EXPECT_EQ(shaderA, scene.begun[0].shader);
    EXPECT_EQ(shaderB, scene.begun[1].shader);
    EXPECT_EQ(shaderA, scene.begun[2].shader);
    EXPECT_EQ(shaderA, scene.begun[3].shader);
    for (const TestSceneRenderer::BegunStyle& begun : scene.begun)
        EXPECT_EQ(1, begun.nesting) << "the previous style was ended first";
    // After the draw each begin has had its end, the last style included; a leftover level would
    // show up in the next test of nesting.
    EXPECT_EQ(0, shaderA->GetNestingLevel());
    EXPECT_EQ(0, shaderB->GetNestingLevel());
}

TEST_F(GraphicsSceneRendererTest, RenderStyleDrawsSortOrdersFromMinusOneTo20000)
{
    TestSceneRenderer scene;
    scene.AddRegionToScene(region);
    // Both limits are inclusive, so -1 and 20000 are drawn while their outer neighbours -2 and
    // 20001 are not.
    RecordingRenderable& r = Make("r", {-2, -1, 0, 20000, 20001});
    r.passes.push_back({0, nullptr, nullptr, 1, ""});            // no shader
    r.passes.push_back({0, shaderA, nullptr, 1, "missingStyle"}); // shader lacks the style
    scene.AddRenderable(&r, region);
    scene.RenderStyle(Canvas(), GetRenderStyles().ambientLight);
    std::vector<int> drawn;
    for (const Recorded& recorded : log)
        drawn.push_back(recorded.pass.sortOrder);
    EXPECT_EQ((std::vector<int>{-1, 0, 20000}), drawn);
    // The count covers all seven passes: the five made with sort orders and the two added by hand.
    // It ignores the range and takes in even the passes that could not be drawn, so it is not the
    // number of draws.
    EXPECT_EQ(7, scene.GetNumPassesWithStyle(GetRenderStyles().ambientLight));
}

TEST_F(GraphicsSceneRendererTest, RegionsJoinOnceByOffsetAndAgainWithTheirFirstTransform)
{
    TestSceneRenderer scene;
    Frustum frustum;
    // A point is inside where its x plus 10 is positive, which is x > -10 in the viewer's region.
    frustum.AddPlane(Plane(Vec3(1, 0, 0), 10.0f));
    scene.SetViewer(region, Camera(), Viewport(0, 0, 64, 64), frustum);
    scene.AddRegionToScene(east);
    scene.AddRegionToScene(east);
    ASSERT_EQ(1u, scene.contents.size()) << "by offset: the second call does nothing";
    EXPECT_EQ(Vec3(128, 0, 0), scene.GetRegionToSceneCoords(east).origin);
    // The region's frustum is the view's carried into the region: x > -10
    // in scene space is x > -138 in the region.
    EXPECT_FLOAT_EQ(138.0f, scene.contents[0].regionFrustum.GetPlane(0).distance);

    // The new coordinates only cause another entry in the contents. Lookups go on giving the first
    // transform, (128, 0, 0), so things placed earlier in the region do not shift.
    scene.AddRegionToScene(east, Coords::FromOrigin(Vec3(5, 5, 5)), nullptr);
    ASSERT_EQ(2u, scene.contents.size()) << "with a transform: contents again";
    EXPECT_EQ(Vec3(128, 0, 0), scene.contents[1].transform.origin) << "the first transform kept";
    EXPECT_EQ(Vec3(128, 0, 0), scene.GetRegionToSceneCoords(east).origin);

    // A null region adds nothing, so the count stays at two.
    scene.AddRegionToScene(nullptr);
    EXPECT_EQ(2u, scene.contents.size());
    WorldFrustum fading(region, frustum);
    // Set before `region` is added, so that the contents recorded for it carry the transparency
    // mark.
    scene.SetTransparency(fading, 3.0f);
    scene.AddRegionToScene(region);
    ASSERT_EQ(3u, scene.contents.size());
    EXPECT_TRUE(scene.contents[2].withTransparency);
    EXPECT_EQ(3.0f, scene.GetTransparencyHeight());
}

TEST_F(GraphicsSceneRendererTest, PassesCarryTheirRegionTransformAndTheLightSphereInTheirRegion)
{
    TestSceneRenderer scene;
    scene.SetViewer(region, Camera(), Viewport(0, 0, 64, 64), Frustum());
    scene.AddRegionToScene(east);
    RecordingRenderable& r = Make("r", {0});
    // Centre -120 in `east` is -120 + 128 = 8 in the scene, so the box spans x from 7 to 9 there.
    r.SetBox(ABBox(Vec3(-120, 0, 0), Vec3(1, 1, 1)));
    scene.AddRenderable(&r, east);
    ASSERT_EQ(1u, scene.GetElements().size());
    EXPECT_EQ(Vec3(8, 0, 0), scene.GetElements()[0].bounds.centre);

    std::vector<RenderablePass> passes;
    // Both spheres are in scene space. The first reaches from x = 8 to 12 and overlaps the box at
    // 7 to 9; the second starts at 48 and misses it.
    const Sphere touching(Vec3(10, 0, 0), 2.0f);
    const Sphere apart(Vec3(50, 0, 0), 2.0f);
    GraphicsLight light;
    // A renderable whose bounds miss the sphere contributes no passes, which is how a light skips
    // what it cannot reach.
    scene.CollectPasses(passes, GetRenderStyles().ambientLight, -1, 20000, &apart, &light);
    EXPECT_TRUE(passes.empty());
    scene.CollectPasses(passes, GetRenderStyles().ambientLight, -1, 20000, &touching, &light);
    ASSERT_EQ(1u, passes.size());
    // The pass gets the sphere in the space of its own region: 10 - 128 = -118. The radius is
    // unchanged because the transform only moves.
    EXPECT_EQ(Vec3(-118, 0, 0), passes[0].lightSphere.centre);
    EXPECT_EQ(2.0f, passes[0].lightSphere.radius);
    EXPECT_EQ(Vec3(128, 0, 0), passes[0].regionToScene.origin);
    // The light given to the collection is handed on to the renderable, which may choose its
    // passes by it.
    EXPECT_EQ(&light, r.lightsAsked.back());
    passes.clear();
    // Without a sphere nothing is culled, and the pass holds a zero sphere in place of the one
    // from the call before.
    scene.CollectPasses(passes, GetRenderStyles().ambientLight, -1, 20000, nullptr, nullptr);
    ASSERT_EQ(1u, passes.size());
    EXPECT_EQ(0.0f, passes[0].lightSphere.radius);
    EXPECT_EQ(Vec3(), passes[0].lightSphere.centre);
}

TEST_F(GraphicsSceneRendererTest, FlagsDefaultToAllButBoxesAndEachEnableTouchesItsOwnBit)
{
    TestSceneRenderer scene;
    EXPECT_EQ(0x7Fu, scene.GetRenderFlags());
    scene.EnableBoundingBoxes(true);
    // Switching the boxes on adds 0x80 to 0x7F and leaves the seven lower bits as they were.
    EXPECT_EQ(0xFFu, scene.GetRenderFlags());
    scene.EnableBoundingBoxes(false);
    EXPECT_EQ(0x7Fu, scene.GetRenderFlags());
    scene.EnableWater(false);
    scene.EnableTerrain(false);
    // Water and terrain together take 0x41 away from 0x7F, which leaves 0x3E; the flag for meshes
    // is among those left.
    EXPECT_EQ(0x3Eu, scene.GetRenderFlags());
    EXPECT_FALSE(scene.IsRenderFlagSet(RenderFlagWater));
    EXPECT_TRUE(scene.IsRenderFlagSet(RenderFlagMeshes));
}

TEST_F(GraphicsSceneRendererTest, ViewSpaceExtentsSpanTheBoxesSeenFromTheCamera)
{
    TestSceneRenderer scene;
    Vec3 min, max;
    // With no elements the extents come back inverted, min at plus and max at minus infinity. Any
    // box then replaces them, and a caller can tell an empty scene by min being greater than max.
    scene.GetViewSpaceExtents(min, max);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Vec3(inf, inf, inf), min);
    EXPECT_EQ(Vec3(-inf, -inf, -inf), max);

    // A camera at (0, 0, -10) looking along +z, turned a quarter about y.
    Camera camera;
    camera.SetCoords(Coords(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -10)));
    scene.SetViewer(region, camera, Viewport(0, 0, 64, 64), Frustum());
    scene.AddRegionToScene(east);
    RecordingRenderable& r = Make("r", {0});
    // Region x of -128 plus the offset 128 puts the box at the scene origin, which keeps the
    // camera arithmetic easy to follow.
    r.SetBox(ABBox(Vec3(-128, 0, 0), Vec3(1, 2, 3)));
    // It has no passes, so its box must not count. If it did, the extents would stretch some 500
    // units beyond the values expected below.
    RecordingRenderable& none = Make("none", {});
    none.SetBox(ABBox(Vec3(500, 500, 500), Vec3(1, 1, 1)));
    scene.AddRenderable(&r, east);
    scene.AddRenderable(&none, east);
    scene.GetViewSpaceExtents(min, max);
    // The box's scene centre (0, 0, 0) is (-10, 0, 0) in the camera's frame;
    // its x extent (1) lies along the camera's z, its z extent (3) along x.
    EXPECT_NEAR(-13.0f, min.x, 1e-5f);
    EXPECT_NEAR(-7.0f, max.x, 1e-5f);
    EXPECT_NEAR(-2.0f, min.y, 1e-5f);
    EXPECT_NEAR(2.0f, max.y, 1e-5f);
    EXPECT_NEAR(-1.0f, min.z, 1e-5f);
    EXPECT_NEAR(1.0f, max.z, 1e-5f);
}

TEST_F(GraphicsSceneRendererTest, ThePortalMaskShaderIsHeldBetweenCreateAndDestroy)
{
    // The shader is held in static state that outlives a test, so it is released first to start
    // from a known null.
    GraphicsSceneRenderer::DestroyResources();
    EXPECT_EQ(nullptr, GraphicsSceneRenderer::GetPortalMaskShader());
    // The file must be in place before CreateResources, which loads it.
    WriteData("Shaders/PortalMask.ssh", WriteSceneShaderFile(graphics->GetGenerationName()));
    GraphicsSceneRenderer::CreateResources();
    GraphicsShader2* mask = GraphicsSceneRenderer::GetPortalMaskShader();
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(mask, graphics->LoadShader2("Shaders/PortalMask.ssh")) << "the one shared resource";
    // Gives back only the load made in the line above. The renderer's own hold keeps the shader
    // alive, so `mask` can still be used afterwards.
    graphics->UnloadShader2(mask);
    EXPECT_GE(mask->FindStyleByName(GetRenderStyles().shadow), 0);
    GraphicsSceneRenderer::DestroyResources();
    EXPECT_EQ(nullptr, GraphicsSceneRenderer::GetPortalMaskShader());
}

} // namespace
} // namespace GAME
