#include "Game/Skills/Buffs/Skill_BuffSelfImmobilize.h"

#include <algorithm>

#include "Game/Characters/Character.h"
#include "Game/Combat/DurationDamageManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfImmobilize, Skill_BuffSelfDuration)

Skill_BuffSelfImmobilize::Skill_BuffSelfImmobilize()
{
    kindLabel = "^bBuff Self - Immoblize";
    disruptionApplies = false;
}

void Skill_BuffSelfImmobilize::Update(Character& character, int ms)
{
    Skill_BuffSelfDuration::Update(character, ms);
    // Where the caster is controlled the root ends with the time, before the
    // state that says so has come back.
    if (!GetActiveState().active || (HasServices() && !on)) {
        countdown = 0;
        return;
    }
    countdown -= ms;
    if (countdown > 0)
        return;
    countdown = kPulseMs;
    // Only the controlling machine counts the time down; elsewhere a whole
    // slice, until the state that ends it arrives.
    const float seconds =
            remainingTime > 0 ? std::min(static_cast<float>(remainingTime) * 0.001f, kSliceSeconds) : kSliceSeconds;
    DurationDamageManager& durations = character.GetDurationDamageManager();
    durations.AddFixedDamage(CombatAttributeType_Immobilize, 1.0f, seconds);
    durations.EndAttack();
}

} // namespace GAME
