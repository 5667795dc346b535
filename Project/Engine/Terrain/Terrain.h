#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/DirtyRect.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainLayerFlags.h"

namespace GAME {

class BinaryWriter;
class GraphicsPrimitiveDrawer;
class ImpassableData;
class RenderIndexBuffer;
class SimplePolygon;
class Terrain;
class TerrainRenderInterface;

// Visits the cells a polygon covers (see Terrain::Rasterize).
class TerrainRasterizeCallback
{
public:
    virtual ~TerrainRasterizeCallback() = default;
    virtual void VisitCell(Terrain& terrain, int x, int z) = 0;
};

// Cuts the ground away at every visited cell.
class MakeInvisibleCallback : public TerrainRasterizeCallback
{
public:
    void VisitCell(Terrain& terrain, int x, int z) override;
};

// The editable terrain: the form in which a level keeps its ground while it
// is edited, and the source of the run-time form. On top of the shared grid
// it keeps per sample the final height, a cut-away flag and the painted and
// tile-demanded heights; per cell an impassable flag; a stack of texture
// layers with opacities and visibility maps; and two queues of dirty
// rectangles that Update turns into heights, ground geometry, cut-outs under
// tiles, plugs and block layer lists. Main thread only.
//
// Editable form (little-endian, a bool is a u32, a string a u32 length and
// its bytes): u32 numX, u32 numY, u32 layerCount; per layer its type's record
// path and, for every layer but the first, one opacity byte a cell; per
// sample a float height and a bool (cut away; not read back); per sample the
// three floats of its Offset; from level version 13 one bool a cell
// (impassable).
class Terrain : public TerrainBase
{
public:
    struct TerrainSample
    {
        float height = 0.0f;
        bool invisible = false;
    };

    struct Offset
    {
        float baseHeight = 0.0f;
        float offsetHeight = 0.0f;
        float offsetWeight = 0.0f;
    };

    struct TerrainLayer
    {
        TerrainType* type = nullptr;
        RenderTexture* opacityTexture = nullptr;
        std::vector<uint8_t> opacity;
        std::vector<uint32_t> visibility;
    };

    static constexpr float kPlugGridStep = 0.001f;
    static constexpr std::size_t kMaxPooledGrass = 16;
    static constexpr uint32_t kGrassIndices = 6 * 350;
    static constexpr uint32_t kVertexBytes = 24;
    // A side longer than this many cells is refused by New.
    static constexpr uint32_t kMaxCells = 4096;
    // Longer layer names are not taken from a saved form.
    static constexpr uint32_t kMaxNameBytes = 0x100000;
    // Tiles pull the ground within this distance of their contour points.
    static constexpr float kInfluenceRadius = 5.0f;
    // Plugs within this distance of a changed rectangle are rebuilt.
    static constexpr float kObjectMargin = 5.0f;
    static constexpr float kPlugBucket = 15.0f;

    explicit Terrain(Region* region);
    ~Terrain() override;

    using TerrainBase::FindCollisions;
    using TerrainBase::GetIntersection;

    // Flat ground of (cellsX + 1) by (cellsY + 1) samples at height 0, no
    // layers. Refuses (false, no terrain) a side the saved form could not be
    // read back with: cells not 0 or a power of two, or more than kMaxCells.
    bool New(uint32_t cellsX, uint32_t cellsY);
    // False (and nothing kept) for bad counts or a form cut short.
    bool Load(BinaryReader& reader, int version) override;
    void Save(BinaryWriter& writer) const;
    void SaveRunTimeFormat(BinaryWriter& writer) const;
    void Unload() override;
    bool LoadRenderData() override { return true; }

