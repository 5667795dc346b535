#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/UniqueId.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemLooks.h"

namespace GAME {

// Game event 27: the interface opens its teleport window for the shrine or
// portal of that object id.
constexpr uint32_t kOpenTeleportWindowEventId = 27;
struct GameEvent_OpenTeleportWindow : GameEvent
{
    GameEvent_OpenTeleportWindow() : GameEvent(kOpenTeleportWindowEventId) {}

    uint32_t objectId = 0;
};

// What a host that lacks a portal receives after the fixed item's words: a
// flag byte, then (when it is 1) the portal's unique id in four words.
struct FixedItemTeleportReplica
{
    bool hasId = false;
    UniqueId id;

    void Write(NetPacketOutBuffer& buffer) const;
    // False when the packet runs short.
    bool Read(NetPacketInBuffer& buffer);
    bool operator==(const FixedItemTeleportReplica&) const = default;
};

// A portal: a static one (a boat) asks its user to travel to the other
// member of its instance group; a player's personal portal lets the owner's
// party open the teleport window, and locks and vanishes once the game
// engine no longer knows it. Open while unlocked.
class FixedItemTeleport : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemTeleport)

public:
    static constexpr const char* kDefaultQuestion = "tagSBoatQuestion";
    // How long a personal portal lives on unknown to the engine.
    static constexpr uint32_t kInvalidLifetimeMs = 2000;

    FixedItemTeleport() = default;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void SetLock(bool value) override;
    void RequestToUse(uint32_t characterId) override;
    void AnimationCallback(int channel, const Name& event) override;
    bool IsOfInterest() const override { return !IsLocked() || !GetLockedTextTag().empty(); }
    WorldVec3 GetMoveToPoint(uint32_t characterId) override;
    std::u16string GetGameDescription(bool highlight, bool colour) const override;
    // Only static portals stand in the way.
    void CreatePathObstacle() override;

    // After the fixed item's: 1 and the four words of the unique id, or 0.
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;

    bool IsStaticPortal() const { return staticPortal; }
    const std::string& GetQuestionTag() const { return questionTag; }
    uint32_t GetInvalidTime() const { return invalidTime; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void SetOperation(bool instant);
    void UseStaticPortal();

    bool staticPortal = false;
    std::string questionTag = kDefaultQuestion;
    OpenClosedLooks looks;
    bool noObstaclesWhenLocked = false;
    std::u16string ownerName;
    uint32_t invalidTime = 0;
    FixedItemTeleportReplica received;
    bool updated = false;
};

// The portal at the end of the game: its user is asked whether to leave, and
// a yes ends the level.
class FixedItemRirodaPortal : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemRirodaPortal)

public:
    // The dialog's interested party: the end-game question.
    static constexpr uint32_t kDialogParty = 7;

    FixedItemRirodaPortal() = default;

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void SetLock(bool value) override;
    void RequestToUse(uint32_t characterId) override;
    void AnimationCallback(int channel, const Name& event) override;
    bool IsOfInterest() const override { return !IsLocked(); }
    WorldVec3 GetMoveToPoint(uint32_t characterId) override;

    bool IsWaitingForAnswer() const { return waitingForAnswer; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void SetOperation(bool instant);

    OpenClosedLooks looks;
    bool waitingForAnswer = false;
    bool updated = false;
};

} // namespace GAME
