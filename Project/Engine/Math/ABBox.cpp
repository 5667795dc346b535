/*
 * Builds, grows and tests axis-aligned boxes that are stored as a centre and half extents. Growing
 * goes through the minimum and maximum corners and converts back by halving their sum and
 * difference. The overlap tests look for a separating axis or compare distances, while the ray and
 * frustum tests work on face planes and extreme corners. The tests leave the box unchanged, and
 * they expect half extents that are not negative.
 */
#include "Engine/Math/ABBox.h"

#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Sphere.h"

namespace GAME {

// The reach along a world axis is the sum of what the three box axes contribute to it, signs
// dropped. Half extents (2, 1, 1) turned 45 degrees about y give about 2.12 in x and z, and 1 in
// y.
ABBox ABBox::FromOBBox(const OBBox& box)
{
    const Coords& p = box.placement;
    const Vec3& h = box.halfExtents;
    ABBox result;
    result.centre = p.origin;
    for (int i = 0; i < 3; ++i)
        result.halfExtents[i] = Abs(h.x * p.xAxis[i]) + Abs(h.y * p.yAxis[i]) + Abs(h.z * p.zAxis[i]);
    return result;
}

bool ABBox::Contains(const Vec3& point) const
{
    for (int i = 0; i < 3; ++i) {
        // Written as a negated comparison so that a NaN, which fails every comparison, returns
        // false.
        if (!(Abs(point[i] - centre[i]) <= halfExtents[i]))
            return false;
    }
    return true;
}

void ABBox::Merge(const Vec3& otherCentre, const Vec3& otherHalfExtents)
{
    // Both corners are taken before centre is overwritten, since each reads the old values. On one
    // axis, centre 0 with half 1 merged with centre 4 with half 1 spans -1 to 5, giving centre 2
    // and half 3.
    const Vec3 upper = Max(centre + halfExtents, otherCentre + otherHalfExtents);
    const Vec3 lower = Min(centre - halfExtents, otherCentre - otherHalfExtents);
    centre = (upper + lower) * 0.5f;
    halfExtents = (upper - lower) * 0.5f;
}

void ABBox::AddPoints(const Vec3* points, unsigned count)
{
    if (points == nullptr || count == 0)
        return;
    // The search starts from the current box, as there is no empty state; to enclose points alone,
    // a caller must first place a flat box on one of them.
    Vec3 upper = GetMax();
    Vec3 lower = GetMin();
    for (unsigned i = 0; i < count; ++i) {
        upper = Max(upper, points[i]);
        lower = Min(lower, points[i]);
    }
    centre = (upper + lower) * 0.5f;
    halfExtents = (upper - lower) * 0.5f;
}

void ABBox::GetCorners(Vec3 corners[8]) const
{
    const Vec3 lo = GetMin();
    const Vec3 hi = GetMax();
    corners[0] = Vec3(lo.x, lo.y, lo.z);
    corners[1] = Vec3(hi.x, lo.y, lo.z);
    corners[2] = Vec3(hi.x, lo.y, hi.z);
    corners[3] = Vec3(lo.x, lo.y, hi.z);
    corners[4] = Vec3(lo.x, hi.y, lo.z);
    corners[5] = Vec3(hi.x, hi.y, lo.z);
    corners[6] = Vec3(hi.x, hi.y, hi.z);
    corners[7] = Vec3(lo.x, hi.y, hi.z);
}

// The result counts in lengths of ray.direction, so it is a true distance only for a unit
// direction. From outside, the ray can enter only through the candidate plane it reaches last. For
// a box from -1 to 1, origin (-3, 0, -2) and direction (1, 0, 1) give 2 for x and 1 for z; the
// point at 2 is (-1, 0, 0), which is on the box.
float ABBox::GetIntersection(const Ray& ray) const
{
    // Candidate planes: on each axis the face the origin lies beyond, if any.
    const Vec3 lo = GetMin();
    const Vec3 hi = GetMax();
    bool inside = true;
    float t[3] = {-1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 3; ++i) {
        float plane;
        if (ray.origin[i] < lo[i])
            plane = lo[i];
        else if (ray.origin[i] > hi[i])
            plane = hi[i];
        else
            continue;
        inside = false;
        // A ray parallel to the plane keeps -1, which avoids a division by zero. If another axis
        // is chosen, the check of the hit point still rejects the ray on this one.
        if (ray.direction[i] != 0.0f)
            t[i] = (plane - ray.origin[i]) / ray.direction[i];
    }
    if (inside)
        return 0.0f;

    int axis = 0;
    for (int i = 1; i < 3; ++i) {
        if (t[i] > t[axis])
            axis = i;
    }
    // No positive value means the candidate planes are behind the origin or never reached.
    if (!(t[axis] > 0.0f))
        return kNoHitDistance;

    const Vec3 hit = ray.GetPoint(t[axis]);
    for (int i = 0; i < 3; ++i) {
        // The chosen axis is skipped because rounding could put the hit just off its own plane.
        if (i != axis && (hit[i] < lo[i] || hit[i] > hi[i]))
            return kNoHitDistance;
    }
    return t[axis];
}

bool ABBox::Intersects(const ABBox& other) const
{
    for (int i = 0; i < 3; ++i) {
        if (!(Abs(centre[i] - other.centre[i]) <= halfExtents[i] + other.halfExtents[i]))
            return false;
    }
    return true;
}

bool ABBox::Intersects(const Sphere& sphere) const
{
    const Vec3 lo = GetMin();
    const Vec3 hi = GetMax();
    // Sums the squared gap to the nearest point of the box, which avoids a square root. A centre
    // inside adds nothing, so even radius 0 overlaps there.
    float distanceSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = sphere.centre[i];
        if (c < lo[i])
            distanceSquared += (lo[i] - c) * (lo[i] - c);
        else if (c > hi[i])
            distanceSquared += (c - hi[i]) * (c - hi[i]);
    }
    return distanceSquared <= sphere.radius * sphere.radius;
}

