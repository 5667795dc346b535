#include "Engine/Net/ServerNetworkShim.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

ServerNetworkShim::ServerNetworkShim()
{
    TraceEngineCall("ServerNetworkShim::ServerNetworkShim");
}

ServerNetworkShim::~ServerNetworkShim()
{
    TraceEngineCall("ServerNetworkShim::~ServerNetworkShim");
}

} // namespace GAME
