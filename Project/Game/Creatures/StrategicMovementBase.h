#pragma once

#include "Engine/Terrain/Tile.h"

namespace GAME {

// The base of markers and shrines a character can use to move far; the world-object rules fill it.
class StrategicMovementBase : public Tile
{
    GAME_DECLARE_CLASS(StrategicMovementBase)

public:
    StrategicMovementBase() = default;
};

} // namespace GAME
