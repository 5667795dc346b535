/*
 * Owns a map's regions and passes entity, streaming, map file and device requests on to them. A
 * region's index is its position in the regions vector and is repeated in the region itself and in
 * the id map, so adding or removing a region must keep all three in step and drop the grid.
 * Separate lists name the regions that are loaded and those awaiting their post-load, and a
 * loading thread can reach both. Teardown waits for running loads, then destroys entities, then
 * regions, and closes the map file last.
 */
#include "Engine/World/World.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Levels/FilterFunction.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/World/Entity.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Engine/World/WorldGrid.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

World* gCurrentWorld = nullptr;

} // namespace

World::World() = default;

World::~World()
{
    // UnloadContents and not Unload: destroying a world leaves the engine's sector records in
    // place.
    UnloadContents();
    // Only its own registration is withdrawn, so deleting an old world after a new one became
    // current leaves the new one set.
    if (gCurrentWorld == this)
        gCurrentWorld = nullptr;
}

World* World::GetCurrent()
{
    return gCurrentWorld;
}

void World::SetCurrent(World* world)
{
    gCurrentWorld = world;
}

// ---------------------------------------------------------------------------------------------
// Regions

Region* World::GetRegion(int index) const
{
    // The cast turns a negative index into a very large number, so this one test rejects both ends
    // of the range.
    if (static_cast<unsigned>(index) >= regions.size())
        return nullptr;
    return regions[static_cast<unsigned>(index)].get();
}

int World::GetRegionIndex(const Region* region) const
{
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].get() == region)
            return static_cast<int>(i);
    }
    return -1;
}

int World::GetRegionIndex(const RegionId& id) const
{
    const auto found = regionIds.find(id);
    return found != regionIds.end() ? found->second : -1;
}

Region* World::GetRegionById(const RegionId& id) const
{
    // An unknown id gives index -1, which GetRegion turns into null.
    return GetRegion(GetRegionIndex(id));
}

const std::string& World::GetRegionName(int index) const
{
    // The index is not checked here or in SetRegionName, unlike in GetRegion: the caller must pass
    // one that is in range and holds a region.
    return regions[static_cast<unsigned>(index)]->GetName();
}

void World::SetRegionName(int index, const char* name)
{
    regions[static_cast<unsigned>(index)]->SetName(name != nullptr ? name : "");
}

Level* World::GetRegionLevel(int index) const
{
    Region* region = GetRegion(index);
    return region != nullptr ? region->GetLevel(false) : nullptr;
}

Level* World::GuaranteedGetRegionLevel(int index) const
{
    Region* region = GetRegion(index);
    return region != nullptr ? region->GuaranteedGetLevel(false) : nullptr;
}

int World::GetLevelRegion(const Level* level) const
{
    if (level == nullptr || level->GetRegion() == nullptr)
        return -1;
    return GetRegionIndex(level->GetRegion());
}

void World::UnloadLevel(int index, bool saveState)
{
    if (Region* region = GetRegion(index))
        region->UnloadLevel(saveState, false);
}

void World::UpdateRegionBoundingBox(Level* level)
{
    if (level == nullptr)
        return;
    for (const auto& region : regions) {
        if (region && region->GetLevelPtr() == level) {
            region->UpdateBoundingBox();
            return;
        }
    }
}

int World::AddRegion(Level* level, const IntVec3& offset)
{
    const ABBox box = level != nullptr ? level->GetBoundingBox() : ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f));
    const int index = GetNumRegions();
    auto region = std::make_unique<Region>(this, index, "Unnamed", box, offset, RegionId(), 0u, 0u);
    // Stays valid after the unique_ptr is moved into the vector, since the move changes the owner
    // and not the region's address.
    Region* added = region.get();
    // The grid does not know the new region: queries test every region until it is rebuilt.
    grid.reset();
    regions.push_back(std::move(region));
    // Giving the region its level gives it a new id: the map records that one,
    // so the region stays reachable by the id it carries.
    added->SetLevel(level);
    added->SetOffsetFromWorld(offset);
    regionIds[added->GetId()] = index;
    return index;
}

int World::AddRegion(const std::string& name, const IntVec3& offset, const ABBox& box, const RegionId& id)
{
    const int index = GetNumRegions();
    auto region = std::make_unique<Region>(this, index, name, box, offset, id, 0u, 0u);
    // If the id is already in the map, it now leads to the new region; the older one keeps its
    // index but is no longer found by id.
    regionIds[region->GetId()] = index;
    grid.reset();
    regions.push_back(std::move(region));
    return index;
}

