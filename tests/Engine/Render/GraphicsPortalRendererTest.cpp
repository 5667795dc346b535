// The portal renderer's walk through regions and portals, on worlds built in
// memory. The views are recorded (each drawn view answers a texture token of
// its own) instead of drawn, so that the recursion, the blends, masks,
// clipping planes and every view's settings can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Display/Display.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsPortalRenderer.h"
#include "Engine/Render/GraphicsTransparencyManager.h"
#include "Engine/World/Portal.h"
#include "RenderSceneFixture.h"
#include "Support/FakeClock.h"
#include "Support/SceneBlock.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// One recorded RenderView call. The fields down to clippingPortal hold the call's arguments,
// except textureOut, which is its return value. The rest is copied from the normal renderer inside
// DrawView, so a call that never got as far as DrawView would keep the defaults given here.
struct View
{
    Region* region = nullptr;
    Coords toStart;
    float blendAmount = 0.0f;
    // These two link the views together: when one view's textureIn equals another's textureOut, it
    // was composed on top of that other view.
    RenderTexture* textureIn = nullptr;
    RenderTexture* textureOut = nullptr;
    bool renderMask = false;
    bool blended = false;
    int depth = 0;
    const Portal* clippingPortal = nullptr;
    // The view's renderer as it was about to draw.
    bool hasClippingPlane = false;
    // Copied whether or not a plane is set, so read it together with hasClippingPlane.
    Plane clippingPlane;
    std::vector<GraphicsLight> lights;
    Color sky;
    Color ground;
    unsigned flags = 0;
    bool lighting = false;
    bool shadows = false;
    bool fog = false;
    bool transparency = false;
    bool lightsShown = false;
    bool wireframe = false;
    float shadowSoftness = 0.0f;
    float transparencyHeight = 0.0f;
    Vec3 transparencyTarget;
    bool underground = false;
};

// Runs the real portal walk but replaces its two drawing steps. The real RenderView still prepares
// the normal renderer; DrawView then notes its state and returns a token where a texture would be,
// and RenderReflections only counts.
class RecordingPortalRenderer : public GraphicsPortalRenderer
{
public:
    using GraphicsPortalRenderer::GraphicsPortalRenderer;

    // In the order the views were finished. The list grows across frames, so a test that renders
    // twice with one renderer has to clear it in between.
    std::vector<View> views;
    int reflectionPasses = 0;

protected:
    // Stores the arguments, lets the real method set up and call DrawView, then adds the result.
    // There is one pending slot, so this relies on each RenderView call returning before the next
    // begins; a nested call would overwrite the outer view's record.
    RenderTexture* RenderView(const std::vector<Region*>& regions, Region* region, const Coords& toStart,
                              float blendAmount, RenderTexture* texture, bool renderMask, bool blended, int depth,
                              const Portal* clippingPortal) override
    {
        View view;
        view.region = region;
        view.toStart = toStart;
        view.blendAmount = blendAmount;
        view.textureIn = texture;
        view.renderMask = renderMask;
        view.blended = blended;
        view.depth = depth;
        view.clippingPortal = clippingPortal;
        // Must come before the base call, because DrawView fills in the remaining fields of this
        // same record while that call runs.
        pending = view;
        RenderTexture* out =
            GraphicsPortalRenderer::RenderView(regions, region, toStart, blendAmount, texture, renderMask, blended,
                                               depth, clippingPortal);
        pending.textureOut = out;
        views.push_back(pending);
        return out;
    }

    // Reads the settings at the last moment before drawing, when the base class has finished
    // applying lights, clipping and options to the shared normal renderer. Reading them after the
    // frame would show only what the last view left behind.
    RenderTexture* DrawView(GraphicsNormalRenderer& renderer, float, RenderTexture*, bool, bool,
                            bool underground) override
    {
        pending.hasClippingPlane = renderer.HasClippingPlane();
        pending.clippingPlane = renderer.GetClippingPlane();
        pending.lights = renderer.GetLights();
        pending.sky = renderer.GetSkyAmbientColor();
        pending.ground = renderer.GetGroundAmbientColor();
        pending.flags = renderer.GetRenderFlags();
        pending.lighting = renderer.IsLightingEnabled();
        pending.shadows = renderer.AreShadowPassesEnabled();
        pending.fog = renderer.IsFogEnabled();
        pending.transparency = renderer.IsTransparencyEnabled();
        pending.lightsShown = renderer.AreLightsShown();
        pending.wireframe = renderer.IsWireframeEnabled();
        pending.shadowSoftness = renderer.GetShadowSoftness();
        pending.transparencyHeight = renderer.GetTransparencyHeight();
        pending.transparencyTarget = renderer.GetTransparencyTarget();
        pending.underground = underground;
        // The view is appended only after this returns, so views.size() is the index of the view
        // being drawn. The pointer is an identity to compare and must not be dereferenced, as no
        // texture stands behind it.
        return reinterpret_cast<RenderTexture*>(&tokens[views.size() % sizeof(tokens)]);
    }

