#pragma once

#include "Game/Items/Item.h"

namespace GAME {

// An item a character equips; the item rules fill it.
class ItemEquipment : public Item
{
    GAME_DECLARE_CLASS(ItemEquipment)

public:
    ItemEquipment() = default;
};

} // namespace GAME
