#pragma once

#include <list>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/SplashType.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

class DecalType;
class Entity;
class File;
class FilterFunction;
class Frustum;
class MapChunkCallback;
class Level;
class Path;
class Portal;
class Region;
class WorldGrid;
struct WorldIntersection;
struct WorldRay;
struct Ray;
class WorldCoords;
class WorldFrustum;
class WorldVec3;
struct CollisionBox;
struct CollisionContact;
struct OBBox;
struct PhysicsGrassWind;
struct Sphere;

// The single container of everything placed in the game world: the table of
// regions, each found by index or by id, the loaded-region and post-load lists
// that streaming drives, the player spawn points, the quest files the world
// names and the open map file from which regions read their levels. The world
// creates its regions and deletes them; entities live in the regions' levels.
class World {
public:
    // An empty world: no regions, no world file.
    World();
    virtual ~World();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that the engine owns, which values read from streams resolve
    // their region ids against. Set by the world's owner; a world that is
    // destroyed while current clears it.
    static World* GetCurrent();
    static void SetCurrent(World* world);

    // ---- Regions -----------------------------------------------------------------------

    int GetNumRegions() const { return static_cast<int>(regions.size()); }
    // Null when the index is not below the count (negative indices included).
    Region* GetRegion(int index) const;
    // The first index holding the region, or -1.
    int GetRegionIndex(const Region* region) const;
    // The index recorded for the id, or -1.
    int GetRegionIndex(const RegionId& id) const;
    Region* GetRegionById(const RegionId& id) const;
    // The index must be valid.
    const std::string& GetRegionName(int index) const;
    void SetRegionName(int index, const char* name);
    // Null for -1 (or any index without a region); never loads.
    Level* GetRegionLevel(int index) const;
    // Loads the level when needed; null for -1 or an empty table.
    Level* GuaranteedGetRegionLevel(int index) const;
    // The index of the level's region, or -1.
    int GetLevelRegion(const Level* level) const;
    void UnloadLevel(int index, bool saveState);
    // The first region holding exactly this level takes the level's box.
    void UpdateRegionBoundingBox(Level* level);

    // A region around a level (box of the level, or 100 units each way
    // without one) with a new unique id. Returns the new index.
    int AddRegion(Level* level, const IntVec3& offset);
    // Appends a region without a level; an invalid id is replaced by a new unique
    // one. Returns the new region's index.
    int AddRegion(const std::string& name, const IntVec3& offset, const ABBox& box, const RegionId& id);
    // Appends a region and loads its level from its own file at once; -1,
    // with no region left behind, when that load fails.
    int AddRegion(const std::string& name, const IntVec3& offset);
    // Removes and deletes the region, renumbering those after it; nothing for
    // an index without a region.
    void RemoveRegion(int index);
    void BuildConnectivity();
    bool IsConnectivityBuilt() const { return connectivityBuilt; }
    int GetNumLevelsLoading() const;
    int GetNumLevelsLoaded() const;
    bool RegionsLoaded() const { return regionsLoaded; }

    // ---- Region queries (WorldQueries.cpp) ---------------------------------------------

    // Rebuilds the grid that narrows the region queries over the world box
    // (first recomputed from the regions, so a world built in memory has one).
    // Adding or removing a region drops it (the queries then test every region).
    void CreateWorldGrid();
    const WorldGrid* GetWorldGrid() const { return grid.get(); }
    // The region whose box contains the point given in `source`'s frame (faces
    // included); null when none does or source is null.
    Region* GetRegionContainingPoint(Region* source, const Vec3& point) const;
    // The first region in index order whose box holds the world-absolute point.
    Region* GetRegionContainingPoint(const IntVec3& point) const;
    // Appends every region whose box meets `box`, given in `region`'s frame;
    // nothing when that region is null.
    void GetRegionsInBox(std::vector<Region*>& out, const ABBox& box, Region* region) const;
    // Appends every region whose box meets the frustum given in `region`'s
    // frame; with requireConnected only those within 8 hops of it.
    void GetRegionsInFrustum(std::vector<Region*>& out, Region* region, const Frustum& frustum,
                             bool requireConnected) const;
    // The loaded regions (list order) whose box meets the frustum.
    void GetLoadedRegionsInFrustum(std::vector<const Region*>& out, Region* source, const Frustum& frustum,
                                   bool neighboursOnly) const;
    // Whether b is reached from a through region connections in at most maxHops steps.
    static bool AreRegionsConnected(const Region* a, const Region* b, int maxHops);
    // r and every region reached from it in at most depth + 1 steps.
    static void GetConnectedRegionSet(const Region* r, std::set<Region*>& out, int depth);

