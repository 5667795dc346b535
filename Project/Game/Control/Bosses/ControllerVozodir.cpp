/*
 * Drives a boss through a list of teleport points, with two triggers for a jump: its life falling
 * below the next threshold, checked in Update, and a close enemy reported to
 * ClosestEnemyFoundOverride. The points are gathered when the controller is attached, and the life
 * they are measured against is taken in InitialUpdate. Both triggers lead to Teleport, which
 * clears readyToTeleport; Teleported sets it again, so no second jump starts while one is under
 * way.
 */
#include "Game/Control/Bosses/ControllerVozodir.h"

#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/UniqueIdMap.h"
#include "Game/Control/Bosses/ControllerTerracotta.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxy.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerVozodir, ControllerMonster)

namespace {

constexpr const char* kVozodirGroup = "Vozodir";
constexpr const char* kVozodirPointsGroup = "Vozodir Teleport Points";
constexpr const char* kVozodirWarriorsGroup = "Terracotta Warriors";

// The first child of the group of that type; null for none.
const InstanceGroup* VozodirChildOfType(const InstanceGroup& group, const char* type)
{
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // Children are tried in stored order and ids without a group are skipped, so the earliest
    // match wins.
    for (int c = 0; c < group.GetNumChildren(); ++c) {
        const InstanceGroup* child = groups->GetGroup(group.GetChildId(c));
        if (child != nullptr && child->GetTypeString() == type)
            return child;
    }
    return nullptr;
}

void VozodirSetMarching(uint32_t objectId)
{
    // Ids that are no monster, or a monster with another controller, fall through without effect,
    // so callers may pass any member of a warriors group.
    auto* soldier = ObjectManager::Get()->GetObject<Monster>(objectId);
    ControllerMonster* controller = soldier != nullptr ? soldier->GetMonsterController() : nullptr;
    if (auto* terracotta = DynamicCast<ControllerTerracotta>(controller); terracotta != nullptr)
        terracotta->SetState("AttackMarch", ControllerAIStateData());
}

} // namespace

void ControllerVozodir::PostParentAttached()
{
    ControllerMonster::PostParentAttached();
    FindTeleportPoints();
}

void ControllerVozodir::FindTeleportPoints()
{
    // Emptied first, so that each early return below leaves no points, which disables both
    // triggers.
    teleportPoints.clear();
    Monster* boss = GetMonster();
    if (boss == nullptr)
        return;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    std::vector<int> holding;
    bool fromLast = false;
    // Asking a monster for its id would make one: only a placed boss has one.
    if (boss->HasUniqueID()) {
        groups->GetGroupsThatContain(boss->GetUniqueID(), holding);
    } else if (!GetProxyId().IsNull()) {
        groups->GetGroupsThatContain(GetProxyId(), holding);
        fromLast = true;
    } else {
        return;
    }
    const InstanceGroup* vozodir = nullptr;
    for (const int index : holding) {
        const InstanceGroup* group = groups->GetGroup(index);
        if (group == nullptr || group->GetTypeString() != kVozodirGroup)
            continue;
        vozodir = group;
        // A boss found by its own id takes the first matching group; one found through its proxy
        // runs on and takes the last.
        if (!fromLast)
            break;
    }
    if (vozodir == nullptr)
        return;
    if (const InstanceGroup* points = VozodirChildOfType(*vozodir, kVozodirPointsGroup); points != nullptr)
        points->FillIdList(teleportPoints);
}

void ControllerVozodir::InitialUpdate()
{
    ControllerAI::InitialUpdate();
    const Character* boss = GetCharacter();
    // Without a character this stays 0, which turns the life trigger off and keeps Update from
    // dividing by zero.
    startingLife = boss != nullptr ? boss->GetCurrentLife() : 0.0f;
}

void ControllerVozodir::Update(int ms)
{
    ControllerMonster::Update(ms);
    if (!readyToTeleport || !HasPointAhead() || startingLife <= 0.0f)
        return;
    // A falling boss jumps nowhere.
    const Character* boss = GetCharacter();
    if (boss == nullptr || !boss->IsAlive())
        return;
    const float count = static_cast<float>(teleportPoints.size());
    // With two points the thresholds are 2/3 and then 1/3 of the starting life: (2 - 0) / 3, then
    // (2 - 1) / 3. The comparison is strict, so life exactly on a threshold starts nothing.
    const float threshold = (count - static_cast<float>(nextPoint)) / (count + 1.0f);
    if (boss->GetCurrentLife() / startingLife < threshold)
        Teleport();
}

void ControllerVozodir::Teleported()
{
    readyToTeleport = true;
    if (Character* boss = GetCharacter(); boss != nullptr)
        boss->SetSpawnPoint(boss->GetCoords());
    ClearAnger();
}

bool ControllerVozodir::ClosestEnemyFoundOverride(uint32_t, float)
{
    return HasPointAhead() && readyToTeleport && Teleport();
}

bool ControllerVozodir::Teleport()
{
    if (!HasPointAhead())
        return false;
    const Entity* point = UniqueIdMap::Get()->GetEntity(teleportPoints[nextPoint]);
    // Nothing has been changed yet, so a point that has no entity now is tried again by a later
    // trigger.
    if (point == nullptr)
        return false;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    std::vector<int> holding;
    groups->GetGroupsThatContain(teleportPoints[nextPoint], holding);
    for (const int index : holding) {
        const InstanceGroup* group = groups->GetGroup(index);
        if (group == nullptr || group->GetTypeString() != kVozodirPointsGroup)
            continue;
        // The point needs a points group with a warriors child; without one no jump starts, even
        // though the point itself exists.
        const InstanceGroup* warriors = VozodirChildOfType(*group, kVozodirWarriorsGroup);
        if (warriors == nullptr)
            continue;
        for (int i = 0; i < warriors->GetNumID(); ++i) {
            Entity* member = UniqueIdMap::Get()->GetEntity(warriors->GetID(i));
            if (member == nullptr)
                continue;
            // A proxy stands for the objects it has placed, so those are set marching in its
            // stead.
            if (const auto* proxy = DynamicCast<Proxy>(member); proxy != nullptr) {
                for (const uint32_t placed : proxy->GetPlacedObjects())
                    VozodirSetMarching(placed);
            } else {
                VozodirSetMarching(member->GetObjectId());
            }
        }
        AddTemporaryState("UseSkillOnPoint", ControllerAIStateData(0, 0, GetSpecialAttackSkillId(4),
                                                                   point->GetCoords().GetOrigin()));
        // Advanced when the jump starts, not on arrival, so the next threshold already counts for
        // the following point.
        ++nextPoint;
        readyToTeleport = false;
        return true;
    }
    return false;
}

} // namespace GAME
