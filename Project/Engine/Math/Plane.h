#pragma once

#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// The points p with normal . p + distance = 0. The side where normal . p + distance
// is positive is the inside for frustums and clipping.
struct Plane
{
    Vec3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vec3& normal_, float distance_) : normal(normal_), distance(distance_) {}

    // The plane through three points, its normal (p2 - p1) x (p3 - p1) made unit.
    void SetFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3)
    {
        normal = (p2 - p1).Cross(p3 - p1).Unit();
        distance = -normal.Dot(p1);
    }
    // The plane of the given normal (used as given) through the point.
    void SetFromNormalAndPoint(const Vec3& normal_, const Vec3& point)
    {
        normal = normal_;
        distance = -normal.Dot(point);
    }

    // normal . p + distance: positive inside, a true distance for a unit normal.
    float GetSignedDistance(const Vec3& point) const { return normal.Dot(point) + distance; }

    // The line where this plane meets another: a point on it (the one closest to
    // the origin) and the direction normal x other.normal, not normalised. False,
    // leaving both outputs alone, when the planes are parallel.
    bool GetIntersectionLine(const Plane& other, Vec3& point, Vec3& direction) const;

    // Distance along the ray to the plane, -(n . origin + d) / (n . direction);
    // the no-hit value for a ray parallel to the plane or one that meets it
    // behind its origin.
    float GetIntersection(const Ray& ray) const;
    // The placement mirrored across the plane (unit normal): the origin o
    // becomes o - 2 (n . o + d) n, each axis a becomes a - 2 (n . a) n.
    Coords ReflectCoords(const Coords& coords) const;
};

// The plane moved by a placement (the placement's axes are expected orthonormal).
Plane operator*(const Coords& placement, const Plane& plane);

// Clips a convex polygon by a plane, keeping its inside (points on the plane stay).
// A polygon left with fewer than 3 points is emptied.
void ClipPolygonByPlane(std::vector<Vec3>& polygon, const Plane& plane);

// The same into a fixed array: false when the result would not fit in `capacity`
// (outputCount is then meaningless); otherwise true with outputCount the number of
// points written, or 0 when fewer than 3 remain or the input is empty.
bool ClipPolygonByPlaneBounded(const Vec3* input, unsigned inputCount, const Plane& plane, Vec3* output,
                               unsigned capacity, unsigned& outputCount);

} // namespace GAME
