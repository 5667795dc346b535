// Region streaming: when a region's level is loaded (on the calling thread or
// on the level-loading thread), kept alive, and unloaded.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Files/File.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/Streaming/LevelLoadingThread.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

namespace {

constexpr unsigned kMaxFrustums = 16;
constexpr int kMaxPortals = 32;
// Portals are followed from depth 0 and 1; levels are updated down to depth 2.
constexpr int kPortalDepthLimit = 2;
constexpr int kLevelUpdateDepthLimit = 3;
constexpr uint32_t kUnusedFramesBeforeUnload = 600;

unsigned CurrentFrame()
{
    return gEngine != nullptr ? gEngine->GetFrameCount() : 0;
}

// Staggers unloading over 600 to 622 frames so that regions seen together do
// not all unload in the same frame.
int64_t UnloadLimit(int index)
{
    return static_cast<int64_t>(kUnusedFramesBeforeUnload) + (7 * static_cast<int64_t>(index)) % 23;
}

// Each view in this region's frame; a view without a region sees nothing.
void GetLocalFrustums(const Region& region, const WorldFrustum* frustums, unsigned count, Frustum* local)
{
    for (unsigned i = 0; i < count; ++i)
    {
        local[i] = Frustum();
        frustums[i].GetRelativeFrustum(&region, local[i]);
    }
}

} // namespace

void Region::Update(int time)
{
    Frustum enclosing;
    GetEnclosingFrustum(enclosing);
    const WorldFrustum view(this, enclosing);
    Update(this, &view, 1, time, false, nullptr, 0);
}

void Region::Update(Region* root, const WorldFrustum* frustums, unsigned count, int time, bool walkNeighbours,
                    Region* source, int depth)
{
    // Once a frame, whichever path reaches the region first.
    const unsigned frame = CurrentFrame();
    if (frame == lastUpdateFrame)
        return;
    lastUpdateFrame = frame;
    if (count > kMaxFrustums || frustums == nullptr)
        return;

    // The loading thread writes the box while it loads the level under the
    // region lock: while it does, the region waits for the next frame.
    if (!regionLock.TryToEnter())
        return;
    const ABBox box = boundingBox;
    regionLock.Exit();

    Frustum local[kMaxFrustums];
    GetLocalFrustums(*this, frustums, count, local);

    const Sphere bounds(box.centre, box.halfExtents.Length());
    const float inflation = Engine::GetLevelLoadInflation();
    bool nearView = false;
    for (unsigned i = 0; i < count && !nearView; ++i)
        nearView = local[i].IntersectsSphereWithMargin(bounds, inflation);
    if (!nearView)
        return;

    PreLoad(time, local, count, false);

    unsigned hit = count;
    for (unsigned i = 0; i < count; ++i)
    {
        if (box.ClassifyFrustum(local[i]) != 0)
        {
            hit = i;
            break;
        }
    }

    if (hit == count)
    {
        // Near but not seen: on its way in the background, nothing else.
        for (unsigned i = 0; i < count; ++i)
        {
            if (box.ClassifyFrustum(local[i].Offset(inflation)) != 0)
            {
                framesNotUsed = 0;
                BackgroundLoadLevel(i == 0, false);
                return;
            }
        }
        return;
    }

    const bool first = hit == 0;
    framesNotUsed = 0;
    if (source == nullptr)
        LoadLevel(first);
    else
        BackgroundLoadLevel(first, false);

    if (depth < kPortalDepthLimit)
        WalkPortals(root, frustums, local, count, time, walkNeighbours, source, depth);

    if (walkNeighbours)
    {
        // A copy: an update further down may not change the list, but the
        // walk must not depend on that.
        const std::vector<Region*> neighbours = connectedRegions;
        for (Region* neighbour : neighbours)
            neighbour->Update(root, frustums, count, time, true, source, depth);
    }

    if (depth < kLevelUpdateDepthLimit && IsLevelLoaded())
    {
        // While the loading thread adds render data to the level the update
        // waits for the next frame rather than for the load. Only this thread
        // asks for loads, and it marks them pending first, so no load starts
        // during the update: the update runs without the region lock, which
        // its entities' queries of other regions, the physics and the quests
        // would otherwise all take under it.
        if (!renderDataLoadPending && regionLock.TryToEnter())
        {
            Level* current = level.load();
            regionLock.Exit();
            if (current != nullptr)
                current->Update(local, count, time);
        }
    }
}

