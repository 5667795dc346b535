/*
 * Implements the concrete character actions, from idling and moving to attacking, dying and
 * talking. Execute looks the character up, in most cases finishes at once if it is missing or
 * dead, and otherwise starts an animation, a path or a skill. Later steps arrive through
 * AnimationCallback, where named events such as End carry the action on or finish it. Finish
 * overrides undo or complete what Execute began and also call the base, which marks the action
 * inactive. The constructors call SetType, which switches on network support along with the type.
 */
#include "Game/Characters/CharacterActions.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

const Name& EndEvent()
{
    // A function-local static, so the name is created once, at the first call, and not during
    // static initialization.
    static const Name name = Name::Create("End");
    return name;
}

// Accepts null, so that one test after GetParent covers both a removed character and a dead one.
bool IsAlive(const Character* character)
{
    return character != nullptr && character->IsAlive();
}

// Plays a kind of the current set; false without a set or such an animation.
bool Play(Character& character, AnimationSet_Type type, bool loop)
{
    AnimationSet* set = character.GetAnimationSet();
    return set != nullptr && set->PlayAnimation(character, type, Name(), 1.0f, loop, 0);
}

// Turns the character to look at the point, upright.
void Face(Character& character, const WorldVec3& target)
{
    Region* region = character.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    const WorldCoords coords = character.GetCoords();
    // The origin is kept and only the orientation changes. Without a region or world the character
    // simply keeps its facing.
    world->SetCoords(&character, WorldCoords::LookAtNoLean(coords.GetOrigin(), target, Vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace

// ---- IdleAction ----

IdleAction::IdleAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeIdle);
}

void IdleAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    // A character already idle keeps the animation it is playing; starting it again here would
    // make it jump back to its beginning.
    if (parent->GetActionState() == Character_ActionStateIdle)
        return;
    parent->SetActionState(Character_ActionStateIdle);
    Play(*parent, AnimationSet_TypeAttackIdle, false);
}

void IdleAction::AnimationCallback(const Name& event)
{
    if (!(event == EndEvent()))
        return;
    // The idle animation is played without looping, so each End event has to start it again. The
    // action does not finish itself here and goes on until it is stopped.
    if (Character* parent = GetParent(); parent != nullptr)
        Play(*parent, AnimationSet_TypeAttackIdle, false);
}

// ---- LongIdleAction ----

LongIdleAction::LongIdleAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeLongIdle);
}

void LongIdleAction::ResetTransitionTimer()
{
    timer.Reset();
    // The random generator belongs to the game engine; without an engine the lower bound serves as
    // the delay.
    transitionTime = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(minTime, maxTime) : minTime;
}

// Starts the looping animation and enters phase 2. The timer restarts even if the animation cannot
// be played, while the phase changes only on success, so callers must handle false themselves.
bool LongIdleAction::PlayLongIdle(Character& parent)
{
    ResetTransitionTimer();
    if (!Play(parent, AnimationSet_TypeLongIdle, true))
        return false;
    phase = 2;
    return true;
}

// The phase records what is playing: 1 the transition into the long idle, 2 the long idle loop, 3
// a fidget, 0 nothing. A set without a transition animation goes straight to phase 2, and one that
// has neither finishes the action.
void LongIdleAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    parent->SetActionState(Character_ActionStateFidget);
    if (Play(*parent, AnimationSet_TypeIdleTransition, false)) {
        phase = 1;
        return;
    }
    if (!PlayLongIdle(*parent)) {
        phase = 0;
        Finish();
    }
}

void LongIdleAction::AnimationCallback(const Name& event)
{
    if (!(event == EndEvent()))
        return;
    Character* parent = GetParent();
    if (parent == nullptr) {
        Finish();
        return;
    }
    switch (phase) {
    case 1:
    case 3:
        // The transition and the fidget both lead into the loop, which also draws a new delay for
        // the next fidget.
        if (!PlayLongIdle(*parent))
            Finish();
        break;
    case 2:
        // The time is looked at only when an End event arrives, so a fidget does not cut into the
        // loop. With a transitionTime of 5000 and events at 2000, 4000 and 6000, the fidget starts
        // at 6000.
        timer.Update();
        if (timer.GetTotalElapsedTime() >= transitionTime) {
            // If no fidget can be played the loop goes on and a new delay begins; otherwise every
            // later End event would try again.
            if (Play(*parent, AnimationSet_TypeFidget, false))
                phase = 3;
            else
                ResetTransitionTimer();
        }
        break;
    default:
        Finish();
        break;
    }
}

