// Reflection planes merged by facing and height, and each merged plane's
// mirrored view drawn into its own surface, on the headless device.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsReflectionManager.h"
#include "Engine/Render/GraphicsReflectionPlane.h"
#include "RenderSceneFixture.h"
#include "Support/SceneBlock.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Adds to the scene fixture a second region whose origin lies 10 higher and a camera at (0, 5,
// −20) looking at the origin. Planes can then be placed in either region at the same real height,
// which is how the tests reach the conversions between regions.
class GraphicsReflectionManagerTest : public RenderSceneFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RenderSceneFixture::SetUp());
        // A height h in this region is h + 10 in the fixture's region, so −10 here is level with 0
        // there.
        upper = AddLoadedRegion(world, "levels/upper.lvl", IntVec3(0, 10, 0), ABBox(Vec3(), Vec3(64, 64, 64)));
        camera.SetCoords(Coords::LookAt(Vec3(0, 5, -20), Vec3(0, 0, 0), Vec3(0, 1, 0)));
    }

    void TearDown() override
    {
        // Objects placed in the world, such as the crate, go before the base fixture takes its
        // scene down.
        DestroyEveryObject(&world);
        RenderSceneFixture::TearDown();
    }

    // Builds a plane through (0, height, 0), with height measured in the given region. The
    // distance is −normal.y × height because normal · point + distance must be zero there; this
    // also holds for planes that face down or are tilted. The default bounds are a flat 20 by 20
    // square.
    static GraphicsReflectionPlane MakePlane(Region* in, const Vec3& normal, float height,
                                             const Vec3& half = Vec3(10, 0, 10))
    {
        GraphicsReflectionPlane plane;
        plane.SetPlane(Plane(normal, -normal.y * height));
        plane.SetBounds(ABBox(Vec3(0, height, 0), half));
        plane.SetRegion(in);
        return plane;
    }

    // Renders the manager's planes as seen from the fixture's camera and returns the manager's
    // count. The set is given the addresses of the light and colours, so the light has to live
    // until the call returns.
    int Render(GraphicsReflectionManager& manager)
    {
        const GraphicsLight light = Directional(Color(1, 1, 1, 1), false);
        const GraphicsReflectionManager::RenderSet set(&camera, region, viewport, &light, &sky, &ground);
        return manager.RenderReflections(Canvas(), set);
    }

    Region* upper = nullptr;
    Color sky{0.1f, 0.2f, 0.3f, 1.0f};
    Color ground{0.3f, 0.2f, 0.1f, 1.0f};
};

