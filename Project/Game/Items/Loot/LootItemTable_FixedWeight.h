#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Game/Items/LootBase.h"
#include "Game/Items/Loot/LootPicks.h"

namespace GAME {

// The affixes of an item table: its own record read as a randomizer, given
// the table's modifiers and no-broken switch; in test mode with every weight
// and chance overridden.
void RollItemTableAffixes(const LootBase& table, bool testMode, std::string& prefix, std::string& suffix,
                          RandomUniform& random);

// Test mode: each call takes the table's next entry in turn and rolls both affixes as test mode
// does.
template <class Entries>
void OverrideItemTableTest(const LootBase& table, const Entries& entries, std::size_t& cursor, std::string& item,
                           std::string& prefix, std::string& suffix, RandomUniform& random)
{
    if (entries.empty())
        return;
    if (cursor >= entries.size())
        cursor = 0;
    item = entries[cursor++].record;
    RollItemTableAffixes(table, true, prefix, suffix, random);
}

// An item table of fixed weights: "lootName1".."lootName30" with their
// "lootWeight"s; the affixes come from the same record.
class LootItemTable_FixedWeight : public LootBase
{
    GAME_DECLARE_CLASS(LootItemTable_FixedWeight)

public:
    static constexpr unsigned TableIterations = 30;

    void Load(const LoadTable& table) override;
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                     int& depth) override;
    void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) override;

    // Running sums, as the strict pick reads them.
    const std::vector<LootEntry>& GetEntries() const { return entries; }

private:
    std::vector<LootEntry> entries;
    std::size_t testCursor = 0;
};

} // namespace GAME
