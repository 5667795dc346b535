#pragma once

#include "Game/Items/ItemEquipment.h"

namespace GAME {

// A weapon; the item rules fill it.
class Weapon : public ItemEquipment
{
    GAME_DECLARE_CLASS(Weapon)

public:
    Weapon() = default;
};

} // namespace GAME
