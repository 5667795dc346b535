#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Attributes/Combat/CombatAttribute.h"

namespace GAME {

// A defense held as one value, with the modifiers that its modifier packets
// bring before the owner's bonuses fold in.
class CombatAttributeDefenseValue : public CombatAttribute
{
public:
    CombatAttributeDefenseValue(CombatAttributeType type, float value, float modifier = 0.0f)
        : CombatAttribute(type), value(value), modifier(modifier)
    {
    }
    float GetDefense() const override { return value; }
    float GetModifier() const { return modifier; }

protected:
    void AddModifier(CombatAttributeType t, float x)
    {
        if (t == type)
            modifier += x;
    }
    // Applies and spends the modifier, then the owner's percent (when above 0).
    void ApplyModifierAndPercent(float percent);
    // Only a defense of the same kind and type merges: a duration reduction
    // folded into a resistance would act as a resistance.
    bool MergeSameKind(const CombatAttribute& other);
    static float Capped(const Character& owner, float value);

    float value;
    float modifier;
};

// A resistance: reduces the instant damage of its type by a percent.
class CombatAttributeAbsDefense : public CombatAttributeDefenseValue
{
public:
    using CombatAttributeDefenseValue::CombatAttributeDefenseValue;
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDefense(*this); }
    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override { AddModifier(t, x); }
    // The reductions may take the value below 0; the owner's cap still holds.
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    bool MergeDefense(const CombatAttribute& other) override { return MergeSameKind(other); }
};

// A defense against effects: the attacker's reductions do not lower it.
class CombatAttributeAbsDefenseRestricted : public CombatAttributeAbsDefense
{
public:
    using CombatAttributeAbsDefense::CombatAttributeAbsDefense;
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDefenseRestricted(*this); }
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
};

// Shortens the damage over time of its type by a percent.
class CombatAttributeDurDefense : public CombatAttributeDefenseValue
{
public:
    using CombatAttributeDefenseValue::CombatAttributeDefenseValue;
    CombatAttribute* Clone() const override { return new CombatAttributeDurDefense(*this); }
    void ModifyDurationDefense(CombatAttributeType t, float x) override { AddModifier(t, x); }
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    bool MergeDefense(const CombatAttribute& other) override { return MergeSameKind(other); }
};

// Block modifier and reflect: they act only through the defender's totals.
class CombatAttributeDefenseMisc : public CombatAttributeDefenseValue
{
public:
    using CombatAttributeDefenseValue::CombatAttributeDefenseValue;
    CombatAttribute* Clone() const override { return new CombatAttributeDefenseMisc(*this); }
    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override { AddModifier(t, x); }
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    float GetValue() const { return value; }
};

class CombatAttributeAbsDefenseMod
    : public CombatAttributePercentMod<CombatAttributeAbsDefenseMod, &CombatAttribute::ModifyAbsoluteDefense>
{
public:
    using CombatAttributePercentMod::CombatAttributePercentMod;
    void GetTotalDefense(float& absolute, float& /*overTime*/) const override { absolute += percent; }
};

class CombatAttributeDurDefenseMod
    : public CombatAttributePercentMod<CombatAttributeDurDefenseMod, &CombatAttribute::ModifyDurationDefense>
{
public:
    using CombatAttributePercentMod::CombatAttributePercentMod;
};

// Armour: protection of one body region (0 for all) with the share of it
// that is absorbed.
class CombatAttributeDefense_AbsorptionProtection : public CombatAttribute
{
public:
    CombatAttributeDefense_AbsorptionProtection(float absorption, float protection, CombatAttributeRegion region)
        : CombatAttribute(CombatAttributeType_Unknown), absorption(absorption), protection(protection), region(region)
    {
    }
    CombatAttribute* Clone() const override { return new CombatAttributeDefense_AbsorptionProtection(*this); }
    CombatAttributeType GetType() const override { return CombatAttributeType_AbsorptionProtection; }
    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override;
    // Nothing is clamped here: the armour formula weighs the sums.
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion hitRegion) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;

    float GetAbsorption() const { return absorption; }
    float GetProtection() const { return protection; }
    CombatAttributeRegion GetRegion() const { return region; }

private:
    float absorption;
    float protection;
    float absorptionModifier = 0.0f;
    float protectionModifier = 0.0f;
    CombatAttributeRegion region;
};

// Resistances (CombatAttributeAbsDefense and its restricted kind) held as
// one table: every character brings a dozen of them to every hit, most of
// them 0 and none modified, and a packet each made the hit several times
// dearer. The table acts exactly as its entries would one packet each, in
// table order, at the table's place in the defense list. The accumulator
// fills it (AddResistance) and spells it out when its list is looked at.
class CombatAttributeResistances : public CombatAttribute
{
public:
    static constexpr std::size_t kCapacity = 16;

    struct Entry
    {
        float value;
        float modifier;
        // Below 64, so that a table fits a type mask.
        uint8_t type;
        bool restricted;
    };

    CombatAttributeResistances() : CombatAttribute(CombatAttributeType_Unknown) { resistanceTable = true; }
    CombatAttribute* Clone() const override { return new CombatAttributeResistances(*this); }

    // A type outside 0 … 63 is refused (false): it goes as a packet.
    bool Add(CombatAttributeType entryType, float value, bool restricted);
    bool IsFull() const { return count == kCapacity; }
    std::size_t GetCount() const { return count; }
    const Entry& GetEntry(std::size_t index) const { return entries[index]; }
    CombatAttributeType GetEntryType(std::size_t index) const
    {
        return static_cast<CombatAttributeType>(entries[index].type);
    }
    // One bit per type held.
    uint64_t GetTypeMask() const { return typeMask; }
    // The sum of the entries of the type, in order, added to the total.
    void AddTotalOfType(CombatAttributeType entryType, float& total) const;
    // Each entry as the packet it stands for, in order.
    void SpellOut(std::vector<CombatAttribute*>& into) const;

    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override;
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    // A resistance packet merges into the entry of its type and kind.
    bool MergeDefense(const CombatAttribute& other) override;

private:
    std::array<Entry, kCapacity> entries{};
    uint64_t typeMask = 0;
    uint8_t count = 0;
};

} // namespace GAME
