#pragma once

#include <string>
#include <vector>

#include "Support/Game/FightWorld.h"

namespace GAME {

class Proxy;

// Spawn proxies in the fight world: the real path finder's open floor, a
// game engine over records the test writes, proxies made from records and
// put into the world. Monster records: kImp and kGoblin (plain monsters),
// kChief (a Hero); kChest is a fixed item.
class ProxyWorldTest : public FightWorldTest
{
protected:
    static constexpr const char* kImp = "Records/Proxy/Imp.dbr";
    static constexpr const char* kChief = "Records/Proxy/Chief.dbr";
    static constexpr const char* kChest = "Records/Proxy/Chest.dbr";
    static constexpr const char* kPool = "Records/Proxy/Pool.dbr";
    static constexpr const char* kAccessories = "Records/Proxy/Accessories.dbr";
    static constexpr const char* kBudget = "Records/Proxy/Budget.dbr";
    static constexpr const char* kProxy = "Records/Proxy/Proxy.dbr";

    void SetUp() override;

    // A budget record whose difficulty equation is the text.
    void Budget(const std::string& equation);
    // The game engine record's fields (per-difficulty arrays), then mounted.
    void EngineValues(const std::vector<GameRecordWriter::Field>& fields);
    // A proxy record of the class with the fields after it.
    void ProxyRecord(const std::string& path, const std::vector<GameRecordWriter::Field>& fields,
                     const char* className = "Proxy");
    // Made from the record (pools built at load), not yet in the world.
    Proxy* MakeProxy(const std::string& path = kProxy);
    // Made, put into the world at the position and given its first update.
    Proxy* PlaceProxy(const std::string& path, const Vec3& position);
    // The record names of the objects, in order.
    static std::vector<std::string> Names(const std::vector<uint32_t>& ids);
};

} // namespace GAME
