// The character's side of moving: runs and walks, stops, turning, the point
// to head for when closing in on a target, re-pathing and the slots around it.
#include <algorithm>
#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// A character's path position, any other entity's place.
WorldVec3 PathPositionOf(const Entity& entity)
{
    if (const Character* character = DynamicCast<Character>(&entity); character != nullptr)
        return character->GetPathPosition();
    return entity.GetCoords().GetOrigin();
}

Skill* SkillOf(unsigned skillId)
{
    return skillId != 0 ? ObjectManager::Get()->GetObject<Skill>(skillId) : nullptr;
}

} // namespace

// ---- Size, mass and collisions ----

float Character::GetExtents() const
{
    // Sizes other than 1 and 2, with 0 among them, fall to the smallest extent.
    switch (size) {
    case 1:
        return 1.0f;
    case 2:
        return 1.75f;
    default:
        return 0.5f;
    }
}

void Character::SetExtentsLarge()
{
    // The radius changes relative to its present value, so a call to SetExtentsSmall undoes this
    // one: 1.5 becomes 2.5 and then 1.5 again.
    size = 2;
    SetRadius(GetRadius() + 1.0f);
}

void Character::SetExtentsSmall()
{
    size = 0;
    SetRadius(GetRadius() - 1.0f);
}

float Character::GetPathMass() const
{
    // Standing characters push back harder than moving ones.
    return IsMoving() ? pathMass : 2.0f * pathMass;
}

// CharacterMovementManager::FindPath asks for these before it searches, so a change here affects
// real moves, detours and mere reachability tests alike.
void Character::GetPathGenerationParams(PathGenerationParams& params) const
{
    params.sectionLength = 0.1f;
    params.turnRatio1 = 0.4f;
    params.turnRatio2 = 0.5f;
    params.goalSearchRange = 1.0f;
    params.startDirection = Vec3();
}

bool Character::OccludesPathing() const
{
    return IsAlive() && !invisible;
}

bool Character::CanCollide(const Entity* other) const
{
    if (other == nullptr)
        return true;
    // Items and other characters do not count as colliding. Steering around other characters is
    // done by the detours of CharacterMovementManager::CreateLocalPath.
    return DynamicCast<Item>(other) == nullptr && DynamicCast<Character>(other) == nullptr;
}

Sphere Character::GetRegionBoundingSphere() const
{
    const ABBox& box = GetMeshInstance()->GetObjectSpaceBoundingBox();
    // A flat box would make an obstacle of no size: the size class stands in.
    const float radius = box.halfExtents.y > 0.0f ? box.halfExtents.y : GetExtents();
    // The centre is in region space. CreateLocalPath turns this sphere into a temporary obstacle
    // when another character has to walk around this one.
    return Sphere(GetCoords().GetOrigin().GetRegionPosition() + GetCenterOfMass(), radius);
}

WorldCoords Character::GetChatCoords()
{
    WorldCoords coords = GetCoords();
    // Twice the half height is the full height, and 2.3 is added on top: a half height of 1.0 puts
    // the point 4.3 above the origin.
    const float height = 2.0f * GetMeshInstance()->GetObjectSpaceBoundingBox().halfExtents.y + 2.3f;
    WorldVec3 origin = coords.GetOrigin();
    origin.TranslateInRegion(Vec3(0.0f, height, 0.0f));
    coords.SetOrigin(origin);
    return coords;
}

void Character::GetConversationPartnerLocation(std::vector<WorldVec3>& points)
{
    const WorldCoords coords = GetCoords();
    WorldVec3 right = coords.GetOrigin();
    right.TranslateInRegion(coords.GetXAxis() * 0.9f);
    WorldVec3 left = coords.GetOrigin();
    left.TranslateInRegion(coords.GetXAxis() * -0.9f);
    points.push_back(right);
    points.push_back(left);
}

void Character::GetLivingCharacters(std::vector<Entity*>& out, const ABBox& box)
{
    World* world = WorldOf(GetRegion());
    if (world == nullptr || GetRegion() == nullptr)
        return;
    std::vector<Entity*> found;
    world->GetEntitiesInBox(found, box, GetRegion(), false, false, EntityListAll);
    for (Entity* entity : found) {
        const Character* other = DynamicCast<Character>(entity);
        if (other != nullptr && other != this && other->IsAlive() && DynamicCast<Player>(entity) == nullptr)
            out.push_back(entity);
    }
}

