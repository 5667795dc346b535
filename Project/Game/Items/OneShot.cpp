#include "Game/Items/OneShot.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(OneShot, Item)
GAME_REGISTER_CLASS(OneShot_Potion, OneShot)

void OneShot::Load(const LoadTable& table)
{
    Item::Load(table);
    picture.SetName(table.GetValue("bitmap", ""));
}

void OneShot::Use(Character* character)
{
    if (character != nullptr)
        ++uses;
}

} // namespace GAME
