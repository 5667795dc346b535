/*
 * Turns a record's numbers into an attribute's level values, then shows, prices and accumulates
 * them. The base, prefix and suffix loads each fill their own part, AddJitter and ScaleAttribute
 * rewrite stored parts in place, and GetValue joins the parts on reading. Pricing and accumulation
 * read through GetValue, so they follow the same level rules. The kinds further down mainly choose
 * the destination: the value or the modifier sum, and which cost sum.
 */
#include "Game/Attributes/Character/CharAttribute.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"

namespace GAME {

// ---- CharAttribute ----

float CharAttribute::Jitter(float value, float percent, RandomUniform& generator)
{
    // A value of 50 at 20 percent gives a step of 10, so the result lies between 40 and 60.
    return JitterByStep(value, value * percent * 0.01f, generator);
}

// Only the change is truncated, not the value: 55 at 10 percent gains 5 (from 5.5) and becomes 60,
// while 5 at 10 percent gains 0 and stays 5.
float CharAttribute::Scale(float value, float percent)
{
    return value + static_cast<float>(TruncateToInt(value * percent * 0.01f));
}

float CharAttribute::GetValue(unsigned index) const
{
    if (index == 0)
        return 0.0f;
    // With base values 5, 8 and 12, index 2 reads 8 and index 7 reads 12. An empty list leaves the
    // base at 0, so an attribute that comes from a prefix or suffix alone still has a value.
    float base = 0.0f;
    if (!baseValues.empty())
        base = baseValues[std::min<std::size_t>(index - 1, baseValues.size() - 1)];
    return base + prefixValue + suffixValue;
}

bool CharAttribute::IsNotEmpty() const
{
    return !baseValues.empty() || prefixValue != 0.0f || suffixValue != 0.0f;
}

void CharAttribute::LoadBaseTable(const LoadTable& table)
{
    LoadAttributeList(table, recordKey, baseValues);
}

// The affix record is read under the same key as the base record. A missing key gives 0, which
// Jitter returns without drawing from the generator.
void CharAttribute::LoadPrefixTable(const LoadTable& table, RandomUniform* generator)
{
    prefixValue = table.GetFloat(recordKey, 0.0f);
    if (generator != nullptr)
        prefixValue = Jitter(prefixValue, table.GetFloat("lootRandomizerJitter", 0.0f), *generator);
}

void CharAttribute::LoadSuffixTable(const LoadTable& table, RandomUniform* generator)
{
    suffixValue = table.GetFloat(recordKey, 0.0f);
    if (generator != nullptr)
        suffixValue = Jitter(suffixValue, table.GetFloat("lootRandomizerJitter", 0.0f), *generator);
}

void CharAttribute::CreateText(unsigned index, std::vector<std::u16string>& /*headerTexts*/,
                               std::vector<std::u16string>& texts) const
{
    const float value = GetValue(index);
    if (value != 0.0f)
        texts.emplace_back(LocalizationManager::Instance()->Localize(textTag, static_cast<double>(value)));
}

// Adds a line only when the next level changes the value. Past the end of the list both levels
// read the last entry, so nothing is added.
void CharAttribute::CreateNextText(unsigned index, unsigned nextIndex, std::vector<std::u16string>& /*headerTexts*/,
                                   std::vector<std::u16string>& texts) const
{
    const float value = GetValue(nextIndex);
    if (value != GetValue(index))
        texts.emplace_back(LocalizationManager::Instance()->Localize(textTag, static_cast<double>(value)));
}

// One entry serves every level from 1 up, and clearing the affix parts makes GetValue return
// exactly the value set here.
void CharAttribute::SetBaseValue(float value)
{
    baseValues.assign(1, value);
    prefixValue = 0.0f;
    suffixValue = 0.0f;
}

void CharAttribute::AddJitter(float percent, RandomUniform* generator)
{
    // Percent 0 has to stop here, because Jitter's spread is at least 1 and would still move the
    // values.
    if (percent <= 0.0f || generator == nullptr)
        return;
    const float clamped = std::clamp(percent, 0.0f, 50.0f);
    // Each non-zero entry takes its own draw, so levels move independently: 10 and 12 at 20
    // percent can end up as 12 and 10.
    for (float& value : baseValues)
        value = Jitter(value, clamped, *generator);
}

void CharAttribute::ScaleAttribute(float percent)
{
    if (percent == 0.0f)
        return;
    // The parts are truncated one by one: base 5 and prefix 5 at 50 percent become 7 and 7,
    // together 14, where scaling their sum of 10 would give 15.
    for (float& value : baseValues)
        value = Scale(value, percent);
    prefixValue = Scale(prefixValue, percent);
    suffixValue = Scale(suffixValue, percent);
}

// ---- Kinds ----

namespace {

// A zero would leave the sum alone but still raise the count, so it is skipped.
void AddCost(CostInfo_CharacterAttributes::Sum& sum, float value)
{
    if (value != 0.0f)
        sum.Add(value);
}

} // namespace

void CharAttributeVal::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const
{
    accumulator.AddValue(type, GetValue(index));
}

void CharAttributeVal::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    // Prices use level 1, with the prefix and suffix amounts included.
    AddCost(info.bonus, GetValue(1));
}

