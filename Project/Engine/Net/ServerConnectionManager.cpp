/*
 * Runs the hosting side's sends on top of ConnectionManager, which does the real work of updating,
 * shutting down and queueing. The three send methods follow one path: stamp the packet with host
 * 0, queue it, and return true whatever becomes of it later.
 */
#include "Engine/Net/ServerConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetworkEntityList.h"

namespace GAME {

ServerConnectionManager::ServerConnectionManager()
{
    // The record of which entities each client has.
    SetEntityList(new NetworkEntityList);
    TraceEngineCall("ServerConnectionManager::ServerConnectionManager");
}

ServerConnectionManager::~ServerConnectionManager()
{
    TraceEngineCall("ServerConnectionManager::~ServerConnectionManager");
}

void ServerConnectionManager::Update(int milliseconds)
{
    TraceEngineCall("ServerConnectionManager::Update");
    ConnectionManager::Update(milliseconds);
}

bool ServerConnectionManager::Shutdown()
{
    TraceEngineCall("ServerConnectionManager::Shutdown");
    return ConnectionManager::Shutdown();
}

bool ServerConnectionManager::SendPacketToServer(NetPacket& packet)
{
    TraceEngineCall("ServerConnectionManager::SendPacketToServer");
    // Stamped before queueing, and on the caller's own packet, so any host ID set earlier is
    // overwritten.
    packet.SetHostID(0);
    QueuePacket(packet);
    return true;
}

bool ServerConnectionManager::SendPacket(NetPacket& packet)
{
    TraceEngineCall("ServerConnectionManager::SendPacket");
    packet.SetHostID(0);
    QueuePacket(packet);
    return true;
}

bool ServerConnectionManager::SendPacketToHost(NetPacket& packet, int hostId)
{
    TraceEngineCall("ServerConnectionManager::SendPacketToHost");
    // Here 0 is the ID put on the packet, while hostId goes separately to the queue.
    packet.SetHostID(0);
    QueuePacket(packet, hostId);
    return true;
}

} // namespace GAME
