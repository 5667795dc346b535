/*
 * Declares the packets of the attacking side: instant damage, damage over time, weapon damage, and
 * the modifiers that act on them. A packet first collects percents through its Modify operations,
 * then Process folds in the attacker's bonuses, the defender's resistances and shield lower it
 * through the Reduce operations, and Execute applies it to the defender. The classes differ mainly
 * in which of these steps they override. Kinds whose value is a percent or a time mostly leave
 * GetTotalDamage empty, so that they do not count as damage points. Each concrete class has a
 * Clone, which the copying of an attack relies on.
 */
#pragma once

#include <cstdint>

#include "Game/Attributes/Combat/CombatAttribute.h"

namespace GAME {

// Instant damage held as one amount: what the instant packets do alike once
// the attacker's side has processed them.
class CombatAttributeInstantDamage : public CombatAttribute
{
public:
    CombatAttributeInstantDamage(CombatAttributeType type, float damage) : CombatAttribute(type), damage(damage) {}

    // A matching 25 turns 80 into 60, and a matching 150 would give -40 but stops at 0. A negative
    // percent raises the damage: -20 turns 80 into 96. Without a match the value stays, except
    // that a negative one is still lifted to 0.
    void ReduceAbsoluteDamage(CombatAttributeType t, float x) override { damage = ResistedBy(damage, t == type, x); }
    // The same steps inline: a kind that answers more types in
    // ReduceAbsoluteDamage takes back the call per entry.
    void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    // Adds to the caller's sum, so several packets can be totalled in a row.
    void GetTotalDamage(float& absolute, float& /*overTime*/) const override { absolute += damage; }
    // Declaring this overload hides the one that acts on another packet; the using declaration
    // below keeps both callable.
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;

    float GetDamage() const { return damage; }

protected:
    // The unit depends on the derived class: points for plain damage, a percent for the life and
    // mana kinds, seconds for disruption and reflex.
    float damage;
};

// Instant damage of one type.
class CombatAttributeAbsDamage : public CombatAttributeInstantDamage
{
public:
    using CombatAttributeInstantDamage::CombatAttributeInstantDamage;

    // A derived class must override this again. If it inherited this version, its copies would be
    // plain CombatAttributeAbsDamage objects and lose their own Execute and reductions.
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamage(*this); }
    void ModifyAbsoluteDamage(CombatAttributeType t, float x) override;
    // The offensive reduction is not used by instant damage.
    void Process(const Character& owner, float percent, float offensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;

    float GetModifier() const { return modifier; }

protected:
    // The owner's formula between the percent scaling and the reductions.
    virtual float AfterPercent(const Character& /*owner*/, float value) const { return value; }

    // Kept apart from the damage and 0 at the start. The accumulator runs the modifier packets
    // before Process, so by then the percents have arrived.
    float modifier = 0.0f;
};

// Elemental damage goes through the owner's elemental formula.
class CombatAttributeAbsDamageElemental : public CombatAttributeAbsDamage
{
public:
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamageElemental(*this); }

protected:
    // Replaces just the owner's formula. Process itself is inherited, and with it the order of
    // percent scaling, formula and reductions.
    float AfterPercent(const Character& owner, float value) const override;
};

