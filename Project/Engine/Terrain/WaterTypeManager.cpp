/*
 * Traces the manager's destruction; it has nothing of its own to release.
 */
#include "Engine/Terrain/WaterTypeManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

WaterTypeManager::~WaterTypeManager()
{
    TraceEngineCall("WaterTypeManager::~WaterTypeManager");
}

} // namespace GAME
