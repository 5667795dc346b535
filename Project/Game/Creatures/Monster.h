#pragma once

#include "Game/Characters/Character.h"

namespace GAME {

// A monster; the creature rules fill it.
class Monster : public Character
{
    GAME_DECLARE_CLASS(Monster)

public:
    // Only the authority rolls loot, and never for a monster that comes back
    // from its level's saved state.
    bool ShouldLoadLoot() const override;

public:
    Monster() = default;
};

} // namespace GAME