// ---- MoveToAction ----

MoveToAction::MoveToAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination,
                           uint32_t targetId, uint32_t skillId, float speed, AnimationSet_Type animation)
    : CharacterActionBase(parentId), start(start), destination(destination), targetId(targetId),
      skillId(skillId), speed(speed), animation(animation)
{
    SetType(CharacterActionTypeMoveTo);
}

void MoveToAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent) || parent->DisallowsMovement()) {
        Finish();
        return;
    }
    ControllerBaseCharacter* controller = parent->GetBaseController();
    if (controller != nullptr)
        controller->SetTarget(targetId);
    // A start more than 10 units off places the character there; closer, only
    // its path starts there.
    if ((parent->GetCoords().GetOrigin() - start).LengthSquared() > 100.0f)
        parent->SetPathPosition(start);
    else
        parent->SetPathPositionNotCoords(start);
    parent->SetCurrentAttackTarget(targetId, destination, skillId);
    // Paired with the call in Finish, which passes 1 for the same skill.
    parent->SkillWarmUp(skillId, 0);
    parent->MoveTo(destination, GetBlendTime(), animation);
    parent->PlayLoopingRunningSound();
    // The action state is how Execute tells whether MoveTo got under way. If the state is not
    // Move, the controller is told that the path has ended, so that it does not wait for a run
    // that never began.
    if (parent->GetActionState() == Character_ActionStateMove)
        return;
    if (controller != nullptr)
        controller->EndOfPathReached();
    Finish();
}

// Execute's early exits come through here as well, so the calls below may be made for a run that
// never started.
void MoveToAction::Finish()
{
    if (Character* parent = GetParent(); parent != nullptr) {
        parent->SkillWarmUp(skillId, 1);
        parent->StopLoopingRunningSound();
    }
    CharacterActionBase::Finish();
}

// ---- WalkAction ----

WalkAction::WalkAction(uint32_t parentId, const WorldVec3& start, const WorldVec3& destination, uint32_t targetId)
    : CharacterActionBase(parentId), start(start), destination(destination), targetId(targetId)
{
    SetType(CharacterActionTypeWalk);
}

// Unlike MoveToAction, this moves only the path to the start, however far off the character
// stands, and passes 0 as the skill. The result of WalkTo is not examined, so the action stays
// active until something else finishes or stops it.
void WalkAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent) || parent->DisallowsMovement()) {
        Finish();
        return;
    }
    if (ControllerBaseCharacter* controller = parent->GetBaseController(); controller != nullptr)
        controller->SetTarget(targetId);
    parent->SetCurrentAttackTarget(targetId, destination, 0);
    parent->SetPathPositionNotCoords(start);
    parent->WalkTo(destination, GetBlendTime());
}

// ---- PickUpAction ----

PickUpAction::PickUpAction(uint32_t parentId, uint32_t itemId) : CharacterActionBase(parentId), itemId(itemId)
{
    SetType(CharacterActionTypePickUp);
}

// The id may name an item or a character. An item must still be in the world, since it may have
// been taken before this runs; a character must be dead and of interest, and is told of the touch
// at once.
void PickUpAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    if (Item* item = ObjectManager::Get()->GetObject<Item>(itemId); item != nullptr) {
        if (!item->IsInWorld()) {
            Finish();
            return;
        }
        parent->SetActionState(Character_ActionStatePickup);
        const WorldVec3 itemPosition = item->GetCoords().GetOrigin();
        // The limit is a squared distance, so 0.0001 means 0.01 units. Closer than that there is
        // no usable direction to face.
        if ((itemPosition - parent->GetCoords().GetOrigin()).LengthSquared() > 0.0001f)
            Face(*parent, itemPosition);
    } else {
        Character* body = ObjectManager::Get()->GetObject<Character>(itemId);
        if (body == nullptr || body->IsAlive() || !body->IsOfInterest())
            return;
        body->TouchedByPlayer();
    }
    // Without the animation no End event would come to finish the action.
    if (!Play(*parent, AnimationSet_TypePickup, false))
        Finish();
}

