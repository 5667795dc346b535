/*
 * Holds a skill attribute as up to three parts, a per-level base list and one value each from a
 * prefix and a suffix, every part with its own chance. Loading fills the parts, jitter and scaling
 * change them in place, and the results go out as text lines, cost sums or accumulator entries.
 * GetTotalValue does the chance rolls for both kinds; the Val and Mod classes differ in which
 * accumulator and cost sums they feed. The concrete classes supply the type, record keys and
 * display tag. AddJitter has to follow LoadBaseTable, which replaces the values it works on.
 */
#include "Game/Attributes/Skill/SkillAttribute.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"

namespace GAME {

namespace {

// Level 1 is the first entry and a level past the end takes the last: with 10 and 15, level 1
// gives 10 and level 5 gives 15. Level 0 needs its own test because level - 1 would wrap around
// and pick the last entry.
float AtLevelOrZero(const std::vector<float>& list, unsigned level)
{
    if (level == 0 || list.empty())
        return 0.0f;
    return list[std::min<std::size_t>(level - 1, list.size() - 1)];
}

// A chance of 0, or of 100 and more, is no roll at all.
void AddByChance(float value, float chance, float& sureSum, float& chanceSum, RandomUniform* generator)
{
    if (chance <= 0.0f || chance >= 100.0f) {
        // A missing chance key reads as 0, so a value without a chance lands here and always
        // counts.
        sureSum += value;
        return;
    }
    // The roll depends on the chance alone, so a value of 0 with a chance of 25 still uses up a
    // draw. Without a generator a chance value adds nothing.
    if (generator != nullptr && generator->FGenerate(0.0f, 100.0f) <= chance)
        chanceSum += value;
}

// "ChanceOfTag" of the chance when there is one, then the display tag of the value.
std::u16string Line(const char* displayTag, float value, float chance)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    std::u16string text;
    // A chance of 100 or more is still written out here, although AddByChance treats it as sure.
    if (chance > 0.0f)
        text = localization->Localize("ChanceOfTag", static_cast<double>(chance));
    text += localization->Localize(displayTag, static_cast<double>(value));
    return text;
}

} // namespace

// At 20 percent, both 40 and -40 get a step of 8.
float SkillAttribute::Jitter(float value, float percent, RandomUniform& generator)
{
    // The step is a magnitude: a negative value moves both ways as well.
    return JitterByStep(value, std::fabs(value * percent * 0.01f), generator);
}

// Only whole points are added: 15 scaled by 10 percent gains 1 and becomes 16, while 5 gains
// nothing and stays 5.
float SkillAttribute::Scale(float value, float percent)
{
    return value + static_cast<float>(TruncateToInt(value * percent * 0.01f));
}

float SkillAttribute::GetValue(unsigned level) const
{
    return AtLevelOrZero(values, level);
}

float SkillAttribute::GetChance(unsigned level) const
{
    return AtLevelOrZero(chances, level);
}

// Chances do not count: an attribute with a chance but no value is empty.
bool SkillAttribute::IsNotEmpty() const
{
    return !values.empty() || prefixValue != 0.0f || suffixValue != 0.0f;
}

std::size_t SkillAttribute::CalculateAllocatedMemory() const
{
    // Counts the reserved space of the two lists, not just the used part, and leaves out the
    // object itself.
    return (values.capacity() + chances.capacity()) * sizeof(float);
}

void SkillAttribute::LoadBaseTable(const LoadTable& table)
{
    LoadAttributeList(table, valueKey, values);
    // The chances are replaced along with the values; the prefix and suffix parts stay as they
    // are.
    chances.clear();
    table.GetArrayReal(chanceKey, chances);
}

void SkillAttribute::LoadPrefixTable(const LoadTable& table, RandomUniform* generator)
{
    // An affix has one value for all levels. Its jitter percent comes from the affix's own record,
    // is not capped as in AddJitter, and leaves the chance alone.
    prefixValue = table.GetFloat(valueKey, 0.0f);
    if (generator != nullptr)
        prefixValue = Jitter(prefixValue, table.GetFloat("lootRandomizerJitter", 0.0f), *generator);
    prefixChance = table.GetFloat(chanceKey, 0.0f);
}

