/*
 * Repeats, without starting anything, the choice DefaultDeathHandler makes, so that other handlers
 * know whether waiting for "End" makes sense.
 */
#include "Game/Creatures/Death/DieAnimation.h"

#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"

namespace GAME {

bool WillPlayDieAnimation(const Character& character)
{
    if (character.ShouldDoRagDoll() && !character.ShouldDoLateCrumple())
        return false;
    const AnimationSet* set = character.GetAnimationSet();
    return set != nullptr && set->DoesAnimationExist(AnimationSet_TypeDie);
}

} // namespace GAME
