#pragma once

#include "Game/Characters/Character.h"

namespace GAME {

// A breakable barrier: a character of its own team that friendly effects never pick.
class DynamicBarrier : public Character
{
    GAME_DECLARE_CLASS(DynamicBarrier)

public:
    DynamicBarrier() = default;
};

} // namespace GAME
