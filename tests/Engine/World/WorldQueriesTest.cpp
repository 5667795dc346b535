/*
 * Checks how a world answers spatial questions: which regions hold a point or meet a box or
 * frustum, how many hops apart regions lie, and which entities and contacts a query returns. The
 * tests lay out regions through WorldBuilder, ask in the frame of one chosen region, and compare
 * the answers with positions worked out by hand. Several region lookups run first without the
 * world grid and then with it, and must agree. The collision tests set blocks or boxes against
 * each other across region borders, so contact points have to be carried from one region's frame
 * to another's.
 */
#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Collision.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldGrid.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EntityTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The six faces of a box, inside facing.
Frustum BoxFrustum(const ABBox& box)
{
    const Vec3 low = box.GetMin();
    const Vec3 high = box.GetMax();
    Frustum f;
    // A point is inside while the normal's dot product with it plus the distance is not negative.
    // For a box centred at x = 192 with half extent 60, the first two planes mean x - 132 >= 0 and
    // 252 - x >= 0.
    f.AddPlane(Plane(Vec3(1, 0, 0), -low.x));
    f.AddPlane(Plane(Vec3(-1, 0, 0), high.x));
    f.AddPlane(Plane(Vec3(0, 1, 0), -low.y));
    f.AddPlane(Plane(Vec3(0, -1, 0), high.y));
    f.AddPlane(Plane(Vec3(0, 0, 1), -low.z));
    f.AddPlane(Plane(Vec3(0, 0, -1), high.z));
    return f;
}

// Sorted because the tests fix which regions are found, not their order, so expected lists must be
// written in ascending order. Repeats are kept: a region reported twice, as in {1, 1, 2}, does not
// match {1, 2}.
std::vector<int> Indices(const std::vector<Region*>& regions)
{
    std::vector<int> out;
    for (const Region* region : regions)
        out.push_back(region->GetIndex());
    std::sort(out.begin(), out.end());
    return out;
}

class WorldQueriesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The world is unloaded before the objects are destroyed, so that it is not left holding
        // entities that are gone.
        world.Unload();
        DestroyAllObjects();
    }

    // `count` cubes 128 wide in a row along x from `start`: with four the world
    // is 512 wide, its grid 4 x 4 cells whose boundaries lie on region faces.
    void Row(int count, const IntVec3& start, bool loaded = false)
    {
        const ABBox cube(Vec3(0, 0, 0), Vec3(64, 64, 64));
        for (int i = 0; i < count; ++i) {
            // The step of 128 is twice the half extent, so neighbours share a face with no gap.
            // Starting at -192, four centres fall at -192, -64, 64 and 192, and the row spans -256
            // to 256.
            const IntVec3 offset(start.x + 128 * i, start.y, start.z);
            row.push_back(loaded ? build.Loaded("r" + std::to_string(i), offset, cube)
                                 : build.Unloaded("r" + std::to_string(i), offset, cube));
        }
    }

    World world;
    // Bound to the world above. Members are constructed in declaration order, so the world has to
    // stay declared first.
    WorldBuilder build{world};
    std::vector<Region*> row;
};

TEST_F(WorldQueriesTest, GridHasAtLeastOneCellAndAtMostTheCap)
{
    // The expected counts fit one cell per 128 units of the longer side, rounded down: 512 gives 4
    // and 300 gives 2. A result below one is raised to 1, and a huge side stops at the cap.
    const struct
    {
        float width, depth;
        unsigned cells;
    } cases[] = {
        {20, 20, 1},       // under one cell: still one
        {0, 0, 1},         // no area at all
        {512, 100, 4},     // larger side counts
        {100, 300, 2},     // truncated
        {1e9f, 10, WorldGrid::kMaxCellsPerSide},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cells, WorldGrid(0, 0, c.width, c.depth).GetCellsPerSide()) << c.width << " x " << c.depth;
}

