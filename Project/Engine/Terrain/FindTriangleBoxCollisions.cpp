/*
 * Finds where a triangle touches an oriented box. TriangleBoxSeparation tries the triangle's face
 * normal, the three box axes and the nine edge-by-axis cross products, and keeps the shallowest
 * allowed overlap as depth and normal. If nothing separates the two, FindTriangleBoxCollisions
 * clips the triangle by the six box faces and turns the corners left into contacts that share that
 * one normal and depth. The face normal must be tried first, because it gives the depth the other
 * axes have to beat.
 */
#include "Engine/Terrain/FindTriangleBoxCollisions.h"

#include <algorithm>
#include <cmath>

namespace GAME {

void ProjectTriangle(const Vec3& axis, const Vec3& c0, const Vec3& c1, const Vec3& c2, float& min, float& max)
{
    const float d0 = axis.Dot(c0);
    const float d1 = axis.Dot(c1);
    const float d2 = axis.Dot(c2);
    min = std::min({d0, d1, d2});
    max = std::max({d0, d1, d2});
}

// The half-width is the sum of the half extents, each scaled by how far its box axis leans along
// the given one: extents (1, 2, 3) in an unrotated box on axis (0.6, 0.8, 0) give 0.6 + 1.6 = 2.2.
// The axis needs unit length for the result to be a distance.
void ProjectBox(const Vec3& axis, const OBBox& box, float& min, float& max)
{
    const Coords& p = box.placement;
    const Vec3& e = box.halfExtents;
    const float middle = axis.Dot(p.origin);
    const float radius =
        e.x * std::fabs(axis.Dot(p.xAxis)) + e.y * std::fabs(axis.Dot(p.yAxis)) + e.z * std::fabs(axis.Dot(p.zAxis));
    min = middle - radius;
    max = middle + radius;
}

namespace {

// One candidate axis after the face axis: false when it separates; otherwise
// the depth and normal shrink to it when it is shallower on the side the
// triangle's normal allows.
bool TestAxis(const Vec3& axis, const Vec3& faceNormal, float boxMin, float boxMax, float triangleMin,
              float triangleMax, float& depth, Vec3& normal)
{
    if (boxMax < triangleMin || triangleMax < boxMin)
        return false;
    // The box can leave along -axis or +axis; only the direction that points with the face normal
    // is taken, so the normal stays on the triangle's front side. A box from 0 to 2 against a
    // triangle from 1.5 to 4 overlaps by 0.5 towards -axis. An axis square to the face normal can
    // separate but never sets the depth.
    const float side = axis.Dot(faceNormal);
    if (boxMax - triangleMin < depth && side < 0.0f)
    {
        depth = boxMax - triangleMin;
        normal = -axis;
    }
    if (triangleMax - boxMin < depth && side > 0.0f)
    {
        depth = triangleMax - boxMin;
        normal = axis;
    }
    return true;
}

} // namespace

bool TriangleBoxSeparation(const Vec3& c0, const Vec3& c1, const Vec3& c2, const OBBox& box, float& depth,
                           Vec3& normal)
{
    const Vec3 edges[3] = {c1 - c0, c2 - c0, c2 - c1};
    const Vec3 faceNormal = edges[0].Cross(edges[1]).Unit();

    // The triangle lies flat on its own normal, so one number is its whole interval.
    const float height = faceNormal.Dot(c0);
    float boxMin = 0.0f;
    float boxMax = 0.0f;
    ProjectBox(faceNormal, box, boxMin, boxMax);
    if (boxMax < height || height < boxMin)
        return false;
    // How far the box reaches behind the face: a plane at 0 and a box from -0.25 to 1.75 give
    // 0.25.
    depth = height - boxMin;
    normal = faceNormal;

    const Coords& p = box.placement;
    const Vec3 axes[3] = {p.xAxis, p.yAxis, p.zAxis};
    const float extents[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float triangleMin = 0.0f;
    float triangleMax = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        ProjectTriangle(axes[i], c0, c1, c2, triangleMin, triangleMax);
        const float middle = axes[i].Dot(p.origin);
        if (!TestAxis(axes[i], faceNormal, middle - extents[i], middle + extents[i], triangleMin, triangleMax, depth,
                      normal))
            return false;
    }

    for (const Vec3& edge : edges)
    {
        for (const Vec3& boxAxis : axes)
        {
            const Vec3 cross = edge.Cross(boxAxis);
            // An edge parallel to the box axis gives no direction to test.
            if (!(cross.LengthSquared() > 0.0f))
                continue;
            const Vec3 axis = cross.Unit();
            ProjectTriangle(axis, c0, c1, c2, triangleMin, triangleMax);
            ProjectBox(axis, box, boxMin, boxMax);
            if (!TestAxis(axis, faceNormal, boxMin, boxMax, triangleMin, triangleMax, depth, normal))
                return false;
        }
    }
    return true;
}

void ClipPolygonByPlane(const ClipPlane& plane, ClipPolygon& polygon)
{
    const int count = std::min(polygon.count, ClipPolygon::kCapacity);
    if (count <= 0)
        return;
    float values[ClipPolygon::kCapacity];
    int inside = 0;
    const float tolerance = 0.0001f * std::fabs(plane.offset);
    for (int i = 0; i < count; ++i)
    {
        values[i] = plane.normal.Dot(polygon.vertices[i]) + plane.offset + tolerance;
        if (values[i] >= 0.0f)
            ++inside;
    }
    if (inside == 0)
    {
        polygon.count = 0;
        return;
    }
    if (inside == count)
        return;

    // Built apart, since the loop still reads the old corners.
    ClipPolygon clipped;
    auto append = [&clipped](const Vec3& v) {
        if (clipped.count < ClipPolygon::kCapacity)
            clipped.vertices[clipped.count++] = v;
    };
    for (int i = 0; i < count; ++i)
    {
        const int previous = i == 0 ? count - 1 : i - 1;
        const Vec3& a = polygon.vertices[previous];
        const Vec3& b = polygon.vertices[i];
        const float sa = values[previous];
        const float sb = values[i];
        const bool aInside = sa >= 0.0f;
        const bool bInside = sb >= 0.0f;
        // One end is inside and the other is not, so sb - sa cannot be zero. With sa 3 and sb -1
        // the factor is -1 / -4 = 0.25, a quarter of the way from b to a. Adding the crossing
        // before b keeps the corners in order.
        if (aInside != bInside)
            append(b + (a - b) * (sb / (sb - sa)));
        if (bInside)
            append(b);
    }
    polygon = clipped;
}

int FindTriangleBoxCollisions(const Vec3& c0, const Vec3& c1, const Vec3& c2, const OBBox& box,
                              CollisionContact* contacts, int maximum)
{
    float depth = 0.0f;
    Vec3 normal;
    if (!TriangleBoxSeparation(c0, c1, c2, box, depth, normal))
        return 0;

    ClipPolygon polygon;
    polygon.vertices[0] = c0;
    polygon.vertices[1] = c1;
    polygon.vertices[2] = c2;
    polygon.count = 3;

    const Coords& p = box.placement;
    const Vec3 axes[3] = {p.xAxis, p.yAxis, p.zAxis};
    const float extents[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    // The three far faces, then the three near ones.
    for (int i = 0; i < 3; ++i)
        ClipPolygonByPlane(ClipPlane{-axes[i], (p.origin + axes[i] * extents[i]).Dot(axes[i])}, polygon);
    // For a box centred at 5 with half extent 2, the far plane keeps positions up to 7 and this
    // one those from 3, each widened by the clip tolerance.
    for (int i = 0; i < 3; ++i)
        ClipPolygonByPlane(ClipPlane{axes[i], -(p.origin - axes[i] * extents[i]).Dot(axes[i])}, polygon);

    if (contacts == nullptr)
        return 0;
    // A negative maximum counts as 0; with too little room the first corners are kept.
    const int written = std::min(polygon.count, std::max(maximum, 0));
    for (int i = 0; i < written; ++i)
    {
        contacts[i].point = polygon.vertices[i];
        contacts[i].normal = normal;
        contacts[i].depth = depth;
        contacts[i].surface = PhysicsSurface::None;
    }
    return written;
}

} // namespace GAME
