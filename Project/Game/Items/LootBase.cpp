#include "Game/Items/LootBase.h"

namespace GAME {

GAME_REGISTER_CLASS(LootBase, Object)

} // namespace GAME
