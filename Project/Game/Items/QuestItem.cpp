#include "Game/Items/QuestItem.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestItem, Item)

} // namespace GAME
