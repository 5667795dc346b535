#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Game/Protocol/NetworkRegionLoaderBase.h"

namespace GAME {

class RegionLoader;

// The server's loader for a remote player: loads the regions around the
// target on the server too, and is done only when that loading and the
// client's reported state are both done; then it runs its queued callbacks
// once.
class NetworkRegionLoaderServer : public NetworkRegionLoaderBase
{
public:
    NetworkRegionLoaderServer();
    ~NetworkRegionLoaderServer() override;

    void Update(int milliseconds) override;
    void AddCallback(std::function<void()> callback) { callbacks.push_back(std::move(callback)); }

private:
    std::unique_ptr<RegionLoader> loader;
    std::vector<std::function<void()>> callbacks;
};

} // namespace GAME
