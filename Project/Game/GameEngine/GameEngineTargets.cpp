// Pet bonus contributions, proxy selection and the target queries of the
// game engine.
#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/PetBonus.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

namespace {

// These must match the type text of the instance groups exactly, since GetProxyType and
// DumpGroupProxyData compare whole strings.
constexpr const char* kUnifiedProxies = "Unified Proxies";
constexpr const char* kUniqueProxies = "Unique Proxies";
constexpr int kDebugFrustumMilliseconds = 1500;
const Color kDebugVolumeColor(1.0f, 0.3f, 0.3f, 1.0f);

// The world's flag arguments the queries pass (the world decides their meaning).
constexpr bool kQueryAlternate = true;
constexpr EntityListType kQueryList = EntityListInitialized;

// The current world: the engine's own in the game, the one a tool or test
// made current otherwise.
World* QueryWorld()
{
    if (World* current = World::GetCurrent(); current != nullptr)
        return current;
    // Null when there is neither a current world nor an engine; the target queries then return
    // with their output list unchanged.
    return gEngine != nullptr ? gEngine->GetWorld() : nullptr;
}

// The index of the first instance group holding the entity; -1 when none does.
int FirstGroupOf(Entity* entity)
{
    if (entity == nullptr)
        return -1;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    std::vector<int> indices;
    // The group list is locked only while the indices are collected. They land in a local vector,
    // so they can still be read after the unlock.
    groups->LockGroupList();
    groups->GetGroupsThatContain(entity->GetUniqueID(), indices);
    groups->UnlockGroupList();
    return indices.empty() ? -1 : indices.front();
}

} // namespace

// ---- Pet bonuses ----

namespace {

// Every bonus of the owner that applies to the pet types, with its level.
template <class Action>
void ForEachApplyingBonus(const std::list<GameEngine::GameEnginePetBonusStruct>& bonuses, uint32_t owner,
                          const std::vector<std::string>& petTypes, Action action)
{
    // The null test has to come before AppliesToPetTypes, which is called through the same
    // pointer. Entries are not merged: if an owner has the same bonus listed twice, the action
    // runs twice, each time with that entry's own level.
    for (const GameEngine::GameEnginePetBonusStruct& entry : bonuses)
        if (entry.owner == owner && entry.bonus != nullptr && entry.bonus->AppliesToPetTypes(petTypes))
            action(entry.bonus->GetAttributePak(), entry.level);
}

} // namespace

// The six Contribute methods share the walk in ForEachApplyingBonus and differ only in the getter
// they call on the attribute pak. Each adds to the accumulator passed in and does not reset it, so
// one accumulator can collect from several calls.
void GameEngine::ContributePetBonusCharAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                  CharAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetCharAttributes(accumulator, level);
    });
}

void GameEngine::ContributePetBonusSkillAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                   SkillAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetSkillAttributes(accumulator, level);
    });
}

// Covers offensive damage only. The modifiers come from a separate method with the same
// accumulator type, so a caller that wants both has to call both.
void GameEngine::ContributePetBonusOffensiveDamageAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                             CombatAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetOffensiveDamageAttributes(accumulator, level);
    });
}

void GameEngine::ContributePetBonusOffensiveModifierAttributes(uint32_t owner,
                                                               const std::vector<std::string>& petTypes,
                                                               CombatAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetOffensiveModifierAttributes(accumulator, level);
    });
}

void GameEngine::ContributePetBonusRetaliationAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                         CombatAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetRetaliationAttributes(accumulator, level);
    });
}

// A bonus has to pass the same owner and pet type tests here as in the other methods, so one entry
// can feed the defense, retaliation and offensive totals alike.
void GameEngine::ContributePetBonusDefenseAttributes(uint32_t owner, const std::vector<std::string>& petTypes,
                                                     CombatAttributeAccumulator& accumulator) const
{
    ForEachApplyingBonus(petBonuses, owner, petTypes, [&](const AttributePak& pak, unsigned level) {
        pak.GetDefenseAttributes(accumulator, level);
    });
}

