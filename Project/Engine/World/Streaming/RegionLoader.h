#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldFrustum.h"

namespace GAME {

class Region;
class ResourceLoader;

// Loads a chosen set of regions for a loading screen or a teleport: all the
// regions near a view, or a given list. Its owner calls Update every frame
// until GetIsDone: the regions' levels are loaded and the resource loader has
// passed the resources their entities asked for.
class RegionLoader
{
public:
    // One entry per region, in the order given; no frustum.
    RegionLoader(ResourceLoader* resourceLoader, const std::vector<Region*>& regions, bool withRenderData);
    // The regions of the engine's world near the view (widened by the level
    // load inflation), with the engine's resource loader.
    RegionLoader(const WorldFrustum& frustum, bool withRenderData);
    virtual ~RegionLoader();

    RegionLoader(const RegionLoader&) = delete;
    RegionLoader& operator=(const RegionLoader&) = delete;

    void SetFrustum(const WorldFrustum& newFrustum);
    const WorldFrustum& GetFrustum() const { return frustum; }

    void Update(int time);
    bool GetIsDone() const { return isDone; }
    bool GetAreLevelsLoaded() const { return areLevelsLoaded; }

    unsigned GetNumRegions() const { return static_cast<unsigned>(entries.size()); }

protected:
    // Asks for the loads; run by the first Update.
    virtual void StartLoading();

    struct Entry
    {
        Region* region = nullptr;
        bool ready = false;
        // 0 until the region's resources have been asked for.
        uint32_t marker = 0;
    };

    std::vector<Entry> entries;
    bool withRenderData;

private:
    void PreLoadRegion(Region& region, int time);

    ResourceLoader* resourceLoader;
    WorldFrustum frustum;
    bool hasFrustum = false;
    bool isDone = false;
    bool areLevelsLoaded = false;
    bool started = false;
};

} // namespace GAME
