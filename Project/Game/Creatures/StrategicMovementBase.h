#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Terrain/Tile.h"
#include "Game/Creatures/FixedItems/FixedItemLooks.h"

namespace GAME {

class DynamicObstacle;
class Player;
struct MinimapGameNugget;

// The state of a strategic movement point; saved.
enum StrategicMovementBaseState : uint32_t
{
    StrategicMovementState_None = 0,
    StrategicMovementState_Editor = 1,
    StrategicMovementState_Unqualified = 2,
    StrategicMovementState_Dormant = 3,
    StrategicMovementState_Active = 4,
};

// What a strategic point keeps with its level after the actor's state.
struct StrategicMovementLevelState
{
    uint32_t state = StrategicMovementState_None;

    void Write(BinaryWriter& writer) const;
    // False when the bytes run short.
    bool Read(BinaryReader& reader);
    // A state a point knows; any other is left for the first update to decide.
    bool IsKnown() const { return state <= StrategicMovementState_Active; }
    bool operator==(const StrategicMovementLevelState&) const = default;
};

// A place the local player discovers by walking near it and that then serves
// travel: teleport shrines, respawn shrines, markers. Not replicated: every
// machine places its points from its own level and shows what its own player
// knows. Dormant until discovered (or selected), active afterwards; an active
// point asks again four times a second whether it still is.
class StrategicMovementBase : public Tile
{
    GAME_DECLARE_CLASS(StrategicMovementBase)

public:
    static constexpr float kNormalSpeed = 1.0f;
    static constexpr float kFastSpeed = 100.0f;
    static constexpr int32_t kDormantSoundFadeMs = 10;
    static constexpr int32_t kReevaluateMs = 250;

    StrategicMovementBase();
    ~StrategicMovementBase() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void OnRemoveFromLevel(Level* level) override;
    bool IsStatic() const override { return true; }
    bool ShouldServerSpawn() const override { return false; }
    bool ShouldSaveState() const override { return true; }
    // After the actor's: the state as 32 bits; read back, it is shown at once.
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void AnimationCallback(int channel, const Name& event) override;

    // Where the character stands to use it: the point's own place.
    virtual WorldVec3 GetMoveToPoint(uint32_t characterId);
    virtual void RequestToUse(uint32_t /*characterId*/) {}
    virtual bool IsOfInterest() const { return state != StrategicMovementState_Unqualified; }
    // The characters the machine that owns the rules chose (those a respawn shrine heals).
    virtual void HandleTargets(const std::vector<uint32_t>& /*targets*/) {}
    virtual void SetState(StrategicMovementBaseState next, bool instant);
    // What the local player knows of the point; 0 without a local player.
    virtual StrategicMovementBaseState DetermineStateFromPlayer() { return StrategicMovementState_None; }
    // The local player came near: true when it discovered the point.
    virtual bool InstallOnPlayerProximity(Player* /*player*/) { return false; }
    virtual void RemoveAndDestroyAttachments();
    // Whether the world's instance data holds the point (markers need not).
    virtual bool QualifyMapData();
    virtual void CreatePathObstacle();
    virtual void RemovePathObstacle();

    StrategicMovementBaseState GetState() const { return state; }
    float GetBindDistance() const { return bindDistance; }
    int32_t GetLightFadeInMs() const { return light.GetFadeInMs(); }
    // The attached light's object id, 0 when none.
    uint32_t GetLightId() const { return light.GetLightId(); }
    bool AreSoundsSuppressed() const { return soundsSuppressed; }
    std::size_t GetNumPathObstacles() const { return pathObstacles.size(); }

protected:
    void UpdateSelf(int elapsedMs) override;
    // The local player's id and object; 0 and null while there is none.
    static Player* LocalPlayer();
    void AppendShrineMapNugget(std::vector<MinimapGameNugget>& nuggets, int32_t kind);
    bool needsQualification = true;

private:
    float bindDistance = 0.0f;
    AnimationEventSounds eventSounds;
    AnimationSingle dormantAnimation;
    AnimationSingle activeAnimation;
    FixedItemSound dormantSound;
    FixedItemSound dormantToActiveSound;
    FixedItemSound activeSound;
    FadingLight light;
    int32_t reevaluateCountdown = kReevaluateMs;
    StrategicMovementBaseState state = StrategicMovementState_None;
    bool soundsSuppressed = false;
    std::vector<std::unique_ptr<DynamicObstacle>> pathObstacles;
};

} // namespace GAME
