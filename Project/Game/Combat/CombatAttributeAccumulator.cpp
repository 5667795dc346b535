/*
 * Collects damage and defense packets, with modifiers for each, and owns them through raw
 * pointers. ProcessDamage and ProcessDefense spend the modifiers on their packets, ExecuteDefense
 * lets the defenses cut the damage, and ExecuteDamage applies what is left to the defender.
 * Modifiers and defenses are deleted once used, so their totals must be read earlier; damage
 * packets stay until they are cleared or filtered out. The stored region goes along to each
 * modifier and defense.
 */
#include "Game/Combat/CombatAttributeAccumulator.h"

#include "Game/Combat/CombatAttribute.h"

namespace GAME {

namespace {

void DeleteAll(std::vector<CombatAttribute*>& list)
{
    for (CombatAttribute* packet : list)
        delete packet;
    list.clear();
}

void CloneInto(std::vector<CombatAttribute*>& target, const std::vector<CombatAttribute*>& source)
{
    // With the room reserved, push_back cannot throw between Clone and the storing of its result,
    // so no clone is lost.
    target.reserve(target.size() + source.size());
    for (const CombatAttribute* packet : source)
        target.push_back(packet->Clone());
}

} // namespace

CombatAttributeAccumulator::~CombatAttributeAccumulator()
{
    Clear();
}

CombatAttributeAccumulator::CombatAttributeAccumulator(const CombatAttributeAccumulator& other)
{
    *this = other;
}

CombatAttributeAccumulator& CombatAttributeAccumulator::operator=(const CombatAttributeAccumulator& other)
{
    // Without this test Clear would delete the very packets about to be cloned.
    if (this == &other)
        return *this;
    Clear();
    CloneInto(damage, other.damage);
    CloneInto(damageModifiers, other.damageModifiers);
    CloneInto(defense, other.defense);
    CloneInto(defenseModifiers, other.defenseModifiers);
    // Reseeds the generator instead of copying its state, so the copy starts the sequence afresh
    // even if other has already drawn numbers.
    SetSeed(other.seed);
    region = other.region;
    return *this;
}

bool CombatAttributeAccumulator::EvaluateChance(float chance)
{
    // Zero stands for no condition and passes without drawing a number. Otherwise a roll equal to
    // the chance still passes: a chance of 25 succeeds on 25 and fails on 26.
    if (chance == 0.0f)
        return true;
    const int roll = GetRandomGen().IGenerate(0, 100);
    return static_cast<float>(roll) <= chance;
}

void CombatAttributeAccumulator::SetSeed(uint32_t value)
{
    seed = value;
    randomGen.Seed(value);
}

// Takes ownership of the packet, which is deleted when the list is cleared; null is ignored.
void CombatAttributeAccumulator::AddDamage(CombatAttribute* packet)
{
    if (packet != nullptr)
        damage.push_back(packet);
}

void CombatAttributeAccumulator::AddDamageModifier(CombatAttribute* packet)
{
    if (packet != nullptr)
        damageModifiers.push_back(packet);
}

void CombatAttributeAccumulator::AddDefenseModifier(CombatAttribute* packet)
{
    if (packet != nullptr)
        defenseModifiers.push_back(packet);
}

// Takes ownership and may delete the packet at once, when an existing defense absorbs its value,
// so the caller must not use the pointer afterwards.
void CombatAttributeAccumulator::AddDefense(CombatAttribute* packet)
{
    if (packet == nullptr)
        return;
    for (CombatAttribute* existing : defense)
    {
        if (existing->MergeDefense(*packet))
        {
            delete packet;
            return;
        }
    }
    defense.push_back(packet);
}

void CombatAttributeAccumulator::ProcessDamage(const Character& owner, float percent, float offensiveReduction,
                                               float reductionPercent, float reductionAbsolute)
{
    // Modifiers add to sums held in the packets, so they must run before Process applies those
    // sums: bonuses of 20 and 30 to one packet reach it as 50.
    for (CombatAttribute* modifier : damageModifiers)
        for (CombatAttribute* packet : damage)
            modifier->Execute(packet, region);
    ClearDamageModifiers();
    for (CombatAttribute* packet : damage)
        packet->Process(owner, percent, offensiveReduction, reductionPercent, reductionAbsolute);
}

void CombatAttributeAccumulator::ProcessDefense(const Character& owner, float percent, float defensiveReduction,
                                                float reductionPercent, float reductionAbsolute)
{
    for (CombatAttribute* modifier : defenseModifiers)
        for (CombatAttribute* packet : defense)
            modifier->Execute(packet, region);
    // Spent modifiers are deleted, so a second call cannot add them again.
    ClearDefenseModifiers();
    for (CombatAttribute* packet : defense)
        packet->Process(owner, percent, defensiveReduction, reductionPercent, reductionAbsolute);
}

void CombatAttributeAccumulator::ExecuteDefense()
{
    // Defenses act in list order, each on the damage that the earlier ones left.
    for (CombatAttribute* packet : defense)
        for (CombatAttribute* target : damage)
            packet->Execute(target, region);
    ClearDefense();
}

void CombatAttributeAccumulator::ExecuteDamage(Character& defender)
{
    // The packets stay in the list, so calling this again applies damage again.
    for (CombatAttribute* packet : damage)
        packet->Execute(defender);
}

float CombatAttributeAccumulator::ProcessBluntDamageModifier(float modifier)
{
    float sum = 0.0f;
    for (CombatAttribute* packet : damage)
        sum += packet->ProcessBluntDamageModifier(modifier);
    return sum;
}

void CombatAttributeAccumulator::ReduceDamage(float percent)
{
    // Each packet is given its own type, so that kinds which compare types accept the reduction.
    for (CombatAttribute* packet : damage)
        packet->ReduceAbsoluteDamage(packet->GetType(), percent);
}

void CombatAttributeAccumulator::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                         float shieldAbsorption)
{
    for (CombatAttribute* packet : damage)
        packet->DamageReductionByShield(defender, shieldDefense, shieldAbsorption);
}

