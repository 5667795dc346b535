#include "Game/Creatures/FixedItem.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor)

} // namespace GAME
