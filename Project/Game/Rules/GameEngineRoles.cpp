/*
 * Switches the network role through a single flag that is true just for the client, so stub and
 * server leave it equal, and forwards player removal to the client-side player manager.
 */
#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void GameEngine::SetAsNetworkStub()
{
    TraceEngineCall("GameEngine::SetAsNetworkStub");
    client = false;
}

void GameEngine::SetAsNetworkClient()
{
    TraceEngineCall("GameEngine::SetAsNetworkClient");
    client = true;
}

void GameEngine::SetAsNetworkServer()
{
    TraceEngineCall("GameEngine::SetAsNetworkServer");
    client = false;
}

void GameEngine::RemovePlayerFromGame(int host)
{
    clientServices->GetPlayerManagerClient()->RemovePlayerFromGame(host);
}

} // namespace GAME
