#include "Game/Items/OneShot.h"

namespace GAME {

GAME_REGISTER_CLASS(OneShot, Item)
GAME_REGISTER_CLASS(OneShot_Potion, OneShot)

void OneShot::Use(Character* character)
{
    if (character != nullptr)
        ++uses;
}

} // namespace GAME
