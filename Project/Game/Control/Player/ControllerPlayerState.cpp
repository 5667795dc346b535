/*
 * Turns a player's clicks and commands into state changes or queued commands. The Select methods
 * look at the target and the slot and choose a request; the Default methods then decide whether
 * the hero can act from where he stands or has to walk first. Target, skill and point travel to
 * the next state in a ControllerAIStateData. A move point without a region counts as no point.
 * Instant skills, items, relics and pet releases bypass the states and are queued on the player.
 */
#include "Game/Control/Player/ControllerPlayerState.h"

#include <cmath>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Items/QuestItem.h"
#include "Game/Skills/SkillActivated.h"

namespace GAME {

namespace {

// From this close the player talks to an NPC without walking.
constexpr float kPlayerStateTalkReach = 3.0f;
// A click nearer than this to the hero is no move.
constexpr float kPlayerStateShortestMove = 1.6f;
// A move point this much farther than the reach still gets the item.
constexpr float kPlayerStatePickupSlack = 6.0f;
// The slack used when going for an item's alternate point, tighter than the one for the item
// itself.
constexpr float kPlayerStateAltPickupSlack = 4.0f;

// The methods below treat a point without a region as no result, so it is tested before a walk is
// started.
bool PlayerStateHasRegion(const WorldVec3& point)
{
    return point.GetRegion() != nullptr;
}

// Record names compare without regard to case or the kind of slash.
std::string PlayerStateRecordKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// ---- Choosing the action ----

bool ControllerPlayerState::SelectPrimaryAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                uint32_t& target)
{
    Object* object = target != 0 ? ObjectManager::Get()->GetObject(target) : nullptr;
    if (object != nullptr) {
        // The first type that matches takes the click, even if its request then does nothing. Such
        // a click never turns into a skill or a move.
        if (const Npc* npc = DynamicCast<Npc>(object)) {
            RequestNpcAction(standStill, panelTarget, point, npc);
            return false;
        }
        if (const Item* item = DynamicCast<Item>(object)) {
            RequestItemAction(standStill, panelTarget, point, item);
            return false;
        }
        if (const FixedItem* fixedItem = DynamicCast<FixedItem>(object)) {
            RequestFixedItemAction(standStill, panelTarget, point, fixedItem);
            return false;
        }
        if (const StrategicMovementBase* marker = DynamicCast<StrategicMovementBase>(object)) {
            RequestStrategicMovementAction(standStill, panelTarget, point, marker);
            return false;
        }
    }
    ControllerPlayer* controller = GetController();
    // A click on bare ground uses the primary skill only while standing still; otherwise it is a
    // move.
    if (!controller->AreHotSlotsDisabled() && (target != 0 || standStill)) {
        const uint32_t skill = ControllerPlayer::GetOptionSkillId(controller->GetPrimarySlotOption());
        if (skill != 0) {
            if (RequestSkillAction(standStill, panelTarget, skill, point, target))
                return false;
            // The slot's skill was refused, so the default skill gets a try before the click
            // becomes a move. target is passed by reference, so this try sees whatever the first
            // one left in it.
            Player* player = GetCharacter();
            if (player != nullptr &&
                RequestSkillAction(standStill, panelTarget, player->GetSkillManager().GetDefaultSkillId(), point,
                                   target))
                return false;
        }
    }
    RequestMoveAction(standStill, panelTarget, point);
    // True says that a move was asked for, not that one began: the point may still be refused.
    return true;
}

bool ControllerPlayerState::SelectSecondaryAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                  uint32_t& target)
{
    ControllerPlayer* controller = GetController();
    if (controller->AreHotSlotsDisabled())
        return false;
    const HotSlotOption* option = controller->GetSecondarySlotOption();
    if (option == nullptr)
        return false;
    if (ControllerPlayer::IsSkillOption(option)) {
        const uint32_t skill = ControllerPlayer::GetOptionSkillId(option);
        if (RequestSkillAction(standStill, panelTarget, skill, point, target))
            return false;
        const auto* activated = ObjectManager::Get()->GetObject<SkillActivated>(skill);
        Player* player = GetCharacter();
        // Here the skill itself decides on the fallback. One without UseDefaultWhenUnavailable
        // leaves the click unused, whereas the primary slot tries the default skill in either
        // case.
        if (activated != nullptr && activated->UseDefaultWhenUnavailable() && player != nullptr)
            RequestSkillAction(standStill, panelTarget, player->GetSkillManager().GetDefaultSkillId(), point, target);
        // False on each path, as a secondary click never asks for a move.
        return false;
    }
    if (controller->IsSecondarySlotUsable())
        controller->ActivateSecondarySlot();
    return false;
}

