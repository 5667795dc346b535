/*
 * Turns chains of control points into cubic Bézier segments and gives the base work of water
 * curves on them: storage, measuring, hit tests, editor picks, drawing and mirroring. Segment i
 * joins points i and i + 1, so moving one point touches two segments at most. SelectPoint and
 * ReadPoints set currentPoint, which UpdateCurrentControlPoint then uses to rebuild just those
 * neighbours. The mirrors change positions and tangents first, derive the normals from the
 * tangents next and call Update last.
 */
#include "Engine/Terrain/Water/WaterCurve.h"

#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Plane.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

namespace {

// Bisection stops when the bracket is this narrow; the probe for the
// curve's direction lies this far past the middle.
constexpr float kClosestTolerance = 0.05f;
// Half of kClosestTolerance: a bracket still being halved is wider than 0.05, so the middle plus
// this stays inside it.
constexpr float kClosestProbe = 0.025f;
// cos 45°: a pick beside a point's centre is across the view or along it.
constexpr float kAcrossView = 0.70710677f;
constexpr int kLineList = 1;
// Where the centre curve's direction is taken for the edges' inner points.
constexpr float kNearFrom = 0.33333334f;
constexpr float kNearTo = 0.43333334f;
constexpr float kFarFrom = 0.6666667f;
constexpr float kFarTo = 0.76666665f;

// Turns the tangent a quarter turn: (1, 0) gives (0, 1) and (0, 1) gives (-1, 0).
Vec2 UnitPerpendicular(const Vec2& tangent)
{
    return Vec2(-tangent.y, tangent.x).Unit();
}

// Adds 2 * count vertices to a line list the caller has already begun, as a flat ring at the
// centre's height.
void WireCircle(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, int count)
{
    const float step = 6.2831855f / static_cast<float>(count);
    for (int k = 0; k < count; ++k)
    {
        const float a0 = step * static_cast<float>(k), a1 = step * static_cast<float>(k + 1);
        drawer.SetVertex(centre + Vec3(std::cos(a0) * radius, 0.0f, std::sin(a0) * radius));
        drawer.SetVertex(centre + Vec3(std::cos(a1) * radius, 0.0f, std::sin(a1) * radius));
    }
}

} // namespace

void ControlPoint::Read(BinaryReader& reader)
{
    position.x = reader.ReadFloat();
    position.y = reader.ReadFloat();
    tangent.x = reader.ReadFloat();
    tangent.y = reader.ReadFloat();
    normal.x = reader.ReadFloat();
    normal.y = reader.ReadFloat();
    width = reader.ReadFloat();
    // Passes over the 36 bytes left of the 64, so that the next record starts in the right place.
    reader.Skip(kRecordBytes - kStoredBytes);
}

void ControlPoint::Write(BinaryWriter& writer) const
{
    for (float value : {position.x, position.y, tangent.x, tangent.y, normal.x, normal.y, width})
        writer.WriteFloat(value);
    // Pads with zeros to the full record size, which Read and the count check in ReadPoints depend
    // on.
    for (uint32_t i = kStoredBytes; i < kRecordBytes; ++i)
        writer.WriteUInt8(0);
}

// Tangents point forward along the chain, hence the minus at the far end. Two segments that share
// a point get handles on one line through it and join without a kink.
WaterBezier::WaterBezier(const ControlPoint& a, const ControlPoint& b)
    : points{a.position, a.position + a.tangent, b.position - b.tangent, b.position}
{
}

Vec2 WaterBezier::At(float t) const
{
    const float p[8] = {points[0].x, points[0].y, points[1].x, points[1].y,
                        points[2].x, points[2].y, points[3].x, points[3].y};
    return EvaluateCubicBezier2D(p, t);
}

WaterRibbon::WaterRibbon(const ControlPoint& a, const ControlPoint& b) : centre(a, b)
{
    // A curve that does not move there gives no direction: the inner
    // points then stay on the centre curve.
    const auto normalBetween = [this](float from, float to) {
        const Vec2 along = centre.At(to) - centre.At(from);
        const Vec2 across(-along.y, along.x);
        return across.LengthSquared() > 0.0f ? across.Unit() : across;
    };
    const Vec2 nearNormal = normalBetween(kNearFrom, kNearTo);
    const Vec2 farNormal = normalBetween(kFarFrom, kFarTo);
    // The first two offsets use a's width and the last two b's. With a.width 2 and a.normal (0,
    // 1), the left edge starts 2 above the centre's start in y and the right edge 2 below.
    const Vec2 out[4] = {a.normal * a.width, nearNormal * a.width, farNormal * b.width, b.normal * b.width};
    for (int i = 0; i < 4; ++i)
    {
        left.points[i] = centre.points[i] + out[i];
        right.points[i] = centre.points[i] - out[i];
    }
}

