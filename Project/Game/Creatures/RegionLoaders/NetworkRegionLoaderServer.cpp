/*
 * Steps a server-side loader forward in Update: an idle one starts and waits for the next update,
 * while a loading one passes its gates in order, first both sides' loading, then the callbacks,
 * then the hold.
 */
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderServer.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

void NetworkRegionLoaderServer::AddCallback(NetworkRegionLoaderCallback* callback)
{
    if (callback != nullptr)
        callbacks.push_back(callback);
}

void NetworkRegionLoaderServer::ReportState(uint32_t player, NRLoaderState state)
{
    if (gGameEngine != nullptr)
        gGameEngine->StoC_HandleNRLoaderStateChangeOutbound(player, state);
}

void NetworkRegionLoaderServer::Update(int milliseconds)
{
    UpdateRegionLoader(milliseconds);
    if (localState == NRLoaderStateIdle) {
        BeginLoading();
        return;
    }
    if (localState != NRLoaderStateLoading || !IsOwnLoadingDone() || remoteState != NRLoaderStateDone)
        return;
    if (!callbacksRun) {
        callbacksRun = true;
        // A copy: a callback may add another, which then waits for no second round.
        const std::vector<NetworkRegionLoaderCallback*> due = callbacks;
        for (NetworkRegionLoaderCallback* callback : due)
            callback->OnRegionsLoaded();
    }
    // Checked after the callbacks, so one that calls Hold stops the report in this same update.
    if (held)
        return;
    ReportState(playerId, NRLoaderStateDone);
    SetLocalState(NRLoaderStateDone);
}

} // namespace GAME
