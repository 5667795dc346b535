/*
 * Builds planes and display polygons from boxes by classing each face against an eye point or a
 * direction; the edges whose two faces differ form the outline. Through makes a trial plane for
 * such an edge, and its sign at the box centre picks the point order. ConvexVolume clips faces by
 * the planes it holds at that moment, so planes have to be added before faces. GetSweptFrustum
 * runs the same outline search but fills a Frustum directly.
 */
#include "Engine/Math/ConvexVolume.h"

#include "Engine/Math/ABBox.h"

namespace GAME {

namespace {

// A box as centre, unit axes and half extents, with its faces and edges.
struct BoxShape
{
    Vec3 centre;
    Vec3 axes[3];
    float half[3];

    explicit BoxShape(const OBBox& box)
        : centre(box.placement.origin), axes{box.placement.xAxis, box.placement.yAxis, box.placement.zAxis},
          half{box.halfExtents.x, box.halfExtents.y, box.halfExtents.z}
    {
    }
    // Face `axis` on the side `sign` (±1): outward normal and centre.
    Vec3 Normal(int axis, float sign) const { return axes[axis] * sign; }
    Vec3 FaceCentre(int axis, float sign) const { return centre + axes[axis] * (sign * half[axis]); }
    Vec3 Corner(const float signs[3]) const
    {
        return centre + axes[0] * (signs[0] * half[0]) + axes[1] * (signs[1] * half[1]) +
               axes[2] * (signs[2] * half[2]);
    }
};

// Calls visit(first face, second face, corner 1, corner 2) for each of the
// twelve edges: the faces are (axis, sign) pairs.
template <class Visit>
void ForEachEdge(const BoxShape& box, Visit visit)
{
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
        {
            // The three axis indices sum to 3, so this is the axis the edge runs along: faces on
            // axes 0 and 2 meet in an edge along 1. Three axis pairs times four sign pairs give
            // the twelve edges.
            const int c = 3 - a - b;
            for (float sa : {1.0f, -1.0f})
                for (float sb : {1.0f, -1.0f})
                {
                    float low[3];
                    float high[3];
                    low[a] = high[a] = sa;
                    low[b] = high[b] = sb;
                    low[c] = -1.0f;
                    high[c] = 1.0f;
                    visit(a, sa, b, sb, box.Corner(low), box.Corner(high));
                }
        }
}

// The order of the points decides which side is positive: exchanging two of them turns the plane
// over, and the callers use that to orient it.
Plane Through(const Vec3& a, const Vec3& b, const Vec3& c)
{
    Plane plane;
    plane.SetFromPoints(a, b, c);
    return plane;
}

} // namespace

Frustum ConvexVolume::GetFrustum() const
{
    Frustum frustum;
    // Frustum counts distances of zero or more as inside, so a volume from AddBoxSweep, with its
    // box on the negative side, comes out with the box inside. The loop ends once the frustum is
    // full.
    for (const Plane& plane : planes)
        if (!frustum.AddPlane(Plane(plane.normal * -1.0f, -plane.distance)))
            break;
    return frustum;
}

void ConvexVolume::AddClippedFace(const Polygon& polygon) { AddClippedFace(polygon, planes); }

void ConvexVolume::AddClippedFace(const Polygon& polygon, const std::vector<Plane>& clippers)
{
    Polygon clipped = polygon;
    for (const Plane& plane : clippers)
        ClipPolygonByPlane(clipped, plane);
    if (clipped.size() > 2)
        faces.push_back(std::move(clipped));
}

void ConvexVolume::AddWedge(const Vec3& a, const Vec3& b, const Vec3& c)
{
    planes.push_back(Through(a, b, c));
    wedges.push_back({a, a + (b - a).Unit() * 1000.0f, a + (c - a).Unit() * 1000.0f});
}

void ConvexVolume::AddBoxFromPoint(const Vec3& eye, float distance, const OBBox& box)
{
    const BoxShape shape(box);
    auto facesEye = [&](int axis, float sign) {
        return (eye - shape.FaceCentre(axis, sign)).Dot(shape.Normal(axis, sign)) > 0.0f;
    };
    ForEachEdge(shape, [&](int a, float sa, int b, float sb, const Vec3& c1, const Vec3& c2) {
        // An edge is on the outline when just one of its faces sees the eye. For a box of half
        // extent 1 at the origin and the eye at (5, 0, 0), only +X does (5 - 1 > 0), so its four
        // edges pass. From inside the box no face does, and just the closing plane is added.
        if (facesEye(a, sa) == facesEye(b, sb))
            return;
        // Inner side toward the box.
        if (Through(eye, c1, c2).GetSignedDistance(shape.centre) >= 0.0f)
            AddWedge(eye, c1, c2);
        else
            AddWedge(eye, c2, c1);
    });
    const Vec3 direction = (shape.centre - eye).Unit();
    Plane closing;
    closing.SetFromNormalAndPoint(direction * -1.0f, eye + direction * distance);
    planes.push_back(closing);
}

void ConvexVolume::AddBoxSweep(const Vec3& direction, const OBBox& box)
{
    const BoxShape shape(box);
    auto alongDirection = [&](int axis, float sign) { return shape.Normal(axis, sign).Dot(direction) > 0.0f; };
    ForEachEdge(shape, [&](int a, float sa, int b, float sb, const Vec3& c1, const Vec3& c2) {
        // An edge that passes cannot be parallel to the direction: both its faces would then have
        // a dot product of zero and match. The three points used below therefore span a plane.
        if (alongDirection(a, sa) == alongDirection(b, sb))
            return;
        // The box on the negative side.
        if (Through(c1 - direction, c1, c2).GetSignedDistance(shape.centre) <= 0.0f)
            AddWedge(c1 - direction, c1, c2);
        else
            AddWedge(c1 - direction, c2, c1);
    });
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            if (!alongDirection(axis, sign))
                continue;
            Plane face;
            face.SetFromNormalAndPoint(shape.Normal(axis, sign) * shape.half[axis], shape.FaceCentre(axis, sign));
            planes.push_back(face);
        }
}

