#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/RandomUniform.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"

// What the secondary kinds share: placements without rotation, the bonus
// they hand out and the attack a finished line or wave makes.
namespace GAME {

inline WorldCoords SecondaryCoordsAt(const WorldVec3& position)
{
    return WorldCoords::Translation(position);
}

// Life and mana at the skill's level with its bonus effect; nothing else.
inline Bonus SecondaryBonus(const Skill& skill)
{
    const SkillProfile& profile = *skill.GetSkillProfile();
    const unsigned level = skill.GetCurrentLevel();
    Bonus bonus;
    bonus.lifePoints = profile.GetLifeBonus(level);
    bonus.manaPoints = profile.GetManaBonus(level);
    bonus.effectName = profile.GetBonusEffectName();
    return bonus;
}

// The skill's hit on one target, drawn from a generator every machine seeds
// alike. A direct hit: a wave or a bolt that reaches its target strikes it,
// with no roll against the target's defensive ability.
inline void SecondaryAttack(Skill& skill, Character& caster, Character& target, RandomUniform& random,
                            const WorldCoords& from)
{
    ParametersCombat parameters(random);
    skill.CollectCombatParameters(caster, &target, ParametersCombatStyle_Direct, false, 0, parameters, 0.0f);
    skill.InitRagDollData(parameters.ragdollData, from, target.GetCoords());
    caster.AttackTarget(target, parameters, true, 0);
}

// The point a line aims at on a character.
inline WorldVec3 SecondaryTargetPoint(const Character& target)
{
    return target.GetBoneCoordsInRegion(Name::Create("Target"), true).GetOrigin();
}

} // namespace GAME
