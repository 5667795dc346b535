/*
 * Takes one region loader from idle through loading to done and reports each change through the
 * game engine. Update drives it: the first call picks the regions, creates the loader and reports
 * loading, and later calls step it until it is done. The remote state comes separately through
 * SetRemoteState, so the inherited IsDone waits for both sides.
 */
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"

#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/Streaming/RegionLoader.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

// Defined here, as is the destructor, because the header only declares RegionLoader and unique_ptr
// needs the full type to destroy it.
NetworkRegionLoaderLocal::NetworkRegionLoaderLocal() = default;

NetworkRegionLoaderLocal::~NetworkRegionLoaderLocal() = default;

void NetworkRegionLoaderLocal::SetRemoteState(NRLoaderState state)
{
    remoteState = state;
}

void NetworkRegionLoaderLocal::SetLocalState(NRLoaderState state)
{
    localState = state;
}

void NetworkRegionLoaderLocal::ReportState(uint32_t player, NRLoaderState state)
{
    if (gGameEngine != nullptr)
        gGameEngine->CtoS_HandleNRLoaderStateChangeOutbound(player, state);
}

void NetworkRegionLoaderLocal::StartLoading()
{
    // The engine's world, as every region loader's.
    Region* region = target.GetRegion();
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    if (region == nullptr || world == nullptr)
        return;
    WorldFrustum frustum;
    if (gGameEngine != nullptr)
        gGameEngine->GetFrustumForPlayer(frustum, target);
    // Only the choice of regions uses the widened view; the region loader is given the frustum as
    // it was.
    const Frustum widened = frustum.GetRegionFrustum().Offset(Engine::GetLevelLoadInflation());
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, region, widened, false);
    regionLoader = std::make_unique<RegionLoader>(gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr,
                                                  regions, true);
    regionLoader->SetFrustum(frustum);
}

void NetworkRegionLoaderLocal::UpdateRegionLoader(int milliseconds)
{
    if (regionLoader != nullptr)
        regionLoader->Update(milliseconds);
}

void NetworkRegionLoaderLocal::BeginLoading()
{
    StartLoading();
    ReportState(playerId, NRLoaderStateLoading);
    SetLocalState(NRLoaderStateLoading);
}

bool NetworkRegionLoaderLocal::IsOwnLoadingDone() const
{
    // No region loader: the target lies in no region and nothing is to load, so waiting
    // would hold the player's move for ever.
    return regionLoader == nullptr || regionLoader->GetIsDone();
}

void NetworkRegionLoaderLocal::Update(int milliseconds)
{
    // Comes first, so a loader created below gets its first step in the next update.
    UpdateRegionLoader(milliseconds);
    if (localState == NRLoaderStateIdle) {
        BeginLoading();
        // Nothing to wait for when nothing is loading.
        if (regionLoader != nullptr)
            return;
    }
    // Without a region loader this is reached in the first update, which then reports loading and
    // done one after the other.
    if (localState == NRLoaderStateLoading && IsOwnLoadingDone()) {
        ReportState(playerId, NRLoaderStateDone);
        SetLocalState(NRLoaderStateDone);
    }
}

} // namespace GAME
