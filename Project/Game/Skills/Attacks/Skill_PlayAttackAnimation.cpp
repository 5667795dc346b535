/*
 * Starts an attack animation and overrides the swipe and hit steps with empty ones, so nothing is
 * struck.
 */
#include "Game/Skills/Attacks/Skill_PlayAttackAnimation.h"

#include "Game/Characters/AnimationSet.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_PlayAttackAnimation, SkillActivated)

Skill_PlayAttackAnimation::Skill_PlayAttackAnimation()
{
    kindLabel = "^bPlay Attack Animation";
    SetIgnoreMana(true);
}

bool Skill_PlayAttackAnimation::StartAction(Character& character, uint32_t /*targetId*/,
                                            const WorldVec3& /*targetPosition*/, uint32_t /*seed*/,
                                            const TargetLeadingData& /*leading*/)
{
    // The ordinary attack is tried only if the special animation does not start; both get speed
    // 1.0, whatever the character's attack speed.
    if (StartSpecialAnimation(character, 1.0f, false))
        return true;
    return StartNormalAnimation(character, AnimationSet_TypeAttack, Name(), 1.0f, false, 0);
}

} // namespace GAME
