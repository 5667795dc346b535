#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Terrain/PlanarGraphVertex.h"

namespace GAME {

// One directed edge of an outline in the ground plane: (x, 0, y) points.
struct OutlineEdge
{
    Vec3 start;
    Vec3 end;
    int32_t flags = 0;
};

// A triangle of the open area, corners as (x, height, y).
struct OutlineTriangle
{
    Vec3 corners[3];
};

// Turns a grid of blocked (non-zero) and open (0) cells into geometry: the
// boundary between them as directed unit edges with the blocked cell on their
// right, the same boundary welded into points and segments with straight runs
// merged, and a triangulation of the open area, as triangles or as their edges
// for a wire view. Column x and row y are the point (x, 0, y); cell edges lie
// on half-integer coordinates. Cells are read, never owned; everything
// outside the grid reads as blocked.
class GridOutliner
{
public:
    using Segment = std::pair<int32_t, int32_t>;

    // --- entry operations ---
    // The edges of the triangulated open area (replaces `edges`).
    void MakeWireframe(std::vector<OutlineEdge>& edges, const uint8_t* cells, int width, int height);
    // Merges points at equal positions and renumbers the segments.
    void WeldOutline(std::vector<Segment>& segments, std::vector<Vec2>& points);
    // Appends the triangles of the open area with corners on integer grid
    // coordinates at height -999999 (unknown), together with the extra closed
    // outlines (moved by minus the offsets) and the extra points.
    void MakeTriangles(const uint8_t* cells, int width, int height, std::vector<OutlineTriangle>& triangles,
                       const std::vector<std::vector<PlanarGraphVertex>>& extraOutlines,
                       const std::vector<Vec2>& extraPoints, float offsetX, float offsetHeight, float offsetY);

    // --- outline steps ---
    // Sets the grid, then replaces `edges` with the boundary edges.
    void TraceBoundaryEdges(std::vector<OutlineEdge>& edges, const uint8_t* cells, int width, int height);
    // One point per distinct position (in order of first use), one segment per edge.
    static void WeldEdges(const std::vector<OutlineEdge>& edges, std::vector<Segment>& segments,
                          std::vector<Vec2>& points);
    // Removes every point whose two segments run straight on (or straight
    // back), joining the segments. A point with fewer than two segments (an
    // open outline) is kept.
    static void MergeCollinearPoints(std::vector<Segment>& segments, std::vector<Vec2>& points);
    static void TriangulateOutline(std::vector<IndexTriangle>& triangles, const std::vector<Segment>& segments,
                                   const std::vector<Vec2>& points);
    // Three edges a triangle (a-b, a-c, b-c), appended.
    static void MakeTriangleEdges(std::vector<OutlineEdge>& edges, const std::vector<Segment>& segments,
                                  const std::vector<Vec2>& points);

    // --- cells ---
    uint8_t GetCell(int x, int y) const;
    uint8_t GetCellUp(int x, int y) const { return GetCell(x, y - 1); }
    uint8_t GetCellDown(int x, int y) const { return GetCell(x, y + 1); }
    uint8_t GetCellRight(int x, int y) const { return GetCell(x + 1, y); }
    uint8_t GetCellLeft(int x, int y) const { return GetCell(x - 1, y); }
    int CellIndex(int x, int y) const { return x + y * width; }

    // Walking steps along the boundary: each writes the next point and
    // returns the next coordinate along its direction.
    int StepRight(int x, int y, Vec3& point) const;
    int StepLeft(int x, int y, Vec3& point) const;
    int StepDown(int x, int y, Vec3& point) const;
    int StepUp(int x, int y, Vec3& point) const;

private:
    void SetGrid(const uint8_t* newCells, int newWidth, int newHeight);

    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* cells = nullptr;
};

} // namespace GAME
