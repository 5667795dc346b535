/*
 * Loads a weighted list of names from a record and picks one name from it.
 */
#include "Game/Items/Loot/LootRandomizerTable.h"

#include <cstring>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(LootRandomizerTable, Object)

bool LootRandomizerTable::ManualLoad(const std::string& record)
{
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    // A refused record leaves the entries as they were, which on a new object means none.
    if (table == nullptr || std::strcmp(table->GetValue("Class", ""), "LootRandomizerTable") != 0)
        return false;
    LootPicks::ReadList(*table, "randomizerName", "randomizerWeight", TableIterations, false, entries, total);
    return true;
}

void LootRandomizerTable::GetRandomizerName(std::string& out, RandomUniform& random) const
{
    const LootEntry* chosen = LootPicks::Reaching(entries, total, random);
    // The empty name also ends a caller's chain, because ManualLoad refuses an empty record.
    out = chosen != nullptr ? chosen->record : std::string();
}

} // namespace GAME
