/*
 * Owns a list of instance groups and a table that maps each group type to the entity classes it
 * accepts. Groups can be looked up by index, id, name, type or member through linear scans, so an
 * index holds only until the list changes. Entity updates and removals are passed on to the groups
 * concerned, and deleting a group also removes the child links to it. Creating, deleting, saving
 * and loading take the group lock themselves; the lookups do not, so callers sharing the list
 * between threads hold the lock around them.
 */
#include "Engine/Levels/InstanceGroupManager.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Core/Object.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldRay.h"

namespace GAME {

void InstanceGroupManager::AddGroupAffiliation(const std::string& type, const RTTI_ClassInfo* classInfo)
{
    // Indexing the map creates the entry, so a null class still registers the type, with no
    // classes. FilterEntity then finds the type but accepts nothing for it.
    auto& classes = types[type];
    if (classInfo != nullptr)
        classes.push_back(classInfo);
}

bool InstanceGroupManager::FilterEntity(const std::string& type, const Entity* entity) const
{
    const auto found = types.find(type);
    if (found == types.end() || entity == nullptr)
        return false;
    for (const RTTI_ClassInfo* classInfo : found->second)
        if (entity->GetRTTIClassInfo().IsA(*classInfo))
            return true;
    return false;
}

void InstanceGroupManager::GetGroupTypes(std::vector<std::string>& out) const
{
    for (const auto& [name, classes] : types)
        out.push_back(name);
}

int InstanceGroupManager::GetKeyIndex(const char* type) const
{
    if (type == nullptr)
        return -1;
    // The index follows the map's sorted order, which GetGroupTypes also uses. It shifts when an
    // earlier name is added: with "A" and "C", "C" is 1, and after "B" is added it is 2.
    int index = 0;
    for (const auto& [name, classes] : types)
    {
        if (name == type)
            return index;
        ++index;
    }
    return -1;
}

InstanceGroup* InstanceGroupManager::GetGroup(int index) const
{
    return index >= 0 && index < GetNumGroups() ? groups[static_cast<std::size_t>(index)].get() : nullptr;
}

InstanceGroup* InstanceGroupManager::GetGroup(const UniqueId& id) const
{
    for (const auto& group : groups)
        if (group->GetGroupID() == id)
            return group.get();
    return nullptr;
}

InstanceGroup* InstanceGroupManager::GetGroup(const std::string& name) const
{
    for (const auto& group : groups)
        if (group->GetName() == name)
            return group.get();
    return nullptr;
}

void InstanceGroupManager::GetGroupsOfType(const std::string& type, std::vector<int>& out) const
{
    for (int i = 0; i < GetNumGroups(); ++i)
        if (groups[static_cast<std::size_t>(i)]->GetTypeString() == type)
            out.push_back(i);
}

void InstanceGroupManager::GetGroupsThatContain(const UniqueId& id, std::vector<int>& out) const
{
    for (int i = 0; i < GetNumGroups(); ++i)
        if (groups[static_cast<std::size_t>(i)]->ListContains(id))
            out.push_back(i);
}

const InstanceGroup::EntityData* InstanceGroupManager::GetEntityData(const UniqueId& id) const
{
    // The first group holding the id answers. The pointer refers to data inside that group, so it
    // must not be kept across changes to the group's members.
    for (const auto& group : groups)
        if (const InstanceGroup::EntityData* data = group->GetEntityData(id))
            return data;
    return nullptr;
}

InstanceGroup* InstanceGroupManager::CreateNewGroup()
{
    CriticalSectionLock guard(groupLock);
    const char* type = types.empty() ? "" : types.begin()->first.c_str();
    auto group = std::make_unique<InstanceGroup>(type);
    group->SetName("New Group");
    groups.push_back(std::move(group));
    return groups.back().get();
}

void InstanceGroupManager::DeleteGroup(int index)
{
    CriticalSectionLock guard(groupLock);
    if (index < 0 || index >= GetNumGroups())
        return;
    // The group is moved out before the slot is erased, which keeps its id alive for the link
    // removal below. Erasing first would destroy the group and leave no id to pass on.
    std::unique_ptr<InstanceGroup> group = std::move(groups[static_cast<std::size_t>(index)]);
    groups.erase(groups.begin() + index);
    RemoveAllLinksTo(group->GetGroupID());
}

void InstanceGroupManager::RemoveAllLinksTo(const UniqueId& id)
{
    for (auto& group : groups)
        group->RemoveChildId(id);
}

void InstanceGroupManager::UpdateEntityData(Entity* entity)
{
    if (entity == nullptr || !entity->HasUniqueID())
        return;
    const UniqueId& id = entity->GetUniqueID();
    for (auto& group : groups)
        if (group->ListContains(id))
            group->UpdateEntityData(entity);
}

void InstanceGroupManager::DisavowAllKnowledge(Entity* entity)
{
    if (entity == nullptr || !entity->HasUniqueID())
        return;
    const UniqueId id = entity->GetUniqueID();
    for (auto& group : groups)
        group->RemoveID(id);
}

int InstanceGroupManager::WorldGroupSelection(const WorldRay& ray) const
{
    Region* region = ray.GetRegion();
    if (region == nullptr)
        return -1;
    for (int i = 0; i < GetNumGroups(); ++i)
    {
        const WorldVec3& centre = groups[static_cast<std::size_t>(i)]->GetCenter();
        // A centre without a region has no place relative to the ray, so the group cannot be
        // picked.
        if (centre.GetRegion() == nullptr)
            continue;
        const Sphere sphere(region->GetRelativePosition(centre), 0.5f);
        if (sphere.GetIntersection(ray.GetRegionRay()) < kNoHitDistance)
            return i;
    }
    return -1;
}

void InstanceGroupManager::Save(ChunkedBinaryWriter& writer)
{
    CriticalSectionLock guard(groupLock);
    // A leading zero word comes before the count; Load reads it and ignores its value.
    writer.WriteUInt32(0);
    writer.WriteUInt32(static_cast<uint32_t>(groups.size()));
    for (const auto& group : groups)
        group->Save(writer);
}

bool InstanceGroupManager::Load(BinaryReader& reader, bool append)
{
    CriticalSectionLock guard(groupLock);
    if (!append)
        groups.clear();
    reader.ReadUInt32();
    const uint32_t count = reader.ReadUInt32();
    if (reader.Failed())
        return false;
    // Every group takes at least its version word.
    if (!reader.CanReadElements(count, 4))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto group = std::make_unique<InstanceGroup>("Temporary");
        if (!group->Load(reader))
            return false;
        // A group joins the list only after it has loaded completely, so a failed one is freed
        // here and never becomes visible.
        groups.push_back(std::move(group));
    }
    return true;
}

} // namespace GAME
