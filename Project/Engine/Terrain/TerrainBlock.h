#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

// A fixed square piece of the terrain grid: 10 by 10 samples from sample
// (9 blockX, 9 blockZ), fewer at the far edges. It carries the ground's box,
// its ray and contact queries and the list of layers present on it. Its
// grass is not grown yet: the grass operations do nothing.
class TerrainBlock : public TerrainObject
{
    GAME_DECLARE_CLASS(TerrainBlock)

public:
    TerrainBlock() = default;
    ~TerrainBlock() override = default;

    void Setup(TerrainBase* owner, uint32_t x, uint32_t z, uint32_t widthInSamples, uint32_t depthInSamples);
    void ComputeBoundingBox();
    // The layers are ascending, so the search stops at the first larger one.
    bool HasLayer(unsigned layer) const;
    const std::vector<unsigned>& GetLayers() const { return layers; }

    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const override;
    void Unload() override;
    void PreLoad(int value, bool inFirst) override;
    void FindCollisions(const TerrainBase* owner, std::vector<CollisionBox>& boxes,
                        PhysicsSurface surface) const override;
    int FindCollisions(const TerrainBase* owner, const OBBox& query, CollisionContact* contacts, int maximum,
                       PhysicsSurface surface) const override;
    void UpdateLayers() override;

    uint32_t GetBlockX() const { return blockX; }
    uint32_t GetBlockZ() const { return blockZ; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetDepth() const { return depth; }

private:
    // The block's cells under the box, clamped into the block.
    void GetCellRange(const ABBox& query, int& xLo, int& zLo, int& xHi, int& zHi) const;
    PhysicsSurface GetDominantSurface(int cellX, int cellZ) const;

    TerrainBase* terrain = nullptr;
    uint32_t blockX = 0;
    uint32_t blockZ = 0;
    uint32_t width = 0;
    uint32_t depth = 0;
    std::vector<unsigned> layers;
};

} // namespace GAME
