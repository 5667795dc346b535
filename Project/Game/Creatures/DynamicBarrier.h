#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A barrier that opens and closes during play; friendly effects never pick it as a target.
class DynamicBarrier : public Actor
{
    GAME_DECLARE_CLASS(DynamicBarrier)

public:
    DynamicBarrier() = default;
};

} // namespace GAME
