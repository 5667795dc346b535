#pragma once

#include "Game/Combat/CombatAttribute.h"

namespace GAME {

// A resistance: reduces the instant damage of its type by a percent.
class CombatAttributeAbsDefense : public CombatAttribute
{
public:
    CombatAttributeAbsDefense(CombatAttributeType type, float value) : CombatAttribute(type), value(value) {}
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDefense(*this); }
    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override;
    // The reductions may take the value below 0; the owner's cap still holds.
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    float GetDefense() const override { return value; }
    // Only a defense of the same kind and type merges: a duration reduction
    // folded into a resistance would act as a resistance.
    bool MergeDefense(const CombatAttribute& other) override;

protected:
    static float Capped(const Character& owner, float value);

    float value;
    float modifier = 0.0f;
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
class CombatAttributeDurDefense : public CombatAttribute
{
public:
    CombatAttributeDurDefense(CombatAttributeType type, float value) : CombatAttribute(type), value(value) {}
    CombatAttribute* Clone() const override { return new CombatAttributeDurDefense(*this); }
    void ModifyDurationDefense(CombatAttributeType t, float x) override;
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    float GetDefense() const override { return value; }
    bool MergeDefense(const CombatAttribute& other) override;

private:
    float value;
    float modifier = 0.0f;
};

// Block modifier and reflect: they act only through the defender's totals.
class CombatAttributeDefenseMisc : public CombatAttribute
{
public:
    CombatAttributeDefenseMisc(CombatAttributeType type, float value) : CombatAttribute(type), value(value) {}
    CombatAttribute* Clone() const override { return new CombatAttributeDefenseMisc(*this); }
    void ModifyAbsoluteDefense(CombatAttributeType t, float x) override;
    void Process(const Character& owner, float percent, float defensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    float GetValue() const { return value; }

private:
    float value;
    float modifier = 0.0f;
};

class CombatAttributeAbsDefenseMod : public CombatAttribute
{
public:
    CombatAttributeAbsDefenseMod(CombatAttributeType type, float percent) : CombatAttribute(type), percent(percent) {}
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDefenseMod(*this); }
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    void GetTotalDefense(float& absolute, float& overTime) const override;
    float GetPercent() const { return percent; }

private:
    float percent;
};

class CombatAttributeDurDefenseMod : public CombatAttribute
{
public:
    CombatAttributeDurDefenseMod(CombatAttributeType type, float percent) : CombatAttribute(type), percent(percent) {}
    CombatAttribute* Clone() const override { return new CombatAttributeDurDefenseMod(*this); }
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;
    float GetPercent() const { return percent; }

private:
    float percent;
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

} // namespace GAME