void CombatAttributeAccumulator::ScaleDamage(float percent)
{
    // Zero or less leaves the damage as it is instead of wiping it out.
    if (percent <= 0.0f)
        return;
    for (CombatAttribute* packet : damage)
        packet->ScaleDamage(percent);
}

void CombatAttributeAccumulator::FilterReflectDamage()
{
    std::vector<CombatAttribute*> kept;
    kept.reserve(damage.size());
    for (CombatAttribute* packet : damage)
    {
        if (packet->GetFilterForReflectDamage())
            delete packet;
        else
            kept.push_back(packet);
    }
    // The old list, with its deleted pointers, goes away together with kept; a vector of raw
    // pointers deletes no packets itself.
    damage.swap(kept);
}

void CombatAttributeAccumulator::GetTotalDamage(float& absolute, float& overTime) const
{
    // Packets add to the caller's totals, which must be initialised beforehand.
    for (const CombatAttribute* packet : damage)
        packet->GetTotalDamage(absolute, overTime);
}

void CombatAttributeAccumulator::GetTotalDamageType(float& absolute, float& overTime, CombatAttributeType type) const
{
    for (const CombatAttribute* packet : damage)
        if (packet->GetType() == type)
            packet->GetTotalDamage(absolute, overTime);
}

float CombatAttributeAccumulator::GetTotalDefenseType(CombatAttributeType type) const
{
    float sum = 0.0f;
    for (const CombatAttribute* packet : defense)
    {
        if (packet->GetType() != type)
            continue;
        float absolute = 0.0f;
        float overTime = 0.0f;
        packet->GetTotalDefense(absolute, overTime);
        // The over-time share is left out of the sum.
        sum += absolute;
    }
    return sum;
}

float CombatAttributeAccumulator::GetTotalDefenseModifierType(CombatAttributeType type) const
{
    float sum = 0.0f;
    for (const CombatAttribute* packet : defenseModifiers)
    {
        if (packet->GetType() != type)
            continue;
        float absolute = 0.0f;
        float overTime = 0.0f;
        packet->GetTotalDefense(absolute, overTime);
        sum += absolute;
    }
    return sum;
}

void CombatAttributeAccumulator::ClearDamage()
{
    DeleteAll(damage);
}

void CombatAttributeAccumulator::ClearDamageModifiers()
{
    DeleteAll(damageModifiers);
}

void CombatAttributeAccumulator::ClearDefense()
{
    DeleteAll(defense);
}

void CombatAttributeAccumulator::ClearDefenseModifiers()
{
    DeleteAll(defenseModifiers);
}

void CombatAttributeAccumulator::Clear()
{
    ClearDamage();
    ClearDamageModifiers();
    ClearDefense();
    ClearDefenseModifiers();
}

float CombatDisplayAccumulator::GetChanceMultiplier(float chance)
{
    // A chance of 0 counts as certain, as in EvaluateChance; 25 gives 0.25, and 100 or more gives
    // 1.
    if (chance == 0.0f || chance >= 100.0f)
        return 1.0f;
    return chance * 0.01f;
}

} // namespace GAME
