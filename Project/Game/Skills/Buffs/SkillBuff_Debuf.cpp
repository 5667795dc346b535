/*
 * Runs the periodic attack of a debuff: Update rolls the skill's combat parameters and makes the
 * host attack itself, with the caster's id entered as the attacker.
 */
#include "Game/Skills/Buffs/SkillBuff_Debuf.h"

#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_Debuf, SkillBuff)

SkillBuff_Debuf::SkillBuff_Debuf()
{
    kindLabel = "^bSkill Buff Debuf";
    disruptionApplies = false;
}

void SkillBuff_Debuf::Update(Character& host, int ms)
{
    SkillBuff::Update(host, ms);
    tickCountdown -= ms;
    if (tickCountdown > 0)
        return;
    // A whole period again, not the remainder: an update of 2500 ms still brings one tick. The
    // countdown starts at zero, so the first update ticks at once.
    tickCountdown = kTickPeriodMs;
    // Seeded with the host's id, so every machine rolls the same tick.
    RandomUniform random;
    random.Seed(host.GetObjectId());
    ParametersCombat parameters(random);
    CollectCombatParameters(host, &host, ParametersCombatStyle_Direct, false, 0, parameters, 0.0f);
    parameters.attackerId = casterId;
    host.AttackTarget(host, parameters, false, 0);
}

void SkillBuff_Debuf::DispelDeBuff(Character& /*host*/)
{
    if (!GetSkillProfile()->GetNotDispelSetting())
        RequestRemoval();
}

} // namespace GAME
