#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/Water/Water.h"
#include "Support/EngineFixture.h"
#include "Writers/WaterWriter.h"

namespace GAME {

// An engine on the headless device, for water: waters made, loaded and saved
// here, ground of given heights, and the water-type manager emptied after
// each test.
class WaterFixture : public InitializedEngineFixture
{
protected:
    // Writes the three water shaders (every style and parameter the water
    // sets, no programs) into the data folder first.
    void SetUp() override;
    void TearDown() override;

    // A water of that size over the ground (none by default).
    std::unique_ptr<Water> MakeWater(unsigned sizeX, unsigned sizeZ, const TerrainBase* ground = nullptr);
    // The same, loaded from the writer's bytes; `loaded` gets Load's answer.
    std::unique_ptr<Water> LoadWater(const std::vector<uint8_t>& bytes, unsigned sizeX = 18, unsigned sizeZ = 18,
                                     bool* loaded = nullptr, const TerrainBase* ground = nullptr);
    static std::vector<uint8_t> SaveWater(Water& water);
    // n × n samples (n a power of two plus one) of height(x, z).
    static std::unique_ptr<TerrainRT> Ground(uint32_t n, const std::function<float(float, float)>& height);
    // The vertices of a device vertex buffer.
    static std::vector<WaterVertex> ReadVertices(RenderVertexBuffer* buffer, uint32_t count);
    static std::vector<uint16_t> ReadIndices(RenderIndexBuffer* buffer);
    // The value a shader holds for the parameter inside its open brackets.
    static std::vector<float> Floats(const GraphicsShader2* shader, const char* name);
};

} // namespace GAME
