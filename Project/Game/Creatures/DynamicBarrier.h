#pragma once

#include "Game/Characters/AmbientCharacter.h"

namespace GAME {

// A breakable barrier: a character of its own team that friendly effects never pick.
class DynamicBarrier : public AmbientCharacter
{
    GAME_DECLARE_CLASS(DynamicBarrier)

public:
    DynamicBarrier() = default;
};

} // namespace GAME
