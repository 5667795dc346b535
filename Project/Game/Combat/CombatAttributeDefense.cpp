/*
 * Turns protections into cuts on damage packets. Modifiers gather first, Process folds them in and
 * applies the scaling, reductions and cap that the kind calls for, and Execute calls the damage
 * packet's reduce methods. Simple packets hold one value and armour two, while the resistance
 * table packs many values into one packet and has to give the same results as the separate packets
 * that SpellOut makes from it.
 */
#include "Game/Attributes/Combat/CombatAttributeDefense.h"

#include <algorithm>
#include <typeinfo>

#include "Game/Characters/Character.h"

namespace GAME {

// ---- CombatAttributeDefenseValue ----

void CombatAttributeDefenseValue::ApplyModifierAndPercent(float percent)
{
    // The gathered modifier is applied once and cleared. Unlike on the damage side, a negative
    // percent is ignored just as zero is.
    value = ApplyModifier(value, modifier);
    modifier = 0.0f;
    if (percent > 0.0f)
        value = ScaleBy(value, percent);
}

// Values add up only between packets of the same type and exactly the same class, so a restricted
// defense never merges with an ordinary one. The other packet is left as it is for the caller to
// delete.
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
    // A cap of zero or less means no cap. With a cap of 80, 95 becomes 80; there is no lower limit
    // here.
    const float cap = owner.GetDefenseAttributeCap();
    return cap > 0.0f ? std::min(value, cap) : value;
}

// ---- CombatAttributeAbsDefense ----

void CombatAttributeAbsDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float reductionPercent, float reductionAbsolute)
{
    ApplyModifierAndPercent(percent);
    // Reducing before capping lets the surplus absorb a reduction: a value of 95 that is reduced
    // to 85 still ends at a cap of 80.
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
    // Restricted defenses ignore both reductions but still obey the cap.
    ApplyModifierAndPercent(percent);
    value = Capped(owner, value);
}

// ---- CombatAttributeDurDefense ----

void CombatAttributeDurDefense::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                        float /*reductionPercent*/, float /*reductionAbsolute*/)
{
    ApplyModifierAndPercent(percent);
    // The floor at zero means this defense can never lengthen an effect; the reductions are not
    // applied.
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
    // This kind takes the reductions but has neither cap nor floor.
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
    // Percent, the flat reduction and the general reductions touch protection only; absorption
    // changes through its own modifier alone.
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
    // Armour counts when it covers the region hit, or when either side is FullyProtected.
    if (hitRegion != region && hitRegion != FullyProtected && region != FullyProtected)
        return;
    // Sends two numbers that base physical packets sum for their armour formula. Absorption 60
    // with protection 50 sends 30 here and 50 below.
    target->ReduceAbsoluteDamage(CombatAttributeType_AbsorptionProtection, absorption * 0.01f * protection);
    target->ReduceAbsoluteDamage(CombatAttributeType_Protection, protection);
}

void CombatAttributeDefense_AbsorptionProtection::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    absolute += protection;
}

// ---- Resistance table ----
// Every step below is the one its entry's packet kind takes, with the same
// float operations in the same order.

bool CombatAttributeResistances::Add(CombatAttributeType entryType, float value, bool restricted)
{
    // Types must fit the 64 bits of typeMask. On false nothing was stored, and the caller still
    // has to place the value elsewhere.
    if (IsFull() || entryType < 0 || entryType >= 64)
        return false;
    entries[count++] = Entry{value, 0.0f, static_cast<uint8_t>(entryType), restricted};
    // Records that the type is present, so lookups for absent types can stop without a scan; type
    // 5 sets bit 5.
    typeMask |= uint64_t{1} << entryType;
    return true;
}

void CombatAttributeResistances::AddTotalOfType(CombatAttributeType entryType, float& total) const
{
    // The range test comes first because shifting by a negative count or by 64 and more is
    // undefined.
    if (entryType < 0 || entryType >= 64 || (typeMask & (uint64_t{1} << entryType)) == 0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].type == entryType)
            total += entries[i].value;
}

void CombatAttributeResistances::SpellOut(std::vector<CombatAttribute*>& into) const
{
    // Creates one packet per entry, with its value and waiting modifier, and leaves the table
    // unchanged. Whoever holds the list must delete them.
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = entries[i];
        const auto entryType = static_cast<CombatAttributeType>(entry.type);
        if (entry.restricted)
            into.push_back(new CombatAttributeAbsDefenseRestricted(entryType, entry.value, entry.modifier));
        else
            into.push_back(new CombatAttributeAbsDefense(entryType, entry.value, entry.modifier));
    }
}

void CombatAttributeResistances::ModifyAbsoluteDefense(CombatAttributeType t, float x)
{
    // Continues after a match, since a type can have a restricted and an ordinary entry, and both
    // take the bonus.
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].type == t)
            entries[i].modifier += x;
}

void CombatAttributeResistances::Process(const Character& owner, float percent, float /*defensiveReduction*/,
                                         float reductionPercent, float reductionAbsolute)
{
    const float cap = owner.GetDefenseAttributeCap();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        float value = ApplyModifier(entry.value, entry.modifier);
        entry.modifier = 0.0f;
        if (percent > 0.0f)
            value = ScaleBy(value, percent);
        // Keeps restricted entries in step with CombatAttributeAbsDefenseRestricted, which skips
        // the reductions as well.
        if (!entry.restricted)
            value = Reduce(value, reductionPercent, reductionAbsolute);
        entry.value = cap > 0.0f ? std::min(value, cap) : value;
    }
}

void CombatAttributeResistances::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    // Hands over the whole table in one call; the damage packet walks the entries itself.
    if (target != nullptr)
        target->ReduceAbsoluteDamageByTable(*this);
}

void CombatAttributeResistances::GetTotalDefense(float& absolute, float& /*overTime*/) const
{
    for (std::size_t i = 0; i < count; ++i)
        absolute += entries[i].value;
}

bool CombatAttributeResistances::MergeDefense(const CombatAttribute& other)
{
    const CombatAttributeType otherType = other.GetType();
    if (otherType < 0 || otherType >= 64 || (typeMask & (uint64_t{1} << otherType)) == 0)
        return false;
    bool restricted = false;
    // Only these two exact classes can be folded in; the flag then selects an entry of the same
    // kind.
    if (typeid(other) == typeid(CombatAttributeAbsDefenseRestricted))
        restricted = true;
    else if (typeid(other) != typeid(CombatAttributeAbsDefense))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        if (entry.type == otherType && entry.restricted == restricted) {
            entry.value += other.GetDefense();
            return true;
        }
    }
    // The type is present only with the other restricted setting, so the packet stays separate and
    // its owner keeps it.
    return false;
}

} // namespace GAME
