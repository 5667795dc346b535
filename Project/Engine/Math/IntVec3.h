#pragma once

#include <cstdint>
#include <type_traits>

namespace GAME {

// Integer vector for region offsets and path-mesh spaces.
struct IntVec3
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr IntVec3() = default;
    constexpr IntVec3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    constexpr IntVec3 operator-(const IntVec3& o) const { return IntVec3(x - o.x, y - o.y, z - o.z); }
    constexpr IntVec3 operator+(const IntVec3& o) const { return IntVec3(x + o.x, y + o.y, z + o.z); }
    constexpr bool operator==(const IntVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const IntVec3& o) const { return !(*this == o); }
};

// Written and read bit for bit by every deliverable.
static_assert(sizeof(IntVec3) == 12 && std::is_trivially_copyable_v<IntVec3>);

} // namespace GAME
