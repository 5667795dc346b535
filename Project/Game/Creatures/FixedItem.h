#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Models/Actor.h"
#include "Game/Attributes/Bonus.h"

namespace GAME {

class DynamicObstacle;

// The states of every kind of fixed item; the values are saved, replicated
// and sent in packets, so they never change.
enum FixedItem_State : uint32_t
{
    FixedItemState_None = 0,
    FixedItemState_Closed = 1,
    FixedItemState_Open = 2,
    FixedItemState_Idle = 3,
    FixedItemState_IdleToActive = 4,
    FixedItemState_Active = 5,
    FixedItemState_ActiveToDormant = 6,
    FixedItemState_Dormant = 7,
    FixedItemState_DormantToIdle = 8,
    FixedItemState_DoorClosed = 9,
    FixedItemState_DoorOpen = 10,
    // Requests from quests; a door never stores them.
    FixedItemState_QuestClose = 11,
    FixedItemState_QuestOpen = 12,
};

// Game event 17: a fixed item has had its first update; trigger actions that wait for one
// hear of it here.
constexpr uint32_t kFixedItemSpawnEventId = 17;
struct GameEvent_FixedItemSpawn : GameEvent
{
    GameEvent_FixedItemSpawn() : GameEvent(kFixedItemSpawnEventId) {}

    uint32_t objectId = 0;
    std::string objectName;
};

// Game event 18: a character used a fixed item.
constexpr uint32_t kFixedItemUseEventId = 18;
struct GameEvent_FixedItemUse : GameEvent
{
    GameEvent_FixedItemUse() : GameEvent(kFixedItemUseEventId) {}

    uint32_t userId = 0;
    uint32_t objectId = 0;
    std::string objectName;
};

// A thing fixed in the world that a character walks up to and uses: a chest,
// door, shrine, portal, well or gravestone. One machine decides what a use
// does and sends it to all as configuration commands, which land in
// SetFixedItemState, UseOnTarget and UseSkillOnTargets. The server makes it
// on the clients, which drop the level's own copy, so every machine holds the
// same item under the server's id.
class FixedItem : public Actor
{
    GAME_DECLARE_CLASS(FixedItem)

public:
    // Placed, not simulated: no physics body.
    FixedItem();
    ~FixedItem() override;

    // The actor's record, then the bonus a use gives and the initial lock.
    void Load(const LoadTable& table) override;

    // Not baked into the path mesh: an item can change its shape (a door opens).
    bool OccludesPathing() const override { return false; }
    bool IsStatic() const override { return false; }
    // Its level is loaded for it rather than the item lost.
    bool DeleteOnEnteringUnloadedLevel() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    bool GetIsPartOfLevel() const override { return true; }

    // Walkers go round it: its path obstacles follow it into, within and out of a level.
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    // One obstacle per collision box (the mesh's hit boxes), in the item's region; the old
    // ones go first.
    virtual void CreatePathObstacle();
    virtual void RemovePathObstacle();
    std::size_t GetNumPathObstacles() const { return pathObstacles.size(); }

    // A state given before the first update (replication) is shown at once,
    // without animation or sound; then event 17.
    void InitialUpdate() override;

    // After the entity's own data, one byte: the state (the pending one when
    // set) in the low 7 bits, bit 7 set when locked.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    // Keeps what it read until ApplyReplicationData, which sets the lock and
    // makes the state pending.
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    virtual void RequestToUse(uint32_t characterId) { lastUser = characterId; }
    // Whether the character may use it, and how much farther than arm's
    // length it can be used from; the kinds narrow both.
    virtual bool CanIUse(uint32_t /*characterId*/) const { return true; }
    virtual float GetExtraReach() const { return 0.0f; }
    // The primary target met the item; every character among the targets
    // gets the item's bonus.
    virtual void UseOnTarget(uint32_t primary, const std::vector<uint32_t>& targets);
    // The item's skill fires on the targets; nothing without a skill.
    virtual void UseSkillOnTargets(uint32_t primary, const std::vector<uint32_t>& targets);
    // Each kind shows and stores its states; the base has none.
    virtual void SetFixedItemState(FixedItem_State /*state*/, uint32_t /*target*/, bool /*instant*/,
                                   bool /*doSound*/)
    {
    }
    FixedItem_State GetFixedItemState() const { return currentState; }
    // 0 when none.
    FixedItem_State GetPendingState() const { return pendingState; }
    // Kinds whose look follows the lock override it.
    virtual void SetLock(bool value) { locked = value; }
    bool IsLocked() const { return locked; }
    // Where the character stands to use it: the item's own place until the
    // kinds choose better.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId);
    uint32_t GetLastUser() const { return lastUser; }

    // Kinds store the state they show through this.
    void SetCurrentState(FixedItem_State state) { currentState = state; }
    const Bonus& GetBonus() const { return bonus; }
    void GiveBonusToTargets(const std::vector<uint32_t>& targets);

protected:
    // The obstacles are made again on the second update in a row after a gap in its updates
    // (its mesh may have loaded meanwhile), or after a kind asked for it.
    void UpdateSelf(int elapsedMs) override;
    // A kind whose shape changed at once (a door shown open) asks for new obstacles.
    void RebuildPathObstacles() { forceObstacleRebuild = true; }

private:
    FixedItem_State currentState = FixedItemState_None;
    FixedItem_State pendingState = FixedItemState_None;
    bool locked = false;
    uint8_t receivedState = 0;
    bool receivedLock = false;
    uint32_t lastUser = 0;
    Bonus bonus;
    std::vector<std::unique_ptr<DynamicObstacle>> pathObstacles;
    int32_t obstacleCountdown = 0;
    bool forceObstacleRebuild = false;
};

} // namespace GAME
