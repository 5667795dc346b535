#include "Main/Menus/PlayMenuInternetStart.h"

#include "Engine/Net/Connections/ConnectionManager.h"

namespace GAME {

PlayMenuInternetStart::PlayMenuInternetStart(ConnectionManager* connections) : connections(connections)
{
    if (connections == nullptr) {
        state = State::Failed;
        return;
    }
    connections->InitializeForInternet();
    connections->GlobalEnableNetwork();
    // The first answer may be there at once (an unavailable service is).
    Poll(0);
}

PlayMenuInternetStart::State PlayMenuInternetStart::Poll(int elapsedMs)
{
    if (state != State::Running)
        return state;
    connections->Update(0);
    if (connections->IsInternetInitializeFailed()) {
        state = State::Failed;
    } else if (connections->IsInternetInitialized()) {
        bool available = false;
        if (!connections->CheckForPatch(&available))
            state = State::Failed;
        else
            state = available ? State::PatchAvailable : State::Ready;
    } else {
        waitedMs += elapsedMs > 0 ? elapsedMs : 0;
        // A service that never answers must not keep the player waiting.
        if (waitedMs >= kTimeLimitMs)
            state = State::Failed;
    }
    return state;
}

} // namespace GAME
