#pragma once

#include "Game/Characters/Character.h"

namespace GAME {

// A character the player talks to; the creature rules fill it.
class Npc : public Character
{
    GAME_DECLARE_CLASS(Npc)

public:
    Npc() = default;
};

} // namespace GAME
