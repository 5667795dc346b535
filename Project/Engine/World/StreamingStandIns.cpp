// Temporary definitions of the world's file, streaming and level-state
// members, so the library links while those land. Each goes when its real
// definition arrives in its own file.
#include <string>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/CriticalSection.h"
#include "Engine/Levels/Level.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

// ---- Streaming ---------------------------------------------------------------------------

void Region::Update(Region* /*root*/, const WorldFrustum* /*frustums*/, unsigned /*count*/, int /*time*/,
                    bool /*walkNeighbours*/, Region* /*source*/, int /*depth*/)
{
}

void Region::Update(int /*time*/) {}

bool Region::LoadLevel(bool withRenderData)
{
    Level* current = level.load();
    if (current != nullptr && (!withRenderData || current->HasLoadedRenderData()))
        return true;
    if (!InternalLoadLevel(withRenderData))
        return false;
    PostLoadLevel(false);
    return true;
}

void Region::BackgroundLoadLevel(bool /*withRenderData*/, bool /*unused*/) {}

void Region::UnloadLevel(bool /*saveState*/, bool /*discardSavedState*/)
{
    DeleteLevel();
}

void Region::UpdateUsage() {}

void Region::PreLoad(int /*time*/, const Frustum* /*frustums*/, unsigned /*count*/, bool /*force*/) {}

void Region::PreLoad(int /*time*/, bool /*force*/) {}

void Region::WaitForLoadingToFinish() const {}

bool Region::InternalLoadLevel(bool withRenderData)
{
    CriticalSectionLock guard(regionLock);
    Level* current = level.load();
    if (current == nullptr) {
        current = new Level(this);
        level = current;
        if (world != nullptr)
            world->AddRegionAwaitingPostLoad(this);
        if (!current->Load(GetLoadFileName(), false)) {
            DeleteLevel();
            levelLoadPending = false;
            renderDataLoadPending = false;
            return false;
        }
        boundingBox = current->GetBoundingBox();
        framesNotUsed = 0;
    }
    if (withRenderData)
        current->LoadRenderData();
    levelLoadPending = false;
    renderDataLoadPending = false;
    return true;
}

bool Region::LoadLevelFromMapFile()
{
    return false;
}

// ---- Level state and fog of war ----------------------------------------------------------

bool Region::ShouldKeepLevelState()
{
    return false;
}

void Region::SaveLevelState() {}

bool Region::SaveTempLevel()
{
    return true;
}

std::string Region::GetFogOfWarFileName() const
{
    return std::string();
}

std::string Region::GetTempLevelFileName() const
{
    return name;
}

std::string Region::GetLoadFileName() const
{
    return name;
}

void Region::LoadFogOfWar() {}

void Region::SaveFogOfWar() {}

void Region::UnloadFOW() {}

bool Region::IsInFog(const WorldVec3& /*position*/)
{
    return false;
}

FogOfWar* Region::GetFogOfWar(bool /*auxiliary*/)
{
    return nullptr;
}

} // namespace GAME
