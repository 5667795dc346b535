/*
 * Rolls one item from a single record that serves twice: as a weighted item list and as the
 * randomizer for that item's prefix and suffix. Load has to come first, since both rolling calls
 * do nothing while the entries are empty. After it, GetLootName draws by weight, while
 * OverrideTest steps through the entries in order.
 */
#include "Game/Items/Loot/LootItemTable_FixedWeight.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Items/Loot/LootItemTableRandomizer.h"

namespace GAME {

GAME_REGISTER_CLASS(LootItemTable_FixedWeight, LootBase)

void RollItemTableAffixes(const LootBase& table, bool testMode, std::string& prefix, std::string& suffix,
                          RandomUniform& random)
{
    LootItemTableRandomizer randomizer;
    randomizer.LoadFromDatabase(table.GetObjectName());
    if (testMode) {
        // Test mode passes over the table's modifiers and its no-broken switch, so what the
        // dropper handed on has no effect here.
        randomizer.OverrideWeightsAndChance();
    } else {
        randomizer.SetWeightModifiers(table.GetRandomizerWeightModifiers());
        if (table.GetNoBrokenItems())
            randomizer.SetNoBrokenItems();
    }
    randomizer.GetRandomizerNames(prefix, suffix, random);
}

void LootItemTable_FixedWeight::Load(const LoadTable& table)
{
    LootBase::Load(table);
    uint32_t total = 0;
    LootPicks::ReadList(table, "lootName", "lootWeight", TableIterations, true, entries, total);
}

void LootItemTable_FixedWeight::GetLootName(std::string& item, std::string& prefix, std::string& suffix,
                                            RandomUniform& random, int& /*depth*/)
{
    if (entries.empty())
        return;
    const LootEntry* chosen = LootPicks::Strict(entries, random);
    // Returning before the affix roll leaves all three names as passed in, so no affix appears
    // without an item.
    if (chosen == nullptr)
        return;
    item = chosen->record;
    RollItemTableAffixes(*this, false, prefix, suffix, random);
}

void LootItemTable_FixedWeight::OverrideTest(std::string& item, std::string& prefix, std::string& suffix,
                                             RandomUniform& random)
{
    OverrideItemTableTest(*this, entries, testCursor, item, prefix, suffix, random);
}

} // namespace GAME
