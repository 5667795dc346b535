/*
 * Runs Level through stepped loading and unloading, saving and restoring, spatial queries,
 * updates, scene building, ground queries and collisions. Many tests fill a level through
 * Populate, act on the level, then read the counters and fields in which the probes record the
 * calls made on them. Tests that need a loaded level start from bytes built by LevelWriter, and
 * the restore tests from chunks written by hand. Levels that were filled are unloaded before the
 * test ends, and LiveProbes tells entities that were destroyed from those merely dropped from a
 * level.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/FilterFunction.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Display/DirtyRect.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/World/WorldVec3.h"
#include "LevelsFixture.h"
#include "Writers/LevelWriter.h"

namespace GAME {
namespace {

Coords At(float x, float y, float z)
{
    return Coords::FromOrigin(Vec3(x, y, z));
}

class LevelTest : public LevelsFixture
{
protected:
    // A level with a space of half-size 50 around (0, 0) and `count` probes
    // placed along the diagonal.
    std::vector<BoxProbe*> Populate(Level& level, int count)
    {
        level.NewSpace(Vec2(50.0f, 50.0f));
        std::vector<BoxProbe*> probes;
        for (int i = 0; i < count; ++i)
        {
            BoxProbe* probe = NewProbe(Vec3());
            // Neighbours stand 4 apart on both axes, so boxes of half-size 1 never touch. With 20
            // probes, the largest count used, the last one stands at -45 + 4 * 19 = 31, still
            // inside the space.
            level.AddEntity(probe, At(-45.0f + 4.0f * i, 0.0f, -45.0f + 4.0f * i));
            probes.push_back(probe);
        }
        return probes;
    }

    int LiveProbes()
    {
        // Pending destructions are carried out first, so that objects already given up are not
        // counted as alive.
        Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
        std::vector<Object*> objects;
        Objects().GetObjectList(objects);
        // The cast also accepts KeeperProbe, which derives from BoxProbe, so both kinds are
        // counted, whether or not a level holds them.
        return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                              [](Object* o) { return DynamicCast<BoxProbe>(o) != nullptr; }));
    }
};

TEST_F(LevelTest, DestroyAllEntitiesHonoursItsLimit)
{
    struct Case
    {
        int entities;
        int limit;
        bool result;
        int left;
    };
    // A limit of -1 destroys everything. With 20 entities and a limit of 8, 12 stay and the result
    // is false, meaning another call is needed. A limit of 0 destroys nothing and still returns
    // true.
    const Case cases[] = {{20, -1, true, 0}, {20, 8, false, 12}, {0, 8, true, 0}, {0, -1, true, 0}, {5, 0, true, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entities << " limit " << c.limit);
        Level level(region);
        const auto probes = Populate(level, c.entities);
        // One probe is also put in the network list, so the loop below can show that the list
        // keeps no entity the level has lost. The empty cases have no probe to list.
        if (!probes.empty())
            level.AddEntityToNetworkList(probes[0]);
        EXPECT_EQ(level.DestroyAllEntities(c.limit), c.result);
        EXPECT_EQ(level.GetEntityCount(), c.left);
        EXPECT_EQ(LiveProbes(), c.left);
        for (Entity* entity : level.GetNetworkList())
            EXPECT_TRUE(level.HasEntity(entity));
        // Takes whatever the limit left behind, such as the 12 probes of the second case.
        level.Unload(false);
        EXPECT_EQ(LiveProbes(), 0);
    }
}

TEST_F(LevelTest, PostLoadAndUnloadRunStepByStep)
{
    LevelWriter writer(13);
    std::vector<LevelWriter::Entity> listed;
    // The leading 0 is an index into the record names passed to Entities, so all twenty use the
    // box record.
    for (int i = 0; i < 20; ++i)
        listed.push_back({0, At(static_cast<float>(i), 0, 1), false, {}});
    writer.Entities({"records/box.dbr"}, listed);
    const std::vector<uint8_t> file = writer.Build();

    Level level(region);
    ASSERT_TRUE(level.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    std::vector<bool> postLoad;
    // Six calls are one more than the work needs: the fifth is the first to return true, and the
    // sixth shows that a finished post-load keeps returning true.
    for (int i = 0; i < 6; ++i)
        postLoad.push_back(level.PostLoad(true));
    EXPECT_EQ(postLoad, (std::vector<bool>{false, false, false, false, true, true}));
    std::vector<Entity*> all;
    level.GetEntities(all, EntityListAll);
    // Six calls to PostLoad must still announce the level to each entity just once.
    for (Entity* entity : all)
        EXPECT_EQ(DynamicCast<BoxProbe>(entity)->addedToLevel, 1);

    // Three calls take the 20 entities (8, 8, 4), one more finds none left,
    // then the path mesh and the objects go.
    std::vector<bool> unload;
    std::vector<int> counts;
    // Stops at the first true. The cap of ten calls makes an unload that never finishes fail the
    // comparison below instead of looping forever, and the empty check keeps back() off an empty
    // vector.
    while (unload.size() < 10 && (unload.empty() || !unload.back()))
    {
        unload.push_back(level.Unload(true));
        counts.push_back(level.GetEntityCount());
    }
    EXPECT_EQ(unload, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(counts, (std::vector<int>{12, 4, 0, 0, 0, 0}));
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_EQ(level.GetSpace(), nullptr);
    // Unloading a level that is already unloaded reports that it is done.
    EXPECT_TRUE(level.Unload(true));

    // A whole post-load after a step-wise start finishes the rest; a whole
    // unload after a step-wise start finishes too.
    ASSERT_TRUE(level.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    level.PostLoad(true);
    EXPECT_TRUE(level.PostLoad(false));
    EXPECT_TRUE(level.GetPostLoadCalled());
    level.Unload(true);
    EXPECT_TRUE(level.Unload(false));
    EXPECT_EQ(LiveProbes(), 0);
}

TEST_F(LevelTest, StateIsSavedAndRestoredOverAReload)
{
    LevelWriter writer(13);
    writer.Entities({"records/box.dbr", "records/keeper.dbr"},
                    {{0, At(1, 0, 1), false, {}}, {1, At(2, 0, 2), false, {}}});
    const std::vector<uint8_t> file = writer.Build();
    Level level(region);
    ASSERT_TRUE(level.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    std::vector<Entity*> all;
    level.GetEntities(all, EntityListAll);
    for (Entity* entity : all)
    {
        auto* probe = DynamicCast<BoxProbe>(entity);
        // Both probes are given the state "opened", but only the one from the keeper record asks
        // to be saved, so the block holds a single entity.
        probe->saveState = std::string(probe->GetObjectName()) == "records/keeper.dbr";
        probe->state = "opened";
    }
    BinaryWriter state(256u);
    // Without a writer there is nowhere to save to, and the call reports failure.
    EXPECT_FALSE(level.SaveState(nullptr));
    ASSERT_TRUE(level.SaveState(&state));
    const std::vector<uint8_t> saved = state.GetBytes();
    level.Unload(false);

    // Reloaded: the saved entity joins those of the file.
    Level again(region);
    ASSERT_TRUE(again.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    EXPECT_EQ(again.GetEntityCount(), 2);
    ASSERT_TRUE(again.RestoreState(saved.data(), static_cast<uint32_t>(saved.size())));
    EXPECT_EQ(again.GetEntityCount(), 3);
    // Runs after the restore, so the restored entity goes through the same post-load as the two
    // from the file and is also added once.
    again.PostLoad(false);
    all.clear();
    again.GetEntities(all, EntityListAll);
    int restored = 0;
    for (Entity* entity : all)
    {
        auto* probe = DynamicCast<BoxProbe>(entity);
        EXPECT_EQ(probe->addedToLevel, 1);
        // The file's own keeper stands at the same place, (2, 0, 2), so position cannot tell the
        // two apart; only the restored flag can.
        if (probe->IsRestored())
        {
            ++restored;
            EXPECT_EQ(probe->state, "opened");
            EXPECT_EQ(probe->GetCoords().GetRegionCoords().origin, Vec3(2, 0, 2));
        }
    }
    EXPECT_EQ(restored, 1);
    again.Unload(false);

    // A block naming an unknown record stops with false; what came before stays.
    BinaryWriter broken(64u);
    // Follows the layout RestoreState reads: record name, number, coords, number. SetUp adds no
    // record of this name, so no object can be made from it.
    broken.BeginChunk(5);
    broken.WriteString("records/absent.dbr");
    broken.WriteUInt32(0);
    broken.WriteCoords(Coords());
    broken.WriteUInt32(0);
    broken.EndChunk();
    Level third(region);
    third.NewSpace(Vec2(10, 10));
    EXPECT_FALSE(third.RestoreState(broken.GetBuffer(), broken.GetSize()));
    // A size of 0 means there is nothing to restore, which counts as success.
    EXPECT_TRUE(third.RestoreState(saved.data(), 0));
    third.Unload(false);
}

TEST_F(LevelTest, RestoreIntoAnExistingObjectOrAddWhenThereIsNone)
{
    // Builds a state block with one record per string, all for the same database record and place.
    // The order of the writes has to match the order in which RestoreState reads them.
    auto stateOf = [](const std::vector<std::string>& states) {
        BinaryWriter writer(256u);
        writer.BeginChunk(7); // other chunks are passed over
        writer.WriteUInt32(1);
        writer.EndChunk();
        writer.BeginChunk(5);
        for (const std::string& state : states)
        {
            writer.WriteString("records/existing.dbr");
            writer.WriteUInt32(0);
            writer.WriteCoords(At(4, 0, 4));
            writer.WriteUInt32(0);
            // The last part of a record is what BoxProbe::RestoreState reads. If the object did
            // not consume it, the next record would be read from the wrong position.
            writer.WriteString(state);
        }
        writer.EndChunk();
        return writer.GetBytes();
    };
    const std::vector<uint8_t> block = stateOf({"first", "second"});

    // No existing object: the first record's object is added, reading its
    // own bytes, so the second record is read right and restores into it.
    Level level(region);
    level.NewSpace(Vec2(20, 20));
    ASSERT_TRUE(level.RestoreState(block.data(), static_cast<uint32_t>(block.size())));
    std::vector<Entity*> all;
    level.GetEntities(all, EntityListAll);
    ASSERT_EQ(all.size(), 1u);
    // "first" created the probe and "second" then found it as the existing object, so the later
    // state replaced the earlier one and the level still holds one entity.
    EXPECT_EQ(DynamicCast<BoxProbe>(all[0])->state, "second");
    EXPECT_EQ(LiveProbes(), 1);
    level.Unload(false);
    EXPECT_EQ(LiveProbes(), 0);

    // An existing object takes the state and the place; no new object stays.
    KeeperProbe* existing = Objects().CreateObjectFromFile<KeeperProbe>("records/existing.dbr");
    ASSERT_NE(existing, nullptr);
    Level other(region);
    other.NewSpace(Vec2(20, 20));
    const std::vector<uint8_t> one = stateOf({"only"});
    ASSERT_TRUE(other.RestoreState(one.data(), static_cast<uint32_t>(one.size())));
    // Restoring into the existing object does not add it to the level. It therefore outlives the
    // unload below and is left for TearDown.
    EXPECT_EQ(other.GetEntityCount(), 0);
    EXPECT_EQ(existing->state, "only");
    EXPECT_EQ(existing->GetCoords().GetRegionCoords().origin, Vec3(4, 0, 4));
    EXPECT_EQ(LiveProbes(), 1);
    other.Unload(false);
}

TEST_F(LevelTest, NetworkListKeepsOneEntryInOrder)
{
    Level level(region);
    const auto probes = Populate(level, 3);
    level.AddEntityToNetworkList(probes[0]);
    level.AddEntityToNetworkList(probes[1]);
    // A repeated add must neither make a second entry nor move the first one to the end.
    level.AddEntityToNetworkList(probes[0]);
    level.AddEntityToNetworkList(probes[2]);
    EXPECT_EQ(level.GetNetworkList(), (std::vector<Entity*>{probes[0], probes[1], probes[2]}));
    level.RemoveEntityFromNetworkList(probes[1]);
    EXPECT_EQ(level.GetNetworkList(), (std::vector<Entity*>{probes[0], probes[2]}));
    EXPECT_FALSE(level.IsInNetworkList(probes[1]));
    level.Unload(false);
}

TEST_F(LevelTest, QueriesApplyTheirListTypes)
{
    Level level(region);
    const auto probes = Populate(level, 4);
    // Updating probes 1 and 2 makes them count as initialized; 0 and 3 stay uninitialized. Probe 2
    // is then taken out of the level's own entities through its switch.
    probes[1]->Update(10);
    probes[2]->Update(10);
    probes[2]->partOfLevel = false;
    Entity* before = probes[3];
    struct Case
    {
        EntityListType type;
        std::size_t size;
        bool keepsEarlier;
    };
    // The list starts with one earlier entry. All adds four probes to make 5, and Initialized adds
    // probes 1 and 2 to make 3. InitializedInLevel drops the earlier entry and leaves probe 1
    // alone.
    const Case cases[] = {{EntityListAll, 5, true}, {EntityListInitialized, 3, true},
                          {EntityListInitializedInLevel, 1, false}};
    for (const Case& c : cases)
    {
        std::vector<Entity*> out{before};
        level.GetEntitiesInBox(out, ABBox(Vec3(), Vec3(60, 10, 60)), false, c.type);
        EXPECT_EQ(out.size(), c.size) << c.type;
        EXPECT_EQ(out[0] == before, c.keepsEarlier) << c.type;
    }
    std::vector<Entity*> near;
    // The box of probe 1 begins at -42 on both axes, 3 away from the sphere's centre on each, so a
    // radius of 1.5 reaches only probe 0.
    level.GetEntitiesInSphere(near, Sphere(Vec3(-45, 0, -45), 1.5f), false, EntityListAll);
    EXPECT_EQ(near, std::vector<Entity*>{probes[0]});

    struct OnlySecond : FilterFunction
    {
        const Entity* wanted;
        bool operator()(const Entity* e) const override { return e == wanted; }
    } filter;
    // Must be set before the filter is first used, since the member has no initial value.
    filter.wanted = probes[1];
    std::vector<Entity*> filtered;
    level.GetEntities(filtered, filter, EntityListAll);
    EXPECT_EQ(filtered, std::vector<Entity*>{probes[1]});

    // Runs along the diagonal through the centres of all four probes, so the nearest is picked
    // first and the filter has to look past it to reach probe 1.
    const Ray ray(Vec3(-60, 0, -60), Vec3(1, 0, 1).Unit());
    EXPECT_EQ(level.PickEntity(ray), probes[0]);
    EXPECT_EQ(level.PickEntity(ray, filter), probes[1]);
    std::vector<Entity*> hits;
    // The ray enters probe 0 at -46, about 14 * 1.414 = 19.8 away, and probe 1 at -42, about 25.5
    // away, so a reach of 25 takes just the first.
    level.GetAllIntersections(ray, hits, false, 25.0f);
    EXPECT_EQ(hits, std::vector<Entity*>{probes[0]});
    Level empty(region);
    // A level that was never given a space answers with null.
    EXPECT_EQ(empty.PickEntity(ray), nullptr);

    // Moved across the space: found at its new place only.
    level.MoveEntity(probes[0], At(40, 0, 40));
    std::vector<Entity*> moved;
    level.GetEntitiesInBox(moved, ABBox(Vec3(40, 0, 40), Vec3(1, 1, 1)), false, EntityListAll);
    EXPECT_EQ(moved, std::vector<Entity*>{probes[0]});
    // Removal detaches the probe without destroying it, which is why its region can still be read
    // afterwards.
    level.RemoveEntity(probes[0]);
    EXPECT_FALSE(level.HasEntity(probes[0]));
    EXPECT_EQ(probes[0]->GetRegion(), nullptr);
    EXPECT_EQ(level.GetEntityCount(), 3);
    level.Unload(false);
}

TEST_F(LevelTest, UpdateSkipsZeroElapsedAndPreLoadTakesATenthEachCall)
{
    Level level(region);
    const auto probes = Populate(level, 20);
    Frustum all;
    // Holds everything with y >= -100, and so every probe. One plane is needed because a frustum
    // without planes contains nothing.
    all.AddPlane(Plane(Vec3(0, 1, 0), 100.0f));
    // The last argument is the elapsed time. At 0 the whole update is skipped, so no probe gets
    // its first update until the call with 16.
    level.Update(&all, 1, 0);
    for (BoxProbe* probe : probes)
        EXPECT_FALSE(probe->HasDoneInitialUpdate());
    level.Update(&all, 1, 16);
    for (BoxProbe* probe : probes)
        EXPECT_TRUE(probe->HasDoneInitialUpdate());
    level.Unload(false);
}

TEST_F(LevelTest, PreLoadTakesATenthEachCallUnlessForced)
{
    Level level(region);
    const auto probes = Populate(level, 20);
    Frustum all;
    all.AddPlane(Plane(Vec3(0, 1, 0), 100.0f));
    // A tenth of 20 is two probes a call, so ten calls reach each probe exactly once.
    for (int call = 0; call < 10; ++call)
        level.PreLoad(0, &all, 1, false);
    for (BoxProbe* probe : probes)
        EXPECT_EQ(probe->preLoads, 1);
    // Forcing preloads all 20 in a single call, whatever turn the sharing had reached.
    level.PreLoad(0, &all, 1, true);
    for (BoxProbe* probe : probes)
        EXPECT_EQ(probe->preLoads, 2);
    level.Unload(false);
}

TEST_F(LevelTest, SceneTakesTheEntitiesInTheFrustumThatPassTheRenderFilter)
{
    Level level(region);
    const auto probes = Populate(level, 8);
    probes[1]->onMap = true;
    Frustum lowerHalf;
    // The cut falls in a gap: the fourth probe's box ends at -32 and the fifth one's begins at
    // -30, so none straddles the plane.
    lowerHalf.AddPlane(Plane(Vec3(-1, 0, 0), -31.0f)); // x <= -31: the first four
    TestSceneRenderer renderer;
    level.AddToScene(renderer, lowerHalf, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(probes[i]->scenes, i < 4 ? 1 : 0) << i;

    Engine engine;
    // The level finds the render filter through gEngine. With the filter set, probe 1, the only
    // one marked for the map, is drawn a second time and probe 0 is not.
    gEngine = &engine;
    DetailMapFilterFunction mapOnly;
    engine.SetEntityRenderFilter(&mapOnly);
    level.AddToScene(renderer, lowerHalf, nullptr);
    EXPECT_EQ(probes[1]->scenes, 2);
    EXPECT_EQ(probes[0]->scenes, 1);
    engine.SetEntityRenderFilter(nullptr);
    // The engine is local to this test, so the global pointer must not outlive it.
    gEngine = nullptr;
    level.AddToScene(renderer, Frustum(), nullptr); // no planes: nothing
    EXPECT_EQ(probes[0]->scenes, 1);
    level.Unload(false);
}

TEST_F(LevelTest, GroundBoxHeightAndNearestIntersection)
{
    Level bare(region);
    // Without any ground the box matches the region's own, 100 in every direction, and the ground
    // height is 0.
    EXPECT_EQ(bare.GetBoundingBox().halfExtents, Vec3(100, 100, 100));
    EXPECT_EQ(bare.GetGroundHeight(3, 3), 0.0f);
    bare.NewSpace(Vec2(10, 20));
    EXPECT_FLOAT_EQ(bare.GetBoundingBox().halfExtents.z, 21.8f);

    Level ground(region);
    ground.NewTerrain(9, 9);
    ground.GetEditableTerrain()->SetBaseHeight(4, 4, 8.0f);
    // The raised sample is marked dirty and processed before the box and the heights are queried.
    ground.GetEditableTerrain()->AddDirtyRect(DirtyRect(4, 4, 1, 1));
    ground.GetEditableTerrain()->ProcessDirtyRects();
    // Nine samples a side span 0 to 8, hence centre 4 and half-size 4. In height the ground covers
    // 0 to 8, and 30 more each way gives -30 to 38: centre 4, half-size 34.
    const ABBox box = ground.GetBoundingBox();
    EXPECT_EQ(box.centre, Vec3(4, 4, 4));
    EXPECT_EQ(box.halfExtents, Vec3(4, 34, 4));
    // Halfway between sample (3, 4) at 0 and sample (4, 4) at 8.
    EXPECT_FLOAT_EQ(ground.GetGroundHeight(3.5f, 4.0f), 4.0f);
    EXPECT_EQ(ground.GetSectorLayers().GetWidth(), 8u);

    // Straight down onto the ground, then with an entity above it.
    const Ray down(Vec3(2, 50, 2), Vec3(0, -1, 0));
    Intersection hit;
    ground.GetIntersection(down, hit, PhysicsSurface::None, false);
    EXPECT_FLOAT_EQ(hit.distance, 50.0f);
    BoxProbe* crate = NewProbe(Vec3());
    ground.AddEntity(crate, At(2, 10, 2));
    Intersection withEntity;
    ground.GetIntersection(down, withEntity, PhysicsSurface::None, false);
    // The crate's top is at 10 + 1 = 11, so the ray from 50 meets it after 39. Passing true as the
    // last argument ignores entities and gives the ground's 50 again.
    EXPECT_FLOAT_EQ(withEntity.distance, 39.0f);
    Intersection groundOnly;
    ground.GetIntersection(down, groundOnly, PhysicsSurface::None, true);
    EXPECT_FLOAT_EQ(groundOnly.distance, 50.0f);

    // Underground: the grid's box, and entities rise with added floors.
    Level grid(region);
    grid.NewGrid(4, 2, 6);
    EXPECT_EQ(grid.GetBoundingBox().halfExtents, Vec3(2, 1, 3));
    EXPECT_EQ(grid.GetSectorLayers().GetHeight(), 6u);
    BoxProbe* inside = NewProbe(Vec3());
    grid.AddEntity(inside, At(1, 0.5f, 1));
    // Resizing keeps the sector layers over the ground plane, X by Z cells.
    const struct
    {
        int x, y, z;
        float height;
    } resizes[] = {{4, 5, 6, 3.5f}, {4, 3, 6, 3.5f}, {3, 3, 7, 3.5f}};
    for (const auto& r : resizes)
    {
        SCOPED_TRACE(testing::Message() << r.x << " x " << r.y << " x " << r.z);
        // The sizes are applied in turn to the same grid. Going from 2 floors to 5 lifts the
        // entity by 3, from 0.5 to 3.5; going down to 3 floors does not lower it, and changing
        // only X and Z leaves its height alone.
        grid.ResizeGrid(r.x, r.y, r.z);
        EXPECT_EQ(inside->GetCoords().GetRegionCoords().origin, Vec3(1, r.height, 1));
        EXPECT_EQ(grid.GetSectorLayers().GetWidth(), static_cast<uint32_t>(r.x));
        EXPECT_EQ(grid.GetSectorLayers().GetHeight(), static_cast<uint32_t>(r.z));
    }
    for (Level* level : {&bare, &ground, &grid})
        level->Unload(false);
}

TEST_F(LevelTest, CollisionsComeFromTheGroundThenOtherEntities)
{
    // The region holds the level: other entities are found through the world.
    Level& level = *new Level(region);
    region->SetLevel(&level);
    level.NewTerrain(9, 9);
    BoxProbe* mover = NewProbe(Vec3(), Vec3(0.5f, 0.5f, 0.5f));
    BoxProbe* wall = NewProbe(Vec3(), Vec3(0.5f, 0.5f, 0.5f));
    BoxProbe* kinematic = NewProbe(Vec3(), Vec3(0.5f, 0.5f, 0.5f));
    kinematic->SetPhysicsType(PhysicsTypeKinematic);
    const WorldVec3 reference(region, Vec3(1, 0, 0));
    struct Case
    {
        float height;
        bool ground;
        bool wall;
    };
    // With a half-size of 0.5, a mover at 0.4 reaches down to -0.1 and touches the ground at 0,
    // while at 3.0 its underside is at 2.5, clear of it.
    const Case cases[] = {{0.4f, true, true}, {3.0f, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        level.AddEntity(mover, At(4, c.height, 4));
        // The mover spans 3.5 to 4.5 in x and the wall starts at 4.4, so they overlap by 0.1. The
        // kinematic probe overlaps by as much on the other side, yet must give no contacts.
        level.AddEntity(wall, At(4.9f, c.height, 4));
        level.AddEntity(kinematic, At(3.1f, c.height, 4));
        CollisionContact contacts[256];
        const int count = level.FindCollisions(mover, contacts, 256, reference, EntityListAll, PhysicsSurface::None);
        int fromGround = 0, fromWall = 0, fromKinematic = 0;
        for (int i = 0; i < count; ++i)
        {
            // A contact without another entity comes from the ground.
            fromGround += contacts[i].other == nullptr ? 1 : 0;
            fromWall += contacts[i].other == wall ? 1 : 0;
            fromKinematic += contacts[i].other == kinematic ? 1 : 0;
            // Points are relative to the reference position.
            EXPECT_LT(contacts[i].point.x, 4.6f);
        }
        EXPECT_EQ(fromGround > 0, c.ground);
        EXPECT_EQ(fromWall > 0, c.wall);
        EXPECT_EQ(fromKinematic, 0);
        // The capacity limits the result: there are contacts to report in both cases, but room for
        // one gives one.
        EXPECT_EQ(level.FindCollisions(mover, contacts, 1, reference, EntityListAll, PhysicsSurface::None), 1);
        // Taken out so that the next case can add the same probes at its own height.
        for (BoxProbe* probe : {mover, wall, kinematic})
            level.RemoveEntity(probe);
    }
    // An entity that was never placed in a level collides with nothing.
    Entity loose;
    CollisionContact contacts[4];
    EXPECT_EQ(level.FindCollisions(&loose, contacts, 4, reference, EntityListAll, PhysicsSurface::None), 0);
    level.Unload(false);
}

} // namespace
} // namespace GAME
