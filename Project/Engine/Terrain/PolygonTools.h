#pragma once

#include <set>
#include <utility>
#include <vector>

#include "Engine/Terrain/PlanarGraphVertex.h"

namespace GAME {

// Polygon and triangle helpers in the ground plane, shared by the terrain's
// editing tools. They read only a vertex's position (x to the right, y up;
// counter-clockwise is positive area) and carry the rest of it along. The
// point-to-segment distance lives with the other 2-D tests in
// Engine/Math/Intersection.h.

struct VertexTriangle
{
    PlanarGraphVertex corners[3];
};

// All three barycentric weights strictly positive: a point on an edge or a
// corner is outside, and so is every point of a triangle without area.
bool IsPointStrictlyInsideTriangle(const VertexTriangle& triangle, const Vec2& point);
// Every corner that is neither a nor b lies strictly left of a->b.
bool IsTriangleLeftOfLine(const VertexTriangle& triangle, const Vec2& a, const Vec2& b);
// The interiors overlap: edges cross away from their ends, or a corner of one
// lies strictly inside the other. Triangles that share an edge or touch at
// corners do not.
bool TrianglesOverlap(const VertexTriangle& a, const VertexTriangle& b);
void SnapTriangleToGrid(VertexTriangle& triangle, double step);
// (c.y - a.y)(b.x - a.x) - (b.y - a.y)(c.x - a.x): positive counter-clockwise.
float SignedDoubleArea(const Vec2& a, const Vec2& b, const Vec2& c);
float PolygonSignedArea(const std::vector<PlanarGraphVertex>& polygon);
// Inclusive: points on the edges of a counter-clockwise triangle are inside.
bool IsPointInTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px, float py);
// Whether slots u, v, w of the current `slots` (n of them) cut off an ear: a
// strictly convex corner at v with no other vertex in the triangle. Vertices
// at the position of one of the three corners are ignored.
bool IsEar(const std::vector<PlanarGraphVertex>& polygon, int u, int v, int w, int n, const std::vector<int>& slots);
// Inserts the undirected edge (min, max).
void MakeEdgeKey(std::set<std::pair<unsigned, unsigned>>& edges, unsigned a, unsigned b);
// Appends the ear-clipping triangulation of a simple polygon (either
// orientation), counter-clockwise triangles, n - 2 of them. A polygon that is
// not simple stops when no ear is left, with what was clipped so far.
void TriangulatePolygon(const std::vector<PlanarGraphVertex>& polygon, std::vector<VertexTriangle>& triangles);
// Flips shared edges whose opposite angles add up to more than 181 degrees,
// until none is left; each triangle keeps its slot and orientation.
void FlipToDelaunay(std::vector<VertexTriangle>& triangles);

} // namespace GAME