// Adds two planes and checks whether they share a record. They do when they face nearly the same
// way and their heights, brought into one region, differ by no more than 0.25.
TEST_F(GraphicsReflectionManagerTest, PlanesFacingTheSameWayAtNearlyTheSameHeightMerge)
{
    struct Case
    {
        const char* name;
        Vec3 normal;
        bool inUpper;
        float height;
        bool merges;
    };
    // The limit itself still merges: 0.25 does, 0.26 does not, in either region. In the upper
    // region −9.75 + 10 = 0.25 and −9.74 + 10 = 0.26. The tilted normal has unit length and its
    // dot product with straight up is 0.94, just under the limit.
    const Case cases[] = {
        {"same height", Vec3(0, 1, 0), false, 0.0f, true},
        {"0.25 higher", Vec3(0, 1, 0), false, 0.25f, true},
        {"0.25 lower", Vec3(0, 1, 0), false, -0.25f, true},
        {"0.26 higher", Vec3(0, 1, 0), false, 0.26f, false},
        {"facing down", Vec3(0, -1, 0), false, 0.0f, false},
        {"tilted past 0.95", Vec3(0, 0.94f, 0.3411744f), false, 0.0f, false},
        {"0.25 higher across regions", Vec3(0, 1, 0), true, -9.75f, true},
        {"0.26 higher across regions", Vec3(0, 1, 0), true, -9.74f, false},
    };
    for (const Case& c : cases)
    {
        GraphicsReflectionManager manager;
        GraphicsReflectionPlane first = MakePlane(region, Vec3(0, 1, 0), 0.0f);
        // Wider in x but narrower in z than the first plane. The union therefore takes 20 from
        // this one and 10 from the other, and neither plane's bounds alone would pass.
        GraphicsReflectionPlane second = MakePlane(c.inUpper ? upper : region, c.normal, c.height, Vec3(20, 0, 5));
        manager.AddReflectionPlane(first);
        manager.AddReflectionPlane(second);
        ASSERT_EQ(manager.GetNumActivePlanes(), c.merges ? 1 : 2) << c.name;
        const auto& record = manager.GetActivePlane(0);
        // A record keeps the region of the plane that opened it, also when a plane from another
        // region joins.
        EXPECT_EQ(record.region, region) << c.name;
        if (c.merges)
        {
            ASSERT_EQ(record.planes.size(), 2u) << c.name;
            // The record holds the address of the caller's plane, not a copy, so a plane must stay
            // where it is while the manager uses it.
            EXPECT_EQ(record.planes[1], &second) << c.name;
            // The union of both, the second moved into the first's region.
            EXPECT_FLOAT_EQ(record.bounds.halfExtents.x, 20.0f) << c.name;
            EXPECT_FLOAT_EQ(record.bounds.halfExtents.z, 10.0f) << c.name;
        }
        else
        {
            // A plane that does not merge opens a record of its own, in its own region.
            EXPECT_EQ(manager.GetActivePlane(1).region, c.inUpper ? upper : region) << c.name;
            EXPECT_EQ(manager.GetActivePlane(1).planes.size(), 1u) << c.name;
        }
    }
}

// Input the manager has to ignore: a plane without a region, and element bounds for a plane that
// was never added or is null.
TEST_F(GraphicsReflectionManagerTest, PlanesWithoutRegionAndUnknownPlanesChangeNothing)
{
    GraphicsReflectionManager manager;
    GraphicsReflectionPlane lost = MakePlane(nullptr, Vec3(0, 1, 0), 0.0f);
    manager.AddReflectionPlane(lost);
    EXPECT_EQ(manager.GetNumActivePlanes(), 0);

    GraphicsReflectionPlane held = MakePlane(region, Vec3(0, 1, 0), 0.0f);
    // −10 in the upper region is height 0 in the other one, so this plane joins the record of the
    // first.
    GraphicsReflectionPlane other = MakePlane(upper, Vec3(0, 1, 0), -10.0f);
    manager.AddReflectionPlane(held);
    manager.AddReflectionPlane(other);
    ASSERT_EQ(manager.GetNumActivePlanes(), 1);
    // Equal to the held plane in every value but never added. Members are found by address, so its
    // box must not be taken.
    GraphicsReflectionPlane stranger = MakePlane(region, Vec3(0, 1, 0), 0.0f);
    manager.UpdatePlaneElementBounds(&stranger, ABBox(Vec3(1, 2, 3), Vec3(1, 1, 1)));
    manager.UpdatePlaneElementBounds(nullptr, ABBox(Vec3(1, 2, 3), Vec3(1, 1, 1)));
    EXPECT_TRUE(manager.GetActivePlane(0).elementBoxes.empty());

    // A member's box is moved from its own region into the record's.
    manager.UpdatePlaneElementBounds(&other, ABBox(Vec3(1, 2, 3), Vec3(4, 5, 6)));
    ASSERT_EQ(manager.GetActivePlane(0).elementBoxes.size(), 1u);
    // y = 2 in the upper region becomes 12 in the record's region. The half extents do not change,
    // since regions differ only by an offset.
    EXPECT_EQ(manager.GetActivePlane(0).elementBoxes[0].centre, Vec3(1, 12, 3));
    EXPECT_EQ(manager.GetActivePlane(0).elementBoxes[0].halfExtents, Vec3(4, 5, 6));
}

