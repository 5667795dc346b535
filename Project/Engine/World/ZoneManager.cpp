#include "Engine/World/ZoneManager.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

namespace {

ZoneManager* gZoneManager = nullptr;

} // namespace

ZoneManager* ZoneManager::Get()
{
    if (gZoneManager == nullptr)
        gZoneManager = new ZoneManager();
    return gZoneManager;
}

void ZoneManager::Destroy()
{
    TraceEngineCall("ZoneManager::Destroy");
    delete gZoneManager;
    gZoneManager = nullptr;
}

bool ZoneManager::Exists()
{
    return gZoneManager != nullptr;
}

} // namespace GAME