    // Stands for a pass that drew two planes, which lets the reflection test see that the returned
    // number is what reaches the statistics.
    int RenderReflections(const GraphicsReflectionManager::RenderSet& set) override
    {
        ++reflectionPasses;
        EXPECT_NE(set.light, nullptr);
        return 2;
    }

private:
    View pending;
    // One address per view: 64 views in a row get different tokens, after which the index wraps
    // round to the first.
    char tokens[64] = {};
};

// On the +z side of a doorway at the origin and looking at it, which makes the door from MakeDoor
// front-facing.
const Coords kEyeInFront = Coords::LookAt(Vec3(0, 2, 20), Vec3(0, 2, 0), Vec3(0, 1, 0));

// Adds two more loaded regions and a controllable clock to the scene fixture. The regions start
// without links between them, so each test builds just the portals it needs.
class GraphicsPortalRendererTest : public RenderSceneFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up would otherwise only end that function, and the lines
        // below would go on with a scene that is not there.
        ASSERT_NO_FATAL_FAILURE(RenderSceneFixture::SetUp());
        // Starts time from a known state, so that the blends that grow with time depend only on
        // what Frame advances.
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();
        WorldBuilder builder(world);
        home = region;
        // The regions lie 1000 apart along z. Nearness in the world therefore plays no part, and
        // only a portal brings one region into another's view.
        away = builder.Loaded("away", IntVec3(0, 0, 1000));
        third = builder.Loaded("third", IntVec3(0, 0, 2000));
        camera.SetCoords(kEyeInFront);
    }

    // Undoes the set-up in reverse: the objects and the time system go first, while the base
    // fixture's engine and world still exist.
    void TearDown() override
    {
        DestroyEveryObject(&world);
        ResetTimeSystem();
        RenderSceneFixture::TearDown();
    }

    // A doorway at the origin of `home` facing +z, leading to `away`, whose
    // side stands 7 units along its z axis.
    WorldBuilder::Pair MakeDoor()
    {
        // In the returned pair, front is the portal owned by home and back is the one owned by
        // away.
        return WorldBuilder(world).Link(home, Coords::Identity(), away, Coords::FromOrigin(Vec3(0, 0, 7)));
    }

    // Makes a renderer over the fixture's canvas, camera and viewport, starting in home unless
    // told otherwise. Tests that move the camera do so before calling this.
    std::unique_ptr<RecordingPortalRenderer> Renderer(Region* start = nullptr)
    {
        auto renderer =
            std::make_unique<RecordingPortalRenderer>(Canvas(), start != nullptr ? start : home, camera, viewport, true);
        return renderer;
    }

    // The statistics lines of the frame so far.
    std::vector<std::string> StatisticLines() const
    {
        // If widget 2 is not the statistics widget the cast gives null and the list comes back
        // empty, so a test looking for a line fails plainly instead of crashing.
        const auto* statistics = dynamic_cast<const StatisticsWidget*>(engine->GetDisplay().GetWidget(2));
        return statistics != nullptr ? statistics->GetEntryTexts() : std::vector<std::string>();
    }

    // Moves the fake clock forward and lets the engine take it up in one update, which is how a
    // test makes an exact amount of game time pass.
    void Frame(int milliseconds)
    {
        clock.Advance(milliseconds);
        engine->Update(nullptr, false);
    }

    FakeClock clock;
    Region* home = nullptr;
    Region* away = nullptr;
    Region* third = nullptr;
};

