/*
 * Traces the call, then runs the base class's Destroy, qualified to avoid recursion.
 */
#include "Engine/World/ZoneManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void ZoneManager::Destroy()
{
    TraceEngineCall("ZoneManager::Destroy");
    Singleton<ZoneManager>::Destroy();
}

} // namespace GAME