void ConvexVolume::AddBoxFaces(const OBBox& box)
{
    const BoxShape shape(box);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            Polygon face;
            // The corners go round the square, because clipping joins neighbouring points. Both
            // signs use the same order, so opposite faces wind the same way in space.
            static const float kSquare[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const float* corner : kSquare)
            {
                float signs[3];
                signs[axis] = sign;
                signs[u] = corner[0];
                signs[v] = corner[1];
                face.push_back(shape.Corner(signs));
            }
            AddClippedFace(face);
        }
}

Frustum GetSweptFrustum(const ABBox& box, const Vec3& direction)
{
    Frustum frustum;
    const OBBox oriented(box.halfExtents, Coords::FromOrigin(box.centre));
    const BoxShape shape(oriented);
    auto against = [&](int axis, float sign) { return shape.Normal(axis, sign).Dot(direction) < 0.0f; };
    ForEachEdge(shape, [&](int a, float sa, int b, float sb, const Vec3& c1, const Vec3& c2) {
        if (against(a, sa) == against(b, sb))
            return;
        Plane plane = Through(c1, c2, c1 - direction);
        if (plane.GetSignedDistance(shape.centre) < 0.0f)
            plane = Through(c2, c1, c1 - direction);
        frustum.AddPlane(plane);
    });
    const float components[3] = {direction.x, direction.y, direction.z};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            // A component of zero passes for both signs, so faces parallel to the direction are
            // kept: direction (0, 0, 1) keeps +Z and the four sides and drops only -Z.
            const bool notAgainst = sign > 0.0f ? components[axis] >= 0.0f : components[axis] <= 0.0f;
            if (!notAgainst)
                continue;
            // Inward normal scaled by the half extent.
            Plane face;
            face.SetFromNormalAndPoint(shape.Normal(axis, -sign) * shape.half[axis], shape.FaceCentre(axis, sign));
            frustum.AddPlane(face);
        }
    return frustum;
}

} // namespace GAME
