/*
 * Carries damage from attacker to defender as packets, each kind with its own formulas. Bonuses
 * first gather in modifier fields, Process folds them in together with the attacker's stats,
 * defenses and shields then lower the numbers, and Execute hands the result to the defender.
 * Process resets the gathered modifiers, so later bonuses start from zero. Instant kinds centre on
 * one amount, damage over time holds a rate and a duration, and base physical splits itself into a
 * physical and a pierce part.
 */
#include "Game/Attributes/Combat/CombatAttributeDamage.h"

#include <algorithm>

#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Attributes/Combat/CombatAttributeDefense.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/DurationDamageManager.h"

namespace GAME {

namespace {

// The ApplyDamage calls here all get their stats record from this helper, so they share the same
// first field and differ by type.
PlayStatsDamageType CombatDamage(CombatAttributeType type)
{
    return PlayStatsDamageType{1, type};
}

} // namespace

// ---- CombatAttributeAbsDamage ----

void CombatAttributeAbsDamage::ModifyAbsoluteDamage(CombatAttributeType t, float x)
{
    // Bonuses for other types are ignored, which lets the accumulator offer each modifier to every
    // packet. The sum has no effect until Process.
    if (t == type)
        modifier += x;
}

void CombatAttributeAbsDamage::Process(const Character& owner, float percent, float /*offensiveReduction*/,
                                       float reductionPercent, float reductionAbsolute)
{
    // The order matters: gathered bonus, percent scaling, the owner's formula, then the
    // reductions, with the floor at zero last. A percent of 0 means no scaling, not zero damage.
    damage = ApplyModifier(damage, modifier);
    if (percent != 0.0f)
        damage = ScaleBy(damage, percent);
    damage = AfterPercent(owner, damage);
    damage = std::max(Reduce(damage, reductionPercent, reductionAbsolute), 0.0f);
    modifier = 0.0f;
}

// ---- CombatAttributeInstantDamage ----

void CombatAttributeInstantDamage::ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table)
{
    // Entries of the same type act one after another, each on the damage already lowered by the
    // one before. The flag tells ResistedBy whether the entry concerns this packet.
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        damage = ResistedBy(damage, table.GetEntryType(i) == type, table.GetEntry(i).value);
}

void CombatAttributeInstantDamage::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                           float shieldAbsorption)
{
    // The defender's formula decides the cut; the floor keeps a strong block from leaving negative
    // damage.
    damage = std::max(defender.DesignerCalculateShieldBlockDamageReduction(damage, shieldDefense, shieldAbsorption),
                      0.0f);
}

void CombatAttributeInstantDamage::ScaleDamage(float percent)
{
    if (percent > 0.0f)
        damage = ScaleBy(damage, percent);
}

void CombatAttributeInstantDamage::Execute(Character& defender)
{
    defender.ApplyDamage(damage, CombatDamage(type), type);
}

// Called from Process after percent scaling. Zero and negative values skip the owner's formula and
// come back unchanged.
float CombatAttributeAbsDamageElemental::AfterPercent(const Character& owner, float value) const
{
    return value > 0.0f ? owner.DesignerCalculateElementalDamage(value) : value;
}

// ---- The special instant kinds ----

void CombatAttributeAbsDamage_PercentLife::ReduceAbsoluteDamage(CombatAttributeType t, float x)
{
    // Answers to a resistance against its own type and also to one against Life.
    damage = ResistedBy(damage, t == type || t == CombatAttributeType_Life, x);
}

void CombatAttributeAbsDamage_PercentLife::Execute(Character& defender)
{
    // Here damage is a percentage of the life the defender has at this moment: 25 against 400
    // current life deals 100.
    if (damage > 0.0f)
        defender.ApplyDamage(defender.GetCurrentLife() * damage * 0.01f, CombatDamage(type), type);
}

void CombatAttributeAbsDamage_Disruption::Execute(Character& defender)
{
    // Passed on in whole thousandths, so 1.5 becomes 1500.
    if (damage > 0.0f)
        defender.CombatAddCooldownDamage(TruncateToInt(damage * 1000.0f));
}

void CombatAttributeAbsDamage_LifeLeech::Execute(Character& defender)
{
    if (damage > 0.0f)
        defender.CombatAddLifeLeechDamage(damage);
}

void CombatAttributeAbsDamage_ManaBurn::ModifyAbsoluteDamage(CombatAttributeType t, float x)
{
    // The bonus raises the ratio directly, not the gathered modifier that Process applies to the
    // damage.
    if (t == type)
        ratio += x;
}