// A percent of the defender's current life.
class CombatAttributeAbsDamage_PercentLife : public CombatAttributeAbsDamage
{
public:
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamage_PercentLife(*this); }
    // This kind answers reductions in its own way, which is why the table version below has to be
    // overridden as well.
    void ReduceAbsoluteDamage(CombatAttributeType t, float x) override;
    void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table) override
    {
        // Goes back to the loop that calls the virtual ReduceAbsoluteDamage for each entry. The
        // inherited inline version would apply the plain rule and bypass the override above.
        CombatAttribute::ReduceAbsoluteDamageByTable(table);
    }
    // The value is a percent of life, not points, so adding it to the total would mix units.
    void GetTotalDamage(float&, float&) const override {}
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// Seconds of skill cooldown disruption.
class CombatAttributeAbsDamage_Disruption : public CombatAttributeAbsDamage
{
public:
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamage_Disruption(*this); }
    // Seconds do not belong in a sum of damage points.
    void GetTotalDamage(float&, float&) const override {}
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// A percent of the damage that returns to the attacker as life.
class CombatAttributeAbsDamage_LifeLeech : public CombatAttributeAbsDamage
{
public:
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    // Reductions and the inline table walk are inherited unchanged: a matching 50 turns a leech of
    // 10 percent into 5.
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamage_LifeLeech(*this); }
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// Burns a percent of the defender's mana and deals a ratio of it as damage.
class CombatAttributeAbsDamage_ManaBurn : public CombatAttributeAbsDamage
{
public:
    // The burn percent is stored in the inherited damage field, so GetDamage returns that percent
    // and not an amount of damage.
    CombatAttributeAbsDamage_ManaBurn(CombatAttributeType type, float burnPercent, float ratio)
        : CombatAttributeAbsDamage(type, burnPercent), ratio(ratio)
    {
    }
    CombatAttribute* Clone() const override { return new CombatAttributeAbsDamage_ManaBurn(*this); }
    void ModifyAbsoluteDamage(CombatAttributeType t, float x) override;
    // Differs from the plain rule, so the table version has to go entry by entry through this
    // method.
    void ReduceAbsoluteDamage(CombatAttributeType t, float x) override;
    void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table) override
    {
        // The base loop makes a virtual call per entry and so reaches the override above, which
        // the inherited inline walk would skip.
        CombatAttribute::ReduceAbsoluteDamageByTable(table);
    }
    // What the burn deals depends on the defender's mana, which is not known here, so it adds
    // nothing to the totals.
    void GetTotalDamage(float&, float&) const override {}
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;

    float GetRatio() const { return ratio; }

private:
    float ratio;
};