bool ControllerPlayerState::ActivateSuperSkill(bool standStill, bool panelTarget, const WorldVec3& point,
                                               uint32_t& target)
{
    ControllerPlayer* controller = GetController();
    if (controller->AreHotSlotsDisabled() || !controller->IsAnyHotSlotActive())
        return false;
    const HotSlotOption* option = controller->TakeActiveSlotOption();
    if (option == nullptr)
        return false;
    // Passes on the result of the skill request itself and tries no default skill after a refusal.
    return RequestSkillAction(standStill, panelTarget, ControllerPlayer::GetOptionSkillId(option), point, target);
}

// ---- Skills ----

void ControllerPlayerState::QueueSelfBuff(Player& player, uint32_t skill)
{
    // The player's id goes in twice, as the one who uses the skill and as its target. The skill is
    // named by its reference number, not by its object id.
    const uint32_t id = player.GetObjectId();
    player.Enqueue(new ActivateSkillConfigCmd(id, player.GetSkillManager().GetSkillReferenceNumber(skill), id,
                                              player.GetPathPosition(), "End"));
}

bool ControllerPlayerState::ChooseSkillTarget(const SkillActivated& skill, bool refuseAllyForFoe, uint32_t& target)
{
    const ControllerPlayer* controller = GetController();
    // For foe and friend skills the clicked target is replaced by the controller's combat enemy or
    // ally, which may be 0. Types not listed keep the click.
    switch (skill.GetTargetType()) {
    case SkillTargetTypeFoe:
        target = controller->GetCombatEnemy();
        // Refuses when there is an ally but no enemy, so a foe skill is not spent on a click at a
        // friend. The caller passes !standStill, so standing still lets it through with target 0.
        return !(target == 0 && controller->GetCombatAlly() != 0 && refuseAllyForFoe);
    case SkillTargetTypeFriend:
        target = controller->GetCombatAlly();
        break;
    case SkillTargetTypeSelf:
        // The player is used without a test, so callers have to rule out null first, as
        // DefaultRequestSkillAction does.
        target = GetCharacter()->GetObjectId();
        break;
    default:
        break;
    }
    return true;
}

