/*
 * Runs both ends of a connect handshake over loopback sockets. Nothing is read until Pump is
 * called on each end; a call takes packets from the control socket and then from the links, passes
 * them to the address resolvers and updates those. On the server a connect request also creates
 * the resolver that goes with it, while the client creates its own in Connect. A packet read is
 * owned by a unique_ptr for one turn of the loop, so only its type is kept.
 */
#include "Support/HandshakeManagers.h"

#include <arpa/inet.h>

#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Transport/NetworkConnection.h"

namespace GAME {

namespace {

in_addr Loopback()
{
    in_addr address{};
    address.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

// The listening port is set before Initialize so that it is known when the base class sets itself
// up. The server's own link is then connected to its own port on loopback, and its table entry is
// marked enabled at once, without a handshake.
HandshakeServer::HandshakeServer(int listeningPort)
{
    SetListeningPort(listeningPort);
    ConnectionManager::Initialize();
    SetLocalHostID(0);
    NetworkConnection* own = GetServerConnection();
    BindConnection(own);
    own->Connect(Loopback().s_addr, htons(static_cast<uint16_t>(own->GetPort())));
    const int id = GetHostTable().Add(own, true, false, 0);
    GetHostTable().FindLive(id)->linkState = HOST_LINK_ENABLED;
}

in_addr HandshakeServer::GetLocalIP()
{
    return Loopback();
}

bool HandshakeServer::SendPacketToHost(NetPacket& packet, int hostId)
{
    return ConnectionManager::SendPacketToHost(packet, hostId);
}

bool HandshakeServer::SendPacket(NetPacket& /*packet*/)
{
    return true;
}

int HandshakeServer::AddNegotiatedHost(NetworkConnection* link, int tag)
{
    const int id = GetHostTable().Add(link, true, true, tag);
    // A negative id means the host was not added, so there is no entry to put in the control
    // state.
    if (id >= 0)
        GetHostTable().FindLive(id)->linkState = HOST_LINK_CONTROL;
    return id;
}

void HandshakeServer::HandleRequest(NetPacket& packet)
{
    auto* request = dynamic_cast<ServerConnectRequestPacket*>(&packet);
    if (request == nullptr)
        return;
    // A request that an existing resolver claims belongs to a handshake already in progress and
    // must not start a second one.
    for (const auto& resolver : GetAddressResolvers())
        if (resolver->OwnsPacket(&packet))
            return;
    const int type = request->addressResolverType;
    if (type < ADDRESS_RESOLVER_LAN || type > ADDRESS_RESOLVER_INTERNET)
        return;
    std::unique_ptr<NetworkAddressResolver> resolver(CreateAddressResolver(static_cast<ADDRESS_RESOLVER_TYPE>(type)));
    if (resolver == nullptr)
        return;
    resolver->Start(request->clientAddress.s_addr, static_cast<unsigned short>(request->clientPort),
                    request->clientTag);
    AddAddressResolver(std::move(resolver));
}

void HandshakeServer::Pump()
{
    GetControlSocket().Update();
    while (NetPacket* read = GetControlSocket().GetPacket())
    {
        std::unique_ptr<NetPacket> packet(read);
        if (dropControlPacket && dropControlPacket(*packet))
            continue;
        // HandleRequest goes first, so a resolver it has just added is already registered when
        // HandleResolverPacket gets the same packet.
        HandleRequest(*packet);
        HandleResolverPacket(packet.get());
    }
    UpdateAddressResolvers();
    // By id: handling a packet may add or remove hosts.
    std::vector<int> hosts;
    for (const auto& entry : GetHostTable().GetEntries())
        hosts.push_back(entry->hostId);
    for (int id : hosts)
    {
        HostTableEntry* entry = GetHostTable().FindLive(id);
        if (entry == nullptr || entry->connection == nullptr)
            continue;
        entry->connection->Update();
        NetworkConnection* link = entry->connection;
        while (NetPacket* read = link->GetPacket())
        {
            std::unique_ptr<NetPacket> packet(read);
            if (!IsReceiveOk(id, packet->GetPacketClass()))
                continue;
            received.emplace_back(id, packet->GetPacketType());
            HandleRequest(*packet);
            HandleResolverPacket(packet.get());
            // Handling the packet may have removed this host, and its link must not be read again
            // after that.
            if (GetHostTable().FindLive(id) == nullptr)
                break;
        }
        if (HostTableEntry* still = GetHostTable().FindLive(id))
            still->connection->GetSocket().FlushSendQueue();
    }
    // Left to the end, when no entry or link pointer from the loop is in use any more.
    GetHostTable().PurgeRemoved();
}

HandshakeClient::HandshakeClient(int listeningPort)
{
    SetListeningPort(listeningPort);
    ConnectionManager::Initialize();
}

in_addr HandshakeClient::GetLocalIP()
{
    return Loopback();
}

void HandshakeClient::Connect(int serverPort, ADDRESS_RESOLVER_TYPE type, int tag)
{
    // A new attempt replaces the one in progress.
    ClearAddressResolvers();
    // The server link is bound here only for types other than internet, and IsBound keeps a second
    // Connect from binding it again.
    if (type != ADDRESS_RESOLVER_INTERNET && !GetServerConnection()->IsBound())
        BindConnection(GetServerConnection());
    std::unique_ptr<NetworkAddressResolver> resolver(CreateAddressResolver(type));
    resolver->Start(Loopback().s_addr, static_cast<unsigned short>(serverPort), tag);
    AddAddressResolver(std::move(resolver));
}

bool HandshakeClient::SendPacketToServer(NetPacket& packet)
{
    packet.SetHostID(GetLocalHostID());
    NetworkConnection* link = GetServerConnection();
    if (link == nullptr || link->SendPacket(packet) == -1)
        return false;
    // Flushed at once, so the packet does not wait for the flush in the next Pump.
    link->GetSocket().FlushSendQueue();
    return true;
}

bool HandshakeClient::DisconnectFromServer()
{
    ++disconnects;
    SetConnectedToServer(false);
    return true;
}

// Null both when no handshake is in progress and when the first resolver is not a
// ClientAddressResolver.
ClientAddressResolver* HandshakeClient::GetResolver()
{
    return GetAddressResolvers().empty() ? nullptr
                                         : dynamic_cast<ClientAddressResolver*>(GetAddressResolvers().front().get());
}

void HandshakeClient::Pump()
{
    GetControlSocket().Update();
    while (NetPacket* read = GetControlSocket().GetPacket())
    {
        std::unique_ptr<NetPacket> packet(read);
        if (dropControlPacket && dropControlPacket(*packet))
            continue;
        HandleResolverPacket(packet.get());
    }
    if (NetworkConnection* link = GetServerConnection())
    {
        link->Update();
        while (NetPacket* read = link->GetPacket())
        {
            std::unique_ptr<NetPacket> packet(read);
            // Unlike on the server, there is no link-state filter: each packet from the link is
            // recorded, then offered to the resolvers.
            received.push_back(packet->GetPacketType());
            HandleResolverPacket(packet.get());
        }
        link->GetSocket().FlushSendQueue();
    }
    UpdateAddressResolvers();
    GetControlSocket().Update();
}

} // namespace GAME
