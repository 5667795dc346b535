#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Plane.h"
#include "Engine/Physics/PhysicsGrassWind.h"
#include "Engine/Terrain/TerrainObject.h"

namespace GAME {

class BinaryReader;
class Coords;
class Entity;
class Frustum;
class GraphicsMesh;
class GraphicsSceneRenderer;
class GraphicsShader2;
class Region;
class RenderTexture;
class RenderVertexBuffer;
class RenderVertexDeclaration;
class TerrainBlock;
class TerrainTile;
class TerrainType;

enum TerrainBaseType : uint32_t
{
    TerrainBaseTypeEditable = 0,
    TerrainBaseTypeRunTime = 1,
};

// The common part of a level's two terrain kinds: a grid of height samples
// one unit apart (sample (x, z) at region position (x, height, z), index
// z * numXSamples + x), cut into blocks of 10 samples (9 cells) that share
// their borders, and the object space that holds the blocks, plugs and
// tiles. The grid data itself is reached through the abstract operations
// below, which each kind implements. Loading may run on the level-loading
// thread before the level hands the terrain over; all else is main thread.
class TerrainBase
{
public:
    static constexpr uint32_t kBlockSize = 10;
    static constexpr uint32_t kBlockCells = kBlockSize - 1;
    // Objects unused for more frames than this release their per-frame data.
    static constexpr uint32_t kUnusedFrames = 10;

    // One triangle prepared for a ray test.
    struct IntersectionFace
    {
        Vec3 p0;
        Vec3 p1;
        Vec3 p2;
        Plane plane;
    };

    // A pair of device buffers lent to a block for its grass.
    struct GrassGeometry
    {
        RenderVertexBuffer* blades = nullptr;
        RenderVertexBuffer* animation = nullptr;
    };

    TerrainBase(TerrainBaseType type, Region* region);
    virtual ~TerrainBase();

    TerrainBase(const TerrainBase&) = delete;
    TerrainBase& operator=(const TerrainBase&) = delete;

    // --- the operations of both kinds, in their fixed order ---
    // Nearest hit with the ground of cells x0..x1 by z0..z1 (inclusive) that is
    // nearer than the distance already in `hit`; reports the cell.
    virtual void GetIntersection(const Ray& ray, int x0, int z0, int x1, int z1, Intersection& hit, int& cellX,
                                 int& cellZ) const = 0;
    virtual void FindCollisions(CollisionBox& box, int x0, int z0, int x1, int z1, PhysicsSurface surface) const = 0;
    virtual int FindCollisions(const OBBox& box, int x0, int z0, int x1, int z1, CollisionContact* contacts,
                               int maximum, PhysicsSurface surface) const = 0;
    virtual Region* GetRegion() const { return region; }
    virtual void Unload();
    virtual void PreDeviceReset();
    virtual void PostDeviceReset();
    virtual void ReloadGenerationDependentData() = 0;
    virtual bool Load(BinaryReader& reader, int version) = 0;
    virtual bool LoadRenderData() = 0;
    virtual void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum) = 0;
    virtual void Update(const Frustum* frustums, unsigned count, int elapsedMs) = 0;
    virtual void PreLoad(int value, const Frustum* frustums, unsigned count) = 0;
    virtual void DisplaceGrass(float x, float z, float radius, float strength) = 0;
    virtual void CreateGrassWind(const PhysicsGrassWind& wind) = 0;
    virtual void RemoveGrassWind() = 0;
    virtual unsigned GetNumTextureLayers() const = 0;
    virtual TerrainType* GetLayerTerrainType(unsigned layer) = 0;
    virtual const TerrainType* GetLayerTerrainType(unsigned layer) const = 0;
    virtual const RenderTexture* GetLayerOpacityTexture(unsigned layer) const = 0;
    // 0..255 over cell (x, z); layer 0 is everywhere 255.
    virtual uint8_t GetLayerOpacity(unsigned layer, unsigned x, unsigned z) const = 0;
    virtual uint8_t GetLayerOpacityInterpolated(unsigned layer, float x, float z) const = 0;
    virtual float GetHeightInterpolated(float x, float z) const = 0;
    virtual float GetHeight(unsigned x, unsigned z) const = 0;
    virtual Vec3 GetFastNormal(unsigned x, unsigned z) const = 0;
    virtual Vec3 GetNormalInterpolated(float x, float z) const = 0;
    virtual GraphicsShader2* GetLayerShader() const = 0;
    virtual bool LowQuality() const = 0;
    virtual const RenderVertexDeclaration* GetVertexDeclaration() const = 0;
    virtual bool IsInvisible(int x, int z) const = 0;
    // The layers present in the box, ascending.
    virtual void GetLayersInBox(std::vector<unsigned>& out, const ABBox& box) const = 0;
    virtual GrassGeometry CreateGrassGeometry() = 0;
    virtual void DestroyGrassGeometry(GrassGeometry& geometry) = 0;
    virtual void CreateMapGeometry() = 0;
    virtual void DestroyMapGeometry() = 0;
    // True when the tile cannot be cut into the ground.
    virtual bool IsTileOverlapping(TerrainTile* tile) const = 0;
    virtual void AddTileDirtyRects(const TerrainTile* tile) = 0;

