/*
 * Tests trigger volumes that report which entities enter and leave them, using records mounted
 * into a small world with one region. The fixture writes a sphere, a sphere without a radius and a
 * box, places volumes at the origin and moves entities by setting their coordinates and then
 * refreshing their bounding boxes. A log registered with the event manager turns volume events
 * into comparable entries, so tests can check whole sequences in order. Crossings come out when a
 * volume updates: a test moves entities, updates the volume, then takes the log, which also
 * empties it for the next step.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/BoundingVolumeBox.h"
#include "Game/Characters/BoundingVolumeSphere.h"
#include "Game/Rules/GameEvents.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The volume events in the order they are sent: life events as (id, object
// id, name), crossings as (id, volume id, entity id as text).
class VolumeEventLog : public EventHandlerInterface
{
public:
    // The same list drives registration and removal, so the two cannot drift apart. HandleEvent
    // treats an id that is not a crossing as a GameEvent_GenericEntity, so an id added here must
    // carry one of the two payloads it knows.
    static constexpr uint32_t kIds[] = {kGenericEntitySpawnEventId, kGenericEntityInitialUpdateEventId,
                                        kGenericEntityDestroyEventId, kEnterBoundingVolumeEventId,
                                        kExitBoundingVolumeEventId};

    // Registers its own address, so the log has to stay in one place while it lives; a copied log
    // would not be registered.
    VolumeEventLog()
    {
        for (uint32_t id : kIds)
            EventManager::Get()->Register(id, this);
    }
    // Takes the address back for the same ids, so that no event sent later reaches a handler that
    // is gone.
    ~VolumeEventLog() override
    {
        for (uint32_t id : kIds)
            EventManager::Get()->UnRegister(id, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        // The event arrives as its base type and the id alone tells which derived struct it really
        // is, so this test has to come before either static_cast.
        if (event->eventId == kEnterBoundingVolumeEventId || event->eventId == kExitBoundingVolumeEventId)
        {
            const auto* crossing = static_cast<const GameEvent_BoundingVolume*>(event);
            // The entity id becomes text so that both payloads fit one Entry: a crossing by entity
            // 12 is stored with the text "12".
            entries.push_back({event->eventId, crossing->volumeId, std::to_string(crossing->entityId)});
        }
        else
        {
            const auto* life = static_cast<const GameEvent_GenericEntity*>(event);
            entries.push_back({event->eventId, life->objectId, life->objectName});
        }
    }
    const char* GetHandlerTypeName() const override { return "VolumeEventLog"; }

    struct Entry
    {
        uint32_t id;
        uint32_t objectId;
        std::string text;
        // Compares all three fields, which lets a test compare whole vectors of entries, order
        // included.
        bool operator==(const Entry&) const = default;
        // GoogleTest finds PrintTo by the argument's namespace and uses it to show entries when a
        // comparison fails.
        friend void PrintTo(const Entry& entry, std::ostream* out)
        {
            *out << "{" << entry.id << ", " << entry.objectId << ", " << entry.text << "}";
        }
    };
    // Takes what was logged so far.
    std::vector<Entry> Take() { return std::exchange(entries, {}); }
    // Takes the events of one id, dropping the others.
    std::vector<Entry> Take(uint32_t id)
    {
        std::vector<Entry> kept;
        // The vector returned by Take lives until the loop ends, so the references into it stay
        // valid; the log itself is already empty by then.
        for (const Entry& entry : Take())
            if (entry.id == id)
                kept.push_back(entry);
        return kept;
    }

private:
    std::vector<Entry> entries;
};

using VolumeEntries = std::vector<VolumeEventLog::Entry>;

// Fixture that owns the world, the records and the event log. Volumes and walkers belong to the
// world once added, so tests hold plain pointers to them, valid until DestroyEveryObject runs.
class BoundingVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        region = build.Loaded("here", IntVec3(0, 0, 0));
        // The current world is a pointer to a fixture member, so TearDown has to clear it before
        // that member is destroyed.
        World::SetCurrent(&world);
        // The two radii differ, so a result shows which one it came from: scale and region box
        // give 5, while picking and random points give 4.
        records.Record("Records/Test/Sphere.dbr",
                       {{"Class", std::string("BoundingVolume")}, {"radius", 5.0f}, {"actorRadius", 4.0f}});
        records.Record("Records/Test/Point.dbr", {{"Class", std::string("BoundingVolumeSphere")}});
        // The editor's cube is one unit wide.
        records.Record("Records/Test/Box.dbr", {{"Class", std::string("BoundingVolumeBox")},
                                                {"sizeX", 8.0f},
                                                {"sizeY", 2.0f},
                                                {"sizeZ", 2.0f},
                                                {"unloadedBoundingBoxExtents", 0.5f}});
        // Mounting comes after the last record is written. A failure here is fatal in SetUp, so
        // GoogleTest skips the test body.
        ASSERT_TRUE(records.Mount());
    }

    // Objects go first, while their world is still current; the current pointer is cleared after
    // that.
    void TearDown() override
    {
        DestroyEveryObject(&world);
        World::SetCurrent(nullptr);
        EditorFilter::Destroy();
    }

    // A volume from the record placed at the origin; placing it gives it its
    // first update.
    BoundingVolume* Volume(const std::string& record)
    {
        auto* volume = ObjectManager::Get()->CreateObjectFromFile<BoundingVolume>(record);
        // The null test comes first, so a record that makes no volume never reaches AddEntity.
        // Both failures come back as nullptr, which callers have to check.
        if (volume == nullptr || !world.AddEntity(volume, At(Vec3(0, 0, 0)), true))
            return nullptr;
        // The box is refreshed once the volume has its place, as Move does after a change of
        // coordinates.
        volume->UpdateBoundingBox();
        return volume;
    }

    // An entity that has had its first update, so queries list it.
    Entity* Walker(const Vec3& position, bool triggers)
    {
        WorldBlock* block = build.Block(region, position, Vec3(0.25f, 0.25f, 0.25f));
        if (block == nullptr)
            return nullptr;
        // The flag is set before the first update, so the entity is already marked when a volume
        // first looks for what is inside it.
        block->SetCanTriggerBoundingVolumes(triggers);
        block->Update(0);
        return block;
    }

    // Changes the place and then the box, in that order, so the box is computed from the new
    // coordinates. No crossing is reported until the volume itself is updated.
    void Move(Entity& entity, const Vec3& position)
    {
        world.SetCoords(&entity, At(position));
        entity.UpdateBoundingBox();
    }

    WorldCoords At(const Vec3& position) const { return WorldCoords(region, Coords::FromOrigin(position)); }

    // Builds the entry that HandleEvent would log for this crossing, entity id as text included,
    // so expected and logged events compare directly.
    static VolumeEventLog::Entry Enter(const BoundingVolume& volume, const Entity& entity)
    {
        return {kEnterBoundingVolumeEventId, volume.GetObjectId(), std::to_string(entity.GetObjectId())};
    }
    static VolumeEventLog::Entry Exit(const BoundingVolume& volume, const Entity& entity)
    {
        return {kExitBoundingVolumeEventId, volume.GetObjectId(), std::to_string(entity.GetObjectId())};
    }

    // Members are destroyed in reverse order: the log unregisters first, and the world outlives
    // the builder that refers to it.
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameRecordWriter records;
    VolumeEventLog log;
};

// Record sizes are full widths for a box but a radius for a sphere. Sizes 8, 2, 2 give half
// extents 4, 1, 1, while radius 5 gives half extents of 5 on each axis.
TEST_F(BoundingVolumeTest, KindsAndSizesComeFromTheirRecords)
{
    BoundingVolume* sphere = Volume("Records/Test/Sphere.dbr");
    BoundingVolume* box = Volume("Records/Test/Box.dbr");
    ASSERT_TRUE(sphere && box);
    // The record's class is the plain "BoundingVolume", yet a sphere is made. The check is fatal
    // because the static_cast below relies on it.
    ASSERT_STREQ(sphere->GetRTTIClassInfo().GetName(), "BoundingVolumeSphere");
    EXPECT_FLOAT_EQ(static_cast<BoundingVolumeSphere*>(sphere)->GetSphereRadius(), 5);
    EXPECT_EQ(sphere->GetCurrentScale(), Vec3(5, 5, 5));
    EXPECT_EQ(box->GetCurrentScale(), Vec3(8, 2, 2));
    EXPECT_EQ(sphere->GetRegionBoundingBox(false).halfExtents, Vec3(5, 5, 5));
    EXPECT_FALSE(sphere->CanCollide(box));
    // Collisions see the region box, turned as the volume.
    const OBBox collision = box->GetCollisionBox(0);
    EXPECT_EQ(collision.halfExtents, Vec3(4, 1, 1));
    EXPECT_EQ(collision.placement.origin, Vec3(0, 0, 0));
    // Each announced its load with its record name and id.
    EXPECT_EQ(log.Take(kGenericEntitySpawnEventId), (VolumeEntries{{kGenericEntitySpawnEventId, sphere->GetObjectId(), sphere->GetObjectName()},
                                   {kGenericEntitySpawnEventId, box->GetObjectId(), box->GetObjectName()}}));

    // A volume built directly, without a record, has a radius of 10 and no physics.
    BoundingVolumeSphere unloaded;
    EXPECT_FLOAT_EQ(unloaded.GetRadius(), 10);
    EXPECT_EQ(unloaded.GetPhysicsType(), PhysicsTypeNone);
}

// The sphere has radius 5 at the origin, so the resident at distance 1 and the ghost at distance 1
// start inside and the visitor at 20 starts outside.
TEST_F(BoundingVolumeTest, CrossingsOfEntitiesThatMayTrigger)
{
    Entity* resident = Walker(Vec3(1, 0, 0), true);
    Entity* ghost = Walker(Vec3(0, 1, 0), false);
    Entity* visitor = Walker(Vec3(20, 0, 0), true);
    ASSERT_TRUE(resident && ghost && visitor);

    // What is inside at first raises nothing, but one that may not trigger
    // leaves at once (the volume itself among them).
    BoundingVolume* volume = Volume("Records/Test/Sphere.dbr");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(log.Take(), (VolumeEntries{{kGenericEntitySpawnEventId, volume->GetObjectId(), volume->GetObjectName()},
                                   {kGenericEntityInitialUpdateEventId, volume->GetObjectId(), volume->GetObjectName()},
                                   Exit(*volume, *ghost), Exit(*volume, *volume)}));
    // The resident is listed although it raised no event; the ghost and the volume itself are no
    // longer listed after their exits.
    EXPECT_EQ(volume->GetEntitiesInVolume(), std::vector<uint32_t>{resident->GetObjectId()});

    // One frame of the scenario. Steps build on each other: each starts from the positions and the
    // list of insiders the previous one left, so their order matters.
    struct Step
    {
        const char* name;
        std::vector<std::pair<Entity*, Vec3>> moves; // before the update
        VolumeEntries events;
        std::vector<Entity*> inside;
    };
    const Step steps[] = {
        {"the visitor comes in", {{visitor, Vec3(0, 0, 2)}}, {Enter(*volume, *visitor)}, {resident, visitor}},
        {"nothing moves", {}, {}, {resident, visitor}},
        {"the resident leaves", {{resident, Vec3(-20, 0, 0)}}, {Exit(*volume, *resident)}, {visitor}},
        {"out and back within a frame", {{visitor, Vec3(20, 0, 0)}, {visitor, Vec3(0, 0, -2)}}, {}, {visitor}},
        {"the ghost wanders through", {{ghost, Vec3(0, 0, 0)}}, {}, {visitor}},
        {"the visitor goes", {{visitor, Vec3(30, 0, 0)}}, {Exit(*volume, *visitor)}, {}},
        {"and comes back", {{visitor, Vec3(0, 0, 1)}}, {Enter(*volume, *visitor)}, {visitor}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        for (const auto& [entity, position] : step.moves)
            Move(*entity, position);
        // One update follows all moves of the step, so only final positions count. The visitor
        // that goes to 20 and back to -2 was inside before and is inside now, which gives no
        // event.
        volume->Update(33);
        EXPECT_EQ(log.Take(), step.events);
        std::vector<uint32_t> ids;
        for (const Entity* entity : step.inside)
            ids.push_back(entity->GetObjectId());
        // The volume lists ids in ascending order, so the expected ids are sorted to match.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(volume->GetEntitiesInVolume(), ids);
    }
}

TEST_F(BoundingVolumeTest, ShapesDecideWhatIsInside)
{
    Entity* alongX = Walker(Vec3(3, 0, 0), true);
    Entity* alongZ = Walker(Vec3(0, 0, 3), true);
    Entity* centre = Walker(Vec3(0, 0, 0), true);
    ASSERT_TRUE(alongX && alongZ && centre);
    BoundingVolume* box = Volume("Records/Test/Box.dbr");
    BoundingVolume* point = Volume("Records/Test/Point.dbr");
    ASSERT_TRUE(box && point);
    // Drops the events of creation and first update, so the last comparison sees just the later
    // crossing.
    log.Take();

    // The box reaches 4 along x and 1 along z; a sphere of radius 0 holds
    // nothing, not even what sits at its centre.
    std::vector<uint32_t> inBox{alongX->GetObjectId(), centre->GetObjectId()};
    std::sort(inBox.begin(), inBox.end());
    EXPECT_EQ(box->GetEntitiesInVolume(), inBox);
    EXPECT_TRUE(point->GetEntitiesInVolume().empty());
    // From z = 3 to z = 0.5, which is within the box's reach of 1 along z, so the box reports an
    // entry while the sphere without a radius stays silent.
    Move(*alongZ, Vec3(0, 0, 0.5f));
    box->Update(33);
    point->Update(33);
    EXPECT_EQ(log.Take(), VolumeEntries{Enter(*box, *alongZ)});
}

TEST_F(BoundingVolumeTest, RandomPointsComeFromTheSharedGeneratorWithinTheActorRadius)
{
    BoundingVolume* volume = Volume("Records/Test/Sphere.dbr");
    ASSERT_NE(volume, nullptr);
    // Off the origin, so the results show that the volume's own position is added.
    Move(*volume, Vec3(10, 0, -10));
    SeedRand15(77);
    float axes[3];
    // Predicts the draws in the order x, y, z, one per axis. The formula maps 0 to -1 and 32767 to
    // 1.
    for (float& axis : axes)
        axis = -1.0f + 2.0f * static_cast<float>(Rand15()) / 32767.0f;
    // Seeding again restarts the sequence, so the volume draws the same three numbers. Any extra
    // draw inside the method would shift them and fail the test.
    SeedRand15(77);
    const WorldVec3 point = volume->GetRandomPointInsideVolume();
    EXPECT_EQ(point.GetRegion(), region);
    const Vec3 expected = Vec3(10, 0, -10) + Vec3(axes[0], axes[1], axes[2]) * 4.0f;
    EXPECT_NEAR(point.GetRegionPosition().x, expected.x, 1e-4f);
    EXPECT_NEAR(point.GetRegionPosition().y, expected.y, 1e-4f);
    EXPECT_NEAR(point.GetRegionPosition().z, expected.z, 1e-4f);

    // The limit is the actor radius of 4 and is exclusive: 3.9 away is inside, while x = 14 is
    // exactly 4 away and counts as outside.
    const std::pair<Vec3, bool> cases[] = {
        {Vec3(10, 0, -10), true}, {Vec3(10, 3.9f, -10), true}, {Vec3(14, 0, -10), false}, {Vec3(0, 0, 0), false}};
    for (const auto& [at, inside] : cases)
        EXPECT_EQ(volume->IsPointInsideVolume(WorldVec3(region, at)), inside) << at.x << ", " << at.y;
    // Object space leaves the position out: the centre is zero although the volume stands at (10,
    // 0, -10).
    const ABBox local = volume->GetObjectSpaceBoundingBox();
    EXPECT_EQ(local.centre, Vec3(0, 0, 0));
    EXPECT_EQ(local.halfExtents, Vec3(4, 4, 4));
}

TEST_F(BoundingVolumeTest, ShownAndPickedOnlyInTheEditor)
{
    Engine engine;
    gEngine = &engine;
    BoundingVolume* hidden = Volume("Records/Test/Sphere.dbr");
    // The mode changes between the two creations. The first volume stays invisible even though the
    // editor is on when it is asked, so visibility is settled when a volume is made.
    engine.SetEditorMode(true);
    BoundingVolume* volume = Volume("Records/Test/Sphere.dbr");
    ASSERT_TRUE(hidden && volume);
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(volume->IsVisible());

    // Starting at x = -20, the ray meets a sphere of radius 4 at x = -4, which is 16 units away;
    // radius 5 would give 15.
    const Ray ray(Vec3(-20, 0, 0), Vec3(1, 0, 0));
    const struct
    {
        bool editor;
        PhysicsSurface surface;
        float distance;
    } cases[] = {
        {false, PhysicsSurface::Stone, kNoHitDistance},
        {true, PhysicsSurface(0), kNoHitDistance},
        {true, PhysicsSurface::Stone, 16}, // the actor radius of 4, not the volume's 5
    };
    for (const auto& c : cases)
    {
        engine.SetEditorMode(c.editor);
        Intersection hit;
        hit.distance = 3; // a stale answer is overwritten
        volume->GetIntersection(ray, hit, c.surface);
        EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.editor;
        // The hit point is compared just for the case that hits.
        if (c.distance < kNoHitDistance)
            EXPECT_EQ(hit.point, Vec3(-4, 0, 0));
    }

    // Going, each says so.
    const VolumeEntries destroyed{{kGenericEntityDestroyEventId, hidden->GetObjectId(), hidden->GetObjectName()},
                            {kGenericEntityDestroyEventId, volume->GetObjectId(), volume->GetObjectName()}};
    // The expected entries above copied ids and names while the volumes lived; after the next call
    // both pointers are dangling.
    log.Take();
    DestroyEveryObject(&world);
    VolumeEntries logged = log.Take(kGenericEntityDestroyEventId);
    // The order of destruction is left open. Sorting by id matches the expected list as long as
    // the volume made first has the lower id.
    std::sort(logged.begin(), logged.end(),
              [](const auto& a, const auto& b) { return a.objectId < b.objectId; });
    EXPECT_EQ(logged, destroyed);
    // The global points at the local engine, so it is cleared before that engine goes out of
    // scope.
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
