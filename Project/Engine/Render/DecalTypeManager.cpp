#include "Engine/Render/DecalTypeManager.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

DecalTypeManager::~DecalTypeManager()
{
    TraceEngineCall("DecalTypeManager::~DecalTypeManager");
}

} // namespace GAME
