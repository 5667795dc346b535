#pragma once

#include <vector>

#include "Engine/Terrain/TerrainBase.h"

namespace GAME {

class BinaryWriter;
class ImpassableData;

// The editable terrain. Least stand-in until the editable terrain is built:
// flat ground made by New with heights that can be set, visible everywhere,
// without layers, plugs or drawing; it writes the run-time form but not its
// own editable form (Save writes nothing, Load fails).
class Terrain : public TerrainBase
{
public:
    explicit Terrain(Region* region) : TerrainBase(TerrainBaseTypeEditable, region) {}
    ~Terrain() override;

    using TerrainBase::FindCollisions;
    using TerrainBase::GetIntersection;

    // Flat ground of numX by numY samples at height 0; false for a count
    // below 2 or one whose cell count (count - 1) is not a power of two.
    bool New(uint32_t numX, uint32_t numY);
    // Sets one sample and re-fits the blocks' boxes; outside the grid nothing.
    void SetHeight(uint32_t x, uint32_t z, float height);
    const std::vector<float>& GetHeights() const { return heights; }
    void Save(BinaryWriter& writer) const;
    // The run-time form: header, heights, one visibility byte per sample,
    // no layers, no plugs.
    void SaveRunTimeFormat(BinaryWriter& writer) const;
    // Keeps the data's impassable flags when it has been loaded or primed.
    void SetImpassableData(ImpassableData* data);
    const std::vector<uint8_t>& GetImpassableFlags() const { return impassable; }
    void ProcessDirtyRects() {}

    // The height of a sample, clamped into the grid; 0 without samples.
    float Height(int x, int z) const;
    bool IsInvisible(int /*x*/, int /*z*/) const override { return heights.empty(); }

    void GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                         int& cellZ) const override;
    void FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface surface) const override;
    int FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum,
                       PhysicsSurface surface) const override;
    void Unload() override;
    void ReloadGenerationDependentData() override {}
    bool Load(BinaryReader& reader, int version) override;
    bool LoadRenderData() override { return true; }
    void AddToScene(GraphicsSceneRenderer& /*renderer*/, const Frustum& /*frustum*/) override {}
    void Update(const Frustum* frustums, unsigned count, int elapsedMs) override;
    void PreLoad(int /*value*/, const Frustum* /*frustums*/, unsigned /*count*/) override {}
    void DisplaceGrass(float x, float z, float radius, float strength) override;
    void CreateGrassWind(const PhysicsGrassWind& wind) override;
    void RemoveGrassWind() override { ClearGrassWinds(); }
    unsigned GetNumTextureLayers() const override { return 0; }
    TerrainType* GetLayerTerrainType(unsigned /*layer*/) override { return nullptr; }
    const TerrainType* GetLayerTerrainType(unsigned /*layer*/) const override { return nullptr; }
    const RenderTexture* GetLayerOpacityTexture(unsigned /*layer*/) const override { return nullptr; }
    uint8_t GetLayerOpacity(unsigned layer, unsigned /*x*/, unsigned /*z*/) const override { return layer == 0 ? 255 : 0; }
    uint8_t GetLayerOpacityInterpolated(unsigned layer, float /*x*/, float /*z*/) const override
    {
        return layer == 0 ? 255 : 0;
    }
    float GetHeightInterpolated(float x, float z) const override;
    float GetHeight(unsigned x, unsigned z) const override;
    Vec3 GetFastNormal(unsigned x, unsigned z) const override;
    Vec3 GetNormalInterpolated(float x, float z) const override;
    GraphicsShader2* GetLayerShader() const override { return nullptr; }
    bool LowQuality() const override { return false; }
    const RenderVertexDeclaration* GetVertexDeclaration() const override { return nullptr; }
    void GetLayersInBox(std::vector<unsigned>& out, const ABBox& /*box*/) const override { out.clear(); }
    GrassGeometry CreateGrassGeometry() override { return GrassGeometry(); }
    void DestroyGrassGeometry(GrassGeometry& geometry) override { geometry = GrassGeometry(); }
    void CreateMapGeometry() override {}
    void DestroyMapGeometry() override {}
    bool IsTileOverlapping(TerrainTile* tile) const override;
    void AddTileDirtyRects(const TerrainTile* /*tile*/) override {}

private:
    bool ClampCells(int& x0, int& z0, int& x1, int& z1) const;

    std::vector<float> heights;
    std::vector<uint8_t> impassable;
};

} // namespace GAME
