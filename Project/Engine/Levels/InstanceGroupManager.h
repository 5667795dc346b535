#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Levels/InstanceGroup.h"

namespace GAME {

class BinaryReader;
class ChunkedBinaryWriter;
class Entity;
class RTTI_ClassInfo;
struct WorldRay;

// The named groups of placed entities of the world, known by their unique
// ids, and the table of group types (which entity classes each type takes).
// A singleton, made on the first Get; Destroy deletes it and its groups.
class InstanceGroupManager : public Singleton<InstanceGroupManager>
{
public:
    void LockGroupList() { groupLock.Enter(); }
    void UnlockGroupList() { groupLock.Exit(); }

    void AddGroupAffiliation(const std::string& type, const RTTI_ClassInfo* classInfo);
    // False for an unknown type or a null entity.
    bool FilterEntity(const std::string& type, const Entity* entity) const;
    void GetGroupTypes(std::vector<std::string>& out) const;
    int GetKeyIndex(const char* type) const;

    int GetNumGroups() const { return static_cast<int>(groups.size()); }
    InstanceGroup* GetGroup(int index) const;
    InstanceGroup* GetGroup(const UniqueId& id) const;
    InstanceGroup* GetGroup(const std::string& name) const;
    void GetGroupsOfType(const std::string& type, std::vector<int>& out) const;
    void GetGroupsThatContain(const UniqueId& id, std::vector<int>& out) const;
    const InstanceGroup::EntityData* GetEntityData(const UniqueId& id) const;

    // A group of the first type (an empty type when there is none), named
    // "New Group".
    InstanceGroup* CreateNewGroup();
    void DeleteGroup(int index);
    void RemoveAllLinksTo(const UniqueId& id);

    // Refreshes the stored region and position of the entity in every group
    // that holds its id.
    void UpdateEntityData(Entity* entity);
    void DisavowAllKnowledge(Entity* entity);
    // The first group whose centre, as a sphere of radius 0.5, the ray meets;
    // -1 when none.
    int WorldGroupSelection(const WorldRay& ray) const;

    void Save(ChunkedBinaryWriter& writer);
    // False when a group is cut short; the groups read before it are kept.
    bool Load(BinaryReader& reader, bool append);

private:
    friend class Singleton<InstanceGroupManager>;

    InstanceGroupManager() = default;
    ~InstanceGroupManager() = default;

    std::map<std::string, std::vector<const RTTI_ClassInfo*>> types;
    std::vector<std::unique_ptr<InstanceGroup>> groups;
    CriticalSection groupLock;
};

} // namespace GAME
