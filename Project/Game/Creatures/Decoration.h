#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A decoration placed in a level; the world-object rules fill it.
class Decoration : public Actor
{
    GAME_DECLARE_CLASS(Decoration)

public:
    Decoration() = default;
};

} // namespace GAME