int World::AddRegion(const std::string& name, const IntVec3& offset)
{
    const int index = AddRegion(name, offset, ABBox(), RegionId());
    Region* region = GetRegion(index);
    if (region->LoadLevel(false))
        return index;
    LogLine(1, "Couldn't load %s\n", name.c_str());
    // The new region is the last one, so removing the back element undoes the add. Its id is
    // erased first, while the region still exists to supply it.
    regionIds.erase(region->GetId());
    regions.pop_back();
    return -1;
}

void World::RemoveRegion(int index)
{
    Region* region = GetRegion(index);
    if (region == nullptr)
        return;
    // A load still running would go on using a region that is about to be deleted.
    region->WaitForLoadingToFinish();
    loadedRegions.remove(region);
    // Connected regions refer to each other by plain pointer, so each remaining region has to drop
    // its link before this one is destroyed.
    for (const auto& other : regions) {
        if (other)
            other->RemoveConnectedRegion(region);
    }
    regionIds.erase(region->GetId());
    // The grid would keep pointing at the deleted region.
    grid.reset();
    // Moved out first and destroyed after the erase, so the region's destructor runs when the
    // vector has already closed the gap.
    std::unique_ptr<Region> removed = std::move(regions[static_cast<unsigned>(index)]);
    regions.erase(regions.begin() + index);
    removed.reset();
    // Regions behind the gap have moved down by one: with four regions and index 1 removed, the
    // old 2 and 3 become 1 and 2. The region's own index and the id map both have to follow.
    for (size_t i = 0; i < regions.size(); ++i) {
        if (!regions[i])
            continue;
        regions[i]->SetIndex(static_cast<int>(i));
        regionIds[regions[i]->GetId()] = static_cast<int>(i);
    }
}

void World::BuildConnectivity()
{
    std::vector<Region*> all;
    all.reserve(regions.size());
    // Null entries are kept, so a position in this list is still the region's index.
    for (const auto& region : regions)
        all.push_back(region.get());
    for (Region* region : all) {
        if (region != nullptr)
            region->BuildRegionConnectivity(all);
    }
    // From here on Update starts from the viewers' regions and no longer visits each region in
    // turn.
    connectivityBuilt = true;
}

int World::GetNumLevelsLoading() const
{
    return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                          [](const auto& region) { return region && region->IsLevelLoading(); }));
}

int World::GetNumLevelsLoaded() const
{
    return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                          [](const auto& region) { return region && region->IsLevelLoaded(); }));
}

// ---------------------------------------------------------------------------------------------
// Entities

bool World::AddEntity(Entity* entity, const WorldCoords& coords, bool quiet)
{
    Region* region = coords.GetRegion();
    // An entity that already has a region is refused; SetCoords is the way to move one.
    if (entity == nullptr || region == nullptr || entity->GetRegion() != nullptr)
        return false;
    return region->AddEntity(entity, coords, quiet);
}

void World::RemoveEntity(Entity* entity)
{
    if (entity == nullptr)
        return;
    // Clients drop the entity before its region does, and they drop it even when it has no region.
    if (gEngine != nullptr) {
        if (NetworkEntityList* clients = gEngine->GetNetworkEntityList())
            clients->RemoveEntityFromAllClients(entity);
    }
    if (Region* region = entity->GetRegion())
        region->RemoveEntity(entity);
}

