#pragma once

#include <memory>
#include <vector>

#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Support/EngineFixture.h"

namespace GAME {

class NullDeviceControl;

// An engine on the headless device over a data folder with terrain types:
// kBladedType and kTallType grow grass (blade heights 1.5 and 2), kBareType
// none; each has a ground texture. New gives a flat editable terrain.
class TerrainGroundFixture : public EngineFixture
{
protected:
    static const char* const kBladedType;
    static const char* const kTallType;
    static const char* const kBareType;

    void SetUp() override;
    void TearDown() override;

    // A flat terrain of cells x cells, held by the fixture.
    Terrain& New(uint32_t cells);
    // Sets the engine's detail quality, which the terrain reads as low quality
    // at its next frame update.
    void SetLowQuality(bool low);

    NullDeviceControl* control = nullptr;
    std::unique_ptr<Terrain> terrain;
};

// A tile whose contours a test gives directly (points in terrain space with
// their heights), without a mesh.
class ContourTile : public TerrainTile
{
public:
    // Its box holds the contours (one unit above and below their heights).
    explicit ContourTile(std::vector<std::vector<PlanarGraphVertex>> contours);

    int GetNumContours() const override { return static_cast<int>(contours.size()); }
    void GetContour(std::vector<PlanarGraphVertex>& out, int index) const override
    {
        out.clear();
        if (index >= 0 && index < GetNumContours())
            out = contours[static_cast<std::size_t>(index)];
    }

    // A square from (x0, z0) to (x1, z1) at one height, clockwise with x to
    // the right and z up (the ground outside on its left).
    static std::vector<PlanarGraphVertex> Square(float x0, float z0, float x1, float z1, float height);

private:
    std::vector<std::vector<PlanarGraphVertex>> contours;
};

} // namespace GAME