TEST_F(WorldQueriesTest, ContainingPointIsTheSameWithAndWithoutTheGrid)
{
    // Worlds around the origin and far from it (a grid whose corner is at
    // positive coordinates must map points too).
    for (const IntVec3 start : {IntVec3(-192, 0, 0), IntVec3(5000, 0, 3000)}) {
        SCOPED_TRACE(start.x);
        Row(4, start);
        // In this frame region i covers x from 128 * i - 64 to 128 * i + 64, wherever the row
        // starts, so the same points serve both worlds. For example, 448 is 3 * 128 + 64, the
        // outer face of region 3.
        const struct
        {
            Vec3 point; // in the first region's frame
            int expected;
        } cases[] = {
            {Vec3(0, 0, 0), 0},
            {Vec3(64, 0, 0), 0},     // on a cell boundary and on two faces: the lower index
            {Vec3(128, 10, 5), 1},
            {Vec3(192, 0, 0), 1},    // on a boundary, face of regions 1 and 2
            {Vec3(-64, 0, -64), 0},  // the grid's minimum corner
            {Vec3(448, 64, 64), 3},  // the grid's maximum corner
            {Vec3(449, 0, 0), -1},   // beyond every region
            {Vec3(0, 65, 0), -1},    // above
        };
        for (bool withGrid : {false, true}) {
            if (withGrid)
                world.CreateWorldGrid();
            // Holds each pass to its premise: adding regions must not have built a grid before the
            // first one.
            ASSERT_EQ(withGrid, world.GetWorldGrid() != nullptr);
            for (const auto& c : cases) {
                Region* found = world.GetRegionContainingPoint(row[0], c.point);
                EXPECT_EQ(c.expected, found != nullptr ? found->GetIndex() : -1)
                    << "grid " << withGrid << " at " << c.point.x << ", " << c.point.y << ", " << c.point.z;
            }
        }
        world.Unload();
        // Row appends, so without this row[0] would still point at a region of the world just
        // unloaded.
        row.clear();
    }
}

