#pragma once

#include <memory>

#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"

namespace GAME {

class RegionLoader;

// Loads, on this machine, the regions a player standing at the target would
// see, and reports how far it has come to the server. Done when its own
// loading is and the server has reported done too. A target in no region has
// nothing to load: such a loader counts its own loading done at once.
class NetworkRegionLoaderLocal : public NetworkRegionLoaderBase
{
public:
    NetworkRegionLoaderLocal();
    ~NetworkRegionLoaderLocal() override;

    void Update(int milliseconds) override;
    // Only the other machine's state: this one loads for itself.
    void SetRemoteState(NRLoaderState state) override;

    virtual void SetLocalState(NRLoaderState state);
    // To the server.
    virtual void ReportState(uint32_t player, NRLoaderState state);
    // Begins loading the regions in the player's view at the target, widened
    // by the level-load inflation; nothing when the target has no region.
    virtual void StartLoading();

    // Null until loading starts, and for a target in no region.
    const RegionLoader* GetRegionLoader() const { return regionLoader.get(); }

protected:
    // The region loader's own step, first thing every update.
    void UpdateRegionLoader(int milliseconds);
    // State 0: loading starts and 1 is reported.
    void BeginLoading();
    // Everything this machine had to load is in.
    bool IsOwnLoadingDone() const;

    std::unique_ptr<RegionLoader> regionLoader;
};

} // namespace GAME
