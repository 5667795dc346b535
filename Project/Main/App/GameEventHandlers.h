#pragma once

#include "Engine/Core/EventManager.h"

namespace GAME {

class Game;

// The application's reactions to the game events it registers for. Each
// holds the application object and does nothing without it.
class GameEventHandler : public EventHandlerInterface
{
public:
    explicit GameEventHandler(Game* game) : game(game) {}

    const char* GetHandlerTypeName() const override { return "Game"; }

protected:
    Game* game;
};

// 28: the server dropped this client; back to the menus.
class ExitToMenuEventHandler : public GameEventHandler
{
public:
    using GameEventHandler::GameEventHandler;
    void HandleEvent(const GameEvent* event) override;
};

// 7: shake the game camera.
class CameraShakeEventHandler : public GameEventHandler
{
public:
    using GameEventHandler::GameEventHandler;
    void HandleEvent(const GameEvent* event) override;
};

// 31: fade the screen.
class ScreenFadeEventHandler : public GameEventHandler
{
public:
    using GameEventHandler::GameEventHandler;
    void HandleEvent(const GameEvent* event) override;
};

// 53: teleport the player.
class TeleportEventHandler : public GameEventHandler
{
public:
    using GameEventHandler::GameEventHandler;
    void HandleEvent(const GameEvent* event) override;
};

// The ids, in the order the application registers them.
inline constexpr unsigned kExitToMenuEvent = 28;
inline constexpr unsigned kCameraShakeEvent = 7;
inline constexpr unsigned kScreenFadeEvent = 31;
inline constexpr unsigned kTeleportEvent = 53;

} // namespace GAME