void Region::WalkPortals(Region* root, const WorldFrustum* frustums, const Frustum* local, unsigned count, int time,
                         bool walkNeighbours, Region* source, int depth)
{
    const int n = std::min(GetNumPortals(), kMaxPortals);
    bool seenOpen[kMaxPortals] = {};
    bool touched[kMaxPortals] = {};
    bool touchedByFirst[kMaxPortals] = {};
    const float inflation = Engine::GetLevelLoadInflation();
    for (int j = 0; j < n; ++j)
    {
        Portal* portal = GetPortal(j);
        for (unsigned k = 0; k < count && !seenOpen[j]; ++k)
        {
            if (portal->TestIntersection(local[k]))
            {
                seenOpen[j] = portal->GetIsOpen();
                touched[j] = true;
            }
            else if (!touched[j] && portal->TestIntersection(local[k].Offset(inflation)))
            {
                touched[j] = true;
            }
            if (k == 0 && (seenOpen[j] || touched[j]))
                touchedByFirst[j] = true;
        }
    }

    // Open portals in view first, then those only near a view.
    for (int pass = 1; pass <= 2; ++pass)
    {
        for (int j = 0; j < n; ++j)
        {
            const bool take = pass == 1 ? seenOpen[j] : touched[j] && !seenOpen[j];
            if (!take)
                continue;
            Portal* portal = GetPortal(j);
            Region* behind = portal->GetConnectedRegion();
            if (behind == nullptr || behind == source)
                continue;

            const bool follow = pass == 1 || behind->IsLoadingFinished();
            if (!follow)
            {
                behind->MarkAsUsedThisFrame();
                behind->BackgroundLoadLevel(touchedByFirst[j], false);
                continue;
            }
            if (walkNeighbours && root != nullptr && root->IsNeighbor(behind))
                continue;
            Coords frontToBack;
            Region* target = nullptr;
            if (!portal->GetFrontToBackCoords(frontToBack, target) || target == nullptr)
                continue;
            WorldFrustum through[kMaxFrustums];
            for (unsigned k = 0; k < count; ++k)
            {
                if (frustums[k].GetRegion() == this)
                {
                    Frustum moved = local[k];
                    moved.Transform(frontToBack);
                    through[k] = WorldFrustum(target, moved);
                }
                else
                {
                    through[k] = frustums[k];
                }
            }
            target->Update(root, through, count, time, walkNeighbours, this, depth + 1);
        }
    }
}

bool Region::LoadLevel(bool withRenderData)
{
    // Loaded already: answered without the region lock, which callers under
    // other locks (the physics step placing an entity) must not wait for.
    if (const Level* loaded = level.load(); loaded != nullptr && !levelLoadPending && !renderDataLoadPending &&
                                             (!withRenderData || loaded->HasLoadedRenderData()))
        return true;
    {
        // Held across the check and the load, so that the loading thread
        // cannot load the region in between (it would find the work done and
        // the load here would report failure).
        CriticalSectionLock lock(regionLock);
        Level* current = level.load();
        if (current != nullptr && !levelLoadPending && (!withRenderData || current->HasLoadedRenderData()))
            return true;

        // Done here now: a background request still waiting is dropped.
        if (queued && LevelLoadingThread::HasInstantiated())
            LevelLoadingThread::Get()->Cancel(this);

        if (current != nullptr)
        {
            renderDataLoadPending = true;
            LogLine(2, "^gForcing load of level %s render data in main thread.", name.c_str());
        }
        else
        {
            levelLoadPending = true;
            LogLine(2, "Forcing load of level %s in main thread.", name.c_str());
        }
        if (!InternalLoadLevel(withRenderData))
        {
            LogLine(1, "Internal Load Level failed on %s.", name.c_str());
            return false;
        }
    }
    // Not under the region lock: the post-load loads the neighbours the path
    // mesh needs, and their locks are taken under this one's nowhere else.
    PostLoadLevel(false);
    return true;
}

void Region::BackgroundLoadLevel(bool withRenderData, bool /*unused*/)
{
    // A request already made (or waiting in the queue) stands; the flags it
    // set are cleared when it has run.
    if (levelLoadPending || renderDataLoadPending || queued)
        return;
    Level* current = level.load();
    if (current != nullptr && (!withRenderData || current->HasLoadedRenderData()))
        return;
    if (current != nullptr)
        renderDataLoadPending = true;
    else
        levelLoadPending = true;
    LevelLoadingThread::Get()->Enqueue(this, withRenderData);
}