    // --- shared behaviour ---
    TerrainBaseType GetTerainType() const { return type; }
    bool IsEditable() const { return type == TerrainBaseTypeEditable; }
    uint32_t GetNumXSamples() const { return numXSamples; }
    uint32_t GetNumYSamples() const { return numYSamples; }
    uint32_t NumXBlocks() const { return numXBlocks; }
    uint32_t NumYBlocks() const { return numYBlocks; }
    TerrainBlock* GetBlock(uint32_t bx, uint32_t bz);
    const TerrainSpace* GetSpace() const { return space.get(); }

    // Builds the blocks and the space once the samples are known.
    void InitializeBlocks(bool createMapGeometry);
    void ConstructBlocks();
    void DestroyTerrainBlocks();
    void ReleaseBlockGrass();

    // The samples' X-Z extent with the heights of everything in the space (and
    // always height 0); a vertical centre and half height of 12 without space.
    ABBox GetBoundingBox() const;
    // Nearest hit of any object; the distance is +infinity without one.
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface surface) const;

    void GetObjectsInBox(std::vector<TerrainObject*>& out, const ABBox& box) const;
    void GetAllObjects(std::vector<TerrainObject*>& out) const;
    void GetObjectsInFrustum(std::vector<TerrainObject*>& out, const Frustum* frustums, unsigned count,
                             std::vector<bool>* inFirst) const;
    void AddObjectToSpace(TerrainObject* object);
    void RemoveObjectFromSpace(TerrainObject* object);
    void UpdateObjectInSpace(TerrainObject* object);
    void AddLoadedObject(TerrainObject* object);
    bool IsLoadedObject(TerrainObject* object) const { return loadedObjects.count(object) != 0; }
    void UnloadOldObjects();
    void UpdateObjects(const Frustum* frustums, unsigned count, int elapsedMs);

    // Tiles cut into the ground on behalf of tile actors.
    TerrainTile* CreateTile(const Coords& coords, const GraphicsMesh* mesh);
    void DestroyTile(TerrainTile* tile);
    void MoveTile(TerrainTile* tile, const Coords& coords);
    void AddTile(TerrainTile* tile);
    void RemoveTile(TerrainTile* tile);

    // Contacts of the entity's collision proxy, placed in `region`'s space.
    int FindCollisions(const Entity* entity, CollisionContact* contacts, int maximum, const Region* inRegion,
                       PhysicsSurface surface) const;
    int FindCollisions(const OBBox& box, CollisionContact* contacts, int maximum, PhysicsSurface surface) const;
    void FindCollisions(std::vector<CollisionBox>& boxes, const ABBox& box, PhysicsSurface surface) const;

    // Edges and corners count as inside.
    bool IsPointInFace(const IntersectionFace& face, const Vec3& point) const;
    // Hits only the face's upper side (for the run-time corner order).
    float GetFaceIntersection(const IntersectionFace& face, const Ray& ray) const;

    // Grass disturbances as asked, the latest kMaxKept of each, kept until the
    // grass itself is drawn.
    struct GrassDisplacement
    {
        float x = 0.0f;
        float z = 0.0f;
        float size = 0.0f;
        float strength = 0.0f;
    };
    static constexpr std::size_t kMaxKept = 256;
    const std::vector<GrassDisplacement>& GetGrassDisplacements() const { return grassDisplacements; }
    const std::vector<PhysicsGrassWind>& GetGrassWinds() const { return grassWinds; }

protected:
    void SetSampleCounts(uint32_t x, uint32_t y)
    {
        numXSamples = x;
        numYSamples = y;
    }
    void RecordGrassDisplacement(float x, float z, float radius, float strength);
    void RecordGrassWind(const PhysicsGrassWind& wind);
    void ClearGrassWinds() { grassWinds.clear(); }

private:
    int AccumulateCollisions(const std::vector<TerrainObject*>& objects, const OBBox& box,
                             CollisionContact* contacts, int maximum, PhysicsSurface surface) const;

    TerrainBaseType type;
    Region* region;
    uint32_t numXBlocks = 0;
    uint32_t numYBlocks = 0;
    std::unique_ptr<TerrainSpace> space;
    std::set<TerrainObject*> loadedObjects;
    std::unique_ptr<TerrainBlock[]> blocks;
    uint32_t numXSamples = 0;
    uint32_t numYSamples = 0;
    std::vector<GrassDisplacement> grassDisplacements;
    std::vector<PhysicsGrassWind> grassWinds;
};

} // namespace GAME
