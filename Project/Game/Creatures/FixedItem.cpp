#include "Game/Creatures/FixedItem.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/PathFinding/DynamicObstacle.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

namespace {

// The life a shrine gives while active counts as a shrine's in the play
// statistics; any other use as plain life.
constexpr auto kShrineLife = static_cast<PlayStatsLifeType>(4);
constexpr auto kPlainLife = static_cast<PlayStatsLifeType>(0);

constexpr uint8_t kStateBits = 0x7F;
constexpr uint8_t kLockedBit = 0x80;

} // namespace

FixedItem::FixedItem()
{
    SetPhysicsType(PhysicsTypeNone);
}

FixedItem::~FixedItem()
{
    RemovePathObstacle();
}

void FixedItem::OnAddToLevel(Level* level)
{
    Actor::OnAddToLevel(level);
    CreatePathObstacle();
}

void FixedItem::OnRemoveFromLevel(Level* level)
{
    RemovePathObstacle();
    Actor::OnRemoveFromLevel(level);
}

void FixedItem::OnMoveInLevel(Level* level)
{
    Actor::OnMoveInLevel(level);
    CreatePathObstacle();
}

void FixedItem::CreatePathObstacle()
{
    RemovePathObstacle();
    // Without a path finder nothing finds paths, and none is started for an obstacle.
    Region* region = GetCoords().GetRegion();
    if (region == nullptr || !PathFinder::HasInstantiated())
        return;
    for (int index = 0; index < GetNumCollisionBoxes(); ++index) {
        auto obstacle = std::make_unique<DynamicObstacle>();
        obstacle->Create(region, GetCollisionBox(index));
        obstacle->Attach();
        pathObstacles.push_back(std::move(obstacle));
    }
}

void FixedItem::RemovePathObstacle()
{
    // Each obstacle leaves the path finder as it goes, if that is still there.
    pathObstacles.clear();
}

void FixedItem::UpdateSelf(int elapsedMs)
{
    const uint32_t frame = gEngine != nullptr ? gEngine->GetFrameCount() : 0;
    const uint32_t previous = GetLastFrameUpdated();
    Actor::UpdateSelf(elapsedMs);
    const bool afterGap = previous != frame && previous + 1 != frame;
    if (afterGap || forceObstacleRebuild) {
        obstacleCountdown = 1;
        forceObstacleRebuild = false;
    } else if (obstacleCountdown > 0 && --obstacleCountdown == 0)
        CreatePathObstacle();
}

void FixedItem::Load(const LoadTable& table)
{
    Actor::Load(table);
    bonus.LoadFromTable(table);
    locked = table.GetBool("locked", false);
}

void FixedItem::InitialUpdate()
{
    Actor::InitialUpdate();
    if (pendingState != FixedItemState_None) {
        const FixedItem_State state = pendingState;
        pendingState = FixedItemState_None;
        SetFixedItemState(state, 0, true, false);
    }
    GameEvent_FixedItemSpawn spawned;
    spawned.objectId = GetObjectId();
    spawned.objectName = GetObjectName();
    EventManager::Get()->Send(&spawned, kFixedItemSpawnEventId);
}

void FixedItem::WriteReplicationData(NetPacketOutBuffer& buffer)
{
    Actor::WriteReplicationData(buffer);
    const FixedItem_State state = pendingState != FixedItemState_None ? pendingState : currentState;
    const auto byte = static_cast<char>((static_cast<uint8_t>(state) & kStateBits) | (locked ? kLockedBit : 0));
    buffer.Add(&byte);
}

void FixedItem::ReadReplicationData(NetPacketInBuffer& buffer)
{
    Actor::ReadReplicationData(buffer);
    char byte = 0;
    buffer.Remove(&byte);
    receivedState = static_cast<uint8_t>(byte) & kStateBits;
    receivedLock = (static_cast<uint8_t>(byte) & kLockedBit) != 0;
}

void FixedItem::ApplyReplicationData()
{
    Actor::ApplyReplicationData();
    SetLock(receivedLock);
    // A state no kind knows is not passed on to one.
    pendingState = receivedState <= FixedItemState_QuestOpen ? static_cast<FixedItem_State>(receivedState)
                                                              : FixedItemState_None;
}

WorldVec3 FixedItem::GetMoveToPoint(uint32_t /*characterId*/)
{
    return GetCoords().GetOrigin();
}

void FixedItem::UseOnTarget(uint32_t primary, const std::vector<uint32_t>& targets)
{
    if (ObjectManager::Get()->GetObject<Player>(primary) != nullptr) {
        GameEvent_FixedItemUse used;
        used.userId = primary;
        used.objectId = GetObjectId();
        used.objectName = GetObjectName();
        EventManager::Get()->Send(&used, kFixedItemUseEventId);
    }
    GiveBonusToTargets(targets);
}

void FixedItem::UseSkillOnTargets(uint32_t /*primary*/, const std::vector<uint32_t>& /*targets*/)
{
    // Fixed items carry no skill yet: nothing fires.
}

void FixedItem::GiveBonusToTargets(const std::vector<uint32_t>& targets)
{
    const PlayStatsLifeType kind = GetFixedItemState() == FixedItemState_Active ? kShrineLife : kPlainLife;
    for (uint32_t id : targets)
        if (Character* character = ObjectManager::Get()->GetObject<Character>(id); character != nullptr)
            character->TakeBonus(bonus, false, kind);
}

} // namespace GAME
