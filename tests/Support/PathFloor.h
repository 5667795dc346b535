#pragma once

#include <vector>

#include "Engine/Levels/Level.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntSpaceBox.h"
#include "Engine/PathFinding/PathFace.h"

namespace GAME {

// The room the path tests build their meshes in.
inline const ABBox kPathRoom(Vec3(10, 0, 10), Vec3(12, 10, 12));
// The mesh box: its minimum corner (0, -5, 0) is the mesh origin, so a floor
// at world height 0 lies at mesh height 5.
inline const IntSpaceBox kPathMeshBox(IntVec3(10, 0, 10), IntVec3(10, 5, 10));

// Floor cells of `size` x `size` units at world height 0; `wall(x, z)` leaves a
// cell out.
template <typename Wall>
std::vector<PathFace> PathFloor(int size, Wall wall)
{
    std::vector<PathFace> faces;
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z)
        {
            if (wall(x, z))
                continue;
            const Vec3 a(float(x), 5, float(z)), b(float(x + 1), 5, float(z)), c(float(x + 1), 5, float(z + 1)),
                d(float(x), 5, float(z + 1));
            PathFace first, second;
            first.regionIndex = second.regionIndex = 0;
            first.onGeometry = second.onGeometry = true;
            first.corners[0] = a, first.corners[1] = b, first.corners[2] = c;
            second.corners[0] = a, second.corners[1] = c, second.corners[2] = d;
            faces.push_back(first);
            faces.push_back(second);
        }
    Level::StitchFaces(faces);
    return faces;
}

} // namespace GAME