bool Region::InternalLoadLevel(bool withRenderData)
{
    CriticalSectionLock lock(regionLock);
    Level* current = level.load();
    if (current != nullptr && (!withRenderData || current->HasLoadedRenderData()))
    {
        ClearLoadPending();
        return false;
    }

    if (current == nullptr)
    {
        // Until it is complete the level is handed to nobody.
        levelLoadPending = true;
        // Restoring drops the level file's state-keeping entities, so it is
        // asked for only when a saved state will be applied after the load.
        const bool restoring = WillRestoreLevelState();
        current = new Level(this);
        level.store(current);
        if (world != nullptr)
            world->AddRegionAwaitingPostLoad(this);

        bool loaded;
        if (levelDataPosition != 0)
        {
            // The minimap is read from the map file on demand by the main
            // thread, which owns its bytes and texture.
            if (IsMainThread())
                LoadMinimapImage();
            loaded = LoadLevelFromMapFile();
        }
        else
        {
            loaded = LoadLevelFile(*current, restoring);
        }
        if (!loaded)
        {
            LogLine(1, "Couldn't load %s", name.c_str());
            // The level never finished, so the region was never listed as
            // loaded: only the post-load list knows it.
            level.store(nullptr);
            if (world != nullptr)
                world->RemoveRegionAwaitingPostLoad(this);
            current->Unload(false);
            delete current;
            ClearLoadPending();
            return false;
        }

        boundingBox = current->GetBoundingBox();
        framesNotUsed = 0;
        if (restoring)
        {
            current->RestoreState(savedLevelState->GetBuffer(), savedLevelState->GetSize());
            savedLevelState.reset();
        }
    }

    if (withRenderData)
        current->LoadRenderData();
    ClearLoadPending();
    return true;
}

bool Region::LoadLevelFromMapFile()
{
    Level* current = level.load();
    if (current == nullptr || world == nullptr)
        return false;
    LogLine(0, "Begin Loading Level %s", name.c_str());
    const bool restoring = WillRestoreLevelState();
    bool loaded = false;
    File* mapFile = world->LockMapFile();
    LogLine(0, "After Lock For Level %s", name.c_str());
    // A byte range outside the file fails the load instead of reading past it.
    const uint64_t end = static_cast<uint64_t>(levelDataPosition) + levelDataSize;
    if (mapFile != nullptr && levelDataSize != 0 && end <= mapFile->GetLength())
    {
        if (const unsigned char* bytes = mapFile->Lock(levelDataPosition, levelDataSize))
        {
            loaded = current->Load(bytes, levelDataSize, restoring);
            mapFile->Unlock();
        }
    }
    LogLine(0, "After Load For Level %s", name.c_str());
    world->UnlockMapFile();
    LogLine(0, "End Loading Level %s", name.c_str());
    return loaded;
}

void Region::UnloadLevel(bool saveState, bool discardSavedState)
{
    CriticalSectionLock lock(regionLock);
    if (level.load() == nullptr)
        return;
    LogLine(0, "Unloading level %s\n", name.c_str());

    // A request that has not started would bring the level straight back.
    if (queued && LevelLoadingThread::HasInstantiated())
        LevelLoadingThread::Get()->Cancel(this);

    if (discardSavedState)
        savedState = false;
    if (saveState)
    {
        if (gEngine != nullptr && gEngine->IsEditorMode())
        {
            if (SaveTempLevel())
                savedState = true;
        }
        else if (ShouldKeepLevelState() && SaveLevelState())
        {
            savedState = true;
        }
    }
    DeleteLevel();
    UnloadFOW();
}

void Region::UpdateUsage()
{
    if (!IsLevelLoaded())
        return;
    const uint32_t unused = ++framesNotUsed;
    // Never waits: while the loading thread holds the region, try next frame.
    if (static_cast<int64_t>(unused) > UnloadLimit(index) && regionLock.TryToEnter())
    {
        UnloadLevel(true, false);
        regionLock.Exit();
    }
}

void Region::PreLoad(int time, const Frustum* frustums, unsigned count, bool force)
{
    if (level.load() == nullptr || levelLoadPending || count > kMaxFrustums || frustums == nullptr)
        return;
    Frustum inflated[kMaxFrustums];
    bool touches = false;
    for (unsigned i = 0; i < count; ++i)
    {
        inflated[i] = frustums[i].Offset(Engine::GetEntityPreLoadInflation());
        touches = touches || boundingBox.ClassifyFrustum(inflated[i]) != 0;
    }
    if (!touches)
        return;
    // Not while the loading thread adds render data to the level.
    if (!regionLock.TryToEnter())
        return;
    Level* current = level.load();
    if (current != nullptr && !levelLoadPending)
        current->PreLoad(time, inflated, count, force);
    regionLock.Exit();
}

void Region::PreLoad(int time, bool force)
{
    Frustum enclosing;
    GetEnclosingFrustum(enclosing);
    PreLoad(time, &enclosing, 1, force);
}

void Region::WaitForLoadingToFinish() const
{
    if (queued && LevelLoadingThread::HasInstantiated())
        LevelLoadingThread::Get()->WaitFor(this);
}

void Region::ClearLoadPending()
{
    levelLoadPending = false;
    renderDataLoadPending = false;
}

bool Region::WillRestoreLevelState() const
{
    return savedState && savedLevelState != nullptr && ShouldKeepLevelState();
}

} // namespace GAME
