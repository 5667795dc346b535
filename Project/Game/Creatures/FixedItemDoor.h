#pragma once

#include "Game/Creatures/FixedItem.h"

namespace GAME {

// A door placed in a level: projectiles stop against it.
class FixedItemDoor : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemDoor)

public:
    FixedItemDoor() = default;
};

} // namespace GAME
