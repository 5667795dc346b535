#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Engine/Core/Name.h"

namespace GAME {

class Character;

// The kinds of animation by meaning; a set picks a variant of each.
enum AnimationSet_Type : int32_t
{
    AnimationSet_TypeNone = 0,
    AnimationSet_TypeAttackIdle = 1,
    AnimationSet_TypeIdleTransition = 2,
    AnimationSet_TypeLongIdle = 3,
    AnimationSet_TypeFidget = 4,
    AnimationSet_TypeRun = 5,
    AnimationSet_TypeWalk = 6,
    AnimationSet_TypePickup = 7,
    AnimationSet_TypeStun = 10,
    AnimationSet_TypeRespawn = 19,
    AnimationSet_TypeFlee = 36,
};

// The animations of one weapon style by kind. So far it knows which kinds it
// has and what it played last; the animation tables and pools come with the
// animation sets.
class AnimationSet
{
public:
    AnimationSet() = default;
    virtual ~AnimationSet() = default;

    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    // The animation file of a kind.
    void AddAnimation(AnimationSet_Type type, const std::string& fileName) { animations[type] = fileName; }
    bool HasAnimation(AnimationSet_Type type) const { return animations.count(type) != 0; }

    // False when the set has no animation of the kind.
    bool PlayAnimation(Character& character, AnimationSet_Type type, const Name& selector, float speed, bool loop,
                       unsigned repetitions);
    void AdjustAnimation(Character& character, float speed);
    void PreLoad() {}

    AnimationSet_Type GetLastPlayed() const { return lastPlayed; }
    int GetPlayCount() const { return playCount; }

    std::size_t CalculateAllocatedMemory() const { return animations.size() * 64; }

private:
    std::map<AnimationSet_Type, std::string> animations;
    AnimationSet_Type lastPlayed = AnimationSet_TypeNone;
    int playCount = 0;
};

} // namespace GAME