void World::SetCoords(Entity* entity, const WorldCoords& coords)
{
    if (entity == nullptr)
        return;
    Region* oldRegion = entity->GetRegion();
    Region* newRegion = coords.GetRegion();
    if (oldRegion == nullptr || newRegion == nullptr)
        return;
    const bool deleteOnEntering = entity->DeleteOnEnteringUnloadedLevel();
    // An entity that may not be deleted needs a level to arrive in. It is fetched before anything
    // is detached, so when that fails the entity stays where it was.
    if (!deleteOnEntering && newRegion->GuaranteedGetLevel(false) == nullptr)
        return;

    // Network list membership is kept per level, so it is remembered here and restored on the new
    // level at the end.
    bool wasListed = false;
    if (oldRegion != newRegion) {
        if (Level* oldLevel = oldRegion->GetLevel(false)) {
            wasListed = oldLevel->IsInNetworkList(entity);
            if (wasListed)
                oldLevel->RemoveEntityFromNetworkList(entity);
            if (oldLevel->HasEntity(entity))
                oldLevel->RemoveEntity(entity);
        }
    }

    if (!newRegion->IsLevelLoaded() && deleteOnEntering) {
        LogLine(2, "Entity '%s' tried to move into an unloaded level.", entity->GetObjectName());
        // The old level has already let go of the entity, so its coordinates are cleared to match.
        // Within one region it was not detached above, and its coordinates are left alone.
        if (oldRegion != newRegion)
            entity->SetCoords(WorldCoords());
        if (gEngine != nullptr) {
            // The simulation has to release the entity while it still exists.
            if (PhysicsEngine* physics = gEngine->GetPhysicsEngine())
                physics->RemoveEntityFromSimulation(entity);
        }
        ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
        return;
    }

    Level* target = newRegion->GuaranteedGetLevel(false);
    if (target == nullptr)
        return;
    // Within one region the entity is moved in place; it was never taken off the level's network
    // list, so nothing needs restoring.
    if (oldRegion == newRegion) {
        target->MoveEntity(entity, coords.GetRegionCoords());
        return;
    }
    target->AddEntity(entity, coords.GetRegionCoords());
    if (wasListed)
        target->AddEntityToNetworkList(entity);
}

void World::AddEntityToNetworkList(Entity* entity)
{
    Region* region = entity != nullptr ? entity->GetRegion() : nullptr;
    if (region == nullptr)
        return;
    if (Level* level = region->GetLevel(false))
        level->AddEntityToNetworkList(entity);
}

void World::RemoveEntityFromNetworkList(Entity* entity)
{
    Region* region = entity != nullptr ? entity->GetRegion() : nullptr;
    if (region == nullptr)
        return;
    if (Level* level = region->GetLevel(false))
        level->RemoveEntityFromNetworkList(entity);
    else
        LogLine(1, "Attempt to remove entity from NetworkList on NULL level (%s, id: %d).", entity->GetObjectName(),
                static_cast<int>(entity->GetObjectId()));
}

void World::GetEntities(std::vector<Entity*>& out, EntityListType listType) const
{
    for (Region* region : loadedRegions) {
        if (const Level* level = region->GetLevel(true))
            level->GetEntities(out, listType);
    }
}

void World::GetEntities(std::vector<Entity*>& out, const FilterFunction& filter, EntityListType listType) const
{
    for (Region* region : loadedRegions) {
        if (const Level* level = region->GetLevel(true))
            level->GetEntities(out, filter, listType);
    }
}

void World::DestroyAllEntities()
{
    for (const auto& region : regions) {
        if (region)
            region->DestroyLevelEntities();
    }
}

// ---------------------------------------------------------------------------------------------
// Spawn points

void World::SetPlayerSpawnPoint(const WorldCoords& coords)
{
    if (coords.GetRegion() != nullptr)
        spawnPoints.push_back(coords);
}

WorldCoords World::GetPlayerSpawnPoint(unsigned slot) const
{
    if (spawnPoints.empty())
        return WorldCoords();
    // Slots wrap round the points in the order they were set: with three points, slot 4 gets the
    // one at index 1.
    return spawnPoints[slot % spawnPoints.size()];
}

// ---------------------------------------------------------------------------------------------
// Streaming lists

void World::PostLoadPass()
{
    TraceEngineCall("World::PostLoadPass");
    // The post-loads run outside the pending lock: the loading thread takes
    // it while holding a region lock, so holding it here while a level's
    // post-load reaches for a region lock would order the two locks both ways.
    std::vector<Region*> waiting;
    {
        CriticalSectionLock guard(pendingLock);
        // Working on a copy means that a region added during the pass waits for the next one.
        waiting = pendingPostLoad;
    }
    for (Region* region : waiting) {
        // A region whose post-load reports false stays in the list and is tried again on the next
        // pass.
        if (!region->PostLoadLevel(true))
            continue;
        CriticalSectionLock guard(pendingLock);
        // Searched for again because the list may have changed while the lock was free. One entry
        // is erased, so a region queued a second time in the meantime keeps its other entry.
        const auto found = std::find(pendingPostLoad.begin(), pendingPostLoad.end(), region);
        if (found != pendingPostLoad.end())
            pendingPostLoad.erase(found);
    }
}

