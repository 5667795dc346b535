#pragma once

#include "Game/Creatures/Monster.h"

namespace GAME {

// A sister of the Graeae: a monster that adds nothing; its controller
// passes the shared eye around.
class Graeae : public Monster
{
    GAME_DECLARE_CLASS(Graeae)
};

} // namespace GAME
