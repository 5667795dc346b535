#pragma once

#include <vector>

#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

// A shrine where the player comes back to life: discovered by coming near,
// made the current respawn point by coming near or by a click, and active
// only while it is the current one. It may heal every character near it once
// a second.
class StrategicMovementRespawnShrine : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementRespawnShrine)

public:
    static constexpr int32_t kHealIntervalMs = 1000;
    static constexpr int32_t kMapNuggetKind = 4;

    StrategicMovementRespawnShrine() = default;

    // The point's record, then "healthAbsolute" and "healthPercent".
    void Load(const LoadTable& table) override;
    void OnAddToLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    // The local player's click on a dormant shrine makes it its respawn point.
    void RequestToUse(uint32_t characterId) override;
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;
    // Each character among the targets is healed by the shrine's amounts.
    void HandleTargets(const std::vector<uint32_t>& targets) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;

    float GetHealthAbsolute() const { return healthAbsolute; }
    float GetHealthPercent() const { return healthPercent; }

protected:
    // The point's frame, then the healing on the machine that owns the rules.
    void UpdateSelf(int elapsedMs) override;

private:
    float healthAbsolute = 0.0f;
    float healthPercent = 0.0f;
    int32_t healCountdown = 0;
};

} // namespace GAME
