#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Math/Vec2.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

// Thomas Wang's 32-bit integer hash: every grass choice comes from it, so a
// rebuilt block grows the same blades.
uint32_t GrassHash(uint32_t key);

// A fixed square piece of the terrain grid: 10 by 10 samples from sample
// (9 blockX, 9 blockZ), fewer at the far edges. It carries the ground's box,
// its ray and contact queries, the list of layers present on it and their
// grass: blades on a 0.58-unit lattice, swayed by a spring on a 17 x 17 grid.
class TerrainBlock : public TerrainObject
{
    GAME_DECLARE_CLASS(TerrainBlock)

public:
    static constexpr uint32_t kMaxBlades = 350;
    static constexpr int kLattice = 17;
    static constexpr float kLatticeStep = 0.58f;
    static constexpr float kLatticeInverse = 1.724138f;
    static constexpr uint32_t kBladeVertexBytes = 32;
    static constexpr uint32_t kBladeAnimationBytes = 8;
    // Types with lower blades grow none in low quality; the rest half as high.
    static constexpr float kLowQualityBladeHeight = 1.75f;
    static constexpr int kEmptyRange = 1000000;

    // The blades of one entry of the layer list.
    struct GrassLayer
    {
        uint32_t count = 0;
        // The lattice point that sways each blade vertex.
        std::vector<int32_t> gridIndex;
        TerrainBase::GrassGeometry geometry;
    };

    TerrainBlock() = default;
    ~TerrainBlock() override;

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

    // Builds the grass when it is dirty or the quality it was built for has
    // changed; the render interfaces call it for the blocks they draw.
    void PrepareGrass();
    // The grass of a layer of the block's list, or null.
    const GrassLayer* FindGrassLayer(unsigned layer) const;
    const std::vector<GrassLayer>& GetGrassLayers() const { return grassLayers; }
    bool IsGrassDirty() const { return grassDirty; }
    // The lattice's sway velocities (gz * 17 + gx); empty without grass.
    const std::vector<Vec2>& GetGrassVelocities() const { return velocities; }
    const std::vector<Vec2>& GetGrassOffsets() const { return offsets; }

    void Update(TerrainBase* owner, int elapsedMs) override;
    void HeightsChanged() override { ReleaseGrass(); }
    void DisplaceGrass(float x, float z, float radius, float strength) override;
    void CreateGrassWind(const PhysicsGrassWind& wind) override;
    void RemoveGrassWind() override;
    void PreDeviceReset() override { ReleaseGrass(); }

    uint32_t GetBlockX() const { return blockX; }
    uint32_t GetBlockZ() const { return blockZ; }
    uint32_t GetWidth() const { return width; }
    uint32_t GetDepth() const { return depth; }

private:
    void ReleaseGrass();
    void BuildGrass();
    void GenerateBlades(GrassLayer& grass, unsigned index);
    void GrowRange(float x, float z, float radius);

    // The block's cells under the box, clamped into the block.
    void GetCellRange(const ABBox& query, int& xLo, int& zLo, int& xHi, int& zHi) const;
    PhysicsSurface GetDominantSurface(int cellX, int cellZ) const;

    TerrainBase* terrain = nullptr;
    uint32_t blockX = 0;
    uint32_t blockZ = 0;
    uint32_t width = 0;
    uint32_t depth = 0;
    std::vector<unsigned> layers;
    bool grassDirty = true;
    bool lowQualityGrass = false;
    std::vector<GrassLayer> grassLayers;
    std::vector<Vec2> offsets;
    std::vector<Vec2> velocities;
    std::vector<uint32_t> windTable;
    int minX = kEmptyRange;
    int maxX = 0;
    int minZ = kEmptyRange;
    int maxZ = 0;
};

} // namespace GAME
