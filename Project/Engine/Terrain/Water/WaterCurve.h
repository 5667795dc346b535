#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Terrain/Water/WaterObject.h"

namespace GAME {

class GraphicsPrimitiveDrawer;
class WorldCoords;

// One control point of a water curve, in the X-Z plane: position, tangent
// (the Bézier handle), normal (the unit (-tangent.z, tangent.x) as the editor
// sets it) and the width from the centre line to either edge. Stored as seven
// floats in a 64-byte record (the rest zero).
struct ControlPoint
{
    static constexpr uint32_t kStoredBytes = 28;
    static constexpr uint32_t kRecordBytes = 64;

    Vec2 position;
    Vec2 tangent;
    Vec2 normal;
    float width = 0.0f;

    void Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;
};

// The cubic Bézier between two control points: P0 = a.position, P1 =
// a.position + a.tangent, P2 = b.position - b.tangent, P3 = b.position.
struct WaterBezier
{
    Vec2 points[4];

    WaterBezier() = default;
    WaterBezier(const ControlPoint& a, const ControlPoint& b);
    Vec2 At(float t) const;
};

// The band a segment covers: its centre curve and the two edge curves, whose
// control points lie the widths out from the centre's, at the ends along the
// points' normals and between them along the centre curve's normals near a
// third and two thirds of the way. Left is on the normals' side.
struct WaterRibbon
{
    WaterBezier centre;
    WaterBezier left;
    WaterBezier right;

    WaterRibbon(const ControlPoint& a, const ControlPoint& b);
};

// Sum of the chords between samples + 1 points at t = 0, 1/samples, ...
float BezierSegmentLength(const ControlPoint& a, const ControlPoint& b, uint32_t samples);
// The parameter of the curve point nearest `point`, to 0.05, by bisection.
float ClosestCurveParameter(const Vec2& point, const WaterBezier& curve, float lo = 0.0f, float hi = 1.0f);
// Whether the point lies within the segment's width of its centre curve,
// between the planes of the two tangents; t the nearest parameter (0 when
// outside those planes).
bool SegmentContains(const Vec2& point, const ControlPoint& a, const ControlPoint& b, float& t);

// A chain of control points at one height: the base of paths and wave sets.
class WaterCurve : public WaterObject
{
public:
    enum CurveType : uint32_t
    {
        CurvePath = 0,
        CurveWaveSet = 1,
    };
    // What a pick ray found near a control point.
    enum SelectionType : uint32_t
    {
        SelectNone = 0,
        SelectCentre = 1,
        SelectWidthAlong = 2,
        SelectWidthAcross = 3,
        SelectTangentFront = 4,
        SelectTangentBack = 5,
    };

    WaterCurve(uint32_t index, WaterSpace* space, RenderDevice* device, Water* water, CurveType type);
    WaterCurve(const WaterCurve& other) = default;
    ~WaterCurve() override = default;

    virtual void AddControlPoint(const ControlPoint& point) = 0;
    virtual void RemoveEndControlPoint() = 0;
    virtual void UpdateSegment(unsigned index) = 0;
    virtual void UpdateHeight(float height) = 0;
    virtual void DrawEditing(GraphicsPrimitiveDrawer& drawer, const Vec3& offset);

    float GetHeight() const { return height; }
    CurveType GetCurveType() const { return curveType; }
    unsigned GetNumControlPoints() const { return static_cast<unsigned>(points.size()); }
    const ControlPoint& GetControlPoint(unsigned i) const { return points[i]; }
    ControlPoint& GetCurrentControlPoint() { return points[currentPoint]; }
    unsigned GetCurrentPointIndex() const { return currentPoint; }
    // Rebuilds the segments on either side of the current point.
    void UpdateCurrentControlPoint();
    SelectionType SelectPoint(const Ray& ray, const WorldCoords& camera);
    void DrawSelectionPoints(GraphicsPrimitiveDrawer& drawer, const Vec3& offset) const;

    void MirrorX(float centreX) override;
    void MirrorZ(float centreZ) override;
    void MirrorXZ() override;

protected:
    // Reads the points of a record (pointCount, then 64 bytes each): false,
    // with the reader failed, when the count does not fit the bytes left.
    bool ReadPoints(BinaryReader& reader);
    void WritePoints(BinaryWriter& writer) const;
    void ResetNormals();

    CurveType curveType;
    float height = 0.0f;
    unsigned currentPoint = 0;
    std::vector<ControlPoint> points;
};

} // namespace GAME
