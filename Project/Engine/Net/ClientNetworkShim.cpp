#include "Engine/Net/ClientNetworkShim.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

ClientNetworkShim::ClientNetworkShim()
{
    TraceEngineCall("ClientNetworkShim::ClientNetworkShim");
}

ClientNetworkShim::~ClientNetworkShim()
{
    TraceEngineCall("ClientNetworkShim::~ClientNetworkShim");
}

} // namespace GAME