// Seconds of an involuntary state (stun, sleep, trap, freeze, petrify).
class CombatAttributeReflexDamage : public CombatAttributeAbsDamage
{
public:
    // The seconds take the place of the damage, so a matching resistance shortens the state: 4
    // seconds against 50 become 2.
    CombatAttributeReflexDamage(CombatAttributeType type, float seconds) : CombatAttributeAbsDamage(type, seconds)
    {
        // Makes FilterReflectDamage delete the packet. The flag is copied with the object, so
        // clones are filtered too.
        reflectFilter = true;
    }
    CombatAttribute* Clone() const override { return new CombatAttributeReflexDamage(*this); }
    // Leaves both sums alone, as the value is a duration.
    void GetTotalDamage(float&, float&) const override {}
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// An influence on the defender's mind; never reflected.
class CombatAttributeInfluenceDamage : public CombatAttributeAbsDamage
{
public:
    CombatAttributeInfluenceDamage(CombatAttributeType type, float value) : CombatAttributeAbsDamage(type, value)
    {
        // Set in the constructor, so the derived influences get it as well through the
        // constructors they inherit.
        reflectFilter = true;
    }
    CombatAttribute* Clone() const override { return new CombatAttributeInfluenceDamage(*this); }
    void GetTotalDamage(float&, float&) const override {}
    // Does nothing by itself: the effect has to come from a derived class, and a plain packet of
    // this class leaves the defender unchanged.
    void Execute(Character&) override {}
    using CombatAttribute::Execute;
};

// Supplies only the effect on the defender. The value is modified, processed and resisted by the
// inherited steps, and it stays out of the damage totals.
class CombatAttributeInfluenceDamage_Fear : public CombatAttributeInfluenceDamage
{
public:
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeInfluenceDamage_Fear(*this); }
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// A separate class is needed only for its own Execute; Clone is repeated so that a copied attack
// keeps this effect.
class CombatAttributeInfluenceDamage_Confusion : public CombatAttributeInfluenceDamage
{
public:
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeInfluenceDamage_Confusion(*this); }
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// Shares the value handling of the other influences and differs in Execute alone.
class CombatAttributeInfluenceDamage_Taunt : public CombatAttributeInfluenceDamage
{
public:
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeInfluenceDamage_Taunt(*this); }
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// The defender joins the attacker for some seconds when the attacker's
// level is high enough.
class CombatAttributeInfluenceDamage_Convert : public CombatAttributeInfluenceDamage
{
public:
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeInfluenceDamage_Convert(*this); }
    // Overridden because this is the step that is handed the attacker; Execute later sees only the
    // defender.
    void Process(const Character& owner, float percent, float offensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;

    uint32_t GetConverterId() const { return converterId; }

private:
    // Has to travel inside the packet, since Execute has no parameter for the attacker. It is 0 in
    // a new packet, and clones carry it along.
    uint32_t converterId = 0;
};

// Damage per second over a duration.
class CombatAttributeDurDamage : public CombatAttribute
{
public:
    CombatAttributeDurDamage(CombatAttributeType type, float damagePerSecond, float duration)
        : CombatAttribute(type), damagePerSecond(damagePerSecond), duration(duration)
    {
    }
    CombatAttribute* Clone() const override { return new CombatAttributeDurDamage(*this); }
    // Takes two percents, one for the rate and one for the time, so that either can change without
    // the other.
    void ModifyDurationDamage(CombatAttributeType t, float damagePercent, float durationPercent) override;
    void Process(const Character& owner, float percent, float offensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    void ReduceAbsoluteDamage(CombatAttributeType t, float x) override;
    // This class does not derive from CombatAttributeInstantDamage and so needs a table version of
    // its own. It must give the same result as calling ReduceAbsoluteDamage for each entry in
    // order.
    void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table) override;
    void ReduceDurationDamage(CombatAttributeType t, float x) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    void GetTotalDamage(float& absolute, float& overTime) const override;
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;

    float GetDamagePerSecond() const { return damagePerSecond; }
    float GetDuration() const { return duration; }

protected:
    // A hook of this branch alone: overriding the method of the same name in
    // CombatAttributeAbsDamage has no effect here.
    virtual float AfterPercent(const Character& /*owner*/, float value) const { return value; }

    // A rate, not an amount: 5 per second held for 4 seconds makes 20 points.
    float damagePerSecond;
    float duration;
    // Both modifiers start at 0 and stay separate from the values they belong to, so a packet that
    // no modifier reaches keeps its plain rate and duration.
    float damageModifier = 0.0f;
    float durationModifier = 0.0f;
};

class CombatAttributeDurDamageElemental : public CombatAttributeDurDamage
{
public:
    using CombatAttributeDurDamage::CombatAttributeDurDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeDurDamageElemental(*this); }

protected:
    // Changes the formula step only; everything else about damage over time is inherited.
    float AfterPercent(const Character& owner, float value) const override;
};

// A fixed value held for a duration (slows, ability and resistance reductions).
class CombatAttributeDurFixedDamage : public CombatAttributeDurDamage
{
public:
    using CombatAttributeDurDamage::CombatAttributeDurDamage;
    CombatAttribute* Clone() const override { return new CombatAttributeDurFixedDamage(*this); }
    // The value is a strength, such as that of a slow, so multiplying it by the duration would
    // give no meaningful damage. Both sums are left alone.
    void GetTotalDamage(float&, float&) const override {}
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;
};

