/*
 * Runs the player's states: standing, walking, walking up to something and acting on it, casting,
 * being held by a condition, and respawning. SetState moves between them and carries the enemy id,
 * ally id, skill and point that the next state reads back. The walk-up states put their target in
 * the ally slot, drop to Idle if it goes, and hand it to the matching action state at the end of
 * the path. Request overrides mostly swallow clicks that repeat what is already under way and pass
 * the rest to the default handling of the base. Being trapped has a second state for casting, and
 * the two share the duty of releasing the trap.
 */
#include "Game/Control/Player/ControllerPlayerStates.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Engine/PathFinding/Path.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillTypes.h"

namespace GAME {

namespace {

// Passed when the next state needs no target, skill or point.
const ControllerAIStateData kNoPlayerStateData;

bool IsPlayerStateEndEvent(const Name& event)
{
    // The name is created on the first call and reused, so later events cost only a comparison.
    static const Name end = Name::Create("End");
    return event == end;
}

// The end of the action the state started: an action that had to wait behind the
// running one (a click on the next thing during a pick-up) has not begun while the
// controller still holds it, and the end it hears is the earlier action's.
bool IsOwnActionEnd(const ControllerPlayer& controller, const Name& event)
{
    return IsPlayerStateEndEvent(event) && controller.PeekQueuedAction() == nullptr &&
           controller.PeekPendingAction() == nullptr;
}

// The attack of a skill state: at the target's place while it stands,
// else at the state's point. False when the target has gone.
bool StartPlayerSkillAttack(const ControllerAIStateData& data, WorldVec3& aim)
{
    // Set before the checks, so a cast without a target, ally id 0, is aimed at the stored point.
    aim = data.pointOfInterest;
    if (data.allyId == 0)
        return true;
    const Character* target = ObjectManager::Get()->GetObject<Character>(data.allyId);
    if (target == nullptr)
        return false;
    // Read when the attack starts, because the target may have moved since the state data was
    // filled in.
    aim = target->GetPathPosition();
    return true;
}

} // namespace

// ---- Idle ----

void ControllerPlayerStateIdle::DrawCountdown()
{
    // The wait is in milliseconds, as OnUpdate subtracts its ms from it. Without a game engine the
    // middle of the range is used.
    longIdleCountdown = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(8000, 12000) : 10000;
}

void ControllerPlayerStateIdle::OnBegin()
{
    Idle();
    DrawCountdown();
}

void ControllerPlayerStateIdle::OnUpdate(int ms)
{
    const Player* player = GetCharacter();
    // Each update under attack draws a whole new wait, so the long idle counts from the last such
    // update.
    if (player != nullptr && player->IsUnderAttack()) {
        DrawCountdown();
        return;
    }
    longIdleCountdown -= ms;
    // The wait must pass below zero: 8000 with updates of 16 ms stands at 0 after 500 updates, and
    // the 501st changes the state.
    if (longIdleCountdown < 0)
        SetState("LongIdle", kNoPlayerStateData);
}

// ---- Walking ----

Vec3 ControllerPlayerStateMoveTo::DirectionTo(const WorldVec3& point) const
{
    const Player* player = GetCharacter();
    if (player == nullptr)
        return Vec3();
    Vec3 direction = point - player->GetPathPosition();
    // Height is dropped before the length is taken, so only the course over the ground counts: an
    // offset of (3, 5, 4) becomes (0.6, 0, 0.8).
    direction.y = 0.0f;
    const float length = direction.Length();
    // A point directly above, below or at the hero has no flat direction; the default vector is
    // returned instead of dividing by zero.
    return length > 0.0f ? direction * (1.0f / length) : Vec3();
}

void ControllerPlayerStateMoveTo::OnBegin()
{
    const WorldVec3 point = GetPointOfInterest();
    MoveTo(point, 0, 0, AnimationSet_TypeRun);
    // Measured from where the walk starts and not refreshed by OnUpdate, so later clicks are
    // compared with the course as it was at the start.
    moveDirection = DirectionTo(point);
    // Drops a point held over from an earlier walk. A default point has no region, which OnUpdate
    // reads as nothing pending.
    pendingPoint = WorldVec3();
}

void ControllerPlayerStateMoveTo::RequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point)
{
    // Both vectors have length one, so their dot product is the cosine of the angle between them.
    // A click close to the present course is held until the path is nearly done, and a newer one
    // replaces it; any other click gets the default handling at once.
    if (DirectionTo(point).Dot(moveDirection) > kSameDirectionCosine) {
        pendingPoint = point;
        return;
    }
    DefaultRequestMoveAction(standStill, panelTarget, point);
}

