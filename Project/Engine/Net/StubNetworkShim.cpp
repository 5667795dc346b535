#include "Engine/Net/StubNetworkShim.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

StubNetworkShim::StubNetworkShim()
{
    TraceEngineCall("StubNetworkShim::StubNetworkShim");
}

StubNetworkShim::~StubNetworkShim()
{
    TraceEngineCall("StubNetworkShim::~StubNetworkShim");
}

} // namespace GAME
