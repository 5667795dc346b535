#pragma once

namespace GAME {

// A grid of item rectangles (the stash, the transfer sack, the sacks of a
// player); the inventory rules fill it.
class InventorySack
{
public:
    InventorySack() = default;
    virtual ~InventorySack() = default;
};

} // namespace GAME