// Chords cut across bends, so the sum approaches the curve's length from below as samples grow.
// Four samples take t = 0.25, 0.5, 0.75 and 1.
float BezierSegmentLength(const ControlPoint& a, const ControlPoint& b, uint32_t samples)
{
    // Must come before the division by samples.
    if (samples == 0)
        return 0.0f;
    const WaterBezier curve(a, b);
    const float step = 1.0f / static_cast<float>(samples);
    float t = 0.0f;
    Vec2 previous = curve.At(0.0f);
    float length = 0.0f;
    for (uint32_t k = 1; k <= samples; ++k)
    {
        t += step;
        const Vec2 point = curve.At(t);
        length += (point - previous).Length();
        previous = point;
    }
    return length;
}

float ClosestCurveParameter(const Vec2& point, const WaterBezier& curve, float lo, float hi)
{
    for (;;)
    {
        const float mid = (lo + hi) * 0.5f;
        // Written as a negation so that a not-a-number bracket ends the loop too. From 0..1 the
        // width falls 0.5, 0.25, 0.125, 0.0625, 0.03125: five halvings, then the middle is
        // returned.
        if (!(hi - lo > kClosestTolerance))
            return mid;
        const Vec2 c = curve.At(mid);
        const Vec2 ahead = curve.At(mid + kClosestProbe);
        // A positive product means the point lies ahead of the middle in the curve's direction
        // there, so the lower half is dropped; zero keeps the lower half.
        if ((point - c).Dot(ahead - c) > 0.0f)
            lo = mid;
        else
            hi = mid;
    }
}

bool SegmentContains(const Vec2& point, const ControlPoint& a, const ControlPoint& b, float& t)
{
    t = 0.0f;
    // The tests drop points behind a's tangent or ahead of b's. A point exactly on either plane,
    // or a zero tangent, passes.
    if ((point - a.position).Dot(a.tangent) < 0.0f || (point - b.position).Dot(b.tangent) > 0.0f)
        return false;
    const WaterBezier curve(a, b);
    t = ClosestCurveParameter(point, curve);
    // The width runs linearly between the ends: widths 2 and 4 at t = 0.25 give 2.5. Comparing
    // squares saves a root, and a point exactly at the width is outside.
    const float width = (1.0f - t) * a.width + t * b.width;
    return width * width > (point - curve.At(t)).LengthSquared();
}

WaterCurve::WaterCurve(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water, CurveType type)
    : WaterObject(index, space, device, water), curveType(type)
{
}

bool WaterCurve::ReadPoints(BinaryReader& reader)
{
    const uint32_t count = reader.ReadUInt32();
    // The count comes from the data, so it is checked against the bytes left before any memory is
    // taken for it.
    if (!reader.CanReadElements(count, ControlPoint::kRecordBytes))
    {
        reader.SetFailed();
        points.clear();
        return false;
    }
    points.assign(count, ControlPoint());
    for (ControlPoint& point : points)
        point.Read(reader);
    // The last point becomes current; the test keeps 0 - 1 from wrapping round.
    currentPoint = count > 0 ? count - 1 : 0;
    return reader.IsValid();
}

void WaterCurve::WritePoints(BinaryWriter& writer) const
{
    writer.WriteUInt32(static_cast<uint32_t>(points.size()));
    for (const ControlPoint& point : points)
        point.Write(writer);
}

void WaterCurve::UpdateCurrentControlPoint()
{
    if (currentPoint > 0)
        UpdateSegment(currentPoint - 1);
    // Adding to currentPoint rather than subtracting from size() keeps an empty chain from
    // wrapping. Of four points, point 0 rebuilds segment 0 only and point 3 segment 2 only.
    if (currentPoint + 1 < points.size())
        UpdateSegment(currentPoint);
}

