#include "Game/Creatures/StrategicMovementBase.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementBase, Tile)

} // namespace GAME
