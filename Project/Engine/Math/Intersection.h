#pragma once

#include <vector>

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// Result of a ray query: the distance along the ray to the nearest hit, the hit
// point and the surface hit. Empty (no hit) until a query fills it.
struct Intersection
{
    float distance = kNoHitDistance;
    Vec3 point;
    PhysicsSurface surface = PhysicsSurface::None;

    bool IsHit() const { return distance < kNoHitDistance; }
};

// Distance along a ray to a triangle (corners a, b, c), or the no-hit value. A ray
// starting on the triangle answers 0. A ray parallel to the triangle's plane, one
// pointing away from it and a triangle without area all miss. On a hit, hitPoint
// receives the point hit; on a miss it is left alone.
float IntersectRayTriangle(const Vec3& origin, const Vec3& direction, const Vec3& a, const Vec3& b,
                           const Vec3& c, Vec3& hitPoint);
float IntersectRayTriangle(const Ray& ray, const Vec3& a, const Vec3& b, const Vec3& c);

// How two 2-D lines meet.
enum class LineRelation2D
{
    Crossing,   // in one point
    Parallel,   // never
    Coincident, // they are the same line
};

// Lines p0 + s d0 and p1 + t d1. For crossing lines, point, s and t receive the
// crossing; otherwise they are left alone.
LineRelation2D IntersectLines2D(const Vec2& p0, const Vec2& d0, const Vec2& p1, const Vec2& d1, Vec2& point,
                                float& s, float& t);

// Whether segments a0-a1 and b0-b1 cross. Segments that share an end point, are
// parallel or lie on one line do not. The second form also hands back the line
// parameters of the crossing of the two lines (along a, along b) whenever the
// lines cross.
bool SegmentsIntersect2D(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1);
bool SegmentsIntersect2D(const Vec2& a0, const Vec2& a1, const Vec2& b0, const Vec2& b1, float& s, float& t);

// The distance from p to the segment a-b; t receives the parameter of the
// nearest point, clamped to [0, 1]. A segment whose ends coincide is that
// point (t = 0).
float PointToSegmentDistance(const Vec2& a, const Vec2& b, const Vec2& p, float& t);

// The two points where circles (c0, r0) and (c1, r1) meet, `first` on the left of
// the line from c0 to c1. False, leaving the outputs alone, when the circles do
// not meet or share their centre.
bool IntersectCircles2D(const Vec2& c0, float r0, const Vec2& c1, float r1, Vec2& first, Vec2& second);

// The convex hull of a point set (quickhull): along the upper chain from the
// leftmost point to the rightmost, then back along the lower chain, ending with
// the leftmost point. Points on the hull's edges are left out. Replaces `hull`.
void ComputeConvexHull2D(const std::vector<Vec2>& points, std::vector<Vec2>& hull);

} // namespace GAME
