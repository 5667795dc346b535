#include "Support/Game/BitmapItem.h"

namespace GAME {

GAME_REGISTER_CLASS(BitmapItem, Item)

std::string BitmapItem::RecordClass()
{
    return "BitmapItem";
}

} // namespace GAME
