/*
 * Keeps a typed list of entities by unique id, with the last known place of each, and draws the
 * group with arrows to its child groups. The lists ids and data run in parallel: the same index
 * means the same member, so each change to one must be made to the other. Entities are looked up
 * by id when needed, and those not found or without a region are skipped, so a group can name
 * entities that are not present. Rendering works out the centre anew and refreshes the stored
 * places.
 */
#include "Engine/Levels/InstanceGroup.h"

#include <algorithm>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"

namespace GAME {

namespace {

// Gives the centre of the entity's box in the coordinates of the given region, so that members
// from different regions can be added up or drawn together. The entity must be in a region, which
// PlacedEntity checks.
Vec3 BoxCentreIn(const Entity& entity, Region& region)
{
    return region.GetRelativePosition(WorldVec3(entity.GetRegion(), entity.GetRegionBoundingBox(false).centre));
}

// The member entity of the id when it is placed in a region.
Entity* PlacedEntity(const UniqueId& id)
{
    Entity* entity = UniqueIdMap::Get()->GetEntity(id);
    return entity != nullptr && entity->GetRegion() != nullptr ? entity : nullptr;
}

} // namespace

InstanceGroup::InstanceGroup(const char* type_) : groupId(UniqueId::CreateNew()), type(type_ != nullptr ? type_ : "")
{
}

// Members were admitted by the filter for the old type, so the list starts empty again, even if
// the type is the same. Name, group id and children stay.
void InstanceGroup::SetType(const char* newType)
{
    type = newType != nullptr ? newType : "";
    ids.clear();
    data.clear();
}

void InstanceGroup::AddEntity(Entity* entity)
{
    // The manager decides by the group's type whether the entity may join; one that is refused or
    // already listed changes nothing in the lists.
    if (entity != nullptr && InstanceGroupManager::Get()->FilterEntity(type, entity))
    {
        const UniqueId id = entity->GetUniqueID();
        if (!ListContains(id))
        {
            // An entity that is not in a region still joins, with a default entry that
            // UpdateEntityData or Render can fill in later.
            EntityData entry;
            if (Region* region = entity->GetRegion())
            {
                entry.region = region->GetId();
                entry.position = entity->GetCoords().GetRegionCoords().origin;
            }
            ids.push_back(id);
            data.push_back(entry);
        }
    }
    CalcCenter();
}

void InstanceGroup::RemoveEntity(Entity* entity)
{
    if (entity != nullptr && entity->HasUniqueID())
        RemoveID(entity->GetUniqueID());
}

void InstanceGroup::RemoveEntity(int index)
{
    if (index < 0 || index >= GetNumID())
        return;
    ids.erase(ids.begin() + index);
    data.erase(data.begin() + index);
}

void InstanceGroup::RemoveID(const UniqueId& id)
{
    // Going backwards keeps the indices still to be visited valid after an erase. The loop does
    // not stop at the first match, because Load does not rule out repeated ids.
    for (std::size_t i = ids.size(); i-- > 0;)
        if (ids[i] == id)
        {
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(i));
        }
    CalcCenter();
}

void InstanceGroup::UpdateEntityData(Entity* entity)
{
    // Without a region there is no new place to note, so the last known one is kept.
    if (entity == nullptr || entity->GetRegion() == nullptr || !entity->HasUniqueID())
        return;
    const UniqueId& id = entity->GetUniqueID();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
        {
            data[i].region = entity->GetRegion()->GetId();
            data[i].position = entity->GetCoords().GetRegionCoords().origin;
        }
}

// The pointer leads into the data vector, so adding or removing members can make it stale. Null
// means the id is not a member.
const InstanceGroup::EntityData* InstanceGroup::GetEntityData(const UniqueId& id) const
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            return &data[i];
    return nullptr;
}

const InstanceGroup::EntityData* InstanceGroup::GetEntityData(int index) const
{
    return index >= 0 && index < GetNumID() ? &data[static_cast<std::size_t>(index)] : nullptr;
}

bool InstanceGroup::ListContains(const UniqueId& id) const
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool InstanceGroup::MoveEntityUp(int index)
{
    if (index < 1 || index >= GetNumID())
        return false;
    // Both lists are swapped so that each id keeps its own entry.
    std::swap(ids[index], ids[index - 1]);
    std::swap(data[index], data[index - 1]);
    return true;
}

bool InstanceGroup::MoveEntityDown(int index)
{
    if (index < 0 || index >= GetNumID() - 1)
        return false;
    std::swap(ids[index], ids[index + 1]);
    std::swap(data[index], data[index + 1]);
    return true;
}

// Children are held by group id rather than by pointer, so a child group may go away; Render looks
// each one up and passes over those it cannot find.
void InstanceGroup::AddChild(const InstanceGroup& group)
{
    if (std::find(children.begin(), children.end(), group.GetGroupID()) == children.end())
        children.push_back(group.GetGroupID());
}

void InstanceGroup::RemoveChildId(const UniqueId& id)
{
    children.erase(std::remove(children.begin(), children.end(), id), children.end());
}