// The item is handed to the controller on the Pickup event, partway through the animation, and the
// action stays active until End. An animation that ends without a Pickup event takes nothing.
void PickUpAction::AnimationCallback(const Name& event)
{
    Character* parent = GetParent();
    if (parent == nullptr || event == EndEvent()) {
        Finish();
        return;
    }
    if (event == Name::Create("Pickup"))
        if (ControllerBaseCharacter* controller = parent->GetBaseController(); controller != nullptr)
            controller->PickupItem(itemId);
}

// ---- UseAction ----

UseAction::UseAction(uint32_t parentId, uint32_t objectId) : CharacterActionBase(parentId), objectId(objectId)
{
    SetType(CharacterActionTypeUse);
}

// Done in a single step: the object receives a request carrying the character's id, and the action
// finishes whether or not anything was found. FixedItem is tried first, and StrategicMovementBase
// only if that lookup fails.
void UseAction::Execute()
{
    Character* parent = GetParent();
    if (IsAlive(parent)) {
        if (auto* item = ObjectManager::Get()->GetObject<FixedItem>(objectId); item != nullptr)
            item->RequestToUse(GetParentId());
        else if (auto* target = ObjectManager::Get()->GetObject<StrategicMovementBase>(objectId); target != nullptr)
            target->RequestToUse(GetParentId());
    }
    Finish();
}

// ---- AttackAction ----

AttackAction::AttackAction(uint32_t parentId, uint32_t targetId, const WorldVec3& location, uint32_t skillId,
                           uint16_t seed, const TargetLeadingData& leading)
    : CharacterActionBase(parentId), targetId(targetId), location(location), skillId(skillId), seed(seed),
      leading(leading)
{
    SetType(CharacterActionTypeAttack);
    SetBlendTime(kBlendTime);
}

// Only a target that is found, is a character, and is dead or out of the world counts as invalid.
// Id 0, an id that finds nothing and objects of other kinds pass, which leaves the location to aim
// at.
bool AttackAction::GetTargetIsValid() const
{
    if (targetId == 0)
        return true;
    Object* object = ObjectManager::Get()->GetObject(targetId);
    if (object == nullptr)
        return true;
    const Character* target = DynamicCast<Character>(object);
    return target == nullptr || (target->IsAlive() && target->IsInWorld());
}

void AttackAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent) || !GetTargetIsValid()) {
        Finish();
        return;
    }
    // Turning starts before the skill does. If StartSkill refuses, Finish switches the turning off
    // again, and the action state has not yet been touched.
    parent->RotateTowardsTarget(true);
    if (!parent->StartSkill(skillId, targetId, location, seed, leading)) {
        Finish();
        return;
    }
    parent->SetActionState(Character_ActionStateAttack);
    parent->SetCurrentAttackTarget(targetId, location, skillId);
}

void AttackAction::AnimationCallback(const Name& event)
{
    Character* parent = GetParent();
    if (parent == nullptr)
        return;
    // The turn events are handled before the target is checked, so they work even after the target
    // has died.
    if (event == Name::Create("TurnStart")) {
        parent->RotateTowardsTarget(true);
        return;
    }
    if (event == Name::Create("TurnEnd")) {
        parent->RotateTowardsTarget(false);
        return;
    }
    // An invalid target ends the attack without passing the event to the skill. Otherwise the
    // skill handles the event, and a true result means that the attack is over.
    if (!GetTargetIsValid() || parent->HandleSkillAnimationCallback(event, skillId, targetId, location))
        Finish();
}

void AttackAction::Finish()
{
    // Called first, so that IsActive is already false while the character clears its target and
    // cancels the skill.
    CharacterActionBase::Finish();
    if (Character* parent = GetParent(); parent != nullptr) {
        parent->SetCurrentAttackTarget(0, WorldVec3(), 0xffffffffu);
        parent->RotateTowardsTarget(false);
        parent->CancelSkillAction(skillId);
    }
}

