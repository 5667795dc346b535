#include "Engine/Net/ClientNetworkShim.h"

#include "Engine/Core/ActorConfigCommand.h"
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

void ClientNetworkShim::SendConfigCommand(ActorConfigCommand* command)
{
    NetworkShim::SendConfigCommand(command);
    delete command;
}

} // namespace GAME
