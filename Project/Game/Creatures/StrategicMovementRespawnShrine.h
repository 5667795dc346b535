#pragma once

#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

// A shrine where the player comes back to life.
class StrategicMovementRespawnShrine : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementRespawnShrine)

public:
    StrategicMovementRespawnShrine() = default;
};

} // namespace GAME
