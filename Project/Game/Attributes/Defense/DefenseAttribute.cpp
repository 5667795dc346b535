/*
 * Turns defense records into values that can be scaled, jittered, priced, shown as text and rolled
 * into a combat accumulator. Loading reads the chances and values, and a successful load ends by
 * handing the object to its store, which then drives the rest. DefenseAttribute_Typical holds the
 * shared work on a value list, while the kinds derived from it differ mainly in which accumulator
 * call receives the rolled value and which cost sum it is added to. The base protection classes
 * stand apart: they have no chance and combine a per-level value with one bonus each from prefix
 * and suffix.
 */
#include "Game/Attributes/Defense/DefenseAttribute.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Game/Attributes/Defense/DefenseAttributeStore.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

std::u16string Localized(const char* tag, float value)
{
    return LocalizationManager::Instance()->Localize(tag, static_cast<double>(value));
}

} // namespace

// ---- DefenseAttribute ----

float DefenseAttribute::Jitter(float value, float percent, RandomUniform& random)
{
    // The float product in this order: 20 % of 100 spreads by 19.
    return JitterByStep(value, percent * 0.01f * value, random);
}

// Adds the percentage cut to a whole number, so small values may not move: 50 percent of 7 adds 3
// and gives 10, 25 percent of 3 adds 0. The float product can fall just short of a whole number,
// which makes 20 percent of 100 add 19 and give 119.
float DefenseAttribute::Scale(float value, float percent)
{
    return value + static_cast<float>(TruncateToInt(percent * 0.01f * value));
}

// Reads only the chances. It adds nothing to the store, so a subclass that calls it must do that
// itself once its own values are in.
bool DefenseAttribute::LoadFromTable(DefenseAttributeStore& /*store*/, const LoadTable& table, bool /*required*/)
{
    if (loadChanceTag != nullptr)
        table.GetArrayReal(loadChanceTag, chances);
    return true;
}

// ---- DefenseAttribute_Typical ----

bool DefenseAttribute_Typical::LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool required)
{
    DefenseAttribute::LoadFromTable(store, table, required);
    LoadAttributeList(table, loadValueTag, values);
    if (values.empty())
    {
        // Returning before AddAttribute leaves ownership with the caller, which is why
        // DefenseAttributeStore::Create can delete the object on false.
        if (!required)
            return false;
        values.assign(1, 0.0f);
    }
    // Handing over comes last: once the store has the pointer, no path may return false, or the
    // caller would delete an object the store still holds.
    store.AddAttribute(this);
    return true;
}

std::u16string DefenseAttribute_Typical::Line(unsigned level) const
{
    std::u16string line;
    const float chance = GetChance(level);
    if (chance > 0.0f)
        line += Localized("ChanceOfTag", chance);
    line += Localized(displayTag, GetValue(level));
    return line;
}

void DefenseAttribute_Typical::CreateText(unsigned level, std::vector<std::u16string>& /*first*/,
                                          std::vector<std::u16string>& second) const
{
    if (GetValue(level) != 0.0f)
        second.push_back(Line(level));
}

void DefenseAttribute_Typical::CreateNextText(unsigned level, unsigned nextLevel, std::vector<std::u16string>& /*first*/,
                                              std::vector<std::u16string>& second) const
{
    // Compares the chance too, because a level may change only that; the line written is the
    // complete one for nextLevel, not the difference.
    if (GetValue(nextLevel) != GetValue(level) || GetChance(nextLevel) != GetChance(level))
        second.push_back(Line(nextLevel));
}

void DefenseAttribute_Typical::ScaleAttribute(float percent)
{
    if (percent == 0.0f)
        return;
    for (float& value : values)
        value = Scale(value, percent);
}

void DefenseAttribute_Typical::AddJitter(float percent, RandomUniform* random)
{
    // The generator is dereferenced only past this check, so JitterPercentInForce has to give 0 or
    // less when random is null.
    const float clamped = JitterPercentInForce(percent, random);
    if (clamped <= 0.0f)
        return;
    for (float& value : values)
        value = Jitter(value, clamped, *random);
}

