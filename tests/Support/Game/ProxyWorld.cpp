/*
 * Writes monster, budget, engine and proxy records, then makes proxies from them and puts them
 * into the fight world. Budget and ProxyRecord only write, and rely on the mount in MakeProxy or
 * EngineValues to follow. PlaceProxy builds on MakeProxy, so records have to be written before
 * either is called.
 */
#include "Support/Game/ProxyWorld.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Proxy.h"

namespace GAME {

void ProxyWorldTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
    // The comparison with kChief is between pointers, not text. It holds because the loop takes
    // its values from the same constants.
    for (const char* monster : {kImp, kChief})
        records.Record(monster, {{"Class", std::string("Monster")}, {"characterLife", 50.0f},
                                 {"unloadedBoundingBoxExtents", 0.5f}, {"charLevel", std::vector<int32_t>{3, 6, 9}},
                                 Text("monsterClassification", monster == kChief ? "Hero" : "Common")});
    records.Record(kChest, {{"Class", std::string("FixedItem")}});
    Mount();
}

void ProxyWorldTest::Budget(const std::string& equation)
{
    records.Record(kBudget, {{"difficultyEquation", equation}});
}

void ProxyWorldTest::EngineValues(const std::vector<GameRecordWriter::Field>& fields)
{
    records.Record(GameEngine::kRecordPath, fields);
    Mount();
}

void ProxyWorldTest::ProxyRecord(const std::string& path, const std::vector<GameRecordWriter::Field>& fields,
                                 const char* className)
{
    std::vector<GameRecordWriter::Field> all{{"Class", std::string(className)}};
    all.insert(all.end(), fields.begin(), fields.end());
    records.Record(path, all);
}

Proxy* ProxyWorldTest::MakeProxy(const std::string& path)
{
    Mount();
    return ObjectManager::Get()->CreateObjectFromFile<Proxy>(path);
}

Proxy* ProxyWorldTest::PlaceProxy(const std::string& path, const Vec3& position)
{
    Proxy* proxy = MakeProxy(path);
    if (proxy == nullptr || !world.AddEntity(proxy, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    // An update of 0 ms gives the proxy its first update without letting any time pass for it.
    proxy->Update(0);
    return proxy;
}

std::vector<std::string> ProxyWorldTest::Names(const std::vector<uint32_t>& ids)
{
    std::vector<std::string> names;
    for (uint32_t id : ids) {
        const Object* object = ObjectManager::Get()->GetObject(id);
        // A lost object still takes a place, so the names line up with the ids: if the second of
        // two is gone, the result is its neighbour's name and "(gone)".
        names.push_back(object != nullptr ? object->GetObjectName() : "(gone)");
    }
    return names;
}

} // namespace GAME
