#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class BinaryReader;
class ChunkedBinaryWriter;
class Entity;
class GraphicsPrimitiveDrawer;
class Region;

// A named, typed set of placed entities known by their unique ids, with the
// region and position where each was last seen, linked to child groups by
// their group ids.
class InstanceGroup
{
public:
    // Where a member was last seen.
    struct EntityData
    {
        RegionId region;
        Vec3 position;
    };

    static constexpr uint32_t kVersion = 2;

    explicit InstanceGroup(const char* type);
    virtual ~InstanceGroup() = default;

    const UniqueId& GetGroupID() const { return groupId; }
    const char* GetType() const { return type.c_str(); }
    const std::string& GetTypeString() const { return type; }
    // A new type drops the members, which the old type accepted.
    void SetType(const char* newType);
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }
    const WorldVec3& GetCenter() const { return center; }

    // Appends an entity the group's type accepts and that is not yet a member
    // (giving it a unique id when it has none); the centre is recomputed in
    // every case.
    void AddEntity(Entity* entity);
    void RemoveEntity(Entity* entity);
    // Removes one member; the centre is not recomputed.
    void RemoveEntity(int index);
    void RemoveID(const UniqueId& id);
    void UpdateEntityData(Entity* entity);
    const EntityData* GetEntityData(const UniqueId& id) const;
    const EntityData* GetEntityData(int index) const;
    bool ListContains(const UniqueId& id) const;
    int GetNumID() const { return static_cast<int>(ids.size()); }
    const UniqueId& GetID(int index) const { return ids[static_cast<std::size_t>(index)]; }
    void FillIdList(std::vector<UniqueId>& out) const { out = ids; }
    bool MoveEntityUp(int index);
    bool MoveEntityDown(int index);

    void AddChild(const InstanceGroup& group);
    void RemoveChild(const InstanceGroup& group) { RemoveChildId(group.GetGroupID()); }
    void RemoveChildId(const UniqueId& id);
    int GetNumChildren() const { return static_cast<int>(children.size()); }
    const UniqueId& GetChildId(int index) const { return children[static_cast<std::size_t>(index)]; }

    void Save(ChunkedBinaryWriter& writer) const;
    // False for data cut short (what was read is then dropped) and for an
    // unknown version.
    bool Load(BinaryReader& reader);

    // The mean position of the member entities that are in the world, in the
    // region of the first of them; unchanged when none is.
    void CalcCenter();
    void Render(Region* region, GraphicsPrimitiveDrawer& drawer, bool selected);

private:
    UniqueId groupId;
    std::string type;
    std::string name;
    std::vector<UniqueId> ids;
    std::vector<EntityData> data;
    WorldVec3 center;
    std::vector<UniqueId> children;
};

} // namespace GAME
