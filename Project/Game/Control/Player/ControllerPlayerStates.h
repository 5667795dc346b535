/*
 * Models the player's hero as one class per state, each overriding only the handlers of
 * ControllerPlayerState it treats differently. Two shared bases narrow what gets through: one
 * refuses requests and conditions alike, and the other builds on it and reopens item, pet and
 * relic use. Actions on objects mostly come in pairs, a walking state that keeps the object's id
 * as its ally and an acting state that reads the same ally on entry. Control passes on through
 * SetState, which takes the next state's name as a string, so the names used here must match the
 * registered ones.
 */
#pragma once

#include <cstdint>

#include "Engine/Math/Vec3.h"
#include "Game/Control/Player/ControllerPlayerState.h"

namespace GAME {

// The player's states, from idle to respawn. Each starts the action that
// belongs to it, watches the objects it depends on and decides which
// requests it takes.

// A state that takes no request and no condition: start-up, death, respawn.
class ControllerPlayerStateRefusing : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;

    // The id passed by reference is not written on a refusal, so after false it still holds
    // whatever the caller put there.
    bool SelectPrimaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool SelectSecondaryAction(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool ActivateSuperSkill(bool, bool, const WorldVec3&, uint32_t&) override { return false; }
    bool RequestSkillAction(bool, bool, uint32_t, const WorldVec3&, uint32_t&) override { return false; }
    // These requests have no return value: a refused click is dropped without a trace and is not
    // kept for a later state.
    void RequestNpcAction(bool, bool, const WorldVec3&, const Npc*) override {}
    void RequestItemAction(bool, bool, const WorldVec3&, const Item*) override {}
    void RequestFixedItemAction(bool, bool, const WorldVec3&, const FixedItem*) override {}
    void RequestStrategicMovementAction(bool, bool, const WorldVec3&, const StrategicMovementBase*) override {}
    void RequestMoveAction(bool, bool, const WorldVec3&) override {}
    bool RequestUseItem(uint32_t, bool) override { return false; }
    bool RequestReleasePet(uint32_t) override { return false; }
    bool RequestUseRelic(uint32_t, uint32_t) override { return false; }
    // The empty bodies keep the current state in place when a condition begins. Held states
    // inherit them, so a stunned hero that is then put to sleep stays in the stunned state instead
    // of switching.
    void BeginImmobilize() override {}
    void BeginTrap() override {}
    void BeginStun() override {}
    void BeginSleep() override {}
};

// A condition that holds the hero: items, pets and relics may still be
// used; clicks in the world and skills are ignored.
class ControllerPlayerStateHeld : public ControllerPlayerStateRefusing
{
public:
    using ControllerPlayerStateRefusing::ControllerPlayerStateRefusing;

    // Overridden again because the parent would answer false; the Default helpers do the work and
    // their result is passed back unchanged.
    bool RequestUseItem(uint32_t item, bool flag) override { return DefaultRequestUseItemAction(item, flag); }
    bool RequestReleasePet(uint32_t pet) override { return DefaultRequestReleasePetAction(pet); }
    bool RequestUseRelic(uint32_t relic, uint32_t target) override
    {
        return DefaultRequestUseRelicAction(relic, target);
    }
    // The clicks still reach the requests, which refuse them.
    bool SelectPrimaryAction(bool a, bool b, const WorldVec3& p, uint32_t& t) override
    {
        // The call names ControllerPlayerState outright to step over the refusing parent, whose
        // version would return false at once. The requests themselves are virtual and still
        // refused here, unless a derived state such as the trapped one opens them again.
        return ControllerPlayerState::SelectPrimaryAction(a, b, p, t);
    }
    bool SelectSecondaryAction(bool a, bool b, const WorldVec3& p, uint32_t& t) override
    {
        return ControllerPlayerState::SelectSecondaryAction(a, b, p, t);
    }
    bool ActivateSuperSkill(bool a, bool b, const WorldVec3& p, uint32_t& t) override
    {
        return ControllerPlayerState::ActivateSuperSkill(a, b, p, t);
    }
};

// A pass-through state: it asks for "LongIdle" as soon as it begins and does no work of its own on
// updates.
class ControllerPlayerStateStartup : public ControllerPlayerStateRefusing
{
public:
    using ControllerPlayerStateRefusing::ControllerPlayerStateRefusing;
    void OnBegin() override { SetState("LongIdle", ControllerAIStateData()); }
};

// Entered from many places by the name "Idle": a finished walk, a hit during the long idle, and
// the end of a hold all lead here.
class ControllerPlayerStateIdle : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    int GetLongIdleCountdown() const { return longIdleCountdown; }

private:
    void DrawCountdown();

