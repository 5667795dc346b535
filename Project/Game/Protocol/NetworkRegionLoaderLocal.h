#pragma once

#include <memory>

#include "Game/Protocol/NetworkRegionLoaderBase.h"

namespace GAME {

class RegionLoader;

// Loads, on this machine, the regions a player standing at the target would
// see, and tells the other side how far it has come: a client tells the
// server, the server (for its own player) tells the clients. Done once its
// own loading is.
class NetworkRegionLoaderLocal : public NetworkRegionLoaderBase
{
public:
    NetworkRegionLoaderLocal();
    ~NetworkRegionLoaderLocal() override;

    void Update(int milliseconds) override;
    bool IsDone() const override { return state == NRLoaderStateDone; }

private:
    void Report(NRLoaderState newState);

    std::unique_ptr<RegionLoader> loader;
};

} // namespace GAME