void GameEngine::DumpPetBonuses() const
{
    if (gEngine == nullptr)
        return;
    // Lists the entries of all owners, including those without a bonus object, which the
    // Contribute methods skip. The casts fit the %d in the format, so an owner id above 2147483647
    // is printed as a negative number.
    for (const GameEnginePetBonusStruct& entry : petBonuses)
        gEngine->Log(LogPriorityInfo, "^bPet Bonus: Owner (%d), Level (%d), Record (%s)", static_cast<int>(entry.owner),
                     static_cast<int>(entry.level), entry.record.c_str());
}

// ---- Proxy selection ----

GameEngine::ProxyType GameEngine::GetProxyType(Proxy* proxy) const
{
    // A null proxy and a proxy in no group of either special type give the same answer,
    // ProxyTypeNone.
    if (proxy == nullptr)
        return ProxyTypeNone;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    std::vector<int> indices;
    groups->LockGroupList();
    groups->GetGroupsThatContain(proxy->GetUniqueID(), indices);
    ProxyType type = ProxyTypeNone;
    // The first group of a known type decides, in the order the manager lists them. If a proxy is
    // in groups 4 and 7, and only 7 is of the unique type, group 4 is passed over and the result
    // is ProxyTypeUnique.
    for (int index : indices) {
        const InstanceGroup* group = groups->GetGroup(index);
        if (group == nullptr)
            continue;
        if (group->GetTypeString() == kUnifiedProxies) {
            // The loop is left with break and not with return, because the unlock after it must
            // run on every path.
            type = ProxyTypeUnified;
            break;
        }
        if (group->GetTypeString() == kUniqueProxies) {
            type = ProxyTypeUnique;
            break;
        }
    }
    groups->UnlockGroupList();
    return type;
}

// The pool is kept under the name of the first group that holds the proxy, so proxies sharing that
// group share one pool. The group's type is not tested here. False means there is no group, no
// group name or no pool stored yet, and pool is then left unchanged.
bool GameEngine::GetUnifiedProxyPool(Proxy* proxy, unsigned& pool)
{
    const InstanceGroup* group = InstanceGroupManager::Get()->GetGroup(FirstGroupOf(proxy));
    if (group == nullptr || group->GetName().empty())
        return false;
    return GetUnifiedProxyPoolName(group->GetName(), pool);
}

// Without a named group there is no key to store under, and the call does nothing. The lookup
// matches GetUnifiedProxyPool, so a pool set through one proxy is found through another whose
// first group has the same name.
void GameEngine::SetUnifiedProxyPool(Proxy* proxy, unsigned pool)
{
    const InstanceGroup* group = InstanceGroupManager::Get()->GetGroup(FirstGroupOf(proxy));
    if (group != nullptr && !group->GetName().empty())
        SetUnifiedProxyPoolName(group->GetName(), pool);
}

bool GameEngine::GetUnifiedProxyPoolName(const std::string& group, unsigned& pool)
{
    // The guard holds the lock until the method returns, which covers the read through the
    // iterator as well as the search.
    CriticalSectionLock guard(proxyPoolLock);
    auto found = unifiedProxyPools.find(group);
    if (found == unifiedProxyPools.end())
        return false;
    pool = found->second;
    return true;
}

void GameEngine::SetUnifiedProxyPoolName(const std::string& group, unsigned pool)
{
    CriticalSectionLock guard(proxyPoolLock);
    // Inserts the group or replaces its earlier pool; the last call wins.
    unifiedProxyPools[group] = pool;
}

// The first question about a group makes the draw, and later ones reuse it, so the answers for its
// proxies agree. With members A, B and C, asking about B may draw C and return false; asking about
// C afterwards returns true without a new draw.
bool GameEngine::IsUniqueProxySelected(Proxy* proxy)
{
    InstanceGroup* group = InstanceGroupManager::Get()->GetGroup(FirstGroupOf(proxy));
    if (group == nullptr)
        return false;
    auto found = selectedProxies.find(group->GetName());
    const UniqueId selected = found != selectedProxies.end() ? found->second : LoadAndSelectOneProxy(group);
    // The null test keeps the id returned for an empty group from matching a proxy whose own id is
    // null.
    return !selected.IsNull() && selected == proxy->GetUniqueID();
}

