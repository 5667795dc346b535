#pragma once

// Plane geometry on library points: convex outlines, their Minkowski sums and
// the exact tests the collision queries are made of.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace GAME::PathModule {

struct Point
{
    int64_t x = 0;
    int64_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

// Positive when c lies to the left of a -> b.
inline int64_t Cross(const Point& a, const Point& b, const Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Counter-clockwise hull without collinear points; fewer than 3 points when degenerate.
std::vector<Point> ConvexHull(std::vector<Point> points);

// The hull of every sum a + b.
std::vector<Point> MinkowskiSum(const std::vector<Point>& a, const std::vector<Point>& b);

// True when the points (either orientation) form a convex polygon with area.
bool IsConvexOutline(const std::vector<Point>& points);

struct Box
{
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;

    bool Overlaps(const Box& other) const
    {
        return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
};

Box BoundsOf(const Point* points, size_t count);

// A set of counter-clockwise convex polygons with a bucket grid over them.
class ConvexSet
{
public:
    void Clear();
    void Add(const std::vector<Point>& polygon);
    // Builds the bucket grid; call after the last Add. A set without it is
    // searched whole, which suits the few agents of a collision context.
    void Index();

    size_t Count() const { return polygons.size(); }
    const Point* Vertices(size_t polygon, size_t& count) const
    {
        count = polygons[polygon].count;
        return points.data() + polygons[polygon].first;
    }

    // Whether p lies strictly inside any polygon.
    bool ContainsStrictly(const Point& p) const;
    // Whether the segment a -> b meets the inside of any polygon.
    bool SegmentBlocked(double ax, double ay, double bx, double by) const;
    // Every open interval of a -> b (parameters 0 ... 1) inside a polygon.
    void BlockedIntervals(double ax, double ay, double bx, double by, std::vector<std::pair<double, double>>& out) const;
    // The polygon that a -> b enters first, with where it enters; false when none.
    bool FirstBlocking(double ax, double ay, double bx, double by, std::vector<Point>& polygon, double& entry) const;

    // The flat form saved in preprocess buffers.
    const std::vector<Point>& AllPoints() const { return points; }

private:
    struct Polygon
    {
        uint32_t first;
        uint32_t count;
        Box box;
    };

    template <typename Visit> void VisitAlongSegment(double ax, double ay, double bx, double by, Visit visit) const;

    std::vector<Point> points;
    std::vector<Polygon> polygons;
    // Buckets in rows; bucketStart has one more entry than there are buckets.
    int64_t originX = 0, originY = 0, bucketSize = 256;
    int64_t columns = 0, rows = 0;
    std::vector<uint32_t> bucketStart;
    std::vector<uint32_t> bucketItems;
    mutable std::vector<uint32_t> visitStamp;
    mutable uint32_t stamp = 0;
    bool indexed = false;
};

bool PolygonContainsStrictly(const Point* polygon, size_t count, const Point& p);
// The open parameter interval (t0, t1) within [0, 1] where a -> b lies inside the
// polygon; false when there is none.
bool SegmentInsideInterval(const Point* polygon, size_t count, double ax, double ay, double bx, double by, double& t0,
                           double& t1);

} // namespace GAME::PathModule
