#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Levels/EntitySpace.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Collision.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec2.h"
#include "Engine/PathFinding/PathFace.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Render/Effects/DecalSet.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/World/EntityListType.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Entity;
class FilterFunction;
class Frustum;
class GraphicsPrimitiveDrawer;
class GraphicsSceneRenderer;
class Region;
class GraphicsReflectionManager;
class Terrain;
class WorldFrustum;
class WorldVec3;

// The content of one region: its entities (kept in a loose quadtree), its
// ground (an editable or run-time terrain, or underground a grid region),
// water, path mesh, sector layers and decals. Loaded from a ".lvl" file,
// finished and torn down step by step so that the work spreads over frames.
class Level
{
public:
    static constexpr uint8_t kOldestVersion = 10;
    static constexpr uint8_t kVersion = 14;
    // Chunk ids of the level file.
    static constexpr uint32_t kChunkImpassable = 3;
    static constexpr uint32_t kChunkEntities = 5;
    static constexpr uint32_t kChunkGround = 6;
    static constexpr uint32_t kChunkWater = 9;
    static constexpr uint32_t kChunkPathMesh = 10;
    static constexpr uint32_t kChunkEntityData = 20;
    static constexpr uint32_t kChunkSectorLayers = 23;
    // Ground kinds of chunk 6.
    static constexpr uint32_t kGroundTerrain = 0;
    static constexpr uint32_t kGroundGrid = 1;
    static constexpr uint32_t kGroundRunTimeTerrain = 2;
    // Entities destroyed per unload step.
    static constexpr int kEntitiesPerUnloadStep = 8;

    explicit Level(Region* region = nullptr);
    virtual ~Level();

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Marks the calling thread as the level loading thread: only there does
    // loading pause 1 ms after each entity, to yield to the game. A load on
    // any other thread (the main thread's forced loads) never pauses.
    static void SetLoadingThread(bool isLoadingThread);
    static bool IsLoadingThread();

    // Loading and saving.
    bool Load(const std::string& path, bool restoring);
    bool Load(const void* data, uint32_t size, bool restoring);
    bool Save(const std::string& path, bool runTimeFormat);
    // The level file in memory (what Save writes).
    std::vector<uint8_t> SaveToMemory(bool runTimeFormat);
    bool SaveState(BinaryWriter* writer);
    bool RestoreState(const void* data, uint32_t size);
    bool PostLoad(bool stepWise);
    bool Unload(bool stepWise);
    bool LoadRenderData();
    bool HasLoadedRenderData() const { return renderDataLoaded; }
    bool IsLoaded() const { return loaded; }
    bool GetPostLoadCalled() const { return postLoadCalled; }

    // Entities.
    bool AddEntity(Entity* entity, const Coords& coords);
    void RemoveEntity(Entity* entity);
    void MoveEntity(Entity* entity, const Coords& coords);
    // Re-files an entity whose placement changed elsewhere (the physics step).
    void MoveEntity(Entity* entity);
    // Destroys up to `limit` entities (all for a negative limit); false when
    // a limit was given and some were destroyed (more may remain).
    bool DestroyAllEntities(int limit);
    bool HasEntity(const Entity* entity) const;
    int GetEntityCount() const { return entityCount; }

    void AddEntityToNetworkList(Entity* entity);
    void RemoveEntityFromNetworkList(Entity* entity);
    bool IsInNetworkList(const Entity* entity) const;
    const std::vector<Entity*>& GetNetworkList() const { return networkList; }

    // Creation and resizing.
    void NewSpace(const Vec2& halfSize);
    void NewTerrain(uint32_t numX, uint32_t numY);
    void NewGrid(int x, int y, int z);
    Water* NewWater();
    void ResizeGrid(int x, int y, int z);
    void ResizeSectorLayers();

    ABBox GetBoundingBox() const;
    float GetGroundHeight(float x, float z) const;
    // `ignored` (when given) is passed over, as a body looking below itself needs.
    void GetIntersection(const Ray& ray, Intersection& hit, PhysicsSurface skipped, bool groundOnly,
                         const Entity* ignored = nullptr) const;

