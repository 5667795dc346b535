#pragma once

#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// A point of a planar graph in the ground plane: its position (x, y = world
// X, Z), with a height and a normal carried along untouched.
struct PlanarGraphVertex
{
    Vec2 position;
    float height = 0.0f;
    Vec3 normal;

    PlanarGraphVertex() = default;
    PlanarGraphVertex(const Vec2& position_, float height_, const Vec3& normal_)
        : position(position_), height(height_), normal(normal_)
    {
    }
};

// Orders whole vertex records: (x, y, height) lexicographically, then the
// normal, so ordered containers keep vertices that differ in any field apart.
struct PlanarGraphVertexLess
{
    bool operator()(const PlanarGraphVertex& a, const PlanarGraphVertex& b) const
    {
        const Vec3 first(a.position.x, a.position.y, a.height), second(b.position.x, b.position.y, b.height);
        if (Vec3::LessXYZ(first, second))
            return true;
        if (Vec3::LessXYZ(second, first))
            return false;
        return Vec3::LessXYZ(a.normal, b.normal);
    }
};

// Three indices into a mesher's point list, counter-clockwise with x to the
// right and y up.
struct IndexTriangle
{
    int32_t corners[3] = {0, 0, 0};
};

} // namespace GAME
