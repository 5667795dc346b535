#include "Game/Creatures/PatrolPoint.h"

namespace GAME {

GAME_REGISTER_CLASS(PatrolPoint, Actor)

} // namespace GAME