void CombatAttributeAbsDamage_ManaBurn::ReduceAbsoluteDamage(CombatAttributeType t, float x)
{
    // The two numbers are resisted separately: damage sets how much mana burns, ratio how much of
    // the burned mana turns into damage.
    damage = ResistedBy(damage, t == type || t == CombatAttributeType_ManaLeach, x);
    ratio = ResistedBy(ratio, t == CombatAttributeType_ManaBurnRatio, x);
}

void CombatAttributeAbsDamage_ManaBurn::Execute(Character& defender)
{
    if (damage <= 0.0f)
        return;
    CharacterBio& bio = defender.GetCharacterBio();
    // Takes a percentage of the mana attribute but no more than the mana at hand. With an
    // attribute of 200, 50 current mana and damage 40, the 80 asked for is held to 50; a ratio of
    // 50 then deals 25.
    const float burned = std::min(bio.GetCurrentMana(), bio.GetAttribute(CharAttributeType_Mana) * damage * 0.01f);
    bio.AddManaFast(-burned);
    const float dealt = ratio * 0.01f * burned;
    if (dealt > 0.0f)
        defender.ApplyDamage(dealt, CombatDamage(type), type);
}

void CombatAttributeReflexDamage::Execute(Character& defender)
{
    // The amount goes in as the third argument, the place where CombatAttributeDurFixedDamage
    // passes its duration, with a fixed rate of 1.
    if (damage > 0.0f)
        defender.GetDurationDamageManager().AddFixedDamage(type, 1.0f, damage);
}

void CombatAttributeInfluenceDamage_Fear::Execute(Character& defender)
{
    // Amounts below 1 are dropped, so 0.8 has no effect, while the reflex kind accepts anything
    // above zero.
    if (damage >= 1.0f)
        defender.GetDurationDamageManager().AddFixedDamage(type, 1.0f, damage);
}

void CombatAttributeInfluenceDamage_Confusion::Execute(Character& defender)
{
    if (damage >= 1.0f)
        defender.GetDurationDamageManager().AddFixedDamage(type, 1.0f, damage);
}

void CombatAttributeInfluenceDamage_Taunt::Execute(Character& defender)
{
    if (damage > 0.0f)
        defender.CombatExertInfluenceTaunt(damage);
}

void CombatAttributeInfluenceDamage_Convert::Process(const Character& owner, float percent, float offensiveReduction,
                                                     float reductionPercent, float reductionAbsolute)
{
    CombatAttributeInfluenceDamage::Process(owner, percent, offensiveReduction, reductionPercent, reductionAbsolute);
    // The id is kept instead of a pointer, since the converter may no longer exist when Execute
    // looks it up. Process must therefore run before Execute.
    converterId = owner.GetObjectId();
}

void CombatAttributeInfluenceDamage_Convert::Execute(Character& defender)
{
    if (damage < 1.0f)
        return;
    ObjectManager* objects = ObjectManager::Get();
    const Character* converter = objects != nullptr ? objects->GetObject<Character>(converterId) : nullptr;
    if (converter == nullptr)
        return;
    // The converter may be at most five levels below the defender: level 10 can convert level 15
    // but not 16. The amount is passed on in whole thousandths.
    if (converter->GetConvertLevel() + 5 >= defender.GetConvertLevel())
        defender.JoinMe(converterId, TruncateToInt(damage * 1000.0f), true, false);
}

// ---- Damage over time ----

void CombatAttributeDurDamage::ModifyDurationDamage(CombatAttributeType t, float damagePercent, float durationPercent)
{
    if (t != type)
        return;
    // Rate and duration bonuses gather apart, because Process applies each to its own number.
    damageModifier += damagePercent;
    durationModifier += durationPercent;
}

void CombatAttributeDurDamage::Process(const Character& owner, float percent, float /*offensiveReduction*/,
                                       float reductionPercent, float reductionAbsolute)
{
    // The rate goes through the same steps as an instant amount.
    damagePerSecond = ApplyModifier(damagePerSecond, damageModifier);
    if (percent != 0.0f)
        damagePerSecond = ScaleBy(damagePerSecond, percent);
    damagePerSecond = AfterPercent(owner, damagePerSecond);
    damagePerSecond = std::max(Reduce(damagePerSecond, reductionPercent, reductionAbsolute), 0.0f);
    // The duration takes only its own bonus; percent, the owner's formula and the reductions leave
    // it alone.
    duration = std::max(ApplyModifier(duration, durationModifier), 0.0f);
    damageModifier = 0.0f;
    durationModifier = 0.0f;
}

