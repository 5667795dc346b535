#include "Game/Creatures/Riroda.h"

namespace GAME {

GAME_REGISTER_CLASS(Riroda, Monster)

} // namespace GAME
