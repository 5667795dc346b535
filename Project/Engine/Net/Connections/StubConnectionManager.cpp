/*
 * Stands in as a connection manager without links: the four sends answer false, HandlePacket
 * ignores its packet, and Initialize and Shutdown answer true without running the base steps. The
 * constructor installs the entity list and enables the network, and after that only Update hands
 * work to the base class.
 */
#include "Engine/Net/Connections/StubConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/Connections/NetworkEntityList.h"

namespace GAME {

StubConnectionManager::StubConnectionManager()
{
    TraceEngineCall("StubConnectionManager::StubConnectionManager");
    // A plain list: its replication does nothing.
    SetEntityList(new NetworkEntityList);
    GlobalEnableNetwork();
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

void StubConnectionManager::HandlePacket(NetPacket* /*packet*/) {}

bool StubConnectionManager::Initialize()
{
    // The caller is told of success although no socket was bound, so true here does not mean that
    // anything can be sent.
    return true;
}

bool StubConnectionManager::Shutdown()
{
    TraceEngineCall("StubConnectionManager::Shutdown");
    return true;
}

bool StubConnectionManager::SendPacketToHost(NetPacket& /*packet*/, int /*hostId*/)
{
    return false;
}

bool StubConnectionManager::SendPacket(NetPacket& /*packet*/)
{
    return false;
}

bool StubConnectionManager::SendPacketToServer(NetPacket& /*packet*/)
{
    return false;
}

bool StubConnectionManager::SendPacketToGroup(NetPacket& /*packet*/, const std::vector<unsigned>& /*objectIds*/)
{
    return false;
}

} // namespace GAME