// Picks on the horizontal plane at the curve's height. The first point in chain order that matches
// wins, not the nearest, and within a point the centre and width ring go before the handles. A
// miss leaves currentPoint as it was.
WaterCurve::SelectionType WaterCurve::SelectPoint(const Ray& ray, const WorldCoords& camera)
{
    const Plane plane(Vec3(0.0f, 1.0f, 0.0f), -height);
    const float t = plane.GetIntersection(ray);
    if (!(t < kNoHitDistance))
        return SelectNone;
    const Vec3 hit3 = ray.GetPoint(t);
    const Vec2 hit(hit3.x, hit3.z);
    for (unsigned i = 0; i < points.size(); ++i)
    {
        const ControlPoint& point = points[i];
        const float distance = (hit - point.position).Length();
        if (distance < 1.0f)
        {
            currentPoint = i;
            if (distance < 0.5f)
                return SelectCentre;
            const Vec2 forward = Vec2(camera.GetZAxis().x, camera.GetZAxis().z).Unit();
            const Vec2 towards = (hit - point.position).Unit();
            // Both vectors are unit length, so the product is the cosine of the angle between
            // them. A pick straight to the side of the view gives 0 and means across; abs treats
            // in front and behind alike.
            return std::abs(towards.Dot(forward)) < kAcrossView ? SelectWidthAcross : SelectWidthAlong;
        }
        const Vec2 along = point.tangent.Unit();
        // The handle's disc sits just past its tip: a point at the origin with tangent (2, 0) has
        // it centred on (2.5, 0), from 2 to 3. DrawEditing draws its circles in the same places,
        // so the two must change together.
        if ((hit - (point.position + point.tangent + along * 0.5f)).Length() < 0.5f)
        {
            currentPoint = i;
            return SelectTangentFront;
        }
        if ((hit - (point.position - point.tangent - along * 0.5f)).Length() < 0.5f)
        {
            currentPoint = i;
            return SelectTangentBack;
        }
    }
    return SelectNone;
}

void WaterCurve::DrawEditing(GraphicsPrimitiveDrawer& drawer, const Vec3& offset)
{
    drawer.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    drawer.Begin(kLineList);
    for (const ControlPoint& point : points)
    {
        const Vec3 centre = Vec3(point.position.x, height, point.position.y) + offset;
        const Vec3 handle(point.tangent.x, 0.0f, point.tangent.y);
        drawer.SetVertex(centre + handle);
        drawer.SetVertex(centre - handle);
        const Vec2 along = point.tangent.Unit();
        const Vec3 beyond = handle + Vec3(along.x, 0.0f, along.y) * 0.5f;
        WireCircle(drawer, centre + beyond, 0.5f, 16);
        WireCircle(drawer, centre - beyond, 0.5f, 16);
    }
    drawer.End();
}

// Sets no colour, so the drawer's present one is used. The rings of 0.5 and 1 are the centre and
// width limits of SelectPoint.
void WaterCurve::DrawSelectionPoints(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const
{
    drawer.Begin(kLineList);
    for (const ControlPoint& point : points)
    {
        const Vec3 centre = Vec3(point.position.x, height, point.position.y) + offset;
        WireCircle(drawer, centre, 0.5f, 20);
        WireCircle(drawer, centre, 1.0f, 20);
        drawer.SetVertex(centre - Vec3(0.5f, 0.0f, 0.0f));
        drawer.SetVertex(centre + Vec3(0.5f, 0.0f, 0.0f));
        drawer.SetVertex(centre - Vec3(0.0f, 0.0f, 0.5f));
        drawer.SetVertex(centre + Vec3(0.0f, 0.0f, 0.5f));
    }
    drawer.End();
}

// Normals are derived again rather than mirrored, because a reflection swaps the sides. Tangent
// (1, 0) has normal (0, 1); after MirrorX the tangent is (-1, 0) and the normal (0, -1), where a
// reflected one would still be (0, 1).
void WaterCurve::ResetNormals()
{
    for (ControlPoint& point : points)
        point.normal = UnitPerpendicular(point.tangent);
}

void WaterCurve::MirrorX(float centreX)
{
    for (ControlPoint& point : points)
    {
        // With centreX 50, x = 10 moves to 90. Tangents are directions, so they only change sign.
        point.position.x = 2.0f * centreX - point.position.x;
        point.tangent.x = -point.tangent.x;
    }
    ResetNormals();
    Update();
}

void WaterCurve::MirrorZ(float centreZ)
{
    for (ControlPoint& point : points)
    {
        // The y of these vectors is the world's z.
        point.position.y = 2.0f * centreZ - point.position.y;
        point.tangent.y = -point.tangent.y;
    }
    ResetNormals();
    Update();
}

// Reflects in the line x = z, which needs no centre.
void WaterCurve::MirrorXZ()
{
    for (ControlPoint& point : points)
    {
        std::swap(point.position.x, point.position.y);
        std::swap(point.tangent.x, point.tangent.y);
    }
    ResetNormals();
    Update();
}

} // namespace GAME