void World::AddRegionAwaitingPostLoad(Region* region)
{
    CriticalSectionLock guard(pendingLock);
    // Duplicates are not filtered here; RemoveRegionAwaitingPostLoad erases every entry of the
    // region.
    pendingPostLoad.push_back(region);
}

void World::RemoveRegionAwaitingPostLoad(Region* region)
{
    CriticalSectionLock guard(pendingLock);
    pendingPostLoad.erase(std::remove(pendingPostLoad.begin(), pendingPostLoad.end(), region), pendingPostLoad.end());
}

bool World::IsRegionAwaitingPostLoad(const Region* region) const
{
    CriticalSectionLock guard(pendingLock);
    return std::find(pendingPostLoad.begin(), pendingPostLoad.end(), region) != pendingPostLoad.end();
}

void World::SetRegionLoaded(const Region* region, bool loaded)
{
    if (region == nullptr)
        return;
    // A load that fails on the loading thread unlists its region from there.
    CriticalSectionLock guard(pendingLock);
    const auto found = std::find(loadedRegions.begin(), loadedRegions.end(), region);
    if (loaded) {
        // Listing a region that is already listed changes nothing, so the entity queries do not
        // visit it twice.
        if (found == loadedRegions.end())
            loadedRegions.push_back(const_cast<Region*>(region));
    } else if (found != loadedRegions.end()) {
        loadedRegions.erase(found);
    }
}

void World::Update(const std::vector<WorldFrustum>& frustums)
{
    TraceEngineCall("World::Update");
    const int updateTime = gEngine != nullptr ? gEngine->GetUpdateTime() : 0;
    if (debugging && gEngine != nullptr) {
        if (!frustums.empty() && frustums.front().GetRegion() != nullptr) {
            const Region* current = frustums.front().GetRegion();
            gEngine->AddStatisticText("^bCurrent region %s", current->GetName().c_str());
            if (showConnections) {
                for (const Region* connected : current->GetConnectedRegions())
                    gEngine->AddStatisticText(" -> %s", connected->GetName().c_str());
            }
        }
        for (Region* region : loadedRegions) {
            const Level* level = region->GetLevel(true);
            if (level == nullptr)
                continue;
            gEngine->AddStatisticText(level->HasLoadedRenderData() ? ": %s (%i)" : "^k: %s (%i)",
                                      region->GetName().c_str(), static_cast<int>(region->GetFramesNotUpdated()));
        }
    }
    const unsigned count = static_cast<unsigned>(frustums.size());
    const WorldFrustum* first = frustums.empty() ? nullptr : frustums.data();
    // With connectivity built, updates start at the region each frustum stands in and may spread
    // to its neighbours. No frustums means no updates here, and two frustums in one region update
    // it twice.
    if (connectivityBuilt) {
        for (const WorldFrustum& frustum : frustums) {
            if (Region* region = frustum.GetRegion())
                region->Update(region, first, count, updateTime, true, nullptr, 0);
        }
        return;
    }
    // Without connectivity each region is updated once by itself, even when there are no frustums.
    // Walking by index with the size read again each time keeps the loop valid if the vector grows
    // during an update.
    for (size_t i = 0; i < regions.size(); ++i) {
        if (Region* region = regions[i].get())
            region->Update(region, first, count, updateTime, false, nullptr, 0);
    }
}

void World::UpdateRegionUsage()
{
    TraceEngineCall("World::UpdateRegionUsage");
    for (const auto& region : regions) {
        if (region)
            region->UpdateUsage();
    }
}

// ---------------------------------------------------------------------------------------------
// Map file

File* World::LockMapFile()
{
    mapFileLock.Enter();
    // Only the holding thread gets here while the flag is set: a nested call.
    if (mapFileInUse)
        return nullptr;
    // The lock stays held until UnlockMapFile. Null is returned for a nested call and also when no
    // map file is open, so callers have to test the result.
    mapFileInUse = true;
    return mapFile;
}

void World::UnlockMapFile()
{
    // Cleared while the lock is still held; cleared after the exit, it could wipe out the flag the
    // next holder has just set.
    mapFileInUse = false;
    mapFileLock.Exit();
}

bool World::InstallMapChunkCallback(MapChunkCallback* callback)
{
    return gEngine != nullptr && gEngine->InstallMapChunkCallback(callback);
}

