#pragma once

#include "Engine/Math/RandomUniform.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// One strike of a skill that hits without a projectile or a weapon: the
// combat parameters drawn from a generator every machine seeds alike, the
// rag-doll push from `from` towards the target.
inline void LauncherStrike(Skill& skill, Character& caster, Character& target, RandomUniform& random,
                           const WorldCoords& from, ParametersCombatStyle style = ParametersCombatStyle_None)
{
    ParametersCombat parameters(random);
    skill.CollectCombatParameters(caster, &target, style, false, 0, parameters, 0.0f);
    skill.InitRagDollData(parameters.ragdollData, from, target.GetCoords());
    caster.AttackTarget(target, parameters, true, 0);
}

// The point a bolt aims at on a character.
inline WorldVec3 LauncherTargetPoint(const Character& target)
{
    return target.GetBoneCoordsInRegion(Name::Create("Target"), true).GetOrigin();
}

} // namespace GAME
