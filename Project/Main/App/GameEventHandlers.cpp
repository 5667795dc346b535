#include "Main/App/GameEventHandlers.h"

#include "Engine/Net/DisconnectEvent.h"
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

void CameraShakeEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

void ScreenFadeEventHandler::HandleEvent(const GameEvent* event)
{
    // In the menus there is nothing to fade.
    if (game == nullptr || event == nullptr || game->GetInGameUI() == nullptr)
        return;
    const auto* fade = static_cast<const GameEvent_ScreenFade*>(event);
    game->GetInGameUI()->StartScreenFade(fade->fadeMilliseconds, fade->blackoutMilliseconds, fade->color, true);
}

void TeleportEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

} // namespace GAME
