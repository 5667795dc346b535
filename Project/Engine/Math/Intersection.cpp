/*
 * Answers where rays, lines, segments and circles meet, how far a point lies from a segment, and
 * which points bound a planar set. The work is stateless, with results passing through return
 * values and reference parameters. The ray query solves for the plane first, then drops to 2-D for
 * the inside test. The segment query solves the two infinite lines first, then checks the
 * parameters against [0, 1]. The hull splits its points into two chains and refines each
 * recursively. Signs of the 2-D cross product decide sides throughout.
 */
#include "Engine/Math/Intersection.h"

namespace GAME {

namespace {

// Positive when b lies anticlockwise of a with x right and y up: (1,0) and (0,1) give 1, swapped
// they give -1. Zero means parallel, or that one vector is zero.
float Cross2D(const Vec2& a, const Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Whether `point`, lying in the triangle's plane, is inside the triangle
// (edges included), tested in the coordinate plane that drops `droppedAxis`.
bool PointInTriangle(const Vec3& point, const Vec3& a, const Vec3& b, const Vec3& c, int droppedAxis)
{
    // The two kept axes: dropping 0 keeps 1 and 2, dropping 1 keeps 0 and 2, dropping 2 keeps 0
    // and 1.
    const int u = droppedAxis == 0 ? 1 : 0;
    const int v = droppedAxis == 2 ? 1 : 2;
    const Vec2 corners[3] = {Vec2(a[u], a[v]), Vec2(b[u], b[v]), Vec2(c[u], c[v])};
    const Vec2 q(point[u], point[v]);
    bool anyNegative = false;
    bool anyPositive = false;
    for (int i = 0; i < 3; ++i) {
        const Vec2& from = corners[i];
        const Vec2& to = corners[(i + 1) % 3];
        const float side = Cross2D(to - from, q - from);
        anyNegative = anyNegative || side < 0.0f;
        anyPositive = anyPositive || side > 0.0f;
    }
    // The projected triangle may wind either way, so either sign is accepted as long as the three
    // edges agree. A zero side lies on an edge line and vetoes nothing.
    return !(anyNegative && anyPositive);
}

// Quickhull step over `set` for the directed edge a-b: emits the hull points
// beyond the edge, ending with b.
void HullStep(const std::vector<Vec2>& set, const Vec2& a, const Vec2& b, std::vector<Vec2>& hull)
{
    // The cross product with a fixed edge grows in proportion to the distance from it, so the
    // largest one finds the farthest point without a square root.
    const Vec2 edge = b - a;
    const Vec2* farthest = nullptr;
    float farthestCross = 0.0f;
    for (const Vec2& p : set) {
        const float cross = Cross2D(edge, p - a);
        if (cross > farthestCross) {
            farthestCross = cross;
            farthest = &p;
        }
    }
    if (farthest == nullptr) {
        hull.push_back(b);
        return;
    }
    // The apex gives a zero cross product against both new edges, so it enters neither list. Each
    // deeper call thus gets a smaller set and the recursion ends. Points inside triangle a, apex,
    // b are dropped here for good.
    const Vec2 apex = *farthest;
    std::vector<Vec2> beyondFirst;
    std::vector<Vec2> beyondSecond;
    for (const Vec2& p : set) {
        if (Cross2D(apex - a, p - a) > 0.0f)
            beyondFirst.push_back(p);
        else if (Cross2D(b - apex, p - apex) > 0.0f)
            beyondSecond.push_back(p);
    }
    // The order matters: the first call ends by emitting the apex, the second by emitting b, which
    // keeps the chain in sequence.
    HullStep(beyondFirst, a, apex, hull);
    HullStep(beyondSecond, apex, b, hull);
}

} // namespace

float IntersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                           const Vec3& c, Vec3& hitPoint)
{
    const Vec3 normal = (b - a).Cross(c - a).Unit();
    if (!normal.IsFinite())
        return kNoHitDistance; // no area, no plane
    // Makes normal . p + planeDistance zero on the plane, so fromPlane is the signed height of the
    // origin above it.
    const float planeDistance = -normal.Dot(a);
    const float fromPlane = normal.Dot(origin) + planeDistance;

    float t;
    Vec3 point;
    if (Abs(fromPlane) <= 1e-7f * (1.0f + Abs(fromPlane))) {
        t = 0.0f;
        point = origin;
    } else {
        const float approach = normal.Dot(direction);
        if (approach == 0.0f)
            return kNoHitDistance;
        // Counted in lengths of `direction`, so it is a distance only for a unit direction. From
        // height 5 with approach -1, t is 5; with approach +1 it is -5, a plane behind the origin.
        t = -fromPlane / approach;
        if (t < 0.0f)
            return kNoHitDistance;
        point = origin + direction * t;
    }
    // Dropping the axis where the normal is largest keeps the projected triangle as wide as
    // possible; another axis could flatten it to a line.
    if (!PointInTriangle(point, a, b, c, normal.GetLargestAxis()))
        return kNoHitDistance;
    hitPoint = point;
    return t;
}

float IntersectRayTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c)
{
    Vec3 hitPoint;
    return IntersectRayTriangle(ray.origin, ray.direction, a, b, c, hitPoint);
}

