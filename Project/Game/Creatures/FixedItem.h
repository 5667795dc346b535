#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// An object of the world a character uses in place: chests, doors, shrines,
// portals, wells and gravestones. The world-object rules fill it.
class FixedItem : public Actor
{
    GAME_DECLARE_CLASS(FixedItem)

public:
    FixedItem() = default;
};

} // namespace GAME
