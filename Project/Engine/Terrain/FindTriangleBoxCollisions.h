#pragma once

#include "Engine/Math/Collision.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// A convex polygon being clipped: a triangle cut by six planes keeps at most
// nine corners, so sixteen leave room without allocating.
struct ClipPolygon
{
    static constexpr int kCapacity = 16;

    Vec3 vertices[kCapacity];
    int count = 0;
};

// Keeps the points v with normal . v + offset + 0.0001 |offset| >= 0; the
// tolerance grows with the plane's distance from the origin.
struct ClipPlane
{
    Vec3 normal;
    float offset = 0.0f;
};

// The smallest and largest projection of the corners on the axis.
void ProjectTriangle(const Vec3& axis, const Vec3& c0, const Vec3& c1, const Vec3& c2, float& min, float& max);
// The box's interval on the axis.
void ProjectBox(const Vec3& axis, const OBBox& box, float& min, float& max);

// The separating-axis test of a triangle and a box: false when an axis
// separates them (intervals that only touch do not); otherwise true with the
// smallest penetration depth and its normal. A triangle without area has no
// face normal, so the result means nothing for it.
bool TriangleBoxSeparation(const Vec3& c0, const Vec3& c1, const Vec3& c2, const OBBox& box, float& depth,
                           Vec3& normal);

// Cuts the polygon by the plane, keeping the inside part in order.
void ClipPolygonByPlane(const ClipPlane& plane, ClipPolygon& polygon);

// The contacts of a triangle with a box: the triangle clipped by the box's six
// faces, each remaining corner a contact with the separation normal and depth
// and surface 100 (the caller sets the entity). Returns how many were written,
// at most `maximum`; 0 when they do not touch.
int FindTriangleBoxCollisions(const Vec3& c0, const Vec3& c1, const Vec3& c2, const OBBox& box,
                              CollisionContact* contacts, int maximum);

} // namespace GAME
