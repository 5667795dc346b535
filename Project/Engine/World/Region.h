#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class ChunkedBinaryWriter;
class Entity;
class FogOfWar;
class Frustum;
class GraphicsSceneRenderer;
class Level;
class Portal;
class RenderTexture;
class Thread;
class UniqueId;
class World;
class WorldCoords;
class WorldFrustum;
class WorldVec3;
struct Ray;
struct Sphere;

// One area of the world: an axis-aligned box in its own coordinate frame, placed
// in the world by a whole-number offset, with at most one level that is loaded
// and unloaded on demand. Every world position is a region plus a position
// relative to the region's origin, so the region is also the frame in which
// entities, frustums and rays are expressed.
//
// Threads: the main thread owns the region; the level-loading thread loads its
// level under the region lock, and the fog-of-war saving thread writes its
// revealed-area map under the fog lock. Flags those threads touch are atomic.
class Region {
public:
    // A standalone region (no world, index 0, offset 0) with a new unique id
    // and an empty, finished level at once: for tools and preview scenes.
    explicit Region(const ABBox& boundingBox);
    // A region of `world` without a level. An invalid id is replaced by a new
    // unique one. `levelDataPosition` and `levelDataSize` locate the region's level
    // inside the world's map file; position 0 means it has a level file of its own.
    Region(World* world, int index, const std::string& name, const ABBox& boundingBox,
           const IntVec3& offsetFromWorld, const RegionId& id, uint32_t levelDataPosition,
           uint32_t levelDataSize);
    virtual ~Region();

    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // ---- Identity and placement --------------------------------------------------------

    const RegionId& GetId() const { return id; }
    RegionId& GetId() { return id; }
    void SetId(const RegionId& newId) { id = newId; }
    void CreateUniqueId() { id.CreateUnique(); }

