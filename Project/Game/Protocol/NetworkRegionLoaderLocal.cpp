/*
 * Drives one RegionLoader on this machine from Update, a step per call, and passes each change of
 * state to the other side through Report. The loader is made on the first Update, so Initialize
 * must have stored the target and the player by then.
 */
#include "Game/Protocol/NetworkRegionLoaderLocal.h"

#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

NetworkRegionLoaderLocal::NetworkRegionLoaderLocal() = default;

NetworkRegionLoaderLocal::~NetworkRegionLoaderLocal() = default;

void NetworkRegionLoaderLocal::Report(NRLoaderState newState)
{
    // Stored before the engine check, so loading still advances to done when there is no game
    // engine to send through.
    state = newState;
    if (gGameEngine == nullptr)
        return;
    if (gGameEngine->IsServerOrSingle())
        gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(playerId, newState);
    else
        gGameEngine->CtoS_HandleNRLoaderStateChangeOutbound(playerId, newState);
}

void NetworkRegionLoaderLocal::Update(int milliseconds)
{
    if (state == NRLoaderStateDone)
        return;
    if (loader == nullptr) {
        // The view the player will have there, widened by the level-load
        // inflation inside the region loader.
        WorldFrustum frustum;
        if (gGameEngine != nullptr)
            gGameEngine->GetFrustumForPlayer(frustum, target);
        loader = std::make_unique<RegionLoader>(frustum, true);
        Report(NRLoaderStateLoading);
    }
    loader->Update(milliseconds);
    if (loader->GetIsDone())
        Report(NRLoaderStateDone);
}

} // namespace GAME
