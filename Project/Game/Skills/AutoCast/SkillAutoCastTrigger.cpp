/*
 * Turns updates and combat events into a fired flag that the controller reads after passing them
 * on. A table maps each trigger name to its interface tag and its factory, so creation and display
 * share one lookup. Event kinds set the flag straight from the matching callback. The on-equip and
 * low-value kinds work from updates instead and remember between calls whether they may fire, a
 * memory that a death sets again.
 */
#include "Game/Skills/AutoCast/SkillAutoCastTrigger.h"

#include <cstring>

#include "Game/Characters/Character.h"

namespace GAME {

namespace {

// One row per trigger type; a new type needs a row here to be creatable from a record and to have
// a tag.
struct TriggerKind
{
    const char* name;
    const char* activationTag;
    std::unique_ptr<SkillAutoCastTrigger> (*create)(Character*, uint32_t);
};

template <class T>
std::unique_ptr<SkillAutoCastTrigger> Make(Character* character, uint32_t itemId)
{
    return std::make_unique<T>(character, itemId);
}

// The names are matched exactly, including case, against the record's text. A null tag means the
// type works but has nothing to display.
const TriggerKind kKinds[] = {
    {"OnEquip", "xtagAutoSkillCondition08", &Make<SkillAutoCastTrigger_OnEquip>},
    {"LowHealth", "xtagAutoSkillCondition01", &Make<SkillAutoCastTrigger_LowHealth>},
    {"LowMana", "xtagAutoSkillCondition02", &Make<SkillAutoCastTrigger_LowMana>},
    {"AttackEnemy", "xtagAutoSkillCondition07", &Make<SkillAutoCastTrigger_AttackEnemy>},
    {"CastBuff", "xtagAutoSkillCondition06", &Make<SkillAutoCastTrigger_CastBuff>},
    {"CastDebuf", nullptr, &Make<SkillAutoCastTrigger_CastDebuf>},
    {"HitByEnemy", "xtagAutoSkillCondition03", &Make<SkillAutoCastTrigger_HitByEnemy>},
    {"HitByMelee", "xtagAutoSkillCondition04", &Make<SkillAutoCastTrigger_HitByMelee>},
    {"HitByProjectile", "xtagAutoSkillCondition05", &Make<SkillAutoCastTrigger_HitByProjectile>},
};

// Returns a pointer into the static table, valid for the whole run, or null for an unknown or
// empty name; both callers pass that null on.
const TriggerKind* FindKind(const std::string& name)
{
    for (const TriggerKind& kind : kKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

} // namespace

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger::Create(const std::string& triggerType,
                                                                   Character* character, uint32_t itemId)
{
    const TriggerKind* kind = FindKind(triggerType);
    return kind != nullptr ? kind->create(character, itemId) : nullptr;
}

const char* SkillAutoCastTrigger::GetActivationTag(const std::string& triggerType)
{
    const TriggerKind* kind = FindKind(triggerType);
    return kind != nullptr ? kind->activationTag : nullptr;
}

// ---- OnEquip ----

void SkillAutoCastTrigger_OnEquip::Died()
{
    SkillAutoCastTrigger::Died();
    // Only arms the trigger; the flag itself is raised by the next update, not at the moment of
    // death.
    armed = true;
}

void SkillAutoCastTrigger_OnEquip::Update()
{
    if (!armed)
        return;
    // Disarmed before firing, so later updates stay silent until the next death.
    armed = false;
    fired = true;
}

// The copy takes the armed state along, so cloning a trigger that has already fired does not make
// it fire again.
std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_OnEquip::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_OnEquip>(*this);
}

// ---- Low life and mana ----

void SkillAutoCastTrigger_LowValue::Died()
{
    // Set as if already low, so a character that returns with little life or mana must first
    // recover to a quarter before a new fall counts.
    below = true;
    fired = false;
}

void SkillAutoCastTrigger_LowValue::Update()
{
    // The flag lasts from one update to the next, since ResetFired does nothing for this kind.
    fired = false;
    if (character == nullptr)
        return;
    // With a limit of 200 the threshold is 50: a value of 50 is not below, 49 is.
    const bool isBelow = GetCurrent() < GetLimit() * 0.25f;
    if (!isBelow) {
        below = false;
        return;
    }
    // Fires on the crossing only. Falling from 60 to 49 fires, going on to 30 does not, and after
    // a return to 50 the next fall fires again.
    if (below)
        return;
    below = true;
    fired = true;
}

// Relies on Update having checked the character for null, as do the other value getters.
float SkillAutoCastTrigger_LowHealth::GetCurrent() const
{
    return character->GetCurrentLife();
}

float SkillAutoCastTrigger_LowHealth::GetLimit() const
{
    return character->GetLifeLimit();
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_LowHealth::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_LowHealth>(*this);
}

float SkillAutoCastTrigger_LowMana::GetCurrent() const
{
    return character->GetCurrentMana();
}

float SkillAutoCastTrigger_LowMana::GetLimit() const
{
    return character->GetManaLimit();
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_LowMana::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_LowMana>(*this);
}

// ---- Events ----

void SkillAutoCastTrigger_AttackEnemy::AttackingEnemy(uint32_t /*targetId*/, uint32_t weaponId)
{
    // With no stored id, the weapon is ignored and an unarmed attack fires too.
    if (storedId == 0) {
        fired = true;
        return;
    }
    // The id follows the weapon in use: with 7 stored, an attack with weapon 12 stores 12 and
    // fires.
    storedId = weaponId;
    fired = storedId != 0;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_AttackEnemy::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_AttackEnemy>(*this);
}

// The target id is not needed here, because the controller gives it to the cast target itself.
void SkillAutoCastTrigger_CastBuff::CastingBuff(uint32_t /*targetId*/)
{
    fired = true;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_CastBuff::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_CastBuff>(*this);
}

void SkillAutoCastTrigger_CastDebuf::CastingDebuf(uint32_t /*targetId*/)
{
    fired = true;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_CastDebuf::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_CastDebuf>(*this);
}

void SkillAutoCastTrigger_HitByEnemy::HitByEnemy(uint32_t /*attackerId*/, ParametersCombatStyle style)
{
    // A retaliation hit leaves the flag as it was instead of clearing it.
    if (style != ParametersCombatStyle_Retaliation)
        fired = true;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_HitByEnemy::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_HitByEnemy>(*this);
}

// Narrower than the general hit trigger: only the probability style counts, so projectile hits do
// not fire it.
void SkillAutoCastTrigger_HitByMelee::HitByEnemy(uint32_t /*attackerId*/, ParametersCombatStyle style)
{
    if (style == ParametersCombatStyle_Probability)
        fired = true;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_HitByMelee::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_HitByMelee>(*this);
}

// Counterpart for the projectile style; the attacker's id is ignored, as the controller passes it
// to the target.
void SkillAutoCastTrigger_HitByProjectile::HitByEnemy(uint32_t /*attackerId*/, ParametersCombatStyle style)
{
    if (style == ParametersCombatStyle_Projectile)
        fired = true;
}

std::unique_ptr<SkillAutoCastTrigger> SkillAutoCastTrigger_HitByProjectile::Clone() const
{
    return std::make_unique<SkillAutoCastTrigger_HitByProjectile>(*this);
}

} // namespace GAME
