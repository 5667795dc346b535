#pragma once

#include <list>
#include <map>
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
#include "Engine/World/WorldCoords.h"

namespace GAME {

class Entity;
class File;
class FilterFunction;
class Frustum;
class MapChunkCallback;
class Level;
class Region;
class WorldCoords;
class WorldFrustum;
class WorldVec3;
struct CollisionBox;
struct CollisionContact;
struct OBBox;
struct Sphere;

// The ripple a point disturbance makes on water; 0 makes none.
enum SplashType : int32_t
{
    SplashTypeNone = 0,
};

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

    // The first region, in index order, whose box contains the point given in
    // `source`'s frame (faces included); null when none does or source is null.
    Region* GetRegionContainingPoint(Region* source, const Vec3& point) const;
    // Appends every region whose box meets `box`, given in `region`'s frame;
    // nothing when that region is null.
    void GetRegionsInBox(std::vector<Region*>& out, const ABBox& box, Region* region) const;
    // Appends every region whose box meets the frustum given in `region`'s
    // frame, in index order; nothing when that region is null.
    void GetRegionsInFrustum(std::vector<Region*>& out, Region* region, const Frustum& frustum,
                             bool unused) const;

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
    // Appends the entities of the loaded levels inside the box (given in
    // `region`'s frame): none while regions hold no levels.
    void GetEntitiesInBox(std::vector<Entity*>& out, const ABBox& box, Region* region, bool alternate, bool regionFlag,
                          EntityListType listType) const;

    // Contacts of an entity's collision box, of a box given relative to the
    // reference, or of a list of collision boxes at once, with everything in
    // the world but the entity itself; points and normals relative to the
    // reference. The count written (0 to the maximum). No level adds contacts
    // yet, so every query finds none.
    virtual int FindCollisions(Entity* entity, CollisionContact* contacts, int maximum, const WorldVec3& reference,
                               EntityListType listType, PhysicsSurface skipped);
    virtual int FindCollisions(Entity* entity, const OBBox& box, CollisionContact* contacts, int maximum,
                               const WorldVec3& reference, EntityListType listType, PhysicsSurface skipped);
    virtual void FindCollisions(Entity* entity, std::vector<CollisionBox>& boxes, const WorldVec3& reference,
                                EntityListType listType, PhysicsSurface skipped);
    // Disturbs the terrain and water around a point. Neither exists yet.
    virtual void CreatePointDisturbance(const WorldVec3& position, float radius, float strength, SplashType splash);

    // `in` moved by `shift`: each plane (n, w) becomes (n, w - n . shift).
    static void ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out);

protected:
    // Parses the open map file.
    bool LoadMap();

private:
    // ---- Loading the world's files (WorldFile.cpp) ----
    // Appends a region read from a world or map file and records its id.
    void AppendLoadedRegion(const std::string& name, const ABBox& box, const IntVec3& offset, const RegionId& id,
                            const std::string& zoneRecord, uint32_t levelPosition, uint32_t levelSize);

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
};

} // namespace GAME