LineRelation2D IntersectLines2D(const Vec2& p0, const Vec2& d0, const Vec2& p1, const Vec2& d1, Vec2& point,
                                float& s, float& t)
{
    // Relative tolerance on the sine of the angle between the lines.
    constexpr float kTolerance = 1e-6f;
    const Vec2 between = p1 - p0;
    const float k = Cross2D(d0, d1);
    // Both sides are squared, so lines count as crossing when the sine of their angle exceeds
    // about 0.001, whatever the lengths of d0 and d1.
    if (k * k > kTolerance * d0.LengthSquared() * d1.LengthSquared()) {
        // Crossing p0 + s d0 = p1 + t d1 with d1 removes t, and with d0 removes s. For p0 (0,0),
        // d0 (4,0), p1 (2,-1), d1 (0,2): k is 8, s = 4/8, t = 4/8 and the point is (2,0).
        s = Cross2D(between, d1) / k;
        t = Cross2D(between, d0) / k;
        point = p0 + d0 * s;
        return LineRelation2D::Crossing;
    }
    const float offset = Cross2D(between, d0);
    if (offset * offset > kTolerance * d0.LengthSquared() * between.LengthSquared())
        return LineRelation2D::Parallel;
    return LineRelation2D::Coincident;
}

bool SegmentsIntersect2D(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1)
{
    float s, t;
    return SegmentsIntersect2D(a0, a1, b0, b1, s, t);
}

bool SegmentsIntersect2D(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1, float& s, float& t)
{
    if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1)
        return false;
    Vec2 point;
    if (IntersectLines2D(a0, a1 - a0, b0, b1 - b0, point, s, t) != LineRelation2D::Crossing)
        return false;
    // The bounds are inclusive, so an end of one segment touching the middle of the other counts
    // as crossing.
    return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

float PointToSegmentDistance(const Vec2& a, const Vec2& b, const Vec2& p, float& t)
{
    const Vec2 d = b - a;
    const float lengthSquared = d.Dot(d);
    if (lengthSquared == 0.0f) {
        t = 0.0f;
        return (p - a).Length();
    }
    // Projects p onto the line: for a (0,0), b (4,0), p (1,3), t = 4/16 = 0.25, the foot is (1,0)
    // and the distance 3.
    t = d.Dot(p - a) / lengthSquared;
    if (t < 0.0f) {
        t = 0.0f;
        return (p - a).Length();
    }
    if (t > 1.0f) {
        t = 1.0f;
        return (p - b).Length();
    }
    return (p - (a + d * t)).Length();
}

bool IntersectCircles2D(const Vec2& c0, float r0, const Vec2& c1, float r1, Vec2& first, Vec2& second)
{
    const Vec2 between = c1 - c0;
    const float distance = between.Length();
    // Too far apart, or one circle wholly inside the other. Touching circles pass and give the
    // same point twice, up to rounding.
    if (distance > r0 + r1 || distance < Abs(r0 - r1))
        return false;
    if (distance == 0.0f)
        return false; // same centre: no crossing points, or all of them
    // Foot of the chord on the line of centres, and half the chord.
    const float along = (r0 * r0 - r1 * r1 + distance * distance) / (2.0f * distance);
    // Rounding can push the difference just below zero when the circles touch, hence the Max. With
    // both radii 5 and centres 6 apart, along is 3 and halfChord 4.
    const float halfChord = Sqrt(Max(r0 * r0 - along * along, 0.0f));
    const Vec2 unit = between / distance;
    const Vec2 foot = c0 + unit * along;
    const Vec2 left(-unit.y, unit.x);
    first = foot + left * halfChord;
    second = foot - left * halfChord;
    return true;
}

void ComputeConvexHull2D(const std::vector<Vec2>& points, std::vector<Vec2>& hull)
{
    // Clearing comes before any reading, so `hull` must not be the same vector as `points`.
    hull.clear();
    if (points.empty())
        return;
    size_t leftmost = 0;
    size_t rightmost = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].x < points[leftmost].x)
            leftmost = i;
        if (points[i].x > points[rightmost].x)
            rightmost = i;
    }
    const Vec2 left = points[leftmost];
    const Vec2 right = points[rightmost];
    std::vector<Vec2> upper;
    std::vector<Vec2> lower;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == leftmost || i == rightmost)
            continue;
        // Points on the line between the extremes fall into the lower set, where HullStep discards
        // them because their cross product is not positive.
        if (Cross2D(right - left, points[i] - left) > 0.0f)
            upper.push_back(points[i]);
        else
            lower.push_back(points[i]);
    }
    // HullStep looks to the left of its edge, so the lower chain runs from right to left. For
    // (0,0), (4,0), (2,3), (2,1) the result is (2,3), (4,0), (0,0).
    HullStep(upper, left, right, hull);
    HullStep(lower, right, left, hull);
}

} // namespace GAME
