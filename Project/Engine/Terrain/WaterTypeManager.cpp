#include "Engine/Terrain/WaterTypeManager.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

WaterTypeManager::~WaterTypeManager()
{
    TraceEngineCall("WaterTypeManager::~WaterTypeManager");
}

} // namespace GAME
