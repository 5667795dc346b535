/*
 * Ties the life of a region portal to the presence of a tile in a level: adding the tile makes the
 * portal, moving it moves the portal, and removing or destroying it takes the portal away. The ids
 * read from a stream wait in the tile until CreatePortal copies them to the portal. Writing takes
 * them from the live portal instead.
 */
#include "Engine/Levels/GridEntrance.h"

#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/Triangle.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"

namespace GAME {

GAME_REGISTER_CLASS(GridEntrance, Tile)

namespace {
constexpr const char* kChokePointName = "ChokePoint";
}

GridEntrance::GridEntrance() = default;

GridEntrance::~GridEntrance()
{
    RemovePortal();
}

void GridEntrance::Read(BinaryReader& reader)
{
    // The order of the fields must match Write. Only the stored ids change here; CreatePortal
    // applies them.
    Tile::Read(reader);
    portalId = reader.ReadUniqueId();
    connectedPortalId = reader.ReadUniqueId();
    connectedRegionId.Read(reader);
}

void GridEntrance::Write(BinaryWriter& writer) const
{
    Tile::Write(writer);
    if (portal != nullptr)
    {
        writer.WriteUniqueId(portal->GetId());
        writer.WriteUniqueId(portal->GetConnectedPortalId());
        portal->GetConnectedRegionId().Write(writer);
        return;
    }
    // Null ids still fill the three fields, so a reader finds the same layout with or without a
    // portal.
    writer.WriteUniqueId(UniqueId());
    writer.WriteUniqueId(UniqueId());
    RegionId().Write(writer);
}

void GridEntrance::OnAddToLevel(Level* level)
{
    Tile::OnAddToLevel(level);
    CreatePortal();
}

void GridEntrance::OnRemoveFromLevel(Level* level)
{
    Tile::OnRemoveFromLevel(level);
    // RemovePortal asks the portal for its region, not the tile, so it does not depend on the tile
    // still having one.
    RemovePortal();
}

void GridEntrance::OnMoveInLevel(Level* level)
{
    Tile::OnMoveInLevel(level);
    MovePortal();
}

void GridEntrance::CreatePortal()
{
    Region* region = GetRegion();
    const GraphicsMeshInstance* instance = GetMeshInstance();
    const GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    // Leaves before anything is touched, so a portal made earlier survives a call that cannot
    // build a new one.
    if (region == nullptr || mesh == nullptr || mesh->GetNumPortals() != 1)
        return;
    // Added twice (while loading, then after), the entrance keeps one portal
    // and the id it already carries.
    UniqueId id = portalId;
    if (portal != nullptr)
    {
        // The stored id wins; the old portal's id is used only when none is stored. It has to be
        // copied before RemovePortal destroys that portal.
        if (id.IsNull())
            id = portal->GetId();
        RemovePortal();
    }
    portal = region->CreatePortal();
    if (!id.IsNull())
        portal->SetId(id);
    const std::vector<Vec3>& corners = mesh->GetPortal(0).corners;
    std::vector<Triangle> triangles;
    // Three corners make a triangle and an incomplete tail is dropped: 7 corners give two
    // triangles. Adding 2 to i, not subtracting it from the size, avoids unsigned wrap-around on a
    // short list.
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
        triangles.emplace_back(corners[i], corners[i + 1], corners[i + 2]);
    portal->SetTriangles(triangles);
    if (const AttachPoint* choke = mesh->GetAttachPoint(Name::Create(kChokePointName)))
        portal->SetLocalChokePoint(choke->coords);
    if (!oneWay)
    {
        portal->SetConnectedPortalId(connectedPortalId);
        portal->SetConnectedRegionId(connectedRegionId);
    }
    portal->SetCoords(GetCoords().GetRegionCoords());
}

void GridEntrance::RemovePortal()
{
    if (portal == nullptr)
        return;
    // The region destroys a portal it owns; one without a region is deleted directly. Clearing the
    // pointer makes a second call harmless.
    if (Region* owner = portal->GetRegion())
        owner->DestroyPortal(portal);
    else
        delete portal;
    portal = nullptr;
}

void GridEntrance::MovePortal()
{
    if (portal != nullptr)
        portal->SetCoords(GetCoords().GetRegionCoords());
}

void GridEntrance::SetPortalIsOpen(bool open)
{
    if (portal != nullptr)
        portal->SetIsOpen(open);
}

void GridEntrance::SetPortalCastsShadows(bool casts)
{
    if (portal != nullptr)
        portal->SetCastsShadows(casts);
}

bool GridEntrance::GetPortalIsOpen() const
{
    return portal != nullptr && portal->GetIsOpen();
}

bool GridEntrance::IsPortalInfoValid() const
{
    // Looks at the stored ids, not at those of the live portal, which can differ.
    return !portalId.IsNull() && !connectedPortalId.IsNull() && !connectedRegionId.IsInvalid();
}

void GridEntrance::DumpIds() const
{
    LogLine(0, "^bGridEntrance: Id (%d)  Name (%s)", static_cast<int>(GetObjectId()), GetObjectName());
    // The words are printed from 3 down to 0, the reverse of their order in the stream.
    LogLine(0, "^gPortal ID (%x:%x:%x:%x)", portalId.GetPart(3), portalId.GetPart(2), portalId.GetPart(1),
            portalId.GetPart(0));
    LogLine(0, "^gConn Portal ID (%x:%x:%x:%x)", connectedPortalId.GetPart(3), connectedPortalId.GetPart(2),
            connectedPortalId.GetPart(1), connectedPortalId.GetPart(0));
    LogLine(0, "^gConn Region ID (%x:%x:%x:%x)", connectedRegionId.GetData(3), connectedRegionId.GetData(2),
            connectedRegionId.GetData(1), connectedRegionId.GetData(0));
    LogLine(0, "^b----------------------------------------------------------------------------");
}

} // namespace GAME