// Weapon and hand damage: physical with a pierce share, weighed by the
// defender's armour through the armour formula.
class CombatAttributeDamage_BasePhysical : public CombatAttribute
{
public:
    CombatAttributeDamage_BasePhysical(CombatAttributeType type, float physicalDamage, float pierceRatio,
                                       bool formulasEnabled)
        : CombatAttribute(type), physical(physicalDamage), pierceRatio(pierceRatio), formulasEnabled(formulasEnabled)
    {
    }
    CombatAttribute* Clone() const override { return new CombatAttributeDamage_BasePhysical(*this); }
    // Hides the type given to the constructor from code that asks through GetType, such as
    // GetTotalDamageType and ReduceDamage. The type member itself still holds the constructor's
    // value, so the two can differ.
    CombatAttributeType GetType() const override { return CombatAttributeType_PhysicalPierce; }
    void ModifyAbsoluteDamage(CombatAttributeType t, float x) override;
    void Process(const Character& owner, float percent, float offensiveReduction, float reductionPercent,
                 float reductionAbsolute) override;
    // The base class answers 0, so in the accumulator's sum only packets of this class contribute.
    float ProcessBluntDamageModifier(float modifier) override;
    void ReduceAbsoluteDamage(CombatAttributeType t, float x) override;
    // Must stay in step with ReduceAbsoluteDamage: a change to the types answered there has to be
    // made here too, or tables and single packets would reduce the same hit differently.
    void ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    void GetTotalDamage(float& absolute, float& overTime) const override;
    void Execute(Character& defender) override;
    using CombatAttribute::Execute;

    float GetPhysical() const { return physical; }
    float GetPierce() const { return pierce; }
    float GetPierceRatio() const { return pierceRatio; }
    float GetProtectionSum() const { return protectionSum; }
    float GetProtectionAbsorptionSum() const { return protectionAbsorptionSum; }

private:
    float physical;
    float pierceRatio;
    // The constructor receives the pierce share only as a ratio, so this amount is 0 in a new
    // packet.
    float pierce = 0.0f;
    // This sum and the next start at 0 for a new packet, while a clone takes over what its source
    // has gathered.
    float protectionAbsorptionSum = 0.0f;
    float protectionSum = 0.0f;
    float bonus = 0.0f;
    float physicalModifier = 0.0f;
    float pierceRatioModifier = 0.0f;
    float pierceModifier = 0.0f;
    bool formulasEnabled;
};

// Physical damage that the attacker's side neither scales nor reduces.
class CombatAttributeDamage_BonusPhysical : public CombatAttributeInstantDamage
{
public:
    using CombatAttributeInstantDamage::CombatAttributeInstantDamage;
    // Derives from the instant damage class directly, so Process and ModifyAbsoluteDamage remain
    // the empty ones of CombatAttribute. Attacker bonuses and modifier packets therefore pass
    // without effect, while matching resistances, the shield and ScaleDamage still act.
    CombatAttribute* Clone() const override { return new CombatAttributeDamage_BonusPhysical(*this); }
};

// A percent modifier of the instant damage of its type.
class CombatAttributeAbsDamageMod
    : public CombatAttributePercentMod<CombatAttributeAbsDamageMod, &CombatAttribute::ModifyAbsoluteDamage>
{
public:
    using CombatAttributePercentMod::CombatAttributePercentMod;
};

// A percent modifier of the damage over time of its type and of its duration.
class CombatAttributeDurDamageMod : public CombatAttribute
{
public:
    // Cannot be built on CombatAttributePercentMod, whose operation takes a single percent;
    // ModifyDurationDamage needs two.
    CombatAttributeDurDamageMod(CombatAttributeType type, float damagePercent, float durationPercent)
        : CombatAttribute(type), damagePercent(damagePercent), durationPercent(durationPercent)
    {
    }
    CombatAttribute* Clone() const override { return new CombatAttributeDurDamageMod(*this); }
    void Execute(CombatAttribute* target, CombatAttributeRegion region) override;
    using CombatAttribute::Execute;

    float GetDamagePercent() const { return damagePercent; }
    float GetDurationPercent() const { return durationPercent; }

private:
    float damagePercent;
    float durationPercent;
};

} // namespace GAME
