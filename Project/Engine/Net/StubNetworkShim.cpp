/*
 * Overrides both sends with empty bodies, so a command passed here is not deleted and its caller
 * must still free it.
 */
#include "Engine/Net/StubNetworkShim.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

StubNetworkShim::StubNetworkShim()
{
    TraceEngineCall("StubNetworkShim::StubNetworkShim");
}

StubNetworkShim::~StubNetworkShim()
{
    TraceEngineCall("StubNetworkShim::~StubNetworkShim");
}

void StubNetworkShim::SendCharacterAction(CharacterAction* /*action*/)
{
}

void StubNetworkShim::SendConfigCommand(ActorConfigCommand* /*command*/)
{
}

} // namespace GAME