void SkillAttribute::LoadSuffixTable(const LoadTable& table, RandomUniform* generator)
{
    suffixValue = table.GetFloat(valueKey, 0.0f);
    if (generator != nullptr)
        suffixValue = Jitter(suffixValue, table.GetFloat("lootRandomizerJitter", 0.0f), *generator);
    suffixChance = table.GetFloat(chanceKey, 0.0f);
}

void SkillAttribute::CreateText(unsigned level, std::vector<std::u16string>& lines) const
{
    // The three parts get separate lines and are not summed, as each may have its own chance.
    // Parts of 0 or below are not shown.
    const float value = GetValue(level);
    if (value > 0.0f)
        lines.push_back(Line(displayTag, value, GetChance(level)));
    if (prefixValue > 0.0f)
        lines.push_back(Line(displayTag, prefixValue, prefixChance));
    if (suffixValue > 0.0f)
        lines.push_back(Line(displayTag, suffixValue, suffixChance));
}

void SkillAttribute::CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& lines) const
{
    // Only the base part is compared, since the affix parts do not depend on the level. A change
    // in chance alone is enough: a value of 10 whose chance goes from 20 to 30 gets a line with
    // the new chance.
    const float next = GetValue(nextLevel);
    const float nextChance = GetChance(nextLevel);
    if (next != GetValue(level) || nextChance != GetChance(level))
        lines.push_back(Line(displayTag, next, nextChance));
}

void SkillAttribute::AddJitter(float percent, RandomUniform* generator)
{
    if (percent <= 0.0f || generator == nullptr)
        return;
    // A percent of 80 is treated as 50. Each level's value is then jittered separately, so the
    // steps between levels can shift; the affix parts were jittered when loaded.
    const float clamped = std::clamp(percent, 0.0f, 50.0f);
    for (float& value : values)
        value = Jitter(value, clamped, *generator);
}

void SkillAttribute::ScaleAttribute(float percent)
{
    if (percent == 0.0f)
        return;
    // Chances are not scaled. The results overwrite the stored values, so a second call scales the
    // already scaled numbers.
    for (float& value : values)
        value = Scale(value, percent);
    prefixValue = Scale(prefixValue, percent);
    suffixValue = Scale(suffixValue, percent);
}

void SkillAttribute::GetTotalValue(float& sureSum, float& chanceSum, RandomUniform* generator, unsigned level) const
{
    // Each part rolls for itself, in this order. A sure base of 10 with a prefix of 5 at chance 30
    // always gives sureSum 10, and adds 5 to chanceSum only when the roll is 30 or less.
    AddByChance(GetValue(level), GetChance(level), sureSum, chanceSum, generator);
    AddByChance(prefixValue, prefixChance, sureSum, chanceSum, generator);
    AddByChance(suffixValue, suffixChance, sureSum, chanceSum, generator);
}

// ---- Kinds ----

void SkillAttributeVal::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const
{
    float sure = 0.0f;
    float chance = 0.0f;
    GetTotalValue(sure, chance, &accumulator.GetRandomGen(), level);
    // Sure and chance sums go to separate entries of the accumulator, and a sum of 0 or below is
    // not passed on.
    if (sure > 0.0f)
        accumulator.AddValue(GetType(), sure);
    if (chance > 0.0f)
        accumulator.AddChanceValue(GetType(), chance);
}

void SkillAttributeVal::GetCostInfo(CostInfo_SkillAttributes& info) const
{
    // The base value alone: the affix parts are priced on their own.
    info.valueSum += GetValue(1);
    // The affix's chance plays no part in the cost, and a negative affix is neither summed nor
    // counted.
    for (float affix : {GetPrefixValue(), GetSuffixValue()}) {
        if (affix > 0.0f) {
            info.affixValueSum += affix;
            ++info.affixCount;
        }
    }
}