UniqueId GameEngine::LoadAndSelectOneProxy(InstanceGroup* group)
{
    UniqueId selected;
    if (group == nullptr)
        return selected;
    std::vector<UniqueId> ids;
    group->FillIdList(ids);
    // Must come before the draw, whose upper bound would otherwise be -1. Nothing is stored for an
    // empty group, so the next question about it tries again.
    if (ids.empty())
        return selected;
    // The bounds passed are the first and last index: 0 and 3 for four ids.
    selected = ids[static_cast<size_t>(randomGen.IGenerate(0, static_cast<int>(ids.size()) - 1))];
    selectedProxies[group->GetName()] = selected;
    return selected;
}

// Forgets both kinds of choice. Unique groups are drawn anew at the next question, and the unified
// pools count as unset until they are stored again.
void GameEngine::ClearProxyInfo()
{
    selectedProxies.clear();
    CriticalSectionLock guard(proxyPoolLock);
    unifiedProxyPools.clear();
}

void GameEngine::DumpGroupProxyData() const
{
    if (gEngine == nullptr)
        return;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    for (int i = 0; i < groups->GetNumGroups(); ++i) {
        const InstanceGroup* group = groups->GetGroup(i);
        // Only the two group types that GetProxyType recognises are logged.
        if (group == nullptr
            || (group->GetTypeString() != kUnifiedProxies && group->GetTypeString() != kUniqueProxies))
            continue;
        gEngine->Log(LogPriorityInfo, "^gGroup Type (%s)  Name (%s)", group->GetType(), group->GetName().c_str());
        for (int j = 0; j < group->GetNumID(); ++j) {
            const UniqueId& id = group->GetID(j);
            // The four parts of the id are printed from part 3 down to part 0.
            gEngine->Log(LogPriorityInfo, "^b    ID (0x %x %x %x %x)", id.GetPart(3), id.GetPart(2), id.GetPart(1),
                         id.GetPart(0));
        }
    }
}

// ---- Target queries ----

void GameEngine::FilterInvalidTargets(Team team, const std::vector<Entity*>& in, std::vector<uint32_t>& out,
                                      uint32_t excludeId, bool friends, bool includeHidden) const
{
    // Appends the ids of the entities that pass all tests and does not clear the list, so results
    // of several calls can be gathered in one vector. Anything that is not a Character is dropped,
    // and so is each Npc, whichever side is asked for.
    for (Entity* entity : in) {
        const Character* character = DynamicCast<Character>(entity);
        if (character == nullptr || DynamicCast<Npc>(entity) != nullptr)
            continue;
        // Characters that have not finished their first update are left out along with the dead
        // ones.
        if (!character->HasDoneInitialUpdate() || !character->IsAlive())
            continue;
        if (!includeHidden && character->IsHiding())
            continue;
        const Team theirs = character->GetTeam();
        if (friends) {
            // A barrier is refused only as a friend; one that belongs to a foe remains a target. A
            // character whose team is neither friend nor foe is dropped in both modes.
            if (!teamManager->IsFriend(theirs, team) || DynamicCast<DynamicBarrier>(entity) != nullptr)
                continue;
        } else if (!teamManager->IsFoe(theirs, team)) {
            continue;
        }
        // Applies to friends and foes alike and keeps one chosen object out of the result.
        if (character->GetObjectId() == excludeId)
            continue;
        out.push_back(character->GetObjectId());
    }
}

void GameEngine::GetTargetsInRadius(Team team, const WorldVec3& center, float radius, std::vector<uint32_t>& out,
                                    uint32_t excludeId, bool friends, bool includeHidden) const
{
    World* world = QueryWorld();
    if (world == nullptr)
        return;
    // The sphere is given in the coordinates of the center's region, so that region has to go
    // along with it to the query and to the debug drawing.
    const Sphere sphere(center.GetRegionPosition(), radius);
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, center.GetRegion(), sphere, kQueryAlternate, kQueryList);
    if (showDebugVolumes)
        DebugRenderManager::Get()->RenderSphere(center.GetRegion(), sphere, kDebugVolumeColor);
    FilterInvalidTargets(team, entities, out, excludeId, friends, includeHidden);
}

