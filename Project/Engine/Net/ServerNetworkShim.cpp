/*
 * Adds ownership to the base shim's sending of config commands.
 */
#include "Engine/Net/ServerNetworkShim.h"

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

ServerNetworkShim::ServerNetworkShim()
{
    TraceEngineCall("ServerNetworkShim::ServerNetworkShim");
}

ServerNetworkShim::~ServerNetworkShim()
{
    TraceEngineCall("ServerNetworkShim::~ServerNetworkShim");
}

void ServerNetworkShim::SendConfigCommand(ActorConfigCommand* command)
{
    NetworkShim::SendConfigCommand(command);
    // Deleted only after the base call has used it, so callers must pass a heap object and drop
    // their pointer.
    delete command;
}

} // namespace GAME
