#pragma once

#include <type_traits>

namespace GAME {

struct Coords;

// Unit rotation quaternion, scalar last.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    float Dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    // The rotation of a Coords; the exact inverse of Coords::FromQuaternion.
    static Quaternion FromCoords(const Coords& coords);

    // Scaled by 1 / sqrt(x^2 + y^2 + z^2 + w^2).
    Quaternion Unit() const;

    // Normalised blend of a (weight 1 - t) and b (weight t); the weight of a is
    // negated when a and b point to opposite hemispheres, so that the blend takes
    // the short way.
    static Quaternion NLerp(const Quaternion& a, const Quaternion& b, float t);
};

// Written and read bit for bit by every deliverable.
static_assert(sizeof(Quaternion) == 16 && std::is_trivially_copyable_v<Quaternion>);

} // namespace GAME
