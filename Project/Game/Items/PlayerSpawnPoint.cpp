/*
 * Registers an actor that, in its initial update, reports its coordinates to its region's world as
 * a spawn point and is visible only in editor mode.
 */
#include "Game/Items/PlayerSpawnPoint.h"

#include "Engine/Framework/Engine.h"
#include "Engine/World/World.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

GAME_REGISTER_CLASS(PlayerSpawnPoint, Actor)

void PlayerSpawnPoint::InitialUpdate()
{
    Actor::InitialUpdate();
    SetVisibility(gEngine != nullptr && gEngine->IsEditorMode());
    if (World* world = WorldOf(GetRegion()); world != nullptr)
        world->SetPlayerSpawnPoint(GetCoords());
}

} // namespace GAME
