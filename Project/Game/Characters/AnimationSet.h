/*
 * Declares the numbered animation types and the set that gives each type its own holder. Callers
 * fill the holders with AddAnimation, then play by type. A play that succeeds selects the type
 * that callbacks, speed adjustments and the public GetAnimationBase act on, until another play
 * succeeds or Cancel returns to type 0. Length, frame rate, speed and pose calls name their type
 * and leave the selection alone.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Name.h"
#include "Game/Characters/AnimationBase.h"

namespace GAME {

class Actor;
class GraphicsAnim;

// The kinds of animation by meaning; a set holds one holder of each.
enum AnimationSet_Type : int32_t
{
    // Also the starting selection, the state after Cancel and the result for an unknown text.
    AnimationSet_TypeNone = 0,
    AnimationSet_TypeAttackIdle = 1,
    AnimationSet_TypeIdleTransition = 2,
    AnimationSet_TypeLongIdle = 3,
    AnimationSet_TypeFidget = 4,
    AnimationSet_TypeRun = 5,
    AnimationSet_TypeWalk = 6,
    AnimationSet_TypePickup = 7,
    AnimationSet_TypePassItem = 8,
    AnimationSet_TypeChat = 9,
    AnimationSet_TypeStun = 10,
    AnimationSet_TypeCriticalHit = 11,
    AnimationSet_TypeDie = 12,
    AnimationSet_TypeBuffSelf = 13,
    AnimationSet_TypeBuffOther = 14,
    AnimationSet_TypeSpellCast = 15,
    AnimationSet_TypeAttack = 16,
    AnimationSet_TypeSpecial = 17,
    AnimationSet_TypeSpawn = 18,
    AnimationSet_TypeRespawn = 19,
    AnimationSet_TypeBeginMount = 20,
    AnimationSet_TypeMount = 21,
    AnimationSet_TypeDismount = 22,
    AnimationSet_TypeEndDismount = 23,
    AnimationSet_TypeAttTurnRight90 = 24,
    AnimationSet_TypeAttTurnLeft90 = 25,
    AnimationSet_TypeAttTurnRight180 = 26,
    AnimationSet_TypeAttTurnLeft180 = 27,
    AnimationSet_TypeTurnRight90 = 28,
    AnimationSet_TypeTurnLeft90 = 29,
    AnimationSet_TypeTurnRight180 = 30,
    AnimationSet_TypeTurnLeft180 = 31,
    AnimationSet_TypeAlert = 32,
    AnimationSet_TypeWaiting = 33,
    AnimationSet_TypeRally = 34,
    AnimationSet_TypeEmote = 35,
    AnimationSet_TypeFlee = 36,
};

// The animations of one weapon style by kind: a single animation, a weighted
// pool or named alternatives per kind. A type outside 0 to 36 addresses the
// holder of type 0.
class AnimationSet
{
public:
    // Sizes both the holder array and the table of types, so a new type needs this count, an enum
    // value and a table row changed together. A missing row would be zero-filled, leaving a null
    // text for GetAnimTextAsType to compare against.
    static constexpr int kNumTypes = 37;

    // Which holder a kind gets.
    enum class HolderKind
    {
        Single,
        Pool,
        Selected,
    };

    AnimationSet();
    virtual ~AnimationSet();

    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    void AddAnimation(AnimationSet_Type type, const std::string& file, float speedScale, float weight,
                      const char* reference);
    // On success the type becomes the current one.
    bool PlayAnimation(Actor& actor, AnimationSet_Type type, const Name& selector, float speed, bool loop,
                       unsigned repetitions);
    bool PlayAnimationIfAvailable(Actor& actor, AnimationSet_Type type, const Name& selector, float speed, bool loop,
                                  unsigned repetitions)
    {
        return PlayAnimation(actor, type, selector, speed, loop, repetitions);
    }
    // Asks the holder, so an out-of-range type answers for type 0.
    bool DoesAnimationExist(AnimationSet_Type type) const { return !GetAnimationBase(type).IsEmpty(); }
    // Of the current type: true when the event is to be swallowed.
    bool HandleAnimationCallback(Actor& actor, const Name& event);
    void AdjustAnimation(Actor& actor, float speed);
    bool SetAnimationPose(Actor& actor, AnimationSet_Type type, int frame);
    bool SetLastPost(Actor& actor, AnimationSet_Type type);
    int GetLength(AnimationSet_Type type) const { return GetAnimationBase(type).GetLength(); }
    int GetFrameRate(AnimationSet_Type type) const { return GetAnimationBase(type).GetFrameRate(); }
    float GetAnimSpeed(AnimationSet_Type type) const { return GetAnimationBase(type).GetAnimSpeed(); }
    // Takes effect for single holders; pools and selected holders inherit the base's empty
    // version, so the call changes nothing for a type such as Attack.
    void SetAnimationBlendTime(AnimationSet_Type type, float milliseconds)
    {
        GetAnimationBase(type).SetAnimationBlendTime(milliseconds);
    }
    // Changes the selection alone and does not touch the actor; a later callback or adjustment
    // goes to the holder of type 0.
    void Cancel() { currentType = AnimationSet_TypeNone; }
    void PreLoad();
    // Records a flag for IsMounted; the current type and the holders stay as they are.
    void SetMountedAnimations() { mounted = true; }
    void SetDismountedAnimations() { mounted = false; }
    bool IsMounted() const { return mounted; }

    AnimationSet_Type GetCurrentType() const { return currentType; }
    // The holder of the current type.
    AnimationBase& GetAnimationBase() const { return GetAnimationBase(currentType); }

    static std::string GetAnimTypeAsText(AnimationSet_Type type);
    static AnimationSet_Type GetAnimTextAsType(const std::string& text);
    static HolderKind GetHolderKind(AnimationSet_Type type);
    static ResourcePriority GetPreloadPriority(AnimationSet_Type type);

    std::size_t CalculateAllocatedMemory() const;

private:
    // Const, yet it returns a changeable holder, because the constness of the array does not reach
    // through the unique_ptr.
    AnimationBase& GetAnimationBase(AnimationSet_Type type) const;

    bool mounted = false;
    AnimationSet_Type currentType = AnimationSet_TypeNone;
    // Filled by the constructor with one holder per type and not replaced afterwards, which is why
    // lookups dereference without a null check.
    std::array<std::unique_ptr<AnimationBase>, kNumTypes> holders;
};

} // namespace GAME
