#pragma once

#include <cstdint>

#include "Game/Creatures/FixedItem.h"

namespace GAME {

// The gravestone a dead player leaves; it knows whose it is.
class FixedItemGravestone : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemGravestone)

public:
    FixedItemGravestone() = default;

    void SetOwner(uint32_t playerId) { owner = playerId; }
    uint32_t GetOwner() const { return owner; }

private:
    uint32_t owner = 0;
};

} // namespace GAME
