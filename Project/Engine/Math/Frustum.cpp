/*
 * Holds a convex region as a list of planes whose inside is a signed distance of zero or more, and
 * tests points, spheres, boxes and polygons against it. The quick sphere and box tests reject a
 * shape only when a single plane excludes it whole, so they may accept one that misses the region;
 * the exact box tests clip the six faces through IntersectsPolygon instead. Other methods build
 * the planes from a placement, move or sweep them, and recover corner points and face polygons.
 */
#include "Engine/Math/Frustum.h"

#include <limits>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"

namespace GAME {

namespace {

// Size of the two fixed buffers that box faces are clipped in; larger polygons
// go through the general path.
constexpr unsigned kFastPolygonPoints = 16;

} // namespace

void Frustum::SetNumPlanes(unsigned count)
{
    if (count < kMaxPlanes)
        planeCount = count;
}

bool Frustum::AddPlane(const Plane& plane)
{
    if (planeCount >= kMaxPlanes)
        return false;
    planes[planeCount++] = plane;
    return true;
}

Frustum Frustum::Offset(float value) const
{
    Frustum result = *this;
    // With unit normals this moves each plane outward by the value, so a positive value grows the
    // region and a negative one shrinks it.
    for (unsigned i = 0; i < planeCount; ++i)
        result.planes[i].distance += value;
    return result;
}

void Frustum::Transform(const Coords& placement)
{
    for (unsigned i = 0; i < planeCount; ++i)
        planes[i] = placement * planes[i];
}

void Frustum::SetFromCoords(const Coords& placement, float nearWidth, float nearHeight, float farWidth,
                            float farHeight, float length)
{
    const Vec3& x = placement.xAxis;
    const Vec3& y = placement.yAxis;
    const Vec3& z = placement.zAxis;
    const Vec3 nearCentre = placement.origin;
    const Vec3 farCentre = nearCentre + z * length;
    const Vec3 middle = (nearCentre + farCentre) * 0.5f;

    // A side through its near and far points, containing `along`; turned to face the middle.
    auto side = [&](const Vec3& nearPoint, const Vec3& farPoint, const Vec3& along, bool crossEdgeFirst) {
        const Vec3 edge = farPoint - nearPoint;
        const float edgeLength = edge.Length();
        const Vec3 direction = edgeLength > 0.0f ? edge * (1.0f / edgeLength) : z;
        Vec3 normal = crossEdgeFirst ? direction.Cross(along) : along.Cross(direction);
        const float normalLength = normal.Length();
        if (normalLength > 0.0f)
            normal = normal * (1.0f / normalLength);
        Plane plane(normal, -normal.Dot(nearPoint));
        // With right-handed axes the flags already give inward normals, such as Z x Y = -X on the
        // +X side. Mirrored axes reverse the cross products, and this test turns those planes
        // back.
        if (plane.normal.Dot(middle) + plane.distance < 0.0f)
            plane = Plane(normal * -1.0f, normal.Dot(nearPoint));
        return plane;
    };

    planeCount = 6;
    planes[0] = Plane(z, -z.Dot(nearCentre));
    planes[1] = Plane(z * -1.0f, z.Dot(farCentre));
    planes[2] = side(nearCentre + x * (nearWidth * 0.5f), farCentre + x * (farWidth * 0.5f), y, true);
    planes[3] = side(nearCentre - x * (nearWidth * 0.5f), farCentre - x * (farWidth * 0.5f), y, false);
    planes[4] = side(nearCentre + y * (nearHeight * 0.5f), farCentre + y * (farHeight * 0.5f), x, false);
    planes[5] = side(nearCentre - y * (nearHeight * 0.5f), farCentre - y * (farHeight * 0.5f), x, true);
}

void Frustum::Translate(const Vec3& offset)
{
    // A moved point has to keep the distance it had before. Normal (1, 0, 0) with distance -2
    // bounds x >= 2; an offset of 3 along X makes the distance -5, which bounds x >= 5.
    for (unsigned i = 0; i < planeCount; ++i)
        planes[i].distance -= planes[i].normal.Dot(offset);
}

bool Frustum::ContainsPoint(const Vec3& point) const
{
    if (planeCount == 0)
        return false;
    for (unsigned i = 0; i < planeCount; ++i) {
        if (planes[i].GetSignedDistance(point) < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const Sphere& sphere) const
{
    return IntersectsSphereWithMargin(sphere, 0.0f);
}

bool Frustum::IntersectsSphereWithMargin(const Sphere& sphere, float margin) const
{
    if (planeCount == 0)
        return false;
    for (unsigned i = 0; i < planeCount; ++i) {
        // The radius is compared with a plane distance, so normals need unit length. At distance
        // -3 a sphere of radius 2 passes with a margin of 1, since -2 < -2 is false.
        if (planes[i].GetSignedDistance(sphere.centre) + margin < -sphere.radius)
            return false;
    }
    return true;
}

bool Frustum::IntersectsABBox(const ABBox& box) const
{
    if (planeCount == 0)
        return false;
    for (unsigned i = 0; i < planeCount; ++i) {
        const Plane& plane = planes[i];
        // The corner farthest along the normal: if even it is outside, all are.
        Vec3 corner = box.centre;
        for (int axis = 0; axis < 3; ++axis)
            corner[axis] += plane.normal[axis] < 0.0f ? -box.halfExtents[axis] : box.halfExtents[axis];
        if (plane.GetSignedDistance(corner) < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::IntersectsOBBox(const OBBox& box) const
{
    // In its own frame the box is axis-aligned about the origin, so the planes are carried there
    // instead. The inverse is a transpose, so the box's placement has to be orthonormal.
    const Coords toBox = box.placement.GetInverse();
    Frustum local;
    for (unsigned i = 0; i < planeCount; ++i)
        local.AddPlane(toBox * planes[i]);
    return local.IntersectsABBox(ABBox(Vec3(), box.halfExtents));
}

bool Frustum::IntersectsABBoxExact(const ABBox& box) const
{
    if (planeCount == 0)
        return false;
    Vec3 corners[8];
    box.GetCorners(corners);
    return IntersectsBoxFaces(corners);
}

bool Frustum::IntersectsOBBoxExact(const OBBox& box) const
{
    if (planeCount == 0)
        return false;
    Vec3 corners[8];
    box.GetCorners(corners);
    return IntersectsBoxFaces(corners);
}

bool Frustum::IntersectsBoxFaces(const Vec3 corners[8]) const
{
    // Each row goes round its face, as the clipper joins consecutive points; the indices depend on
    // the corner order of GetCorners.
    static constexpr int kFaces[6][4] = {
        {0, 1, 2, 3}, // bottom
        {4, 7, 6, 5}, // top
        {0, 4, 5, 1}, // -z
        {1, 5, 6, 2}, // +x
        {2, 6, 7, 3}, // +z
        {3, 7, 4, 0}, // -x
    };
    for (const auto& face : kFaces) {
        const Vec3 polygon[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        if (IntersectsPolygon(polygon, 4))
            return true;
    }
    return false;
}

bool Frustum::IntersectsPolygon(const Vec3* points, unsigned count) const
{
    // Without planes nothing is cut away, so a polygon with points counts as a hit, whereas the
    // sphere and box tests return false.
    if (planeCount == 0)
        return count > 0;
    if (count > kFastPolygonPoints)
        return IntersectsPolygonGeneral(points, count);

    // Clip back and forth between two fixed buffers; should a clipped polygon
    // outgrow them, start again on the general path.
    Vec3 buffers[2][kFastPolygonPoints];
    for (unsigned i = 0; i < count; ++i)
        buffers[0][i] = points[i];
    unsigned current = 0;
    unsigned remaining = count;
    for (unsigned i = 0; i < planeCount && remaining > 0; ++i) {
        unsigned clippedCount = 0;
        // Cutting one corner off a convex polygon removes a point and adds two, so 16 points can
        // become 17 and no longer fit. The general path then restarts from the untouched input.
        if (!ClipPolygonByPlaneBounded(buffers[current], remaining, planes[i], buffers[1 - current],
                                       kFastPolygonPoints, clippedCount))
            return IntersectsPolygonGeneral(points, count);
        remaining = clippedCount;
        current = 1 - current;
    }
    return remaining > 0;
}

bool Frustum::IntersectsPolygon(const std::vector<Vec3>& polygon) const
{
    return IntersectsPolygon(polygon.data(), static_cast<unsigned>(polygon.size()));
}

bool Frustum::IntersectsPolygonGeneral(const Vec3* points, unsigned count) const
{
    std::vector<Vec3> polygon(points, points + count);
    for (unsigned i = 0; i < planeCount && !polygon.empty(); ++i)
        ClipPolygonByPlane(polygon, planes[i]);
    return !polygon.empty();
}

unsigned Frustum::GetVertices(Vec3* output, unsigned capacity, const Frustum& frustum)
{
    constexpr float kTolerance = -0.001f;
    const unsigned count = frustum.GetNumPlanes();
    unsigned written = 0;
    if (count < 3 || output == nullptr)
        return 0;
    for (unsigned i = 0; i + 2 < count; ++i)
    {
        const Plane& pi = frustum.GetPlane(i);
        for (unsigned j = i + 1; j + 1 < count; ++j)
        {
            const Plane& pj = frustum.GetPlane(j);
            const float c = pi.normal.Dot(pj.normal);
            // For unit normals c is the cosine between them and w the squared length of their
            // cross product; parallel planes give 0 and have no single line of intersection.
            const float w = 1.0f - c * c;
            if (w == 0.0f)
                continue;
            const Vec3 direction = pi.normal.Cross(pj.normal);
            const float a = (-pi.distance + c * pj.distance) / w;
            const float b = (-pj.distance + c * pi.distance) / w;
            // This is the point of the line that lies in the span of the two normals. Normals (1,
            // 0, 0) and (0, 1, 0) with distances -2 and -3 give c = 0, a = 2, b = 3 and start (2,
            // 3, 0).
            const Vec3 start = pi.normal * a + pj.normal * b;
            float lower = -std::numeric_limits<float>::infinity();
            float upper = std::numeric_limits<float>::infinity();
            for (unsigned k = j + 1; k < count; ++k)
            {
                const Plane& pk = frustum.GetPlane(k);
                const float den = pk.normal.Dot(direction);
                if (den == 0.0f)
                    continue;
                const float t = -(pk.normal.Dot(start) + pk.distance) / den;
                // A negative den means plane k caps t from above, a positive one from below. A t
                // no tighter than the bound so far lies on or beyond an earlier plane and is
                // skipped.
                if (den < 0.0f)
                {
                    if (!(t < upper))
                        continue;
                    upper = t;
                }
                else
                {
                    if (!(t > lower))
                        continue;
                    lower = t;
                }
                const Vec3 candidate = start + direction * t;
                bool inside = true;
                // Other planes can still cut the candidate off, so it is checked against all of
                // them, with slack for rounding on the three it lies on. A corner shared by more
                // than three planes can be written more than once.
                for (unsigned m = 0; m < count && inside; ++m)
                    inside = frustum.GetPlane(m).GetSignedDistance(candidate) >= kTolerance;
                if (!inside)
                    continue;
                if (written == capacity)
                    return capacity;
                output[written++] = candidate;
            }
        }
    }
    return written;
}

Frustum Frustum::SweepAgainstDirection(const Frustum& frustum, const Vec3& direction)
{
    Frustum swept;
    const unsigned count = frustum.GetNumPlanes();
    for (unsigned p = 0; p < count; ++p)
    {
        const Plane& against = frustum.GetPlane(p);
        // Planes that face against the direction limit the far end of the sweep and are copied;
        // the rest are dropped, which leaves the region open behind. The negated comparison also
        // skips a NaN product.
        if (!(against.normal.Dot(direction) < 0.0f))
            continue;
        swept.AddPlane(against);
        for (unsigned q = 0; q < count; ++q)
        {
            const Plane& other = frustum.GetPlane(q);
            if (q == p || !(other.normal.Dot(direction) >= 0.0f))
                continue;
            Vec3 point;
            Vec3 line;
            if (!against.GetIntersectionLine(other, point, line))
                continue;
            // The cross product makes the plane run along both the direction and the shared line.
            // When other is itself parallel to the direction, the result is its own plane again,
            // up to facing.
            const Vec3 side = direction.Cross(line.Unit()).Unit();
            // The side plane holds the edge and runs along the direction; its
            // inside is the side the frustum lies on.
            Plane plane(side, -side.Dot(point));
            swept.AddPlane(plane);
        }
    }
    return swept;
}

void Frustum::GetFacePolygon(std::vector<Vec3>& output, unsigned index, const Frustum& frustum)
{
    if (index >= frustum.GetNumPlanes())
        return;
    constexpr float kHalfSide = 5000.0f;
    constexpr float kOnPlane = 0.001f;
    const Plane& face = frustum.GetPlane(index);
    const Vec3& n = face.normal;
    // The component on this axis becomes the divisor below, so it must not be zero. Normal (0, 1,
    // 0) with distance -2 gives y = 2 at all four corners.
    const int axis = n.GetLargestAxis();
    const float square[4][2] = {{-kHalfSide, -kHalfSide}, {kHalfSide, -kHalfSide}, {kHalfSide, kHalfSide},
                                {-kHalfSide, kHalfSide}};
    std::vector<Vec3> polygon;
    for (const auto& corner : square)
    {
        // The dominant coordinate solved from the plane's equation.
        Vec3 point;
        if (axis == 0)
            point = Vec3(-(n.y * corner[0] + n.z * corner[1] + face.distance) / n.x, corner[0], corner[1]);
        else if (axis == 1)
            point = Vec3(corner[0], -(n.x * corner[0] + n.z * corner[1] + face.distance) / n.y, corner[1]);
        else
            point = Vec3(corner[0], corner[1], -(n.x * corner[0] + n.y * corner[1] + face.distance) / n.z);
        polygon.push_back(point);
    }
    for (unsigned other = 0; other < frustum.GetNumPlanes() && !polygon.empty(); ++other)
    {
        const Plane& clipper = frustum.GetPlane(other);
        if (other == index || !IsFinite(clipper.distance))
            continue;
        std::vector<Vec3> kept;
        for (size_t point = 0; point < polygon.size(); ++point)
        {
            const Vec3& from = polygon[point];
            const Vec3& to = polygon[(point + 1) % polygon.size()];
            const float fromSide = clipper.GetSignedDistance(from);
            const float toSide = clipper.GetSignedDistance(to);
            if (fromSide >= -kOnPlane)
                kept.push_back(from);
            // Ends within 0.001 of the plane count as on it: they are kept as they are and give no
            // crossing point, which would nearly repeat them. From 3 to -1 the cut falls at 3 / 4
            // of the edge.
            const bool crosses = (fromSide > kOnPlane && toSide < -kOnPlane) || (fromSide < -kOnPlane && toSide > kOnPlane);
            if (crosses)
                kept.push_back(from + (to - from) * (fromSide / (fromSide - toSide)));
        }
        polygon = std::move(kept);
    }
    output.insert(output.end(), polygon.begin(), polygon.end());
}

unsigned Frustum::GetFacePolygons(std::vector<Vec3>& output, const Frustum& frustum)
{
    for (unsigned index = 0; index < frustum.GetNumPlanes(); ++index)
        GetFacePolygon(output, index, frustum);
    // This is the number of planes, so faces clipped to nothing count too. The points of the faces
    // run on in output without a mark between them, after whatever it held before.
    return frustum.GetNumPlanes();
}

} // namespace GAME
