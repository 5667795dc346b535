/*
 * Intersects, moves, mirrors and clips by planes. Both clip functions share ClipEdges, which sorts
 * edges by the signs of their two ends and passes points to a callback: one callback grows a
 * vector, the other fills a fixed array and can stop the walk.
 */
#include "Engine/Math/Plane.h"

namespace GAME {

namespace {

int SignOf(float value)
{
    return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0);
}

// Where the edge from `from` to `to` meets the plane.
Vec3 EdgeCrossing(const Plane& plane, const Vec3& from, float fromValue, const Vec3& to)
{
    const Vec3 edge = to - from;
    // The divisor is the change in signed distance along the edge: from -1 to 3 it is 4, so s =
    // 0.25.
    const float s = -fromValue / plane.normal.Dot(edge);
    return from + edge * s;
}

// Walks the edges of a convex polygon and hands every kept or added point to
// `emit`, which answers false to stop the walk.
template <typename Emit>
bool ClipEdges(const Vec3* points, unsigned count, const Plane& plane, Emit emit)
{
    for (unsigned i = 0; i < count; ++i) {
        const Vec3& from = points[i];
        const Vec3& to = points[i + 1 == count ? 0 : i + 1];
        const float fromValue = plane.GetSignedDistance(from);
        const int fromSign = SignOf(fromValue);
        const int toSign = SignOf(plane.GetSignedDistance(to));

        // Each edge emits its end but never its start, which was the end of the edge before. Sign
        // 0 counts as inside.
        if (fromSign >= 0 && toSign >= 0) {
            if (!emit(&to, 1))
                return false;
        } else if (fromSign < 0 && toSign >= 0) {
            const Vec3 pair[2] = {EdgeCrossing(plane, from, fromValue, to), to};
            if (!emit(pair, 2))
                return false;
        } else if (fromSign >= 0 && toSign < 0) {
            const Vec3 crossing = EdgeCrossing(plane, from, fromValue, to);
            if (!emit(&crossing, 1))
                return false;
        }
    }
    return true;
}

} // namespace

bool Plane::GetIntersectionLine(const Plane& other, Vec3& point, Vec3& direction) const
{
    const Vec3& n = normal;
    const Vec3& m = other.normal;
    const float nn = n.LengthSquared();
    const float mm = m.LengthSquared();
    const float nm = n.Dot(m);
    const float determinant = nn * mm - nm * nm;
    if (determinant == 0.0f)
        return false;
    // Solves for the point a n + b m that satisfies both plane equations. Planes x = 2 and y = 3
    // (distances -2 and -3) give a = 2, b = 3 and the point (2, 3, 0).
    const float a = (-distance * mm + other.distance * nm) / determinant;
    const float b = (-other.distance * nn + distance * nm) / determinant;
    point = n * a + m * b;
    direction = n.Cross(m);
    return true;
}

Plane operator*(const Coords& placement, const Plane& plane)
{
    const Vec3 normal = placement.TransformVector(plane.normal);
    // The plane y = 0 moved by an origin of (0, 5, 0) gets distance -5, which is y = 5.
    return Plane(normal, plane.distance - normal.Dot(placement.origin));
}

void ClipPolygonByPlane(std::vector<Vec3>& polygon, const Plane& plane)
{
    std::vector<Vec3> clipped;
    // Only an edge coming back inside emits two points, and a convex polygon has at most one, so
    // size + 1 is enough.
    clipped.reserve(polygon.size() + 1);
    ClipEdges(polygon.data(), static_cast<unsigned>(polygon.size()), plane,
              [&clipped](const Vec3* points, unsigned count) {
                  clipped.insert(clipped.end(), points, points + count);
                  return true;
              });
    if (clipped.size() < 3)
        clipped.clear();
    polygon.swap(clipped);
}

bool ClipPolygonByPlaneBounded(const Vec3* input, unsigned inputCount, const Plane& plane, Vec3* output,
                               unsigned capacity, unsigned& outputCount)
{
    unsigned count = 0;
    const bool fits = ClipEdges(input, inputCount, plane, [&](const Vec3* points, unsigned n) {
        // Tested before copying, so nothing is written past capacity, though earlier points stay
        // in the output on failure. The input must not overlap the output, because the last edge
        // reads input[0] again.
        if (count + n > capacity)
            return false;
        for (unsigned i = 0; i < n; ++i)
            output[count++] = points[i];
        return true;
    });
    if (!fits)
        return false;
    outputCount = count < 3 ? 0 : count;
    return true;
}

float Plane::GetIntersection(const Ray& ray) const
{
    const float along = normal.Dot(ray.direction);
    if (along == 0.0f)
        return kNoHitDistance;
    const float t = -(normal.Dot(ray.origin) + distance) / along;
    // A start on the plane gives 0, which counts as a hit.
    return t < 0.0f ? kNoHitDistance : t;
}

Coords Plane::ReflectCoords(const Coords& coords) const
{
    // Axes are directions, so the plane's distance plays no part here; mirroring all three
    // reverses the handedness.
    auto mirrorAxis = [this](const Vec3& axis) { return axis - normal * (2.0f * normal.Dot(axis)); };
    Coords reflected = coords;
    reflected.xAxis = mirrorAxis(coords.xAxis);
    reflected.yAxis = mirrorAxis(coords.yAxis);
    reflected.zAxis = mirrorAxis(coords.zAxis);
    reflected.origin = coords.origin - normal * (2.0f * GetSignedDistance(coords.origin));
    return reflected;
}

} // namespace GAME
