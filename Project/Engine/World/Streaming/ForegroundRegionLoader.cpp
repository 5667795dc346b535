/*
 * Forces in the level of each listed region that has none loaded, before the first update inspects
 * them.
 */
#include "Engine/World/Streaming/ForegroundRegionLoader.h"

#include "Engine/World/Region.h"

namespace GAME {

void ForegroundRegionLoader::StartLoading()
{
    for (Entry& entry : entries)
    {
        if (!entry.region->IsLevelLoaded())
            entry.region->GuaranteedGetLevel(withRenderData);
    }
}

} // namespace GAME
