#pragma once

#include <cstdint>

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

    // ---- Leader ----
    // The object id of the monster it follows; 0 for none.
    uint32_t GetLeader() const { return leaderId; }
    void SetLeader(uint32_t id) { leaderId = id; }

private:
    uint32_t leaderId = 0;
};

} // namespace GAME
