/*
 * Passes each config command to the base router and then frees it, so a caller gives up its
 * command by sending it.
 */
#include "Engine/Net/ClientNetworkShim.h"

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

ClientNetworkShim::ClientNetworkShim()
{
    TraceEngineCall("ClientNetworkShim::ClientNetworkShim");
}

ClientNetworkShim::~ClientNetworkShim()
{
    TraceEngineCall("ClientNetworkShim::~ClientNetworkShim");
}

void ClientNetworkShim::SendConfigCommand(ActorConfigCommand* command)
{
    NetworkShim::SendConfigCommand(command);
    // The command must come from new, and the caller must not use it after this call.
    delete command;
}

} // namespace GAME
