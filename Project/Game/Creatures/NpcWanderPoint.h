#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A point NPCs wander between.
class NpcWanderPoint : public Actor
{
    GAME_DECLARE_CLASS(NpcWanderPoint)

public:
    NpcWanderPoint() = default;
};

} // namespace GAME