void Character::DebugRender()
{
    if (gEngine != nullptr && gEngine->IsCharacterDataLogEnabled() && DoDebugRender())
        movementManager->DebugRender();
}

// ---- Path position and the movement manager ----

const WorldVec3& Character::GetPathPosition() const
{
    // This refers to the manager's own field, which changes as the character advances. Copy it if
    // the old position is needed later.
    return movementManager->GetPathPosition();
}

WorldVec3 Character::GetPathTarget() const
{
    // Only the run state reports a target; during a walk or at rest the result is an empty
    // position without a region.
    return actionState == Character_ActionStateMove ? movementManager->GetPathTarget() : WorldVec3();
}

Path* Character::GetPath() const
{
    return movementManager->GetPath();
}

Path* Character::GetCachedPath() const
{
    return movementManager->GetCachedPath();
}

void Character::SetPathPosition(const WorldVec3& position)
{
    // Moves the entity as well as its path position. Without a region the entity stays put and
    // only the path position changes, which is also all that SetPathPositionNotCoords asks for.
    if (World* world = WorldOf(position.GetRegion()); world != nullptr && position.GetRegion() != nullptr) {
        WorldCoords placed = GetCoords();
        placed.SetOrigin(position);
        world->SetCoords(this, placed);
    }
    movementManager->SetPathPosition(position);
}

void Character::SetPathPositionNotCoords(const WorldVec3& position)
{
    movementManager->SetPathPositionNoJump(position);
}

void Character::UpdatePathPosition(const WorldVec3& position)
{
    movementManager->UpdatePathPosition(position);
}

void Character::ResetMovementManager()
{
    if (movementManager != nullptr)
        movementManager->Reset();
}

float Character::GetSpeed() const
{
    return movementManager != nullptr ? movementManager->CalculateSpeed() : 0.0f;
}

bool Character::CanMoveTo(const WorldVec3& point, float tolerance) const
{
    // A detour limit of 0 turns off the manager's test of route length against straight distance.
    // A route found here stays in the manager's cache, so a move to the same point right
    // afterwards need not search again.
    return movementManager->CanMoveTo(GetPathPosition(), point, tolerance, 0.0f);
}

bool Character::AlreadyThere(const WorldVec3& point) const
{
    return movementManager->AlreadyThere(GetPathPosition(), point);
}

WorldVec3 Character::GetFurthestMoveToPoint(const WorldVec3& point)
{
    return movementManager->GetFurthestMoveToPoint(point);
}

WorldVec3 Character::GetPointAwayFromGoal(const WorldVec3& goal, float distance) const
{
    return movementManager->GetPointAwayFromGoal(goal, distance);
}

// ---- Moving and stopping ----

void Character::MoveTo(const WorldVec3& destination, float /*speed*/, AnimationSet_Type animation)
{
    if (destination.GetRegion() == nullptr || !IsAlive())
        return;
    bool alreadyThere = false;
    // When no route is found, the previous path is already gone, because SetNewPathTarget clears
    // it before searching. When the character is already there, nothing has changed.
    if (!movementManager->SetNewPathTarget(GetPathPosition(), destination, alreadyThere) || alreadyThere)
        return;
    // A character that is already running only needs the new path; its animation goes on without a
    // restart.
    if (actionState == Character_ActionStateMove)
        return;
    SetActionState(Character_ActionStateMove);
    // The run speed of the speed rules.
    const float runSpeed = combatManager.GetRunSpeed(GetTotalCharAttribute(CharAttributeType_RunSpeed));
    if (currentAnimationSet == nullptr ||
        !currentAnimationSet->PlayAnimation(*this, animation, Name(), CapRunSpeed(runSpeed), true, 0)) {
        // The run state was set before the animation was tried, so a failure has to drop the path
        // and leave that state again.
        movementManager->Reset();
        SetActionState(Character_ActionStateForcedStop);
    }
}