void ControllerPlayerStateMoveTo::OnUpdate(int /*ms*/)
{
    const Player* player = GetCharacter();
    const Path* path = player != nullptr ? player->GetPath() : nullptr;
    // With no player or no path there is nothing left to walk, so the state ends itself.
    if (path == nullptr) {
        SetState("Idle", kNoPlayerStateData);
        return;
    }
    // The path keeps its whole length until a segment is done: the way
    // left is never more than the straight line to its end.
    const float left = std::min(path->GetLength(), (path->GetEnd() - player->GetPathPosition()).Length());
    // The region test tells a held click from an empty one. If the path still reports a length of
    // 30 but its end is 2 away, left is 2, and that is what is compared here.
    if (pendingPoint.GetRegion() != nullptr && left < kPendingPathLeft) {
        // Copied and cleared before the request, so the same point is not issued again on the next
        // update. The flags of the held click were not kept; it goes out with both false.
        const WorldVec3 next = pendingPoint;
        pendingPoint = WorldVec3();
        DefaultRequestMoveAction(false, false, next);
    }
}

void ControllerPlayerStateMoveToActorBase::OnBegin()
{
    // The target and skill from the state data go along with the point, where the plain walk
    // passes 0 for both.
    MoveTo(GetPointOfInterest(), GetCurrentAlly(), GetCurrentSkillID(), AnimationSet_TypeRun);
}

void ControllerPlayerStateMoveToNpc::OnUpdate(int /*ms*/)
{
    // The NPC can go while the hero is on the way, so this is checked on every update, not just on
    // arrival.
    if (IsAllyGone())
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateMoveToNpc::EndOfPathReached()
{
    // The NPC's id travels in the second slot, the ally; enemy and skill stay 0. TalkToNpc
    // compares later clicks with that slot, so the id must stay there.
    SetState("TalkToNpc", ControllerAIStateData(0, GetCurrentAlly(), 0, WorldVec3()));
}

void ControllerPlayerStateMoveToNpc::RequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                      const Npc* npc)
{
    // A click on the NPC already being walked to is dropped, so the walk is not started over.
    if (!IsSameObject(npc))
        DefaultRequestNpcAction(standStill, panelTarget, point, npc);
}

void ControllerPlayerStateTalkToNpc::RequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                      const Npc* npc)
{
    const bool same = npc != nullptr && npc->GetObjectId() == GetCurrentAlly();
    // Only a repeated command on the same NPC is dropped; a fresh click on it is handled again.
    if (!(same && GetController()->IsCommandRepeated()))
        DefaultRequestNpcAction(standStill, panelTarget, point, npc);
}

void ControllerPlayerStateMoveToItem::OnUpdate(int /*ms*/)
{
    if (IsAllyGone())
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateMoveToItem::EndOfPathReached()
{
    SetState("PickupItem", ControllerAIStateData(0, GetCurrentAlly(), 0, WorldVec3()));
}

void ControllerPlayerStateMoveToItem::RequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                        const Item* item)
{
    if (!IsSameObject(item))
        DefaultRequestItemAction(standStill, panelTarget, point, item);
}

void ControllerPlayerStatePickupItem::HandleEvent(const Name& event)
{
    if (IsOwnActionEnd(*GetController(), event))
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStatePickupItem::RequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                        const Item* item)
{
    // Unlike talking, a fresh click on the same item is dropped too, as the pick-up is already
    // running. A null item goes to the default handling.
    if (item == nullptr || item->GetObjectId() != GetCurrentAlly())
        DefaultRequestItemAction(standStill, panelTarget, point, item);
}

