// The typed state base's helpers that reach into the world; included by
// ControllerAIStateT.h only.

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"

namespace GAME {

template <typename Ctrl, typename Char>
bool ControllerAIStateT<Ctrl, Char>::CloseEnoughToUseSkill(uint32_t targetId, uint32_t skillId)
{
    Char* own = GetCharacter();
    if (own == nullptr)
        return false;
    Skill* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
    if (skill == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError,
                         "ControllerAIState::CloseEnoughToUseSkill() - invalid skill used by %s.  This is most likely "
                         "a database record issue.",
                         own->GetObjectName());
        return false;
    }
    Character* target = ObjectManager::Get()->GetObject<Character>(targetId);
    if (target == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError,
                         "ControllerAIState::CloseEnoughToUseSkill() - invalid enemy being attacked by %s.",
                         own->GetObjectName());
        return false;
    }
    const WorldVec3& ownPosition = own->GetPathPosition();
    if (!skill->NeedsAttackSlot() || target->IsMoving()) {
        Region* region = ownPosition.GetRegion();
        World* world = region != nullptr ? region->GetWorld() : nullptr;
        if (world == nullptr)
            return false;
        const float distance = world->GetDistance(ownPosition, target->GetPathPosition());
        const float reach = Character::GetTargetDistance(own->GetObjectId(), targetId, skillId);
        return GetSkillUseTolerance(targetId) + reach > distance;
    }
    const WorldVec3 slot = own->GetMoveToPoint(targetId, skillId, WorldVec3());
    if (slot.GetRegion() == nullptr)
        return false;
    return GetSkillUseTolerance(targetId) > (slot - ownPosition).Length();
}

template <typename Ctrl, typename Char>
Character* ControllerAIStateT<Ctrl, Char>::ValidateObjectId(uint32_t id, const char* context) const
{
    Character* character = ObjectManager::Get()->GetObject<Character>(id);
    if (character == nullptr && gEngine != nullptr)
        gEngine->Log(LogPriorityError, "%s Error - invalid Object ID.", context);
    return character;
}

namespace ControllerAIStateDetail {

// The characters other than `own` whose region box meets the sphere of the
// radius around its path position.
inline void CharactersAround(const Character& own, float radius, std::vector<Character*>& out)
{
    const WorldVec3& centre = own.GetPathPosition();
    Region* region = centre.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, region, Sphere(centre.GetRegionPosition(), radius), false, EntityListAll);
    for (Entity* entity : entities)
        if (auto* character = DynamicCast<Character>(entity); character != nullptr && character != &own)
            out.push_back(character);
}

inline std::string WithBackSlashes(std::string name)
{
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

inline World* WorldAt(const WorldVec3& point)
{
    Region* region = point.GetRegion();
    return region != nullptr ? region->GetWorld() : nullptr;
}

} // namespace ControllerAIStateDetail

template <typename Ctrl, typename Char>
void ControllerAIStateT<Ctrl, Char>::FindAlliesInSight(std::vector<Character*>& list) const
{
    list.clear();
    Char* own = GetCharacter();
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (own == nullptr || teams == nullptr)
        return;
    std::vector<Character*> around;
    ControllerAIStateDetail::CharactersAround(*own, GetViewDistance(), around);
    for (Character* other : around)
        if (teams->IsFriend(other->GetObjectId(), own->GetObjectId()))
            list.push_back(other);
}

template <typename Ctrl, typename Char>
void ControllerAIStateT<Ctrl, Char>::FindEnemiesInSight(std::vector<Character*>& list) const
{
    list.clear();
    Char* own = GetCharacter();
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (own == nullptr || teams == nullptr)
        return;
    std::vector<Character*> around;
    ControllerAIStateDetail::CharactersAround(*own, GetViewDistance(), around);
    for (Character* other : around)
        if (teams->IsFoe(other->GetTeam(), own->GetTeam()))
            list.push_back(other);
}