void CharAttributeValPri::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.primary, GetValue(1));
}

void CharAttributeValSec::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.secondary, GetValue(1));
}

void CharAttributeAttackSpeed::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.attackSpeed, GetValue(1));
}

void CharAttributeOtherSpeed::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.otherSpeed, GetValue(1));
}

void CharAttributeMod::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const
{
    accumulator.AddModifier(type, GetValue(index));
}

void CharAttributeMod::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.bonusModifier, GetValue(1));
}

void CharAttributePriMod::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.primaryModifier, GetValue(1));
}

void CharAttributeSecMod::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.secondaryModifier, GetValue(1));
}

void CharAttributeAttackSpeedMod::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.attackSpeedModifier, GetValue(1));
}

void CharAttributeOtherSpeedMod::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.otherSpeedModifier, GetValue(1));
}

// ---- Concrete attributes with their own rules ----

void CharAttributeVal_BaseAttackSpeed::LoadBaseTable(const LoadTable& table)
{
    CharAttributeVal::LoadBaseTable(table);
    // The tag is separate from the number under recordKey; the fallback tag keeps CreateText
    // supplied with something to look up.
    speedTag = table.GetValue("characterBaseAttackSpeedTag", "CharacterAttackSpeedNotSet");
}

void CharAttributeVal_BaseAttackSpeed::CreateText(unsigned /*index*/, std::vector<std::u16string>& headerTexts,
                                                  std::vector<std::u16string>& /*texts*/) const
{
    headerTexts.emplace_back(LocalizationManager::Instance()->Localize(speedTag.c_str()));
}

void CharAttributeVal_BaseAttackSpeed::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    AddCost(info.attackSpeed, GetValue(1));
}

// The accumulator applies a modifier only to values of its own type, so the same percentage is
// added under both types; with one call the other speed would stay unscaled.
void CharAttributeMod_AttackSpeed::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const
{
    const float value = GetValue(index);
    accumulator.AddModifier(CharAttributeType_AttackSpeed, value);
    accumulator.AddModifier(CharAttributeType_BaseAttackSpeed, value);
}

void CharAttributeMod_TotalSpeed::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned index) const
{
    // Nothing is added under the attribute's own type; the percentage is spread over the four
    // speeds it affects.
    const float value = GetValue(index);
    accumulator.AddModifier(CharAttributeType_RunSpeed, value);
    accumulator.AddModifier(CharAttributeType_AttackSpeed, value);
    accumulator.AddModifier(CharAttributeType_BaseAttackSpeed, value);
    accumulator.AddModifier(CharAttributeType_SpellCastSpeed, value);
}

void CharAttributeMod_TotalSpeed::GetCostInfo(CostInfo_CharacterAttributes& info) const
{
    const float value = GetValue(1);
    // Sum::Add is called directly below, without the zero check in AddCost, so it is made here.
    if (value == 0.0f)
        return;
    // A value of 10 adds 20 with count 2 here and 10 with count 1 to the other speeds, so sum over
    // count stays 10 in both.
    info.attackSpeedModifier.Add(2.0f * value, 2);
    info.otherSpeedModifier.Add(value, 1);
}

} // namespace GAME