void World::DeleteRegions()
{
    grid.reset();
    // One at a time from the back, so that a region going away still finds
    // the world's lists whole.
    while (!regions.empty())
        regions.pop_back();
    regionIds.clear();
}

void World::Unload()
{
    TraceEngineCall("World::Unload");
    UnloadContents();
    // The sector records belong to the world just unloaded; the next world
    // loads its own.
    if (gEngine != nullptr)
        gEngine->GetSectorDataManager().Clear();
}

void World::UnloadContents()
{
    questFiles.clear();
    for (const auto& region : regions) {
        // Loads have to end before their regions, entities and the map file are taken away.
        if (region)
            region->WaitForLoadingToFinish();
    }
    // Spawn points refer to regions, so they go before the regions do.
    spawnPoints.clear();
    for (const auto& region : regions) {
        // All entities go before the first region is deleted, so an entity being destroyed can
        // still reach a neighbouring region.
        if (region)
            region->DestroyLevelEntities();
    }
    DeleteRegions();
    // The regions are gone, and the pointers left in this list and in the post-load list would
    // dangle.
    loadedRegions.clear();
    {
        CriticalSectionLock guard(pendingLock);
        pendingPostLoad.clear();
    }
    regionsLoaded = false;
    if (mapFile != nullptr) {
        CriticalSectionLock guard(mapFileLock);
        FileSystem* fileSystem = gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
        // The file system closes the file if the engine still has one; otherwise the world deletes
        // the file object itself.
        if (fileSystem != nullptr)
            fileSystem->CloseFile(mapFile);
        else
            delete mapFile;
        // Lets a second call, such as the destructor's after Unload, pass over the file.
        mapFile = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Broadcasts

void World::PreDeviceReset()
{
    TraceEngineCall("World::PreDeviceReset");
    // The noise textures first; a generator that was never asked for has
    // nothing on the device.
    if (GraphicsNoiseGen::HasInstantiated())
        GraphicsNoiseGen::Get()->PreDeviceReset();
    for (const auto& region : regions) {
        if (region)
            region->PreDeviceReset();
    }
}

void World::PostDeviceReset()
{
    TraceEngineCall("World::PostDeviceReset");
    // The noise textures first; a generator that was never asked for has
    // nothing on the device.
    if (GraphicsNoiseGen::HasInstantiated())
        GraphicsNoiseGen::Get()->PostDeviceReset();
    for (const auto& region : regions) {
        if (region)
            region->PostDeviceReset();
    }
}

void World::ReloadGenerationDependentData()
{
    for (const auto& region : regions) {
        if (region)
            region->ReloadGenerationDependentData();
    }
}

void World::ReleaseMinimapImages()
{
    for (const auto& region : regions) {
        if (region)
            region->ReleaseMinimapImage();
    }
}

void World::UnloadExtraRegions()
{
    for (const auto& region : regions) {
        if (region)
            region->PrepareUnload();
    }
}

void World::UnloadFOWForMapClose()
{
    for (const auto& region : regions) {
        // A region whose level is loaded is passed over and keeps its fog map.
        if (region && !region->IsLevelLoaded())
            region->UnloadFOW();
    }
}

void World::ValidateSectorLayers()
{
    for (const auto& region : regions) {
        if (!region || !region->IsLevelLoaded())
            continue;
        if (Level* level = region->GetLevel(true))
            level->GetSectorLayers().ValidateMapping();
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

void World::ShiftFrustum(const Frustum& in, const Vec3& shift, Frustum& out)
{
    out = in;
    for (unsigned i = 0; i < out.GetNumPlanes(); ++i) {
        Plane& plane = out.GetPlane(i);
        // A shift does not turn the planes, so the normals stay and only the distances change.
        // With a plane written as normal.p + distance = 0, normal (1, 0, 0), distance 5 and shift
        // (2, 0, 0) give distance 3, and the plane moves from x = -5 to x = -3.
        plane.distance -= plane.normal.Dot(shift);
    }
}

Path* World::FindPath(int shape, const WorldVec3& from, const WorldVec3& to, const Vec3& startDirection,
                      float sectionLength, float turnRatio1, float turnRatio2, float goalSearchRange, unsigned maxChecks)
{
    return PathFinder::Get()->FindPath(shape, from, to, startDirection, sectionLength, turnRatio1, turnRatio2,
                                       goalSearchRange, maxChecks);
}

} // namespace GAME
