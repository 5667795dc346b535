#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

class Character;
class CombatAttributeResistances;

// One piece of damage, damage modifier, defense or defense modifier taking
// part in one attack. The attribute families create them for the attack;
// the defense packets then act on the damage packets, and the damage packets
// finally act on the defender. Percentages are hundreds (25 means 25 %).
class CombatAttribute
{
public:
    explicit CombatAttribute(CombatAttributeType type) : type(type) {}
    virtual ~CombatAttribute() = default;

    // An attack makes and drops a few dozen packets: their blocks are kept
    // on a free list of the thread, by size, and reused by the next attack.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    virtual CombatAttribute* Clone() const = 0;
    virtual CombatAttributeType GetType() const { return type; }
    // Folds the owner's bonuses into the value (the attacker's for damage,
    // the defender's for defense).
    virtual void Process(const Character& /*owner*/, float /*percent*/, float /*offensiveReduction*/,
                         float /*reductionPercent*/, float /*reductionAbsolute*/)
    {
    }
    // Only the base physical damage answers a critical modifier.
    virtual float ProcessBluntDamageModifier(float /*modifier*/) { return 0.0f; }
    virtual void Execute(Character& /*defender*/) {}
    // A modifier or defense acting on a damage or defense packet.
    virtual void Execute(CombatAttribute* /*target*/, CombatAttributeRegion /*region*/) {}
    virtual void GetTotalDamage(float& /*absolute*/, float& /*overTime*/) const {}
    virtual void GetTotalDefense(float& /*absolute*/, float& /*overTime*/) const {}
    virtual void ModifyAbsoluteDamage(CombatAttributeType, float) {}
    virtual void ModifyDurationDamage(CombatAttributeType, float, float) {}
    virtual void ModifyAbsoluteDefense(CombatAttributeType, float) {}
    virtual void ModifyDurationDefense(CombatAttributeType, float) {}
    virtual void ReduceAbsoluteDamage(CombatAttributeType, float) {}
    virtual void DamageReductionByShield(const Character& /*defender*/, float /*shieldDefense*/,
                                         float /*shieldAbsorption*/)
    {
    }
    virtual void ReduceDurationDamage(CombatAttributeType, float) {}
    // ReduceAbsoluteDamage by each entry of the table in order; the kinds
    // that every hit meets do it without a call per entry.
    virtual void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table);
    virtual void ScaleDamage(float /*percent*/) {}
    // Set on packets that are never reflected back to an attacker.
    virtual bool GetFilterForReflectDamage() const { return reflectFilter; }
    virtual float GetDefense() const { return 0.0f; }
    // True when the offered defense was folded into this one.
    virtual bool MergeDefense(const CombatAttribute& /*other*/) { return false; }

    // Set on a CombatAttributeResistances, which stands for several defense
    // packets at once.
    bool IsResistanceTable() const { return resistanceTable; }

    // v moved by m percent of its size: a negative value moves toward 0, never flips.
    static float ApplyModifier(float value, float modifier) { return value + std::fabs(value) * modifier * 0.01f; }
    // p percent of v.
    static float ScaleBy(float value, float percent) { return percent * 0.01f * value; }
    // v less p percent of its size and an absolute amount.
    static float Reduce(float value, float percent, float absolute)
    {
        return value - (std::fabs(value) * percent * 0.01f + absolute);
    }
    // A defense of p percent against v when it matches; either way v ends at 0 or above.
    static float ResistedBy(float value, bool matches, float percent)
    {
        if (matches)
            value = (1.0f - percent * 0.01f) * value;
        return std::max(value, 0.0f);
    }

protected:
    CombatAttribute(const CombatAttribute&) = default;
    CombatAttribute& operator=(const CombatAttribute&) = default;

    CombatAttributeType type;
    bool reflectFilter = false;
    bool resistanceTable = false;
};

// A modifier packet: hands its percent to the packets it acts on through one
// of their Modify operations (Derived names the concrete class for Clone).
template <class Derived, void (CombatAttribute::*Modify)(CombatAttributeType, float)>
class CombatAttributePercentMod : public CombatAttribute
{
public:
    CombatAttributePercentMod(CombatAttributeType type, float percent) : CombatAttribute(type), percent(percent) {}
    CombatAttribute* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    void Execute(CombatAttribute* target, CombatAttributeRegion /*region*/) override
    {
        if (target != nullptr)
            (target->*Modify)(type, percent);
    }
    using CombatAttribute::Execute;
    float GetPercent() const { return percent; }

protected:
    float percent;
};

} // namespace GAME
