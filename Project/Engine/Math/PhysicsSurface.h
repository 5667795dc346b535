#pragma once

#include <cstdint>

namespace GAME {

// The kind of surface a ray or a collision touched. Physics meshes store the value
// per face as a 32-bit number, so any value may appear; the named ones are those the
// engine and the game give a meaning to (foot sounds, footprints, water).
enum class PhysicsSurface : uint32_t
{
    Grass = 1,
    Dirt = 2,
    Sand = 3,
    Snow = 4,
    Stone = 5,
    Wood = 6,
    Water = 7,
    // Nothing has set a surface yet; as a query filter: nothing is excluded.
    None = 100,
};

} // namespace GAME