void CombatAttributeDurDamage::ReduceAbsoluteDamage(CombatAttributeType t, float x)
{
    // Resistance lowers the rate only; the duration is shortened by ReduceDurationDamage.
    damagePerSecond = ResistedBy(damagePerSecond, t == type, x);
}

void CombatAttributeDurDamage::ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table)
{
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        damagePerSecond = ResistedBy(damagePerSecond, table.GetEntryType(i) == type, table.GetEntry(i).value);
}

void CombatAttributeDurDamage::ReduceDurationDamage(CombatAttributeType t, float x)
{
    // A value of 40 turns 5 seconds into 3, and anything above 100 stops at zero. Negative values
    // are ignored, so this cannot lengthen the duration.
    if (x > 0.0f && t == type)
        duration = std::max((1.0f - x * 0.01f) * duration, 0.0f);
}

void CombatAttributeDurDamage::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                       float shieldAbsorption)
{
    damagePerSecond = std::max(
        defender.DesignerCalculateShieldBlockDamageReduction(damagePerSecond, shieldDefense, shieldAbsorption), 0.0f);
}

void CombatAttributeDurDamage::ScaleDamage(float percent)
{
    if (percent > 0.0f)
        damagePerSecond = ScaleBy(damagePerSecond, percent);
}

void CombatAttributeDurDamage::GetTotalDamage(float& /*absolute*/, float& overTime) const
{
    // Adds the rate without multiplying by the duration: 10 per second for 3 seconds adds 10.
    overTime += damagePerSecond;
}

void CombatAttributeDurDamage::Execute(Character& defender)
{
    defender.GetDurationDamageManager().AddDamage(type, damagePerSecond, duration);
}

float CombatAttributeDurDamageElemental::AfterPercent(const Character& owner, float value) const
{
    return value > 0.0f ? owner.DesignerCalculateElementalDurationDamage(value) : value;
}

void CombatAttributeDurFixedDamage::Execute(Character& defender)
{
    // Differs from the ordinary kind only in the manager call, which registers the damage as
    // fixed.
    defender.GetDurationDamageManager().AddFixedDamage(type, damagePerSecond, duration);
}

// ---- Base and bonus physical ----

void CombatAttributeDamage_BasePhysical::ModifyAbsoluteDamage(CombatAttributeType t, float x)
{
    // Each bonus waits in its own field, because Process needs them at different points: physical
    // before the split, the ratio for the split, pierce after it.
    if (t == CombatAttributeType_Physical)
        physicalModifier += x;
    else if (t == CombatAttributeType_PierceRatio)
        pierceRatioModifier += x;
    else if (t == CombatAttributeType_Pierce)
        pierceModifier += x;
}

void CombatAttributeDamage_BasePhysical::Process(const Character& owner, float percent, float offensiveReduction,
                                                 float reductionPercent, float reductionAbsolute)
{
    physical = std::max(ApplyModifier(physical, physicalModifier), 0.0f);
    if (physical > 0.0f && formulasEnabled)
        physical = owner.DesignerCalculatePhysicalDamage(physical);
    // Held between 0 and 100 so that the split can neither create damage nor take more than there
    // is. With 100 physical and a ratio of 30, pierce becomes 30 and physical 70.
    const float ratio = std::min(std::max(ApplyModifier(pierceRatio, pierceRatioModifier), 0.0f), 100.0f);
    // Pierce is taken from the physical damage after its bonus and formula, so it profits from
    // both; any earlier pierce value is overwritten.
    pierce = ratio * 0.01f * physical;
    physical = std::max(physical - pierce, 0.0f);
    // Pierce bonuses come after the split and so do not touch the physical part.
    pierce = std::max(ApplyModifier(pierce, pierceModifier), 0.0f);
    if (pierce > 0.0f && formulasEnabled)
        pierce = std::max(owner.DesignerCalculatePierceDamage(pierce), 0.0f);
    if (percent != 0.0f)
    {
        physical = ScaleBy(physical, percent);
        pierce = ScaleBy(pierce, percent);
    }
    // The full reduction comes off each part, not a share of it: 10 takes 10 from both. Either may
    // go negative until the floor below.
    physical -= offensiveReduction;
    pierce -= offensiveReduction;
    physical = std::max(Reduce(physical, reductionPercent, reductionAbsolute), 0.0f);
    pierce = std::max(Reduce(pierce, reductionPercent, reductionAbsolute), 0.0f);
    // The ratio is used up by the split, so it is cleared along with the gathered bonuses.
    pierceRatio = 0.0f;
    physicalModifier = 0.0f;
    pierceRatioModifier = 0.0f;
    pierceModifier = 0.0f;
}

