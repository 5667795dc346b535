#pragma once

#include <cstdint>

#include "Engine/Math/Vec3.h"

namespace GAME {

// One walkable triangle handed to a path mesh. Edge k runs from corner k to
// corner (k + 1) mod 3; its neighbour is the index of the face across it, or
// -1 for none.
struct PathFace
{
    int32_t regionIndex = -1;
    // Taken from a model (true) or from the terrain, whose heights it follows.
    bool onGeometry = false;
    Vec3 corners[3];
    int32_t neighbours[3] = {-1, -1, -1};
};

} // namespace GAME
