/*
 * Keeps running sums in four arrays indexed by attribute type, with sure and chance contributions
 * held apart until GetValue combines them. The adders and GetValue share one range check, so a bad
 * type never becomes an array index.
 */
#include "Game/Attributes/Skill/SkillAttributeAccumulator.h"

#include <cmath>

namespace GAME {

namespace {

bool InRange(SkillAttributeType type)
{
    return type >= SkillAttributeType_CooldownReduction && type <= SkillAttributeType_ProjectileSpeedModifier;
}

} // namespace

void SkillAttributeAccumulator::AddValue(SkillAttributeType type, float value)
{
    if (InRange(type))
        values[type] += value;
}

void SkillAttributeAccumulator::AddChanceValue(SkillAttributeType type, float value)
{
    if (InRange(type))
        chanceValues[type] += value;
}

void SkillAttributeAccumulator::AddModifier(SkillAttributeType type, float value)
{
    if (InRange(type))
        modifiers[type] += value;
}

void SkillAttributeAccumulator::AddChanceModifier(SkillAttributeType type, float value)
{
    if (InRange(type))
        chanceModifiers[type] += value;
}

// Chance parts join before the modifier is applied, so the modifier scales them too. With value
// 10, chance value 5 and modifier 20, the result is 12 without chance and 18 with it.
float SkillAttributeAccumulator::GetValue(SkillAttributeType type, bool includeChance) const
{
    if (!InRange(type))
        return 0.0f;
    float value = values[type];
    float modifier = modifiers[type];
    if (includeChance) {
        value += chanceValues[type];
        modifier += chanceModifiers[type];
    }
    // The modifier scales the magnitude, so that it strengthens a negative value too.
    return value + std::fabs(value) * modifier * 0.01f;
}

// The generator is left as it is; emptying the sums does not restart its sequence.
void SkillAttributeAccumulator::Clear()
{
    values.fill(0.0f);
    chanceValues.fill(0.0f);
    modifiers.fill(0.0f);
    chanceModifiers.fill(0.0f);
}

} // namespace GAME
