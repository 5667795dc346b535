#include "Game/Creatures/Decoration.h"

namespace GAME {

GAME_REGISTER_CLASS(Decoration, Actor)

} // namespace GAME
