#pragma once

#include <cstdint>
#include <utility>

#include "Engine/Math/Vec2.h"
#include "Engine/Terrain/PlanarGraphVertex.h"

namespace GAME {

// The constrained Delaunay triangulation of a planar straight-line graph:
// every segment is kept, crossing segments split each other, and the
// triangles reachable from outside the graph without crossing a segment are
// removed. A corner the triangulation adds where segments cross is mapped to
// the nearest input point (lowest index on ties); only triangles left with
// two equal corners are dropped, so one that the move turned over or
// flattened stays (its neighbours overlap it, and the area counted with
// orientation stays whole). `triangles` receives an array (new[]; the caller
// deletes it, null when empty) and `count` the triangles kept. No lock: the
// caller serialises if it must. Non-finite points give no triangles.
void TriangulatePoints(const Vec2* points, int pointCount, const std::pair<int32_t, int32_t>* segments,
                       int segmentCount, IndexTriangle*& triangles, int& count);

} // namespace GAME
