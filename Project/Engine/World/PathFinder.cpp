#include "Engine/World/PathFinder.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

PathFinder::~PathFinder()
{
    TraceEngineCall("PathFinder::~PathFinder");
}

} // namespace GAME
