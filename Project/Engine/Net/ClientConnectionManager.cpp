#include "Engine/Net/ClientConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/NetPacket.h"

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

bool ClientConnectionManager::SendPacketToServer(NetPacket& packet)
{
    TraceEngineCall("ClientConnectionManager::SendPacketToServer");
    if (GetLocalHostID() != -1)
        packet.SetHostID(GetLocalHostID());
    QueuePacket(packet);
    return true;
}

bool ClientConnectionManager::SendPacket(NetPacket& packet)
{
    TraceEngineCall("ClientConnectionManager::SendPacket");
    if (GetLocalHostID() != -1)
        packet.SetHostID(GetLocalHostID());
    QueuePacket(packet);
    return true;
}

} // namespace GAME
