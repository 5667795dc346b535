#pragma once

#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"

namespace GAME {

// The loader of the server's own player (also in single-player play): loads
// here, reports to every client, and is done when its own loading is.
class NetworkRegionLoaderServerPlayer : public NetworkRegionLoaderLocal
{
public:
    bool IsDone() const override { return localState == NRLoaderStateDone; }
    // To every client.
    void ReportState(uint32_t player, NRLoaderState state) override;
};

} // namespace GAME