    // --- samples and heights ---
    float GetHeight(unsigned x, unsigned z) const override;
    float GetHeightInternal(unsigned x, unsigned z) const { return GetHeight(x, z); }
    float GetBaseHeight(unsigned x, unsigned z) const;
    // Stores the painted height and recomputes the final one; the caller
    // queues the rebuild (AddDirtyRect). Outside the grid nothing.
    void SetBaseHeight(unsigned x, unsigned z, float height);
    Offset* GetOffset() { return offsets.data(); }
    const std::vector<TerrainSample>& GetSamples() const { return samples; }
    void GetTerrainVertex(Vec3& out, unsigned x, unsigned z) const;
    float GetHeightInterpolated(float x, float z) const override;
    Vec3 GetFastNormal(unsigned x, unsigned z) const override;
    Vec3 GetNormalInterpolated(float x, float z) const override;
    // The sample's height clamped into the grid (the cell walks' accessor).
    float Height(int x, int z) const;

    // --- flags ---
    bool IsInvisible(int x, int z) const override;
    void SetInvisible(int x, int z, bool invisible);
    void MakeVisible(const DirtyRect& rect);
    void MakeInvisible(const SimplePolygon& polygon);
    bool IsImpassable(int x, int z) const;
    // 0 changes nothing, 1 makes the cell passable, anything else impassable.
    void SetPassable(int x, int z, uint8_t value);
    void SetImpassableData(ImpassableData* data);
    bool SlopeImpassable(int x, int z) const;
    void PathingFirstPass();
    const std::vector<uint8_t>& GetImpassableFlags() const { return impassable; }

    // --- layers ---
    bool AddLayer(const std::string& typeName);
    bool InternalAddLayer(const std::string& typeName, const uint8_t* opacities);
    void DeleteLayer(unsigned layer);
    void MoveUpLayer(unsigned layer);
    void MoveDownLayer(unsigned layer);
    void SetLayerTerrainType(unsigned layer, const char* typeName);
    // Layer 0 and cells or layers outside the grid are ignored.
    void SetLayerOpacity(unsigned layer, int x, int z, uint8_t value);
    void UpdateLayerOpacity(unsigned layer);
    unsigned GetNumTextureLayers() const override { return static_cast<unsigned>(layers.size()); }
    TerrainType* GetLayerTerrainType(unsigned layer) override;
    const TerrainType* GetLayerTerrainType(unsigned layer) const override;
    const RenderTexture* GetLayerOpacityTexture(unsigned layer) const override;
    uint8_t GetLayerOpacity(unsigned layer, unsigned x, unsigned z) const override;
    uint8_t GetLayerOpacityInterpolated(unsigned layer, float x, float z) const override;
    TerrainLayer* GetTerrainLayer(int layer);
    const TerrainLayer* GetTerrainLayer(int layer) const;
    // What layer `layer` contributes at a cell (LayerVisibility); Hidden
    // outside the grid or the stack.
    uint32_t GetLayerVisibility(unsigned layer, int x, int z) const;
    // The rectangle is in cells and clipped into the grid.
    void UpdateVisibilityMap(const DirtyRect& cells);
    void GetLayersInBox(std::vector<unsigned>& out, const ABBox& box) const override;

