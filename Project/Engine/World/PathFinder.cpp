#include "Engine/World/PathFinder.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

PathFinder::~PathFinder()
{
    TraceEngineCall("PathFinder::~PathFinder");
}

} // namespace GAME
