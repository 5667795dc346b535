#pragma once

#include <cstdint>

#include "Engine/Terrain/Water/WaterElement.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// 10 × 10 samples of a water layer, one unit apart from the block's lower
// corner (the last row and column clipped to the block's box). A mask byte a
// sample says where water is (0 dry, painting writes 255); the vertices
// (3200 bytes) carry the mask in their alpha and the depth in the low 16
// bits of their colour, and are drawn as one strip of nine rows.
class WaterBlock : public WaterElement
{
public:
    static constexpr int kSamples = 10;
    static constexpr int kMaskBytes = kSamples * kSamples;
    static constexpr int kVertexBytes = kMaskBytes * WaterVertex::kSize;
    static constexpr int kStripTriangles = 178;

    WaterBlock(RenderDevice* device, WaterObject* owner);

    void SetBounds(const ABBox& bounds) { box = bounds; }
    void CreateVertexBuffer(const TerrainBase* terrain, const GridRegion* grid);
    // Wets or dries the samples strictly inside the circle; answers Update.
    bool Paint(const Vec3& centre, float radius, bool wet, const TerrainBase* terrain, const GridRegion* grid);
    // True while a wet sample lies at least 1/255 unit under the surface.
    bool Update(const TerrainBase* terrain, const GridRegion* grid) override;
    void Render(RenderDevice& device, int pass) override;
    const Name& GetStyleName() const override;
    const Name& GetReflectStyleName() const override;

    // (fx, fz) the fractions 0..1 across the block.
    bool IsWet(float fx, float fz) const;
    bool IsDry() const;
    bool Load(BinaryReader& reader);
    void Save(BinaryWriter& writer) const;

    uint8_t GetMask(int i, int j) const { return mask[j * kSamples + i]; }
    void SetMask(int i, int j, uint8_t value) { mask[j * kSamples + i] = value; }

private:
    WaterVertex MakeVertex(int i, int j, const TerrainBase* terrain, const GridRegion* grid) const;

    uint8_t mask[kMaskBytes] = {};
};

} // namespace GAME
