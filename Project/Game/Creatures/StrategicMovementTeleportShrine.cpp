#include "Game/Creatures/StrategicMovementTeleportShrine.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementTeleportShrine, StrategicMovementBase)

} // namespace GAME
