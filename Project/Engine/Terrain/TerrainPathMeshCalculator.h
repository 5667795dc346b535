#pragma once

#include <vector>

#include "Engine/Math/IntSpaceBox.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

class Region;

// Makes the walkable faces of the terrains of regions inside a build box.
// Least stand-in until the path mesh calculator itself is built: it gives no
// faces.
class TerrainPathMeshCalculator
{
public:
    static void CreateNavigationMesh(const std::vector<Region*>& /*regions*/, const IntSpaceBox& /*box*/,
                                     std::vector<PathFace>& /*faces*/)
    {
    }
};

} // namespace GAME