bool ControllerPlayerState::DefaultRequestSkillAction(bool standStill, bool /*panelTarget*/, uint32_t skill,
                                                      const WorldVec3& point, uint32_t& target)
{
    // Kept because ChooseSkillTarget overwrites target, while the move point may still depend on
    // what was clicked.
    const uint32_t clicked = target;
    auto* activated = ObjectManager::Get()->GetObject<SkillActivated>(skill);
    Player* player = GetCharacter();
    if (activated == nullptr || player == nullptr)
        return false;
    ControllerPlayer* controller = GetController();
    if (!ChooseSkillTarget(*activated, !standStill, target))
        return false;

    Skill_UseQuery reason = activated->GetReason();
    // A skill that gives way to the default one stays silent; the others tell the player why
    // nothing happens.
    if (!activated->UseDefaultWhenUnavailable()) {
        if (reason == Skill_UseQueryCooldown)
            player->PlaySkillCooldownVox(skill);
        else if (reason == Skill_UseQueryLowMana)
            player->PlayNotEnoughManaVox(skill);
    }
    // An invalid target overrides even a usable skill, so the test below turns the request down.
    if (!activated->GetValidTarget(*player, target, point, standStill, 1.5f))
        reason = static_cast<Skill_UseQuery>(3);
    if (reason != Skill_UseQueryUsable)
        return false;
    if (skill != player->GetSkillManager().GetDefaultSkillId())
        player->ResetSkillVox();

    // An instant skill needs no aim and no walk. It is queued before a move point is worked out,
    // and the current state goes on.
    if (activated->GetSkillType() == Skill::Skill_TypeInstantCast) {
        QueueSelfBuff(*player, skill);
        return true;
    }

    // aim is where the skill is directed, movePoint where the hero would have to stand. With a
    // target character both come from it. If only the clicked object is a character, aim stays at
    // the click and just the standing place follows that character.
    WorldVec3 aim = point;
    WorldVec3 movePoint = point;
    if (const Character* targetCharacter = ObjectManager::Get()->GetObject<Character>(target)) {
        aim = targetCharacter->GetPathPosition();
        movePoint = player->GetMoveToPoint(target, skill, aim);
    } else if (const Character* clickedCharacter = ObjectManager::Get()->GetObject<Character>(clicked)) {
        movePoint = player->GetMoveToPoint(clicked, skill, clickedCharacter->GetPathPosition());
    } else {
        movePoint = player->GetMoveToPoint(0, skill, point);
    }
    if (!PlayerStateHasRegion(movePoint))
        return false;

    const ControllerAIStateData data(target, target, skill, aim);
    // Standing still uses the skill at once, however far the aim is.
    if (standStill) {
        SetState("UseSkill", data);
    } else {
        const WorldVec3& own = player->GetPathPosition();
        const float d = Distance(aim, own);
        const float r = Character::GetTargetDistance(player->GetObjectId(), target, skill);
        const float m = Distance(movePoint, own);
        // Either test is enough to act from here: the aim lies within reach plus tolerance, or the
        // standing place is nearer than the hero's own extents. With r 2 and a tolerance of 1, an
        // aim at 2.5 is in reach since 3 > 2.5; one at 5 needs a walk unless the second test
        // holds.
        if (GetSkillUseTolerance(target) + r > d || player->GetExtents() > m) {
            SetState("UseSkill", data);
        } else if (CanReach(*player, movePoint)) {
            // The walk's data carries movePoint, so the clicked point is kept on the controller.
            controller->SetTargetPoint(point);
            SetState("MoveToUseSkill", ControllerAIStateData(target, target, skill, movePoint));
        }
    }
    // Also reached when no path was found and no state was set. The request still counts as
    // handled, so neither the default skill nor a move follows it.
    controller->SetMouseRepeat(target, aim);
    return true;
}

// ---- Moving ----

void ControllerPlayerState::DefaultRequestMoveAction(bool standStill, bool /*panelTarget*/, const WorldVec3& point)
{
    Player* player = GetCharacter();
    if (player == nullptr || standStill || !PlayerStateHasRegion(point))
        return;
    const Vec3 v = point - player->GetPathPosition();
    // 5 up over 4 across is 1.25 and refused, 5 up over 8 is 0.625 and allowed; a drop is not
    // refused here. Testing for 0 first avoids a division by zero for a point straight above.
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    // More than 3 up and steeper than 45 degrees: a wall or a cliff.
    if (v.y > 3.0f && (horizontal <= 0.0f || v.y / horizontal > 1.0f))
        return;
    if (v.Length() < kPlayerStateShortestMove)
        return;
    // Warping sets the position directly, without a path check or a change of state.
    if (player->AlwaysWarps()) {
        player->SetPathPosition(point);
        return;
    }
    WorldVec3 destination = point;
    if (!CanReach(*player, destination)) {
        // With no path to the click, the hero heads for the furthest point he can get to on the
        // way. That point has to pass the same tests, or he stays where he is.
        destination = player->GetFurthestMoveToPoint(point);
        if (!PlayerStateHasRegion(destination) || !CanReach(*player, destination))
            return;
    }
    SetState("MoveTo", ControllerAIStateData(0, 0, 0, destination));
}