    // The path of the region's level file; also used in log texts.
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }

    World* GetWorld() const { return world; }

    // The record of the zone the region belongs to, lower case with '/'.
    const std::string& GetZoneRecord() const { return zoneRecord; }
    void SetZoneRecord(const std::string& record);
    // The region's position in its world's list (the world renumbers it).
    int GetIndex() const { return index; }
    void SetIndex(int newIndex) { index = newIndex; }

    const IntVec3& GetOffsetFromWorld() const { return offsetFromWorld; }
    void SetOffsetFromWorld(const IntVec3& offset) { offsetFromWorld = offset; }
    // Where this region's origin lies in `other`'s frame: (this offset - other's
    // offset), the whole-number difference taken first, then made float per axis.
    Vec3 GetOffsetRelativeTo(const Region& other) const;

    // Centre and half extents in the region's own frame.
    const ABBox& GetBoundingBox() const { return boundingBox; }
    void SetBoundingBox(const ABBox& box) { boundingBox = box; }
    // The region box becomes the level's box; nothing without a level.
    void UpdateBoundingBox();

    uint32_t GetLevelDataPosition() const { return levelDataPosition; }
    uint32_t GetLevelDataSize() const { return levelDataSize; }
    // The byte range of the region's minimap image in the world's map file;
    // size 0 means none.
    void SetMinimapData(uint32_t position, uint32_t size);
    uint32_t GetMinimapPosition() const { return minimapPosition; }
    uint32_t GetMinimapSize() const { return minimapSize; }

    // ---- Level access ------------------------------------------------------------------

    // Null while a level load is pending; else the level (possibly null), the
    // unused-frame count reset unless `keepUnused`. Never loads, never waits
    // for the region lock.
    Level* GetLevel(bool keepUnused);
    // Loads the level on the calling thread when needed, then as GetLevel(false).
    Level* GuaranteedGetLevel(bool withRenderData);
    // The level pointer without locking: main thread only, no load pending.
    Level* GetLevelPtr() const { return level.load(); }
    // A level exists, no load of it is pending and its post-load ran (a
    // standalone region needs only the post-load).
    bool IsLevelLoaded() const;
    // A level exists and no level load is pending.
    bool IsLoadingFinished() const;
    // Runs the level's post-load once; true once it has run. The world then
    // lists the region as loaded. False while any load of the level is pending.
    bool PostLoadLevel(bool stepWise);
    // Replaces the level (the old one unloaded and deleted), takes the new
    // level's box and a new unique id.
    void SetLevel(Level* newLevel);
    void DestroyLevelEntities();
    bool IsUnderground();
    void ReloadGenerationDependentData();

    // ---- Entities ----------------------------------------------------------------------

    // Places the entity in this region's level at the coordinates (which must
    // lie in this region). An entity that is deleted on entering an unloaded
    // level, while the level is not loaded, is destroyed instead. Tells the
    // network controller unless `quiet`.
    bool AddEntity(Entity* entity, const WorldCoords& coords, bool quiet);
    void RemoveEntity(Entity* entity);
    void GetEntitiesInSphere(std::vector<Entity*>& out, const Sphere& sphere, bool alternate,
                             EntityListType listType);
    void GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum& frustum, bool alternate,
                              EntityListType listType, bool precise);
    // The portal walk: this level's entities in the frustum, then, through open
    // portals the frustum meets, the connected regions' (never back into
    // `excluded`, and no region twice in one query).
    void GetEntitiesInFrustum(std::vector<Entity*>& out, const Frustum& frustum, bool alternate,
                              const Region* excluded, EntityListType listType, bool precise,
                              bool walkPortals) const;
    void AddToScene(GraphicsSceneRenderer& renderer, const Coords& view, const Frustum& frustum,
                    const WorldFrustum* worldFrustum);
    void GetRegionsInFrustum(std::vector<Region*>& out, const Frustum& frustum);

    // ---- Geometry ----------------------------------------------------------------------

    // The same world point expressed in this region's frame: its local position
    // plus (its region's offset - this offset), the integer difference taken first.
    // (0, 0, 0) for a position without a region.
    Vec3 GetRelativePosition(const WorldVec3& position) const;
    // Identity axes, origin (this offset - other's offset); identity for null.
    Coords GetRelativeTransformation(const Region* other) const;
    // Six planes around the region box, facing in.
    void GetEnclosingFrustum(Frustum& out) const;
    // The nearest open portal the ray meets below `nearest` (which it lowers),
    // or null with `nearest` unchanged.
    Portal* TraceSegmentAgainstPortals(const Ray& ray, float& nearest, bool twoSided) const;
    bool IsNeighbor(const Region* other) const;
    const std::vector<Region*>& GetConnectedRegions() const { return connectedRegions; }
    void RemoveConnectedRegion(const Region* other);
    // Appends every other region whose box meets this one grown by 2 on each
    // half extent; the list is not cleared first.
    void BuildRegionConnectivity(const std::vector<Region*>& all);

    // ---- Portals -----------------------------------------------------------------------

    Portal* CreatePortal();
    void DestroyPortal(Portal* portal);
    int GetNumPortals() const { return static_cast<int>(portals.size()); }
    Portal* GetPortal(int portalIndex) const { return portals[static_cast<size_t>(portalIndex)]; }
    Portal* GetPortal(const UniqueId& portalId) const;

    // ---- Records and images ------------------------------------------------------------

    // The region's record of the world file.
    void Save(ChunkedBinaryWriter& writer) const;
    void SaveRegionIcon(ChunkedBinaryWriter& writer) const;
    // False, leaving no icon, when the record does not fit the reader.
    bool LoadRegionIcon(BinaryReader& reader);
    uint32_t GetIcon() const { return iconReserved; }
    uint32_t GetIconWidth() const { return iconWidth; }
    uint32_t GetIconHeight() const { return iconHeight; }
    const std::vector<uint8_t>& GetIconBytes() const { return iconBytes; }
    void SetIconImage(uint32_t width, uint32_t height, const std::vector<uint8_t>& bytes);
    // Images become device textures once the render side takes them; until
    // then only their bytes are kept and no texture is handed out.
    RenderTexture* GetIconTexture() const { return iconTexture; }
    RenderTexture* GetMinimapImage(bool load);
    // Reads the minimap bytes from the map file under its lock; false when
    // there are none or the range lies outside the file.
    bool LoadMinimapImage();
    const std::vector<uint8_t>& GetMinimapBytes() const { return minimapBytes; }
    void ReleaseMinimapImage();
    void PreDeviceReset();
    void PostDeviceReset();
    // The zone's tint, alpha 1; black without zone data.
    Color GetTintColor() const;

    // ---- Streaming (the level-loading thread's side) -----------------------------------

    // The per-frame streaming update, through portals and neighbours.
    void Update(Region* root, const WorldFrustum* frustums, unsigned count, int time, bool walkNeighbours,
                Region* source, int depth);
    // The region alone, seen by its enclosing frustum.
    void Update(int time);
    // Loads on the calling thread; false when the load failed.
    bool LoadLevel(bool withRenderData);
    void BackgroundLoadLevel(bool withRenderData, bool unused);
    void UnloadLevel(bool saveState, bool discardSavedState);
    void UpdateUsage();
    void PreLoad(int time, const Frustum* frustums, unsigned count, bool force);
    void PreLoad(int time, bool force);
    void MarkAsUsedThisFrame() { framesNotUsed = 0; }
    void PrepareUnload() { framesNotUsed = 599; }
    uint32_t GetFramesNotUpdated() const { return framesNotUsed; }
    bool IsLevelLoading() const { return queued; }
    // Waits until the loading thread is done with the region.
    void WaitForLoadingToFinish() const;
    // The load itself, under the region lock (either thread).
    bool InternalLoadLevel(bool withRenderData);
    bool LoadLevelFromMapFile();

    // ---- Level state and fog of war ----------------------------------------------------

    static bool ShouldKeepLevelState();
    // True when the state was saved; a failed save keeps none.
    bool SaveLevelState();
    bool SaveTempLevel();
    std::string GetFogOfWarFileName() const;
    std::string GetTempLevelFileName() const;
    std::string GetLoadFileName() const;
    void LoadFogOfWar();
    void SaveFogOfWar();
    void UnloadFOW();
    bool IsInFog(const WorldVec3& position);
    FogOfWar* GetFogOfWar(bool auxiliary);

