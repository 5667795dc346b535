/*
 * Chooses one further loot table by weight, creates it, hands on its own settings and lets it roll
 * into the caller's names. A chosen master table repeats this with the same depth counter, so a
 * chain that loops back on itself still ends.
 */
#include "Game/Items/Loot/LootMasterTable.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(LootMasterTable, LootBase)

void LootMasterTable::Load(const LoadTable& table)
{
    LootBase::Load(table);
    uint32_t total = 0;
    LootPicks::ReadList(table, "lootName", "lootWeight", TableIterations, true, entries, total);
}

void LootMasterTable::SetLevel(unsigned parent, unsigned averagePlayer)
{
    parentLevel = parent;
    averagePlayerLevel = averagePlayer;
}

void LootMasterTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                                  int& depth)
{
    // With a depth of 1 one more table is created and receives 0; if that is a master table too,
    // it drops nothing.
    if (entries.empty() || depth < 1)
        return;
    --depth;
    const LootEntry* chosen = LootPicks::Strict(entries, random);
    if (chosen == nullptr)
        return;
    ObjectManager* objects = ObjectManager::Get();
    LootBase* table = objects->CreateObjectFromFile<LootBase>(chosen->record);
    if (table == nullptr)
        return; // "LootMasterTable: Unable to create LootBase": nothing drops
    // The new table knows nothing of this roll, so level, switch and modifiers must be set before
    // it rolls.
    table->SetLevel(parentLevel, averagePlayerLevel);
    table->SetNoBrokenItems(noBrokenItems);
    table->SetRandomizerWeightModifiers(modifiers);
    table->GetLootName(item, prefix, suffix, random, depth);
    objects->DestroyObjectEx(table, __FILE__, __LINE__);
}

} // namespace GAME
