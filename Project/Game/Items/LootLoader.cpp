/*
 * Collects weighted records from a dropper's record and rolls one drop from them. The level,
 * switch and modifiers must be set and Load called before GetLootName, which picks a candidate and
 * then takes one of two paths. A record whose class is a LootBase becomes an object that rolls
 * with these settings. Any other goes through ValidateSelectLootRecursive, which leaves a plain
 * item's name as it is and follows LootTable records.
 */
#include "Game/Items/LootLoader.h"

#include <memory>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Loot/LootTable.h"
#include "Game/Items/LootBase.h"

namespace GAME {

namespace {

constexpr const char* kLocationNames[] = {"Head",     "Neck",      "Torso",   "LowerBody", "Forearm",
                                          "LeftHand", "RightHand", "Finger1", "Finger2",
                                          "Misc1",    "Misc2",     "Misc3"};

// Whether the record's class is a loot table, asked without making the
// record's object: a plain item record must not spend an object id here.
bool IsLootTableRecord(const std::string& record)
{
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return false;
    const std::string className = table->GetValue("Class", "");
    if (className.empty())
        return false;
    // A null probe means no table of the LootBase kind. LootTable is registered under Object
    // instead, so its records are left to ValidateSelectLootRecursive. The probe is freed on
    // return.
    std::unique_ptr<Object> probe(LootBase::GetStaticClassInfo().CreateObject(className.c_str()));
    return probe != nullptr;
}

} // namespace

const char* LootLoader::GetLocationName(Location location)
{
    const int index = static_cast<int>(location);
    return index >= 0 && index < static_cast<int>(std::size(kLocationNames)) ? kLocationNames[index] : "";
}

void LootLoader::SetLevel(unsigned parent, unsigned averagePlayer)
{
    parentLevel = parent;
    averagePlayerLevel = averagePlayer;
}

void LootLoader::Load(const LoadTable& table, Location location, unsigned count, unsigned index)
{
    const std::string name = GetLocationName(location);
    // Emptying the list here keeps the candidates of an earlier Load from being rolled for this
    // location.
    if (name.empty() || count > kMaxEntries) {
        candidates.clear();
        totalWeight = 0;
        return;
    }
    // For Head the first entry is read from "lootHeadItem1" and "chanceToEquipHeadItem1".
    const std::string tableKey = "loot" + name + "Item";
    const std::string weightKey = "chanceToEquip" + name + "Item";
    Load(table, tableKey.c_str(), weightKey.c_str(), count, index);
}

void LootLoader::Load(const LoadTable& table, const char* nameKey, const char* weightKey, unsigned count,
                      unsigned index)
{
    candidates.clear();
    totalWeight = 0;
    for (unsigned n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        const int weight = table.GetInt(std::string(weightKey) + number, 0);
        if (weight <= 0)
            continue;
        std::string record = table.GetArrayValue(std::string(nameKey) + number, index, "");
        if (record.empty())
            continue;
        candidates.push_back({std::move(record), weight});
        totalWeight += static_cast<uint32_t>(weight);
    }
}

void LootLoader::GetLootName(std::string& base, std::string& prefix, std::string& suffix, RandomUniform& random)
{
    if (candidates.empty())
        return;
    const int draw = random.IGenerate(0, static_cast<int>(totalWeight));
    int64_t running = 0;
    const Candidate* chosen = nullptr;
    for (const Candidate& candidate : candidates) {
        running += candidate.weight;
        // Weights 10 and 30 draw from 0 to 40: up to 10 takes the first candidate, 11 to 40 the
        // second.
        if (running >= draw) {
            chosen = &candidate;
            break;
        }
    }
    if (chosen == nullptr)
        return;
    base = chosen->record;
    if (!IsLootTableRecord(base)) {
        ValidateSelectLootRecursive(base, prefix, suffix, kMaxDepth, random);
        return;
    }
    ObjectManager* objects = ObjectManager::Get();
    LootBase* lootTable = objects->CreateObjectFromFile<LootBase>(base);
    // The name still holds the table's own record. Without this, a table that cannot be made or
    // that drops nothing would hand its record back as the item.
    base.clear();
    if (lootTable == nullptr)
        return;
    lootTable->SetNoBrokenItems(noBrokenItems);
    lootTable->SetRandomizerWeightModifiers(weightModifiers);
    lootTable->SetLevel(parentLevel, averagePlayerLevel);
    int depth = kMaxDepth;
    lootTable->GetLootName(base, prefix, suffix, random, depth);
    objects->DestroyObjectEx(lootTable, "Project/Game/LootLoader", __LINE__);
}

void LootLoader::ValidateSelectLootRecursive(std::string& item, std::string& prefix, std::string& suffix, int depth,
                                             RandomUniform& random)
{
    for (;; --depth) {
        LootTable table;
        if (!table.ManualLoad(item))
            return;
        // A LootTable leaves names untouched when its items run out or a chance fails, so the
        // previous table's choices must go first. An item left empty ends the loop at the next
        // ManualLoad.
        item.clear();
        prefix.clear();
        suffix.clear();
        table.GetLootName(item, prefix, suffix, random);
        // Tested after the roll, so a starting depth of 5 rolls at 5, 4, 3, 2, 1 and 0: six
        // tables.
        if (depth <= 0)
            return; // "Recursion too deep on LootLoader": the last choice stands
    }
}

} // namespace GAME
