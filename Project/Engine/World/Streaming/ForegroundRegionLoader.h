#pragma once

#include "Engine/World/Streaming/RegionLoader.h"

namespace GAME {

// A region loader that loads the missing levels at once, on the calling thread.
class ForegroundRegionLoader : public RegionLoader
{
public:
    ForegroundRegionLoader(ResourceLoader* resourceLoader, const std::vector<Region*>& regions,
                           bool withRenderData)
        : RegionLoader(resourceLoader, regions, withRenderData)
    {
    }

protected:
    void StartLoading() override;
};

} // namespace GAME
