#pragma once

#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

// A shrine that teleports the player.
class StrategicMovementTeleportShrine : public StrategicMovementBase
{
    GAME_DECLARE_CLASS(StrategicMovementTeleportShrine)

public:
    StrategicMovementTeleportShrine() = default;
};

} // namespace GAME