void ControllerPlayerStateMoveToFixedItem::OnUpdate(int /*ms*/)
{
    if (IsAllyGone())
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateMoveToFixedItem::EndOfPathReached()
{
    // The id stays in the ally slot, where UseFixedItem looks to recognise a click on the same
    // object.
    SetState("UseFixedItem", ControllerAIStateData(0, GetCurrentAlly(), 0, WorldVec3()));
}

void ControllerPlayerStateMoveToFixedItem::RequestFixedItemAction(bool standStill, bool panelTarget,
                                                                  const WorldVec3& point, const FixedItem* fixedItem)
{
    if (!IsSameObject(fixedItem))
        DefaultRequestFixedItemAction(standStill, panelTarget, point, fixedItem);
}

void ControllerPlayerStateUseFixedItem::HandleEvent(const Name& event)
{
    if (IsOwnActionEnd(*GetController(), event))
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateUseFixedItem::RequestFixedItemAction(bool standStill, bool panelTarget,
                                                               const WorldVec3& point, const FixedItem* fixedItem)
{
    // The object in use ignores further clicks on itself; another object, or null, gets the
    // default handling.
    if (fixedItem == nullptr || fixedItem->GetObjectId() != GetCurrentAlly())
        DefaultRequestFixedItemAction(standStill, panelTarget, point, fixedItem);
}

void ControllerPlayerStateMoveToStrategicMovement::OnUpdate(int /*ms*/)
{
    if (IsAllyGone())
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateMoveToStrategicMovement::EndOfPathReached()
{
    SetState("DoStrategicMovement", ControllerAIStateData(0, GetCurrentAlly(), 0, WorldVec3()));
}

void ControllerPlayerStateMoveToStrategicMovement::RequestStrategicMovementAction(bool standStill, bool panelTarget,
                                                                                  const WorldVec3& point,
                                                                                  const StrategicMovementBase* marker)
{
    if (!IsSameObject(marker))
        DefaultRequestStrategicMovementAction(standStill, panelTarget, point, marker);
}

void ControllerPlayerStateDoStrategicMovement::RequestStrategicMovementAction(bool standStill, bool panelTarget,
                                                                              const WorldVec3& point,
                                                                              const StrategicMovementBase* marker)
{
    // A repeated request for the marker being used is dropped, so the movement is not begun twice.
    if (marker == nullptr || marker->GetObjectId() != GetCurrentAlly())
        DefaultRequestStrategicMovementAction(standStill, panelTarget, point, marker);
}

// ---- Skills ----

namespace {

bool PlayerSkillWarmingUp(uint32_t skill)
{
    // An id that finds no skill counts as not warming up, so a vanished skill does not block new
    // requests.
    const Skill* running = ObjectManager::Get()->GetObject<Skill>(skill);
    return running != nullptr && running->GetWarmUpWasActive();
}

} // namespace

void ControllerPlayerStateMoveToUseSkill::OnUpdate(int /*ms*/)
{
    const uint32_t target = GetCurrentAlly();
    // Target 0 means a cast at a point, which has nobody to lose; only a cast with a target is
    // given up when that target is no longer alive.
    if (target != 0 && !IsAlive(target))
        SetState("Idle", kNoPlayerStateData);
}

void ControllerPlayerStateMoveToUseSkill::EndOfPathReached()
{
    const uint32_t target = GetCurrentAlly();
    // The target fills both the enemy and ally slots, and both are needed: StartPlayerSkillAttack
    // aims by the ally, while UseSkill compares new clicks with the enemy.
    SetState("UseSkill",
             ControllerAIStateData(target, target, GetCurrentSkillID(), GetController()->GetTargetPoint()));
}

bool ControllerPlayerStateMoveToUseSkill::RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill,
                                                             const WorldVec3& point, uint32_t& target)
{
    // The same order again, or any order while the skill warms up, returns true without touching
    // the state, so the walk goes on.
    if ((target == GetCurrentAlly() && skill == GetCurrentSkillID()) || PlayerSkillWarmingUp(GetCurrentSkillID()))
        return true;
    return DefaultRequestSkillAction(standStill, panelTarget, skill, point, target);
}

void ControllerPlayerStateUseSkill::OnBegin()
{
    const ControllerAIStateData data = GetController()->GetCurrentStateData();
    WorldVec3 aim;
    if (!StartPlayerSkillAttack(data, aim)) {
        SetState("Idle", kNoPlayerStateData);
        return;
    }
    UseSkill(data.allyId, aim, data.skillId, static_cast<uint32_t>(Rand15()), TargetLeadingData());
    reissueCountdown = kReissueDelay;
}

void ControllerPlayerStateUseSkill::OnUpdate(int ms)
{
    // May end a little below zero, 10 less 16 giving -6, and then rests there; the test for a
    // repeat is for values above zero.
    if (reissueCountdown > 0)
        reissueCountdown -= ms;
}

void ControllerPlayerStateUseSkill::HandleEvent(const Name& event)
{
    // The plain end test is enough here: whether the cast is over is decided by the hero's action
    // state below, not by what is queued.
    if (!IsPlayerStateEndEvent(event))
        return;
    const Player* player = GetCharacter();
    // The attack goes on while the hero is still swinging.
    if (player != nullptr && player->GetActionState() == Character_ActionStateAttack)
        return;
    SetState("Idle", kNoPlayerStateData);
}

bool ControllerPlayerStateUseSkill::RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill,
                                                       const WorldVec3& point, uint32_t& target)
{
    const uint32_t current = GetCurrentSkillID();
    // Warm-up blocks requests for other skills as well, not just a repeat of this one.
    if (PlayerSkillWarmingUp(current))
        return true;
    // A repeat of the same skill on the same enemy must wait out the countdown and needs a skill
    // that still exists and is repeatable. A fresh click, another skill or another target skips
    // these checks. For a cast at a point both ids are 0, so they match too.
    if (target == GetCurrentEnemy() && skill == current && GetController()->IsCommandRepeated()) {
        if (reissueCountdown > 0)
            return true;
        const Skill* running = ObjectManager::Get()->GetObject<Skill>(current);
        if (running == nullptr || !running->IsRepeatable())
            return true;
    }
    // Restarted before the request is made, so even a refused one makes the next repeat wait the
    // full delay.
    reissueCountdown = kReissueDelay;
    return DefaultRequestSkillAction(standStill, panelTarget, skill, point, target);
}

void ControllerPlayerStateUseSkill::RequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point)
{
    // A repeated move command does not break off the cast; only a fresh click walks away.
    if (!GetController()->IsCommandRepeated())
        DefaultRequestMoveAction(standStill, panelTarget, point);
}

