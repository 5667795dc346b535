/*
 * Registers the potion with a test-supplied picture and names its class.
 */
#include "Support/Game/CursorDoubles.h"

namespace GAME {

GAME_REGISTER_CLASS(BitmapPotion, OneShot_Potion)

std::string BitmapPotion::RecordClass()
{
    return "BitmapPotion";
}

} // namespace GAME