// Writes the version, name, type, members, group id and children in the order that Load reads
// them. A change to the layout needs a new kVersion and a matching branch in Load.
void InstanceGroup::Save(ChunkedBinaryWriter& writer) const
{
    writer.WriteUInt32(kVersion);
    writer.WriteString(name);
    writer.WriteString(type);
    writer.WriteUInt32(static_cast<uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        writer.WriteUniqueId(ids[i]);
        data[i].region.Write(writer);
        writer.WriteVec3(data[i].position);
    }
    writer.WriteUniqueId(groupId);
    writer.WriteUInt32(static_cast<uint32_t>(children.size()));
    for (const UniqueId& child : children)
        writer.WriteUniqueId(child);
}

// Reads into local values first and takes them over at the end, so a failed load leaves the group
// as it was. Data newer than kVersion is refused, and version 0 is accepted without changing
// anything.
bool InstanceGroup::Load(BinaryReader& reader)
{
    const uint32_t version = reader.ReadUInt32();
    if (reader.Failed() || version > kVersion)
        return false;
    if (version == 0)
        return true;
    std::string newName, newType;
    // A name or type that cannot be taken leaves the rest misread.
    if (!reader.ReadString(newName) || !reader.ReadString(newType))
        return false;
    const uint32_t count = reader.ReadUInt32();
    // Each member takes 40 bytes: refuse counts the data cannot hold.
    if (!reader.CanReadElements(count, 40))
        return false;
    // The size check above comes before this, so a damaged count cannot cause a huge allocation:
    // three members need 120 bytes still to be read.
    std::vector<UniqueId> newIds(count);
    std::vector<EntityData> newData(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        newIds[i] = reader.ReadUniqueId();
        newData[i].region.Read(reader);
        newData[i].position = reader.ReadVec3();
    }
    // Data before version 2 has no group id or children, and the group then keeps those it already
    // has.
    UniqueId newGroupId = groupId;
    std::vector<UniqueId> newChildren;
    if (version >= 2)
    {
        newGroupId = reader.ReadUniqueId();
        const uint32_t childCount = reader.ReadUInt32();
        if (!reader.CanReadElements(childCount, 16))
            return false;
        for (uint32_t i = 0; i < childCount; ++i)
            newChildren.push_back(reader.ReadUniqueId());
    }
    if (reader.Failed())
        return false;
    name = std::move(newName);
    type = std::move(newType);
    ids = std::move(newIds);
    data = std::move(newData);
    if (version >= 2)
    {
        groupId = newGroupId;
        children = std::move(newChildren);
    }
    return true;
}

// Averages the box centres of the placed members. The first one's region serves as the common
// frame: centres at x = 2 and x = 6 in it sum to 8 and give 4.
void InstanceGroup::CalcCenter()
{
    Region* frame = nullptr;
    Vec3 sum;
    int found = 0;
    for (const UniqueId& id : ids)
    {
        Entity* entity = PlacedEntity(id);
        if (entity == nullptr)
            continue;
        if (frame == nullptr)
            frame = entity->GetRegion();
        sum = sum + BoxCentreIn(*entity, *frame);
        ++found;
    }
    // With no placed member the previous centre stays, which also avoids a division by zero.
    if (found > 0)
        center = WorldVec3(frame, sum * (1.0f / static_cast<float>(found)));
}

void InstanceGroup::Render(Region* region, GraphicsPrimitiveDrawer& drawer, bool selected)
{
    if (region == nullptr)
        return;
    CalcCenter();
    const Color color = selected ? Color(0.85f, 0.0f, 0.0f, 1.0f) : Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The shader is remembered so that the drawer can be handed back with it at the end.
    const GraphicsShader2* previousShader = drawer.GetShader();
    const GraphicsEngine* graphics = drawer.GetCanvas().GetGraphicsEngine();
    if (graphics != nullptr)
        drawer.SetShader(graphics->GetOverlayShader());
    drawer.SetColor(color);
    const Vec3 centre = region->GetRelativePosition(center);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        Entity* entity = PlacedEntity(ids[i]);
        if (entity == nullptr)
            continue;
        data[i].region = entity->GetRegion()->GetId();
        data[i].position = entity->GetCoords().GetRegionCoords().origin;
        const ABBox box = entity->GetRegionBoundingBox(false);
        const Vec3 boxCentre = BoxCentreIn(*entity, *region);
        DrawWireframeBox(drawer, OBBox(box.halfExtents, Coords::FromOrigin(boxCentre)));
        // A lone member needs no line, as the group's centre is taken from its own box.
        if (ids.size() >= 2)
        {
            drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
            drawer.SetVertex(boxCentre);
            drawer.SetVertex(centre);
            drawer.End();
        }
    }
    // A centre without a region has no place to draw, so the circle is left out; the loop below
    // skips arrows for the same reason.
    if (!ids.empty() && center.GetRegion() != nullptr)
        DrawSolidCircle(drawer, centre, 0.5f, 24);
    for (const UniqueId& childId : children)
    {
        const InstanceGroup* child = InstanceGroupManager::Get()->GetGroup(childId);
        if (child == nullptr || child->GetCenter().GetRegion() == nullptr || center.GetRegion() == nullptr)
            continue;
        // The arrow ends at the child's centre as last worked out, since the child is not
        // recalculated here.
        DrawArrow(drawer, centre, region->GetRelativePosition(child->GetCenter()), Color(0.0f, 0.0f, 0.6f, 1.0f),
                  Color(0.0f, 0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f));
        // The arrow is drawn with colours of its own, so the group's colour is set again
        // afterwards.
        drawer.SetColor(color);
    }
    drawer.SetShader(previousShader);
}

} // namespace GAME