TEST_F(GraphicsPortalRendererTest, AnOpenFrontPortalDrawsTheRegionBehindItFirstAndBlendsTheStartOverIt)
{
    enum DoorKind { Open, Closed, Unconnected, None };
    struct Case
    {
        const char* name;
        DoorKind door;
        int views;
    };
    const Case cases[] = {
        {"open", Open, 2}, {"closed", Closed, 1}, {"unconnected", Unconnected, 1}, {"no portal", None, 1}};
    for (const Case& c : cases)
    {
        // The cases share one world, so the doors of the previous case are removed first. Both
        // regions are emptied because a link puts a portal on each side, and portal 0 is taken
        // repeatedly since the list shrinks with every removal.
        for (Region* r : {home, away})
            while (r->GetNumPortals() > 0)
                r->DestroyPortal(r->GetPortal(0));
        if (c.door != None)
        {
            const WorldBuilder::Pair pair = MakeDoor();
            // Only the near side is changed. For the unconnected case the portal stays open but
            // its region id is reset, so the two reasons for not passing are tested apart.
            pair.front->SetIsOpen(c.door != Closed);
            if (c.door == Unconnected)
                pair.front->SetConnectedRegionId(RegionId());
        }
        auto renderer = Renderer();
        renderer->Render();
        const auto& views = renderer->views;
        ASSERT_EQ(views.size(), static_cast<size_t>(c.views)) << c.name;
        // With a front-facing portal the start region is drawn last, over what lies behind it, so
        // it is at the back of the list whether there are one or two views.
        const View& start = views.back();
        EXPECT_EQ(start.region, home) << c.name;
        EXPECT_EQ(start.depth, 0) << c.name;
        // Without a manager the start region is drawn with blend 0.
        EXPECT_FLOAT_EQ(start.blendAmount, 0.0f) << c.name;
        EXPECT_FALSE(start.renderMask) << c.name;
        EXPECT_FALSE(start.hasClippingPlane) << c.name;
        if (c.views == 1)
        {
            EXPECT_FALSE(start.blended) << c.name;
            EXPECT_EQ(start.textureIn, nullptr) << c.name;
            continue;
        }
        const View& behind = views[0];
        EXPECT_EQ(behind.region, away) << c.name;
        EXPECT_EQ(behind.depth, 1) << c.name;
        EXPECT_FLOAT_EQ(behind.blendAmount, 2.0f) << c.name << ": an unfaded portal";
        EXPECT_TRUE(behind.blended) << c.name;
        EXPECT_EQ(behind.textureIn, nullptr) << c.name;
        // The far side's space is carried onto the doorway.
        EXPECT_NEAR(behind.toStart.TransformPoint(Vec3(0, 0, 7)).z, 0.0f, 1e-5f) << c.name;
        EXPECT_TRUE(start.blended) << c.name;
        // Shows that the start was composed over the far view's result, and not merely drawn after
        // it.
        EXPECT_EQ(start.textureIn, behind.textureOut) << c.name;
    }
}

