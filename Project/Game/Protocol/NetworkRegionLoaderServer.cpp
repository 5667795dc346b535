/*
 * Runs the server's own region loading from Update and, once the client has reported done as well,
 * fires the queued callbacks. The two sides may finish in either order, since the callbacks are
 * tested on every Update, even after the loading here has ended.
 */
#include "Game/Protocol/NetworkRegionLoaderServer.h"

#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

NetworkRegionLoaderServer::NetworkRegionLoaderServer() = default;

NetworkRegionLoaderServer::~NetworkRegionLoaderServer() = default;

void NetworkRegionLoaderServer::Update(int milliseconds)
{
    if (state != NRLoaderStateDone) {
        if (loader == nullptr) {
            WorldFrustum frustum;
            if (gGameEngine != nullptr)
                gGameEngine->GetFrustumForPlayer(frustum, target);
            loader = std::make_unique<RegionLoader>(frustum, true);
            // The state is only stored: unlike the local loader, this one sends no report.
            state = NRLoaderStateLoading;
        }
        loader->Update(milliseconds);
        if (loader->GetIsDone())
            state = NRLoaderStateDone;
    }
    if (IsDone() && !callbacks.empty()) {
        // Detached first: a callback may add another or delete this loader's owner's state.
        std::vector<std::function<void()>> due;
        due.swap(callbacks);
        for (const auto& callback : due)
            callback();
    }
}

} // namespace GAME
