#include "Game/Combat/CombatAttributeDefense.h"

#include <algorithm>
#include <typeinfo>

#include "Game/Characters/Character.h"

namespace GAME {

// ---- CombatAttributeDefenseValue ----

void CombatAttributeDefenseValue::ApplyModifierAndPercent(float percent)
{
    value = ApplyModifier(value, modifier);
    modifier = 0.0f;
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
}

bool CombatAttributeDefenseValue::MergeSameKind(const CombatAttribute& other)
{
    // The type first: it settles nearly every pair without comparing classes.
    if (other.GetType() != type || typeid(*this) != typeid(other))
        return false;
    value += other.GetDefense();
    return true;
}

float CombatAttributeDefenseValue::Capped(const Character& owner, float value)
{
    const float cap = owner.GetDefenseAttributeCap();
    return cap > 0.0f ? std::min(value, cap) : value;
}

// ---- CombatAttributeAbsDefense ----

void CombatAttributeAbsDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float reductionPercent, float reductionAbsolute)
{
    ApplyModifierAndPercent(percent);
    value = Capped(owner, Reduce(value, reductionPercent, reductionAbsolute));
}

void CombatAttributeAbsDefense::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    if (target != nullptr)
        target->ReduceAbsoluteDamage(type, value);
}

void CombatAttributeAbsDefense::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += value;
}

void CombatAttributeAbsDefenseRestricted::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                                  float /*reductionPercent*/, float /*reductionAbsolute*/)
{
    ApplyModifierAndPercent(percent);
    value = Capped(owner, value);
}

// ---- CombatAttributeDurDefense ----

void CombatAttributeDurDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float /*reductionPercent*/, float /*reductionAbsolute*/)
{
    ApplyModifierAndPercent(percent);
    value = Capped(owner, std::max(value, 0.0f));
}

void CombatAttributeDurDefense::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    if (target != nullptr)
        target->ReduceDurationDamage(type, value);
}

void CombatAttributeDurDefense::GetTotalDefense(float& /*absolute*/, float& overTime) const
{
    overTime += value;
}

// ---- Misc ----

void CombatAttributeDefenseMisc::Process(const Character& /*owner*/, float percent, float /*defensiveReduction*/,
                                         float reductionPercent, float reductionAbsolute)
{
    ApplyModifierAndPercent(percent);
    value = Reduce(value, reductionPercent, reductionAbsolute);
}

void CombatAttributeDefenseMisc::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += value;
}

// ---- Armour ----

void CombatAttributeDefense_AbsorptionProtection::ModifyAbsoluteDefense(CombatAttributeType t, float x)
{
    if (t == CombatAttributeType_Absorption)
        absorptionModifier += x;
    else if (t == CombatAttributeType_Protection)
        protectionModifier += x;
}

void CombatAttributeDefense_AbsorptionProtection::Process(const Character& /*owner*/, float percent,
                                                          float defensiveReduction, float reductionPercent,
                                                          float reductionAbsolute)
{
    absorption = ApplyModifier(absorption, absorptionModifier);
    protection = ApplyModifier(protection, protectionModifier);
    if (percent > 0.0f)
        protection = ScaleBy(protection, percent);
    protection -= defensiveReduction;
    protection = Reduce(protection, reductionPercent, reductionAbsolute);
    absorptionModifier = 0.0f;
    protectionModifier = 0.0f;
}

void CombatAttributeDefense_AbsorptionProtection::Execute(CombatAttribute* target, CombatAttributeRegion hitRegion)
{
    if (target == nullptr)
        return;
    if (hitRegion != region && hitRegion != FullyProtected && region != FullyProtected)
        return;
    target->ReduceAbsoluteDamage(CombatAttributeType_AbsorptionProtection, absorption * 0.01f * protection);
    target->ReduceAbsoluteDamage(CombatAttributeType_Protection, protection);
}

void CombatAttributeDefense_AbsorptionProtection::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += protection;
}

} // namespace GAME
