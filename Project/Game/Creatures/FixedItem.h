#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Models/Actor.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/AnimationSound.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/Team.h"

namespace GAME {

class DynamicObstacle;
class FixedItemController;
class FixedItemSkill;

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

// What a fixed item keeps of itself in a level's saved state, after the
// actor's own: the state, the lock (32 bits each) and the per-party-member
// drop. A read that runs out fails the reader.
struct FixedItemLevelState
{
    uint32_t state = 0;
    bool locked = false;
    ItemReplicaInfo perPartyMemberDrop;

    void Write(BinaryWriter& writer) const;
    bool Read(BinaryReader& reader);
    bool operator==(const FixedItemLevelState&) const = default;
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

    // The actor's record, then the bonus a use gives, the lock, the sounds,
    // the skill delay and the per-party-member drop.
    void Load(const LoadTable& table) override;
    // Fails when the actor's preload fails; loads the sounds with it.
    bool PreLoad(int elapsedMs, bool force) override;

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

    // The level state after the actor's: the state (the pending one when
    // set), the lock as 32 bits, the per-party-member drop; kinds append.
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    // The state read becomes pending, shown at the first update without
    // animation, sound or loot.
    void RestoreState(BinaryReader& reader) override;
    // The event's sound, then the controller hears of it.
    void AnimationCallback(int channel, const Name& event) override;
    // The description, and under it the locked text while locked.
    std::u16string GetGameDescription(bool highlight, bool colour) const override;

    // A living character reached it, on every machine: the controller (where
    // there is one) decides; a locked item plays its locked sound.
    virtual void RequestToUse(uint32_t characterId);
    // Whether the character may use it, and how much farther than arm's
    // length it can be used from; the kinds narrow both.
    virtual bool CanIUse(uint32_t /*characterId*/) const { return true; }
    // Whether the cursor offers it: the kinds say when it has nothing to give.
    virtual bool IsOfInterest() const { return true; }
    virtual float GetExtraReach() const { return 1.0f; }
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
    // One-way doors refuse some users.
    virtual bool IsAlternateLock(uint32_t /*user*/) const { return false; }
    virtual bool IsAutoCloseEnabled() const { return false; }
    // Where a character stands to use it: toward the character, at its
    // standing distance, on the floor; the item's own place for anything else.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId);
    // How far from the item's centre one of that radius stands.
    virtual float GetStandingDistance(float radius) const;
    // Whether the place is on the item's front side.
    virtual bool IsCharacterInFront(const WorldCoords& coords) const;
    uint32_t GetLastUser() const { return lastUser; }

    // Kinds store the state they show through this; the controller hears of it.
    void SetCurrentState(FixedItem_State state);
    const Bonus& GetBonus() const { return bonus; }
    void GiveBonusToTargets(const std::vector<uint32_t>& targets);
    // Wakes the living, visible monsters of its team within 20 to the user.
    void NotifyAllies(uint32_t user);
    void PlayLockedSound();
    // The mesh's "SpawnPoint" when it has one, else the item's own place.
    WorldCoords GetLootDropCoords() const;

    // The skill of the record's "skillName" that a touch fires after the
    // skill delay; none gives no targets.
    virtual bool HasSkill() const { return GetSkill() != nullptr; }
    virtual void GetSkillTargets(uint32_t primary, std::vector<uint32_t>& targets);
    FixedItemSkill* GetSkill() const;
    // A container or door opening, a shrine turning active: the skill warns.
    void PlaySkillWarningFx();
    uint32_t GetSkillDelay() const { return skillDelayMs; }
    void SetProxyLevel(unsigned level) { proxyLevel = level; }
    unsigned GetProxyLevel() const { return proxyLevel; }
    void SetDropPerPartyMemberItem(const ItemReplicaInfo& item) { perPartyMemberDrop = item; }
    const ItemReplicaInfo& GetDropPerPartyMemberItem() const { return perPartyMemberDrop; }
    const std::string& GetLockedTextTag() const { return lockedTextTag; }
    const AnimationSound& GetAnimationSounds() const { return animationSounds; }
    Team GetTeam() const { return team; }
    // Null on network clients, in editor mode and for kinds without one.
    FixedItemController* GetController() const { return controller.get(); }

protected:
    // The obstacles are made again on the second update in a row after a gap in its updates
    // (its mesh may have loaded meanwhile), or after a kind asked for it.
    void UpdateSelf(int elapsedMs) override;
    // A kind whose shape changed at once (a door shown open) asks for new obstacles.
    void RebuildPathObstacles() { forceObstacleRebuild = true; }
    // Replaces the controller, unless this machine does not decide (a network
    // client, the editor): it gets the item, its record and its state, and
    // its first update. Kinds call it from their InitialUpdate.
    void InstallController(std::unique_ptr<FixedItemController> made);

private:
    void DestroySkill();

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
    std::unique_ptr<FixedItemController> controller;
    AnimationSound animationSounds;
    // The records of "sound1" to "sound5", added at the first update.
    std::vector<std::string> soundRecords;
    uint32_t skillDelayMs = 1;
    unsigned proxyLevel = 0;
    std::string lockedTextTag;
    ItemReplicaInfo perPartyMemberDrop;
    // The locked sound and the skill, held by object id: the object manager may go first.
    uint32_t lockedSoundId = 0;
    uint32_t skillId = 0;
    Team team;
};

} // namespace GAME