TEST_F(GraphicsPortalRendererTest, BackFacingPortalsMaskAndClipTheViewAndSkipTheRegionTheyCameFrom)
{
    struct Case
    {
        const char* name;
        Coords eye;
        bool clipsAtTop;
    };
    // Both eyes are behind the doorway. The near one is 5 away, within the full fade distance of
    // 8, but looks away from it; the far one is 30 away, past the 11 where the fade ends, but has
    // it in view.
    const Case cases[] = {
        // Beside the doorway: it fades fully in.
        {"near", Coords::LookAt(Vec3(0, 2, -5), Vec3(0, 2, -30), Vec3(0, 1, 0)), true},
        // Far behind but looking at it: fade exactly 0.
        {"far, in view", Coords::LookAt(Vec3(0, 2, -30), Vec3(0, 2, 0), Vec3(0, 1, 0)), false},
    };
    for (const Case& c : cases)
    {
        for (Region* r : {home, away})
            while (r->GetNumPortals() > 0)
                r->DestroyPortal(r->GetPortal(0));
        const WorldBuilder::Pair pair = MakeDoor();
        camera.SetCoords(c.eye);
        auto renderer = Renderer();
        renderer->Render();
        const auto& views = renderer->views;
        // Two views also prove that the far region did not lead back through its own side of the
        // door, which would have added home a second time.
        ASSERT_EQ(views.size(), 2u) << c.name;
        // For a back-facing portal the order is turned round: the start is drawn first, and the
        // region behind is then blended over it.
        const View& start = views[0];
        EXPECT_EQ(start.region, home) << c.name;
        EXPECT_TRUE(start.renderMask) << c.name << ": the mask is drawn at any fade";
        EXPECT_FALSE(start.blended) << c.name;
        EXPECT_EQ(start.hasClippingPlane, c.clipsAtTop) << c.name;
        if (c.clipsAtTop)
        {
            // The doorway's plane moved 3 out, in the start region's space.
            EXPECT_EQ(start.clippingPortal, pair.front) << c.name;
            EXPECT_EQ(start.clippingPlane.normal, Vec3(0, 0, 1)) << c.name;
            EXPECT_FLOAT_EQ(start.clippingPlane.distance, 3.0f) << c.name;
        }
        const View& behind = views[1];
        EXPECT_EQ(behind.region, away) << c.name;
        EXPECT_EQ(behind.depth, 1) << c.name;
        EXPECT_EQ(behind.textureIn, start.textureOut) << c.name;
        EXPECT_TRUE(behind.blended) << c.name;
        EXPECT_TRUE(behind.renderMask) << c.name;
        // Below the top the clipping portal stays at any fade: the far
        // side's plane, 7 along its region's z, moved 3 out.
        EXPECT_TRUE(behind.hasClippingPlane) << c.name;
        EXPECT_EQ(behind.clippingPortal, pair.back) << c.name;
        // The same shift seen from the other space: the near doorway gives 0 + 3 = 3, while the
        // far side at z = 7 gives -7 + 3 = -4.
        EXPECT_FLOAT_EQ(behind.clippingPlane.distance, -4.0f) << c.name;
    }
}

// Behind every doorway, looking away: each back-facing portal leads on.
const Coords kEyeBehindDoors = Coords::LookAt(Vec3(0, 2, -5), Vec3(0, 2, -30), Vec3(0, 1, 0));

TEST_F(GraphicsPortalRendererTest, NoPortalLeadsBackToARegionOnTheWayThatReachedIt)
{
    WorldBuilder builder(world);
    // All links are identity to identity, so the doorways coincide at the origin and the regions
    // share one space. A single eye position is then behind each of them.
    builder.Link(home, Coords::Identity(), away, Coords::Identity());
    builder.Link(away, Coords::Identity(), third, Coords::Identity());
    builder.Link(third, Coords::Identity(), home, Coords::Identity());
    camera.SetCoords(kEyeBehindDoors);
    auto renderer = Renderer();
    renderer->Render();
    // Around the ring both ways, each ending before it would come back home.
    const auto& views = renderer->views;
    // Home has two doors. The first gives away and then third; the second gives third and then
    // away. A region may thus be drawn twice in a frame, as only the regions on the current way
    // are barred.
    const std::vector<std::pair<Region*, int>> expected = {{home, 0}, {away, 1}, {third, 2}, {third, 1}, {away, 2}};
    ASSERT_EQ(views.size(), expected.size());
    for (std::size_t i = 0; i < views.size(); ++i)
    {
        EXPECT_EQ(views[i].region, expected[i].first) << i;
        EXPECT_EQ(views[i].depth, expected[i].second) << i;
    }
    EXPECT_EQ(renderer->GetViewCount(), 5);
}

