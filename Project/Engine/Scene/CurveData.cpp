/*
 * Evaluates a piecewise-linear curve from a list of points and a list of segments derived from it.
 * The editing methods end by rebuilding the segments, which GetY and GetYFast read in place of the
 * points, so both lists must stay in step. Domain and range are stored beside the points, and
 * changing either rescales the points with it. GetY also moves a cached segment index, so
 * evaluating a curve changes the object.
 */
#include "Engine/Scene/CurveData.h"

#include <cmath>
#include <utility>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

bool IsUsableScale(float value) { return std::isfinite(value) && value > 0.0f; }

} // namespace

CurveData::CurveData() : points{Vec2(0.0f, 0.0f), Vec2(10.0f, 1.0f)}
{
    UpdateSegmentList();
}

// Points must be in ascending x, because the lookups take the first segment whose end reaches x.
// The default points (0, 0) and (10, 1) give one segment of slope 0.1.
void CurveData::UpdateSegmentList()
{
    segmentCount = points.size() < 2 ? 0 : static_cast<int32_t>(points.size() - 1);
    segments.resize(static_cast<std::size_t>(segmentCount));
    for (std::size_t i = 0; i < segments.size(); ++i)
    {
        const Vec2& a = points[i];
        const Vec2& b = points[i + 1];
        segments[i] = Segment{a.x, b.x, (b.y - a.y) / (b.x - a.x), a.y};
    }
}

float CurveData::GetY(float x)
{
    // Only short data read from a file makes a curve without segments.
    if (segments.empty() || points.empty())
        return points.empty() ? 0.0f : points.front().y;
    if (x > domain)
    {
        if (!loop)
            return pastEndY;
        // Rounding to the nearest repeat can overshoot, which the next test makes good: with
        // domain 10, x = 17 loses 20, becomes −3 and then 7, while x = 23 becomes 3 at once.
        x -= domain * std::round(x * inverseDomain);
        if (x < 0.0f)
            x += domain;
    }
    if (x < 0.0001f)
        return points.front().y;

    // The index can outlive the list it was found in, after a rebuild or a Copy, so it is checked
    // against the current size before use. A miss searches from the first segment and remembers
    // the result.
    const std::size_t cached = static_cast<std::size_t>(segmentCache);
    if (cached >= segments.size() || x < segments[cached].x0 || x > segments[cached].x1)
    {
        std::size_t found = 0;
        while (found < segments.size() && !(x <= segments[found].x1))
            ++found;
        if (found == segments.size())
            return points.back().y;
        segmentCache = static_cast<int32_t>(found);
    }
    const Segment& segment = segments[static_cast<std::size_t>(segmentCache)];
    return (x - segment.x0) * segment.slope + segment.y0;
}

float CurveData::GetYFast(float x) const
{
    for (const Segment& segment : segments)
        if (x <= segment.x1)
            return (x - segment.x0) * segment.slope + segment.y0;
    return 0.0f;
}

float CurveData::GetMaxY() const
{
    if (points.empty())
        return 0.0f;
    float best = points.front().y;
    for (const Vec2& point : points)
        if (point.y > best)
            best = point.y;
    return best;
}

bool CurveData::SetDomain(float d)
{
    if (!IsUsableScale(d))
        return false;
    const float old = domain;
    domain = d;
    inverseDomain = 1.0f / d;
    if (!points.empty())
    {
        const float factor = 1.0f / old;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            points[i].x = points[i].x * factor * d;
        // Set outright, because the scaled value could round to just beside d, and the last
        // segment would then not end where GetY's domain test does.
        points.back().x = d;
    }
    UpdateSegmentList();
    return true;
}

bool CurveData::SetRange(float r)
{
    if (!IsUsableScale(r))
        return false;
    const float factor = 1.0f / range;
    for (Vec2& point : points)
        point.y = point.y * factor * r;
    range = r;
    UpdateSegmentList();
    return true;
}

void CurveData::SetFirstLastY(float first, float last)
{
    if (points.size() < 2)
        return;
    points.front().y = first;
    points.back().y = last;
    UpdateSegmentList();
}

void CurveData::SetHalfGraph(bool value)
{
    halfGraph = value;
    // Worked out from the range at the time of the call: a range of 4 gives 2.
    pastEndY = value ? range * 0.5f : 0.01f;
}

void CurveData::Simplify(float tolerance)
{
    bool removed = true;
    while (removed && points.size() >= 3)
    {
        removed = false;
        std::size_t i = 0;
        while (i + 2 < points.size())
        {
            const Vec2 a = points[i];
            const Vec2 b = points[i + 1];
            const Vec2 c = points[i + 2];
            const Vec2 direction = (c - a).Unit();
            const Vec2 offset = b - a;
            // Taking away the part of the offset that runs along a to c leaves the distance from
            // the line. For (0, 0), (5, 0.01), (10, 0) it is 0.01, so a tolerance of 0.05 drops
            // the middle point.
            const Vec2 across = offset - direction * offset.Dot(direction);
            if (across.Length() < tolerance)
            {
                // The index stays put, so the same start point is tested against its new
                // neighbours. A removal also changes the lines through points already passed,
                // hence another full pass until one removes nothing.
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i + 1));
                removed = true;
            }
            else
            {
                ++i;
            }
        }
    }
    UpdateSegmentList();
}

void CurveData::Copy(const CurveData* source)
{
    if (source == nullptr || source == this)
        return;
    loop = source->loop;
    halfGraph = source->halfGraph;
    color = source->color;
    pastEndY = source->pastEndY;
    domain = source->domain;
    inverseDomain = source->inverseDomain;
    range = source->range;
    points = source->points;
    segmentCount = source->segmentCount;
    segments = source->segments;
}

std::size_t CurveData::GetAllocatedSize() const
{
    return points.capacity() * sizeof(Vec2) + segments.capacity() * sizeof(Segment);
}

void CurveData::BinaryWrite(BinaryWriter& writer) const
{
    writer.WriteFloat(domain);
    writer.WriteFloat(range);
    writer.WriteUInt32(static_cast<uint32_t>(points.size()));
    for (const Vec2& point : points)
    {
        writer.WriteFloat(point.x);
        writer.WriteFloat(point.y);
    }
}

bool CurveData::BinaryRead(BinaryReader& reader)
{
    const float newDomain = reader.ReadFloat();
    const float newRange = reader.ReadFloat();
    const uint32_t count = reader.ReadUInt32();
    // Each point takes 8 bytes, two floats. The count is checked before it sizes the vector, and
    // no member has changed yet, so a refusal leaves the curve intact.
    if (!reader.IsValid() || !IsUsableScale(newDomain) || !IsUsableScale(newRange) ||
        !reader.CanReadElements(count, 8))
        return false;
    std::vector<Vec2> read(count);
    for (Vec2& point : read)
    {
        point.x = reader.ReadFloat();
        point.y = reader.ReadFloat();
    }
    // With no points to scale, SetDomain and SetRange just store the new values. The points read
    // are already in the new scale and must not be scaled again.
    points.clear();
    SetDomain(newDomain);
    SetRange(newRange);
    points = std::move(read);
    UpdateSegmentList();
    return true;
}

} // namespace GAME
