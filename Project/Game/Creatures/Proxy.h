#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A spawn point that brings its monsters into the world; the spawning rules fill it.
class Proxy : public Actor
{
    GAME_DECLARE_CLASS(Proxy)

public:
    Proxy() = default;
};

} // namespace GAME
