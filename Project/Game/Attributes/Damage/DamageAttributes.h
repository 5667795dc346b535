#pragma once

// The 80 damage attributes: each answers its type and record keys; its kind
// does the rest. Included at the end of DamageAttribute.h.

#include "Game/Attributes/Damage/DamageAttribute.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeDamage.h"

namespace GAME {

// A kind whose rolled value becomes a packet of another class.
template <class Kind, class Packet>
class DamageAttributePacketOf : public Kind
{
public:
    using Kind::Kind;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned /*level*/) const override
    {
        accumulator.AddDamage(new Packet(this->GetType(), value));
    }
};

using DamageAttributeBonusPhysicalKind = DamageAttributePacketOf<DamageAttributeAbsBonus, CombatAttributeDamage_BonusPhysical>;
using DamageAttributeLifeLeechKind = DamageAttributePacketOf<DamageAttributeAbsBonus, CombatAttributeAbsDamage_LifeLeech>;
using DamageAttributePercentLifeKind = DamageAttributePacketOf<DamageAttributeAbsBonus, CombatAttributeAbsDamage_PercentLife>;
using DamageAttributeDisruptionKind = DamageAttributePacketOf<DamageAttributeInfluence, CombatAttributeAbsDamage_Disruption>;
using DamageAttributeTauntKind = DamageAttributePacketOf<DamageAttributeInfluenceHidden, CombatAttributeInfluenceDamage_Taunt>;
using DamageAttributeConvertKind = DamageAttributePacketOf<DamageAttributeInfluence, CombatAttributeInfluenceDamage_Convert>;
using DamageAttributeFearKind = DamageAttributePacketOf<DamageAttributeInfluence, CombatAttributeInfluenceDamage_Fear>;
using DamageAttributeConfusionKind = DamageAttributePacketOf<DamageAttributeInfluence, CombatAttributeInfluenceDamage_Confusion>;

// One third of the value each to cold, fire and lightning.
class DamageAttributeElementalKind : public DamageAttributeAbsBonus
{
public:
    using DamageAttributeAbsBonus::DamageAttributeAbsBonus;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const override;
};

// Burns mana with a ratio of it dealt as damage.
class DamageAttributeManaBurnKind : public DamageAttributeAbsBonus
{
public:
    using DamageAttributeAbsBonus::DamageAttributeAbsBonus;
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    virtual float GetDamageRatio(unsigned level) const { return AtLevel(damageRatios, level); }
    virtual const char* GetLoadDamageRatioTag() const { return keys->value[2]; }

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, unsigned level) const override;
    // The ratio follows the amounts, even when there are none.
    void GetText(std::u16string& text, unsigned level) const override;
    void GetNextText(std::u16string& text, unsigned level, unsigned nextLevel) const override;

private:
    std::vector<float> damageRatios;
};

// One slow for attack, spell cast and run speed at once.
class DamageAttributeTotalSpeedKind : public DamageAttributeDurFixed
{
public:
    using DamageAttributeDurFixed::DamageAttributeDurFixed;

protected:
    void AddPacket(CombatAttributeAccumulator& accumulator, float value, float duration) const override;
};

// The whole modifier to cold, fire and lightning.
class DamageAttributeElementalModKind : public DamageAttributeAbsModBase
{
public:
    using DamageAttributeAbsModBase::DamageAttributeAbsModBase;

protected:
    void AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const override;
};

// The modifier to every instant and every over-time damage type.
class DamageAttributeTotalDamageModKind : public DamageAttributeAbsModBase
{
public:
    using DamageAttributeAbsModBase::DamageAttributeAbsModBase;

protected:
    void AddPackets(CombatAttributeAccumulator& accumulator, float modifier) const override;
};

#include "Game/Attributes/Damage/DamageAttributeKeys.h"

#include "Game/Attributes/Damage/DamageAttributeTable.h"


} // namespace GAME
