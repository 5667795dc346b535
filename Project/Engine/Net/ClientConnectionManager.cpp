/*
 * Client side of the connection layer: stamps outgoing packets with the local host ID and queues
 * them, reports aborted attempts as network failures, and creates the address resolver for a
 * connection type. Update and Shutdown add only a trace call before handing over to
 * ConnectionManager.
 */
#include "Engine/Net/ClientConnectionManager.h"

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/ClientAddressResolver.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetworkFailureEvent.h"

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
    // While the local ID is -1 the packet keeps the host ID it already carries.
    if (GetLocalHostID() != -1)
        packet.SetHostID(GetLocalHostID());
    QueuePacket(packet);
    // True means the packet was queued, not that it was delivered.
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

void ClientConnectionManager::ConnectionAttemptAborted(const std::string& reason)
{
    SendNetworkFailure(reason, true, "");
}

// The resolver is created with new and not kept here, so the caller has to take charge of it. A
// type outside the three cases gives null, which the caller must check.
NetworkAddressResolver* ClientConnectionManager::CreateAddressResolver(ADDRESS_RESOLVER_TYPE type)
{
    switch (type)
    {
    case ADDRESS_RESOLVER_LAN: return new LANClientAddressResolver(this);
    case ADDRESS_RESOLVER_PUBLIC: return new PublicClientAddressResolver(this);
    case ADDRESS_RESOLVER_INTERNET: return new InternetClientAddressResolver(this);
    }
    return nullptr;
}

} // namespace GAME
