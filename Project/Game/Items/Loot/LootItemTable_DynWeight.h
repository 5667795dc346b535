#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Items/LootBase.h"
#include "Game/Rules/DesignerEquation.h"

namespace GAME {

// An item table whose weights follow the item levels: designer equations
// choose the least, greatest and target item level for the dropper's and
// the players' levels, and "bellSlope" gives the percentage of
// "defaultWeight" an item keeps by its distance from the target.
class LootItemTable_DynWeight : public LootBase, public EquationInterface<float>
{
    GAME_DECLARE_CLASS(LootItemTable_DynWeight)

public:
    LootItemTable_DynWeight();
    ~LootItemTable_DynWeight() override;

    void Load(const LoadTable& table) override;
    void SetLevel(unsigned parentLevel, unsigned averagePlayerLevel) override;
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                     int& depth) override;
    void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) override;
    bool GetDesignerVariable(const char* name, float& value) override;

    struct Entry
    {
        std::string record;
        int level = 0;
        uint32_t weight = 0;
        bool valid = false;
    };
    // Once per table: evaluates the equations, marks the valid entries and
    // weighs them. Rolling does it first.
    void Process();
    const std::vector<Entry>& GetEntries() const { return entries; }
    int GetMinLevel() const { return minLevel; }
    int GetMaxLevel() const { return maxLevel; }
    int GetTargetLevel() const { return targetLevel; }
    uint32_t GetTotalWeight() const { return totalWeight; }

private:
    // value + 0.5 truncated, 0 without the equation, clamped to the entries' levels.
    int EvaluateLevel(DesignerEquation_Algebra* equation) const;

    std::vector<Entry> entries;
    uint32_t defaultWeight = 0;
    std::vector<float> bellSlope;
    std::unique_ptr<DesignerEquation_Algebra> minEquation;
    std::unique_ptr<DesignerEquation_Algebra> maxEquation;
    std::unique_ptr<DesignerEquation_Algebra> targetEquation;
    int leastItemLevel = 16777215;
    int greatestItemLevel = 0;
    unsigned parentLevel = 0;
    unsigned averagePlayerLevel = 0;
    unsigned gameDifficulty = 0;
    bool processed = false;
    int minLevel = 0;
    int maxLevel = 0;
    int targetLevel = 0;
    uint32_t totalWeight = 0;
    std::size_t testCursor = 0;
};

} // namespace GAME
