#pragma once

#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntSpaceBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

class Region;
class TerrainBase;
class TriangulationData;

// Turns the terrain (editable or run-time) of the regions of a path-mesh build into walkable
// faces. Every region's walkable and blocked squares are marked on one whole-unit
// grid over the build box; each region's walkable area is outlined (joining
// straight runs, splitting its borders where the region across changes so that
// neighbours meet at the same points), its tiles' contours and a coarse lattice
// of points are added, and the whole is triangulated. Faces are in the box's
// frame (its minimum corner is the origin) and carry their region's index in
// the list. Blocked patches enclosed by walkable ground are outlined but left
// without faces. No state of its own.
class TerrainPathMeshCalculator
{
public:
    // Straight runs join when their directions' dot product exceeds 1 - this.
    static constexpr float kJoinTolerance = 0.01f;
    // Samples between the extra lattice points.
    static constexpr int kExtraPointSpacing = 20;

    // Appends the faces; `faces` is not cleared. Regions without a level or a
    // terrain add nothing but keep their index. Only an editable terrain has
    // impassable squares.
    static void CreateNavigationMesh(const std::vector<Region*>& regions, const IntSpaceBox& box,
                                     std::vector<PathFace>& faces);

private:
    // The closed contours of the attached tiles in the region-relative box.
    static void AddTileEdges(const TerrainBase& terrain, const ABBox& box, const IntVec3& offset, TriangulationData& mesher);
    // A lattice of points every 20 samples inside the terrain (none on its
    // edge), at the ground's height.
    static void AddExtraPoints(const TerrainBase& terrain, const ABBox& box, const IntVec3& offset,
                               TriangulationData& mesher);
};

} // namespace GAME
