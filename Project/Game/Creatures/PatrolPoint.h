#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A point of a monster patrol route.
class PatrolPoint : public Actor
{
    GAME_DECLARE_CLASS(PatrolPoint)

public:
    PatrolPoint() = default;
};

} // namespace GAME