TEST_F(GraphicsPortalRendererTest, RegionsJoinedPairwiseDrawEachWayOnceAndAFrameHasAViewBound)
{
    struct Case
    {
        int regions;
        int views;
        int deepest;
    };
    // Every way from the start through distinct regions: 1 + 3 + 3·2 + 3·2·1
    // for four; five would make 65, one past the bound.
    const Case cases[] = {{2, 2, 1}, {3, 5, 2}, {4, 16, 3}, {5, GraphicsPortalRenderer::kMaxViewsPerFrame, 4}};
    int group = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.regions);
        // Each group of regions apart from the others and from the fixture's.
        ++group;
        // Regions of earlier cases stay in the world. Stepping 10000 along x for each group keeps
        // the new ones clear of them, although the level names repeat.
        WorldBuilder builder(world);
        std::vector<Region*> all;
        for (int i = 0; i < c.regions; ++i)
            all.push_back(builder.Loaded("levels/joined" + std::to_string(i) + ".lvl",
                                         IntVec3(10000 * group, 0, 1000 * i)));
        // Starting j at i + 1 links each pair once, since one link already serves both directions:
        // four regions take 6 links, five take 10.
        for (int i = 0; i < c.regions; ++i)
            for (int j = i + 1; j < c.regions; ++j)
                builder.Link(all[static_cast<std::size_t>(i)], Coords::Identity(), all[static_cast<std::size_t>(j)],
                             Coords::Identity());
        camera.SetCoords(kEyeBehindDoors);
        auto renderer = Renderer(all[0]);
        renderer->Render();
        const auto& views = renderer->views;
        ASSERT_EQ(static_cast<int>(views.size()), c.views);
        EXPECT_EQ(renderer->GetViewCount(), c.views);
        EXPECT_EQ(views[0].region, all[0]) << "the start's own view is always drawn";
        EXPECT_EQ(views[0].depth, 0);
        int deepest = 0;
        for (const View& view : views)
            deepest = std::max(deepest, view.depth);
        EXPECT_EQ(deepest, c.deepest);
        // A second frame counts afresh.
        renderer->views.clear();
        // The same renderer is used on purpose. If the view count carried over from the first
        // frame, the five-region case would start at its bound and come up short here.
        renderer->Render();
        EXPECT_EQ(static_cast<int>(renderer->views.size()), c.views);
    }
}

TEST_F(GraphicsPortalRendererTest, AChainEndsSixteenPortalsDeepAndTheRegionListStopsAt15Dashes)
{
    WorldBuilder builder(world);
    // The chain gets one region more than may be drawn: home plus 16 others makes 17, of which 16
    // views are expected at depths 0 to 15. The last region exists to show that it is left out.
    std::vector<Region*> chain = {home};
    // The i + 2 puts the first new region at z = 3000, beyond away at 1000 and third at 2000.
    for (int i = 1; i <= GraphicsPortalRenderer::kMaxPortalDepth; ++i)
        chain.push_back(builder.Loaded("levels/chain" + std::to_string(i) + ".lvl", IntVec3(0, 0, 1000 * (i + 2))));
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        builder.Link(chain[i], Coords::Identity(), chain[i + 1], Coords::Identity());
    camera.SetCoords(kEyeBehindDoors);
    graphics->EnableRegionList(true);
    auto renderer = Renderer();
    renderer->Render();
    // The list is switched off again once the frame is done; the lines read below were written
    // during the frame.
    graphics->EnableRegionList(false);

    const auto& views = renderer->views;
    ASSERT_EQ(views.size(), static_cast<std::size_t>(GraphicsPortalRenderer::kMaxPortalDepth));
    EXPECT_EQ(views.back().region, chain[GraphicsPortalRenderer::kMaxPortalDepth - 1]);
    EXPECT_EQ(views.back().depth, GraphicsPortalRenderer::kMaxPortalDepth - 1);

    const std::vector<std::string> lines = StatisticLines();
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("-> Rendering Region levels/here.lvl"));
    EXPECT_TRUE(has("-- Rendering BACK facing portals of region levels/here.lvl"));
    // The arrow has one dash more than the depth: 1 for the start, 4 for chain3 at depth 3.
    EXPECT_TRUE(has("----> Rendering Region levels/chain3.lvl")) << "three portals deep";
    EXPECT_TRUE(has("---------------> Rendering Region levels/chain14.lvl"));
    // At depth 15 the rule would give 16 dashes, but the line has 15 like chain14's, which is
    // where the cap shows.
    EXPECT_TRUE(has("---------------> Rendering Region levels/chain15.lvl"));
    // Searching backwards from position 0 can only match at the start of the line, so this asks
    // that no line begins with 16 dashes.
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("----------------", 0), 0u) << line;
}

