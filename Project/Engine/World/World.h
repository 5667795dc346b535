#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/EntityListType.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class Entity;
class Frustum;
class Level;
class Region;
class WorldCoords;
class WorldFrustum;
class WorldVec3;
struct CollisionBox;
struct CollisionContact;
struct OBBox;

// The ripple a point disturbance makes on water; 0 makes none.
enum SplashType : int32_t
{
    SplashTypeNone = 0,
};

// The single container of everything placed in the game world: the table of
// regions, each found by index or by id. The world creates its regions and
// deletes them.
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

    int GetNumRegions() const { return static_cast<int>(regions.size()); }
    // Null when the index is not below the count (negative indices included).
    Region* GetRegion(int index) const;
    // The first index holding the region, or -1.
    int GetRegionIndex(const Region* region) const;
    // The index recorded for the id, or -1.
    int GetRegionIndex(const RegionId& id) const;
    Region* GetRegionById(const RegionId& id) const;

    // Appends a region without a level; an invalid id is replaced by a new unique
    // one. Returns the new region's index.
    int AddRegion(const std::string& name, const IntVec3& offset, const ABBox& box, const RegionId& id);

    // The first region, in index order, whose box contains the point given in
    // `source`'s frame (faces included); null when none does or source is null.
    Region* GetRegionContainingPoint(Region* source, const Vec3& point) const;

    // Places an entity that is in no region yet (neither itself nor through a
    // parent) at the coordinates, in their region's entity list, and tells the
    // program's network controller unless `quiet`. False, with no effect, for
    // coordinates without a region or an entity that already has one.
    bool AddEntity(Entity* entity, const WorldCoords& coords, bool quiet);
    // Moves an entity, into the other region's list when the region changes;
    // nothing when the entity or the coordinates have no region.
    void SetCoords(Entity* entity, const WorldCoords& coords);

    // The engine's once-a-frame calls. No region can hold a level yet, so a
    // frame finds no background load to complete, no entity to update and no
    // level to stream out.
    // Completes the regions whose levels finished loading in the background.
    void PostLoadPass();
    // Updates the regions holding the given views.
    void Update(const std::vector<WorldFrustum>& frustums);
    // Ages the regions' levels and unloads those unseen for too long; the
    // engine skips it while idle.
    void UpdateRegionUsage();

    // Destroys every region and forgets the world file. The entities placed
    // in them are taken out of the world (no region any more) and left to
    // their owners. Pointers to the regions are invalid afterwards.
    void Unload();

    // Around a render-device reset: the regions release, then re-create, their
    // device objects. Nothing holds any yet.
    void PreDeviceReset();
    void PostDeviceReset();

    // Appends the entities of the loaded levels inside the frustum: none while
    // no level exists. The first flag is for the levels' queries, the last
    // for the regions'.
    void GetEntitiesInFrustum(std::vector<Entity*>& entities, const WorldFrustum& frustum, bool levelFlag,
                              EntityListType listType, bool neighboursOnly, bool regionFlag) const;

    // Lets the level's region take the level's bounding box.
    void UpdateRegionBoundingBox(Level* level);
    // Appends every region whose box meets `box`, given in `region`'s frame;
    // nothing when that region is null.
    void GetRegionsInBox(std::vector<Region*>& out, const ABBox& box, Region* region) const;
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

    // The path of the loaded world file; null when none is loaded (no world
    // file can be loaded yet).
    const char* GetFileName() const { return nullptr; }

    // `in` moved by `shift`: each plane (n, w) becomes (n, w - n . shift).
    static void ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out);

private:
    // Takes every listed entity out of its region, before the regions go.
    void ReleaseEntities();

    std::vector<std::unique_ptr<Region>> regions;
    std::map<RegionId, int> regionIds;
};

} // namespace GAME
