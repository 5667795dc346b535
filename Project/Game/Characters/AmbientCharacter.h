#pragma once

#include "Game/Characters/Character.h"

namespace GAME {

// A character that is part of the scenery rather than of the fight; its
// own rules come with the ambient characters.
class AmbientCharacter : public Character
{
    GAME_DECLARE_CLASS(AmbientCharacter)

public:
    AmbientCharacter() = default;
};

} // namespace GAME