TEST_F(GraphicsPortalRendererTest, PortalFadesAreFullWithin8AndGoneBeyond11AcrossAndAlong)
{
    const WorldBuilder::Pair pair = MakeDoor();
    auto renderer = Renderer();
    // Offsets from the doorway's choke point; across is along its normal +z.
    const Vec3 choke = pair.front->GetChokePoint().GetOrigin().GetRegionPosition();
    struct Case
    {
        Vec3 offset;
        float fade;
    };
    // Between the limits the fade falls in a straight line, (11 - d) / (11 - 8): 9.5 gives 0.5 and
    // 10.25 gives 0.25. With both distances in that range the smaller fade wins, so (9.5, 0,
    // 10.25) expects 0.25 and not the product 0.125.
    const Case cases[] = {
        {Vec3(0, 0, 5), 1.0f},        {Vec3(0, 0, 8), 1.0f},      {Vec3(0, 0, 9.5f), 0.5f},
        {Vec3(0, 0, 11), 0.0f},       {Vec3(0, 0, 30), 0.0f},     {Vec3(9.5f, 0, 0), 0.5f},
        {Vec3(0, 10.25f, 0), 0.25f},  {Vec3(-20, 0, 0), 0.0f},    {Vec3(9.5f, 0, 10.25f), 0.25f},
        // Behind the doorway only the distance along it counts.
        {Vec3(0, 0, -5), 1.0f},       {Vec3(0, 0, -10), 1.0f / 3.0f},
    };
    const auto check = [&] {
        for (const Case& c : cases)
            EXPECT_NEAR(renderer->GetPortalFade(*pair.front, choke + c.offset), c.fade, 1e-5f)
                << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    };
    check();
    renderer->SetFadeParameters(2, 4);
    // With limits 2 and 4, a distance of 3 gives (4 - 3) / (4 - 2) = 0.5, where the former limits
    // would give a full 1.
    EXPECT_NEAR(renderer->GetPortalFade(*pair.front, choke + Vec3(0, 0, 3)), 0.5f, 1e-5f);
    renderer->SetFadeParameters(8, 11);
    // Running the table again with 8 and 11 set explicitly shows that these are the values a new
    // renderer starts with.
    check();
}

TEST_F(GraphicsPortalRendererTest, TheManagersAmountsBlendTheStartAndThePortalsAndItsTargetMeasuresTheFades)
{
    const WorldBuilder::Pair pair = MakeDoor();
    auto manager = std::make_unique<GraphicsTransparencyManager>();
    // Lets 175 ms pass before placing the target, so every call also moves the manager's blend
    // amounts on.
    const auto target = [&](const Vec3& at) {
        Frame(175);
        manager->SetTargetPosition(WorldVec3(home, at));
    };
    target(Vec3(0, 0, 30));
    manager->SetTransparencyHeight(6.5f);
    // A premise of the sums below: without exactly one half here, the expected blends would not
    // follow.
    ASSERT_FLOAT_EQ(manager->GetRegionBlendAmount(home), 0.5f);

    // In front: the start region 1 - 0.5, the portal its region's 0.5.
    auto front = Renderer();
    front->SetTransparencyManager(manager.get());
    front->Render();
    // The door is front-facing in this part, so index 0 is the far region and index 1 the start.
    ASSERT_EQ(front->views.size(), 2u);
    EXPECT_FLOAT_EQ(front->views[1].blendAmount, 0.5f);
    EXPECT_FLOAT_EQ(front->views[0].blendAmount, 0.5f);
    EXPECT_FLOAT_EQ(front->views[1].transparencyHeight, 6.5f);
    EXPECT_EQ(front->views[1].transparencyTarget, Vec3(0, 0, 30));

    // Behind, the eye far away: the target beside the doorway fades it in
    // (blend 0.5 + (1 - 0.5) at 9.5 across), a target far off does not.
    camera.SetCoords(Coords::LookAt(Vec3(0, 2, -60), Vec3(0, 2, -90), Vec3(0, 1, 0)));
    struct Case
    {
        Vec3 target;
        size_t views;
        float portalBlend;
    };
    // portalBlend is what the portal would get at a region amount of 0.5. The second case draws no
    // portal view, so its 0 is never compared.
    const Case cases[] = {{Vec3(0, 0, -9.5f), 2, 1.0f}, {Vec3(0, 0, -40), 1, 0.0f}};
    for (const Case& c : cases)
    {
        target(c.target);
        // Read again for each case because target() has let more time pass. The check below takes
        // the 0.5 off portalBlend and adds the current amount, leaving amount + 0.5 for the first
        // case.
        const float amount = manager->GetRegionBlendAmount(home);
        auto back = Renderer();
        back->SetTransparencyManager(manager.get());
        back->Render();
        ASSERT_EQ(back->views.size(), c.views) << c.target.z;
        if (c.views == 2)
            EXPECT_NEAR(back->views[1].blendAmount, amount + c.portalBlend - 0.5f, 1e-3f) << c.target.z;
    }
}