// The character supplies only its team. It can appear in the result itself unless its id is also
// passed as excludeId.
void GameEngine::GetTargetsInRadius(const Character& character, const WorldVec3& center, float radius,
                                    std::vector<uint32_t>& out, uint32_t excludeId, bool friends,
                                    bool includeHidden) const
{
    GetTargetsInRadius(character.GetTeam(), center, radius, out, excludeId, friends, includeHidden);
}

void GameEngine::GetAllTargetsInRadius(Team team, const WorldVec3& center, float radius, std::vector<uint32_t>& out,
                                       uint32_t excludeId, bool includeHidden) const
{
    World* world = QueryWorld();
    if (world == nullptr)
        return;
    const Sphere sphere(center.GetRegionPosition(), radius);
    std::vector<Entity*> entities;
    world->GetEntitiesInSphere(entities, center.GetRegion(), sphere, kQueryAlternate, kQueryList);
    if (showDebugVolumes)
        DebugRenderManager::Get()->RenderSphere(center.GetRegion(), sphere, kDebugVolumeColor);
    // One world query serves both passes. Friends are appended first and foes after them, so the
    // list is not ordered by distance, and characters that are neither do not appear.
    FilterInvalidTargets(team, entities, out, excludeId, true, includeHidden);
    FilterInvalidTargets(team, entities, out, excludeId, false, includeHidden);
}

void GameEngine::GetTargetsAlongRay(Team team, const WorldRay& ray, float length, std::vector<uint32_t>& out,
                                    uint32_t excludeId, bool friends, bool includeHidden) const
{
    World* world = QueryWorld();
    if (world == nullptr)
        return;
    std::vector<Entity*> entities;
    // The length limits the query. Unlike the sphere, cone and frustum queries, this one takes no
    // entity list type.
    world->GetAllIntersections(ray, entities, kQueryAlternate, length);
    FilterInvalidTargets(team, entities, out, excludeId, friends, includeHidden);
}

void GameEngine::GetTargetsInCone(Team team, const WorldVec3& apex, const Vec3& direction, float angleDegrees,
                                  float length, std::vector<uint32_t>& out, uint32_t excludeId, bool friends,
                                  bool includeHidden) const
{
    World* world = QueryWorld();
    if (world == nullptr)
        return;
    std::vector<Entity*> entities;
    // The angle arrives in degrees and the world wants radians: 90 becomes about 1.57.
    world->GetEntitiesInCone(entities, apex, direction, DegreesToRadians(angleDegrees), length, kQueryAlternate,
                             kQueryList);
    FilterInvalidTargets(team, entities, out, excludeId, friends, includeHidden);
}

// Not const like the other target queries, because it may add to debugFrustums.
void GameEngine::GetTargetsInFrustum(Team team, const WorldFrustum& frustum, std::vector<uint32_t>& out,
                                     uint32_t excludeId, bool friends, bool includeHidden)
{
    World* world = QueryWorld();
    if (world == nullptr)
        return;
    std::vector<Entity*> entities;
    world->GetEntitiesInFrustum(entities, frustum, kQueryAlternate, kQueryList, false, true);
    FilterInvalidTargets(team, entities, out, excludeId, friends, includeHidden);
    // The sphere queries draw their volume at once, while the frustum is queued with its region,
    // color and a time of 1500 milliseconds. This happens even if no target was found.
    if (showDebugVolumes) {
        DebugFrustum entry;
        entry.frustum = frustum.GetRegionFrustum();
        entry.region = frustum.GetRegion();
        entry.color = kDebugVolumeColor;
        entry.milliseconds = kDebugFrustumMilliseconds;
        debugFrustums.push_back(entry);
    }
}

// Draws one candidate that is not excluded. From 5, 7 and 9 with 7 excluded, the ids 5 and 9 are
// left and the draw gets the bounds 0 and 1. A candidate listed twice keeps both places.
uint32_t GameEngine::PickObject(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded)
{
    std::vector<uint32_t> left;
    for (uint32_t id : candidates)
        if (std::find(excluded.begin(), excluded.end(), id) == excluded.end())
            left.push_back(id);
    // Returning here keeps the upper bound of the draw from becoming -1. The caller has to read 0
    // as no object.
    if (left.empty())
        return 0;
    return left[static_cast<size_t>(randomGen.IGenerate(0, static_cast<int>(left.size()) - 1))];
}

} // namespace GAME
