#pragma once

#include <cstdint>
#include <string>

#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

// What a door keeps with its level after the fixed item's state: whether it
// still closes by itself.
struct FixedItemDoorLevelState
{
    bool autoCloseEnabled = false;

    void Write(BinaryWriter& writer) const;
    // False when the bytes run short.
    bool Read(BinaryReader& reader);
    bool operator==(const FixedItemDoorLevelState&) const = default;
};

// The doors and gates of a level: closed or open, changed by a touch, by
// auto-close and by quests. A loop sound plays while in each state and fades
// when the door leaves it; an open door can be pathable; a one-way door is
// locked from one side. The kinds show the change: an animation or a mesh.
class FixedItemDoorBase : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemDoorBase)

public:
    static constexpr int kDefaultLoopFadeMs = 1000;

    FixedItemDoorBase() = default;
    ~FixedItemDoorBase() override = default;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    // A quest open turns auto-close off and opens; a quest close only arms
    // auto-close when the record says so, else it closes.
    void SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound) override;
    void RequestToUse(uint32_t characterId) override;
    bool IsOfInterest() const override;
    bool IsAutoCloseEnabled() const override { return autoCloseEnabled; }
    // A one-way door is locked for anything but a character, and for a
    // character on its closed side.
    bool IsAlternateLock(uint32_t user) const override;
    float GetStandingDistance(float radius) const override;
    // In front of or behind the door, on the side of the character, where it can stand.
    WorldVec3 GetMoveToPoint(uint32_t characterId) override;

    // After the fixed item's: auto-close enabled as 32 bits.
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;

    // The kinds show the change.
    virtual void Open() {}
    virtual void InstantaneousOpen() {}
    virtual void Close() {}
    virtual void InstantaneousClose() {}

    bool IsOpenOnly() const { return openOnly; }
    bool RemovesObstaclesWhileOpen() const { return removeObstaclesWhileOpen; }
    uint32_t GetLastTarget() const { return lastTarget; }
    const FixedItemSound& GetOpenLoop() const { return openLoop; }
    const FixedItemSound& GetClosedLoop() const { return closedLoop; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    FixedItemSound openSound;
    FixedItemSound closeSound;
    FixedItemSound openLoop;
    FixedItemSound closedLoop;
    std::string openFxPak;
    std::string closeFxPak;
    int openLoopFadeMs = kDefaultLoopFadeMs;
    int closedLoopFadeMs = kDefaultLoopFadeMs;
    uint32_t lastTarget = 0;
    bool removeObstaclesWhileOpen = false;
    bool obstaclesEnabled = true;
    bool openOnly = false;
    bool autoCloseEnabled = false;
    bool autoCloseOnQuestClose = false;
    bool oneWayDoor = false;
    bool reverseOneWayDirection = false;
};

} // namespace GAME
