#pragma once

#include <vector>

#include "Engine/Math/IntSpaceBox.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

class Region;

// Makes the walkable faces of the grid pieces of regions inside a build box.
class GridPathMeshCalculator
{
public:
    // Appends, in the box's mesh coordinates (its minimum corner at the
    // origin), every walkable face of the collision meshes of the grid cells
    // in the box; regions without a grid give none.
    static void CreateNavigationMesh(const std::vector<Region*>& regions, const IntSpaceBox& box,
                                     std::vector<PathFace>& faces);
};

} // namespace GAME
