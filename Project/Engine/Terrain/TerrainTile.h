#pragma once

#include <vector>

#include "Engine/Math/Vec3.h"

namespace GAME {

// A point of a tile contour: its position and room for what the tile keeps
// beside it (24 bytes in all).
struct ContourPoint
{
    Vec3 position;
    float extra[3] = {0.0f, 0.0f, 0.0f};
};

using Contour = std::vector<ContourPoint>;

// A piece of terrain that outlines where path finding may not go. Least
// stand-in: no contours and an identity point transform until the terrain
// is built.
class TerrainTile
{
public:
    virtual ~TerrainTile() = default;

    virtual int GetNumContours() const { return 0; }
    virtual const Contour* GetContour(int /*index*/) const { return nullptr; }
    // Applied to each contour point once it has been moved by the offset.
    virtual ContourPoint TransformPoint(const ContourPoint& point) const { return point; }
};

} // namespace GAME
