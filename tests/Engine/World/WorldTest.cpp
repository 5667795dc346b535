/*
 * Exercises the world's table of regions and what hangs on it: lookup by index and id, frame
 * conversion, entities and their levels, physics membership, the post-load queue, the map file
 * lock and the debugging lines. Positions are kept relative to a region, so most checks compare a
 * point in one region's frame with the same point in another's, using whole-number offsets that
 * can be worked out by hand. Entities belong to the object manager and are destroyed in two steps,
 * queued first and deleted later, which is why the tests can still question a destroyed entity and
 * why the fixtures unload the world before clearing objects. Region pointers go stale once their
 * world is unloaded. The physics and debugging tests run on an initialised engine's own world, the
 * others on a world of their own.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <thread>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/ABBox.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Entity.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldVec3.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Writers/MapFileWriter.h"
#include "Support/TempFolder.h"
#include "Support/TestNetworkController.h"
#include "Support/WorldRegions.h"
#include "WorldFilesFixture.h"

namespace GAME {
namespace {

// Centre and half extents, given in the region's own frame: -50 to 50 on each axis. The region's
// offset is what moves the box in the world, so all regions here can share it.
const ABBox kCube(Vec3(0, 0, 0), Vec3(50, 50, 50));

// Two 100-unit cubes side by side: "near" spans world x -50..50, "far" x 50..150
// and z -100..0.
class WorldTest : public ::testing::Test {
protected:
    // Declared before the regions because member initialisers run in declaration order and the
    // ones below call into the world.
    World world;
    // AddRegion gives an index, which GetRegion turns into the pointer. The ids are fixed so that
    // the tests can look the regions up by value.
    Region* nearRegion = world.GetRegion(world.AddRegion("near.lvl", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0)));
    Region* farRegion = world.GetRegion(world.AddRegion("far.lvl", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0)));
};

TEST_F(WorldTest, AddRegionAppendsRegionsThatAreFoundByIndexAndById)
{
    ASSERT_EQ(2, world.GetNumRegions());
    EXPECT_EQ("near.lvl", nearRegion->GetName());
    EXPECT_EQ(0, nearRegion->GetIndex());
    EXPECT_EQ(1, farRegion->GetIndex());
    EXPECT_EQ(&world, farRegion->GetWorld());
    EXPECT_EQ(IntVec3(100, 0, -50), farRegion->GetOffsetFromWorld());
    EXPECT_EQ(kCube.halfExtents, farRegion->GetBoundingBox().halfExtents);

    EXPECT_EQ(farRegion, world.GetRegionById(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(1, world.GetRegionIndex(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(1, world.GetRegionIndex(farRegion));

    // With two regions the valid indices are 0 and 1, so -1 and 2 are the nearest wrong ones on
    // either side. Failed lookups answer null for a region and -1 for an index.
    EXPECT_EQ(nullptr, world.GetRegion(-1));
    EXPECT_EQ(nullptr, world.GetRegion(2));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(3, 0, 0, 0)));
    // A default-built id is the invalid one and matches no region, so it can stand for "none" in a
    // lookup.
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId()));
    EXPECT_EQ(-1, world.GetRegionIndex(RegionId(3, 0, 0, 0)));
    EXPECT_EQ(-1, world.GetRegionIndex(nullptr));
}

// Both regions pass the same invalid id, so the world has to make up a different one for each and
// enter it in the id lookup, not just store it in the region.
TEST_F(WorldTest, RegionAddedWithTheInvalidIdGetsAUniqueOneThatFindsIt)
{
    const int first = world.AddRegion("a", IntVec3(), kCube, RegionId());
    const int second = world.AddRegion("b", IntVec3(), kCube, RegionId());
    const RegionId idA = world.GetRegion(first)->GetId();
    const RegionId idB = world.GetRegion(second)->GetId();
    EXPECT_FALSE(idA.IsInvalid());
    EXPECT_NE(idA, idB);
    EXPECT_EQ(world.GetRegion(first), world.GetRegionById(idA));
    EXPECT_EQ(world.GetRegion(second), world.GetRegionById(idB));
}

// The result is the point plus the source region's offset minus the asking region's offset.
TEST_F(WorldTest, RelativePositionAddsTheOffsetDifference)
{
    // Far lies at (100, 0, -50) from near, so (1, 2, 3) becomes (101, 2, -47). The other way round
    // the difference is (-100, 0, 50), which gives (-99, 2, 53).
    EXPECT_EQ(Vec3(101, 2, -47), nearRegion->GetRelativePosition(WorldVec3(farRegion, Vec3(1, 2, 3))));
    EXPECT_EQ(Vec3(-99, 2, 53), farRegion->GetRelativePosition(WorldVec3(nearRegion, Vec3(1, 2, 3))));
    EXPECT_EQ(Vec3(1, 2, 3), farRegion->GetRelativePosition(WorldVec3(farRegion, Vec3(1, 2, 3))));
    // A position without a region answers the zero vector; its own coordinates are dropped, since
    // there is no frame to read them in.
    EXPECT_EQ(Vec3(0, 0, 0), farRegion->GetRelativePosition(WorldVec3(nullptr, Vec3(1, 2, 3))));
}

TEST_F(WorldTest, OffsetDifferenceOfDistantRegionsDoesNotOverflow)
{
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    Region* east = world.GetRegion(world.AddRegion("east", IntVec3(maxInt, 0, 0), kCube, RegionId()));
    Region* west = world.GetRegion(world.AddRegion("west", IntVec3(minInt, 0, 0), kCube, RegionId()));
    // 2147483647 minus -2147483648 is 4294967295, more than a signed 32-bit integer holds. The
    // subtraction therefore has to be done in a wider type or in floating point, as an integer one
    // would overflow before the conversion.
    EXPECT_FLOAT_EQ(4294967295.0f, east->GetOffsetRelativeTo(*west).x);
    EXPECT_FLOAT_EQ(-4294967295.0f, west->GetOffsetRelativeTo(*east).x);
}

TEST_F(WorldTest, RegionContainingPointSearchesEveryRegionInTheSourceFrame)
{
    struct Case
    {
        const char* name;
        Region* source;
        Vec3 point;
        Region* expected;
    };
    // Points are in the source's frame. (120, 0, -60) from near is (20, 0, -10) in far, and (-100,
    // 0, 50) from far is near's origin. Faces count as inside: (150, 50, -100) is far's corner
    // (50, 50, -50). At x = 50 both boxes hold the point, and the region with the lower index is
    // returned.
    const Case cases[] = {
        {"inside the source", nearRegion, Vec3(10, 0, 10), nearRegion},
        {"inside the other region", nearRegion, Vec3(120, 0, -60), farRegion},
        {"given from the other frame", farRegion, Vec3(-100, 0, 50), nearRegion},
        {"on a shared face the first wins", nearRegion, Vec3(50, 0, -10), nearRegion},
        {"on the far face of the far box", nearRegion, Vec3(150, 50, -100), farRegion},
        {"outside every box", nearRegion, Vec3(0, 51, 0), nullptr},
        {"null source", nullptr, Vec3(0, 0, 0), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, world.GetRegionContainingPoint(c.source, c.point)) << c.name;
}

TEST_F(WorldTest, UnloadDestroysEveryRegionAndForgetsTheirIds)
{
    world.Unload();
    EXPECT_EQ(0, world.GetNumRegions());
    EXPECT_EQ(nullptr, world.GetRegion(0));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(1, 0, 0, 0)));
    EXPECT_EQ(nullptr, world.GetFileName());

    // The emptied world takes new regions from index 0 on.
    const int index = world.AddRegion("again.lvl", IntVec3(), kCube, RegionId(2, 0, 0, 0));
    // The id was in use before the unload. Finding the new region by it, at index 0, shows that
    // neither the id lookup nor the index count keeps anything of the old regions.
    EXPECT_EQ(0, index);
    EXPECT_EQ(world.GetRegion(0), world.GetRegionById(RegionId(2, 0, 0, 0)));
    EXPECT_EQ(nullptr, world.GetRegionById(RegionId(1, 0, 0, 0)));
}

// The fixture's regions were added by name only, so they have a box, an offset and an id but no
// level.
TEST_F(WorldTest, RegionsHoldNoLevelSoQueriesFindNothing)
{
    EXPECT_FALSE(nearRegion->IsLevelLoaded());
    EXPECT_EQ(nullptr, nearRegion->GetLevel(false));
    EXPECT_EQ(nullptr, nearRegion->GetLevel(true));

    // What the caller collected before stays.
    int earlier = 0;
    // The address of a plain int serves as an entry that is not null. It is no entity, so the
    // query may add to the vector but must not read through what is already there; the test itself
    // only checks the size.
    std::vector<Entity*> entities{reinterpret_cast<Entity*>(&earlier)};
    world.GetEntitiesInFrustum(entities, WorldFrustum(nearRegion, Frustum()), false, EntityListInitialized, false,
                               true);
    EXPECT_EQ(1u, entities.size());
}

// The destructor clears the current world only if it is the one being destroyed. Without the
// clearing the static pointer would dangle; without the comparison a temporary world would take
// the current one away.
TEST_F(WorldTest, CurrentWorldIsClearedWhenThatWorldIsDestroyed)
{
    World::SetCurrent(&world);
    EXPECT_EQ(&world, World::GetCurrent());
    {
        World other;
        EXPECT_EQ(&world, World::GetCurrent()); // another world going away leaves it
    }
    EXPECT_EQ(&world, World::GetCurrent());
    {
        World replacement;
        // The replacement is destroyed at the closing brace while it is current. The result is
        // null, not a return to the world that was current before it.
        World::SetCurrent(&replacement);
    }
    EXPECT_EQ(nullptr, World::GetCurrent());
}

// A point on the x axis of the region's own frame, not the world's: At(farRegion, -45) is (55, 0,
// -50) in the world.
WorldCoords At(Region* region, float x)
{
    return WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, 0)));
}

// An entity that says whether it is to be deleted on entering an unloaded level.
class WorldProbe : public Entity
{
    GAME_DECLARE_CLASS(WorldProbe)

public:
    // This answer decides what the world does when the probe is sent to a region without a level:
    // destroy the probe, or try to load the level first.
    bool DeleteOnEnteringUnloadedLevel() const override { return deleteOnEntering; }
    // A unit box where it stands, so that spatial queries find it.
    void UpdateBoundingBox() override
    {
        SetRegionBoundingBox(ABBox(GetCoords().GetOrigin().GetRegionPosition(), Vec3(0.5f, 0.5f, 0.5f)), false);
    }

    bool deleteOnEntering = true;
};

// NewProbe has the object manager create the class by name, so the registered class and the string
// used there must agree.
GAME_REGISTER_CLASS(WorldProbe, Entity)

// A world of three regions: two hold finished levels, "closed" has none (its
// level file does not exist).
class WorldEntityTest : public ::testing::Test
{
protected:
    // Unloading queues the placed entities for deletion and takes them out of their levels, so it
    // comes before the objects are cleared. Tests that unload on their own reach this call with an
    // empty world, which Unload has to accept.
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
    }

    // The probe is made through the object manager, which keeps track of it; tests do not delete
    // it themselves. The flag is set before placement because AddEntity already asks for it.
    static WorldProbe* NewProbe(bool deleteOnEntering = true)
    {
        auto* probe = DynamicCast<WorldProbe>(ObjectManager::Get()->CreateObjectFromClassName("WorldProbe"));
        probe->deleteOnEntering = deleteOnEntering;
        return probe;
    }

    // Queued for deletion (still alive until the queue is emptied).
    static bool IsPending(Object* object) { return ObjectManager::Get()->IsObjectOnDeletedList(object); }

    World world;
    Region* nearRegion = AddLoadedRegion(world, "near.lvl", IntVec3(0, 0, 0), kCube, RegionId(1, 0, 0, 0));
    Region* farRegion = AddLoadedRegion(world, "far.lvl", IntVec3(100, 0, -50), kCube, RegionId(2, 0, 0, 0));
    Region* closedRegion =
        world.GetRegion(world.AddRegion("missing/closed.lvl", IntVec3(0, 0, 500), kCube, RegionId(3, 0, 0, 0)));
};

TEST_F(WorldEntityTest, AddEntityPlacesEntitiesInTheRegionsLevel)
{
    WorldProbe* placed = NewProbe();
    ASSERT_TRUE(world.AddEntity(placed, At(nearRegion, 3), true));
    EXPECT_TRUE(placed->IsInWorld());
    EXPECT_EQ(nearRegion, placed->GetRegion());
    EXPECT_EQ(Vec3(3, 0, 0), placed->GetCoords().GetOrigin().GetRegionPosition());
    EXPECT_TRUE(nearRegion->GetLevel(false)->HasEntity(placed));

    std::vector<Entity*> all;
    world.GetEntities(all, EntityListAll);
    EXPECT_EQ(std::vector<Entity*>{placed}, all);

    // Refused without effect: a second placement, coordinates without a region,
    // no entity, and a region asked for another region's coordinates.
    WorldProbe* stray = NewProbe();
    EXPECT_FALSE(world.AddEntity(placed, At(farRegion, 1), true));
    EXPECT_FALSE(world.AddEntity(stray, WorldCoords(), true));
    EXPECT_FALSE(world.AddEntity(nullptr, At(farRegion, 1), true));
    // The region's own AddEntity checks that the coordinates name that region. Otherwise the
    // entity would sit in near's level while its coordinates said far.
    EXPECT_FALSE(nearRegion->AddEntity(stray, At(farRegion, 1), true));
    EXPECT_EQ(nearRegion, placed->GetRegion());
    EXPECT_EQ(nullptr, stray->GetRegion());
    // The refused calls that named far must not leave a partial entry in its level either.
    EXPECT_EQ(0, farRegion->GetLevel(false)->GetEntityCount());
    EXPECT_FALSE(IsPending(stray));
}

TEST_F(WorldEntityTest, EntitiesEnteringAnUnloadedLevelAreDestroyedOrLoadItsLevel)
{
    // One deleted on entering: destroyed, nothing loaded.
    WorldProbe* doomed = NewProbe(true);
    // The false result alone does not tell the two cases apart: this probe is also queued for
    // deletion, while the one below is refused and left to its caller.
    EXPECT_FALSE(world.AddEntity(doomed, At(closedRegion, 1), true));
    EXPECT_TRUE(IsPending(doomed));
    EXPECT_EQ(nullptr, closedRegion->GetLevelPtr());

    // One that stays asks for the level; its file is missing, so it stays out.
    WorldProbe* kept = NewProbe(false);
    EXPECT_FALSE(world.AddEntity(kept, At(closedRegion, 1), true));
    EXPECT_FALSE(IsPending(kept));
    EXPECT_EQ(nullptr, kept->GetRegion());
    EXPECT_EQ(nullptr, closedRegion->GetLevelPtr());

    // Moving one of each there: the first is taken out and destroyed, the
    // second stays where it was since the level cannot be had.
    WorldProbe* mover = NewProbe(true);
    WorldProbe* stayer = NewProbe(false);
    ASSERT_TRUE(world.AddEntity(mover, At(nearRegion, 1), true));
    ASSERT_TRUE(world.AddEntity(stayer, At(nearRegion, 2), true));
    // The outcome is read from the entities here. A mover leaves its old level before it is
    // destroyed, whereas for a stayer the level must be had before anything is changed, or a
    // failed load would leave it in no level at all.
    world.SetCoords(mover, At(closedRegion, 1));
    world.SetCoords(stayer, At(closedRegion, 1));
    EXPECT_TRUE(IsPending(mover));
    EXPECT_FALSE(nearRegion->GetLevel(false)->HasEntity(mover));
    EXPECT_EQ(nearRegion, stayer->GetRegion());
    EXPECT_TRUE(nearRegion->GetLevel(false)->HasEntity(stayer));
}

// The network list belongs to each level, so a move across regions has to take the membership out
// of the old level and repeat it in the new one.
TEST_F(WorldEntityTest, SetCoordsMovesWithinALevelOrIntoAnotherKeepingNetworkMembership)
{
    WorldProbe* listed = NewProbe();
    WorldProbe* unlisted = NewProbe();
    ASSERT_TRUE(world.AddEntity(listed, At(nearRegion, 1), true));
    ASSERT_TRUE(world.AddEntity(unlisted, At(nearRegion, 2), true));
    world.AddEntityToNetworkList(listed);
    // The level pointers are kept so that both sides of a move can be checked after the entity's
    // own region has changed.
    Level* nearLevel = nearRegion->GetLevel(false);
    Level* farLevel = farRegion->GetLevel(false);
    ASSERT_TRUE(nearLevel->IsInNetworkList(listed));

    // Within the region: moved in its level, still listed.
    world.SetCoords(listed, At(nearRegion, 4));
    EXPECT_EQ(Vec3(4, 0, 0), listed->GetCoords().GetOrigin().GetRegionPosition());
    EXPECT_TRUE(nearLevel->HasEntity(listed));
    EXPECT_TRUE(nearLevel->IsInNetworkList(listed));

    // Across regions: into the other level, listed there only if it was listed.
    world.SetCoords(listed, At(farRegion, 5));
    world.SetCoords(unlisted, At(farRegion, 6));
    for (WorldProbe* probe : {listed, unlisted}) {
        EXPECT_EQ(farRegion, probe->GetRegion());
        EXPECT_FALSE(nearLevel->HasEntity(probe));
        EXPECT_TRUE(farLevel->HasEntity(probe));
        EXPECT_FALSE(nearLevel->IsInNetworkList(probe));
    }
    EXPECT_TRUE(farLevel->IsInNetworkList(listed));
    EXPECT_FALSE(farLevel->IsInNetworkList(unlisted));

    // Nothing moves into or out of no region.
    world.SetCoords(listed, WorldCoords());
    EXPECT_EQ(farRegion, listed->GetRegion());
    WorldProbe* stray = NewProbe();
    // SetCoords only moves entities that are already placed. Giving an unplaced one its first
    // position is AddEntity's job.
    world.SetCoords(stray, At(nearRegion, 1));
    EXPECT_EQ(nullptr, stray->GetRegion());

    world.RemoveEntityFromNetworkList(listed);
    EXPECT_FALSE(farLevel->IsInNetworkList(listed));
}

// Removing takes an entity out of its level and leaves it alive and unqueued, so the caller can
// still use it. Destroying has to end with the level holding no pointer to it.
TEST_F(WorldEntityTest, RemovedAndDeletedEntitiesLeaveTheirLevel)
{
    WorldProbe* removed = NewProbe();
    WorldProbe* deleted = NewProbe();
    ASSERT_TRUE(world.AddEntity(removed, At(farRegion, 1), true));
    ASSERT_TRUE(world.AddEntity(deleted, At(farRegion, 2), true));
    Level* farLevel = farRegion->GetLevel(false);

    world.RemoveEntity(removed);
    EXPECT_EQ(nullptr, removed->GetRegion());
    EXPECT_FALSE(farLevel->HasEntity(removed));
    EXPECT_FALSE(IsPending(removed));

    // Deleted while placed: the level lets go of it.
    ObjectManager::Get()->DestroyObjectEx(deleted, __FILE__, __LINE__);
    // DestroyObjectEx only queues the object; this call empties the queue. From here on the
    // pointer must not be used, so the test asks the level what it still holds.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    std::vector<Entity*> left;
    farLevel->GetEntities(left, EntityListAll);
    EXPECT_TRUE(left.empty());

    // A region without a loaded level only takes the entity out of the world.
    WorldProbe* stray = NewProbe();
    // The coordinates are set directly because AddEntity would not place a probe in a region
    // without a level. This produces an entity that has a region but is in no level's list.
    EntityTestPeer::SetCoords(*stray, At(closedRegion, 1));
    world.RemoveEntity(stray);
    EXPECT_EQ(nullptr, stray->GetRegion());
}

TEST_F(WorldEntityTest, UnloadDestroysTheEntitiesWithTheirLevels)
{
    WorldProbe* placed = NewProbe();
    ASSERT_TRUE(world.AddEntity(placed, At(farRegion, 1), true));
    world.Unload();
    // The probe can still be questioned because unloading only queues it. The fixture's region
    // pointers are stale by now, so the checks go through the world and the probe.
    EXPECT_TRUE(IsPending(placed));
    EXPECT_EQ(nullptr, placed->GetRegion());
    EXPECT_EQ(0, world.GetNumRegions());
    EXPECT_TRUE(world.GetLoadedRegions().empty());
}

TEST_F(WorldEntityTest, SphereQueryReachesEveryLoadedRegionItTouchesInItsOwnFrame)
{
    // near spans world x -50..50, far 50..150 (and z -100..0).
    WorldProbe* inNear = NewProbe();
    WorldProbe* inFar = NewProbe();
    WorldProbe* distant = NewProbe();
    ASSERT_TRUE(world.AddEntity(inNear, At(nearRegion, 45), true));
    ASSERT_TRUE(world.AddEntity(inFar, At(farRegion, -45), true));  // world (55, 0, -50)
    ASSERT_TRUE(world.AddEntity(distant, At(farRegion, 40), true)); // world (140, 0, -50)
    struct Case
    {
        const char* name;
        Region* from;
        Vec3 centre;
        float radius;
        std::vector<Entity*> expected;
    };
    // In the first two cases the centre is world (50, 0, -25). The probes at world (45, 0, 0) and
    // (55, 0, -50) are each about 25.5 away, within the radius of 30, and the distant one is over
    // 90 away. The third is asked of near although the sphere lies wholly in far, so the starting
    // region must not limit the search.
    const Case cases[] = {
        {"across the shared face, from near", nearRegion, Vec3(50, 0, -25), 30, {inNear, inFar}},
        {"the same sphere given from far", farRegion, Vec3(-50, 0, 25), 30, {inNear, inFar}},
        {"only far's", nearRegion, Vec3(140, 0, -50), 1, {distant}},
        {"nothing", nearRegion, Vec3(0, 40, 0), 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<Entity*> found;
        c.from->GetEntitiesInSphere(found, Sphere(c.centre, c.radius), false, EntityListAll);
        // Which region is visited first depends on where the query starts, so both lists are
        // sorted and only their contents are compared.
        std::sort(found.begin(), found.end());
        std::vector<Entity*> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, found) << c.name;
    }
}

TEST_F(WorldEntityTest, AddEntityTellsTheNetworkControllerUnlessQuiet)
{
    Engine engine;
    // The world reaches the network controller through the global engine, so it has to be set
    // before the first AddEntity.
    gEngine = &engine;
    TestNetworkController controller;
    engine.SetNetworkController(&controller);

    WorldProbe* quiet = NewProbe();
    WorldProbe* announced = NewProbe();
    EXPECT_TRUE(world.AddEntity(quiet, At(nearRegion, 1), true));
    EXPECT_TRUE(world.AddEntity(announced, At(nearRegion, 2), false));
    EXPECT_FALSE(world.AddEntity(announced, At(farRegion, 2), false)); // refused: not told again
    // Cleared while the local engine still exists: the fixture unloads the world after this
    // function has returned, and would otherwise find a pointer to a destroyed engine.
    gEngine = nullptr;

    const std::vector<std::pair<Entity*, bool>> expected{{announced, true}};
    EXPECT_EQ(expected, controller.addedToWorld);
}

// An initialised engine whose world has one region, for the physics list
// and the hooks through which received entities enter the world.
class WorldPhysicsTest : public InitializedEngineFixture
{
protected:
    // A fatal failure in the base SetUp returns only from that function. The macro stops this one
    // too, before it uses an engine that may not have been made.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        World* world = engine->GetWorld();
        region = AddLoadedRegion(*world, "test.lvl", IntVec3(), kCube);
        physics = engine->GetPhysicsEngine();
    }

    // The objects are queued before the base TearDown because the engine does the deleting.
    // Walking a copied list keeps the loop independent of what destroying does to the manager's
    // own.
    void TearDown() override
    {
        // The engine deletes what is queued for destruction, not what is still registered.
        std::vector<Object*> remaining;
        ObjectManager::Get()->GetObjectList(remaining);
        for (Object* object : remaining)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        InitializedEngineFixture::TearDown();
    }

    static Entity* NewEntity() { return DynamicCast<Entity>(ObjectManager::Get()->CreateObjectFromClassName("Entity")); }
    // The simulation lists object ids, not pointers, so the tests compare with GetObjectId.
    std::vector<uint32_t> Simulated() const { return physics->GetSimulatedEntities(); }

    Region* region = nullptr;
    PhysicsEngine* physics = nullptr;
};

TEST_F(WorldPhysicsTest, PhysicsTypeTakesPlacedEntitiesInAndOutOfTheSimulation)
{
    Entity* body = NewEntity();
    Entity* loose = NewEntity();
    ASSERT_TRUE(engine->GetWorld()->AddEntity(body, At(region, 1), true));

    // Before the first step nothing can join.
    body->SetPhysicsType(PhysicsTypeRigidBody);
    // Setting the type is not refused, it just has no effect on the simulation yet. After the
    // first update the same kind of call further down is enough to bring the entity in.
    EXPECT_FALSE(body->IsSimulationEnabled());
    EXPECT_TRUE(Simulated().empty());

    physics->Update(WorldVec3(region, Vec3()));
    EXPECT_FALSE(physics->AddEntityToSimulation(loose)); // not in the world
    EXPECT_TRUE(physics->AddEntityToSimulation(body));
    EXPECT_TRUE(body->IsSimulationEnabled());
    EXPECT_EQ(std::vector<uint32_t>{body->GetObjectId()}, Simulated());
    // True means "is simulated now", not "was added now", so a repeated call succeeds without a
    // second entry.
    EXPECT_TRUE(physics->AddEntityToSimulation(body)); // already in: listed once
    EXPECT_EQ(1u, Simulated().size());

    // A type that is not simulated takes it out, a simulated one back in.
    body->SetPhysicsType(PhysicsTypeKinematic);
    EXPECT_FALSE(body->IsSimulationEnabled());
    EXPECT_TRUE(Simulated().empty());
    body->SetPhysicsType(PhysicsTypeRagDoll);
    EXPECT_TRUE(body->IsSimulationEnabled());
    EXPECT_EQ(std::vector<uint32_t>{body->GetObjectId()}, Simulated());

    // An entity that left the world loses its body at the next step.
    engine->GetWorld()->Unload();
    // Unloading destroyed the region, so the pointer is cleared and the next update is given a
    // position without one. The entity itself is only queued for deletion and can still be asked
    // about its body.
    region = nullptr;
    physics->Update(WorldVec3()); // joins the stepped list; no game time has passed
    physics->RunSimulation(0.02f, 8);
    EXPECT_FALSE(body->IsSimulationEnabled());
    EXPECT_TRUE(Simulated().empty());
}

// Follows the path of an entity that comes in through the object manager's hooks: it is placed
// first, and a velocity then makes it a simulated body.
TEST_F(WorldPhysicsTest, ReceivedEntityEntersTheWorldAndMovesUnderPhysics)
{
    ObjectManagerHooks& hooks = ObjectManager::Get()->GetHooks();
    // Physics must have been updated once before an entity can join, or the velocity below would
    // find no simulation to enter.
    physics->Update(WorldVec3(region, Vec3()));
    Entity* received = NewEntity();

    ASSERT_TRUE(hooks.AddToWorld(received, At(region, 2)));
    EXPECT_EQ(region, received->GetRegion());
    // The entity is already placed, so the hook refuses a second time just as AddEntity does.
    EXPECT_FALSE(hooks.AddToWorld(received, At(region, 3)));

    // Nothing here sets a physics type: giving a velocity makes the entity a rigid body, puts it
    // into the simulation and creates the physics object that carries the velocity.
    hooks.SetSimulatedVelocity(received, Vec3(0, 4, 1));
    EXPECT_EQ(PhysicsTypeRigidBody, received->GetPhysicsType());
    ASSERT_TRUE(received->IsSimulationEnabled());
    EXPECT_EQ(Vec3(0, 4, 1), received->GetPhysicsObject()->GetLinearVelocity());
    EXPECT_EQ(std::vector<uint32_t>{received->GetObjectId()}, Simulated());

    // Destroyed objects drop out of the list at the next step.
    ObjectManager::Get()->DestroyObjectEx(received, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    // The list holds ids, so an entry can outlive its object for a while. The update finds that
    // the id no longer leads to one and drops it.
    physics->Update(WorldVec3(region, Vec3()));
    EXPECT_TRUE(Simulated().empty());
}

class WorldRegionTableTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
    }

    World world;
    TempFolder folder;
};

TEST_F(WorldRegionTableTest, RegionAroundALevelIsFoundByTheIdItCarries)
{
    Level* level = new Level(nullptr);
    level->NewSpace(Vec2(30, 40));
    // The level is handed over with this call and not deleted by the test. The region takes its
    // box and id from the level, so neither is passed.
    const int index = world.AddRegion(level, IntVec3(7, 8, 9));
    Region* region = world.GetRegion(index);
    ASSERT_NE(nullptr, region);
    EXPECT_EQ("Unnamed", region->GetName());
    EXPECT_EQ(IntVec3(7, 8, 9), region->GetOffsetFromWorld());
    EXPECT_EQ(level, region->GetLevelPtr());
    EXPECT_EQ(level->GetBoundingBox().halfExtents, region->GetBoundingBox().halfExtents);
    EXPECT_EQ(region, world.GetRegionById(region->GetId()));

    // Without a level: a 100-unit box either way.
    Region* empty = world.GetRegion(world.AddRegion(nullptr, IntVec3()));
    // These are half extents: the box reaches 100 units to each side of the centre and is 200
    // across.
    EXPECT_EQ(Vec3(100, 100, 100), empty->GetBoundingBox().halfExtents);
    EXPECT_EQ(empty, world.GetRegionById(empty->GetId()));
    // Two different reasons give the same null: -1 names no region, while region 1 exists but has
    // no level.
    EXPECT_EQ(nullptr, world.GetRegionLevel(-1));
    EXPECT_EQ(nullptr, world.GetRegionLevel(1));
}

TEST_F(WorldRegionTableTest, RegionNamedByItsLevelFileLoadsItOrIsNotAdded)
{
    Level written(nullptr);
    written.NewSpace(Vec2(12, 12));
    ASSERT_TRUE(written.Save(folder.Path("levels/meadow.lvl"), false));

    // This overload loads the file at once and takes the box from it. The one that is given a box
    // and an id only records the name, and so also accepts files that do not exist.
    const int meadow = world.AddRegion(folder.Path("levels/meadow.lvl"), IntVec3(0, 0, 100));
    ASSERT_EQ(0, meadow);
    Region* region = world.GetRegion(meadow);
    EXPECT_TRUE(region->IsLevelLoaded());
    EXPECT_EQ(region->GetLevelPtr(), world.GetRegionLevel(meadow));
    EXPECT_EQ(meadow, world.GetLevelRegion(region->GetLevelPtr()));
    EXPECT_EQ(1, world.GetNumLevelsLoaded());
    EXPECT_EQ(std::list<Region*>{region}, world.GetLoadedRegions());

    const int missing = world.AddRegion(folder.Path("levels/nowhere.lvl"), IntVec3());
    // The failed load leaves no entry behind, so the count stays 1 and later indices are not
    // shifted.
    EXPECT_EQ(-1, missing);
    EXPECT_EQ(1, world.GetNumRegions());
    EXPECT_EQ(std::list<Region*>{region}, world.GetLoadedRegions());
    EXPECT_FALSE(world.IsRegionAwaitingPostLoad(nullptr));

    // Unloading through the world drops the level and the loaded listing.
    world.UnloadLevel(meadow, false);
    // Only the level goes. The region stays in the table with its index, which is why its pointer
    // can still be used here.
    EXPECT_EQ(nullptr, region->GetLevelPtr());
    EXPECT_TRUE(world.GetLoadedRegions().empty());
    EXPECT_EQ(-1, world.GetLevelRegion(nullptr));
}

TEST_F(WorldRegionTableTest, RemovingARegionRenumbersTheOnesAfterIt)
{
    // The cubes lie in a row with touching faces, at x 50..150, 150..250 and 250..350, so the
    // middle one is connected to both of the others and the outer two not to each other.
    for (uint32_t i = 1; i <= 3; ++i)
        AddLoadedRegion(world, "r" + std::to_string(i), IntVec3(static_cast<int>(i) * 100, 0, 0), kCube,
                        RegionId(i, 0, 0, 0));
    world.BuildConnectivity();
    Region* second = world.GetRegion(1);
    Region* third = world.GetRegion(2);
    ASSERT_TRUE(second->IsNeighbor(world.GetRegion(0)));

    // Indices are positions in the table, so second goes from 1 to 0 and third from 2 to 1. The
    // stored index, the id lookup, the loaded list and the neighbours' connections must all
    // follow, or one of them would name the wrong or a destroyed region.
    world.RemoveRegion(0);
    ASSERT_EQ(2, world.GetNumRegions());
    EXPECT_EQ(third, world.GetRegionById(RegionId(3, 0, 0, 0)));
    EXPECT_EQ(1, world.GetRegionIndex(RegionId(3, 0, 0, 0)));
    EXPECT_EQ(1, third->GetIndex());
    EXPECT_EQ(0, second->GetIndex());
    EXPECT_EQ(-1, world.GetRegionIndex(RegionId(1, 0, 0, 0)));
    EXPECT_EQ(std::vector<Region*>{third}, second->GetConnectedRegions());
    EXPECT_EQ((std::list<Region*>{second, third}), world.GetLoadedRegions());
    world.RemoveRegion(5); // no such region: nothing
    EXPECT_EQ(2, world.GetNumRegions());
}

TEST_F(WorldRegionTableTest, SpawnPointsCycleAndQuestFilesAreAList)
{
    // With no spawn points the answer is coordinates without a region. The empty list needs its
    // own case, as the index wraps by the count and that is 0 here.
    EXPECT_EQ(nullptr, world.GetPlayerSpawnPoint(0).GetRegion());
    Region* region = world.GetRegion(world.AddRegion("r", IntVec3(), kCube, RegionId()));
    world.SetPlayerSpawnPoint(WorldCoords()); // no region: ignored
    for (float x : {1.0f, 2.0f, 3.0f})
        world.SetPlayerSpawnPoint(WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, 0))));
    EXPECT_EQ(3u, world.GetNumPlayerSpawnPoints());
    // The index wraps round the three points: 7 mod 3 is 1, the second point, and 3 mod 3 is 0,
    // the first.
    EXPECT_EQ(Vec3(2, 0, 0), world.GetPlayerSpawnPoint(7).GetOrigin().GetRegionPosition());
    EXPECT_EQ(Vec3(1, 0, 0), world.GetPlayerSpawnPoint(3).GetOrigin().GetRegionPosition());

    // Setting the number makes the entries, which read as empty strings until SetQuestFile fills
    // them.
    world.SetNumQuestFiles(2);
    world.SetQuestFile(1, "Quests/second.qst");
    EXPECT_EQ(2u, world.GetNumQuestFiles());
    EXPECT_EQ("", world.GetQuestFile(0));
    EXPECT_EQ("Quests/second.qst", world.GetQuestFile(1));
    world.RemoveAllQuestFiles();
    EXPECT_EQ(0u, world.GetNumQuestFiles());

    world.SetNumQuestFiles(1);
    world.Unload();
    EXPECT_EQ(0u, world.GetNumQuestFiles());
    EXPECT_EQ(0u, world.GetNumPlayerSpawnPoints());
}

// SetRegionLoaded only edits the listing: these regions have no level at all. Adding a second time
// keeps the first position, and removing what is not listed, or passing null, does nothing.
TEST_F(WorldRegionTableTest, LoadedListHoldsEachRegionOnce)
{
    Region* a = world.GetRegion(world.AddRegion("a", IntVec3(), kCube, RegionId()));
    Region* b = world.GetRegion(world.AddRegion("b", IntVec3(), kCube, RegionId()));
    world.SetRegionLoaded(a, true);
    world.SetRegionLoaded(b, true);
    world.SetRegionLoaded(a, true);
    EXPECT_EQ((std::list<Region*>{a, b}), world.GetLoadedRegions());
    world.SetRegionLoaded(a, false);
    world.SetRegionLoaded(a, false);
    world.SetRegionLoaded(nullptr, true);
    EXPECT_EQ(std::list<Region*>{b}, world.GetLoadedRegions());
}

TEST_F(WorldRegionTableTest, PostLoadPassFinishesWaitingRegionsInOrderAndKeepsTheUnfinished)
{
    // Levels finished in steps: each pass runs one step per listing.
    std::vector<Region*> waiting;
    for (const char* name : {"a", "b"}) {
        Region* region = world.GetRegion(world.AddRegion(name, IntVec3(), kCube, RegionId()));
        // The id is saved before the level is attached and put back afterwards, so the region
        // keeps the one the world gave it.
        const RegionId id = region->GetId();
        Level* level = new Level(region);
        level->NewSpace(Vec2(10, 10));
        region->SetLevel(level);
        region->SetId(id);
        // Makes sure the region is not listed as loaded yet, so that its later place in the list
        // comes from the post-load pass alone.
        world.SetRegionLoaded(region, false);
        waiting.push_back(region);
    }
    Region* empty = world.GetRegion(world.AddRegion("empty", IntVec3(), kCube, RegionId()));
    world.AddRegionAwaitingPostLoad(waiting[0]);
    world.AddRegionAwaitingPostLoad(empty); // no level: stays, retried each pass
    world.AddRegionAwaitingPostLoad(waiting[1]);
    world.AddRegionAwaitingPostLoad(waiting[1]);

    int passes = 0;
    // The limit ends the loop if a level never finishes; the checks below then fail instead of the
    // test hanging.
    while (!waiting[0]->IsLevelLoaded() && passes < 20) {
        world.PostLoadPass();
        ++passes;
    }
    // More than one pass shows that the work is spread out, and the order check below depends on
    // it. If a level takes 4 steps, a needs 4 passes and b, with two steps in each, is done after
    // 2. With a single step both would finish in the same pass and a would come first.
    EXPECT_GT(passes, 1);
    EXPECT_TRUE(waiting[0]->IsLevelLoaded());
    EXPECT_TRUE(waiting[1]->IsLevelLoaded());
    // Listed twice, b ran two steps a pass and was finished first.
    EXPECT_EQ((std::list<Region*>{waiting[1], waiting[0]}), world.GetLoadedRegions());
    EXPECT_TRUE(world.IsRegionAwaitingPostLoad(empty));
    EXPECT_FALSE(world.IsRegionAwaitingPostLoad(waiting[0]));

    world.RemoveRegionAwaitingPostLoad(empty);
    EXPECT_FALSE(world.IsRegionAwaitingPostLoad(empty));
}

TEST_F(WorldRegionTableTest, MapFileIsHeldByOneThreadAtATime)
{
    // No map file is open: the holder gets null, and so does a nested call.
    EXPECT_EQ(nullptr, world.LockMapFile());
    // The null result does not mean that the lock was not taken. Each call adds a hold, so these
    // two need two unlocks before another thread can get in.
    EXPECT_EQ(nullptr, world.LockMapFile());

    std::atomic<bool> otherHolds{false};
    std::atomic<bool> otherStarted{false};
    std::thread other([&] {
        otherStarted = true;
        world.LockMapFile();
        otherHolds = true;
        world.LockMapFile();
        world.UnlockMapFile();
        world.UnlockMapFile();
    });
    // The flag goes up just before the other thread asks for the lock. This thread still has both
    // holds, so otherHolds must be false however far the other has got.
    while (!otherStarted)
        std::this_thread::yield();
    EXPECT_FALSE(otherHolds);
    world.UnlockMapFile();
    EXPECT_FALSE(otherHolds); // the outer hold is still ours
    world.UnlockMapFile();
    // Joined before the result is read, so the other thread has certainly taken its turn by then,
    // and before the flags it refers to go out of scope.
    other.join();
    EXPECT_TRUE(otherHolds);

    // Given back whole: this thread can take it again.
    world.LockMapFile();
    world.UnlockMapFile();
}

using WorldMapFileLockTest = WorldFilesTest;

TEST_F(WorldMapFileLockTest, NestedLockGetsNothingAndTheFileGoesWholeToTheNextThread)
{
    MapFileWriter writer(6);
    MapFileWriter::Region record;
    record.halfExtents[0] = record.halfExtents[1] = record.halfExtents[2] = 10;
    record.id = RegionId(1, 0, 0, 0);
    record.name = "a.lvl";
    writer.Regions({record});
    WriteData("world.map", writer.Build());
    // Loading leaves the map file open, which gives the outermost lock a file to hand out.
    ASSERT_TRUE(world->Load("world.map", false, false));

    File* held = world->LockMapFile();
    ASSERT_NE(nullptr, held);
    // Only the outermost hold gets the file; a nested call gets null but still counts as a hold
    // and needs its own unlock.
    EXPECT_EQ(nullptr, world->LockMapFile());
    File* otherGot = nullptr;
    // The two start with the opposite of what is expected, null and a valid file, so the checks at
    // the end can only pass if the other thread really wrote both.
    File* otherNested = held;
    std::thread other([&] {
        otherGot = world->LockMapFile();
        otherNested = world->LockMapFile();
        world->UnlockMapFile();
        world->UnlockMapFile();
    });
    // Both holds must be given back before the join. With one left, the other thread would wait
    // for the lock and this one for the thread, without end.
    world->UnlockMapFile();
    world->UnlockMapFile();
    other.join();
    EXPECT_EQ(held, otherGot);
    EXPECT_EQ(nullptr, otherNested);

    // Unloading closes it.
    world->Unload();
    EXPECT_EQ(nullptr, world->LockMapFile());
    // Even with the file closed the call above took a hold, so it is paired with an unlock.
    world->UnlockMapFile();
}

using WorldDebugTest = InitializedEngineFixture;

TEST_F(WorldDebugTest, DebuggingListsTheCurrentRegionItsConnectionsAndTheLoadedRegions)
{
    // Relies on the statistics widget being the display's widget number 2. Should that order
    // change, the cast gives null and the assertion stops the test here.
    const auto* statistics = dynamic_cast<const StatisticsWidget*>(engine->GetDisplay().GetWidget(2));
    ASSERT_NE(nullptr, statistics);
    World* world = engine->GetWorld();
    Region* a = AddLoadedRegion(*world, "a.lvl", IntVec3(0, 0, 0), kCube);
    AddLoadedRegion(*world, "b.lvl", IntVec3(100, 0, 0), kCube);
    // This one is added but not loaded. It touches a's other side, so it counts among a's
    // connections but not among the loaded regions.
    world->AddRegion("c.lvl", IntVec3(-100, 0, 0), kCube, RegionId());
    world->BuildConnectivity();
    ASSERT_EQ(2u, a->GetConnectedRegions().size());

    // Views without planes: nothing streams, only the lines count.
    const std::vector<WorldFrustum> inA{WorldFrustum(a, Frustum())};
    const std::vector<WorldFrustum> nowhere{WorldFrustum(nullptr, Frustum())};
    struct Case
    {
        const char* name;
        bool debugging;
        bool connections;
        const std::vector<WorldFrustum>* frustums;
        int lines;
    };
    const std::vector<WorldFrustum> none;
    // The lines add up from 1 for the current region, 2 for its connections (b and c) and 2 for
    // the loaded regions (a and b): 5 in all, 3 with connections hidden. Without a view, or with
    // one that has no region, there is no current region and only the 2 loaded ones remain.
    const Case cases[] = {
        {"off", false, true, &inA, 0},
        {"no view: the loaded regions", true, true, &none, 2},
        {"a view without a region", true, true, &nowhere, 2},
        {"current region, two connections, loaded regions", true, true, &inA, 5},
        {"connections hidden", true, false, &inA, 3},
    };
    for (const Case& c : cases) {
        world->EnableDebugging(c.debugging);
        world->ShowConnections(c.connections);
        // The count is taken anew for each case and only the difference compared, so entries
        // already in the widget do not matter.
        const int before = statistics->GetNumEntries();
        world->Update(*c.frustums);
        EXPECT_EQ(c.lines, statistics->GetNumEntries() - before) << c.name;
    }
    world->EnableDebugging(false);
}

// Normals stay as they are and each distance drops by the dot product of normal and shift: 5 - 3 =
// 2 for the first plane and 2 - 4 = -2 for the second.
TEST(WorldShiftFrustumTest, MovesEveryPlaneByTheShift)
{
    Frustum in;
    in.AddPlane(Plane(Vec3(1, 0, 0), 5));
    in.AddPlane(Plane(Vec3(0, 0, -1), 2));
    Frustum out;
    World::ShiftFrustum(in, Vec3(3, 7, -4), out);
    ASSERT_EQ(2u, out.GetNumPlanes());
    EXPECT_EQ(Vec3(1, 0, 0), out.GetPlane(0).normal);
    EXPECT_EQ(2.0f, out.GetPlane(0).distance);
    EXPECT_EQ(Vec3(0, 0, -1), out.GetPlane(1).normal);
    EXPECT_EQ(-2.0f, out.GetPlane(1).distance);
    // The moved volume holds the moved points.
    EXPECT_TRUE(out.ContainsPoint(Vec3(-2, 0, -2)));
    EXPECT_FALSE(out.ContainsPoint(Vec3(-2.5f, 0, -2)));
}

// A full frustum must come through without losing its last plane. Each plane's distance is its own
// number, so plane 63 ends at 63 - 1 = 62 and a dropped or misplaced plane would show.
TEST(WorldShiftFrustumTest, KeepsAllSixtyFourPlanes)
{
    Frustum in;
    for (unsigned i = 0; i < Frustum::kMaxPlanes; ++i)
        ASSERT_TRUE(in.AddPlane(Plane(Vec3(0, 1, 0), static_cast<float>(i))));
    Frustum out;
    World::ShiftFrustum(in, Vec3(0, 1, 0), out);
    ASSERT_EQ(Frustum::kMaxPlanes, out.GetNumPlanes());
    EXPECT_EQ(62.0f, out.GetPlane(63).distance);
}

} // namespace
} // namespace GAME
