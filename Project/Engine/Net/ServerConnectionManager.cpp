#include "Engine/Net/ServerConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetworkConnection.h"
#include "Engine/Net/ServerAddressResolver.h"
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
    packet.SetHostID(0);
    QueuePacket(packet, hostId);
    return true;
}

int ServerConnectionManager::CreateNewConnection(NetworkConnection* connection, in_addr address, int port, int tag)
{
    if (connection == nullptr || BindConnection(connection) == -1)
        return -1;
    connection->Connect(address.s_addr, htons(static_cast<uint16_t>(port)));
    connection->SetNetworkLogging(GetNetworkLogging());
    connection->SetStatisticsGathering(GetNetworkStatisticsGathering());
    const int hostId = GetHostTable().Add(connection, true, true, tag);
    if (hostId == -1)
        return -1;
    GetHostTable().FindLive(hostId)->linkState = HOST_LINK_CONTROL;
    return hostId;
}

NetworkAddressResolver* ServerConnectionManager::CreateAddressResolver(ADDRESS_RESOLVER_TYPE type)
{
    switch (type)
    {
    case ADDRESS_RESOLVER_LAN: return new LANServerAddressResolver(this);
    case ADDRESS_RESOLVER_PUBLIC: return new PublicServerAddressResolver(this);
    case ADDRESS_RESOLVER_INTERNET: return new InternetServerAddressResolver(this);
    }
    return nullptr;
}

} // namespace GAME