// ---- NPCs ----

void ControllerPlayerState::DefaultRequestNpcAction(bool, bool, const WorldVec3& /*point*/, const Npc* npc)
{
    Player* player = GetCharacter();
    if (player == nullptr || npc == nullptr)
        return;
    const uint32_t id = npc->GetObjectId();
    if (player->NearTarget(id, kPlayerStateTalkReach)) {
        // The NPC's id goes in the second field, as items and markers do below, and the first
        // stays 0. The point is left empty because no walk is needed.
        SetState("TalkToNpc", ControllerAIStateData(0, id, 0, WorldVec3()));
        return;
    }
    const WorldVec3 movePoint = player->GetMoveToPoint(id, 0, npc->GetPathPosition());
    if (!PlayerStateHasRegion(movePoint) || !CanReach(*player, movePoint))
        return;
    SetState("MoveToNpc", ControllerAIStateData(0, id, 0, movePoint));
}

// ---- Items ----

void ControllerPlayerState::DefaultRequestItemAction(bool, bool, const WorldVec3& point, const Item* item)
{
    // A repeated command is dropped, so holding the button does not ask for the item again and
    // again.
    if (item == nullptr || GetController()->IsCommandRepeated() || !item->IsInWorld())
        return;
    WorldVec3 position = item->GetCoords().GetOrigin();
    // An item without a region borrows the clicked point. If that has none either, the request
    // ends with a warning.
    if (!PlayerStateHasRegion(position))
        position = point;
    if (!PlayerStateHasRegion(position)) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning,
                         "Player tried to pick up item when item and mouse position had no valid region");
        return;
    }
    const uint32_t id = item->GetObjectId();
    // The alternate point is tried only after a refusal here. With a player present a quest item
    // is not refused, so it does not get that far.
    if (MoveAndPickUpItem(position, id, item->GetExtents(), DynamicCast<QuestItem>(item) != nullptr))
        return;
    const WorldVec3& alternate = item->GetAltPickUpLocation();
    if (PlayerStateHasRegion(alternate))
        MoveAndPickUpItemAlternate(alternate, id);
}

bool ControllerPlayerState::MoveAndPickUpItem(const WorldVec3& itemPosition, uint32_t item, float itemRadius,
                                              bool questItem)
{
    Player* player = GetCharacter();
    if (player == nullptr)
        return false;
    const WorldVec3& own = player->GetPathPosition();
    // With extents of 0.5 and an item radius of 0.5 the reach is 2, and an item exactly 2 away is
    // picked up without a step.
    const float reach = player->GetExtents() + itemRadius + 1.0f;
    const ControllerAIStateData pickup(0, item, 0, WorldVec3());
    if (Distance(own, itemPosition) <= reach) {
        SetState("PickupItem", pickup);
        return true;
    }
    WorldVec3 movePoint = player->GetMoveToPoint(item, 0, itemPosition);
    // The furthest point on the way stands in for an unreachable one. It may lack a region too,
    // which the cases below tell apart.
    if (!PlayerStateHasRegion(movePoint) || !CanReach(*player, movePoint))
        movePoint = player->GetFurthestMoveToPoint(itemPosition);
    const bool hasRegion = PlayerStateHasRegion(movePoint);
    // With a reach of 2, a stopping place up to 8 from the item is good enough, as 8 - 2 is 6. If
    // the hero is already within reach of that place, walking would gain little and the pickup
    // starts at once.
    if (hasRegion && Distance(movePoint, itemPosition) - reach <= kPlayerStatePickupSlack) {
        if (Distance(own, movePoint) < reach)
            SetState("PickupItem", pickup);
        else
            SetState("MoveToItem", ControllerAIStateData(0, item, 0, movePoint));
        return true;
    }
    // With no place to walk to, the same slack is measured from where the hero stands.
    if (!hasRegion && Distance(own, itemPosition) - reach <= kPlayerStatePickupSlack) {
        SetState("PickupItem", pickup);
        return true;
    }
    // An ordinary item too far off is given up, and false lets the caller try the alternate point.
    // A quest item is not given up for distance: the hero walks as far as he can, or picks it up
    // from where he is.
    if (!questItem)
        return false;
    if (hasRegion)
        SetState("MoveToItem", ControllerAIStateData(0, item, 0, movePoint));
    else
        SetState("PickupItem", pickup);
    return true;
}

