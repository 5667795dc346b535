#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Math/Ray.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Terrain/Water/WaterBlock.h"
#include "Engine/Terrain/Water/WaterObject.h"

namespace GAME {

// Flat water at one height, painted onto the water's grid of blocks (block
// (column, row) covers X from column × blockSize to min((column + 1) ×
// blockSize, sizeX), Z likewise; neighbours share their border samples).
//
// Saved as: type name (string), height, sizeX, sizeZ (floats), block count
// (u32), then per block its index column + row × numBlocksX (u32) and its 100
// mask bytes.
class WaterLayer : public WaterObject
{
public:
    WaterLayer(uint32_t index, uint32_t numBlocksX, uint32_t numBlocksZ, float blockSize, WaterSpace* space,
               RenderDevice* device, Water* water);
    ~WaterLayer() override;

    // False (logged) when the type is unknown; the layer is made all the same.
    bool Initialize(const char* type, float height, const Vec2& size);
    // False when the type is unknown or the record is damaged (the reader
    // then fails); blocks are read in both cases.
    bool Load(BinaryReader& reader, unsigned version) override;
    void Save(BinaryWriter& writer) const override;
    // Ground may have changed under every block.
    void Update() override;
    // The brush: wets (where ground lies at or below the surface) or dries
    // the samples within the radius.
    void UpdateArea(const Vec3& centre, float radius, bool wet);
    // Drops every block that holds no visible water.
    void Cleanup();

    WaterBlock* GetBlock(uint32_t column, uint32_t row) const;
    WaterBlock* AddBlock(uint32_t column, uint32_t row);
    void RemoveBlock(uint32_t column, uint32_t row);
    void DestroyBlocks();
    void CalculateBlockBounds(uint32_t column, uint32_t row);
    void DestroyBlockGeometry();
    void ConstructBlockGeometry();

    // True when some sample of the block has ground at or below the surface.
    bool TestBlockArea(uint32_t column, uint32_t row) const;
    bool IsPointInLayer(const Vec3& point) const;
    // Hits the surface from above and from below; +infinity when missed.
    float RayIntersection(const Ray& ray, float maxDistance) const;
    void CalcSurfaceVelocity(Vec3& velocity) const;
    void UpdateReflectionPlane();

    float GetHeight() const { return height; }
    uint32_t GetNumBlocks() const { return numBlocks; }
    uint32_t GetNumBlocksX() const { return numBlocksX; }
    uint32_t GetNumBlocksZ() const { return numBlocksZ; }
    Vec2 GetSize() const { return Vec2(sizeX, sizeZ); }

    // Mirrors through a map of trunc(sizeX) × trunc(sizeZ) samples.
    void MirrorX(float centreX) override;
    void MirrorZ(float centreZ) override;
    void MirrorXZ() override;
    void SaveToMap(uint8_t* map) const;
    void ConstructFromMap(const uint8_t* map);

private:
    const TerrainBase* Terrain() const;
    const GridRegion* Grid() const;
    uint32_t MapWidth() const;
    uint32_t MapHeight() const;
    bool InGrid(uint32_t column, uint32_t row) const { return column < numBlocksX && row < numBlocksZ; }

    uint32_t numBlocksX;
    uint32_t numBlocksZ;
    float blockSize;
    float height = 0.0f;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    uint32_t numBlocks = 0;
    std::vector<std::unique_ptr<WaterBlock>> blocks;
};

} // namespace GAME
