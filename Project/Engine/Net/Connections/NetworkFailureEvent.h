#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Engine/Core/EventManager.h"

namespace GAME {

// Game event 56: a network failure the front end shows. The reason picks the
// message ("InternetUnavailable", "NetworkProblem", "Password" ...); an
// aborted connect attempt moves the loading screen on, otherwise the action
// ("Play" falls back to single-player play) says what happens next.
constexpr uint32_t kNetworkFailureEventId = 56;
struct GameEvent_NetworkFailure : GameEvent
{
    GameEvent_NetworkFailure() : GameEvent(kNetworkFailureEventId) {}
    GameEvent_NetworkFailure(std::string reason, bool aborted, std::string action)
        : GameEvent(kNetworkFailureEventId), reason(std::move(reason)), aborted(aborted), action(std::move(action))
    {
    }

    std::string reason;
    bool aborted = false;
    std::string action;
};

} // namespace GAME