TEST_F(GraphicsPortalRendererTest, EveryViewIsLitByTheAmbienceOfItsEnvironmentWithTheEnginesOptions)
{
    MakeDoor();
    // Gives the far region a grid level so that it counts as underground while home stays above
    // ground; one frame then needs both sets of ambience.
    away->GetLevel(false)->NewGrid(4, 2, 4);
    ASSERT_TRUE(away->IsUnderground());
    world.SetShadowSoftness(3.5f);
    graphics->EnableGrass(false);
    graphics->EnableWater(false);
    graphics->EnableTransparency(false);
    graphics->EnableShowLights(true);
    const AmbianceManager& ambience = *engine->GetAmbianceManager();
    auto renderer = Renderer();
    renderer->EnableWireframe(true);
    renderer->Render();
    ASSERT_EQ(renderer->views.size(), 2u);
    struct Case
    {
        const View& view;
        AmbianceManager::Environment environment;
    };
    // The far region was drawn first, so index 1 is home. The cases hold references into the views
    // list, so nothing may be rendered with this renderer while they are in use.
    const Case cases[] = {{renderer->views[1], AmbianceManager::AboveGround},
                          {renderer->views[0], AmbianceManager::Underground}};
    for (const Case& c : cases)
    {
        const View& view = c.view;
        EXPECT_EQ(view.underground, c.environment == AmbianceManager::Underground);
        EXPECT_EQ(view.sky, ambience.GetSkyAmbientColor(c.environment));
        EXPECT_EQ(view.ground, ambience.GetGroundAmbientColor(c.environment));
        const Color sun = ambience.GetLightColor(c.environment);
        // Any one channel above 0.03 is enough for the sun to become a light. The branch follows
        // the ambience in force, so the test holds for bright and dark suns alike.
        if (sun.red > 0.03f || sun.green > 0.03f || sun.blue > 0.03f)
        {
            ASSERT_EQ(view.lights.size(), 1u);
            const GraphicsLight& light = view.lights[0];
            EXPECT_EQ(light.GetType(), GraphicsLight::Global);
            EXPECT_EQ(light.GetColor(), sun);
            EXPECT_EQ(light.GetObjectToWorldCoords().GetRegion(), view.region);
            const Vec3 axis = light.GetObjectToWorldCoords().GetRegionCoords().zAxis;
            // The dot product of two unit vectors is 1 only when they point the same way, so this
            // checks the light's z axis against the ambience's direction.
            EXPECT_NEAR(axis.Dot(ambience.GetLightDirection(c.environment).Unit()), 1.0f, 1e-5f);
        }
        else
        {
            EXPECT_TRUE(view.lights.empty()) << "a black sun is no light";
        }
        EXPECT_FALSE(view.fog);
        EXPECT_EQ(view.lighting, graphics->IsLightingEnabled());
        EXPECT_EQ(view.shadows, graphics->AreShadowsEnabled());
        EXPECT_FALSE(view.transparency);
        EXPECT_TRUE(view.lightsShown);
        EXPECT_TRUE(view.wireframe);
        EXPECT_FLOAT_EQ(view.shadowSoftness, 3.5f);
        EXPECT_EQ(view.flags & (RenderFlagGrass | RenderFlagWater), 0u);
        // Guards against passing with all flags cleared: terrain must still be on when grass and
        // water are off.
        EXPECT_EQ(view.flags & RenderFlagTerrain, RenderFlagTerrain);
    }
}

