#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Terrain/PlanarGraphVertex.h"

namespace GAME {

// What every triangulation of a planar graph must satisfy, shared by the
// mesher's tests and its fuzz target. Each returns an empty text when the
// property holds, else what broke.
namespace PlanarGraphChecks {

inline double Area2(const Vec2& a, const Vec2& b, const Vec2& c)
{
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// Indices in range, three different corners, and (unless crossings may have
// turned some over) counter-clockwise with area.
inline std::string CheckTriangles(const std::vector<Vec2>& points, const IndexTriangle* triangles, int count,
                                  bool counterClockwise = true)
{
    for (int i = 0; i < count; ++i)
    {
        for (int32_t corner : triangles[i].corners)
            if (corner < 0 || corner >= static_cast<int32_t>(points.size()))
                return "corner out of range in triangle " + std::to_string(i);
        const IndexTriangle& t = triangles[i];
        if (t.corners[0] == t.corners[1] || t.corners[1] == t.corners[2] || t.corners[0] == t.corners[2])
            return "triangle " + std::to_string(i) + " repeats a corner";
        if (counterClockwise && !(Area2(points[static_cast<std::size_t>(t.corners[0])], points[static_cast<std::size_t>(t.corners[1])],
                    points[static_cast<std::size_t>(t.corners[2])]) > 0.0))
            return "triangle " + std::to_string(i) + " is not counter-clockwise with area";
    }
    return "";
}

// Even-odd test of a point against a closed outline.
inline bool InsideOutline(const std::vector<Vec2>& outline, const Vec2& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    {
        const Vec2& a = outline[i];
        const Vec2& b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

inline std::string CheckInside(const std::vector<Vec2>& points, const IndexTriangle* triangles, int count,
                               const std::vector<Vec2>& outline)
{
    for (int i = 0; i < count; ++i)
    {
        const IndexTriangle& t = triangles[i];
        const Vec2& a = points[static_cast<std::size_t>(t.corners[0])];
        const Vec2& b = points[static_cast<std::size_t>(t.corners[1])];
        const Vec2& c = points[static_cast<std::size_t>(t.corners[2])];
        const Vec2 centroid((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f);
        if (!InsideOutline(outline, centroid))
            return "triangle " + std::to_string(i) + " lies outside the enclosed area";
    }
    return "";
}

inline double OutlineArea(const std::vector<Vec2>& outline)
{
    double sum = 0.0;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        sum += (static_cast<double>(outline[j].x) * outline[i].y - static_cast<double>(outline[i].x) * outline[j].y);
    return 0.5 * std::fabs(sum);
}

// Without crossings: the areas add up to the outline's and every segment is
// an edge of a triangle.
inline std::string CheckCover(const std::vector<Vec2>& points, const IndexTriangle* triangles, int count,
                              const std::vector<Vec2>& outline, const std::vector<std::pair<int32_t, int32_t>>& segments)
{
    double area = 0.0;
    for (int i = 0; i < count; ++i)
        area += 0.5 * Area2(points[static_cast<std::size_t>(triangles[i].corners[0])],
                            points[static_cast<std::size_t>(triangles[i].corners[1])],
                            points[static_cast<std::size_t>(triangles[i].corners[2])]);
    const double expected = OutlineArea(outline);
    if (std::fabs(area - expected) > 1e-3 * std::max(1.0, expected))
        return "areas add up to " + std::to_string(area) + ", not " + std::to_string(expected);
    for (const auto& [a, b] : segments)
    {
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
            for (int k = 0; k < 3 && !found; ++k)
            {
                const int32_t p = triangles[i].corners[k], q = triangles[i].corners[(k + 1) % 3];
                found = (p == a && q == b) || (p == b && q == a);
            }
        if (!found)
            return "segment " + std::to_string(a) + "-" + std::to_string(b) + " is no triangle edge";
    }
    return "";
}

// With crossings a corner moved to an input point may turn a triangle over;
// counted with orientation the triangles must still cover the outline once:
// their signed areas add up to its area, and at every sample point of a
// grid over its box (placed off the grid lines) the orientations of the
// triangles holding the point add up to 1 inside and 0 outside.
inline std::string CheckSignedCover(const std::vector<Vec2>& points, const IndexTriangle* triangles, int count,
                                    const std::vector<Vec2>& outline, int samplesPerSide = 97)
{
    const auto corner = [&](const IndexTriangle& t, int k) { return points[static_cast<std::size_t>(t.corners[k])]; };
    double area = 0.0;
    for (int i = 0; i < count; ++i)
        area += 0.5 * Area2(corner(triangles[i], 0), corner(triangles[i], 1), corner(triangles[i], 2));
    const double expected = OutlineArea(outline);
    if (std::fabs(area - expected) > 1e-4 * std::max(1.0, expected))
        return "signed areas add up to " + std::to_string(area) + ", not " + std::to_string(expected);
    Vec2 low = outline[0], high = outline[0];
    for (const Vec2& p : outline)
    {
        low = Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    for (int j = 0; j < samplesPerSide; ++j)
        for (int i = 0; i < samplesPerSide; ++i)
        {
            const Vec2 p(low.x + (high.x - low.x) * (static_cast<float>(i) + 0.4142f) / static_cast<float>(samplesPerSide),
                         low.y + (high.y - low.y) * (static_cast<float>(j) + 0.7321f) / static_cast<float>(samplesPerSide));
            int winding = 0;
            for (int t = 0; t < count; ++t)
            {
                const Vec2 a = corner(triangles[t], 0), b = corner(triangles[t], 1), c = corner(triangles[t], 2);
                const double whole = Area2(a, b, c);
                const double u = Area2(p, b, c), v = Area2(a, p, c), w = Area2(a, b, p);
                if (whole > 0.0 && u > 0.0 && v > 0.0 && w > 0.0)
                    ++winding;
                else if (whole < 0.0 && u < 0.0 && v < 0.0 && w < 0.0)
                    --winding;
            }
            if (winding != (InsideOutline(outline, p) ? 1 : 0))
                return "covered " + std::to_string(winding) + " times at (" + std::to_string(p.x) + ", " +
                       std::to_string(p.y) + ")";
        }
    return "";
}

} // namespace PlanarGraphChecks
} // namespace GAME
