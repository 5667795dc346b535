#pragma once

#include <cstdint>
#include <string>

#include "Game/Attributes/Character/CharAttribute.h"
#include "Game/Attributes/Damage/DamageAttribute.h"
#include "Game/Attributes/Defense/DefenseAttribute.h"
#include "Game/Attributes/Skill/SkillAttribute.h"

namespace GAME {

// The skill augments an item carries: the sum of their levels and how many.
struct CostInfo_SkillAugments
{
    int32_t augmentLevel = 0;
    int32_t augmentCount = 0;
};

// A shield's block values from its record; zero for every other item.
struct CostInfo_ShieldAttributes
{
    float blockChance = 0.0f;
    float blockDefense = 0.0f;
    float blockAbsorption = 0.0f;
    float blockRecoveryTime = 0.0f; // seconds
};

// Every summary starts, and is cleared, to zero in all fields.
template <class Summary>
void ClearCostInfo(Summary& summary)
{
    summary = Summary{};
}

// How many attributes a summary counts; the item's total attribute count is
// the sum over its character, skill, damage, defense and augment summaries.
uint32_t GetCostInfoCount(const CostInfo_CharacterAttributes& info);
uint32_t GetCostInfoCount(const CostInfo_SkillAttributes& info);
uint32_t GetCostInfoCount(const CostInfo_DefenseAttributes& info);
uint32_t GetCostInfoCount(const CostInfo_DamageAttributes& info);
uint32_t GetCostInfoCount(const CostInfo_SkillAugments& info);

// Debugging dumps: a title line, then one line per field that is not zero
// (per value-and-count pair for the character summary). The engine log
// writes nothing, so callers hand the text to whatever listens.
std::string DumpCostInfo(const CostInfo_CharacterAttributes& info);
std::string DumpCostInfo(const CostInfo_SkillAttributes& info);
std::string DumpCostInfo(const CostInfo_DefenseAttributes& info);
std::string DumpCostInfo(const CostInfo_DamageAttributes& info);
// The retaliation store's summary has the damage fields but no base damage.
std::string DumpRetaliationCostInfo(const CostInfo_DamageAttributes& info);
std::string DumpCostInfo(const CostInfo_SkillAugments& info);
std::string DumpCostInfo(const CostInfo_ShieldAttributes& info);

} // namespace GAME
