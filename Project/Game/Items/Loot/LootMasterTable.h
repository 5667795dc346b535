#pragma once

#include <string>
#include <vector>

#include "Game/Items/LootBase.h"
#include "Game/Items/Loot/LootPicks.h"

namespace GAME {

// A table of loot tables: "lootName1".."lootName30" name further tables,
// weighted by their "lootWeight"s. A chain of them shares one depth counter.
class LootMasterTable : public LootBase
{
    GAME_DECLARE_CLASS(LootMasterTable)

public:
    static constexpr unsigned TableIterations = 30;

    void Load(const LoadTable& table) override;
    void SetLevel(unsigned parentLevel, unsigned averagePlayerLevel) override;
    // Nothing when the depth is spent; otherwise spends one level and lets
    // the chosen table roll.
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                     int& depth) override;

private:
    std::vector<LootEntry> entries;
    unsigned parentLevel = 0;
    unsigned averagePlayerLevel = 0;
};

} // namespace GAME