float ControllerPlayerStateUseSkill::GetSkillUseTolerance(uint32_t target)
{
    if (target != 0 && target == GetCurrentEnemy()) {
        const Character* enemy = ObjectManager::Get()->GetObject<Character>(target);
        // The wider slack is for the enemy this state is already attacking, and only while it
        // moves. A missing target, id 0 or any other target gets 1.
        if (enemy != nullptr && enemy->IsMoving())
            return 3.0f;
    }
    return 1.0f;
}

// ---- Conditions ----

void ControllerPlayerStateImmobilized::OnEnd()
{
    // Queued on leaving, whichever state follows, so every way out of this state releases the
    // hero.
    if (Player* player = GetCharacter(); player != nullptr)
        player->Enqueue(new ReleaseImmobilizeConfigCmd(player->GetObjectId()));
}

void ControllerPlayerStateStunned::OnEnd()
{
    if (Player* player = GetCharacter(); player != nullptr)
        player->Enqueue(new ReleaseStunConfigCmd(player->GetObjectId()));
}

void ControllerPlayerStateSleep::OnEnd()
{
    if (Player* player = GetCharacter(); player != nullptr)
        player->Enqueue(new ReleaseSleepConfigCmd(player->GetObjectId()));
}

void ControllerPlayerStateTrapped::OnBegin()
{
    // Cleared on entry, so a stay that ends without a cast releases the trap in OnEnd.
    usingSkill = false;
    GetController()->TakeTrap();
}

void ControllerPlayerStateTrapped::OnEnd()
{
    // Leaving for a cast does not end the trap, so the release is skipped and falls to a later
    // exit.
    if (usingSkill) {
        usingSkill = false;
        return;
    }
    if (Player* player = GetCharacter(); player != nullptr)
        player->Enqueue(new ReleaseTrapConfigCmd(player->GetObjectId()));
}

