#pragma once

#include "Engine/Models/Actor.h"

namespace GAME {

// A volume that reports entities entering and leaving it; the volume rules fill it. Records naming this class make a sphere.
class BoundingVolume : public Actor
{
    GAME_DECLARE_CLASS(BoundingVolume)

public:
    BoundingVolume() = default;
};

} // namespace GAME
