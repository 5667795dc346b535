#include "Engine/Audio/AmbianceManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

AmbianceManager::AmbianceManager()
{
    TraceEngineCall("AmbianceManager::AmbianceManager");
}

AmbianceManager::~AmbianceManager()
{
    TraceEngineCall("AmbianceManager::~AmbianceManager");
}

void AmbianceManager::Update(int /*milliseconds*/)
{
    TraceEngineCall("AmbianceManager::Update");
}

void AmbianceManager::Reset()
{
    TraceEngineCall("AmbianceManager::Reset");
}

} // namespace GAME
