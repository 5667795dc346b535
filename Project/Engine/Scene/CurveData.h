#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Math/Vec2.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// Colour tag an editor shows a curve in; stored and copied only.
using PSColor = int32_t;

// A piecewise-linear y(x) over [0, domain], optionally repeating past the end.
// Particle emitters evaluate many of these per particle per frame, so each
// segment keeps its slope and GetY tries the segment it used last first.
class CurveData
{
public:
    struct Segment
    {
        float x0 = 0.0f;
        float x1 = 0.0f;
        float slope = 0.0f;
        float y0 = 0.0f;
    };

    // Points (0, 0) and (10, 1).
    CurveData();

    // A curve with fewer than two points gives its one point's y, or 0.
    float GetY(float x);
    // First segment whose end is at or beyond x, no looping, no cache; 0 when
    // none qualifies.
    float GetYFast(float x) const;
    float GetMaxY() const;

    // Scales every x to the new domain, the last point landing exactly on it.
    // False (nothing changes) unless d is finite and above 0.
    bool SetDomain(float d);
    // Scales every y by r / old range. False (nothing changes) unless r is
    // finite and above 0.
    bool SetRange(float r);
    void SetFirstLastY(float first, float last);
    // A half graph sits still at half its range past the end of the domain.
    void SetHalfGraph(bool halfGraph);
    bool GetHalfGraph() const { return halfGraph; }
    void SetLoop(bool value) { loop = value; }
    bool GetLoop() const { return loop; }
    float GetDomain() const { return domain; }
    float GetRange() const { return range; }
    void SetColor(PSColor value) { color = value; }
    PSColor GetColor() const { return color; }
    float GetPastEndY() const { return pastEndY; }

    // For editing; call UpdateSegmentList after changing the points.
    std::vector<Vec2>& GetPointList() { return points; }
    const std::vector<Vec2>& GetPointList() const { return points; }
    const std::vector<Segment>& GetSegments() const { return segments; }
    int GetSegmentCount() const { return segmentCount; }
    void UpdateSegmentList();

    // Drops inner points that lie closer than `tolerance` to the line through
    // their neighbours; the first and last points stay.
    void Simplify(float tolerance);
    // Everything but the evaluation cache; nothing for a null source.
    void Copy(const CurveData* source);
    std::size_t GetAllocatedSize() const;

    // Domain, range, point count, points.
    void BinaryWrite(BinaryWriter& writer) const;
    // Replaces domain, range and points; loop, half graph, colour and the value
    // past the end stay. False, leaving the curve as it was, for truncated data
    // or a domain or range that is not finite and above 0.
    bool BinaryRead(BinaryReader& reader);

private:
    int32_t segmentCache = 0;
    bool loop = false;
    bool halfGraph = false;
    PSColor color = 1;
    float pastEndY = 0.01f;
    float domain = 10.0f;
    float inverseDomain = 0.1f;
    float range = 1.0f;
    std::vector<Vec2> points;
    int32_t segmentCount = 0;
    std::vector<Segment> segments;
};

} // namespace GAME
