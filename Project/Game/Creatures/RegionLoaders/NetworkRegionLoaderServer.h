#pragma once

#include <vector>

#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderLocal.h"

namespace GAME {

// Told once by a server's loader that both machines have the target's regions.
class NetworkRegionLoaderCallback
{
public:
    virtual ~NetworkRegionLoaderCallback() = default;
    virtual void OnRegionsLoaded() = 0;
};

// The server's loader for a client's player: loads the regions around the
// target on the server too, and once its own loading is done and the client
// has reported done, runs its callbacks (once) and reports done to every
// client. While held it stays loading, and reports done after Release.
class NetworkRegionLoaderServer : public NetworkRegionLoaderLocal
{
public:
    void Update(int milliseconds) override;
    // To every client.
    void ReportState(uint32_t player, NRLoaderState state) override;

    // Not owned: each must outlive the loader or be gone before it runs them.
    void AddCallback(NetworkRegionLoaderCallback* callback);
    void Hold() { held = true; }
    void Release() { held = false; }
    bool IsHeld() const { return held; }
    bool HaveCallbacksRun() const { return callbacksRun; }

private:
    bool held = false;
    bool callbacksRun = false;
    std::vector<NetworkRegionLoaderCallback*> callbacks;
};

} // namespace GAME