// Cancels the skill but, unlike Finish, leaves the active flag, the attack target and the turning
// as they are.
void AttackAction::PendingActionAborted()
{
    if (Character* parent = GetParent(); parent != nullptr)
        parent->CancelSkillAction(skillId);
}

// ---- The reactions ----

TakeStunAction::TakeStunAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeTakeStun);
}

// On success the action remains active, so the stun holds its place as the current action until it
// is finished or stopped from outside. Sleep and immobilize work the same way.
void TakeStunAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    parent->ExecuteStun();
    parent->PlayStunSound();
}

TakeSleepAction::TakeSleepAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeTakeSleep);
}

void TakeSleepAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    parent->ExecuteSleep();
    parent->PlayStunSound();
}

ImmobilizeAction::ImmobilizeAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeImmobilize);
}

void ImmobilizeAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    parent->ExecuteImmobilize();
}

TakeTrapAction::TakeTrapAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeTakeTrap);
}

// Unlike the other reactions this one finishes at once, so the trap's effect does not depend on
// the action staying current.
void TakeTrapAction::Execute()
{
    if (Character* parent = GetParent(); IsAlive(parent))
        parent->ExecuteTrap();
    Finish();
}

// ---- DieAction ----

DieAction::DieAction(uint32_t parentId, const std::vector<uint32_t>& deathHandlerIds)
    : CharacterActionBase(parentId), deathHandlerIds(deathHandlerIds)
{
    SetType(CharacterActionTypeDie);
}

void DieAction::Execute()
{
    Character* parent = GetParent();
    if (parent == nullptr)
        return;
    parent->SetLifeState(Character_LifeStateDying);
    parent->SetActionState(Character_ActionStateDying);
    if (DeathManager* deaths = parent->GetDeathManager(); deaths != nullptr) {
        // The ids must be in place before the death manager executes, since Execute itself is
        // given none.
        deaths->SetObjectIds(deathHandlerIds);
        deaths->Execute();
    }
    parent->GetPlayStats().IncrementDeaths();
}

void DieAction::AnimationCallback(const Name& event)
{
    // Once the action has finished, late animation events must no longer reach the death manager.
    if (!IsActive())
        return;
    if (Character* parent = GetParent(); parent != nullptr)
        if (DeathManager* deaths = parent->GetDeathManager(); deaths != nullptr)
            deaths->AnimationCallback(event);
}

// Stopping the action early still leads to ImDead, so a character is not left halfway through
// dying. The life state test avoids a second call for one that is already dead.
void DieAction::Finish()
{
    if (Character* parent = GetParent(); parent != nullptr && parent->GetLifeState() != Character_LifeStateDead)
        parent->ImDead();
    CharacterActionBase::Finish();
}

// ---- ChatAction and LookAtAction ----

ChatAction::ChatAction(uint32_t parentId, uint32_t partnerId) : CharacterActionBase(parentId), partnerId(partnerId)
{
    SetType(CharacterActionTypeChat);
}

void ChatAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    // With no partner the action stays active but changes neither facing nor action state.
    if (partnerId == 0)
        return;
    FaceTarget(partnerId);
    parent->SetActionState(Character_ActionStateChatting);
}

void ChatAction::FaceTarget(unsigned targetId)
{
    if (targetId == GetParentId())
        return;
    Character* parent = GetParent();
    Entity* partner = ObjectManager::Get()->GetObject<Entity>(targetId);
    if (parent == nullptr || partner == nullptr || !parent->ShouldRotateWhenChatting())
        return;
    const WorldVec3 target = partner->GetCoords().GetOrigin();
    // Within 1 unit the character keeps its facing, as so short an offset gives a poor direction
    // to turn to.
    if ((target - parent->GetCoords().GetOrigin()).Length() < 1.0f)
        return;
    Face(*parent, target);
}

// The partner is told at every Finish, even when Execute gave up early. Only the character's id is
// passed, so this works after the character itself is gone.
void ChatAction::Finish()
{
    CharacterActionBase::Finish();
    if (Npc* npc = ObjectManager::Get()->GetObject<Npc>(partnerId); npc != nullptr)
        npc->OnConversationEnd(GetParentId());
}

