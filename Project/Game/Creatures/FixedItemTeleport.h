#pragma once

#include "Game/Creatures/FixedItem.h"

namespace GAME {

// A player's portal placed in the world; the world-object rules fill it.
class FixedItemTeleport : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemTeleport)

public:
    FixedItemTeleport() = default;
};

} // namespace GAME
