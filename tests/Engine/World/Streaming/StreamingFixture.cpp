/*
 * Builds an initialised engine with an empty world and gives the streaming tests the means to
 * write levels, add regions, step frames and hold a thread at a known point. A level is saved with
 * one StreamProbe in it, a region is added under that file's name, and once the level is loaded
 * the probe is looked up again to see what happened to it. Gate keeps two flags under one mutex,
 * so the test and the held thread can wait for each other.
 */
#include "StreamingFixture.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Levels/Level.h"
#include "Writers/ArzWriter.h"

namespace GAME {

// The record written in SetUp names this class as text, so it must be possible to create it by
// name.
GAME_REGISTER_CLASS(StreamProbe, Entity)

void Gate::Pass()
{
    std::unique_lock<std::mutex> lock(mutex);
    arrived = true;
    changed.notify_all();
    // Waiting releases the mutex, so Open can take it. Neither flag is ever reset: once the gate
    // is open, later callers pass straight through.
    changed.wait(lock, [this] { return open; });
}

void Gate::WaitForArrival()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return arrived; });
}

void Gate::Open()
{
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    // One condition variable serves both arrival and opening, so all waiters are woken and each
    // checks its own flag.
    changed.notify_all();
}

std::atomic<Gate*> StreamProbe::loadGate{nullptr};

StreamProbe::StreamProbe() : createdOn(GetThreadName())
{
    // Only the loading thread is held. A probe made by WriteLevel on the test's thread must not
    // stop here, as nobody would open the gate.
    Gate* gate = loadGate.load();
    if (gate != nullptr && createdOn == "Level Loading Thread")
        gate->Pass();
}

void StreamProbe::SaveState(BinaryWriter& writer) const
{
    writer.WriteString(state);
}

void StreamProbe::RestoreState(BinaryReader& reader)
{
    reader.ReadString(state);
}

void StreamProbe::Write(BinaryWriter& writer) const
{
    // Exactly one string is written and Read takes exactly one back; a change to either needs the
    // same change in the other.
    writer.WriteString(state);
}

void StreamProbe::Read(BinaryReader& reader)
{
    reader.ReadString(state);
}

void StreamProbe::OnRemoveFromLevel(Level* level)
{
    // Runs before the base class takes the entity out, and may be empty.
    if (onRemove)
        onRemove();
    Entity::OnRemoveFromLevel(level);
}

bool StreamProbe::PreLoad(int elapsedMs, bool force)
{
    ++preLoads;
    return Entity::PreLoad(elapsedMs, force);
}

void StreamingFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    ArzWriter database;
    database.AddRecord("records\\stream.dbr", ArzRecord(database).Strings("Class", {"StreamProbe"}));
    // The database is in the data folder before the engine is initialised.
    folder.WriteFile("data/database.arz", database.Build());
    engine->SetSavePath(folder.Path("save") + "/");
    ASSERT_NO_FATAL_FAILURE(Initialize());
    world = engine->GetWorld();
    ASSERT_NE(world, nullptr);
}

void StreamingFixture::TearDown()
{
    // The world is null when SetUp stopped early or when a test has shut the engine down itself.
    if (world != nullptr)
        world->Unload();
    EngineFixture::TearDown();
}

void StreamingFixture::WriteLevel(const std::string& name, const std::string& state)
{
    Level level(nullptr);
    level.NewSpace(Vec2(100.0f, 100.0f));
    auto* probe = ObjectManager::Get()->CreateObjectFromFile<StreamProbe>("records/stream.dbr");
    ASSERT_NE(probe, nullptr);
    probe->state = state;
    level.AddEntity(probe, Coords::FromOrigin(Vec3(5.0f, 0.0f, 5.0f)));
    // Through the engine's file system: into the data folder.
    ASSERT_TRUE(level.Save(name, false));
    level.DestroyAllEntities(-1);
    level.Unload(false);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

std::vector<uint8_t> StreamingFixture::LevelBytes(const std::string& state)
{
    Level level(nullptr);
    level.NewSpace(Vec2(100.0f, 100.0f));
    auto* probe = ObjectManager::Get()->CreateObjectFromFile<StreamProbe>("records/stream.dbr");
    // ASSERT macros work only in functions returning void, so failure is reported as an empty
    // vector.
    if (probe == nullptr)
        return {};
    probe->state = state;
    level.AddEntity(probe, Coords::FromOrigin(Vec3(5.0f, 0.0f, 5.0f)));
    std::vector<uint8_t> bytes = level.SaveToMemory(false);
    level.DestroyAllEntities(-1);
    level.Unload(false);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    return bytes;
}

Region* StreamingFixture::AddRegion(const std::string& name, const IntVec3& offset)
{
    // The box is given as centre and half extents, so it spans -100 to 100 on each axis.
    const int index = world->AddRegion(name, offset, ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
    return world->GetRegion(index);
}

void StreamingFixture::NextFrame()
{
    engine->Update(nullptr, false);
}

bool StreamingFixture::FinishPostLoad(Region* region)
{
    for (int frame = 0; frame < 20 && !region->IsLevelLoaded(); ++frame)
        NextFrame();
    return region->IsLevelLoaded();
}

std::vector<StreamProbe*> StreamingFixture::Probes(Region* region)
{
    std::vector<StreamProbe*> probes;
    Level* level = region->GetLevel(true);
    if (level == nullptr)
        return probes;
    std::vector<Entity*> all;
    level->GetEntities(all, EntityListAll);
    for (Entity* entity : all)
    {
        if (auto* probe = DynamicCast<StreamProbe>(entity))
            probes.push_back(probe);
    }
    return probes;
}

Frustum StreamingFixture::BoxView(const Vec3& centre, float halfSize)
{
    Frustum view;
    const Vec3 axes[3] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    // For centre x = 130 and half size 10 the two planes give x - 120 >= 0 and 140 - x >= 0, so x
    // lies from 120 to 140.
    for (const Vec3& axis : axes)
    {
        // Inside when n . p + d >= 0: both faces of the slab face in.
        view.AddPlane(Plane(axis, halfSize - axis.Dot(centre)));
        view.AddPlane(Plane(axis * -1.0f, halfSize + axis.Dot(centre)));
    }
    return view;
}

} // namespace GAME
