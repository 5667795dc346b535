// The object manager's tables against the standard hash containers on the same
// objects: deferred destruction (queueing and deleting) against a hash-map
// erase and delete, creating and finding objects against an unordered_map
// insert and find. Each side checks its result once before it is timed.
//
// The cold case is a level's first load: 100,000 objects made from records on
// a fresh manager (ColdCreate) and then destroyed through the deferred queue
// (ColdDestroy), against a fresh unordered_map with the same objects, made
// from the same records the same way (read, made by class, named) but not
// registered, inserted by id and erased.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Writers/ArzWriter.h"

namespace {

using GAME::DatabaseArchive;
using GAME::Object;
using GAME::ObjectManager;
using GAME::Singleton;

ObjectManager* FreshManager()
{
    if (Singleton<ObjectManager>::HasInstantiated())
        Singleton<ObjectManager>::Destroy();
    return Singleton<ObjectManager>::Get();
}

void DrainAndDestroy(ObjectManager* manager)
{
    std::vector<Object*> remaining;
    manager->GetObjectList(remaining);
    for (Object* object : remaining)
        manager->DestroyObjectEx(object, __FILE__, __LINE__);
    manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    Singleton<ObjectManager>::Destroy();
}

// The same ids in a scattered order, so that look-ups do not walk memory in step.
std::vector<uint32_t> ScatteredIds(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> scattered = ids;
    std::shuffle(scattered.begin(), scattered.end(), std::mt19937(12345));
    return scattered;
}

// Queueing every object and then deleting the queue, timed together: what a
// frame that drops a batch of objects pays in all.
void DeferredDestroy_Ours(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    ObjectManager* manager = FreshManager();
    std::vector<Object*> objects(count);
    auto create = [&] {
        for (Object*& object : objects)
            object = manager->CreateObjectFromClassName("Object");
    };
    auto destroy = [&] {
        for (Object* object : objects)
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    };
    // Checked once: every object is gone from the tables and from the queue.
    create();
    if (manager->GetNumObjects() != count)
        state.SkipWithError("objects were not registered");
    destroy();
    if (manager->GetNumObjects() != 0 || manager->GetNumDeletedObjects() != 0)
        state.SkipWithError("objects were left behind");
    for (auto _ : state)
    {
        state.PauseTiming();
        create();
        state.ResumeTiming();
        destroy();
    }
    DrainAndDestroy(manager);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same objects in a hash map by id: erase each entry and delete its object.
void DeferredDestroy_Baseline(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<Object*> objects(count);
    std::unordered_map<uint32_t, Object*> map;
    uint32_t nextId = 1;
    auto create = [&] {
        for (Object*& object : objects)
        {
            object = new Object();
            object->SetObjectId(nextId);
            map.emplace(nextId++, object);
        }
    };
    auto destroy = [&] {
        for (Object* object : objects)
        {
            map.erase(object->GetObjectId());
            delete object;
        }
    };
    create();
    if (map.size() != count)
        state.SkipWithError("objects were not registered");
    destroy();
    if (!map.empty())
        state.SkipWithError("objects were left behind");
    for (auto _ : state)
    {
        state.PauseTiming();
        create();
        state.ResumeTiming();
        destroy();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Whether every object is registered under its own distinct id.
bool AllFound(const ObjectManager& manager, const std::vector<Object*>& objects)
{
    for (Object* object : objects)
        if (object == nullptr || manager.GetObject(object->GetObjectId()) != object)
            return false;
    return manager.GetNumObjects() == objects.size();
}

void ObjectCreate_Ours(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    ObjectManager* manager = FreshManager();
    std::vector<Object*> objects(count);
    bool checked = false;
    for (auto _ : state)
    {
        for (Object*& object : objects)
            object = manager->CreateObjectFromClassName("Object");
        state.PauseTiming();
        if (!checked && !AllFound(*manager, objects))
            state.SkipWithError("objects were not registered");
        checked = true;
        for (Object* object : objects)
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
        state.ResumeTiming();
    }
    DrainAndDestroy(manager);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ObjectCreate_Baseline(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::unordered_map<uint32_t, Object*> map;
    uint32_t nextId = 1;
    bool checked = false;
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            Object* object = new Object();
            object->SetObjectId(nextId);
            map.emplace(nextId++, object);
        }
        state.PauseTiming();
        if (!checked && map.size() != count)
            state.SkipWithError("objects were not registered");
        checked = true;
        for (auto& entry : map)
            delete entry.second;
        map.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ObjectFind_Ours(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    ObjectManager* manager = FreshManager();
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(manager->CreateObjectFromClassName("Object")->GetObjectId());
    const std::vector<uint32_t> lookUps = ScatteredIds(ids);
    for (uint32_t id : lookUps)
        if (manager->GetObject(id) == nullptr || manager->GetObject(id)->GetObjectId() != id)
            state.SkipWithError("an object was not found");
    for (auto _ : state)
        for (uint32_t id : lookUps)
            benchmark::DoNotOptimize(manager->GetObject(id));
    DrainAndDestroy(manager);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ObjectFind_Baseline(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::unordered_map<uint32_t, Object*> map;
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= count; ++id)
    {
        map.emplace(id, new Object());
        ids.push_back(id);
    }
    const std::vector<uint32_t> lookUps = ScatteredIds(ids);
    for (uint32_t id : lookUps)
        if (map.find(id) == map.end())
            state.SkipWithError("an object was not found");
    for (auto _ : state)
        for (uint32_t id : lookUps)
        {
            auto found = map.find(id);
            benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
        }
    for (auto& entry : map)
        delete entry.second;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- The cold case ----------------------------------------------------------------------------

constexpr int kColdRecords = 16;

std::string ColdRecordPath(int record)
{
    return "records/cold/object" + std::to_string(record) + ".dbr";
}

// A database of plain objects' records, made once.
DatabaseArchive& ColdDatabase()
{
    static std::vector<uint8_t> bytes;
    static DatabaseArchive archive;
    if (bytes.empty())
    {
        GAME::ArzWriter writer;
        for (int record = 0; record < kColdRecords; ++record)
        {
            std::string path = ColdRecordPath(record);
            std::replace(path.begin(), path.end(), '/', '\\');
            writer.AddRecord(path, GAME::ArzRecord(writer).Strings("Class", {"Object"}));
        }
        bytes = writer.Build();
        archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    }
    return archive;
}

// A fresh manager reading the cold records, with nothing cached.
ObjectManager* ColdManager()
{
    ObjectManager* manager = FreshManager();
    manager->GetTableDepot().SetDatabaseArchive(&ColdDatabase());
    return manager;
}

void ColdDestroyManager(ObjectManager* manager)
{
    manager->GetTableDepot().SetDatabaseArchive(nullptr);
    DrainAndDestroy(manager);
}

// Ours: made from their records, then queued and deleted.
class ColdManagerSide
{
public:
    explicit ColdManagerSide(size_t count) : paths(kColdRecords), objects(count)
    {
        for (int record = 0; record < kColdRecords; ++record)
            paths[record] = ColdRecordPath(record);
    }

    void Start() { manager = ColdManager(); }
    void Create()
    {
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i] = manager->CreateObjectFromFile(paths[i % kColdRecords]);
    }
    void Destroy()
    {
        for (Object* object : objects)
            manager->DestroyObjectEx(object, __FILE__, __LINE__);
        manager->DestroyPendingObjects(ObjectManager::kNoLimit);
    }
    void Finish() { ColdDestroyManager(manager); }

    bool Created() const
    {
        if (manager->GetNumObjects() != objects.size())
            return false;
        for (Object* object : objects)
            if (object == nullptr || manager->GetObject(object->GetObjectId()) != object)
                return false;
        return true;
    }
    bool Destroyed() const { return manager->GetNumObjects() == 0 && manager->GetNumDeletedObjects() == 0; }

private:
    ObjectManager* manager = nullptr;
    std::vector<std::string> paths;
    std::vector<Object*> objects;
};

// The baseline: the same objects from the same records on a fresh manager, kept in a fresh
// hash map by id instead of the manager's tables.
class ColdMapSide
{
public:
    explicit ColdMapSide(size_t count) : paths(kColdRecords), objects(count)
    {
        for (int record = 0; record < kColdRecords; ++record)
            paths[record] = ColdRecordPath(record);
    }

    void Start()
    {
        manager = ColdManager();
        map = std::make_unique<std::unordered_map<uint32_t, Object*>>();
    }
    void Create()
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            Object* object = manager->CreateObjectFromFilePartial(paths[i % kColdRecords]);
            object->SetObjectId(nextId);
            map->emplace(nextId++, object);
            objects[i] = object;
        }
    }
    void Destroy()
    {
        for (Object* object : objects)
        {
            map->erase(object->GetObjectId());
            delete object;
        }
    }
    void Finish()
    {
        map.reset();
        ColdDestroyManager(manager);
    }

    bool Created() const { return map->size() == objects.size() && manager->GetNumObjects() == 0; }
    bool Destroyed() const { return map->empty(); }

private:
    ObjectManager* manager = nullptr;
    std::unique_ptr<std::unordered_map<uint32_t, Object*>> map;
    uint32_t nextId = 1;
    std::vector<std::string> paths;
    std::vector<Object*> objects;
};

// Times the creation (`timeCreation`) or the destruction of one cold pass; the other half
// and the fresh tables run untimed.
template <class Side>
void RunCold(benchmark::State& state, bool timeCreation)
{
    Side side(static_cast<size_t>(state.range(0)));
    side.Start();
    side.Create();
    if (!side.Created())
        state.SkipWithError("objects were not registered");
    side.Destroy();
    if (!side.Destroyed())
        state.SkipWithError("objects were left behind");
    side.Finish();
    for (auto _ : state)
    {
        state.PauseTiming();
        side.Start();
        if (timeCreation)
        {
            state.ResumeTiming();
            side.Create();
            state.PauseTiming();
            side.Destroy();
        }
        else
        {
            side.Create();
            state.ResumeTiming();
            side.Destroy();
            state.PauseTiming();
        }
        side.Finish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ColdCreate_Ours(benchmark::State& state) { RunCold<ColdManagerSide>(state, true); }
void ColdCreate_Baseline(benchmark::State& state) { RunCold<ColdMapSide>(state, true); }
void ColdDestroy_Ours(benchmark::State& state) { RunCold<ColdManagerSide>(state, false); }
void ColdDestroy_Baseline(benchmark::State& state) { RunCold<ColdMapSide>(state, false); }

} // namespace

// A level's first load: 100,000 objects on fresh tables.
BENCHMARK(ColdCreate_Ours)->Name("ColdCreate/Ours")->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdCreate_Baseline)->Name("ColdCreate/Baseline")->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdDestroy_Ours)->Name("ColdDestroy/Ours")->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdDestroy_Baseline)->Name("ColdDestroy/Baseline")->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

// Sizes over a 16x range, 100,000 among them.
BENCHMARK(DeferredDestroy_Ours)->Name("DeferredDestroy/Ours")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeferredDestroy_Baseline)->Name("DeferredDestroy/Baseline")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectCreate_Ours)->Name("ObjectCreate/Ours")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectCreate_Baseline)->Name("ObjectCreate/Baseline")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectFind_Ours)->Name("ObjectFind/Ours")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectFind_Baseline)->Name("ObjectFind/Baseline")->Arg(25000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
