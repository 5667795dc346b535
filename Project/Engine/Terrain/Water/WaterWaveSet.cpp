/*
 * Builds and animates surf along a chain of control points. WaterWaveSet owns the points and one
 * segment per neighbouring pair, and keeps the element space informed as segments come, change and
 * go. CreateGeometry sizes a segment's vertex buffer and sets its bounds; UpdateWaves then moves
 * the phases and rewrites the vertices, and Render draws them in three passes. WriteQuads,
 * WriteShoreWave and Render share one buffer layout, quads first and then sheet and foam for each
 * shore wave, so a change to it must be made in all three and in the vertex count.
 */
#include "Engine/Terrain/Water/WaterWaveSet.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Rand15.h"

namespace GAME {

namespace {

constexpr uint32_t kLengthSamples = 20;
constexpr float kSurfaceLift = 0.1f;
constexpr float kShoreLengthRange = 0.39999998f;
constexpr float kShoreLengthMin = 0.6f;
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

float Random01()
{
    return static_cast<float>(Rand15()) / static_cast<float>(kRand15Max);
}

// Gives an opacity as the top byte of a colour, with the other bytes zero: 0.5 becomes 127, or
// 0x7F000000. The negated test also sends NaN to 0, and values above 1 stop at 255.
uint32_t Alpha(float opacity)
{
    const float scaled = std::trunc(opacity * 255.0f);
    if (!(scaled > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(scaled, 255.0f)) << 24;
}

void Put(uint8_t* bytes, uint32_t index, const Vec2& at, float y, const Vec2& texture, const Vec2& direction,
         uint32_t color)
{
    WaterVertex vertex;
    // The 2D curve lies in the ground plane, so its y becomes the world's z and the height goes in
    // between.
    vertex.position = Vec3(at.x, y, at.y);
    vertex.texture = texture;
    vertex.direction = direction;
    vertex.color = color;
    vertex.Write(bytes + static_cast<std::size_t>(index) * WaterVertex::kSize);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WaveParams

void WaveParams::Load(BinaryReader& reader)
{
    speed = reader.ReadFloat();
    textureDrift = reader.ReadFloat();
    flags = reader.ReadUInt32();
    spacing = reader.ReadFloat();
    // The four values above take 16 bytes; the rest of the record is skipped so that the reader
    // stands at the next field.
    reader.Skip(kStoredBytes - 16);
    // Written as a negated test so that NaN also becomes 1. CreateGeometry divides by the spacing,
    // so it must not be zero.
    if (!(spacing >= 1.0f))
        spacing = 1.0f;
    else if (spacing > 10.0f)
        spacing = 10.0f;
}

void WaveParams::Save(BinaryWriter& writer) const
{
    writer.WriteFloat(speed);
    writer.WriteFloat(textureDrift);
    writer.WriteUInt32(flags);
    writer.WriteFloat(spacing);
    for (uint32_t i = 16; i < kStoredBytes; ++i)
        writer.WriteUInt8(0);
}

// ---------------------------------------------------------------------------------------------
// WaterWaveSegment

WaterWaveSegment::WaterWaveSegment(const WaveParams* params, RenderDevice* device)
    : WaterElement(ElementWaveSegment, device, nullptr), params(params)
{
}

Vec2 WaterWaveSegment::CurveAt(float t) const
{
    return curve.At(t);
}

void WaterWaveSegment::CreateGeometry(const ControlPoint& a, const ControlPoint& b, float height)
{
    length = BezierSegmentLength(a, b, kLengthSamples);
    // A length that is not finite counts as 0, which the clamps below turn into the fewest rows
    // and a single quad.
    const float measured = std::isfinite(length) ? length : 0.0f;
    rows = static_cast<uint32_t>(std::trunc(std::clamp(measured, static_cast<float>(kMinRows), static_cast<float>(kMaxRows))));
    const float perQuad = measured / (params->spacing * 0.5f);
    // Quads lie half a spacing apart: a length of 30 with spacing 2 gives 30 quads. The upper
    // limit is also the size of quadPhases, which WriteQuads indexes without a further check.
    quadCount = static_cast<uint32_t>(
        std::trunc(std::isfinite(perQuad) ? std::clamp(perQuad, 1.0f, static_cast<float>(kMaxQuads)) : 1.0f));
    surfaceY = height + kSurfaceLift;
    widthA = a.width;
    widthB = b.width;
    if (widthA > 1.0f && widthB > 1.0f)
    {
        // A sheet has four vertices on each of rows + 1 lines, and the foam has two. With 30 rows
        // that is 124 and 62 vertices, and each strip of 62 indices makes 60 triangles. With 30
        // quads the buffer then holds 120 + 2 * 186 = 492 vertices.
        sheetVertexCount = 4 * rows + 4;
        foamVertexCount = 2 * rows + 2;
        stripTriangleCount = 2 * rows;
    }
    else
        sheetVertexCount = foamVertexCount = stripTriangleCount = 0;
    vertexCount = 4 * quadCount + 2 * (sheetVertexCount + foamVertexCount);

    // The phases are drawn only once, so rebuilding the geometry after an edit does not make the
    // waves jump. All the quad phases are filled, not just those in use, because a later rebuild
    // may need more quads.
    if (!initialised)
    {
        for (float& phase : quadPhases)
            phase = Random01() * 2.0f;
        const float v = Random01() * 2.0f - 1.0f;
        for (int i = 0; i < 2; ++i)
        {
            shoreLength[i] = Random01() * kShoreLengthRange + kShoreLengthMin;
            // The start is picked from what the length leaves over, so start plus length stays
            // within the curve's 0 to 1.
            shoreStart[i] = (1.0f - shoreLength[i]) * Random01();
            // The two waves run half a cycle apart. With v = 0.25 the first starts at 0.25 and the
            // second at 1.25, which wraps to -0.75.
            shorePhase[i] = static_cast<float>(i) + v;
            if (shorePhase[i] > 1.0f)
                shorePhase[i] -= 2.0f;
        }
        initialised = true;
    }

    // The shore side is the left edge of the band.
    const WaterRibbon ribbon(a, b);
    curve = ribbon.centre;
    const WaterBezier& edge = ribbon.left;
    // A Bezier curve stays inside the hull of its control points, so the extremes of those points
    // enclose both the centre line and the shore edge without sampling them.
    Vec2 low = curve.points[0], high = curve.points[0];
    for (int i = 0; i < 4; ++i)
        for (const Vec2& p : {curve.points[i], edge.points[i]})
        {
            low = Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    box = ABBox(Vec3(0.5f * (low.x + high.x), surfaceY, 0.5f * (low.y + high.y)),
                Vec3(0.5f * (high.x - low.x), 1.0f, 0.5f * (high.y - low.y)));

    // Without a device the counts, curve and bounds are still set; there is just no buffer, and
    // UpdateWaves then does nothing.
    if (device == nullptr)
        return;
    DestroyVertexBuffer();
    vertexBuffer = device->CreateVertexBuffer(RenderVertexBufferDynamic, static_cast<int>(vertexCount) * WaterVertex::kSize);
    if (vertexBuffer == nullptr)
    {
        LogLine(1, "Failed to create vertex buffer for water wave segment.");
        return;
    }
    if (vertexBuffer->Lock(0, 0, RenderLockDiscard) != nullptr)
        vertexBuffer->Unlock();
}

void WaterWaveSegment::UpdateWaves(int ms)
{
    if (vertexBuffer == nullptr)
        return;
    auto* bytes = static_cast<uint8_t*>(vertexBuffer->Lock(0, 0, RenderLockDiscard));
    if (bytes == nullptr)
        return;
    if (ms > 0)
    {
        // Caps the step at one second, so a long stall does not throw the waves far ahead: 2500 ms
        // counts as 1.0.
        const float dt = std::min(static_cast<float>(ms) * 0.001f, 1.0f);
        WriteQuads(bytes, dt);
        if (sheetVertexCount > 0)
        {
            WriteShoreWave(bytes, 0, dt);
            WriteShoreWave(bytes, 1, dt);
        }
    }
    vertexBuffer->Unlock();
}

// Each quad runs through a phase h from 0 to 2, about six seconds at this rate. As h grows the
// quad gets longer and deeper, its far edge rises, and its near edge moves from 1.5 to 0.5 off the
// curve along the normal.
void WaterWaveSegment::WriteQuads(uint8_t* bytes, float dt)
{
    const float step = 1.0f / static_cast<float>(quadCount);
    const float quadLength = length / static_cast<float>(quadCount);
    const float advance = dt * 0.333f;
    Vec2 p = CurveAt(0.0f);
    float s = 0.0f;
    for (uint32_t k = 0; k < quadCount; ++k)
    {
        const float h = quadPhases[k];
        quadPhases[k] += advance;
        if (quadPhases[k] > 2.0f)
            quadPhases[k] = 0.0f;
        s += step;
        const Vec2 next = CurveAt(s);
        const Vec2 u = (next - p).Unit();
        const Vec2 n(-u.y, u.x);
        const float hq = h * quadLength;
        const float half = hq * 0.5f + 1.0f;
        const float depth = -(hq + 0.5f);
        const Vec2 e = p + n * (1.5f - h * 0.5f);
        // Zero at phases 0 and 2 and full at 1, so the jump back to 0 is not seen. The cube keeps
        // the quad faint for longer: h = 0.5 gives 0.125, an alpha of 31.
        const float fade = 1.0f - std::abs(h - 1.0f);
        const uint32_t color = Alpha(fade * fade * fade);
        const float raised = surfaceY + hq * 0.25f;
        const uint32_t first = 4 * k;
        Put(bytes, first, e + u * half, surfaceY, Vec2(1, 0), u, color);
        Put(bytes, first + 1, e + u * half + n * depth, raised, Vec2(1, 1), u, color);
        Put(bytes, first + 2, e - u * half + n * depth, raised, Vec2(0, 1), u, color);
        Put(bytes, first + 3, e - u * half, surfaceY, Vec2(0, 0), u, color);
        p = next;
    }
}

// The phase p falls from 1 to -1 and is also a position across the band, as a fraction of its
// width from the curve. The foam line sits at p, while the sheet reaches from p to p + 1, both cut
// to 0 .. 1.
void WaterWaveSegment::WriteShoreWave(uint8_t* bytes, int wave, float dt)
{
    float& p = shorePhase[wave];
    // The wave is slowest around p = 0 and three times as fast at either end: at speed 1 it moves
    // 0.05 a second there and 0.15 at 1 or -1.
    p -= (std::abs(p) + 0.5f) * params->speed * dt * 0.1f;
    if (p < -1.0f)
    {
        // Adding 2 instead of setting 1 keeps the overshoot. The new length and start go unnoticed
        // because the opacity is about zero at both ends of the cycle.
        p += 2.0f;
        shoreLength[wave] = Random01() * kShoreLengthRange + kShoreLengthMin;
        shoreStart[wave] = Random01() * (1.0f - shoreLength[wave]);
    }
    const float w0 = shoreStart[wave], w1 = shoreLength[wave];
    const float mid = w0 + w1 * 0.5f;
    // One direction taken near the middle serves the whole sheet, so all its rows are pushed the
    // same way. The middle is at most 0.7, as the length is at least 0.6, so the second sample is
    // still on the curve.
    const Vec2 d = (CurveAt(mid + 0.1f) - CurveAt(mid)).Unit();
    const Vec2 n(-d.y, d.x);
    const float c0 = std::clamp(p, 0.0f, 1.0f);
    const float c1 = std::clamp(p + 1.0f, 0.0f, 1.0f);
    // The two inner columns lie close to the c0 edge. For p = 0.5 the columns are at 0.5, 0.5375,
    // 0.55 and 1; the outer two have zero alpha, so the sheet rises quickly on one side and fades
    // slowly to the other.
    const float across[4] = {c0, 0.925f * c0 + 0.075f * c1, 0.9f * c0 + 0.1f * c1, c1};
    // The high power keeps the sheet nearly opaque for most of the cycle and drops it to zero only
    // close to 1 and -1.
    const float j = 1.0f - std::pow(std::abs(p), 7.0f);
    const float drift = (0.5f - p * 0.5f) * params->textureDrift;
    const uint32_t sheetColor = Alpha(j);
    // Below 0.1 the foam fades with p, to 0.5 at 0.05 and nothing from 0 down, so only the sheet
    // is seen in the second half of the cycle.
    const float foamOpacity = p < 0.1f ? std::min(j, 10.0f * std::max(p, 0.0f)) : j;

    // With 30 quads and 30 rows the first sheet starts at vertex 120 and its foam at 244, the
    // second sheet at 306 and its foam at 430.
    const uint32_t sheetFirst = 4 * quadCount + static_cast<uint32_t>(wave) * (sheetVertexCount + foamVertexCount);
    const uint32_t foamFirst = sheetFirst + sheetVertexCount;
    const float rowStep = 1.0f / static_cast<float>(rows);
    float s = 0.0f;
    for (uint32_t k = 0; k <= rows; ++k)
    {
        const float width = (1.0f - s) * widthA + s * widthB;
        const float t = w0 + s * w1;
        const Vec2 q = CurveAt(t);
        for (int c = 0; c < 4; ++c)
            Put(bytes, sheetFirst + 4 * k + static_cast<uint32_t>(c), q + n * (width * across[c]), surfaceY,
                Vec2(s, across[c] - drift), d, c == 0 || c == 3 ? kTransparentWhite : sheetColor);
        const Vec2 d2 = (CurveAt(t + 0.01f) - q).Unit();
        const float centre = width * p;
        // Zero at both ends and 1 in the middle. It sets both the half width and the alpha of the
        // foam, so the line tapers to a point at each end.
        const float thickness = 1.0f - std::abs(2.0f * s - 1.0f);
        const uint32_t foamColor = Alpha(foamOpacity * thickness);
        Put(bytes, foamFirst + 2 * k, q + n * (centre - thickness), surfaceY, Vec2(s, 0), d2, foamColor);
        Put(bytes, foamFirst + 2 * k + 1, q + n * (centre + thickness), surfaceY, Vec2(s, 1), d2, foamColor);
        s += rowStep;
    }
}

bool WaterWaveSegment::Update(const TerrainBase* /*terrain*/, const GridRegion* /*grid*/)
{
    return true;
}

void WaterWaveSegment::Render(RenderDevice& renderDevice, int pass)
{
    const int quadVertices = static_cast<int>(4 * quadCount);
    const int perWave = static_cast<int>(sheetVertexCount + foamVertexCount);
    // The triangle count is zero when either end is too narrow for shore waves, and there are then
    // no such vertices to draw.
    const bool shore = (params->flags & WaveParams::DrawShoreWaves) != 0 && stripTriangleCount > 0;
    if (pass == 0 && shore)
    {
        // Both waves use the same indices, shifted by the base vertex. The starts in the header
        // fit 100 quads of six indices, then strips of 2 * 50 + 2 = 102, so they depend on
        // kMaxQuads and kMaxRows.
        for (int wave = 0; wave < 2; ++wave)
            for (int start : kSheetStrips)
                renderDevice.DrawIndexedPrimitives(RenderPrimitiveTriangleStrip, start,
                                                   static_cast<int>(sheetVertexCount),
                                                   static_cast<int>(stripTriangleCount), quadVertices + wave * perWave, 0);
    }
    else if (pass == 1 && shore)
    {
        for (int wave = 0; wave < 2; ++wave)
            renderDevice.DrawIndexedPrimitives(RenderPrimitiveTriangleStrip, kFoamStrip,
                                               static_cast<int>(foamVertexCount), static_cast<int>(stripTriangleCount),
                                               quadVertices + static_cast<int>(sheetVertexCount) + wave * perWave, 0);
    }
    else if (pass == 2 && (params->flags & WaveParams::DrawQuads) != 0)
        renderDevice.DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, quadVertices,
                                           static_cast<int>(2 * quadCount), 0, 0);
}

const Name& WaterWaveSegment::GetStyleName() const
{
    static const Name name = Name::Create("Invalid");
    return name;
}

const Name& WaterWaveSegment::GetReflectStyleName() const
{
    return GetStyleName();
}

// ---------------------------------------------------------------------------------------------
// WaterWaveSet

WaterWaveSet::WaterWaveSet(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water)
    : WaterCurve(index, space, device, water, CurveWaveSet)
{
}

WaterWaveSet::~WaterWaveSet()
{
    DestroySegments();
}

// Segments leave the space before they are freed, since the set owns them and the space must not
// be left with a destroyed element.
void WaterWaveSet::DestroySegments()
{
    for (auto& segment : segments)
        if (segment != nullptr && space != nullptr)
            space->Remove(*segment);
    segments.clear();
}

// The segment keeps a pointer to this set's params, so a new speed, drift or flag shows at the
// next frame, but a new spacing only once the geometry is rebuilt. The returned reference survives
// growth of the list, which holds pointers.
WaterWaveSegment& WaterWaveSet::NewSegment()
{
    segments.push_back(std::make_unique<WaterWaveSegment>(&params, device));
    return *segments.back();
}

void WaterWaveSet::Initialize(float surfaceHeight, const ControlPoint& first)
{
    height = surfaceHeight;
    AddControlPoint(first);
}

bool WaterWaveSet::Load(BinaryReader& reader, unsigned /*version*/)
{
    DestroySegments();
    height = reader.ReadFloat();
    if (!std::isfinite(height))
        reader.SetFailed();
    params.Load(reader);
    // When the points cannot be read the set is left without segments, though height and
    // parameters have already been replaced.
    if (!ReadPoints(reader))
        return false;
    for (unsigned i = 1; i < points.size(); ++i)
    {
        WaterWaveSegment& segment = NewSegment();
        // The geometry comes first so that the segment has its bounds when it enters the space.
        segment.CreateGeometry(points[i - 1], points[i], height);
        if (space != nullptr)
            space->Insert(segment);
    }
    return true;
}

void WaterWaveSet::Save(BinaryWriter& writer) const
{
    writer.WriteFloat(height);
    params.Save(writer);
    WritePoints(writer);
}

void WaterWaveSet::Update()
{
    for (unsigned i = 0; i < segments.size(); ++i)
        UpdateSegment(i);
}

void WaterWaveSet::UpdateHeight(float newHeight)
{
    if (newHeight == height)
        return;
    height = newHeight;
    Update();
}

void WaterWaveSet::AddControlPoint(const ControlPoint& point)
{
    points.push_back(point);
    currentPoint = static_cast<unsigned>(points.size()) - 1;
    // A first point has no partner yet; the segment is made when the second arrives.
    if (currentPoint == 0)
        return;
    const bool hadSegment = !segments.empty();
    WaterWaveSegment& segment = NewSegment();
    segment.CreateGeometry(points[currentPoint - 1], points[currentPoint], height);
    if (space != nullptr)
        space->Insert(segment);
    // The segment before the new one shares its starting point, so it is rebuilt too. It is second
    // from the end, as the new one is already in the list.
    if (hadSegment)
        UpdateSegment(static_cast<unsigned>(segments.size()) - 2);
}

void WaterWaveSet::RemoveEndControlPoint()
{
    // Segment and point go together, which keeps one segment fewer than points. A lone point has
    // no segment, and on an empty set nothing happens.
    if (!segments.empty())
    {
        if (space != nullptr)
            space->Remove(*segments.back());
        segments.pop_back();
    }
    if (!points.empty())
        points.pop_back();
    currentPoint = points.empty() ? 0 : static_cast<unsigned>(points.size()) - 1;
}

void WaterWaveSet::UpdateSegment(unsigned index)
{
    if (index >= segments.size() || index + 1 >= points.size() || segments[index] == nullptr)
        return;
    segments[index]->CreateGeometry(points[index], points[index + 1], height);
    // The rebuild may have moved the bounds, so the space has to place the segment anew.
    if (space != nullptr)
        space->Update(*segments[index]);
}

// Drops only the buffers. Segments, points and phases stay, so ConstructSegmentGeometry can bring
// the waves back where they were.
void WaterWaveSet::DestroySegmentGeometry()
{
    for (auto& segment : segments)
        if (segment != nullptr)
            segment->DestroyVertexBuffer();
}

void WaterWaveSet::ConstructSegmentGeometry()
{
    for (unsigned i = 0; i < segments.size() && i + 1 < points.size(); ++i)
        if (segments[i] != nullptr)
            segments[i]->CreateGeometry(points[i], points[i + 1], height);
}

void WaterWaveSet::UpdateWaves(int ms)
{
    for (auto& segment : segments)
        if (segment != nullptr)
            segment->UpdateWaves(ms);
}

float WaterWaveSet::RayIntersection(const Ray& /*ray*/) const
{
    return kNoHitDistance;
}

} // namespace GAME