// Tries 15 axes and stops at the first that separates the boxes. The oriented box's axes must be
// perpendicular and of unit length, because its half extents are compared directly with
// projections onto them.
bool ABBox::Intersects(const OBBox& box) const
{
    // Separating axes. rotation[i][j] is component i of the oriented box's axis j,
    // i.e. world axis i dotted with box axis j.
    const Vec3* axes[3] = {&box.placement.xAxis, &box.placement.yAxis, &box.placement.zAxis};
    // Nearly parallel edges make cross products near zero; the epsilon keeps
    // them from separating boxes that overlap.
    constexpr float kEpsilon = 0.0001f;
    float rotation[3][3];
    float absRotation[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rotation[i][j] = (*axes[j])[i];
            absRotation[i][j] = Abs(rotation[i][j]) + kEpsilon;
        }
    }
    const Vec3 t = box.placement.origin - centre;
    const Vec3& a = halfExtents;
    const Vec3& b = box.halfExtents;

    for (int i = 0; i < 3; ++i) { // world axes
        const float rb = b.x * absRotation[i][0] + b.y * absRotation[i][1] + b.z * absRotation[i][2];
        if (Abs(t[i]) > a[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) { // box axes
        const float ra = a.x * absRotation[0][j] + a.y * absRotation[1][j] + a.z * absRotation[2][j];
        if (Abs(t.Dot(*axes[j])) > ra + b[j])
            return false;
    }
    // The cross product has no component along world axis i, so only the other two enter. It is
    // not normalised, which is harmless because both sides of the comparison scale alike.
    for (int i = 0; i < 3; ++i) { // world axis i x box axis j
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absRotation[i2][j] + a[i2] * absRotation[i1][j];
            const float rb = b[j1] * absRotation[i][j2] + b[j2] * absRotation[i][j1];
            if (Abs(t[i2] * rotation[i1][j] - t[i1] * rotation[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

} // namespace GAME

namespace GAME {

// Plane normals point into the frustum. A box outside near an edge or corner, but not wholly
// behind a single plane, still gives 1.
int ABBox::ClassifyFrustum(const Frustum& frustum) const
{
    const unsigned count = frustum.GetNumPlanes();
    if (count == 0)
        return 0;
    int result = 2;
    for (unsigned i = 0; i < count; ++i) {
        const Plane& plane = frustum.GetPlane(i);
        const Vec3& n = plane.normal;
        // The corner farthest along the normal, and the one farthest against it.
        const Vec3 far(centre.x + (n.x >= 0.0f ? halfExtents.x : -halfExtents.x),
                       centre.y + (n.y >= 0.0f ? halfExtents.y : -halfExtents.y),
                       centre.z + (n.z >= 0.0f ? halfExtents.z : -halfExtents.z));
        // Mirrors the far corner through the centre: centre 3 and far 4 give near 2.
        const Vec3 near(2.0f * centre.x - far.x, 2.0f * centre.y - far.y, 2.0f * centre.z - far.z);
        if (n.Dot(far) + plane.distance < 0.0f)
            return 0;
        // Carries on instead of returning, since a later plane may still put the whole box
        // outside.
        if (n.Dot(near) + plane.distance < 0.0f)
            result = 1;
    }
    return result;
}

} // namespace GAME