// Follows a record through a whole render: surface, clearing, clipping, mirrored camera and drawn
// objects, once within the viewer's region and once across regions.
TEST_F(GraphicsReflectionManagerTest, EachRecordDrawsTheMirroredViewIntoASurfaceEveryMemberGets)
{
    SceneBlock* crate = PlaceSceneBlock(world, region, Vec3(0, 3, 0), "crate", shader, &log);
    ASSERT_NE(crate, nullptr);
    struct Case
    {
        const char* name;
        Region* planeRegion;
        float height;
        // Where the mirrored eye lands in the viewer's region.
        float mirroredEyeY;
    };
    // Mirroring the eye at y = 5 in a plane at height h gives 2h − 5. For h = 0 that is −5. The
    // upper plane at −8 lies at h = 2 for the viewer, which gives −1.
    const Case cases[] = {
        {"in the viewer's region", region, 0.0f, -5.0f},
        // 2 above the viewer's origin: through the regions' offsets.
        {"in a region 10 higher", upper, -8.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        // The crate and the log are shared by both cases, so what the previous case recorded has
        // to go first.
        crate->offers.clear();
        log.clear();
        GraphicsReflectionManager manager;
        GraphicsReflectionPlane water = MakePlane(c.planeRegion, Vec3(0, 1, 0), c.height);
        // Smaller but at the same height, so it merges with the first. The test can then show that
        // one surface is shared by two members.
        GraphicsReflectionPlane pond = MakePlane(c.planeRegion, Vec3(0, 1, 0), c.height, Vec3(2, 0, 2));
        manager.AddReflectionPlane(water);
        manager.AddReflectionPlane(pond);
        // Without an element box the record has nothing to reflect and is not drawn, as the next
        // test shows.
        manager.UpdatePlaneElementBounds(&water, ABBox(Vec3(0, c.height, 0), Vec3(10, 0.1f, 10)));
        control->ClearCalls();

        // Counts records, not planes: two planes went in and 1 comes back.
        EXPECT_EQ(Render(manager), 1) << c.name;

        const auto surfaces = control->GetCalls("CreateTextureSurface");
        ASSERT_EQ(surfaces.size(), 1u) << c.name;
        EXPECT_EQ(surfaces[0].values, (std::vector<double>{512, 512, 2, 8})) << c.name;
        RenderSurface* surface = manager.GetActivePlane(0).surface;
        ASSERT_NE(surface, nullptr) << c.name;
        EXPECT_EQ(water.GetReflectionSurface(), surface) << c.name;
        EXPECT_EQ(pond.GetReflectionSurface(), surface) << c.name;
        // Rendering must put the canvas's own target back, or the rest of the frame would go into
        // the reflection surface.
        EXPECT_EQ(Canvas().GetTargetSurface(), Canvas().GetPrimarySurface()) << c.name;

        // The surface is cleared to transparent black, colour and depth.
        std::vector<double> clearColor;
        std::vector<double> clear;
        // Stops at the first Clear, so clearColor holds the colour that was in force for that
        // clear and not one set later.
        for (const NullDeviceCall& call : control->GetCalls())
        {
            if (call.name == "SetClearColor")
                clearColor = call.values;
            if (call.name == "Clear")
            {
                clear = call.values;
                break;
            }
        }
        EXPECT_EQ(clearColor, (std::vector<double>{0, 0, 0, 0})) << c.name;
        EXPECT_EQ(clear, (std::vector<double>{33, 1})) << c.name;
        // One set and one clear: the clipping plane must not stay active for what is drawn after
        // the reflection.
        EXPECT_EQ(control->GetCalls("SetClippingPlane").size(), 1u) << c.name;
        EXPECT_EQ(control->GetCalls("ClearClippingPlane").size(), 1u) << c.name;

        // The crate was offered to a camera mirrored in the plane, its up
        // axis turned over, and drawn with the reflection style only, unlit.
        ASSERT_EQ(crate->offers.size(), 1u) << c.name;
        const Coords& eye = crate->offers[0].camera;
        const Coords& original = camera.GetCoords();
        EXPECT_NEAR(eye.origin.y, c.mirroredEyeY, 1e-4f) << c.name;
        EXPECT_NEAR(eye.origin.z, original.origin.z, 1e-4f) << c.name;
        EXPECT_NEAR(eye.zAxis.y, -original.zAxis.y, 1e-5f) << c.name;
        // Mirroring an up axis (x, y, z) in a level plane gives (x, −y, z), and turning it over
        // gives (−x, y, −z). So y keeps its sign and z changes it. The extra turn keeps the axes'
        // handedness, which mirroring alone would reverse.
        EXPECT_NEAR(eye.yAxis.y, original.yAxis.y, 1e-5f) << c.name;
        EXPECT_NEAR(eye.yAxis.z, -original.yAxis.z, 1e-5f) << c.name;
        ASSERT_EQ(Drawn(), std::vector<std::string>{"reflectionStyle:crate"}) << c.name;
        EXPECT_TRUE(log[0].hasLight) << c.name;
    }
}

// In both cases the return value still counts the record, so a result of 1 does not mean that a
// surface exists. Callers have to expect a null reflection surface.
TEST_F(GraphicsReflectionManagerTest, ARecordWithoutAViewOrASurfaceIsCountedButNotDrawn)
{
    struct Case
    {
        const char* name;
        bool elements;
        bool surfaceFails;
    };
    // The first case has no element box and so no view to draw. The second has one, but the device
    // refuses the surface.
    const Case cases[] = {
        {"nothing to reflect in view", false, false},
        {"no surface", true, true},
    };
    for (const Case& c : cases)
    {
        GraphicsReflectionManager manager;
        GraphicsReflectionPlane water = MakePlane(region, Vec3(0, 1, 0), 0.0f);
        manager.AddReflectionPlane(water);
        if (c.elements)
            manager.UpdatePlaneElementBounds(&water, ABBox(Vec3(), Vec3(10, 0.1f, 10)));
        control->ClearCalls();
        control->FailTextureSurfaces(c.surfaceFails ? 1 : 0);

        EXPECT_EQ(Render(manager), 1) << c.name;
        // Switched off before the checks, so the refusal does not reach the next case or the
        // teardown.
        control->FailTextureSurfaces(0);
        EXPECT_EQ(water.GetReflectionSurface(), nullptr) << c.name;
        EXPECT_EQ(manager.GetActivePlane(0).surface, nullptr) << c.name;
        EXPECT_TRUE(control->GetCalls("Clear").empty()) << c.name << ": nothing drawn over the frame";
        EXPECT_TRUE(control->GetCalls("SetClippingPlane").empty()) << c.name;
    }
}

// Queued for one plane, in this order: the member's bounds in white, its element box in light blue
// and the record's bounds in yellow.
TEST_F(GraphicsReflectionManagerTest, DebugBoxesShowMembersElementsAndRecords)
{
    GraphicsReflectionManager manager;
    GraphicsReflectionPlane water = MakePlane(region, Vec3(0, 1, 0), 0.0f);
    manager.AddReflectionPlane(water);
    manager.UpdatePlaneElementBounds(&water, ABBox(Vec3(1, 0, 1), Vec3(3, 0.5f, 3)));
    // The queue belongs to a shared manager. It is emptied before, so that only these boxes are
    // counted, and again after, so that none are left for other tests.
    DebugRenderManager::Get()->ClearQueue();
    manager.RenderActivePlaneBounds();
    // Held by value, so the list is still valid after the queue is cleared on the next line.
    const auto boxes = DebugRenderManager::Get()->GetQueuedBoxes();
    DebugRenderManager::Get()->ClearQueue();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].color, Color(1, 1, 1, 1));
    EXPECT_EQ(boxes[0].box.halfExtents, Vec3(10, 0, 10));
    EXPECT_EQ(boxes[1].color, Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(boxes[1].box.halfExtents, Vec3(3, 0.5f, 3));
    EXPECT_EQ(boxes[2].color, Color(1, 1, 0, 1));
    // The record's bounds are flat, like the member's, but are queued with a half height of 2; the
    // member's box above keeps its 0.
    EXPECT_EQ(boxes[2].box.halfExtents, Vec3(10, 2, 10));
    for (const auto& box : boxes)
        EXPECT_EQ(box.region, region);
}

} // namespace
} // namespace GAME