bool ControllerPlayerState::MoveAndPickUpItemAlternate(const WorldVec3& position, uint32_t item)
{
    Player* player = GetCharacter();
    // The world at the alternate point measures the distances in this method, where the one above
    // uses Distance. Without a world nothing can be measured and the attempt fails.
    World* world = ControllerAIStateDetail::WorldAt(position);
    if (player == nullptr || world == nullptr)
        return false;
    const WorldVec3& own = player->GetPathPosition();
    const float reach = player->GetExtents() + 2.0f;
    const ControllerAIStateData pickup(0, item, 0, WorldVec3());
    if (world->GetDistance(own, position) <= reach) {
        SetState("PickupItem", pickup);
        return true;
    }
    if (CanReach(*player, position)) {
        SetState("MoveToItem", ControllerAIStateData(0, item, 0, position));
        return true;
    }
    const WorldVec3 movePoint = player->GetFurthestMoveToPoint(position);
    // With extents of 0.5 the reach is 2.5, so a stopping place more than 6.5 from the point is
    // refused and the item stays where it is.
    if (!PlayerStateHasRegion(movePoint) || world->GetDistance(movePoint, position) - reach > kPlayerStateAltPickupSlack)
        return false;
    if (world->GetDistance(own, movePoint) < reach)
        SetState("PickupItem", pickup);
    else
        SetState("MoveToItem", ControllerAIStateData(0, item, 0, movePoint));
    return true;
}

// ---- Fixed items and strategic movement ----

void ControllerPlayerState::DefaultRequestFixedItemAction(bool, bool, const WorldVec3& /*point*/,
                                                          const FixedItem* fixedItem)
{
    Player* player = GetCharacter();
    if (player == nullptr || fixedItem == nullptr || !fixedItem->CanIUse(player->GetObjectId()))
        return;
    const uint32_t id = fixedItem->GetObjectId();
    const WorldVec3 position = fixedItem->GetCoords().GetOrigin();
    const WorldVec3 movePoint = player->GetMoveToPoint(id, 0, position);
    if (!PlayerStateHasRegion(movePoint))
        return;
    const WorldVec3& own = player->GetPathPosition();
    const float extra = fixedItem->GetExtraReach();
    // A walk has to pay off: the move point must lie beyond extents plus extra reach, and be
    // nearer to the item than the hero is by more than the extra reach. With extents 1, no extra
    // reach, a move point 4 away and 2 from the item, and the hero 6 from the item, 1 < 4 and 2 <
    // 6, so he walks.
    const bool walk = player->GetExtents() + extra < Distance(movePoint, own) &&
                      Distance(movePoint, position) + extra < Distance(position, own);
    if (!walk) {
        SetState("UseFixedItem", ControllerAIStateData(0, id, 0, WorldVec3()));
        return;
    }
    // Without a path no state is set and the click has no effect.
    if (CanReach(*player, movePoint))
        SetState("MoveToFixedItem", ControllerAIStateData(0, id, 0, movePoint));
}

