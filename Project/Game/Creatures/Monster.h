#pragma once

#include "Game/Characters/Character.h"

namespace GAME {

// A monster; the creature rules fill it.
class Monster : public Character
{
    GAME_DECLARE_CLASS(Monster)

public:
    Monster() = default;
};

} // namespace GAME
