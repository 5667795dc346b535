#pragma once

#include "Engine/Terrain/TerrainBase.h"

namespace GAME {

// The shipped, read-only terrain. Until the terrain is built it reads the
// run-time form for its heights; the layer bits, layer names, opacities and
// plugs are read past.
class TerrainRT : public TerrainBase
{
public:
    explicit TerrainRT(Region* region) : TerrainBase(region, false) {}

    // False when a sample count minus one is not 0 or a power of two, and
    // for data cut short.
    bool Load(BinaryReader& reader, int levelVersion) override;
};

} // namespace GAME
