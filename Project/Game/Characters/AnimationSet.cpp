#include "Game/Characters/AnimationSet.h"

namespace GAME {

bool AnimationSet::PlayAnimation(Character& /*character*/, AnimationSet_Type type, const Name& /*selector*/,
                                 float /*speed*/, bool /*loop*/, unsigned /*repetitions*/)
{
    if (!HasAnimation(type))
        return false;
    lastPlayed = type;
    ++playCount;
    return true;
}

void AnimationSet::AdjustAnimation(Character& /*character*/, float /*speed*/) {}

} // namespace GAME
