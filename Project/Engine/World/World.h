#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ABBox.h"
#include "Engine/Core/IntVec3.h"
#include "Engine/Core/Vec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class Frustum;
class Region;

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

    // `in` moved by `shift`: each plane (n, w) becomes (n, w - n . shift).
    static void ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out);

private:
    std::vector<std::unique_ptr<Region>> regions;
    std::map<RegionId, int> regionIds;
};

} // namespace GAME