void Character::WalkTo(const WorldVec3& destination, float /*speed*/)
{
    if (destination.GetRegion() == nullptr || !IsAlive())
        return;
    bool alreadyThere = false;
    if (!movementManager->SetNewPathTarget(GetPathPosition(), destination, alreadyThere))
        return;
    // A walk that needs no step still counts as arrived, so the controller hears of it at once.
    // MoveTo returns without telling it.
    if (alreadyThere)
        if (ControllerBaseCharacter* controller = GetBaseController(); controller != nullptr)
            controller->EndOfPathReached();
    if (actionState == Character_ActionStateWalk)
        return;
    SetActionState(Character_ActionStateWalk);
    if (currentAnimationSet == nullptr ||
        !currentAnimationSet->PlayAnimation(*this, AnimationSet_TypeWalk, Name(), 1.0f, true, 1))
        CharacterStopMoving();
}

void Character::CharacterStop()
{
    if (actionHandler != nullptr)
        actionHandler->Stop();
    // Reset also puts the path position back on the entity's own coordinates. CharacterStopMoving
    // only clears the path, and unlike this method it informs the controller.
    movementManager->Reset();
    SetActionState(Character_ActionStateForcedStop);
}

void Character::CharacterStopMoving()
{
    if (IsMoving()) {
        if (actionHandler != nullptr)
            actionHandler->Stop();
        movementManager->ClearPath();
        SetActionState(Character_ActionStateForcedStop);
    }
    // The controller is told even if the character was not moving, so a move that could not start
    // also comes to an end for it.
    if (ControllerBaseCharacter* controller = GetBaseController(); controller != nullptr)
        controller->EndOfPathReached();
}

void Character::FollowPath(int ms)
{
    // Update answers false when the path is used up or absent, which is what ends a move.
    if (!movementManager->Update(ms))
        CharacterStopMoving();
}

// Re-aims a moving character at its attack target, which may itself have moved.
// CharacterMovementManager::Update calls this before it advances along the path. Without a target
// in the world it does nothing, so a plain move keeps the path it was given.
void Character::UpdatePath()
{
    const Entity* target =
        attackTargetId != 0 ? ObjectManager::Get()->GetObject<Entity>(attackTargetId) : nullptr;
    if (target == nullptr || !target->IsInWorld())
        return;
    WorldVec3 point = GetMoveToPoint(attackTargetId, attackSkillId, PathPositionOf(*target));
    if (ControllerBaseCharacter* controller = GetBaseController(); controller != nullptr)
        point = controller->GetClosestMovePoint(point);
    const WorldVec3& position = GetPathPosition();
    if (point.GetRegion() != nullptr && !(point == position)) {
        // The tolerated shift is 5 percent of the distance left: 20 units away the point may move
        // by 1.0 before a new search, 2 units away only by 0.1. This saves searches while the
        // target is far off and tightens the aim on approach.
        const float drift = (movementManager->GetPathTarget() - point).Length();
        if (drift <= 0.05f * (point - position).Length())
            return;
        bool alreadyThere = false;
        if (movementManager->SetNewPathTarget(position, point, alreadyThere))
            return;
    }
    // Reached when there is no usable point, when the character stands exactly on it, or when no
    // path leads there.
    CharacterStopMoving();
}

// ---- Turning ----

void Character::RotateTowards(int ms, const Vec3& direction, const WorldVec3& position)
{
    WorldCoords coords = GetCoords();
    // The new place is taken over before the turn is considered, so a character that may not turn
    // is still moved by the SetCoords at the end.
    coords.SetOrigin(position);
    const Vec3 flat(direction.x, 0.0f, direction.z);
    // Directions shorter than 0.2 or purely vertical leave the facing as it is; the latter have no
    // flat part to normalise.
    if (direction.Length() >= 0.2f && !disallowRotation && flat.LengthSquared() > 0.0f) {
        const Vec3 wanted = flat.Unit();
        const Vec3 up(0.0f, 1.0f, 0.0f);
        // Rounding can push the dot product slightly past 1, where acos gives no number.
        const float cosine = std::clamp(coords.GetZAxis().Dot(wanted), -1.0f, 1.0f);
        const float angle = std::acos(cosine);
        // The turn rate, in radians per second, blends by how far the character faces away: the
        // minimum when aligned, the maximum when opposite. With a minimum of 2 and a maximum of 6,
        // a right angle gives 6 - 4 * 0.5 = 4, so 50 ms allow 0.2 radians.
        const float allowed = (maxRotationSpeed + (minRotationSpeed - maxRotationSpeed) * (cosine + 1.0f) * 0.5f) *
                              static_cast<float>(ms) * 0.001f;
        Vec3 forward = wanted;
        if (angle >= allowed) {
            // Positive turns go towards the right axis.
            const float turn = wanted.Dot(coords.GetXAxis()) < 0.0f ? -allowed : allowed;
            // Rotates the current facing about the vertical axis by the allowed angle. Facing +z,
            // a turn of 0.2 gives about (0.2, 0, 0.98). A wanted direction with no sideways part,
            // such as straight behind, turns by the positive angle.
            const Vec3 current = coords.GetZAxis();
            const float c = std::cos(turn), s = std::sin(turn);
            forward = Vec3(current.x * c + current.z * s, 0.0f, current.z * c - current.x * s);
            if (forward.LengthSquared() > 0.0f)
                forward = forward.Unit();
            else
                forward = wanted;
        }
        coords = WorldCoords::LookIn(position, forward, up);
    }
    if (World* world = WorldOf(position.GetRegion()); world != nullptr && position.GetRegion() != nullptr)
        world->SetCoords(this, coords);
}