template <typename Ctrl, typename Char>
void ControllerAIStateT<Ctrl, Char>::FindAlliesOfType(std::vector<Character*>& list,
                                                       const std::string& recordName) const
{
    list.clear();
    Char* own = GetCharacter();
    if (own == nullptr)
        return;
    const std::string wanted = ControllerAIStateDetail::WithBackSlashes(recordName);
    std::vector<Character*> around;
    ControllerAIStateDetail::CharactersAround(*own, GetViewDistance(), around);
    for (Character* other : around)
        if (ControllerAIStateDetail::WithBackSlashes(other->GetObjectName()) == wanted)
            list.push_back(other);
}

template <typename Ctrl, typename Char>
int ControllerAIStateT<Ctrl, Char>::GetClosest(const std::vector<UniqueId>& list) const
{
    Char* own = GetCharacter();
    if (own == nullptr || list.empty())
        return -1;
    const WorldVec3 from = own->GetCoords().GetOrigin();
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        Entity* entity = UniqueIdMap::Get()->GetEntity(list[i]);
        if (entity == nullptr || entity->GetRegion() == nullptr)
            continue;
        const float distance = (entity->GetCoords().GetOrigin() - from).LengthSquared();
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

template <typename Ctrl, typename Char>
bool ControllerAIStateT<Ctrl, Char>::IsPathClear(uint32_t targetId, Entity*& blocker) const
{
    blocker = nullptr;
    Char* own = GetCharacter();
    Character* target = ObjectManager::Get()->GetObject<Character>(targetId);
    if (own == nullptr || target == nullptr)
        return false;
    const auto raised = [](const Character& who) {
        Vec3 centre = who.GetCenterOfMass();
        centre.y *= 1.5f;
        WorldVec3 point = who.GetPathPosition();
        point.TranslateInRegion(centre);
        return point;
    };
    const WorldVec3 start = raised(*own);
    const WorldVec3 end = raised(*target);
    World* world = ControllerAIStateDetail::WorldAt(start);
    if (world == nullptr)
        return false;
    const Vec3 toEnd = end - start;
    const float length = toEnd.Length();
    const WorldRay ray(start, length > 0.0f ? toEnd * (1.0f / length) : toEnd);
    const float endDistance = toEnd.LengthSquared();
    std::vector<Entity*> hits;
    world->GetAllIntersections(ray, hits, false, length);
    for (Entity* entity : hits) {
        if (entity == own || entity == target || !BlocksPath(*entity))
            continue;
        if ((entity->GetCoords().GetOrigin() - start).LengthSquared() < endDistance) {
            blocker = entity;
            return false;
        }
    }
    // The ground and the level's own geometry only: the entities on the way
    // were judged above, and the target's own box always lies before its centre.
    WorldIntersection hit;
    world->GetIntersection(ray, hit, PhysicsSurface::None, true);
    if (hit.IsHit() && !(endDistance < (hit.point - start).LengthSquared()))
        return false;
    return true;
}

template <typename Ctrl, typename Char>
DynamicBarrier* ControllerAIStateT<Ctrl, Char>::IsBarrierBlocking(uint32_t targetId) const
{
    Char* own = GetCharacter();
    Character* target = ObjectManager::Get()->GetObject<Character>(targetId);
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (own == nullptr || target == nullptr || teams == nullptr || DynamicCast<DynamicBarrier>(target) != nullptr)
        return nullptr;
    const Vec3 direction = target->GetPathPosition() - own->GetPathPosition();
    const float length = direction.Length();
    if (length < 0.0001f)
        return nullptr;
    WorldVec3 start = own->GetPathPosition();
    start.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
    World* world = ControllerAIStateDetail::WorldAt(start);
    if (world == nullptr)
        return nullptr;
    std::vector<Entity*> hits;
    world->GetAllIntersections(WorldRay(start, direction * (1.0f / length)), hits, false, length);
    DynamicBarrier* best = nullptr;
    float bestDistance = 0.0f;
    for (Entity* entity : hits) {
        auto* barrier = DynamicCast<DynamicBarrier>(entity);
        if (barrier == nullptr || !barrier->IsAlive() || !teams->IsFoe(*barrier, *own))
            continue;
        const float distance = (barrier->GetPathPosition() - own->GetPathPosition()).LengthSquared();
        if (best == nullptr || distance < bestDistance) {
            best = barrier;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace GAME
