#include "Game/Items/LootLoader.h"

#include <memory>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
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
    std::unique_ptr<Object> probe(LootBase::GetStaticClassInfo().CreateObject(className.c_str()));
    return probe != nullptr;
}

} // namespace

const char* LootLoader::GetLocationName(Location location)
{
    const int index = static_cast<int>(location);
    return index >= 0 && index < static_cast<int>(std::size(kLocationNames)) ? kLocationNames[index] : "";
}

void LootLoader::SetLevel(unsigned level, unsigned boundingLevel)
{
    characterLevel = level;
    lootLevel = boundingLevel;
}

void LootLoader::Load(const LoadTable& table, Location location, unsigned count, unsigned difficulty)
{
    const std::string name = GetLocationName(location);
    if (name.empty() || count > kMaxEntries)
        return;
    for (unsigned n = 1; n <= count; ++n) {
        const std::string entry = name + "Item" + std::to_string(n);
        const int weight = table.GetInt("chanceToEquip" + entry, 0);
        if (weight <= 0)
            continue;
        std::string record = table.GetArrayValue("loot" + entry, difficulty, "");
        if (!record.empty())
            candidates.push_back({std::move(record), weight});
    }
}

void LootLoader::GetLootName(std::string& base, std::string& prefix, std::string& suffix, RandomUniform& random) const
{
    if (candidates.empty())
        return;
    long long total = 0;
    for (const Candidate& candidate : candidates)
        total += candidate.weight;
    const int draw = random.IGenerate(0, static_cast<int>(total));
    long long running = 0;
    const Candidate* chosen = &candidates.back();
    for (const Candidate& candidate : candidates) {
        running += candidate.weight;
        if (running >= draw) {
            chosen = &candidate;
            break;
        }
    }
    base = chosen->record;
    if (!IsLootTableRecord(base))
        return;
    ObjectManager* objects = ObjectManager::Get();
    LootBase* lootTable = objects->CreateObjectFromFile<LootBase>(base);
    if (lootTable == nullptr) {
        base.clear();
        return;
    }
    lootTable->SetLevel(characterLevel, lootLevel);
    lootTable->SetRandomizerWeightModifiers(weightModifiers);
    if (noBrokenItems)
        lootTable->SetNoBrokenItems();
    lootTable->OverrideTest(base, prefix, suffix, random);
    objects->DestroyObjectEx(lootTable, "Project/Game/LootLoader", __LINE__);
}

} // namespace GAME