    // Queries (region-relative).
    void GetEntities(std::vector<Entity*>& out, EntityListType type) const;
    void GetEntities(std::vector<Entity*>& out, const FilterFunction& filter, EntityListType type) const;
    void GetEntitiesInBox(std::vector<Entity*>& out, const ABBox& box, bool alternate, EntityListType type) const;
    void GetEntitiesInSphere(std::vector<Entity*>& out, const Sphere& sphere, bool alternate,
                             EntityListType type) const;
    void GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum* frustums, unsigned count, bool alternate,
                              bool unused, bool precise) const;
    Entity* PickEntity(const Ray& ray) const;
    Entity* PickEntity(const Ray& ray, const FilterFunction& filter) const;
    void PickEntities(const Ray& ray, std::vector<Entity*>& out, bool alternate) const;
    void GetAllIntersections(const Ray& ray, std::vector<Entity*>& out, bool alternate, float maxDistance) const;

    // Per frame.
    void Update(const Frustum* frustums, unsigned count, int elapsedMs);
    void PreLoad(int value, const Frustum* frustums, unsigned count, bool force);
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum, const WorldFrustum* worldFrustum);
    // The reflecting planes of the water in the frustum (this region's
    // space) go to the manager.
    void AddReflectionPlanes(GraphicsReflectionManager& manager, const Frustum& frustum);
    // Contacts of an entity's collision proxy with the ground, the water and
    // the other entities of the world in its box (those the two may collide
    // with, each pair tested once); points relative to `position`.
    int FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& position,
                       EntityListType type, PhysicsSurface skipped);
    // The same for a box in this level's region, against every other entity
    // in it but `entity` itself (which may be null).
    int FindCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                       const WorldVec3& position, EntityListType type, PhysicsSurface skipped);

    // Path mesh.
    bool CreatePathMesh();
    void RenderPathMeshes(GraphicsPrimitiveDrawer& drawer, const Coords& placement) const;
    // Welds the faces, drops the invalid ones and links faces across shared
    // edges.
    static void StitchFaces(std::vector<PathFace>& faces);
    const std::vector<PathFace>& GetPathFaces() const { return pathFaces; }
    const std::vector<OBBox>& GetBlockingBoxes() const { return blockingBoxes; }

    // Device hooks.
    void PreDeviceReset();
    void PostDeviceReset();
    void ReloadGenerationDependentData();

    // Accessors.
    Region* GetRegion() const { return region; }
    TerrainBase* GetTerrain() { return terrain.get(); }
    const TerrainBase* GetTerrain() const { return terrain.get(); }
    Terrain* GetEditableTerrain() const;
    GridRegion* GetGridRegion() const { return gridRegion.get(); }
    bool IsUnderground() const { return gridRegion != nullptr; }
    Water* GetWater() const { return water.get(); }
    DecalSet& GetDecalSet() { return decalSet; }
    PathMesh& GetPathMesh() { return pathMesh; }
    SectorLayers& GetSectorLayers() { return sectorLayers; }
    const EntitySpace* GetSpace() const { return space.get(); }

private:
    friend class LevelTestPeer;

    void ReadEntityList(BinaryReader& reader, uint8_t version, bool restoring, std::vector<Entity*>& slots);
    void MakeSpace(float x, float z, float hx, float hz);
    void RunPostLoadStep(unsigned step);
    bool RunUnloadStep(int step);
    void UpdateEntity(Entity& entity, int elapsedMs);
    static void ApplyListType(std::vector<Entity*>& out, std::size_t start, EntityListType type);
    void SetEntityCoords(Entity& entity, const Coords& coords);
    int FindBoxCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                          const WorldVec3& position, EntityListType type, PhysicsSurface skipped, bool pairing);

    Region* region;
    std::unique_ptr<EntitySpace> space;
    std::unique_ptr<TerrainBase> terrain;
    std::unique_ptr<GridRegion> gridRegion;
    std::unique_ptr<Water> water;
    DecalSet decalSet;
    PathMesh pathMesh;
    bool loaded = false;
    bool renderDataLoaded = false;
    int32_t entityCount = 0;
    bool postLoadCalled = false;
    SectorLayers sectorLayers;
    std::vector<PathFace> pathFaces;
    std::vector<OBBox> blockingBoxes;
    std::vector<Entity*> scratch;
    std::vector<Entity*> networkList;
    unsigned preLoadTurn = 0;
    uint32_t lastControllerCount = 0;
    bool postLoadInProgress = false;
    unsigned postLoadStep = 0;
    bool unloading = false;
    int32_t unloadStep = 0;
};

} // namespace GAME