TEST_F(WorldQueriesTest, SmallWorldStillFindsItsRegionThroughTheGrid)
{
    Region* small = build.Unloaded("small", IntVec3(7, 0, 7), ABBox(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    world.CreateWorldGrid();
    ASSERT_EQ(1u, world.GetWorldGrid()->GetCellsPerSide());
    EXPECT_EQ(small, world.GetRegionContainingPoint(small, Vec3(0, 0, 0)));
    // The corner at exactly the half extent belongs to the region; one unit further along x does
    // not.
    EXPECT_EQ(small, world.GetRegionContainingPoint(small, Vec3(10, 10, 10)));
    EXPECT_EQ(nullptr, world.GetRegionContainingPoint(small, Vec3(11, 0, 0)));
    std::vector<Region*> found;
    // A box without extent acts as a point and must still find the region around it.
    world.GetRegionsInBox(found, ABBox(Vec3(0, 0, 0), Vec3(0, 0, 0)), small);
    EXPECT_EQ(std::vector<Region*>{small}, found);
    // Without a region there is no frame to place the point in, so nothing is found.
    EXPECT_EQ(nullptr, world.GetRegionContainingPoint(nullptr, Vec3(0, 0, 0)));
}

TEST_F(WorldQueriesTest, AbsolutePointUsesTheFirstRegionInIndexOrder)
{
    // The centres lie at -128, 0 and 128, so the row covers x from -192 to 192. The integer points
    // below are absolute positions and not relative to a region.
    Row(3, IntVec3(-128, 0, 0));
    EXPECT_EQ(row[0], world.GetRegionContainingPoint(IntVec3(-64, 0, 0)));   // on the faces of 0 and 1
    EXPECT_EQ(row[2], world.GetRegionContainingPoint(IntVec3(192, 0, 0)));
    EXPECT_EQ(nullptr, world.GetRegionContainingPoint(IntVec3(193, 0, 0)));
    // Extreme integers must not wrap around in the bounds check and end up inside a region.
    EXPECT_EQ(nullptr, world.GetRegionContainingPoint(IntVec3(INT32_MAX, 0, INT32_MIN)));
}

TEST_F(WorldQueriesTest, BoxAndFrustumFindTheRegionsTheyMeetWithAndWithoutTheGrid)
{
    Row(4, IntVec3(-192, 0, 0));
    const ABBox around12(Vec3(192, 0, 0), Vec3(60, 10, 10)); // in region 0's frame: regions 1 and 2
    const ABBox beside(Vec3(0, 0, 500), Vec3(10, 10, 10));
    for (bool withGrid : {false, true}) {
        SCOPED_TRACE(withGrid);
        if (withGrid)
            world.CreateWorldGrid();
        std::vector<Region*> found;
        // The box runs from x = 132 to 252. Region 1 covers 64 to 192 and region 2 covers 192 to
        // 320, so regions 0 and 3 stay out of reach on either side.
        world.GetRegionsInBox(found, around12, row[0]);
        EXPECT_EQ((std::vector<int>{1, 2}), Indices(found));
        found.clear();
        world.GetRegionsInBox(found, beside, row[0]);
        EXPECT_TRUE(found.empty());

        found.clear();
        world.GetRegionsInFrustum(found, row[0], BoxFrustum(around12), false);
        EXPECT_EQ((std::vector<int>{1, 2}), Indices(found));
        found.clear();
        world.GetRegionsInFrustum(found, row[0], BoxFrustum(beside), false);
        EXPECT_TRUE(found.empty());
        found.clear();
        // A frustum without a region has no frame either, and the list stays empty.
        world.GetRegionsInFrustum(found, nullptr, BoxFrustum(around12), false);
        EXPECT_TRUE(found.empty());
    }
}

TEST_F(WorldQueriesTest, OpenFrustumFindsRegionsBeyondItsCorners)
{
    Row(4, IntVec3(-192, 0, 0));
    world.CreateWorldGrid();
    // x >= 100 (region 0's frame), bounded on y and z only: its four corners
    // all lie at x = 100, inside region 1, yet it reaches regions 2 and 3.
    Frustum open = BoxFrustum(ABBox(Vec3(200, 0, 0), Vec3(100, 10, 10)));
    Frustum reaching;
    for (unsigned i = 0; i < open.GetNumPlanes(); ++i) {
        // Drops only the plane facing -x, which held x <= 300. The y and z planes have a normal.x
        // of 0 and pass, which leaves five.
        if (open.GetPlane(i).normal.x >= 0.0f)
            reaching.AddPlane(open.GetPlane(i));
    }
    ASSERT_EQ(5u, reaching.GetNumPlanes());
    std::vector<Region*> found;
    world.GetRegionsInFrustum(found, row[0], reaching, false);
    // Region 0 ends at x = 64, short of the plane at 100, so it is the only one left out.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Indices(found));
}

TEST_F(WorldQueriesTest, RemovingARegionDropsTheGridSoNoQueryMeetsIt)
{
    Row(3, IntVec3(0, 0, 0));
    world.CreateWorldGrid();
    world.RemoveRegion(1);
    EXPECT_EQ(nullptr, world.GetWorldGrid());
    std::vector<Region*> found;
    // The box covers x from -72 to 328, so it would also meet the removed region at 128 if a stale
    // entry survived.
    world.GetRegionsInBox(found, ABBox(Vec3(128, 0, 0), Vec3(200, 1, 1)), row[0]);
    EXPECT_EQ((std::vector<int>{0, 1}), Indices(found)); // the old region 2, renumbered
    // Adding a region does not bring the grid back; the lookup below has to find the new region
    // without one.
    Region* added = build.Unloaded("late", IntVec3(1000, 0, 0));
    EXPECT_EQ(nullptr, world.GetWorldGrid());
    EXPECT_EQ(added, world.GetRegionContainingPoint(row[0], Vec3(1000, 0, 0)));
}

TEST_F(WorldQueriesTest, ConnectionsAreCountedInHops)
{
    Row(10, IntVec3(0, 0, 0));
    world.BuildConnectivity();
    // The hop count is an inclusive limit: 0 reaches only the region itself, and region 8 is
    // reached from region 0 with 8 hops but not with 7.
    const struct
    {
        int from, to, hops;
        bool connected;
    } cases[] = {
        {0, 0, 0, true}, {0, 1, 1, true}, {0, 1, 0, false}, {0, 8, 8, true},
        {0, 8, 7, false}, {0, 9, 8, false}, {9, 0, 9, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.connected, World::AreRegionsConnected(row[c.from], row[c.to], c.hops))
            << c.from << " -> " << c.to << " in " << c.hops;
    EXPECT_FALSE(World::AreRegionsConnected(nullptr, row[0], 8));
    EXPECT_FALSE(World::AreRegionsConnected(row[0], nullptr, 8));

    std::set<Region*> set;
    // The depth here counts differently from the hops above: 1 yields the neighbours and their
    // neighbours as well, so regions 2 to 6 around region 4.
    World::GetConnectedRegionSet(row[4], set, 1);
    EXPECT_EQ((std::set<Region*>{row[2], row[3], row[4], row[5], row[6]}), set);

    // Asking for connected regions keeps those within 8 hops of the source.
    world.CreateWorldGrid();
    std::vector<Region*> found;
    // The box spans x from 0 to 1200 and so meets region 9 too, which starts at 1088. Region 9 is
    // 9 hops from the source and is dropped for that alone.
    world.GetRegionsInFrustum(found, row[0], BoxFrustum(ABBox(Vec3(600, 0, 0), Vec3(600, 10, 10))), true);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Indices(found));
}

TEST_F(WorldQueriesTest, EntityQueriesAskEveryMetRegionInItsOwnFrame)
{
    Region* home = build.Loaded("home", IntVec3(0, 0, 0));
    Region* east = build.Loaded("east", IntVec3(100, 0, 0));
    Region* away = build.Loaded("away", IntVec3(0, 0, 1000));
    Region* unloaded = build.Unloaded("unloaded", IntVec3(-100, 0, 0));
    world.BuildConnectivity();
    WorldBlock* near = build.Block(home, Vec3(45, 0, 0));
    WorldBlock* across = build.Block(east, Vec3(-45, 0, 0)); // 10 units from `near`
    WorldBlock* far = build.Block(away, Vec3(0, 0, 0));
    ASSERT_TRUE(near && across && far);
    // Covers x from 40 to 60 in the home frame. The block near sits at 45, and across sits at 100
    // - 45 = 55, so each region has to be asked with the box moved into its own frame.
    const ABBox both(Vec3(50, 0, 0), Vec3(10, 10, 10));

    std::vector<Entity*> found;
    world.GetEntitiesInBox(found, both, home, false, false, EntityListAll);
    EXPECT_EQ((std::set<Entity*>{near, across}), std::set<Entity*>(found.begin(), found.end()));
    found.clear();
    world.GetEntitiesInBox(found, ABBox(Vec3(-100, 0, 0), Vec3(10, 10, 10)), home, false, false, EntityListAll);
    EXPECT_TRUE(found.empty()) << "an unloaded level is not asked";
    // The query must not load a level as a side effect.
    EXPECT_FALSE(unloaded->IsLevelLoaded());

    const WorldFrustum view(home, BoxFrustum(both));
    found.clear();
    world.GetEntitiesInFrustum(found, view, false, EntityListAll, false, false);
    EXPECT_EQ((std::set<Entity*>{near, across}), std::set<Entity*>(found.begin(), found.end()));
    // From the far region, a view back home: only neighbours are asked when told so.
    const WorldFrustum back(away, BoxFrustum(ABBox(Vec3(0, 0, -950), Vec3(60, 10, 60))));
    found.clear();
    world.GetEntitiesInFrustum(found, back, false, EntityListAll, false, false);
    EXPECT_EQ((std::set<Entity*>{near, across}), std::set<Entity*>(found.begin(), found.end()));
    found.clear();
    // The same view as before; only the flag that limits the search to neighbours differs.
    world.GetEntitiesInFrustum(found, back, false, EntityListAll, true, false);
    EXPECT_TRUE(found.empty()) << "the home region is no neighbour of the far one";
}

TEST_F(WorldQueriesTest, ConeKeepsWhatItsAngleCoversMostAlignedFirst)
{
    Region* home = build.Loaded("home", IntVec3(0, 0, 0));
    Region* east = build.Loaded("east", IntVec3(60, 0, 0));
    // Blocks 20 units from the apex: ahead, 45 degrees off (in the next
    // region), just under 90 degrees off, and almost straight behind.
    const Vec3 small(0.1f, 0.1f, 0.1f);
    WorldBlock* ahead = build.Block(home, Vec3(20, 0, 0), small);
    // Seen from home this is (14.142, 0, 14.142), which is 20 units from the apex like the others.
    WorldBlock* diagonal = build.Block(east, Vec3(-60 + 14.142f, 0, 14.142f), small);
    WorldBlock* side = build.Block(home, Vec3(0.5f, 0, 20), small);
    WorldBlock* behind = build.Block(home, Vec3(-20, 0, 1), small);
    ASSERT_TRUE(ahead && diagonal && side && behind);
    const WorldVec3 apex(home, Vec3(0, 0, 0));
    // The angle is the full opening, so an entity may lie up to half of it off the axis: 1.0
    // allows about 29 degrees and 2.0 about 57. Beyond a half turn, what is left out is the cone
    // behind, here 2 * pi - 4 = 2.28 wide, or about 65 degrees to each side. The side block is
    // about 91 degrees from straight behind and stays in, while the one behind is only about 3
    // degrees off and drops out.
    const struct
    {
        float angle;
        std::vector<Entity*> expected;
    } cases[] = {
        {0.0f, {ahead}},                         // searched as 0.01
        {1.0f, {ahead}},
        {2.0f, {ahead, diagonal}},               // 45 degrees is inside 57
        {3.1415927f, {ahead, diagonal, side}},   // searched just under a half turn
        {4.0f, {ahead, diagonal, side}},         // outside the 2.28 cone behind
        {7.0f, {ahead, diagonal, side, behind}}, // all but a sliver behind
    };
    for (const auto& c : cases) {
        // A fresh list for each angle, because entities already in it take part in the result.
        std::vector<Entity*> found;
        // The direction is 5 long, so it need not be a unit vector. The comparison below includes
        // the order of the list.
        world.GetEntitiesInCone(found, apex, Vec3(5, 0, 0), c.angle, 30.0f, false, EntityListAll);
        EXPECT_EQ(c.expected, found) << "angle " << c.angle;
    }
    // What the list already held competes too; entities out of range do not.
    std::vector<Entity*> found{behind};
    // The block behind is 20 units away, past the range of 5, yet it stays: it was in the list
    // beforehand and lies inside this cone.
    world.GetEntitiesInCone(found, apex, Vec3(-1, 0, 0), 1.0f, 5.0f, false, EntityListAll);
    EXPECT_EQ(std::vector<Entity*>{behind}, found);
}

TEST_F(WorldQueriesTest, CollisionsAreFoundAcrossRegionsAndNotAskedForWithoutRoom)
{
    Region* home = build.Loaded("home", IntVec3(0, 0, 0));
    Region* east = build.Loaded("east", IntVec3(100, 0, 0));
    // The mover is at x = 49.5 and the wall at 100 - 49 = 51, both in the home frame, so they meet
    // across the border near x = 50.
    WorldBlock* mover = build.Block(home, Vec3(49.5f, 0, 0));
    WorldBlock* wall = build.Block(east, Vec3(-49.0f, 0, 0));
    ASSERT_TRUE(mover && wall);
    CollisionContact contacts[8];
    const WorldVec3 reference(home, Vec3(0, 0, 0));
    // The pair does touch, as the next call shows, so this zero comes from the missing room for
    // contacts.
    EXPECT_EQ(0, world.FindCollisions(mover, contacts, 0, reference, EntityListAll, PhysicsSurface::None));
    const int found = world.FindCollisions(mover, contacts, 8, reference, EntityListAll, PhysicsSurface::None);
    ASSERT_GT(found, 0);
    for (int i = 0; i < found; ++i)
        EXPECT_NEAR(50.0f, contacts[i].point.x, 1.1f) << "points relative to the reference, in the mover's frame";
    // A list of boxes, relative to the reference, each gathers its own contacts.
    std::vector<CollisionBox> boxes{CollisionBox(OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(50.5f, 0, 0))), 10.0f),
                                    CollisionBox(OBBox(Vec3(1, 1, 1), Coords::FromOrigin(Vec3(-20, 0, 0))), 10.0f)};
    // The first box sits at the border between the two blocks, the second at x = -20 away from
    // both. Its count must stay 0 although both boxes share one call.
    world.FindCollisions(nullptr, boxes, reference, EntityListAll, PhysicsSurface::None);
    EXPECT_GT(boxes[0].contactCount, 0u);
    EXPECT_EQ(0u, boxes[1].contactCount);

    // Far apart: nothing.
    EntityTestPeer::SetCoords(*wall, WorldCoords(east, Coords::FromOrigin(Vec3(30, 0, 0))));
    // Brings the block's bounding box in line with its new coordinates, x = 130 in the home frame.
    wall->UpdateBoundingBox();
    EXPECT_EQ(0, world.FindCollisions(mover, contacts, 8, reference, EntityListAll, PhysicsSurface::None));
}

