/*
 * Turns a chain of control points into ribbons of water and answers ray and flow queries on them.
 * Segment i runs from point i to point i + 1, so the queries, like the geometry, index both lists
 * together. Adding, moving or loading points leads to BuildSegment, which picks the end fades and
 * has the segment fill its vertices and box; the element space is then told, and the reflection
 * bounds are merged from the boxes. The path owns its segments while the space only refers to
 * them, so a segment leaves the space before it is destroyed.
 */
#include "Engine/Terrain/Water/WaterPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Plane.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterType.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"

namespace GAME {

namespace {

// One ninth: ten vertices have nine gaps, so s runs from 0 to about 1 across a row.
constexpr float kAcrossStep = 0.11111111f;
constexpr float kVelocityProbe = 0.05f;
// One probe step short of the end, so that t + kVelocityProbe stays within the curve.
constexpr float kVelocityEnd = 0.95f;
constexpr int kLineList = 1;

// Rows of a segment of that length: one per two units, at least one (a
// shorter segment still draws), at most the index buffer's 64.
uint32_t RowsForLength(float length)
{
    // Length 7 gives 3.5 and so 3 rows, length 1 gives 0.5 and is raised to 1 row, length 200 is
    // capped at 64.
    const float half = length * 0.5f;
    // Written as a negation so that NaN, which fails every comparison, also ends up here and never
    // reaches the cast.
    if (!(half >= 0.0f))
        return 1;
    if (half >= static_cast<float>(WaterSegment::kMaxRows))
        return WaterSegment::kMaxRows;
    return std::max<uint32_t>(1, static_cast<uint32_t>(std::trunc(half)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WaterSegment

WaterSegment::WaterSegment(RenderDevice* device, WaterObject* owner) : WaterElement(ElementPathSegment, device, owner)
{
}

void WaterSegment::CreateGeometry(const ControlPoint& a, const ControlPoint& b, float height, unsigned flags,
                                  const TerrainBase* terrain, const GridRegion* grid)
{
    rows = RowsForLength(BezierSegmentLength(a, b, kLengthSamples));
    // Measured again at the final row count, because this length divides the row steps that add up
    // to v.
    const float length = BezierSegmentLength(a, b, rows);
    vertexCount = kVerticesPerRow * (rows + 1);
    // A strip of n indices makes n - 2 triangles: 3 rows give 40 vertices, 60 indices and 58
    // triangles.
    indexCount = 20 * rows;
    triangleCount = 20 * rows - 2;
    // Without a device the counts are still set, but the vertices and the box stay as they were.
    if (device == nullptr)
        return;
    DestroyVertexBuffer();
    vertices.clear();
    vertexBuffer = device->CreateVertexBuffer(RenderVertexBufferStatic, static_cast<int>(vertexCount) * WaterVertex::kSize);
    if (vertexBuffer == nullptr)
    {
        LogLine(1, "Failed to create vertex buffer for water segment.");
        return;
    }
    const Vec2 scale = waterType != nullptr ? waterType->TextureScale() : Vec2(1.0f, 1.0f);

    const WaterRibbon ribbon(a, b);
    const WaterBezier& left = ribbon.left;
    const WaterBezier& right = ribbon.right;

    Vec2 low = a.position, high = a.position;
    // A whole number of repeats brings v close to an integer at the end, where the next segment
    // starts again at 0, so the texture joins. Length 50 at scale 8 gives 6.25, hence 6 repeats.
    const float repeats = std::max(1.0f, std::trunc(length / scale.x));
    float v = 0.0f;
    Vec2 previousLeft, previousRight;
    vertices.reserve(vertexCount);
    for (uint32_t k = 0; k <= rows; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(rows);
        const Vec2 l = left.At(t), r = right.At(t);
        Vec2 dl, dr;
        // The first row has no row before it to take a direction from, so the control point's
        // tangent stands in.
        if (k == 0)
            dl = dr = a.tangent.Unit();
        else
        {
            dl = (l - previousLeft).Unit();
            dr = (r - previousRight).Unit();
            // Advances by the mean step of both edges: with 6 repeats over length 50, edge steps
            // of 2 and 3 add 6 × 2.5 / 50 = 0.3.
            v += repeats * (((l - previousLeft).Length() + (r - previousRight).Length()) * 0.5f) / length;
        }
        uint32_t alpha = 0xFF;
        // Both fades can fall on one segment when the path has just two points; with 2 rows the
        // alphas are then 0, 0x7F, 0.
        if ((flags & LastSegment) != 0)
        {
            if (k == rows)
                alpha = 0;
            else if (k + 1 == rows)
                alpha = 0x7F;
        }
        if ((flags & FirstSegment) != 0)
        {
            if (k == 0)
                alpha = 0;
            else if (k == 1)
                alpha = 0x7F;
        }
        const float width = (1.0f - t) * a.width + t * b.width;
        float s = 0.0f;
        for (uint32_t i = 0; i < kVerticesPerRow; ++i)
        {
            WaterVertex vertex;
            const Vec2 at = l * (1.0f - s) + r * s;
            vertex.position = Vec3(at.x, height, at.y);
            // Scaling by the real width keeps the texture from stretching where the river widens.
            vertex.texture = Vec2(s * width / scale.y, v);
            // The blended flow of the two edges turned by a quarter: flow along (1, 0) is stored
            // as (0, -1).
            vertex.direction = Vec2((1.0f - s) * dl.y + s * dr.y, -((1.0f - s) * dl.x + s * dr.x));
            vertex.color = (alpha << 24) | WaterDepthColor(vertex.position, terrain, grid);
            vertices.push_back(vertex);
            s += kAcrossStep;
        }
        low = Vec2(std::min({low.x, l.x, r.x}), std::min({low.y, l.y, r.y}));
        high = Vec2(std::max({high.x, l.x, r.x}), std::max({high.y, l.y, r.y}));
        previousLeft = l;
        previousRight = r;
    }
    Upload();
    // Centre and half extents: x from 10 to 30 becomes centre 20 and half extent 10. The flat
    // ribbon gets a half extent of 1 in height.
    box = ABBox(Vec3(0.5f * (low.x + high.x), height, 0.5f * (low.y + high.y)),
                Vec3(0.5f * (high.x - low.x), 1.0f, 0.5f * (high.y - low.y)));
}

void WaterSegment::Upload()
{
    if (vertexBuffer == nullptr)
        return;
    auto* bytes = static_cast<uint8_t*>(vertexBuffer->Lock(0, static_cast<int>(vertices.size()) * WaterVertex::kSize, 0));
    if (bytes == nullptr)
        return;
    // Vertices are written one by one at the buffer's own stride, so the layout of the struct in
    // memory does not matter.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i].Write(bytes + i * WaterVertex::kSize);
    vertexBuffer->Unlock();
}

bool WaterSegment::Update(const TerrainBase* terrain, const GridRegion* grid)
{
    if (vertexBuffer == nullptr)
    {
        LogLine(1, "Failed to update water segment, vertex buffer not allocated.");
        return false;
    }
    // Only the depth part is replaced. The top byte holds the end fade, which is known only while
    // the segment is being built.
    for (WaterVertex& vertex : vertices)
        vertex.color = (vertex.color & 0xFF000000u) | WaterDepthColor(vertex.position, terrain, grid);
    Upload();
    return true;
}

void WaterSegment::Render(RenderDevice& renderDevice, int /*pass*/)
{
    // Relies on the vertex buffer, index buffer and vertex declaration that the render interface
    // binds before it calls this.
    renderDevice.DrawIndexedPrimitives(RenderPrimitiveTriangleStrip, 0, static_cast<int>(vertexCount),
                                       static_cast<int>(triangleCount), 0, 0);
}

const Name& WaterSegment::GetStyleName() const
{
    static const Name name = Name::Create("waterPathStyle");
    return name;
}

const Name& WaterSegment::GetReflectStyleName() const
{
    static const Name name = Name::Create("waterPathReflectStyle");
    return name;
}

void WaterSegment::DrawEditing(const ControlPoint& a, const ControlPoint& b, float height,
                               GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const
{
    const WaterBezier curve(a, b);
    const uint32_t n = rows;
    // A line list takes vertices in pairs, so the inner points are chosen to make the total even,
    // which draws the curve as dashes. With n = 5, m is 4 and 6 vertices make 3 lines; with n = 4,
    // m is 2 and 4 vertices make 2. When n is 0 the loop is skipped, so nothing is divided by it.
    const uint32_t m = n % 2 == 0 ? (n >= 2 ? n - 2 : 0) : n - 1;
    drawer.Begin(kLineList);
    drawer.SetVertex(Vec3(a.position.x, height, a.position.y) + offset);
    for (uint32_t k = 1; k <= m; ++k)
    {
        const Vec2 p = curve.At(static_cast<float>(k) / static_cast<float>(n));
        drawer.SetVertex(Vec3(p.x, height, p.y) + offset);
    }
    drawer.SetVertex(Vec3(b.position.x, height, b.position.y) + offset);
    drawer.End();
}

// ---------------------------------------------------------------------------------------------
// WaterPath

WaterPath::WaterPath(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water)
    : WaterCurve(index, space, device, water, CurvePath)
{
}

WaterPath::~WaterPath()
{
    DestroySegments();
}

void WaterPath::DestroySegments()
{
    for (auto& segment : segments)
        if (segment != nullptr && space != nullptr)
            space->Remove(*segment);
    segments.clear();
}

void WaterPath::Initialize(const char* type, float surfaceHeight, const ControlPoint& first)
{
    TakeWaterType(type);
    height = surfaceHeight;
    // Needed here because the first control point makes no segment, and AddControlPoint then
    // returns before it sets the plane.
    UpdateReflectionPlane();
    AddControlPoint(first);
}

void WaterPath::SetWaterType(const char* type)
{
    TakeWaterType(type);
    // The segments hold plain pointers to the type the path has just released, so each must be
    // given the new one.
    for (auto& segment : segments)
        if (segment != nullptr)
            segment->SetWaterType(waterType);
}

void WaterPath::BuildSegment(WaterSegment& segment, unsigned index)
{
    unsigned flags = 0;
    // The fade depends on the size of the list, so a segment must already be in it when it is
    // built.
    if (index + 1 == segments.size())
        flags |= WaterSegment::LastSegment;
    if (index == 0)
        flags |= WaterSegment::FirstSegment;
    segment.CreateGeometry(points[index], points[index + 1], height, flags,
                           water != nullptr ? water->GetTerrain() : nullptr,
                           water != nullptr ? water->GetGridRegion() : nullptr);
}

bool WaterPath::Load(BinaryReader& reader, unsigned /*version*/)
{
    DestroySegments();
    ReleaseWaterType();
    std::string name;
    if (!reader.ReadString(name))
        reader.SetFailed();
    waterType = WaterTypeManager::Get()->GetWaterType(name);
    height = reader.ReadFloat();
    if (!std::isfinite(height))
        reader.SetFailed();
    // On this exit the old segments are gone and the type and height are already replaced.
    if (!ReadPoints(reader))
        return false;
    // Fewer than two points make no segment.
    for (unsigned i = 1; i < points.size(); ++i)
    {
        segments.push_back(std::make_unique<WaterSegment>(device, this));
        WaterSegment& segment = *segments.back();
        segment.SetWaterType(waterType);
    }
    // Building waits until all segments exist; done in the loop above, each would have counted as
    // the last and faded out.
    for (unsigned i = 0; i < segments.size(); ++i)
    {
        BuildSegment(*segments[i], i);
        if (space != nullptr)
            space->Insert(*segments[i]);
    }
    UpdateReflectionPlane();
    // An unknown type is reported only after the path has been built, so its shape survives
    // without one.
    if (waterType == nullptr)
    {
        LogLine(1, "Failed to load water type '%s' for water path.", name.c_str());
        return false;
    }
    return true;
}

void WaterPath::Save(BinaryWriter& writer) const
{
    writer.WriteString(waterType != nullptr ? waterType->TypeName() : std::string());
    writer.WriteFloat(height);
    WritePoints(writer);
}

void WaterPath::Update()
{
    for (unsigned i = 0; i < segments.size(); ++i)
        UpdateSegment(i);
}

void WaterPath::UpdateHeight(float newHeight)
{
    if (newHeight == height)
        return;
    reflectionPlane.SetPlane(Plane(Vec3(0.0f, 1.0f, 0.0f), -newHeight));
    // Must be set before Update, which rebuilds the segments from this field. The bounds need only
    // a new centre height, as the outline stays the same.
    height = newHeight;
    ABBox bounds = reflectionPlane.GetBounds();
    bounds.centre.y = newHeight;
    reflectionPlane.SetBounds(bounds);
    Update();
}

void WaterPath::AddControlPoint(const ControlPoint& point)
{
    points.push_back(point);
    currentPoint = static_cast<unsigned>(points.size()) - 1;
    if (currentPoint == 0)
        return;
    // Noted before the new segment is added. Going from two points to three leaves two segments,
    // and index 2 - 2 = 0 is the one to rebuild.
    const bool hadSegment = !segments.empty();
    segments.push_back(std::make_unique<WaterSegment>(device, this));
    WaterSegment& segment = *segments.back();
    segment.SetWaterType(waterType);
    BuildSegment(segment, static_cast<unsigned>(segments.size()) - 1);
    if (space != nullptr)
        space->Insert(segment);
    UpdateReflectionPlane();
    // The segment before loses its end fade.
    if (hadSegment)
        UpdateSegment(static_cast<unsigned>(segments.size()) - 2);
}

void WaterPath::RemoveEndControlPoint()
{
    if (!segments.empty())
    {
        if (space != nullptr)
            space->Remove(*segments.back());
        segments.pop_back();
    }
    if (!points.empty())
        points.pop_back();
    // The empty case is handled apart because 0 - 1 would wrap to the largest unsigned value.
    currentPoint = points.empty() ? 0 : static_cast<unsigned>(points.size()) - 1;
    UpdateReflectionPlane();
}

void WaterPath::UpdateSegment(unsigned index)
{
    if (index >= segments.size() || index + 1 >= points.size() || segments[index] == nullptr)
        return;
    BuildSegment(*segments[index], index);
    // The rebuilt segment may have a different box, so the space has to place it again.
    if (space != nullptr)
        space->Update(*segments[index]);
}

void WaterPath::DrawEditing(GraphicsPrimitiveDrawer& drawer, const Vec3& offset)
{
    drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 0.9f));
    for (unsigned i = 0; i < segments.size(); ++i)
        if (segments[i] != nullptr && i + 1 < points.size())
            segments[i]->DrawEditing(points[i], points[i + 1], height, drawer, offset);
    WaterCurve::DrawEditing(drawer, offset);
}

void WaterPath::DestroySegmentGeometry()
{
    // Frees the device buffers only. Segments, points and places in the space remain, so
    // ConstructSegmentGeometry can rebuild from the points.
    for (auto& segment : segments)
        if (segment != nullptr)
            segment->DestroyVertexBuffer();
}

void WaterPath::ConstructSegmentGeometry()
{
    for (unsigned i = 0; i < segments.size(); ++i)
        if (segments[i] != nullptr && i + 1 < points.size())
            BuildSegment(*segments[i], i);
}

float WaterPath::RayIntersection(const Ray& ray, float maxDistance, unsigned& segment, float& t) const
{
    // The normal is turned against the ray so that the surface is hit from both sides. For height
    // 5 a falling ray meets normal +1 with distance -5, a rising one normal -1 with distance 5.
    const Vec3 normal(0.0f, ray.direction.y < 0.0f ? 1.0f : -1.0f, 0.0f);
    const Plane plane(normal, -height * normal.y);
    const float distance = plane.GetIntersection(ray);
    if (!(distance < maxDistance))
        return kNoHitDistance;
    const Vec3 hit = ray.GetPoint(distance);
    for (unsigned i = 0; i < segments.size() && i + 1 < points.size(); ++i)
    {
        if (segments[i] == nullptr)
            continue;
        // All segments lie at one height, so the distance is the same for each and the first that
        // contains the point decides.
        if (SegmentContains(Vec2(hit.x, hit.z), points[i], points[i + 1], t))
        {
            segment = i;
            return distance;
        }
    }
    return kNoHitDistance;
}

void WaterPath::CalcSurfaceVelocity(unsigned segment, float t, Vec3& velocity) const
{
    if (segment >= segments.size() || segment + 1 >= points.size() || waterType == nullptr)
        return;
    Vec2 direction;
    // At t = 0.5 the direction runs from the curve's point at 0.5 to that at 0.55; from 0.95 on
    // the end tangent is used instead.
    if (t < kVelocityEnd)
    {
        const WaterBezier curve(points[segment], points[segment + 1]);
        direction = (curve.At(t + kVelocityProbe) - curve.At(t)).Unit();
    }
    else
        direction = points[segment + 1].tangent.Unit();
    velocity = Vec3(direction.x * waterType->ScrollSpeed(), 0.0f, direction.y * waterType->ScrollSpeed());
}

void WaterPath::UpdateReflectionPlane()
{
    reflectionPlane.SetPlane(Plane(Vec3(0.0f, 1.0f, 0.0f), -height));
    // Without segments the plane is still set, but the bounds keep their last value.
    if (segments.empty() || segments[0] == nullptr)
        return;
    ABBox bounds = segments[0]->GetBox();
    for (std::size_t i = 1; i < segments.size(); ++i)
        if (segments[i] != nullptr)
            bounds.Merge(segments[i]->GetBox());
    bounds.centre.y = height;
    reflectionPlane.SetBounds(bounds);
}

} // namespace GAME
