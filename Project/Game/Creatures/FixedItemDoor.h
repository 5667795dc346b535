#pragma once

#include "Game/Creatures/FixedItemDoorBase.h"

namespace GAME {

// A door placed in a level: projectiles stop against it.
class FixedItemDoor : public FixedItemDoorBase
{
    GAME_DECLARE_CLASS(FixedItemDoor)

public:
    FixedItemDoor() = default;
};

} // namespace GAME