TEST_F(WorldQueriesTest, BoxCollisionsAreRelativeToTheReferenceWhereverItLies)
{
    // Flat ground over [0, 64] in x and z at height 0, and a region 200 units
    // east of it.
    Region* home = build.Loaded("home", IntVec3(0, 0, 0), ABBox(Vec3(32, 0, 32), Vec3(40, 40, 40)));
    Region* far = build.Loaded("far", IntVec3(200, 0, 0));
    home->GetLevelPtr()->NewTerrain(65, 65);
    // The owner hangs at height 30, well away from the tested box, so it adds no contact of its
    // own.
    WorldBlock* owner = build.Block(home, Vec3(60, 30, 60));
    ASSERT_TRUE(owner != nullptr);
    // A box sunk 0.1 into the ground at (20, 0.4, 20) of the home region,
    // given relative to each reference.
    const struct
    {
        const char* name;
        WorldVec3 reference;
        Vec3 inHome;
    } cases[] = {
        {"origin", WorldVec3(home, Vec3(0, 0, 0)), Vec3(0, 0, 0)},
        {"off the origin", WorldVec3(home, Vec3(10, 0, 10)), Vec3(10, 0, 10)},
        {"raised", WorldVec3(home, Vec3(6.5f, 10, 6.5f)), Vec3(6.5f, 10, 6.5f)},
        {"another region", WorldVec3(far, Vec3(0, 0, 0)), Vec3(200, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the fixed home position into one relative to the reference. From the far region, x
        // = 20 becomes 20 - 200 = -180; adding inHome to a contact point undoes the shift.
        const Vec3 at = Vec3(20, 0.4f, 20) - c.inHome;
        CollisionContact contacts[16];
        const int found = world.FindCollisions(owner, OBBox(Vec3(0.5f, 0.5f, 0.5f), Coords::FromOrigin(at)), contacts,
                                               16, c.reference, EntityListAll, PhysicsSurface::None);
        ASSERT_GT(found, 0) << "the box touches the ground";
        for (int i = 0; i < found; ++i) {
            const Vec3 point = contacts[i].point + c.inHome;
            // The box has a half extent of 0.5, so contacts lie within that of its centre, plus
            // 0.01 of tolerance. The height limit is likewise the depth of 0.1 plus 0.01.
            EXPECT_NEAR(20.0f, point.x, 0.51f);
            EXPECT_NEAR(20.0f, point.z, 0.51f);
            EXPECT_NEAR(0.0f, point.y, 0.11f);
            // The ground is not an entity, so its contacts name no other party.
            EXPECT_EQ(nullptr, contacts[i].other);
        }
        // Lifted clear of the ground: nothing.
        const Vec3 above = at + Vec3(0, 2, 0);
        EXPECT_EQ(0, world.FindCollisions(owner, OBBox(Vec3(0.5f, 0.5f, 0.5f), Coords::FromOrigin(above)), contacts,
                                          16, c.reference, EntityListAll, PhysicsSurface::None));
    }
}

TEST_F(WorldQueriesTest, LevelCollisionsFindEntitiesOfOtherRegionsAndPairOnlyForAnEntity)
{
    Region* home = build.Loaded("home", IntVec3(0, 0, 0));
    Region* east = build.Loaded("east", IntVec3(100, 0, 0));
    WorldBlock* mover = build.Block(home, Vec3(49.5f, 0, 0));
    WorldBlock* wall = build.Block(east, Vec3(-49.0f, 0, 0));
    ASSERT_TRUE(mover && wall);
    Level* level = home->GetLevelPtr();
    const WorldVec3 reference(east, Vec3(0, 0, 0));
    // Given in the home region's frame, where the mover stands, and not relative to the reference.
    // Contacts do come back relative to the reference: x = 50 at home is 50 - 100 = -50 in the
    // east region.
    const OBBox box(mover->half, Coords::FromOrigin(Vec3(49.5f, 0, 0)));
    const struct
    {
        bool collides;
        bool fromEntity;
        bool fromBox;
    } cases[] = {
        {true, true, true},
        {false, false, true}, // a box has no entity pairing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collides);
        // Switches off the wall's pairing with other entities. The entity search then finds
        // nothing, while the box search still reports the wall.
        wall->collides = c.collides;
        CollisionContact contacts[8];
        const int fromEntity = level->FindCollisions(mover, contacts, 8, reference, EntityListAll, PhysicsSurface::None);
        EXPECT_EQ(c.fromEntity, fromEntity > 0);
        for (int i = 0; i < fromEntity; ++i) {
            EXPECT_EQ(wall, contacts[i].other);
            EXPECT_NEAR(-50.0f, contacts[i].point.x, 1.1f) << "relative to the reference in the east region";
        }
        // Reuses the contacts array, so the entity results have to be checked before this call.
        const int fromBox = level->FindCollisions(mover, box, contacts, 8, reference, EntityListAll, PhysicsSurface::None);
        EXPECT_EQ(c.fromBox, fromBox > 0);
        for (int i = 0; i < fromBox; ++i) {
            EXPECT_EQ(wall, contacts[i].other);
            EXPECT_NEAR(-50.0f, contacts[i].point.x, 1.1f);
        }
    }
}

} // namespace
} // namespace GAME
