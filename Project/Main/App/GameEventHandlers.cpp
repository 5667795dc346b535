#include "Main/App/GameEventHandlers.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Engine/Models/Actor.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

void ExitToMenuEventHandler::HandleEvent(const GameEvent* event)
{
    if (game == nullptr || event == nullptr)
        return;
    game->RequestExitToMainMenu(static_cast<const GameEvent_Disconnect*>(event)->messageTag);
}

void CameraShakeEventHandler::HandleEvent(const GameEvent* event)
{
    if (game == nullptr || event == nullptr || gGameEngine == nullptr || game->GetPlayer() == nullptr)
        return;
    const auto* shake = static_cast<const GameEvent_CameraShake*>(event);
    // Another player's shake is theirs to feel.
    if (shake->sourceId != 0 && shake->sourceId != gGameEngine->GetPlayerId())
        return;
    GameCamera* camera = gGameEngine->GetCamera();
    if (camera == nullptr)
        return;
    // The player's own shake is felt wherever it is; one from the world only
    // when it is in view.
    const bool fromPlayer = shake->sourceId != 0;
    camera->Shake(game->GetViewport(), static_cast<int>(shake->durationMs), shake->amplitude,
                  fromPlayer ? WorldVec3() : shake->position, fromPlayer);
}

void ScreenFadeEventHandler::HandleEvent(const GameEvent* event)
{
    // In the menus there is nothing to fade.
    if (game == nullptr || event == nullptr || game->GetInGameUI() == nullptr)
        return;
    const auto* fade = static_cast<const GameEvent_ScreenFade*>(event);
    game->GetInGameUI()->StartScreenFade(fade->fadeMilliseconds, fade->blackoutMilliseconds, fade->color, true);
}

void TeleportEventHandler::HandleEvent(const GameEvent* event)
{
    if (game == nullptr || event == nullptr || gEngine == nullptr)
        return;
    const auto* teleport = static_cast<const GameEvent_TeleportPlayer*>(event);
    World* world = gEngine->GetWorld();
    Region* region = world != nullptr ? world->GetRegion(teleport->regionId) : nullptr;
    const WorldVec3 position(region, Vec3(teleport->x, teleport->y, teleport->z));
    Player* player = game->GetPlayer();
    // A region the world does not have is nowhere to go.
    if (player == nullptr || region == nullptr)
        return;
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine())
        graphics->ReloadAllResources(true);
    // The destination's level is there before the player arrives: an entity
    // moved into an unloaded level may be destroyed on the way.
    world->GuaranteedGetRegionLevel(teleport->regionId);
    player->TeleportToLocation(WorldCoords::Translation(position));
}

} // namespace GAME
