/*
 * Runs the attack aura for a fixed time: activation switches it on and loads the timer, and each
 * update lets the base class strike before it takes time off.
 */
#include "Game/Skills/Buffs/Skill_BuffAttackRadiusDuration.h"

#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffAttackRadiusDuration, Skill_BuffAttackRadiusToggled)

void Skill_BuffAttackRadiusDuration::ActivateNow(Character& /*character*/, const Name& /*event*/,
                                                 uint32_t /*targetId*/, const WorldVec3& /*targetPosition*/)
{
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    // Set, not flipped as in the toggled base, so casting again while on restarts the full time.
    on = true;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    remainingTime = totalTime = static_cast<int>(data.activeDuration * 1000.0f);
    SendActive(true);
}

void Skill_BuffAttackRadiusDuration::Update(Character& character, int ms)
{
    Skill_BuffAttackRadiusToggled::Update(character, ms);
    if (GetManager()->GetSkillServices() == nullptr || !on)
        return;
    remainingTime -= ms;
    // The base update came first, so the update that ends the aura can still send a strike.
    if (remainingTime <= 0) {
        on = false;
        SendActive(false);
    }
}

} // namespace GAME
