#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Terrain/PlanarGraphVertex.h"

namespace GAME {

// Snaps a position to a grid of the given step (0 leaves it unchanged);
// halves round toward +infinity.
Vec2 SnapToGrid(const Vec2& position, double step);

// A short-lived planar-graph mesher: points snapped to a grid and merged by
// snapped position, segments between them, one triangulation. Filled and
// read by one thread; the triangulation itself runs under the mesher's lock.
class TriangulationData
{
public:
    // Points closer than this are one point for the tidying operations.
    static constexpr float kShortSegment = 0.0001f;

    TriangulationData();
    ~TriangulationData();

    TriangulationData(const TriangulationData&) = delete;
    TriangulationData& operator=(const TriangulationData&) = delete;

    void SetGridStep(double step) { gridStep = step; }
    Vec2 SnapPoint(const Vec2& position) const { return SnapToGrid(position, gridStep); }
    // The point at the snapped position, added when new (the first vertex at a
    // position keeps its height and normal).
    int AddPoint(const PlanarGraphVertex& vertex);
    // -1 when no point lies at the snapped position.
    int FindPoint(const PlanarGraphVertex& vertex) const;
    void AddSegment(const PlanarGraphVertex& a, const PlanarGraphVertex& b);
    // Removes the reverse segment when present, else adds this one; nothing
    // when either end is not a point yet.
    void ToggleSegment(const PlanarGraphVertex& a, const PlanarGraphVertex& b);
    // The caller owns `triangles` (delete[]); null and 0 without points.
    void Triangulate(IndexTriangle*& triangles, int& count);
    // No range check.
    PlanarGraphVertex GetVertex(int index) const;

    void RemoveShortSegments();
    void WeldPoints();
    // A text dump of points and segments with a plotting block; nothing is
    // written when the file cannot be opened.
    void WriteDebugFile(const std::string& path) const;

    int GetNumPoints() const { return static_cast<int>(positions.size()); }
    const std::vector<std::pair<int32_t, int32_t>>& GetSegments() const { return segments; }

private:
    struct PositionHash
    {
        std::size_t operator()(const Vec2& p) const;
    };
    struct PositionEqual
    {
        bool operator()(const Vec2& a, const Vec2& b) const { return a.x == b.x && a.y == b.y; }
    };

    CriticalSection lock;
    double gridStep = 0.0;
    std::vector<std::pair<int32_t, int32_t>> segments;
    std::vector<Vec2> positions;
    std::vector<float> heights;
    std::vector<Vec3> normals;
    std::unordered_map<Vec2, int32_t, PositionHash, PositionEqual> pointMap;
};

} // namespace GAME