void ControllerPlayerState::DefaultRequestStrategicMovementAction(bool, bool, const WorldVec3& /*point*/,
                                                                  const StrategicMovementBase* marker)
{
    Player* player = GetCharacter();
    if (player == nullptr || marker == nullptr)
        return;
    const uint32_t id = marker->GetObjectId();
    const WorldVec3 movePoint = player->GetMoveToPoint(id, 0, marker->GetCoords().GetOrigin());
    // A move point within the hero's own extents counts as having arrived, and the movement starts
    // at once. A farther one needs a region and a path, or the click does nothing.
    if (player->GetExtents() < Distance(movePoint, player->GetPathPosition())) {
        if (PlayerStateHasRegion(movePoint) && CanReach(*player, movePoint))
            SetState("MoveToStrategicMovement", ControllerAIStateData(0, id, 0, movePoint));
        return;
    }
    SetState("DoStrategicMovement", ControllerAIStateData(0, id, 0, WorldVec3()));
}

// ---- Commands ----

bool ControllerPlayerState::DefaultRequestUseItemAction(uint32_t item, bool flag)
{
    Player* player = GetCharacter();
    if (item == 0 || player == nullptr)
        return false;
    player->Enqueue(new UseItemConfigCmd(player->GetObjectId(), item, flag));
    // True means that the command was queued, not that the item has been used.
    return true;
}

bool ControllerPlayerState::DefaultRequestReleasePetAction(uint32_t pet)
{
    Player* player = GetCharacter();
    if (player == nullptr)
        return false;
    player->Enqueue(new ReleasePetConfigCmd(player->GetObjectId(), pet));
    return true;
}

bool ControllerPlayerState::DefaultRequestUseRelicAction(uint32_t relic, uint32_t target)
{
    Player* player = GetCharacter();
    // An id of 0 stands for nothing chosen, so both the relic and its target have to be given.
    if (relic == 0 || target == 0 || player == nullptr)
        return false;
    player->Enqueue(new UseRelicConfigCmd(player->GetObjectId(), relic, target));
    return true;
}

void ControllerPlayerState::DefaultQuestCommandUseSkillAction(uint32_t skill, uint32_t target,
                                                              const std::string& location)
{
    auto* activated = ObjectManager::Get()->GetObject<SkillActivated>(skill);
    Player* player = GetCharacter();
    if (activated == nullptr || player == nullptr)
        return;
    // As with a click, an instant skill is queued on the player himself; the target and location
    // of the order are not used for it.
    if (activated->GetSkillType() == Skill::Skill_TypeInstantCast) {
        QueueSelfBuff(*player, skill);
        return;
    }
    // The point used when the location is empty or matches no character.
    WorldVec3 point = player->GetPathPosition();
    // The location names a character already placed in the world: its
    // place is the point. Nothing is created for the order.
    if (!location.empty()) {
        // Converted once before the loop; each character's name is brought to the same form for
        // the comparison.
        const std::string wanted = PlayerStateRecordKey(location);
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        for (Object* object : objects) {
            auto* character = DynamicCast<Character>(object);
            // The first match gives the point. Characters that exist as objects but are not in the
            // world are passed over, as they have no place to aim at.
            if (character != nullptr && character->IsInWorld() &&
                PlayerStateRecordKey(character->GetObjectName()) == wanted) {
                point = character->GetPathPosition();
                break;
            }
        }
    }
    // A quest order goes straight to the skill: the checks of reason, target and distance made for
    // a click are not run here, and the hero does not walk first.
    SetState("UseSkill", ControllerAIStateData(target, target, skill, point));
}

// ---- Actions ----

void ControllerPlayerState::EngageNpc(uint32_t npc, bool first, bool second)
{
    // The player is named by the controller's parent id, and the controller carries out the
    // action; no state is changed here.
    GetController()->HandleAction(new EngageNpcAction(GetController()->GetParentId(), npc, first, second));
}

void ControllerPlayerState::PickupItem(uint32_t item)
{
    GetController()->HandleAction(new PickUpAction(GetController()->GetParentId(), item));
}

} // namespace GAME
