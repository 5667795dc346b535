#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Game/Items/Loot/LootPicks.h"

namespace GAME {

class RandomUniform;

// A loot table of plain weights that chooses an item and, through chances
// and outcome weights, its prefix and suffix. Its items may name further
// loot tables, which the loader follows; filled from its record for one use.
class LootTable : public Object
{
    GAME_DECLARE_CLASS(LootTable)

public:
    static constexpr unsigned TableIterations = 30;
    // How many randomizer tables one affix choice follows at most.
    static constexpr int kMaxRandomizerDepth = 5;

    // Loads the record only when its "Class" is exactly this class's name.
    virtual bool ManualLoad(const std::string& record);
    // One roll; nothing (the outputs untouched) when the items run out first.
    virtual void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random);
    // With the chance (percent, strictly), a reaching pick over the entries
    // into `out`, followed through randomizer tables; `out` untouched when
    // the chance fails or the entries run out first.
    virtual void GetRandomizerName(const std::vector<LootEntry>& entries, float chance, uint32_t total,
                                   std::string& out, RandomUniform& random);

private:
    std::vector<LootEntry> items;
    uint32_t itemTotal = 0;
    float prefixChance = 0.0f;
    std::vector<LootEntry> prefixes;
    uint32_t prefixTotal = 0;
    float suffixChance = 0.0f;
    std::vector<LootEntry> suffixes;
    uint32_t suffixTotal = 0;
    int bothPrefixSuffix = 0;
    int noPrefixNoSuffix = 0;
    int prefixOnly = 0;
    int suffixOnly = 0;
};

} // namespace GAME
