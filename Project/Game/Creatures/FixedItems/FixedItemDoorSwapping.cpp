#include "Game/Creatures/FixedItems/FixedItemDoorSwapping.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemDoorSwapping, FixedItemDoorBase)

FixedItemDoorSwapping::~FixedItemDoorSwapping()
{
    if (shownMesh != ownMesh)
        RestoreMesh();
}

void FixedItemDoorSwapping::Load(const LoadTable& table)
{
    FixedItemDoorBase::Load(table);
    ownMesh = GetMeshFileName();
    shownMesh = ownMesh;
    openMesh = table.GetValue("openMesh", "");
    closedMesh = table.GetValue("closedMesh", "");
    if (openMesh.empty())
        openMesh = ownMesh;
    if (closedMesh.empty())
        closedMesh = ownMesh;
}

void FixedItemDoorSwapping::Close()
{
    ShowMesh(closedMesh);
    CreatePathObstacle();
}

void FixedItemDoorSwapping::InstantaneousClose()
{
    ShowMesh(closedMesh);
    CreatePathObstacle();
}

void FixedItemDoorSwapping::ShowMesh(const std::string& mesh)
{
    if (mesh.empty() || mesh == shownMesh)
        return;
    SetMesh(mesh.c_str());
    shownMesh = mesh;
}

} // namespace GAME
