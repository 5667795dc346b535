#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Engine/Core/EventManager.h"

namespace GAME {

// Game event 28: the server dropped this client or the connection was lost;
// the tag names the message the player is shown ("tagMenuError15" for a
// lost connection).
constexpr uint32_t kDisconnectEventId = 28;
struct GameEvent_Disconnect : GameEvent
{
    GameEvent_Disconnect() : GameEvent(kDisconnectEventId) {}
    explicit GameEvent_Disconnect(std::string tag) : GameEvent(kDisconnectEventId), messageTag(std::move(tag)) {}

    std::string messageTag;
};

} // namespace GAME
