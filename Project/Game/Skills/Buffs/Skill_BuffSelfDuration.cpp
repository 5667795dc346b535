/*
 * Runs a self buff on a timer: ActivateNow sets the on flag and fills the time, Update counts it
 * down and sends the off state when it runs out.
 */
#include "Game/Skills/Buffs/Skill_BuffSelfDuration.h"

#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfDuration, Skill_BuffSelfToggled)

Skill_BuffSelfDuration::Skill_BuffSelfDuration()
{
    kindLabel = "^bBuff Self - Duration";
    cooldownAtEnd = false;
}

void Skill_BuffSelfDuration::ActivateNow(Character& /*character*/, const Name& /*event*/, uint32_t /*targetId*/,
                                         const WorldVec3& /*targetPosition*/)
{
    if (!HasServices())
        return;
    // Set, not flipped: casting again while on refills the time.
    on = true;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // Seconds to whole milliseconds: 2.5 becomes 2500.
    remainingTime = totalTime = static_cast<int>(data.activeDuration * 1000.0f);
    SendActive(true);
}

void Skill_BuffSelfDuration::Update(Character& character, int ms)
{
    Skill_BuffSelfToggled::Update(character, ms);
    if (!HasServices() || !on)
        return;
    remainingTime -= ms;
    if (remainingTime <= 0) {
        on = false;
        SendActive(false);
    }
}

} // namespace GAME
