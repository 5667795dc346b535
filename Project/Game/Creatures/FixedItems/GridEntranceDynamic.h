#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/UniqueId.h"
#include "Engine/Levels/GridEntrance.h"
#include "Engine/World/RegionId.h"
#include "Game/Creatures/FixedItems/FixedItemLooks.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class NetPacketInBuffer;
class NetPacketOutBuffer;

enum GridEntranceDynamicState : uint32_t
{
    GridEntranceState_None = 0,
    GridEntranceState_Closed = 1,
    GridEntranceState_Opening = 2,
    GridEntranceState_Open = 3,
    GridEntranceState_Editor = 4,
};

// What a dynamic entrance keeps with its level after the actor's own state:
// whether it is closed and the ids of its portal.
struct GridEntranceLevelState
{
    bool closed = false;
    UniqueId own;
    UniqueId connected;
    RegionId region;

    void Write(BinaryWriter& writer) const;
    // False when the bytes run short (nothing is then to be applied).
    bool Read(BinaryReader& reader);
    bool operator==(const GridEntranceLevelState&) const = default;
};

// The ten words a joining host receives: both ids, the connected region's
// index in the world (-1 when the sender has none) and the state.
struct GridEntranceReplica
{
    UniqueId own;
    UniqueId connected;
    int32_t regionIndex = -1;
    uint32_t state = GridEntranceState_Closed;

    void Write(NetPacketOutBuffer& buffer) const;
    bool Read(NetPacketInBuffer& buffer);
    bool operator==(const GridEntranceReplica&) const = default;
};

// A cave or dungeon mouth that quests open and close during play: while
// closed nobody sees or walks through its portal; opening plays its
// animation and sound and fades a light in, and the portal opens when the
// animation ends.
class GridEntranceDynamic : public GridEntrance
{
    GAME_DECLARE_CLASS(GridEntranceDynamic)

public:
    static constexpr float kNormalSpeed = 1.0f;
    static constexpr float kFastSpeed = 100.0f;

    enum VisibilityMode : uint32_t
    {
        AlwaysVisible = 0,
        NeverVisible = 1,
        VisibleWhenOpen = 2,
    };

    GridEntranceDynamic();
    ~GridEntranceDynamic() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    void InitialUpdate() override;
    bool IsStatic() const override { return false; }
    bool ShouldServerSpawn() const override { return true; }
    void WriteReplicationData(NetPacketOutBuffer& buffer) override;
    void ReadReplicationData(NetPacketInBuffer& buffer) override;
    void ApplyReplicationData() override;
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void AnimationCallback(int channel, const Name& event) override;

    // A dynamic entrance blocks no paths: its portal decides who passes.
    virtual void CreatePathObstacle() {}
    virtual void RemovePathObstacle() {}

    void StartOpeningPortal(bool instant);
    void OpenPortal(bool instant);
    void ClosePortal(bool instant);
    // What quests ask on every machine.
    void SetOpenClosedState(bool open);
    void RemoveAndDestroyAttachments();

    GridEntranceDynamicState GetState() const { return state; }
    VisibilityMode GetVisibilityMode() const { return visibilityMode; }
    bool AreSoundsSuppressed() const { return soundsSuppressed; }
    int32_t GetLightFadeInMs() const { return light.GetFadeInMs(); }
    // The attached light's object id, 0 when none.
    uint32_t GetLightId() const { return light.GetLightId(); }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void MakePortalIfMissing();

    AnimationEventSounds eventSounds;
    AnimationSingle openingAnimation;
    AnimationSingle openIdleAnimation;
    FixedItemSound openingSound;
    FixedItemSound openIdleSound;
    GridEntranceDynamicState state = GridEntranceState_Closed;
    bool soundsSuppressed = false;
    VisibilityMode visibilityMode = AlwaysVisible;
    FadingLight light;
    int32_t lastFrameMs = 0;
    GridEntranceReplica received;
    bool hasReceived = false;
};

// An entrance whose portal leads out only: it is tied to no portal on the
// other side. "invisibleInWorld" hides it outside the editor.
class GridExitOneWay : public GridEntrance
{
    GAME_DECLARE_CLASS(GridExitOneWay)

public:
    GridExitOneWay();

    void Load(const LoadTable& table) override;
    void InitialUpdate() override;

    bool IsInvisibleInWorld() const { return invisibleInWorld; }

private:
    bool invisibleInWorld = false;
};

} // namespace GAME