bool ControllerPlayerStateTrapped::RequestSkillAction(bool standStill, bool /*panelTarget*/, uint32_t skill,
                                                      const WorldVec3& point, uint32_t& target)
{
    // Kept because ChooseSkillTarget may overwrite target, and the clicked id is needed again
    // below.
    const uint32_t clicked = target;
    auto* activated = ObjectManager::Get()->GetObject<SkillActivated>(skill);
    Player* player = GetCharacter();
    if (activated == nullptr || player == nullptr)
        return false;
    ControllerPlayer* controller = GetController();
    if (!ChooseSkillTarget(*activated, true, target))
        return false;
    // Refused before any state change, so the hero simply stays in Trapped.
    if (activated->GetReason() != Skill_UseQueryUsable ||
        !activated->GetValidTarget(*player, target, point, standStill, 1.5f))
        return false;

    WorldVec3 aim = point;
    // The chosen character gives the aim. Failing that, the clicked id is tried, and if it is not
    // a character the target becomes 0 and the cast goes to the clicked point.
    if (const Character* character = ObjectManager::Get()->GetObject<Character>(target)) {
        aim = character->GetPathPosition();
    } else if (clicked != 0) {
        target = clicked;
        if (const Character* clickedCharacter = ObjectManager::Get()->GetObject<Character>(clicked))
            aim = clickedCharacter->GetPathPosition();
        else
            target = 0;
    }
    // A trapped hero cannot walk into range, so a target out of reach is refused unless standStill
    // is set. The comparison is strict: with a tolerance of 1 and a target distance of 2, 2.9
    // passes and 3 fails.
    if (!standStill) {
        const float reach = GetSkillUseTolerance(target) +
                            Character::GetTargetDistance(player->GetObjectId(), target, skill);
        if (!(reach > Distance(aim, player->GetPathPosition())))
            return false;
    }
    // Must come before SetState, because OnEnd reads it when this state is left; otherwise the
    // trap would be released by the cast.
    usingSkill = true;
    SetState("UseSkillWhileTrapped", ControllerAIStateData(target, target, skill, aim));
    controller->SetMouseRepeat(target, aim);
    return true;
}

void ControllerPlayerStateUseSkillWhileTrapped::OnBegin()
{
    const ControllerAIStateData data = GetController()->GetCurrentStateData();
    WorldVec3 aim;
    if (!StartPlayerSkillAttack(data, aim)) {
        // Goes back to Trapped, not Idle, because the trap still holds when the target has gone.
        SetState("Trapped", kNoPlayerStateData);
        return;
    }
    UseSkill(data.allyId, aim, data.skillId, static_cast<uint32_t>(Rand15()), TargetLeadingData());
}

void ControllerPlayerStateUseSkillWhileTrapped::HandleEvent(const Name& event)
{
    // Entering Trapped again takes the trap anew and clears its flag, so the next exit without a
    // cast releases it.
    if (IsPlayerStateEndEvent(event))
        SetState("Trapped", kNoPlayerStateData);
}

void ControllerPlayerStateUseSkillWhileTrapped::EndTrap()
{
    // Trapped skipped its own release when the cast began, so a trap that ends during the cast
    // must be released here. Going to Idle then keeps the end of the cast from leading back to
    // Trapped.
    if (Player* player = GetCharacter(); player != nullptr)
        player->Enqueue(new ReleaseTrapConfigCmd(player->GetObjectId()));
    SetState("Idle", kNoPlayerStateData);
}

// ---- Respawn ----

void ControllerPlayerStateRespawning::OnBegin()
{
    Player* player = GetCharacter();
    if (player == nullptr)
        return;
    // The life state changes before the action is handed over, so the action starts with the hero
    // already marked as respawning.
    player->SetLifeState(Character_LifeStateRespawning);
    // The respawn point is picked once, as the closest when the state begins. The end event of the
    // action then leads to Idle.
    GetController()->HandleAction(new RespawnAction(player->GetObjectId(), player->GetClosestRespawnPoint()));
}

void ControllerPlayerStateRespawning::HandleEvent(const Name& event)
{
    if (IsPlayerStateEndEvent(event))
        SetState("Idle", kNoPlayerStateData);
}

} // namespace GAME