TEST_F(GraphicsPortalRendererTest, ReflectionsNeedTheSwitchAndPixelShadersAbove3AndAreCounted)
{
    struct Case
    {
        bool enabled;
        RenderGenerationId generation;
        int passes;
    };
    // The last row repeats the generation of the first with the switch off, so its 0 can only come
    // from the switch.
    const Case cases[] = {{true, RenderGenerationGeForce6, 1},
                          {true, RenderGenerationR200, 1},
                          {true, RenderGenerationGeForce4, 0},
                          {false, RenderGenerationGeForce6, 0}};
    const RenderGenerationId saved = graphics->GetGenerationId();
    for (const Case& c : cases)
    {
        graphics->EnableReflections(c.enabled);
        graphics->SetGeneration(c.generation);
        GraphicsStats before;
        // The counters are compared by difference, so that reflections counted in earlier cases do
        // not matter.
        graphics->GetStats(before);
        auto renderer = Renderer();
        renderer->Render();
        GraphicsStats after;
        graphics->GetStats(after);
        EXPECT_EQ(renderer->reflectionPasses, c.passes) << c.generation;
        // Each pass drew two planes.
        EXPECT_EQ(after.reflections - before.reflections, 2 * c.passes) << c.generation;
    }
    graphics->SetGeneration(saved);
}

TEST_F(GraphicsPortalRendererTest, EntitiesThatRenderAcrossPortalsJoinTheViewInFrontOfTheirDoorway)
{
    MakeDoor();
    // Beside the far side of the doorway.
    SceneBlock* lamp = PlaceSceneBlock(world, away, Vec3(0, 1, 7.5f), "lamp", shader, &log);
    SceneBlock* chair = PlaceSceneBlock(world, away, Vec3(1, 1, 7.5f), "chair", shader, &log);
    ASSERT_TRUE(lamp != nullptr && chair != nullptr);
    lamp->acrossPortals = true;
    chair->acrossPortals = true;
    // The control: it stands in the same place as the others but keeps the default for
    // acrossPortals.
    SceneBlock* table = PlaceSceneBlock(world, away, Vec3(-1, 1, 7.5f), "table", shader, &log);
    ASSERT_NE(table, nullptr);
    auto renderer = Renderer();
    renderer->Render();
    // Counts the offers made for one viewing region. Expecting exactly 1 also catches an entity
    // offered twice to the same view.
    const auto offeredTo = [](const SceneBlock* block, Region* viewer) {
        return std::count_if(block->offers.begin(), block->offers.end(),
                             [viewer](const SceneBlock::Offer& offer) { return offer.viewerRegion == viewer; });
    };
    EXPECT_EQ(offeredTo(lamp, home), 1);
    EXPECT_EQ(offeredTo(chair, home), 1);
    EXPECT_EQ(offeredTo(table, home), 0);
    // Its own region's view has it anyway.
    EXPECT_EQ(offeredTo(table, away), 1);
}

TEST_F(GraphicsPortalRendererTest, AScreenshotIsTheFrameDrawnIntoASurfaceOfItsSize)
{
    Image image;
    auto renderer = Renderer();
    // Forgets the surfaces made during set-up, so that the first recorded call below belongs to
    // the screenshot.
    control->ClearCalls();
    renderer->RenderScreenShot(320, 240, image);
    const auto surfaces = control->GetCalls("CreateTextureSurface");
    ASSERT_FALSE(surfaces.empty());
    EXPECT_EQ(surfaces[0].values, (std::vector<double>{320, 240, 2, 7}));
    EXPECT_EQ(renderer->views.size(), 1u);
    EXPECT_EQ(image.GetWidth(), 320u);
    EXPECT_EQ(image.GetHeight(), 240u);
    EXPECT_EQ(image.GetFormat(), Image::FormatRGBA);
    // The canvas must be back on its primary surface afterwards, or later frames would go into the
    // screenshot's surface.
    EXPECT_EQ(Canvas().GetTargetSurface(), Canvas().GetPrimarySurface());

    Image untouched;
    auto failing = Renderer();
    control->FailTextureSurfaces(1);
    failing->RenderScreenShot(64, 48, untouched);
    // Surfaces can be created again from here on, so the request below is turned down for its zero
    // width and not for a failed surface.
    control->FailTextureSurfaces(0);
    EXPECT_TRUE(failing->views.empty()) << "nothing is drawn";
    EXPECT_EQ(untouched.GetWidth(), 0u);
    failing->RenderScreenShot(0, 48, untouched);
    EXPECT_EQ(untouched.GetWidth(), 0u);
}

} // namespace
} // namespace GAME
