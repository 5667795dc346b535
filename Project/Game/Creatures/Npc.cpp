#include "Game/Creatures/Npc.h"

namespace GAME {

GAME_REGISTER_CLASS(Npc, Character)

} // namespace GAME