    // ---- Entities ----------------------------------------------------------------------

    // Places an entity that is in no region yet (neither itself nor through a
    // parent) in the level of the coordinates' region. False, with no effect,
    // for coordinates without a region or an entity that already has one.
    bool AddEntity(Entity* entity, const WorldCoords& coords, bool quiet);
    // Off every client's list, then out of its region's level.
    void RemoveEntity(Entity* entity);
    // Moves an entity, into the other region's level when the region changes
    // (keeping its network-list membership); nothing when the entity or the
    // coordinates have no region.
    void SetCoords(Entity* entity, const WorldCoords& coords);
    void AddEntityToNetworkList(Entity* entity);
    void RemoveEntityFromNetworkList(Entity* entity);
    // The entities of every loaded level, loaded-list order.
    void GetEntities(std::vector<Entity*>& out, EntityListType listType) const;
    void GetEntities(std::vector<Entity*>& out, const FilterFunction& filter, EntityListType listType) const;
    void DestroyAllEntities();

    // ---- Spawn points and quest files --------------------------------------------------

    // Appends coordinates that have a region; nothing otherwise.
    void SetPlayerSpawnPoint(const WorldCoords& coords);
    // Spawn point `slot` modulo their count; no region when there are none.
    WorldCoords GetPlayerSpawnPoint(unsigned slot) const;
    unsigned GetNumPlayerSpawnPoints() const { return static_cast<unsigned>(spawnPoints.size()); }
    void SetNumQuestFiles(unsigned count) { questFiles.resize(count); }
    unsigned GetNumQuestFiles() const { return static_cast<unsigned>(questFiles.size()); }
    const std::string& GetQuestFile(unsigned index) const { return questFiles[index]; }
    void SetQuestFile(unsigned index, const std::string& file) { questFiles[index] = file; }
    void RemoveAllQuestFiles() { questFiles.clear(); }

    // ---- Streaming lists (main thread, except the pending list) ------------------------

    // Completes the regions whose levels finished loading in the background.
    void PostLoadPass();
    // Under the pending lock; the loading thread adds while it loads.
    void AddRegionAwaitingPostLoad(Region* region);
    void RemoveRegionAwaitingPostLoad(Region* region);
    bool IsRegionAwaitingPostLoad(const Region* region) const;
    // Lists or unlists a region as holding a finished level; listed once.
    void SetRegionLoaded(const Region* region, bool loaded);
    const std::list<Region*>& GetLoadedRegions() const { return loadedRegions; }
    // Streams the regions around the given views.
    void Update(const std::vector<WorldFrustum>& frustums);
    // Ages the regions' levels and unloads those unseen for too long; the
    // engine skips it while idle.
    void UpdateRegionUsage();

    // ---- Files (world file, map file) --------------------------------------------------

    bool Load(const char* name, bool buildConnectivity, bool requireNewFormat);
    bool Save();
    static bool IsValidMapFile(const char* first4, bool requireNewFormat);
    static bool IsValidWorldFile(const char* first4);
    static int GetKV1MapFileVersionNumber() { return 5; }
    bool InstallMapChunkCallback(MapChunkCallback* callback);
    const char* GetFileName() const { return fileName.empty() ? nullptr : fileName.c_str(); }
    void SetFileName(const std::string& name) { fileName = name; }
    const ABBox& GetWorldBox() const { return worldBox; }

