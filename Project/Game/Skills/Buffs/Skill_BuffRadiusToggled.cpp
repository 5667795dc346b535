/*
 * Switches a radius buff on and off by use: ActivateNow flips the on flag and sends the change,
 * and UpdateSkillController ends the buff when the weapon no longer qualifies.
 */
#include "Game/Skills/Buffs/Skill_BuffRadiusToggled.h"

#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffRadiusToggled, Skill_BuffRadius)

Skill_BuffRadiusToggled::Skill_BuffRadiusToggled()
{
    kindLabel = "^bBuff Other in Radius - Toggled";
    cooldownAtEnd = true;
}

void Skill_BuffRadiusToggled::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/)
{
    if (GetManager()->GetSkillServices() == nullptr)
        return;
    // Restarted in full because the first pulse goes out below, in this same call.
    countdown = pulseInterval;
    if (on) {
        on = false;
        SendActive(false);
        NotifyUIOnDeactivate();
        return;
    }
    on = true;
    SendActive(true);
    NotifyUIOnActivate();
    Pulse(character, true);
}

// Overrides the timed ending: no time is counted here.
void Skill_BuffRadiusToggled::UpdateSkillController(SkillServicesBase* /*services*/, int /*ms*/)
{
    if (on && !QualifyingWeapon()) {
        on = false;
        SendActive(false);
    }
}

} // namespace GAME