// ---- Targets ----

void Character::SetCurrentAttackTarget(unsigned targetId, const WorldVec3& position, unsigned skillId)
{
    // The target is kept as an id and looked up again at each use, so no pointer is held to an
    // entity that may disappear.
    attackTargetId = targetId;
    attackTargetPosition = position;
    attackSkillId = skillId;
}

void Character::GetCurrentAttackTarget(unsigned& targetId, WorldVec3& position, unsigned& skillId) const
{
    const Entity* target =
        attackTargetId != 0 ? ObjectManager::Get()->GetObject<Entity>(attackTargetId) : nullptr;
    if (target == nullptr || !target->IsInWorld()) {
        // Only the id is written when the target is gone. The caller's position and skill keep
        // their old values, so test the id before reading them.
        targetId = 0;
        return;
    }
    targetId = attackTargetId;
    position = attackTargetPosition;
    skillId = attackSkillId;
}

bool Character::NearTarget(unsigned targetId, float extra)
{
    const Entity* target = targetId != 0 ? ObjectManager::Get()->GetObject<Entity>(targetId) : nullptr;
    if (target == nullptr)
        return false;
    // Measured from centre to centre: extents of 0.5 and 1.0 with 0.6 extra give a reach of 2.1,
    // compared as 4.41 against the squared distance to avoid a square root.
    const float reach = GetExtents() + target->GetExtents() + extra;
    return (PathPositionOf(*target) - GetPathPosition()).LengthSquared() <= reach * reach;
}

float Character::GetTargetDistance(unsigned attackerId, unsigned targetId, unsigned skillId)
{
    const Character* attacker =
        attackerId != 0 ? ObjectManager::Get()->GetObject<Character>(attackerId) : nullptr;
    const Skill* skill = SkillOf(skillId);
    if (attacker == nullptr || skill == nullptr)
        return 0.0f;
    // A range of 2 with extents 0.5 and 1.0 gives 3.5 between the centres. An unknown target
    // merely drops its own share, while a missing attacker or skill gives 0.
    float distance = skill->GetRange() + attacker->GetExtents();
    if (const Entity* target = targetId != 0 ? ObjectManager::Get()->GetObject<Entity>(targetId) : nullptr)
        distance += target->GetExtents();
    return distance;
}