    // --- queries ---
    void GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                         int& cellZ) const override;
    void FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface surface) const override;
    int FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts, int maximum,
                       PhysicsSurface surface) const override;
    GraphicsShader2* GetLayerShader() const override;
    bool LowQuality() const override;
    const RenderVertexDeclaration* GetVertexDeclaration() const override { return groundVertexDeclaration; }
    const RenderVertexBuffer* GetGroundVertexBuffer() const { return groundVertexBuffer; }
    const RenderIndexBuffer* GetGrassIndexBuffer() const { return grassIndexBuffer; }
    TerrainRenderInterface* GetRenderInterface() const { return renderInterface.get(); }

    // --- rebuilding ---
    void AddDirtyRect(const DirtyRect& rect);
    void AddOpacityDirtyRect(const DirtyRect& rect);
    const DirtyRectSet& GetDirtyRects() const { return dirtyRects; }
    void Update(const Frustum* frustums, unsigned count, int elapsedMs) override;
    void ProcessDirtyRects();
    void ProcessDirtyOpacityRects();
    void UpdateHeightMap(const DirtyRect& rect);
    void UpdateVertexBuffer(const DirtyRectSet& set);
    void BuildPlugs(const DirtyRectSet& set);
    void Rasterize(const SimplePolygon& polygon, TerrainRasterizeCallback& callback) const;
    void GetObjectsInDirtySet(std::vector<TerrainObject*>& out, const DirtyRectSet& set, float margin) const;
    void GetBlocksInDirtySet(const DirtyRectSet& set, std::vector<int>& out) const;
    DirtyRect GetRectForBox(const ABBox& box) const;
    ABBox GetBoxForRect(const DirtyRect& rect) const;
    bool Overlap(const DirtyRectSet& set, const SimplePolygon& polygon) const;
    bool IsTileOverlapping(TerrainTile* tile) const override;
    void AddTileDirtyRects(const TerrainTile* tile) override;

    // --- device geometry ---
    void CreateMapGeometry() override;
    void DestroyMapGeometry() override;
    GrassGeometry CreateGrassGeometry() override;
    void DestroyGrassGeometry(GrassGeometry& geometry) override;
    std::size_t GetNumPooledGrass() const { return grassGeometryPool.size(); }
    void PreDeviceReset() override;
    void PostDeviceReset() override;
    void ReloadGenerationDependentData() override;

    // --- debug drawings ---
    // The grid's outline at the sample heights, white.
    void RenderBorder(GraphicsPrimitiveDrawer& drawer);
    // Impassable cells as translucent red and black triangles, placed by coords.
    void RenderImpassableAreas(GraphicsPrimitiveDrawer& drawer, const Coords& coords) const;

    // --- scene and grass ---
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum) override;
    void PreLoad(int value, const Frustum* frustums, unsigned count) override;
    void DisplaceGrass(float x, float z, float radius, float strength) override;
    void CreateGrassWind(const PhysicsGrassWind& wind) override;
    void RemoveGrassWind() override;

    void EnablePlugRendering(bool enable) { plugRendering = enable; }
    void ShowTextureComplexity(bool enable) { showTextureComplexity = enable; }

private:
    uint32_t CellsX() const { return GetNumXSamples() > 0 ? GetNumXSamples() - 1 : 0; }
    uint32_t CellsZ() const { return GetNumYSamples() > 0 ? GetNumYSamples() - 1 : 0; }
    std::size_t SampleIndex(unsigned x, unsigned z) const { return static_cast<std::size_t>(z) * GetNumXSamples() + x; }
    std::size_t CellIndex(unsigned x, unsigned z) const { return static_cast<std::size_t>(z) * CellsX() + x; }
    // Allocates flat samples, offsets and passable cells.
    void AllocateSamples(uint32_t numX, uint32_t numY);
    void CreateLayerTexture(TerrainLayer& layer);
    void DestroyLayer(TerrainLayer& layer);
    void DestroyGrassPool();
    void UpdateAllLayers();
    void LoadShaders();
    bool ClampCells(int& x0, int& z0, int& x1, int& z1) const;
    LayerFlagSource FlagSource() const;

    std::deque<GrassGeometry> grassGeometryPool;
    std::unique_ptr<TerrainRenderInterface> renderInterface;
    RenderVertexBuffer* groundVertexBuffer = nullptr;
    RenderVertexDeclaration* groundVertexDeclaration = nullptr;
    std::vector<TerrainSample> samples;
    std::vector<Offset> offsets;
    std::vector<uint8_t> impassable;
    DirtyRectSet dirtyRects;
    DirtyRectSet opacityDirtyRects;
    std::vector<TerrainLayer> layers;
    GraphicsShader2* samplesShader = nullptr;
    GraphicsShader2* terrainShader = nullptr;
    RenderIndexBuffer* grassIndexBuffer = nullptr;
    bool plugRendering = true;
    bool showTextureComplexity = false;
};

} // namespace GAME
