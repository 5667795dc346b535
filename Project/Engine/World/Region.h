#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class Entity;
class Level;
class World;
class WorldVec3;

// One area of the world: an axis-aligned box in its own coordinate frame, placed
// in the world by a whole-number offset. Every world position is a region plus a
// position relative to the region's origin, so the region is also the frame in
// which positions, frustums and rays are expressed.
class Region {
public:
    // A region of `world` without a level. An invalid id is replaced by a new
    // unique one. `levelDataPosition` and `levelDataSize` locate the region's level
    // inside the world's map file; position 0 means it has a level file of its own.
    Region(World* world, int index, const std::string& name, const ABBox& boundingBox,
           const IntVec3& offsetFromWorld, const RegionId& id, uint32_t levelDataPosition,
           uint32_t levelDataSize);
    virtual ~Region();

    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    const RegionId& GetId() const { return id; }
    RegionId& GetId() { return id; }
    void SetId(const RegionId& newId) { id = newId; }
    void CreateUniqueId() { id.CreateUnique(); }

    // The path of the region's level file; also used in log texts.
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }

    World* GetWorld() const { return world; }

    // The record of the zone the region belongs to (a teleport-map zone).
    const std::string& GetZoneRecord() const { return zoneRecord; }
    void SetZoneRecord(const std::string& record) { zoneRecord = record; }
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
    // Recomputes the box from the region's contents; without a level the box
    // stays as it is.
    void UpdateBoundingBox() {}

    // No region loads a level yet: none is ever loaded, and the level asked
    // for is null (called with false, GetLevel never loads one).
    bool IsLevelLoaded() const { return false; }
    Level* GetLevel(bool);
    // Loads the level at once when it is not loaded and hands it out; null
    // while regions hold no levels.
    Level* GuaranteedGetLevel(bool) const { return nullptr; }
    // Unloads the region's level; nothing while regions hold no levels.
    void UnloadLevel(bool, bool) {}

    uint32_t GetLevelDataPosition() const { return levelDataPosition; }
    uint32_t GetLevelDataSize() const { return levelDataSize; }

    // The entities that the world placed in this region. Until a region holds
    // a level, which keeps its entities itself, the region lists them; the
    // world keeps the list, an entity's destructor takes itself off it.
    // Adding a listed entity again changes nothing.
    void AddEntityToList(Entity* entity);
    void RemoveEntityFromList(const Entity* entity);
    const std::vector<Entity*>& GetEntityList() const { return entities; }

    // The same world point expressed in this region's frame: its local position
    // plus (its region's offset - this offset), the integer difference taken first.
    // (0, 0, 0) for a position without a region.
    Vec3 GetRelativePosition(const WorldVec3& position) const;

private:
    RegionId id;
    World* world;
    int index;
    IntVec3 offsetFromWorld;
    std::string name;
    std::string zoneRecord;
    ABBox boundingBox;
    uint32_t levelDataPosition;
    uint32_t levelDataSize;
    std::vector<Entity*> entities;
};

} // namespace GAME