// Chooses where to stand for a target. Friends, foes whose skill needs a slot, fixed items and
// strategic objects supply or shape the point themselves; the rest yield a goal and a distance to
// keep, resolved at the end. An empty position means no place was found, and UpdatePath then stops
// the character.
WorldVec3 Character::GetMoveToPoint(unsigned targetId, unsigned skillId, const WorldVec3& fallback) const
{
    const unsigned ownId = GetObjectId();
    if (targetId == ownId)
        return GetPathPosition();
    const WorldVec3& position = GetPathPosition();
    const Skill* skill = SkillOf(skillId);
    Entity* entity = targetId != 0 ? ObjectManager::Get()->GetObject<Entity>(targetId) : nullptr;
    WorldVec3 goal;
    float distance = 0.0f;

    if (Character* other = DynamicCast<Character>(entity); other != nullptr) {
        if (GetTeam().IsFriend(other->GetTeam())) {
            WorldVec3 point;
            if (actionState == Character_ActionStateWalk) {
                const WorldVec3& beside = other->GetPathPosition();
                const Vec3 away = position - beside;
                const float length = away.Length();
                // Two characters on the same spot have no direction between them; the zero vector
                // avoids dividing by zero and leaves the point at the friend's centre.
                const Vec3 unit = length > 0.0f && std::isfinite(length) ? away * (1.0f / length) : Vec3();
                point = beside;
                point.Translate(unit * (GetExtents() + other->GetExtents() + 1.0f), false);
                if (!CanMoveTo(point, 0.5f))
                    return WorldVec3();
            } else {
                // Only a walking character lines up beside a friend by itself; in other states a
                // defence slot is asked for, and the point stays empty if the request does not
                // fill it.
                other->RequestDefenseSlot(point, ownId, false);
            }
            return point;
        }
        // Players take no attack slot: like users of skills that need none, they head for the edge
        // of their range.
        if (skill != nullptr && skill->NeedsAttackSlot() && DynamicCast<Player>(this) == nullptr) {
            WorldVec3 point;
            other->RequestAttackSlot(point, ownId, skillId);
            return point;
        }
        goal = other->GetPathPosition();
        distance = GetExtents() + other->GetExtents() + (skill != nullptr ? skill->GetRange() : 0.0f);
    } else if (entity != nullptr) {
        if (auto* fixed = DynamicCast<FixedItem>(entity); fixed != nullptr)
            return fixed->GetMoveToPoint(ownId);
        if (auto* strategic = DynamicCast<StrategicMovementBase>(entity); strategic != nullptr)
            return strategic->GetMoveToPoint(ownId);
        goal = entity->GetCoords().GetOrigin();
        if (entity->OccludesPathing() && entity->IsStatic()) {
            // Just short of a blocking object's centre, on the character's side.
            const Vec3 back = position - goal;
            const float length = back.Length();
            if (length > 0.0f && std::isfinite(length))
                goal.TranslateInRegion(back * (0.003f / length));
            // With distance 0, GetPointAwayFromGoal hands back the goal unchanged, so the small
            // offset made above survives.
            distance = 0.0f;
        } else {
            distance = GetExtents() + entity->GetExtents();
        }
    } else {
        // The id no longer leads to an entity, so the caller's position serves as goal and only
        // the skill's range is kept from it.
        goal = fallback;
        distance = skill != nullptr ? skill->GetRange() : 0.0f;
    }

    WorldVec3 point = GetPointAwayFromGoal(goal, distance);
    // If the point along the route fails, a straight line is tried instead, ignoring the path
    // finder.
    if (point.GetRegion() == nullptr || !CanMoveTo(point, 0.5f)) {
        const Vec3 toGoal = goal - position;
        const float length = toGoal.Length();
        if (!std::isfinite(length))
            return WorldVec3();
        point = position;
        // Covers the distance less the gap to keep: a goal 10 away with a gap of 3 scales the
        // vector by 0.7, a step of 7. When the character is nearer than the gap, the factor turns
        // negative and it backs away: 2 away with a gap of 3 steps back by 1.
        const Vec3 step = length > 0.0f ? toGoal * ((length - distance) / length) : Vec3();
        if (!point.TranslateToFloor(step))
            return WorldVec3();
    }
    return point;
}

// ---- Slots ----

void Character::RequestAttackSlot(WorldVec3& out, unsigned attackerId, unsigned skillId)
{
    // The slot's owner is passed as the attacker and the real attacker as the target. The distance
    // adds both extents, so the swap leaves the sum the same.
    attackSlots->RequestSlot(out, attackerId, GetTargetDistance(GetObjectId(), attackerId, skillId), false);
}

void Character::RequestDefenseSlot(WorldVec3& out, unsigned requesterId, bool skipReachTest)
{
    const Entity* requester = requesterId != 0 ? ObjectManager::Get()->GetObject<Entity>(requesterId) : nullptr;
    // An unknown requester leaves the output untouched, so callers should start from an empty
    // position, as GetMoveToPoint does.
    if (requester == nullptr)
        return;
    defenseSlots->RequestSlot(out, requesterId, GetExtents() + requester->GetExtents() + 2.0f, skipReachTest);
}

void Character::ReleaseAttackSlot(unsigned id)
{
    attackSlots->ReleaseSlot(id);
}

void Character::ReleaseDefenseSlot(unsigned id)
{
    defenseSlots->ReleaseSlot(id);
}

} // namespace GAME
