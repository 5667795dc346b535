#include "Game/Skills/Buffs/Skill_BuffSelfShield.h"

#include <algorithm>

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfShield, Skill_BuffSelfToggled)

void Skill_BuffSelfShield::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                       const WorldVec3& /*targetPosition*/)
{
    if (!HasServices())
        return;
    // The pool is filled when the active state arrives.
    on = true;
    SendActive(true);
}

void Skill_BuffSelfShield::Update(Character& character, int ms)
{
    Skill_BuffSelfToggled::Update(character, ms);
    // Only once the state has arrived: before that the pool is not filled yet.
    if (HasServices() && on && GetActiveState().active && absorptionRemaining <= 0.0f) {
        on = false;
        SendActive(false);
    }
}

bool Skill_BuffSelfShield::SetAvailability(Character& character, bool /*ignoreMana*/, bool /*ignoreCooldown*/)
{
    if (on) {
        reason = Skill_UseQueryCooldown;
        return false;
    }
    return Skill_BuffSelfToggled::SetAvailability(character, false, false);
}

float Skill_BuffSelfShield::ModifyDamage(float damage, CombatAttributeType type)
{
    if (!GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    if (absorptionPercent > 0.0f)
        damage -= damage * absorptionPercent * 0.01f;
    const float absorbed = std::min(damage, std::max(absorptionRemaining, 0.0f));
    absorptionRemaining -= absorbed;
    return damage - absorbed;
}

} // namespace GAME
