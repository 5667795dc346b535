#include "Game/Creatures/StrategicMovementRespawnShrine.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase)

} // namespace GAME
