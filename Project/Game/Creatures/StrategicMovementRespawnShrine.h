#pragma once

#include <vector>

#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

// A shrine where the player comes back to life; it may heal the characters
// near it.
class StrategicMovementRespawnShrine : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementRespawnShrine)

public:
    StrategicMovementRespawnShrine() = default;

    // The actor's record, then "healthAbsolute" and "healthPercent".
    void Load(const LoadTable& table) override;
    // Each character among the targets is healed by the shrine's amounts.
    void HandleTargets(const std::vector<uint32_t>& targets) override;

    float GetHealthAbsolute() const { return healthAbsolute; }
    float GetHealthPercent() const { return healthPercent; }

private:
    float healthAbsolute = 0.0f;
    float healthPercent = 0.0f;
};

} // namespace GAME
