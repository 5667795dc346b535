/*
 * Takes a set of regions from level loading to resource readiness over repeated Update calls. The
 * first Update starts the loads; each pass then preloads the regions whose levels have arrived,
 * takes a marker from the resource loader for each, and calls an entry ready once its marker has
 * been passed. When no entry is left unready the loader is done, and further updates keep
 * preloading the regions and marking them as used.
 */
#include "Engine/World/Streaming/RegionLoader.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

RegionLoader::RegionLoader(ResourceLoader* resourceLoader_, const std::vector<Region*>& regions,
                           bool withRenderData_)
    : withRenderData(withRenderData_), resourceLoader(resourceLoader_)
{
    entries.reserve(regions.size());
    for (Region* region : regions)
    {
        // Null regions are dropped, so GetNumRegions can be smaller than the list passed in.
        if (region != nullptr)
            entries.push_back({region, false, 0});
    }
}

RegionLoader::RegionLoader(const WorldFrustum& frustum_, bool withRenderData_)
    : withRenderData(withRenderData_),
      resourceLoader(gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr), frustum(frustum_),
      hasFrustum(true)
{
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    // The entry list stays empty here, and the first Update then reports the loader as done.
    if (world == nullptr || frustum.GetRegion() == nullptr)
        return;
    const Frustum inflated = frustum.GetRegionFrustum().Offset(Engine::GetLevelLoadInflation());
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, frustum.GetRegion(), inflated, false);
    for (Region* region : regions)
        entries.push_back({region, false, 0});
}

RegionLoader::~RegionLoader() = default;

void RegionLoader::SetFrustum(const WorldFrustum& newFrustum)
{
    frustum = newFrustum;
    hasFrustum = true;
}

void RegionLoader::StartLoading()
{
    for (Entry& entry : entries)
    {
        // Without its region table the world has nothing to load from yet.
        World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
        if (world == nullptr || !world->RegionsLoaded())
            continue;
        entry.region->BackgroundLoadLevel(withRenderData, true);
    }
}

void RegionLoader::PreLoadRegion(Region& region, int time)
{
    if (hasFrustum)
    {
        Frustum local;
        // The view is converted for each region, as PreLoad is handed a frustum relative to that
        // region.
        frustum.GetRelativeFrustum(&region, local);
        region.PreLoad(time, &local, 1, true);
    }
    else
    {
        region.PreLoad(time, true);
    }
}

void RegionLoader::Update(int time)
{
    if (!started)
    {
        started = true;
        StartLoading();
    }

    if (isDone)
    {
        for (Entry& entry : entries)
        {
            if (entry.marker != 0)
            {
                PreLoadRegion(*entry.region, time);
                entry.region->MarkAsUsedThisFrame();
            }
        }
        return;
    }

    // Both start true and are cleared by an entry that falls short, so an empty list is done after
    // one pass.
    bool allReady = true;
    bool allLoaded = true;
    for (Entry& entry : entries)
    {
        Region& region = *entry.region;
        if (region.IsLevelLoaded())
        {
            if (entry.marker != 0)
                PreLoadRegion(region, time);
            if (!entry.ready)
            {
                if (entry.marker != 0)
                {
                    // Tested at the earliest one pass after the marker was taken: a region whose
                    // level is loaded on pass 1 gets its marker then and can be ready on pass 2.
                    entry.ready = resourceLoader == nullptr || resourceLoader->GetHasMarkerPast(entry.marker);
                }
                else
                {
                    // The preload goes before the marker, so that the marker stands behind the
                    // resources this call asks for.
                    PreLoadRegion(region, time);
                    // Without a resource loader nothing is loading: the marker is passed at once.
                    entry.marker = resourceLoader != nullptr ? resourceLoader->CreateMarker() : 1;
                }
            }
            // Keeps the level from aging out while the loader waits.
            region.GetLevel(false);
        }
        else
        {
            allLoaded = false;
        }
        if (!entry.ready)
            allReady = false;
    }
    // An entry's ready flag stays set once earned, while areLevelsLoaded is worked out afresh on
    // each pass until the loader is done.
    isDone = allReady;
    areLevelsLoaded = allLoaded;
}

} // namespace GAME
