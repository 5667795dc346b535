#pragma once

#include "Engine/World/WorldVec3.h"

namespace GAME {

class Region;
class World;

// The world the region belongs to, else the engine's; null when neither.
World* WorldOf(const Region* region);

// Squared distance between two world points.
inline float DistanceSquared(const WorldVec3& a, const WorldVec3& b)
{
    return (a - b).LengthSquared();
}

} // namespace GAME
