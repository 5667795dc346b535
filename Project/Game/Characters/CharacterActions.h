/*
 * Declares the commands a character can carry out, as objects built on CharacterActionBase. A
 * constructor takes the character's id and what the deed needs, Execute starts it, and a class
 * that does not override AnimationCallback or Finish keeps what the base does there. There are no
 * setters, so a new target or destination calls for a new action. Characters, items and other
 * objects are named by id, not pointer, so they have to be looked up at the time of use and may be
 * gone by then.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharacterActionBase.h"

namespace GAME {

// What a skill aims at a moving target with; a default one aims at nothing.
struct TargetLeadingData
{
    // The defaults together mean no aim: the flag is off and both ids are 0, the value that
    // CombatController in CharacterCombat.cpp also takes for no object.
    bool leading = false;
    uint32_t shooterId = 0;
    uint32_t targetId = 0;
};

// Stands in the attack idle, again and again; never ends by itself.
class IdleAction : public CharacterActionBase
{
public:
    // Being explicit keeps a bare uint32_t id from turning into an action unnoticed. The other
    // constructors here that take a single id do the same.
    explicit IdleAction(uint32_t parentId);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    std::string ToString() const override { return "IdleAction"; }
    NetPacket* GetNetPacket() override;
};

// The idle of a character left alone: a transition, then the long idle with
// a fidget now and then.
class LongIdleAction : public CharacterActionBase
{
public:
    // The limits of the wait in the transition, 3 to 20 seconds. The minimum has to stay below the
    // maximum, or the range to draw from is empty.
    static constexpr int kMinTransitionMs = 3000;
    static constexpr int kMaxTransitionMs = 20000;

    explicit LongIdleAction(uint32_t parentId);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    std::string ToString() const override { return "LongIdleAction"; }
    NetPacket* GetNetPacket() override;

    // In milliseconds, and 0 until ResetTransitionTimer has run, so 0 stands for no wait chosen
    // yet rather than for a short one.
    int GetTransitionTime() const { return transitionTime; }
    int GetPhase() const { return phase; }

private:
    // Restarts the timer with a new transition time from the game's generator.
    void ResetTransitionTimer();
    // Takes the character by reference, so the caller must have looked it up by id and found it
    // first.
    bool PlayLongIdle(Character& parent);

    GameTimer timer;
    int transitionTime = 0;
    // This action's own copies of the limits: changing them here leaves the constants and other
    // characters' idles alone.
    int minTime = kMinTransitionMs;
    int maxTime = kMaxTransitionMs;
    // Progress lives in the object, so a newly made LongIdleAction begins again at 0 even if the
    // character had idled for long before.
    int phase = 0;
};

// Both ends of the move are stored, so the start stays the one given when the action was made,
// even if the character has moved since.
class MoveToAction : public CharacterActionBase
{
public:
    MoveToAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, uint32_t targetId,
                 uint32_t skillId, float speed, AnimationSet_Type animation);
    void Execute() override;
    void Finish() override;
    std::string ToString() const override { return "MoveToAction"; }
    NetPacket* GetNetPacket() override;

    // These references point into the action and last only as long as it does; copy the value if
    // it is needed afterwards.
    const WorldVec3& GetStart() const { return start; }
    const WorldVec3& GetDestination() const { return destination; }
    uint32_t GetTargetId() const { return targetId; }
    uint32_t GetSkillId() const { return skillId; }
    float GetSpeed() const { return speed; }
    AnimationSet_Type GetAnimation() const { return animation; }

private:
    WorldVec3 start;
    WorldVec3 destination;
    uint32_t targetId;
    uint32_t skillId;
    float speed;
    AnimationSet_Type animation;
};

// Carries no skill, speed or animation, unlike MoveToAction, so a caller who must choose one of
// those needs the other class. Finish is left to the base as well.
class WalkAction : public CharacterActionBase
{
public:
    WalkAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, uint32_t targetId);
    void Execute() override;
    std::string ToString() const override { return "WalkAction"; }
    NetPacket* GetNetPacket() override;

    const WorldVec3& GetStart() const { return start; }
    const WorldVec3& GetDestination() const { return destination; }
    uint32_t GetTargetId() const { return targetId; }

private:
    WorldVec3 start;
    WorldVec3 destination;
    uint32_t targetId;
};

// Overrides AnimationCallback beside Execute, so the pick-up can answer to a moment within its
// animation and not just to its start.
class PickUpAction : public CharacterActionBase
{
public:
    PickUpAction(uint32_t parentId, uint32_t itemId);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    std::string ToString() const override { return "PickUpAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetItemId() const { return itemId; }

private:
    uint32_t itemId;
};

// Declares no AnimationCallback, so animation events get the base's treatment and what is special
// to using an object starts from Execute.
class UseAction : public CharacterActionBase
{
public:
    UseAction(uint32_t parentId, uint32_t objectId);
    void Execute() override;
    std::string ToString() const override { return "UseAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetObjectIdToUse() const { return objectId; }

private:
    uint32_t objectId;
};

// Keeps a target id and a location side by side, so an attack can go to a place with no target at
// all; GetTargetIsValid accepts that case.
class AttackAction : public CharacterActionBase
{
public:
    static constexpr float kBlendTime = 100.0f;

    AttackAction(uint32_t parentId, uint32_t targetId, const WorldVec3& location, uint32_t skillId, uint16_t seed,
                 const TargetLeadingData& leading);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void Finish() override;
    // Overridden by no other class here, so a change to how waiting actions are dropped has to be
    // checked against attacks first.
    void PendingActionAborted() override;
    std::string ToString() const override { return "AttackAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetTargetId() const { return targetId; }
    const WorldVec3& GetLocation() const { return location; }
    uint32_t GetSkillId() const { return skillId; }
    uint16_t GetSeed() const { return seed; }

private:
    // No target, a gone one, or a living character in the world.
    bool GetTargetIsValid() const;

    uint32_t targetId;
    WorldVec3 location;
    uint32_t skillId;
    // Only 16 bits wide: a larger number passed in keeps its low part, so 65537 arrives as 1.
    uint16_t seed;
    // Held by value, so later changes to the caller's own object do not reach this attack.
    TargetLeadingData leading;
};

// Takes no duration. The end comes from outside: Character::ReleaseStun stops a character that is
// still in the stun state.
class TakeStunAction : public CharacterActionBase
{
public:
    explicit TakeStunAction(uint32_t parentId);
    void Execute() override;
    std::string ToString() const override { return "TakeStunAction"; }
    NetPacket* GetNetPacket() override;
};

// Separate from the stun although Character::ExecuteSleep plays the same stun animation; the two
// differ in the action state they set, and each release looks for its own state.
class TakeSleepAction : public CharacterActionBase
{
public:
    explicit TakeSleepAction(uint32_t parentId);
    void Execute() override;
    std::string ToString() const override { return "TakeSleepAction"; }
    NetPacket* GetNetPacket() override;
};

// Character keeps this condition twice, as a flag and as an action state; ExecuteImmobilize sets
// both and ReleaseImmobilize clears the flag even when the state has changed meanwhile.
class ImmobilizeAction : public CharacterActionBase
{
public:
    explicit ImmobilizeAction(uint32_t parentId);
    void Execute() override;
    std::string ToString() const override { return "ImobilizeAction"; }
    NetPacket* GetNetPacket() override;
};

// Ends as soon as it has run: a trapped character may act again at once.
class TakeTrapAction : public CharacterActionBase
{
public:
    explicit TakeTrapAction(uint32_t parentId);
    void Execute() override;
    std::string ToString() const override { return "TakeTrapAction"; }
    NetPacket* GetNetPacket() override;
};

class DieAction : public CharacterActionBase
{
public:
    DieAction(uint32_t parentId, const std::vector<uint32_t>& deathHandlerIds);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    // Runs the character's death to its end when the handlers have not.
    void Finish() override;
    std::string ToString() const override { return "DieAction"; }
    NetPacket* GetNetPacket() override;

    const std::vector<uint32_t>& GetDeathHandlerIds() const { return deathHandlerIds; }

private:
    // The action's own list, so the one passed to the constructor may go away. GetDeathHandlerIds
    // returns a reference to this member, valid while the action lives.
    std::vector<uint32_t> deathHandlerIds;
};

class ChatAction : public CharacterActionBase
{
public:
    ChatAction(uint32_t parentId, uint32_t partnerId);
    void Execute() override;
    void Finish() override;
    std::string ToString() const override { return "ChatAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetPartnerId() const { return partnerId; }

protected:
    // Virtual so that a derived action can turn in its own way. LookAtAction has a method of the
    // same name, but the two are unrelated: overriding or changing one leaves the other as it was.
    virtual void FaceTarget(unsigned targetId);

private:
    uint32_t partnerId;
};

class LookAtAction : public CharacterActionBase
{
public:
    LookAtAction(uint32_t parentId, uint32_t targetId);
    void Execute() override;
    std::string ToString() const override { return "LookAtAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetTargetId() const { return targetId; }

protected:
    virtual void FaceTarget(unsigned targetId);

private:
    uint32_t targetId;
};

// The five values have the order and kinds that AnimationSet::PlayAnimation takes after the
// character, as in Character::ExecuteStun: type, name, speed, loop flag, repetitions.
class PlayAnimationAction : public CharacterActionBase
{
public:
    PlayAnimationAction(uint32_t parentId, AnimationSet_Type animation, const Name& selector, float speed, bool loop,
                        uint32_t repetitions);
    void Execute() override;
    std::string ToString() const override { return "PlayAnimationAction"; }
    NetPacket* GetNetPacket() override;

    AnimationSet_Type GetAnimation() const { return animation; }
    const Name& GetSelector() const { return selector; }
    float GetSpeed() const { return speed; }
    bool GetLoop() const { return loop; }
    uint32_t GetRepetitions() const { return repetitions; }

private:
    AnimationSet_Type animation;
    Name selector;
    float speed;
    bool loop;
    uint32_t repetitions;
};

class SpawnAction : public CharacterActionBase
{
public:
    explicit SpawnAction(uint32_t parentId);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    std::string ToString() const override { return "SpawnAction"; }
    NetPacket* GetNetPacket() override;
};

class RespawnAction : public CharacterActionBase
{
public:
    RespawnAction(uint32_t parentId, const WorldCoords& coords);
    void Execute() override;
    void AnimationCallback(const Name& event) override;
    void Finish() override;
    std::string ToString() const override { return "RespawnAction"; }
    NetPacket* GetNetPacket() override;

    const WorldCoords& GetCoords() const { return coords; }

private:
    // Full coordinates and not just a point as in MoveToAction; the origin is only one part of
    // them, as Character::GetFootCoords shows by replacing it alone.
    WorldCoords coords;
};

class EngageNpcAction : public CharacterActionBase
{
public:
    // The two bools stand next to each other, so swapping them at a call still compiles. They have
    // no getters either, which leaves their use to this class.
    EngageNpcAction(uint32_t parentId, uint32_t npcId, bool firstFlag, bool secondFlag);
    void Execute() override;
    std::string ToString() const override { return "EngageNpcAction"; }
    NetPacket* GetNetPacket() override;

    uint32_t GetNpcId() const { return npcId; }

private:
    uint32_t npcId;
    bool firstFlag;
    bool secondFlag;
};

} // namespace GAME