    // Belongs to the state object, not to the controller, and is 0 until the state's own code sets
    // it.
    int longIdleCountdown = 0;
};

// The resting pose. A hit brings the hero back to "Idle" whoever struck, since the attacker's id
// is ignored; the other requests keep the handling of the common base.
class ControllerPlayerStateLongIdle : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override { LongIdle(); }
    void Attacked(uint32_t) override { SetState("Idle", ControllerAIStateData()); }
};

// Walks to a point on the ground and goes idle at the end of the path. The cosine limit is an
// angle of about 3 degrees: a click 2 degrees off the way gives 0.9994 and counts as the same
// direction, while one 4 degrees off gives 0.9976 and does not.
class ControllerPlayerStateMoveTo : public ControllerPlayerState
{
public:
    // Clicks this close to the way already taken only replace the goal.
    static constexpr float kSameDirectionCosine = 0.99863f;
    // The replaced goal is taken when less than this of the path is left.
    static constexpr float kPendingPathLeft = 2.5f;

    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    // No ally or target is handed on, so the hero arrives in "Idle" with empty state data.
    void EndOfPathReached() override { SetState("Idle", ControllerAIStateData()); }
    // Overridden because a click during a walk needs its own answer: the goal may be replaced
    // without taking up a new path at once.
    void RequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point) override;
    const WorldVec3& GetPendingPoint() const { return pendingPoint; }

private:
    // The horizontal unit direction from the hero to the point.
    Vec3 DirectionTo(const WorldVec3& point) const;

    // Must be of unit length, like the result of DirectionTo, for a dot product of the two to be a
    // cosine that can be held against the limit.
    Vec3 moveDirection;
    // The replaced goal waits here while the hero is still on the earlier path.
    WorldVec3 pendingPoint;
};

// Walking to an object to act on it: the object is the state's ally.
class ControllerPlayerStateMoveToActorBase : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override;

protected:
    // Compares ids, not pointers, and answers false for null. The derived states can use it to
    // tell a repeated click on the object they already walk to from a click on another one.
    bool IsSameObject(const Object* object) const
    {
        return object != nullptr && object->GetObjectId() == GetCurrentAlly();
    }
    // Looks the id up afresh on each call, because the object may be destroyed during the walk; a
    // pointer kept from the start would then dangle.
    bool IsAllyGone() const { return ObjectManager::Get()->GetObject(GetCurrentAlly()) == nullptr; }
};

// The walking half of talking to an NPC. The ally set on entry must stay the same NPC up to the
// end of the path, as the talking state finds its partner by that id alone.
class ControllerPlayerStateMoveToNpc : public ControllerPlayerStateMoveToActorBase
{
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    void RequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point, const Npc* npc) override;
};

class ControllerPlayerStateTalkToNpc : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    // Takes the NPC from the state data, so whoever switches to this state has to pass the NPC's
    // id as the ally.
    void OnBegin() override { EngageNpc(GetCurrentAlly(), false, false); }
    void RequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point, const Npc* npc) override;
};

// Walks to an item on the ground, which can vanish on the way; the ally check in the base class
// exists for such a case.
class ControllerPlayerStateMoveToItem : public ControllerPlayerStateMoveToActorBase
{
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    void RequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point, const Item* item) override;
};

class ControllerPlayerStatePickupItem : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    // Starts the pickup once, on entry. What follows is driven by the events that reach
    // HandleEvent, not by updates, as the state has no OnUpdate of its own.
    void OnBegin() override { PickupItem(GetCurrentAlly()); }
    void HandleEvent(const Name& event) override;
    void RequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point, const Item* item) override;
};

// Same pattern as for items, but for objects fixed in the world, with a request type of its own so
// that clicks on other kinds of objects keep the common handling.
class ControllerPlayerStateMoveToFixedItem : public ControllerPlayerStateMoveToActorBase
{
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    void RequestFixedItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                const FixedItem* fixedItem) override;
};

class ControllerPlayerStateUseFixedItem : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    // Acts on the ally's id; the state data must carry the fixed item there, not in the enemy
    // field.
    void OnBegin() override { Use(GetCurrentAlly()); }
    void HandleEvent(const Name& event) override;
    void RequestFixedItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                const FixedItem* fixedItem) override;
};

// Brings the hero into reach before a skill is used. RequestSkillAction is overridden since
// another skill or target may be asked for while the hero is still walking.
class ControllerPlayerStateMoveToUseSkill : public ControllerPlayerStateMoveToActorBase
{
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    bool RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill, const WorldVec3& point,
                            uint32_t& target) override;
};

