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

// Indices in range, counter-clockwise, with area.
inline std::string CheckTriangles(const std::vector<Vec2>& points, const IndexTriangle* triangles, int count)
{
    for (int i = 0; i < count; ++i)
    {
        for (int32_t corner : triangles[i].corners)
            if (corner < 0 || corner >= static_cast<int32_t>(points.size()))
                return "corner out of range in triangle " + std::to_string(i);
        const IndexTriangle& t = triangles[i];
        if (!(Area2(points[static_cast<std::size_t>(t.corners[0])], points[static_cast<std::size_t>(t.corners[1])],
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

} // namespace PlanarGraphChecks
} // namespace GAME
