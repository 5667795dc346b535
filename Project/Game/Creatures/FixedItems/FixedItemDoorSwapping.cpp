/*
 * Shows a door as open or closed by exchanging its mesh. Load settles both mesh names, with the
 * actor's own mesh as the fallback, and two held instances preload alongside the door. Opening and
 * closing then go through ShowMesh, which also refreshes the bounds; closing creates a path
 * obstacle as well.
 */
#include "Game/Creatures/FixedItems/FixedItemDoorSwapping.h"

#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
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
    // Starts equal to ownMesh, so when no "closedMesh" is named a first Close swaps nothing and
    // only creates the obstacle.
    shownMesh = ownMesh;
    openMesh = table.GetValue("openMesh", "");
    closedMesh = table.GetValue("closedMesh", "");
    if (openMesh.empty())
        openMesh = ownMesh;
    if (closedMesh.empty())
        closedMesh = ownMesh;
    openInstance = std::make_unique<GraphicsMeshInstance>();
    openInstance->SetMesh(openMesh.c_str());
    closedInstance = std::make_unique<GraphicsMeshInstance>();
    closedInstance->SetMesh(closedMesh.c_str());
}

bool FixedItemDoorSwapping::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItemDoorBase::PreLoad(elapsedMs, force);
    // The two instances follow once the door itself has loaded, and the result doesn't wait for
    // them: ShowMesh calls EnsureAvailable for that.
    if (loaded)
        for (GraphicsMeshInstance* instance : {openInstance.get(), closedInstance.get()})
            if (instance != nullptr)
                instance->PreLoad(elapsedMs, force);
    return loaded;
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
    // Has to follow each SetMesh, because the test above and the destructor compare against it.
    shownMesh = mesh;
    // A mesh not loaded yet would stand in as a box 10 units each way: clicks on the ground
    // far around the door would land on it, and walks would end on top of it.
    GraphicsMeshInstance* instance = GetMeshInstance();
    const GraphicsMesh* shown = instance != nullptr ? instance->GetMesh() : nullptr;
    if (shown == nullptr)
        return;
    shown->EnsureAvailable();
    instance->UpdateBoundingBox(false);
    UpdateBoundingBox();
}

} // namespace GAME