    // The open map file, held by one thread at a time. Null from a nested
    // call of the holding thread, or when no map file is open; every call is
    // matched by one UnlockMapFile whatever it returned.
    File* LockMapFile();
    void UnlockMapFile();

    // Destroys every region and forgets the world file. The entities placed
    // in them are destroyed with their levels. Pointers to the regions are
    // invalid afterwards.
    void Unload();

    // ---- Broadcasts and small services -------------------------------------------------

    // Around a render-device reset: the regions release, then re-create, their
    // device objects.
    void PreDeviceReset();
    void PostDeviceReset();
    void ReloadGenerationDependentData();
    void ReleaseMinimapImages();
    void UnloadExtraRegions();
    void UnloadFOWForMapClose();
    void ValidateSectorLayers();
    // A new path the caller owns, or null: the path finder's answer, the
    // arguments passed on unchanged.
    Path* FindPath(int shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                   float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange, unsigned maxChecks);
    void InvalidateAllPathing() {}
    void EnableDebugging(bool enable) { debugging = enable; }
    void ShowConnections(bool show) { showConnections = show; }
    void SetShadowSoftness(float softness) { shadowSoftness = softness; }
    float GetShadowSoftness() const { return shadowSoftness; }

    // ---- Queries (completed with the world grid) ---------------------------------------

    // Appends the entities of the loaded levels inside the frustum: none while
    // no level exists. The first flag is for the levels' queries, the last
    // for the regions'.
    void GetEntitiesInFrustum(std::vector<Entity*>& entities, const WorldFrustum& frustum, bool levelFlag,
                              EntityListType listType, bool neighboursOnly, bool regionFlag) const;
    // The entities of the loaded levels whose region box meets the sphere
    // (given in `region`'s frame).
    void GetEntitiesInSphere(std::vector<Entity*>& out, Region* region, const Sphere& sphere, bool alternate,
                             EntityListType listType) const;
    // Appends the entities inside the box (given in `region`'s frame) of the
    // regions it meets; with loadLevels their levels are loaded first, else
    // only loaded levels answer.
    void GetEntitiesInBox(std::vector<Entity*>& out, const ABBox& box, Region* region, bool loadLevels, bool alternate,
                          EntityListType listType) const;
    // The entities in the cone (apex, direction, full angle in radians,
    // radius), together with what out already held, most aligned first.
    void GetEntitiesInCone(std::vector<Entity*>& out, const WorldVec3& apex, const Vec3& direction, float angle,
                           float radius, bool alternate, EntityListType listType) const;

    // ---- Ray queries, distances and heights (WorldRayQueries.cpp) ----------------------

    // The nearest surface hit; a hit in the region behind the first portal on
    // the ray wins outright.
    // `ignored` (when given) is passed over.
    void GetIntersection(const WorldRay& ray, WorldIntersection& out, PhysicsSurface skipped, bool groundOnly,
                         const Entity* ignored = nullptr) const;
    // The entity of the first loaded region (list order) that reports one.
    Entity* PickEntity(const WorldRay& ray) const;
    Entity* PickEntity(const WorldRay& ray, const FilterFunction& filter) const;
    void PickEntities(const WorldRay& ray, std::vector<Entity*>& out) const;
    // The index of the nearest loaded region the ray hits (ground or grid box); -1.
    int PickRegion(const WorldRay& ray) const;
    // The first portal found on the ray; t receives its distance.
    Portal* TraceRayAgainstPortals(const WorldRay& ray, float& t, bool twoSided) const;
    void GetAllIntersections(const WorldRay& ray, std::vector<Entity*>& out, bool alternate, float maxDistance) const;
    // Through portals when shorter; +infinity when either has no region.
    float GetDistanceSquared(const WorldVec3& a, const WorldVec3& b) const;
    float GetDistance(const WorldVec3& a, const WorldVec3& b) const;
    // From `from` to `to` in from's frame by the shortest way, not normalised.
    Vec3 GetDirection(const WorldVec3& from, const WorldVec3& to) const;
    // The floor hit within 2.5 above or below the point; -infinity over nothing.
    float GetNearestFloorHeight(const WorldVec3& position) const;
    // -9999999 over empty space; -infinity where no region has terrain or a grid.
    float GetHighestTerrainHeight(Region* region, float x, float z) const;

