#include "Engine/Net/StubConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

StubConnectionManager::StubConnectionManager()
{
    TraceEngineCall("StubConnectionManager::StubConnectionManager");
}

StubConnectionManager::~StubConnectionManager()
{
    TraceEngineCall("StubConnectionManager::~StubConnectionManager");
}

void StubConnectionManager::Update(int milliseconds)
{
    TraceEngineCall("StubConnectionManager::Update");
    ConnectionManager::Update(milliseconds);
}

bool StubConnectionManager::Shutdown()
{
    TraceEngineCall("StubConnectionManager::Shutdown");
    return ConnectionManager::Shutdown();
}

} // namespace GAME
