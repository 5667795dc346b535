#include "Game/Creatures/NpcWanderPoint.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcWanderPoint, Actor)

} // namespace GAME
