/*
 * Holds the host in place by adding a short, fixed-length duration damage entry again and again as
 * updates arrive.
 */
#include "Game/Skills/Buffs/SkillBuff_BuffImmobilize.h"

#include <algorithm>

#include "Game/Characters/Character.h"
#include "Game/Combat/DurationDamageManager.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_BuffImmobilize, SkillBuff_Passive)

SkillBuff_BuffImmobilize::SkillBuff_BuffImmobilize()
{
    kindLabel = "^bSkill Buff Immobilize";
    disruptionApplies = false;
}

void SkillBuff_BuffImmobilize::Update(Character& host, int ms)
{
    SkillBuff_Passive::Update(host, ms);
    holdCountdown -= ms;
    if (holdCountdown > 0)
        return;
    holdCountdown = kHoldPeriodMs;
    // Up to 0.25 s against a 100 ms period, so one hold bridges to the next. Near the end it
    // shrinks with the buff: 5000 ms left gives 0.25 s, 120 ms gives 0.12 s.
    const float seconds = std::min(static_cast<float>(timeToLive) * 0.001f, kHoldCapSeconds);
    host.GetDurationDamageManager().AddFixedDamage(static_cast<CombatAttributeType>(39), 1.0f, seconds);
    host.GetDurationDamageManager().EndAttack();
}

} // namespace GAME
