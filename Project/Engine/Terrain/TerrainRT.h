#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainRenderInterface.h"

namespace GAME {

class RenderIndexBuffer;

// The terrain as the game ships it: heights, per-sample layer bits,
// per-layer opacity maps and plugs, read from a level's terrain chunk of
// kind 2. The chunk (little-endian): u32 version (1), u32 layerCount,
// u32 numXSamples, u32 numYSamples (each minus one 0 or a power of two),
// 16 reserved bytes; 4 bytes a height, row by row; layerCount / 8 + 1 bytes
// a sample (bit 0 visible, bit l + 1 layer l present); per layer the type's
// record path as a string and, for every layer but the first, one opacity
// byte a cell; u32 plugCount and the plug records. Load may run on the
// level-loading thread before the level hands the terrain over; everything
// else runs on the main thread. Positions outside the grid are clamped into
// it and non-finite ones read sample 0.
class TerrainRT : public TerrainBase
{
public:
    static constexpr uint32_t kHeaderBytes = 32;
    static constexpr uint32_t kVertexBytes = 24;
    static constexpr std::size_t kMaxPooledGrass = 16;
    static constexpr uint32_t kGrassBlades = 350;
    static constexpr uint32_t kGrassIndices = 6 * kGrassBlades;
    static constexpr uint32_t kGrassVertexBytes = kGrassBlades * 4 * 32;
    static constexpr uint32_t kGrassAnimationBytes = kGrassBlades * 4 * 8;
    // Tiles this close to the edge are not cut into the ground.
    static constexpr float kTileEdgeMargin = 2.0f;

    explicit TerrainRT(Region* region);
    ~TerrainRT() override;

    using TerrainBase::FindCollisions;
    using TerrainBase::GetIntersection;

    void GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                         int& cellZ) const override;
    void FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface surface) const override;
    int FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum,
                       PhysicsSurface surface) const override;
    void Unload() override;
    void PreDeviceReset() override;
    void PostDeviceReset() override;
    void ReloadGenerationDependentData() override;
    // False for a bad header or data cut short; the terrain is then empty.
    bool Load(BinaryReader& reader, int version) override;
    bool LoadRenderData() override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum) override;
    void Update(const Frustum* frustums, unsigned count, int elapsedMs) override;
    void PreLoad(int value, const Frustum* frustums, unsigned count) override;
    void DisplaceGrass(float x, float z, float radius, float strength) override;
    void CreateGrassWind(const PhysicsGrassWind& wind) override;
    void RemoveGrassWind() override;
    unsigned GetNumTextureLayers() const override { return static_cast<unsigned>(layers.size()); }
    TerrainType* GetLayerTerrainType(unsigned layer) override;
    const TerrainType* GetLayerTerrainType(unsigned layer) const override;
    const RenderTexture* GetLayerOpacityTexture(unsigned layer) const override;
    uint8_t GetLayerOpacity(unsigned layer, unsigned x, unsigned z) const override;
    uint8_t GetLayerOpacityInterpolated(unsigned layer, float x, float z) const override;
    // Inline: the ground's most frequent query.
    float GetHeightInterpolated(float x, float z) const final;
    float GetHeight(unsigned x, unsigned z) const override;
    Vec3 GetFastNormal(unsigned x, unsigned z) const override;
    Vec3 GetNormalInterpolated(float x, float z) const override;
    GraphicsShader2* GetLayerShader() const override { return renderInterface.GetLayerShader(); }
    bool LowQuality() const override { return renderInterface.LowQuality(); }
    const RenderVertexDeclaration* GetVertexDeclaration() const override { return vertexDeclaration; }
    bool IsInvisible(int x, int z) const override;
    void GetLayersInBox(std::vector<unsigned>& out, const ABBox& box) const override;
    GrassGeometry CreateGrassGeometry() override;
    void DestroyGrassGeometry(GrassGeometry& geometry) override;
    void CreateMapGeometry() override;
    void DestroyMapGeometry() override;
    bool IsTileOverlapping(TerrainTile* tile) const override;
    void AddTileDirtyRects(const TerrainTile* /*tile*/) override {}

    Vec3 GetSamplePosition(unsigned x, unsigned z) const;
    // The height of a sample, clamped into the grid; 0 without samples.
    float Height(int x, int z) const;
    bool IsSampleVisible(unsigned x, unsigned z) const { return !IsInvisible(static_cast<int>(x), static_cast<int>(z)); }
    uint32_t GetBytesPerSample() const { return bytesPerSample; }
    bool HasLayerBit(unsigned layer, unsigned x, unsigned z) const;
    bool IsRenderDataLoaded() const { return renderDataLoaded; }
    std::size_t GetNumPooledGrass() const { return grassPool.size(); }
    const RenderVertexBuffer* GetMapVertexBuffer() const { return vertexBuffer; }
    const RenderIndexBuffer* GetGrassIndexBuffer() const { return grassIndexBuffer; }
    TerrainRenderInterfaceRT& GetRenderInterface() { return renderInterface; }

private:
    struct Layer
    {
        TerrainType* type = nullptr;
        RenderTexture* opacityTexture = nullptr;
        std::vector<uint8_t> opacities;
    };

    void CreateLayerTexture(Layer& layer);
    void DestroyGrassPool();
    // The sample range [lo, hi] of a cell range, clamped into the grid; false
    // when the grid has no cells.
    bool ClampCells(int& x0, int& z0, int& x1, int& z1) const;

    TerrainRenderInterfaceRT renderInterface;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    uint32_t bytesPerSample = 0;
    std::vector<uint8_t> layerBits;
    std::vector<float> heights;
    std::vector<Layer> layers;
    std::deque<GrassGeometry> grassPool;
    RenderIndexBuffer* grassIndexBuffer = nullptr;
    bool renderDataLoaded = false;
    std::vector<TerrainObject*> visibleObjects;
};

inline float TerrainRT::GetHeightInterpolated(float x, float z) const
{
    const uint32_t nx = GetNumXSamples(), nz = GetNumYSamples();
    if (heights.empty())
        return 0.0f;
    // Clamped into the grid (one branch inside it); non-finite reads sample 0.
    const float lastX = static_cast<float>(nx - 1), lastZ = static_cast<float>(nz - 1);
    const float inf = std::numeric_limits<float>::infinity();
    if (!(x > 0.0f && x < lastX))
        x = x >= lastX && x < inf ? lastX : 0.0f;
    if (!(z > 0.0f && z < lastZ))
        z = z >= lastZ && z < inf ? lastZ : 0.0f;
    const auto x0 = static_cast<uint32_t>(x), z0 = static_cast<uint32_t>(z);
    const uint32_t dx = x0 + 1 < nx ? 1 : 0;
    const std::size_t dz = z0 + 1 < nz ? nx : 0;
    const float fx = x - static_cast<float>(x0), fz = z - static_cast<float>(z0);
    const float* row = heights.data() + static_cast<std::size_t>(z0) * nx + x0;
    const float a = row[0] + fx * (row[dx] - row[0]);
    const float b = row[dz] + fx * (row[dz + dx] - row[dz]);
    return a + (b - a) * fz;
}

} // namespace GAME
