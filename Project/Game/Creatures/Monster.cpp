#include "Game/Creatures/Monster.h"

namespace GAME {

GAME_REGISTER_CLASS(Monster, Character)

} // namespace GAME
