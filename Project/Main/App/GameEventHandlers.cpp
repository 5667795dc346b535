#include "Main/App/GameEventHandlers.h"

namespace GAME {

// The payloads of these events and the objects the reactions act on (the
// player, the camera's shake, the screen fade) arrive with the game
// sessions; until then an event changes nothing.

void ExitToMenuEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

void CameraShakeEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

void ScreenFadeEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

void TeleportEventHandler::HandleEvent(const GameEvent* /*event*/)
{
}

} // namespace GAME