// Works like the Val kind, but feeds the accumulator's modifiers, which keeps the two apart even
// when they share a type.
void SkillAttributeMod::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned level) const
{
    float sure = 0.0f;
    float chance = 0.0f;
    GetTotalValue(sure, chance, &accumulator.GetRandomGen(), level);
    if (sure > 0.0f)
        accumulator.AddModifier(GetType(), sure);
    if (chance > 0.0f)
        accumulator.AddChanceModifier(GetType(), chance);
}

void SkillAttributeMod::GetCostInfo(CostInfo_SkillAttributes& info) const
{
    info.modifierSum += GetValue(1);
    // Modifier affixes are only counted; unlike the Val kind, their values are not summed.
    for (float affix : {GetPrefixValue(), GetSuffixValue()})
        if (affix > 0.0f)
            ++info.affixCount;
}

// ---- The five attributes ----

SkillAttributeVal_CooldownReduction::SkillAttributeVal_CooldownReduction()
    : SkillAttributeVal(SkillAttributeType_CooldownReduction, "skillCooldownReduction",
                        "skillCooldownReductionChance", "SkillCooldownReduction")
{
}

// Copies the whole object, so the clone keeps the loaded, jittered and scaled numbers without new
// draws. Each concrete class builds its own type here, as the caller holds only a base pointer.
std::unique_ptr<SkillAttribute> SkillAttributeVal_CooldownReduction::Clone() const
{
    return std::make_unique<SkillAttributeVal_CooldownReduction>(*this);
}

SkillAttributeVal_ManaCostReduction::SkillAttributeVal_ManaCostReduction()
    : SkillAttributeVal(SkillAttributeType_ManaCostReduction, "skillManaCostReduction",
                        "skillManaCostReductionChance", "SkillManaCostReduction")
{
}

std::unique_ptr<SkillAttribute> SkillAttributeVal_ManaCostReduction::Clone() const
{
    return std::make_unique<SkillAttributeVal_ManaCostReduction>(*this);
}

// Despite its name this is a Val kind, so its amount reaches the accumulator through AddValue and
// not AddModifier.
SkillAttributeVal_ProjectileSpeedModifier::SkillAttributeVal_ProjectileSpeedModifier()
    : SkillAttributeVal(SkillAttributeType_ProjectileSpeedModifier, "skillProjectileSpeedModifier",
                        "skillProjectileSpeedModifierChance", "SkillProjectileSpeedModifier")
{
}

std::unique_ptr<SkillAttribute> SkillAttributeVal_ProjectileSpeedModifier::Clone() const
{
    return std::make_unique<SkillAttributeVal_ProjectileSpeedModifier>(*this);
}

// Uses the same type as the Val class for cooldown reduction but its own record keys, so one
// record can carry both.
SkillAttributeMod_CooldownReduction::SkillAttributeMod_CooldownReduction()
    : SkillAttributeMod(SkillAttributeType_CooldownReduction, "skillCooldownReductionModifier",
                        "skillCooldownReductionModifierChance", "SkillCooldownReductionModifier")
{
}

std::unique_ptr<SkillAttribute> SkillAttributeMod_CooldownReduction::Clone() const
{
    return std::make_unique<SkillAttributeMod_CooldownReduction>(*this);
}

// Paired with the Val class for mana cost in the same way: a shared type, with separate keys and
// display tag.
SkillAttributeMod_ManaCostReduction::SkillAttributeMod_ManaCostReduction()
    : SkillAttributeMod(SkillAttributeType_ManaCostReduction, "skillManaCostReductionModifier",
                        "skillManaCostReductionModifierChance", "SkillManaCostReductionModifier")
{
}

std::unique_ptr<SkillAttribute> SkillAttributeMod_ManaCostReduction::Clone() const
{
    return std::make_unique<SkillAttributeMod_ManaCostReduction>(*this);
}

} // namespace GAME