// Carries out a skill and decides what happens to skill and move requests that arrive meanwhile.
// It alone among these states overrides the use tolerance, so the wider reach against a moving foe
// holds only while a skill is in use.
class ControllerPlayerStateUseSkill : public ControllerPlayerState
{
public:
    static constexpr int kReissueDelay = 200;

    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override;
    void OnUpdate(int ms) override;
    void HandleEvent(const Name& event) override;
    bool RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill, const WorldVec3& point,
                            uint32_t& target) override;
    void RequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point) override;
    // Wider against a foe on the move.
    float GetSkillUseTolerance(uint32_t target) override;
    int GetReissueCountdown() const { return reissueCountdown; }

private:
    // Counted separately for this state object; the delay constant above is its only companion,
    // and the getter exposes the value for reading only.
    int reissueCountdown = 0;
};

// Walks to a strategic movement marker, kept as the ally like the other goals of this family.
class ControllerPlayerStateMoveToStrategicMovement : public ControllerPlayerStateMoveToActorBase
{
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    void OnUpdate(int ms) override;
    void EndOfPathReached() override;
    void RequestStrategicMovementAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                        const StrategicMovementBase* marker) override;
};

class ControllerPlayerStateDoStrategicMovement : public ControllerPlayerState
{
public:
    using ControllerPlayerState::ControllerPlayerState;
    // The same Use call as for a fixed item, with the marker's id as the ally. This state handles
    // no events itself, so leaving it rests on the common base.
    void OnBegin() override { Use(GetCurrentAlly()); }
    void RequestStrategicMovementAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                        const StrategicMovementBase* marker) override;
};

// Registered twice, as "Dying" and as "Dead".
class ControllerPlayerStateDying : public ControllerPlayerStateRefusing
{
public:
    using ControllerPlayerStateRefusing::ControllerPlayerStateRefusing;
    // Nothing starts on entry under either name, so the body must already have been set in its
    // course by whoever switched the state.
    void OnBegin() override {}
    // Both notices are swallowed, so a repeated one cannot enter a death state again from within
    // it.
    void CharacterIsDying() override {}
    void CharacterIsDead() override {}
};

// Holds the hero in place until the matching end notice. Begin and end work belong together: what
// OnBegin puts on the controller has to be lifted in OnEnd, which also runs when another state
// cuts this one short.
class ControllerPlayerStateImmobilized : public ControllerPlayerStateHeld
{
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnBegin() override { GetController()->Immobilize(); }
    void OnEnd() override;
    void EndImmobilize() override { SetState("Idle", ControllerAIStateData()); }
};

// Built like the immobilized state, but the stun is taken through the state's own TakeStun and
// ends on EndStun.
class ControllerPlayerStateStunned : public ControllerPlayerStateHeld
{
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnBegin() override { TakeStun(); }
    void OnEnd() override;
    void EndStun() override { SetState("Idle", ControllerAIStateData()); }
};

// Built like the stunned state, with sleep's own begin call and end notice.
class ControllerPlayerStateSleep : public ControllerPlayerStateHeld
{
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnBegin() override { TakeSleep(); }
    void OnEnd() override;
    void EndSleep() override { SetState("Idle", ControllerAIStateData()); }
};

// A trapped hero cannot walk but may use skills on what it reaches.
class ControllerPlayerStateTrapped : public ControllerPlayerStateHeld
{
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnBegin() override;
    void OnEnd() override;
    void EndTrap() override { SetState("Idle", ControllerAIStateData()); }
    // Reopens skills, which the held base refuses; move, NPC and item requests stay closed because
    // they are not overridden here.
    bool RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill, const WorldVec3& point,
                            uint32_t& target) override;

private:
    // Set while the hero turns to a skill: the trap still holds.
    bool usingSkill = false;
};

// Carries out one skill while the trap lasts. EndTrap has its own override because the trap can
// run out in the middle of the skill.
class ControllerPlayerStateUseSkillWhileTrapped : public ControllerPlayerStateHeld
{
public:
    using ControllerPlayerStateHeld::ControllerPlayerStateHeld;
    void OnBegin() override;
    void HandleEvent(const Name& event) override;
    void EndTrap() override;
};

// Refuses requests until the hero is back. Unlike the dying state it does react to
// CharacterIsDead, by going to "Idle".
class ControllerPlayerStateRespawning : public ControllerPlayerStateRefusing
{
public:
    using ControllerPlayerStateRefusing::ControllerPlayerStateRefusing;
    void OnBegin() override;
    void HandleEvent(const Name& event) override;
    void CharacterIsDead() override { SetState("Idle", ControllerAIStateData()); }
};

} // namespace GAME
