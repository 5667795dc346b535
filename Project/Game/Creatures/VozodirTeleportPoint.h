#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A point the boss Vozodir teleports to.
class VozodirTeleportPoint : public Actor
{
    GAME_DECLARE_CLASS(VozodirTeleportPoint)

public:
    VozodirTeleportPoint() = default;
};

} // namespace GAME
