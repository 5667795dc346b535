/*
 * Passes events and orders from a character to the controller that drives it, and spreads distress
 * calls among friends nearby. Each forwarding method looks the controller up by id as the type it
 * needs, and drops the call when the lookup gives null. A hit arrives at UnderAttack, which tells
 * the character's own controller first and then, if a call is allowed, lets DoDistressCall inform
 * friendly characters in the same region.
 */
#include "Game/Characters/Character.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// The lookup is repeated on every call, so no pointer is kept to a controller that may since have
// been replaced or destroyed. Callers name the type that declares the method they need and must
// test for null.
template <class Kind>
Kind* ControllerAs(uint32_t controllerId)
{
    return controllerId != 0 ? ObjectManager::Get()->GetObject<Kind>(controllerId) : nullptr;
}

} // namespace

// ---- Forwarding ----

void Character::LostSlot()
{
    if (auto* controller = ControllerAs<ControllerBaseCharacter>(controllerId))
        controller->LostSlot();
}

void Character::ProjectileNotification(unsigned projectileId)
{
    if (auto* controller = ControllerAs<ControllerBaseCharacter>(controllerId))
        controller->ProjectileNotification(projectileId);
}

void Character::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data)
{
    if (auto* controller = ControllerAs<ControllerBaseCharacter>(controllerId))
        controller->ProjectileCollisionCallback(info, data);
}

void Character::AllowDualWieldWeapons(bool allow)
{
    if (auto* controller = ControllerAs<ControllerCharacter>(controllerId))
        controller->AllowDualWieldWeapons(allow);
}

void Character::GoIdle()
{
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->GoToIdleState();
}

void Character::ControllerTeleported()
{
    if (auto* controller = ControllerAs<ControllerMonster>(controllerId))
        controller->Teleported();
}

void Character::ControllerKillMe()
{
    if (auto* controller = ControllerAs<ControllerCombat>(controllerId))
        controller->KillMe();
}

void Character::SetAIControllerState(const std::string& state) const
{
    // The state is entered with default-constructed data, so nothing from the caller goes along
    // except the state's name.
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->SetState(state, ControllerAIStateData());
}

void Character::QuestCommandMove(const std::string& tag, unsigned targetId, const WorldVec3& point,
                                 bool allowInterruptions)
{
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->QuestCommandMove(tag, targetId, point, allowInterruptions);
}

void Character::QuestCommandWalk(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    // A character that cannot walk drops the order here, before the controller hears of it;
    // QuestCommandMove makes no such test.
    if (!CanWalk())
        return;
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->QuestCommandWalk(targetId, point, allowInterruptions);
}

void Character::QuestCommandPlayAnimation(const std::string& tag, AnimationSet_Type type, bool looping,
                                          bool allowInterruptions)
{
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->QuestCommandPlayAnimation(tag, type, looping, allowInterruptions);
}

void Character::QuestCommandUseSkill(const std::string& skill, unsigned targetId, unsigned value,
                                     bool allowInterruptions)
{
    // Quests name the skill by string while the controller expects an id, so the name is resolved
    // on this character first.
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->QuestCommandUseSkill(FindSkillId(skill), targetId, value, allowInterruptions);
}

void Character::QuestCommandOrient(unsigned targetId, const WorldVec3& point, bool allowInterruptions)
{
    if (auto* controller = ControllerAs<ControllerAI>(controllerId))
        controller->QuestCommandOrient(targetId, point, allowInterruptions);
}

void Character::SetPointOfInterest(const Vec3& point)
{
    pointOfInterest = point;
    // A separate flag is needed because any vector, zero included, may be a real point.
    hasPointOfInterest = true;
}

// ---- Distress calls ----

void Character::UnderAttack(unsigned attackerId)
{
    // The controller hears of every attack; the test below limits only the call to friends.
    if (auto* controller = ControllerAs<ControllerCombat>(controllerId))
        controller->UnderAttack(attackerId);
    if (!ShouldUseDistressCall())
        return;
    // A call is used up and the cooldown restarted even when no friend turns out to be in range.
    DoDistressCall(attackerId);
    if (distressCallsLeft > 0)
        --distressCallsLeft;
    // With distressCallTime at 3000, for example, further attacks raise no call until the cooldown
    // has been brought down to 0 or below.
    distressCallCooldown = distressCallTime;
}

bool Character::ShouldUseDistressCall() const
{
    return distressCall && distressCallsLeft > 0 && distressCallCooldown <= 0;
}

void Character::DoDistressCall(unsigned attackerId)
{
    Region* region = GetRegion();
    World* world = WorldOf(region);
    if (!IsInWorld() || world == nullptr || region == nullptr)
        return;
    std::vector<Entity*> found;
    const WorldVec3& path = GetPathPosition();
    // The sphere is given in the coordinates of the searched region, so the path position serves
    // only when it lies in that same region. A position relative to another region would put the
    // centre in the wrong place.
    const Vec3 centre = path.GetRegion() == region ? path.GetRegionPosition()
                                                   : GetCoords().GetOrigin().GetRegionPosition();
    world->GetEntitiesInSphere(found, region, Sphere(centre, distressCallRange), false, EntityListAll);
    const Team own = GetTeam();
    // Ids first: a friend's controller may change the world while it is told.
    std::vector<uint32_t> friends;
    for (Entity* entity : found) {
        Character* other = DynamicCast<Character>(entity);
        // Skips entities that are not characters, the caller itself, and characters the search
        // returned from other regions.
        if (other == nullptr || other == this || other->GetRegion() != region)
            continue;
        if (own.IsFriend(other->GetTeam()))
            friends.push_back(other->GetObjectId());
    }
    // Each id is looked up again just before use, so a friend removed by an earlier friend's
    // reaction comes back as null and is skipped.
    for (uint32_t id : friends)
        if (Character* other = ObjectManager::Get()->GetObject<Character>(id); other != nullptr)
            other->AllyAttacked(GetObjectId(), attackerId);
}

} // namespace GAME