private:
    // ---- Streaming and level state: helpers --------------------------------------------

    // The loading thread sets and clears the queued flag and, for a request
    // it drops, the pending flags.
    friend class LevelLoadingThread;
    // Tests hold the region lock from another thread.
    friend class RegionTestPeer;
    // Step c of the streaming update: follows the portals the views reach.
    void WalkPortals(Region* root, const WorldFrustum* frustums, const Frustum* local, unsigned count, int time,
                     bool walkNeighbours, Region* source, int depth);
    void ClearLoadPending();
    // A saved state exists and will be applied after the next load.
    bool WillRestoreLevelState() const;
    // Loads the level from its own file, or in the editor from its temporary one.
    bool LoadLevelFile(Level& into, bool restoring) const;
    // Joins a fog-of-war save that is still writing the file.
    void WaitForFogOfWarSave();

    // Unloads and deletes the level, taking the region off the world's lists.
    void DeleteLevel();
    // Region's destructor: the fog map's last save started and waited for.
    void FinishFogOfWar();

    // Guards the level pointer while it is read, created, replaced or deleted.
    mutable CriticalSection regionLock;
    RegionId id;
    World* world = nullptr;
    int index = 0;
    IntVec3 offsetFromWorld;
    std::string name;
    std::atomic<Level*> level{nullptr};
    ABBox boundingBox;
    // Streaming state; the loading thread reads and clears these.
    mutable std::atomic<uint32_t> framesNotUsed{0};
    unsigned lastUpdateFrame = 0;
    std::atomic<bool> levelLoadPending{false};
    std::atomic<bool> renderDataLoadPending{false};
    std::atomic<bool> savedState{false};
    std::atomic<bool> queued{false};
    uint32_t levelDataPosition = 0;
    uint32_t levelDataSize = 0;
    uint32_t minimapPosition = 0;
    uint32_t minimapSize = 0;
    std::vector<Portal*> portals;
    std::string zoneRecord;
    std::vector<Region*> connectedRegions;
    std::unique_ptr<BinaryWriter> savedLevelState;
    // Guards the two fog-of-war maps against the saving thread.
    mutable CriticalSection fogLock;
    std::unique_ptr<Thread> fogSaveThread;
    std::unique_ptr<FogOfWar> fogOfWar;
    std::unique_ptr<FogOfWar> auxiliaryFogOfWar;
    std::atomic<bool> fogSavePending{false};
    uint32_t iconReserved = 0;
    uint32_t iconWidth = 0;
    uint32_t iconHeight = 0;
    std::vector<uint8_t> iconBytes;
    RenderTexture* iconTexture = nullptr;
    std::vector<uint8_t> minimapBytes;
    RenderTexture* minimapTexture = nullptr;
};

} // namespace GAME
