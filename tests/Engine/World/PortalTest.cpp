/*
 * Tests portals, the openings through which one region leads into another: their boxes and choke
 * points, the transforms between both sides, movement and rays through them, and entity queries
 * that follow them. The fixture holds a world with two loaded regions far apart, so nothing gets
 * from one to the other except through a portal. Link sets up the usual pair, one portal in each
 * region, with each naming the other by region and portal id. Tests then place the two sides
 * differently, open or close them, and compare the results with positions worked out from the
 * placements.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Ray.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

// Reaches 50 units from the origin each way, while the regions are set 1000 apart in y, so their
// boxes never overlap.
const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Allows a difference of 0.0001 on each axis, since rotated placements do not come out exact in
// floats.
void ExpectNear(const Vec3& expected, const Vec3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

void ExpectSameCoords(const Coords& expected, const Coords& actual)
{
    ExpectNear(expected.xAxis, actual.xAxis, "x axis");
    ExpectNear(expected.yAxis, actual.yAxis, "y axis");
    ExpectNear(expected.zAxis, actual.zAxis, "z axis");
    ExpectNear(expected.origin, actual.origin, "origin");
}

// A 4 x 4 opening in the portal's x-y plane, facing +z.
std::vector<Triangle> Doorway()
{
    // The corner order decides the front. For the first triangle the edges (4, 0, 0) and (4, 4, 0)
    // have the cross product (0, 0, 16), which points along +z; the second triangle runs the same
    // way round.
    return {Triangle(Vec3(-2, 0, 0), Vec3(2, 0, 0), Vec3(2, 4, 0)),
            Triangle(Vec3(-2, 0, 0), Vec3(2, 4, 0), Vec3(-2, 4, 0))};
}

// Two sides of one opening, each in its own region of `world`.
Portal* Link(Region* from, Region* to, const Coords& fromPlacement, const Coords& toPlacement, Portal*& partner)
{
    Portal* portal = from->CreatePortal();
    partner = to->CreatePortal();
    portal->SetTriangles(Doorway());
    partner->SetTriangles(Doorway());
    portal->SetCoords(fromPlacement);
    partner->SetCoords(toPlacement);
    // The ids can be exchanged only now that both portals exist. Each side names the other, so the
    // opening can be looked up and crossed from either region.
    portal->SetConnectedRegionId(to->GetId());
    portal->SetConnectedPortalId(partner->GetId());
    partner->SetConnectedRegionId(from->GetId());
    partner->SetConnectedPortalId(portal->GetId());
    return portal;
}

class PortalTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The world is unloaded while the entities placed in it still exist; destroying the
        // objects first could leave regions holding dead ones.
        world.Unload();
        DestroyAllObjects();
    }

    // Has to stay declared ahead of the regions, because members are initialised in declaration
    // order and both regions are created inside this world.
    World world;
    Region* outside = AddLoadedRegion(world, "outside.lvl", IntVec3(0, 0, 0), kCube);
    Region* cave = AddLoadedRegion(world, "cave.lvl", IntVec3(0, -1000, 0), kCube);
};

TEST_F(PortalTest, FreshPortalIsOpenAndUnconnected)
{
    Portal* portal = outside->CreatePortal();
    Portal* other = outside->CreatePortal();
    EXPECT_TRUE(portal->GetIsOpen());
    EXPECT_TRUE(portal->GetCastsShadows());
    EXPECT_FALSE(portal->GetId().IsNull());
    EXPECT_FALSE(portal->GetId() == other->GetId());
    ExpectSameCoords(Coords(), portal->GetCoords());
    ExpectSameCoords(Coords(), portal->GetLocalChokePoint());
    EXPECT_TRUE(portal->GetConnectedRegionId().IsInvalid());
    EXPECT_EQ(nullptr, portal->GetConnectedRegion());
    EXPECT_EQ(nullptr, portal->GetConnectedPortal());
    Coords transform;
    Region* behind = nullptr;
    // Without a partner there is nothing to map onto, so the call reports false and names no
    // region.
    EXPECT_FALSE(portal->GetFrontToBackCoords(transform, behind));
    EXPECT_EQ(nullptr, behind);

    EXPECT_EQ(outside, portal->GetRegion());
    EXPECT_EQ(2, outside->GetNumPortals());
    EXPECT_EQ(other, outside->GetPortal(1));
    EXPECT_EQ(other, outside->GetPortal(other->GetId()));
    outside->DestroyPortal(portal);
    EXPECT_EQ(1, outside->GetNumPortals());
    // Indices close up after a removal: the portal that was at 1 is now at 0. Ids are the lasting
    // way to name a portal.
    EXPECT_EQ(other, outside->GetPortal(0));
}

TEST_F(PortalTest, TrianglesGiveThePaddedBoxAndTheChokePointAtItsBottom)
{
    Portal* portal = outside->CreatePortal();
    portal->SetTriangles({Triangle(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 4, 0))});
    ExpectNear(Vec3(1, 2, 0), portal->GetLocalBoundingBox().centre, "centre");
    // The triangle spans 2 in x, 4 in y and nothing in z, giving half extents (1, 2, 0). Padding
    // of 0.1 on each side gives even a flat opening some depth.
    ExpectNear(Vec3(1.1f, 2.1f, 0.1f), portal->GetLocalBoundingBox().halfExtents, "half extents");
    // The bottom includes the padding: 2 - 2.1 = -0.1.
    ExpectNear(Vec3(1, -0.1f, 0), portal->GetLocalChokePoint().origin, "choke point");

    // Placed in the region, the choke point and the region box move with it.
    portal->SetCoords(Coords::FromOrigin(Vec3(10, 0, 0)));
    const WorldCoords choke = portal->GetChokePoint();
    EXPECT_EQ(outside, choke.GetRegion());
    // The placement adds (10, 0, 0) to the local choke point (1, -0.1, 0), and below it to the box
    // centre (1, 2, 0).
    ExpectNear(Vec3(11, -0.1f, 0), choke.GetOrigin().GetRegionPosition(), "placed choke point");
    ExpectNear(Vec3(11, 2, 0), portal->GetRegionBoundingBox().placement.origin, "placed box");
}

TEST_F(PortalTest, ConnectedRegionIsLookedUpAgainWhenItsIdChanges)
{
    Portal* portal = outside->CreatePortal();
    portal->SetConnectedRegionId(cave->GetId());
    // Asking between the changes is the point of the test: an answer remembered from the previous
    // id would turn up as the wrong region after the next one is set.
    EXPECT_EQ(cave, portal->GetConnectedRegion());
    portal->SetConnectedRegionId(outside->GetId());
    EXPECT_EQ(outside, portal->GetConnectedRegion());
    // No region in this world has this id, so the region found before must give way to null.
    portal->SetConnectedRegionId(RegionId(77, 0, 0, 0));
    EXPECT_EQ(nullptr, portal->GetConnectedRegion());
}

TEST_F(PortalTest, TransformsCarrySpaceAcrossAndBack)
{
    // The cave side is turned a quarter about y and stands elsewhere.
    Portal* partner = nullptr;
    const Coords outsidePlacement = Coords::FromOrigin(Vec3(20, 0, 5));
    // The angle is pi / 2 in radians. Turning one side as well as moving it means that a transform
    // that carried only the offset would fail.
    Coords cavePlacement = Coords::FromAxisAngle(Vec3(0, 1, 0), 1.5707963f);
    cavePlacement.origin = Vec3(-7, 3, 12);
    Portal* portal = Link(outside, cave, outsidePlacement, cavePlacement, partner);

    Coords frontToBack, backToFront, partnerFrontToBack;
    Region* behind = nullptr;
    Region* returned = nullptr;
    Region* partnerBehind = nullptr;
    ASSERT_TRUE(portal->GetFrontToBackCoords(frontToBack, behind));
    ASSERT_TRUE(portal->GetBackToFrontCoords(backToFront, returned));
    ASSERT_TRUE(partner->GetFrontToBackCoords(partnerFrontToBack, partnerBehind));
    EXPECT_EQ(cave, behind);
    // Both calls name the region on the far side, even though the back-to-front transform leads
    // into this one.
    EXPECT_EQ(cave, returned);
    EXPECT_EQ(outside, partnerBehind);

    // The choke points meet: this side's maps onto the partner's.
    const Coords ownChoke = outsidePlacement * portal->GetLocalChokePoint();
    // Each choke point is taken into its own region by its own portal's placement, so the two can
    // be compared only after one is carried across.
    const Coords partnerChoke = cavePlacement * partner->GetLocalChokePoint();
    ExpectNear(partnerChoke.origin, frontToBack.TransformPoint(ownChoke.origin), "choke point carried across");
    // The two directions undo each other, and this side's way back is the partner's way forward.
    ExpectSameCoords(Coords(), frontToBack * backToFront);
    ExpectSameCoords(backToFront, partnerFrontToBack);
}

TEST_F(PortalTest, TranslatingThroughAnOpenDoorwayCarriesThePointBehindIt)
{
    // The cave side is turned a quarter about y: walking -z outside walks -x in the cave.
    Portal* partner = nullptr;
    Coords cavePlacement = Coords::FromAxisAngle(Vec3(0, 1, 0), 1.5707963f);
    cavePlacement.origin = Vec3(-7, 0, 12);
    Portal* portal = Link(outside, cave, Coords::FromOrigin(Vec3(0, 0, 10)), cavePlacement, partner);
    // Translate is handed no world, so the one to use is made current for the length of the test.
    World::SetCurrent(&world);
    struct Case
    {
        const char* what;
        Vec3 start;
        Vec3 move;
        bool ignorePortals;
        bool open;
        Region* endRegion;
    };
    // The opening lies in the plane z = 10 and covers x from -2 to 2 and y from 0 to 4. A move of
    // -4 from z = 12 ends at 8 and crosses it, while -1.5 ends at 10.5 and does not. x = 5 passes
    // beside the opening, and going from 8 to 12 crosses it from the back, which does not lead
    // into the cave.
    const Case cases[] = {
        {"through the opening", Vec3(1, 1, 12), Vec3(0, 0, -4), false, true, cave},
        {"portals ignored", Vec3(1, 1, 12), Vec3(0, 0, -4), true, true, outside},
        {"closed doorway", Vec3(1, 1, 12), Vec3(0, 0, -4), false, false, outside},
        {"stopping short of it", Vec3(1, 1, 12), Vec3(0, 0, -1.5f), false, true, outside},
        {"beside the opening", Vec3(5, 1, 12), Vec3(0, 0, -4), false, true, outside},
        {"from behind", Vec3(1, 1, 8), Vec3(0, 0, 4), false, true, outside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        portal->SetIsOpen(c.open);
        WorldVec3 p(outside, c.start);
        p.Translate(c.move, c.ignorePortals);
        ASSERT_EQ(c.endRegion, p.GetRegion());
        Vec3 expected = c.start + c.move;
        if (c.endRegion == cave)
        {
            // A crossing point ends where the plain move would have ended, carried over by the
            // portal's transform. For the first row that is (1, 1, 8) outside, mapped into the
            // cave.
            Coords frontToBack;
            Region* behind = nullptr;
            ASSERT_TRUE(portal->GetFrontToBackCoords(frontToBack, behind));
            expected = frontToBack.TransformPoint(expected);
        }
        ExpectNear(expected, p.GetRegionPosition(), "position");
    }
    // Cleared before the fixture's world is destroyed, so the current world does not outlive the
    // object it points to.
    World::SetCurrent(nullptr);
}

TEST_F(PortalTest, RaysHitTheOpeningFromTheFrontOrFromEitherSideWhenTwoSided)
{
    Portal* portal = outside->CreatePortal();
    portal->SetTriangles(Doorway());
    portal->SetCoords(Coords::FromOrigin(Vec3(0, 0, 10)));
    struct Case
    {
        const char* name;
        Ray ray;
        bool twoSided;
        float expected;
    };
    // Both starting points lie 10 units from the opening's plane at z = 10, so each hit is
    // expected at 10. A miss is reported as infinity, which compares as farther than any real hit.
    const Case cases[] = {
        {"from the front", Ray(Vec3(0, 2, 20), Vec3(0, 0, -1)), false, 10.0f},
        {"from behind, one-sided", Ray(Vec3(0, 2, 0), Vec3(0, 0, 1)), false, kInfinity},
        {"from behind, two-sided", Ray(Vec3(0, 2, 0), Vec3(0, 0, 1)), true, 10.0f},
        {"beside the opening", Ray(Vec3(5, 2, 20), Vec3(0, 0, -1)), true, kInfinity},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, portal->GetIntersection(c.ray, c.twoSided)) << c.name;

    EXPECT_TRUE(portal->IsFrontFacing(Vec3(0, 0, 11)));
    // A point exactly in the opening's plane does not count as being in front.
    EXPECT_FALSE(portal->IsFrontFacing(Vec3(0, 0, 10)));

    // The region traces through its open portals only.
    float nearest = 100.0f;
    // `nearest` is both limit and result: it goes in as the farthest distance of interest, 100
    // here, and comes back as 10 on a hit. When nothing is hit it keeps its value, as the closed
    // portal shows.
    EXPECT_EQ(portal, outside->TraceSegmentAgainstPortals(Ray(Vec3(0, 2, 20), Vec3(0, 0, -1)), nearest, false));
    EXPECT_FLOAT_EQ(10.0f, nearest);
    portal->SetIsOpen(false);
    nearest = 100.0f;
    EXPECT_EQ(nullptr, outside->TraceSegmentAgainstPortals(Ray(Vec3(0, 2, 20), Vec3(0, 0, -1)), nearest, false));
    EXPECT_FLOAT_EQ(100.0f, nearest);
}

TEST_F(PortalTest, PortalWithoutTrianglesFacesNothingAndIsNeverHit)
{
    Portal* portal = outside->CreatePortal();
    portal->SetCoords(Coords::FromOrigin(Vec3(0, 0, 10)));
    for (const Vec3& point : {Vec3(0, 0, 11), Vec3(0, 0, 9), Vec3(0, 0, 10)})
        EXPECT_FALSE(portal->IsFrontFacing(point));
    // The box of no opening still holds its placement's origin.
    for (bool twoSided : {false, true})
        EXPECT_EQ(kInfinity, portal->GetIntersection(Ray(Vec3(0, 0, 20), Vec3(0, 0, -1)), twoSided)) << twoSided;
    // Starts at infinity, which is also what the portal answers for a miss. Only a strictly
    // smaller distance may count as a hit, or the region would return this portal.
    float nearest = kInfinity;
    EXPECT_EQ(nullptr, outside->TraceSegmentAgainstPortals(Ray(Vec3(0, 0, 20), Vec3(0, 0, -1)), nearest, true));
}

TEST_F(PortalTest, EntityQueryWalksPortalsEnteringEachRegionOnce)
{
    // Three regions joined in a ring of portals at their origins; the query
    // frustum holds every opening.
    Region* mine = AddLoadedRegion(world, "mine.lvl", IntVec3(0, -2000, 0), kCube);
    Portal* partner = nullptr;
    // Every call overwrites `partner`, which this test does not need. The ring leaves each region
    // with two portals, one towards each of the others, so there are two ways to reach every
    // region.
    Link(outside, cave, Coords(), Coords(), partner);
    Link(cave, mine, Coords(), Coords(), partner);
    Link(mine, outside, Coords(), Coords(), partner);

    std::vector<Entity*> placed;
    for (Region* region : {outside, cave, mine}) {
        Entity* entity = DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity"));
        // One entity per region, so the number found tells how many regions were visited.
        ASSERT_TRUE(world.AddEntity(entity, WorldCoords(region, Coords::FromOrigin(Vec3(1, 1, 1))), true));
        placed.push_back(entity);
    }

    Frustum view;
    outside->GetEnclosingFrustum(view);
    std::vector<Entity*> found;
    // The last argument turns on the walk through portals; it is the only one that changes in the
    // next query.
    outside->GetEntitiesInFrustum(found, view, false, nullptr, EntityListAll, false, true);
    std::vector<Entity*> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    // The order of the walk is not part of the check, so both lists are sorted by address. A
    // region entered twice would still show, as an entity listed twice.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, sorted);

    // Without the walk only the region's own level answers; a closed portal
    // is not followed.
    found.clear();
    outside->GetEntitiesInFrustum(found, view, false, nullptr, EntityListAll, false, false);
    EXPECT_EQ(1u, found.size());
    // Both ways out of the starting region, to the cave and to the mine, are closed here, so the
    // walk ends where it begins. The cave's own portals stay open and make no difference.
    for (int i = 0; i < outside->GetNumPortals(); ++i)
        outside->GetPortal(i)->SetIsOpen(false);
    for (int i = 0; i < mine->GetNumPortals(); ++i)
        mine->GetPortal(i)->SetIsOpen(false);
    found.clear();
    outside->GetEntitiesInFrustum(found, view, false, nullptr, EntityListAll, false, true);
    // The one left is the starting region's own entity, which needs no portal to be found.
    EXPECT_EQ(1u, found.size());
}

} // namespace
} // namespace GAME
