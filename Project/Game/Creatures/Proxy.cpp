#include "Game/Creatures/Proxy.h"

namespace GAME {

GAME_REGISTER_CLASS(Proxy, Actor)

} // namespace GAME