bool DefenseAttribute_Typical::Roll(CombatAttributeAccumulator& accumulator, unsigned level, bool force,
                                    float& value) const
{
    // The multiplier starts at 1 so that the value passes unchanged unless RollAttributeChance
    // alters it. On failure value is left untouched, and callers must use it only after true.
    float multiplier = 1.0f;
    if (!RollAttributeChance(accumulator, GetChance(level), force, multiplier))
        return false;
    value = GetValue(level) * multiplier;
    return true;
}

// Weighs the level-1 value by its chance: 40 at a 25 percent chance costs as 10. A chance of 0 or
// less means no weighing, so the full 40 counts.
float DefenseAttribute_Typical::CostValue() const
{
    float value = GetValue(1);
    const float chance = GetChance(1);
    if (chance > 0.0f)
        value = chance * 0.01f * value;
    return value;
}

// ---- Kinds ----

namespace {

// Zero amounts are skipped so that count tells how many attributes really contributed. Negative
// amounts do pass: they lower the sum and still raise the count.
void AddCost(float& field, int32_t& count, float value)
{
    if (value == 0.0f)
        return;
    field += value;
    ++count;
}

} // namespace

void DefenseAttributeAbs::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                           RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddResistance(type, value, false);
}

void DefenseAttributeAbs::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    AddCost(info.base, info.count, CostValue());
}

void DefenseAttributeAbsRestricted::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                     RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddResistance(type, value, true);
}

void DefenseAttributeAbsMod::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                              RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddDefenseModifier(new CombatAttributeAbsDefenseMod(type, value));
}

void DefenseAttributeAbsMod::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    AddCost(info.mod, info.count, CostValue());
}

void DefenseAttributeDur::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                           RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddDefense(new CombatAttributeDurDefense(type, value));
}

void DefenseAttributeDur::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    AddCost(info.baseDuration, info.count, CostValue());
}

void DefenseAttributeDurMod::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                              RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddDefenseModifier(new CombatAttributeDurDefenseMod(type, value));
}

void DefenseAttributeDurMod::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    AddCost(info.modDuration, info.count, CostValue());
}

void DefenseAttributeMisc::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                            RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (Roll(accumulator, level, force, value))
        accumulator.AddDefense(new CombatAttributeDefenseMisc(type, value));
}

void DefenseAttributeAbsTriple::AddToAccumulator(CombatAttributeAccumulator& accumulator, unsigned level,
                                                 RandomUniform& /*random*/, bool force) const
{
    float value = 0.0f;
    if (!Roll(accumulator, level, force, value))
        return;
    // One roll serves all three targets, so they get the same value together or none of them gets
    // any.
    for (CombatAttributeType target : targets)
        accumulator.AddResistance(target, value, false);
}

// ---- Base protection ----

bool DefenseAttribute_BaseProtectionAbsorption::LoadFromTable(DefenseAttributeStore& store, const LoadTable& table,
                                                              bool /*required*/)
{
    // Without an engine the absorption keeps its initial 0, and AddToAccumulator then adds
    // nothing.
    if (gGameEngine != nullptr)
        absorption = gGameEngine->GetArmorDefensiveAbsorption();
    table.GetArrayReal("defensiveProtection", protection);
    // Added even when the record holds no protection, so an item whose protection comes from
    // affixes alone still counts.
    store.AddAttribute(this);
    return true;
}

bool DefenseAttribute_BaseProtectionAbsorption::LoadFromTable(DefenseAttributeStore& store, const LoadTable& table,
                                                              const LoadTable* prefix, const LoadTable* suffix,
                                                              bool required)
{
    // Each affix gives a single number that applies at every level, unlike the table's list; a
    // null affix leaves its bonus at 0.
    if (prefix != nullptr)
        prefixProtection = prefix->GetFloat("defensiveProtection", 0.0f);
    if (suffix != nullptr)
        suffixProtection = suffix->GetFloat("defensiveProtection", 0.0f);
    return LoadFromTable(store, table, required);
}