LookAtAction::LookAtAction(uint32_t parentId, uint32_t targetId) : CharacterActionBase(parentId), targetId(targetId)
{
    SetType(CharacterActionTypeLookAt);
}

void LookAtAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    if (targetId == 0)
        return;
    FaceTarget(targetId);
    parent->SetActionState(Character_ActionStateLookAt);
}

// Turns at any distance and without asking ShouldRotateWhenChatting, unlike the chat version.
// Looking at oneself is ruled out because it gives no direction.
void LookAtAction::FaceTarget(unsigned target)
{
    if (target == GetParentId())
        return;
    Character* parent = GetParent();
    Entity* entity = ObjectManager::Get()->GetObject<Entity>(target);
    if (parent != nullptr && entity != nullptr)
        Face(*parent, entity->GetCoords().GetOrigin());
}

// ---- PlayAnimationAction ----

PlayAnimationAction::PlayAnimationAction(uint32_t parentId, AnimationSet_Type animation, const Name& selector,
                                         float speed, bool loop, uint32_t repetitions)
    : CharacterActionBase(parentId), animation(animation), selector(selector), speed(speed), loop(loop),
      repetitions(repetitions)
{
    SetType(CharacterActionTypePlayAnimation);
}

// Asks only that the character exists, not that it is alive, so a dead one can be animated too.
void PlayAnimationAction::Execute()
{
    Character* parent = GetParent();
    if (parent == nullptr) {
        Finish();
        return;
    }
    AnimationSet* set = parent->GetAnimationSet();
    if (set == nullptr || !set->PlayAnimation(*parent, animation, selector, speed, loop, repetitions))
        Finish();
    parent->SetActionState(Character_ActionStatePlayingAnimation);
    parent->SetAnimationData(animation, loop);
}

// ---- SpawnAction and RespawnAction ----

SpawnAction::SpawnAction(uint32_t parentId) : CharacterActionBase(parentId)
{
    SetType(CharacterActionTypeSpawn);
}

// Starts no animation itself; it merely holds the place of the current action until an End event
// arrives.
void SpawnAction::Execute()
{
    if (GetParent() == nullptr)
        Finish();
}

void SpawnAction::AnimationCallback(const Name& event)
{
    if (event == EndEvent())
        Finish();
}

RespawnAction::RespawnAction(uint32_t parentId, const WorldCoords& coords) : CharacterActionBase(parentId), coords(coords)
{
    SetType(CharacterActionTypeRespawn);
}

void RespawnAction::Execute()
{
    Character* parent = GetParent();
    // The life test is the reverse of the usual one: a living character has nothing to respawn
    // from.
    if (parent == nullptr || parent->IsAlive()) {
        Finish();
        return;
    }
    parent->StartRespawn(coords);
    // StartRespawn has already run here, so a missing animation must go through Finish, which
    // calls StopRespawn.
    if (!Play(*parent, AnimationSet_TypeRespawn, false))
        Finish();
}

void RespawnAction::AnimationCallback(const Name& event)
{
    if (event == EndEvent())
        Finish();
}

void RespawnAction::Finish()
{
    if (Character* parent = GetParent(); parent != nullptr)
        parent->StopRespawn();
    CharacterActionBase::Finish();
}

// ---- EngageNpcAction ----

EngageNpcAction::EngageNpcAction(uint32_t parentId, uint32_t npcId, bool firstFlag, bool secondFlag)
    : CharacterActionBase(parentId), npcId(npcId), firstFlag(firstFlag), secondFlag(secondFlag)
{
    SetType(CharacterActionTypeEngageNpc);
}

void EngageNpcAction::Execute()
{
    Character* parent = GetParent();
    if (!IsAlive(parent)) {
        Finish();
        return;
    }
    // Id 0 stands for no NPC and skips the lookup.
    Npc* npc = npcId != 0 ? ObjectManager::Get()->GetObject<Npc>(npcId) : nullptr;
    if (npc == nullptr)
        return;
    // The conversation is the NPC's to carry on, so this action ends as soon as the interaction
    // has been reported.
    npc->OnPlayerInteract(GetParentId(), firstFlag, secondFlag);
    Finish();
}

} // namespace GAME
