#include "Game/Combat/CombatAttributeDefense.h"

#include <algorithm>
#include <typeinfo>

#include "Game/Characters/Character.h"

namespace GAME {

namespace {

bool SameKindAndType(const CombatAttribute& a, const CombatAttribute& b)
{
    return typeid(a) == typeid(b) && a.GetType() == b.GetType();
}

} // namespace

// ---- CombatAttributeAbsDefense ----

void CombatAttributeAbsDefense::ModifyAbsoluteDefense(CombatAttributeType t, float x)
{
    if (t == type)
        modifier += x;
}

float CombatAttributeAbsDefense::Capped(const Character& owner, float value)
{
    const float cap = owner.GetDefenseAttributeCap();
    return cap > 0.0f ? std::min(value, cap) : value;
}

void CombatAttributeAbsDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float reductionPercent, float reductionAbsolute)
{
    value = ApplyModifier(value, modifier);
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
    value = Reduce(value, reductionPercent, reductionAbsolute);
    modifier = 0.0f;
    value = Capped(owner, value);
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

bool CombatAttributeAbsDefense::MergeDefense(const CombatAttribute& other)
{
    if (!SameKindAndType(*this, other))
        return false;
    value += other.GetDefense();
    return true;
}

void CombatAttributeAbsDefenseRestricted::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                                  float /*reductionPercent*/, float /*reductionAbsolute*/)
{
    value = ApplyModifier(value, modifier);
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
    modifier = 0.0f;
    value = Capped(owner, value);
}

// ---- CombatAttributeDurDefense ----

void CombatAttributeDurDefense::ModifyDurationDefense(CombatAttributeType t, float x)
{
    if (t == type)
        modifier += x;
}

void CombatAttributeDurDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float /*reductionPercent*/, float /*reductionAbsolute*/)
{
    value = ApplyModifier(value, modifier);
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
    value = std::max(value, 0.0f);
    modifier = 0.0f;
    const float cap = owner.GetDefenseAttributeCap();
    if (cap > 0.0f)
        value = std::min(value, cap);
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

bool CombatAttributeDurDefense::MergeDefense(const CombatAttribute& other)
{
    if (!SameKindAndType(*this, other))
        return false;
    value += other.GetDefense();
    return true;
}

// ---- Misc and modifiers ----

void CombatAttributeDefenseMisc::ModifyAbsoluteDefense(CombatAttributeType t, float x)
{
    if (t == type)
        modifier += x;
}

void CombatAttributeDefenseMisc::Process(const Character& /*owner*/, float percent, float /*defensiveReduction*/,
                                         float reductionPercent, float reductionAbsolute)
{
    value = ApplyModifier(value, modifier);
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
    value = Reduce(value, reductionPercent, reductionAbsolute);
    modifier = 0.0f;
}

void CombatAttributeDefenseMisc::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += value;
}

void CombatAttributeAbsDefenseMod::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    if (target != nullptr)
        target->ModifyAbsoluteDefense(type, percent);
}

void CombatAttributeAbsDefenseMod::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += percent;
}

void CombatAttributeDurDefenseMod::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    if (target != nullptr)
        target->ModifyDurationDefense(type, percent);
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