// Scales both parts and returns their new sum: 0.5 on 70 physical and 30 pierce leaves 35 and 15
// and returns 50.
float CombatAttributeDamage_BasePhysical::ProcessBluntDamageModifier(float modifier)
{
    physical = std::max(modifier * physical, 0.0f);
    pierce = std::max(modifier * pierce, 0.0f);
    return physical + pierce;
}

namespace {

// The base physical packet's answer to one defense, inline for the table.
struct PhysicalParts
{
    // References into the packet's own fields, so changes are written straight through; the object
    // must not outlive the packet.
    float& physical;
    float& pierce;
    float& protectionAbsorptionSum;
    float& protectionSum;

    void Reduce(CombatAttributeType t, float x)
    {
        switch (t)
        {
        case CombatAttributeType_Physical:
            physical = CombatAttribute::ResistedBy(physical, true, x);
            break;
        case CombatAttributeType_Pierce:
            pierce = CombatAttribute::ResistedBy(pierce, true, x);
            break;
        // One value resists both parts, each on its own.
        case CombatAttributeType_PhysicalPierce:
            physical = CombatAttribute::ResistedBy(physical, true, x);
            pierce = CombatAttribute::ResistedBy(pierce, true, x);
            break;
        // Armour is only summed here and in the next case; Execute feeds the sums to the
        // defender's formula.
        case CombatAttributeType_AbsorptionProtection:
            protectionAbsorptionSum += x;
            break;
        case CombatAttributeType_Protection:
            protectionSum += x;
            break;
        default:
            break;
        }
    }
};

} // namespace

void CombatAttributeDamage_BasePhysical::ReduceAbsoluteDamage(CombatAttributeType t, float x)
{
    PhysicalParts{physical, pierce, protectionAbsorptionSum, protectionSum}.Reduce(t, x);
}

void CombatAttributeDamage_BasePhysical::ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table)
{
    PhysicalParts parts{physical, pierce, protectionAbsorptionSum, protectionSum};
    // Gives the same result as calling ReduceAbsoluteDamage for each entry in table order.
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        parts.Reduce(table.GetEntryType(i), table.GetEntry(i).value);
}

void CombatAttributeDamage_BasePhysical::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                                 float shieldAbsorption)
{
    // Each part goes through the shield formula separately with the same shield values.
    physical = std::max(defender.DesignerCalculateShieldBlockDamageReduction(physical, shieldDefense, shieldAbsorption),
                        0.0f);
    pierce =
        std::max(defender.DesignerCalculateShieldBlockDamageReduction(pierce, shieldDefense, shieldAbsorption), 0.0f);
}

void CombatAttributeDamage_BasePhysical::ScaleDamage(float percent)
{
    if (percent <= 0.0f)
        return;
    physical = ScaleBy(physical, percent);
    pierce = ScaleBy(pierce, percent);
}

void CombatAttributeDamage_BasePhysical::GetTotalDamage(float& absolute, float& /*overTime*/) const
{
    absolute += physical + pierce;
}

void CombatAttributeDamage_BasePhysical::Execute(Character& defender)
{
    // Armour works on the physical part alone, using the sums gathered from the defenses, which
    // must have run by now. The result overwrites physical, so totals read later show the lowered
    // number.
    if (physical > 0.0f)
        physical = defender.DesignerCalculatePhysicalDamageDefense(physical, protectionSum, protectionAbsorptionSum,
                                                                   bonus);
    // Tested again because the armour formula may have brought it down to zero.
    if (physical > 0.0f)
        defender.ApplyDamage(physical, CombatDamage(CombatAttributeType_Physical), CombatAttributeType_Physical);
    if (pierce > 0.0f)
        defender.ApplyDamage(pierce, CombatDamage(CombatAttributeType_Pierce), CombatAttributeType_Pierce);
}

// ---- Damage modifiers ----

void CombatAttributeDurDamageMod::Execute(CombatAttribute* target, CombatAttributeRegion /*region*/)
{
    // No type test is needed here, as the target compares the type itself.
    if (target != nullptr)
        target->ModifyDurationDamage(type, damagePercent, durationPercent);
}

} // namespace GAME
