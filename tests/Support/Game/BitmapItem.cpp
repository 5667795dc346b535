/*
 * Registers the test item class and holds one default picture slot shared by its instances.
 */
#include "Support/Game/BitmapItem.h"

namespace GAME {

GAME_REGISTER_CLASS(BitmapItem, Item)

std::string BitmapItem::RecordClass()
{
    return "BitmapItem";
}

GraphicsTexture*& BitmapItem::DefaultPicture()
{
    static GraphicsTexture* picture = nullptr;
    return picture;
}

} // namespace GAME
