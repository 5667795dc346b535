#include "Game/Items/OneShot.h"

namespace GAME {

GAME_REGISTER_CLASS(OneShot, Item)

void OneShot::Use(Character* character)
{
    if (character != nullptr)
        ++uses;
}

} // namespace GAME
