#pragma once

#include "Game/Creatures/FixedItem.h"

namespace GAME {

// The base of the doors placed in levels.
class FixedItemDoorBase : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemDoorBase)

public:
    FixedItemDoorBase() = default;
};

} // namespace GAME
