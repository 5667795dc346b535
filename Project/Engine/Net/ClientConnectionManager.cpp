#include "Engine/Net/ClientConnectionManager.h"

#include "Engine/Core/EngineCallTrace.h"

namespace GAME {

ClientConnectionManager::ClientConnectionManager()
{
    TraceEngineCall("ClientConnectionManager::ClientConnectionManager");
}

ClientConnectionManager::~ClientConnectionManager()
{
    TraceEngineCall("ClientConnectionManager::~ClientConnectionManager");
}

void ClientConnectionManager::Update(int milliseconds)
{
    TraceEngineCall("ClientConnectionManager::Update");
    ConnectionManager::Update(milliseconds);
}

bool ClientConnectionManager::Shutdown()
{
    TraceEngineCall("ClientConnectionManager::Shutdown");
    return ConnectionManager::Shutdown();
}

} // namespace GAME