DefenseAttribute_BaseProtectionAbsorption* DefenseAttribute_BaseProtectionAbsorption::Create_BaseAbsorptionProtection(
    DefenseAttributeStore& store, const LoadTable& table, const LoadTable* prefix, const LoadTable* suffix,
    float jitterPercent, CombatAttributeRegion region)
{
    auto* attribute = new DefenseAttribute_BaseProtectionAbsorption();
    // The result can be ignored, as this load returns true in every case and the store owns the
    // object from here on.
    attribute->LoadFromTable(store, table, prefix, suffix, false);
    attribute->SetRegion(region);
    // Jitter must follow the load: it works on the affix bonuses, which are 0 until then.
    attribute->AddJitter(jitterPercent, store.GetRandomGen());
    return attribute;
}

void DefenseAttribute_BaseProtectionAbsorption::CreateText(unsigned level, std::vector<std::u16string>& first,
                                                           std::vector<std::u16string>& second) const
{
    const float value = GetProtection(level);
    if (value != 0.0f)
        first.push_back(Localized("DefenseAbsorptionProtection", value));
    const float bonus = suffixProtection + prefixProtection;
    if (bonus != 0.0f)
        second.push_back(Localized("DefenseAbsorptionProtectionBonus", bonus));
}

void DefenseAttribute_BaseProtectionAbsorption::AddToAccumulator(CombatAttributeAccumulator& accumulator,
                                                                 unsigned level, RandomUniform& /*random*/,
                                                                 bool /*force*/) const
{
    // The affix bonuses join the protection of the requested level: 100 with bonuses of 10 and 5
    // gives a packet of 115. A total of 0 or below adds none.
    const float value = GetProtection(level) + suffixProtection + prefixProtection;
    if (value > 0.0f && absorption > 0.0f)
        accumulator.AddDefense(new CombatAttributeDefense_AbsorptionProtection(absorption, value, region));
}

void DefenseAttribute_BaseProtectionAbsorption::ScaleAttribute(float percent)
{
    if (percent == 0.0f)
        return;
    // The affix bonuses are left out here, the reverse of AddJitter, which changes only them.
    for (float& value : protection)
        value = Scale(value, percent);
}

void DefenseAttribute_BaseProtectionAbsorption::AddJitter(float percent, RandomUniform* random)
{
    const float clamped = JitterPercentInForce(percent, random);
    if (clamped <= 0.0f)
        return;
    if (prefixProtection > 0.0f)
        prefixProtection = Jitter(prefixProtection, clamped, *random);
    if (suffixProtection > 0.0f)
        suffixProtection = Jitter(suffixProtection, clamped, *random);
}

void DefenseAttribute_BaseProtectionAbsorption::GetCostInfo(CostInfo_DefenseAttributes& info) const
{
    AddCost(info.armor, info.count, GetProtection(1) + suffixProtection + prefixProtection);
}

void DefenseAttribute_SkillProtectionAbsorption::CreateText(unsigned level, std::vector<std::u16string>& /*first*/,
                                                            std::vector<std::u16string>& second) const
{
    // Writes to the second list where the base class uses the first, and leaves out the affix
    // bonuses.
    const float value = GetProtection(level);
    if (value != 0.0f)
        second.push_back(Localized("DefenseAbsorptionProtection", value));
}

void DefenseAttribute_SkillProtectionAbsorption::CreateNextText(unsigned level, unsigned nextLevel,
                                                                std::vector<std::u16string>& /*first*/,
                                                                std::vector<std::u16string>& second) const
{
    if (GetProtection(nextLevel) != GetProtection(level))
        second.push_back(Localized("DefenseAbsorptionProtection", GetProtection(nextLevel)));
}

} // namespace GAME