    // Contacts of an entity's collision box, of a box given relative to the
    // reference, or of a list of collision boxes at once, with everything in
    // the world but the entity itself; points and normals relative to the
    // reference. The count written (0 to the maximum).
    virtual int FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& reference,
                               EntityListType listType, PhysicsSurface skipped);
    virtual int FindCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                               const WorldVec3& reference, EntityListType listType, PhysicsSurface skipped);
    virtual void FindCollisions(Entity* entity, std::vector<CollisionBox>& boxes, const WorldVec3& reference,
                                EntityListType listType, PhysicsSurface skipped);
    // ---- Surface effects and fog of war (WorldSurfaceEffects.cpp) -----------------------

    // Hands the decal to the decal set of the coordinates' level; nothing
    // without a region, with a loaded level missing, or with the
    // "detailObjects" option off.
    void PlaceDecal(const WorldCoords& coords, const DecalType* type, unsigned value);
    // The same on the floor under (or above) the coordinates, 0.25 above it.
    void PlaceDecalOnGround(const WorldCoords& coords, const DecalType* type, unsigned value);
    // Displaces the grass and ripples the water of every loaded region within
    // `radius` of the point.
    virtual void CreatePointDisturbance(const WorldVec3& position, float radius, float strength, SplashType splash);
    // One disturbance of size 1 per whole unit from a toward b (b not reached).
    void CreateLineDisturbance(const WorldVec3& a, const WorldVec3& b, float strength, SplashType splash);
    // Gives every loaded terrain the wind, its centre in the terrain's frame.
    void CreateGrassWind(const PhysicsGrassWind& wind);
    void RemoveGrassWind();
    // False as soon as a region near the point sees it clear; true near no region.
    bool IsInFog(const WorldVec3& position) const;
    // Clears both fog maps of every region near the point.
    void AddFOWVisibility(const WorldVec3& position, int value);

    // `in` moved by `shift`: each plane (n, w) becomes (n, w - n . shift).
    static void ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out);

protected:
    // Parses the open map file.
    bool LoadMap();
    // The hit in the region behind the first portal the ray (in region's frame) crosses.
    void GetIntersectionThroughPortals(Region* region, const Ray& ray, WorldIntersection& out,
                                       PhysicsSurface skipped) const;

private:
    // ---- Loading the world's files (WorldFile.cpp) ----
    // Appends a region read from a world or map file and records its id.
    void AppendLoadedRegion(const std::string& name, const ABBox& box, const IntVec3& offset, const RegionId& id,
                            const std::string& zoneRecord, uint32_t levelPosition, uint32_t levelSize);

    // The union of the regions' boxes placed by their offsets (a zero box
    // without regions).
    ABBox ComputeRegionsBox() const;
    // Deletes every region and empties the table and the id map.
    void DeleteRegions();
    // Unload's work (the destructor's too).
    void UnloadContents();

    bool debugging = false;
    bool showConnections = true;
    bool regionsLoaded = false;
    bool connectivityBuilt = false;
    std::string fileName;
    std::vector<std::string> questFiles;
    ABBox worldBox;
    std::vector<std::unique_ptr<Region>> regions;
    std::list<Region*> loadedRegions;
    std::vector<WorldCoords> spawnPoints;
    std::map<RegionId, int> regionIds;
    std::vector<Region*> pendingPostLoad;
    File* mapFile = nullptr;
    // Serialises the map file between the main and the loading thread.
    CriticalSection mapFileLock;
    bool mapFileInUse = false;
    mutable CriticalSection pendingLock;
    float shadowSoftness = 1.5f;
    std::unique_ptr<WorldGrid> grid;
};

} // namespace GAME
