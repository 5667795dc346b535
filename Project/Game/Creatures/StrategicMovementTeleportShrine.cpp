/*
 * Gives teleport shrines and markers their answers for the base's state machine. Each looks up its
 * unique id among those the player knows: a known id means active, an unknown one dormant, and no
 * local player leaves the point undecided. Coming near adds the id and returns true, on which the
 * base activates the point. Using a teleport shrine changes no state; it only sends the event that
 * opens the teleport window.
 */
#include "Game/Creatures/StrategicMovementTeleportShrine.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(StrategicMovementTeleportShrine, StrategicMovementBase)
GAME_REGISTER_CLASS(StrategicMovementMarker, StrategicMovementBase)

void StrategicMovementTeleportShrine::RequestToUse(uint32_t characterId)
{
    const Player* local = LocalPlayer();
    // Only the local player's own request opens a window on this machine; one for another
    // character is dropped.
    if (local == nullptr || local->GetObjectId() != characterId)
        return;
    GameEvent_OpenTeleportWindow open;
    open.objectId = GetObjectId();
    EventManager::Get()->Send(&open, kOpenTeleportWindowEventId);
}

StrategicMovementBaseState StrategicMovementTeleportShrine::DetermineStateFromPlayer()
{
    const Player* player = LocalPlayer();
    if (player == nullptr)
        return StrategicMovementState_None;
    return player->IsTeleportUIDKnown(GetUniqueID()) ? StrategicMovementState_Active : StrategicMovementState_Dormant;
}

bool StrategicMovementTeleportShrine::InstallOnPlayerProximity(Player* player)
{
    if (player == nullptr)
        return false;
    // The id is added before true is returned, because the active point soon asks
    // DetermineStateFromPlayer again and would fall back to dormant without it.
    player->AddTeleportUID(GetUniqueID());
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kTutorialPage, true);
    return true;
}

WorldVec3 StrategicMovementTeleportShrine::GetMoveToPoint(uint32_t /*characterId*/)
{
    WorldVec3 point = GetCoords().GetOrigin();
    // The origin may lie off the ground, so the place to walk to is taken to the floor.
    point.TranslateToFloor(Vec3());
    return point;
}

void StrategicMovementTeleportShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets)
{
    AppendShrineMapNugget(nuggets, kMapNuggetKind);
}

void StrategicMovementMarker::InitialUpdate()
{
    StrategicMovementBase::InitialUpdate();
    if (gEngine != nullptr && gEngine->IsEditorMode())
        EnsureUniqueID(true);
}

void StrategicMovementMarker::OnAddToLevel(Level* level)
{
    StrategicMovementBase::OnAddToLevel(level);
    CreatePathObstacle();
}

void StrategicMovementMarker::OnMoveInLevel(Level* level)
{
    StrategicMovementBase::OnMoveInLevel(level);
    // Builds the obstacles again at the new place, replacing those made when the marker was added.
    CreatePathObstacle();
}

StrategicMovementBaseState StrategicMovementMarker::DetermineStateFromPlayer()
{
    const Player* player = LocalPlayer();
    if (player == nullptr)
        return StrategicMovementState_None;
    return player->IsMarkerUIDKnown(GetUniqueID()) ? StrategicMovementState_Active : StrategicMovementState_Dormant;
}

bool StrategicMovementMarker::InstallOnPlayerProximity(Player* player)
{
    if (player == nullptr)
        return false;
    player->AddMarkerUID(GetUniqueID());
    return true;
}

} // namespace GAME
