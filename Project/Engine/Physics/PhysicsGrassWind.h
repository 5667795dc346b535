#pragma once

#include <cstdint>

namespace GAME {

class Region;

// A gust that bends the grass of the terrains it reaches: where it blows from
// (a centre on the x-z plane of its region), how far and how hard.
struct PhysicsGrassWind
{
    int32_t kind = 0;
    float strength = 0.0f;
    float radius = 0.0f;
    float centreX = 0.0f;
    float centreZ = 0.0f;
    float directionX = 0.0f;
    float directionZ = 0.0f;
    // The frame of the centre; none makes the wind reach nothing.
    Region* region = nullptr;
};

} // namespace GAME
