/*
 * Reports the end of the decal type singleton to the engine call trace.
 */
#include "Engine/Render/DecalTypeManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

DecalTypeManager::~DecalTypeManager()
{
    TraceEngineCall("DecalTypeManager::~DecalTypeManager");
}

} // namespace GAME
