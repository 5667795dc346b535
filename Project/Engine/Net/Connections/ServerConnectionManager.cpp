/*
 * Keeps the server's links: one to itself as host 0, and one for each client that gets through the
 * connect handshake. Update drives the work each frame: control-socket packets start or continue
 * handshakes, resolvers advance, host links hand over their packets, and then hosts that are lost,
 * late or flooding are dropped and the table is purged. A handshake belongs to an address
 * resolver, which is found by datagram source for requests and by tag for verifies. The host table
 * is the shared state, and its entries can vanish while packets are being handled, so loops here
 * copy ids or pointers before they call anything that changes it.
 */
#include "Engine/Net/Connections/ServerConnectionManager.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Net/Matchmaking/QueryReportingCallbacks.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/Connections/ServerAddressResolver.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Net/Connections/ServerEntityList.h"

namespace GAME {

namespace {

// The buffer starts zeroed, so a failed conversion gives an empty string. In the log calls the
// returned temporary lives until the whole call ends, which keeps its c_str() valid there.
std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

} // namespace

ServerConnectionManager::ServerConnectionManager()
{
    TraceEngineCall("ServerConnectionManager::ServerConnectionManager");
    SetEntityList(new ServerEntityList);
}

ServerConnectionManager::~ServerConnectionManager()
{
    TraceEngineCall("ServerConnectionManager::~ServerConnectionManager");
}

// The return value is true whether or not the local link came up; a failure is reported through
// SendNetworkFailure, so a caller can't learn of it from the result.
bool ServerConnectionManager::Initialize()
{
    ConnectionManager::Initialize();
    // The server is host 0, the same id that ConnectToLANServer demands for its loopback entry.
    SetLocalHostID(0);
    NetLog(0, "Initializing Server on Host %s (%s)\n", FindLocalHostName().c_str(), GetLocalIPString().c_str());
    if (ConnectToLANServer(GetLocalIP(), 0, ADDRESS_RESOLVER_LAN))
    {
        NetLog(0, "Connected to local server %s", GetLocalIPString().c_str());
        return true;
    }
    NetLog(1, "Error connecting to local server\n");
    SendNetworkFailure("NetworkProblem", false, "Play");
    return true;
}

// Makes the server's link to itself: binds it, enters it as host 0, then points it at its own
// port. The port and type arguments are ignored, since the port comes from BindConnection. An
// earlier link is disconnected first, so a second call starts afresh.
bool ServerConnectionManager::ConnectToLANServer(in_addr address, unsigned short /*port*/,
                                                 ADDRESS_RESOLVER_TYPE /*type*/)
{
    if (IsConnectedToServer())
        DisconnectFromServer();
    NetworkConnection* loopback = GetServerConnection();
    if (loopback == nullptr)
        return false;
    const int port = BindConnection(loopback);
    if (port == -1)
        return false;
    const int hostId = GetHostTable().Add(loopback, true, false, 0);
    // Only id 0 will do. If Add returns 3, entry 3 is marked removed and the call fails; if it
    // returns -1, nothing was added and there is nothing to take back.
    if (hostId != 0)
    {
        // A table that already has a host 0 keeps it; the one just added goes.
        if (hostId > 0)
            GetHostTable().MarkRemoved(hostId);
        return false;
    }
    HostTableEntry* entry = GetHostTable().FindLive(0);
    if (entry == nullptr)
    {
        loopback->Disconnect();
        return false;
    }
    // The link talks to itself, and signs with the first key all along: only what it sent
    // itself counts.
    loopback->Connect(address.s_addr, htons(static_cast<uint16_t>(port)));
    // The port is in host byte order here, while Connect above takes it in network order through
    // htons. Mixing the two up would make the link expect its packets from the wrong port.
    loopback->AcceptFirstKeyOnlyFrom(address.s_addr, static_cast<uint16_t>(port));
    NetLog(0, "Accepted local connection from: %s\n", Dotted(loopback->GetRemoteAddress()->sin_addr).c_str());
    SetConnectedToServer(true);
    // The loopback is enabled at once, whereas a client starts in HOST_LINK_CONTROL and waits for
    // its ClientReadyPacket.
    entry->linkState = HOST_LINK_ENABLED;
    return true;
}

// Can be called repeatedly: without a connection it does nothing and still returns true. The link
// is disconnected but not deleted, so ConnectToLANServer can use it again.
bool ServerConnectionManager::DisconnectFromServer()
{
    if (IsConnectedToServer())
    {
        if (GetServerConnection() != nullptr)
            GetServerConnection()->Disconnect();
        SetConnectedToServer(false);
    }
    return true;
}

// Makes a link for a handshake over the control sockets, binding a new port for it. Returns the
// new host id, or -1 when the link is null, can't be bound or is refused by the table. Room is
// made before binding, because Add needs a free id.
int ServerConnectionManager::CreateNewConnection(NetworkConnection* connection, in_addr address, int port, int tag)
{
    if (connection == nullptr)
        return -1;
    // Half-open handshakes may hold every id: the oldest of them past its grace makes way.
    if (GetHostTable().IsOutOfIds())
        GiveUpOldestUnfinishedHost();
    if (BindConnection(connection) == -1)
        return -1;
    connection->Connect(address.s_addr, htons(static_cast<uint16_t>(port)));
    ApplyLimits(*connection);
    // The connect request came from there: the well-known first key proves nothing else.
    connection->AcceptFirstKeyOnlyFrom(address.s_addr, static_cast<uint16_t>(port));
    connection->SetNetworkLogging(GetNetworkLogging());
    connection->SetStatisticsGathering(GetNetworkStatisticsGathering());
    const int hostId = GetHostTable().Add(connection, true, true, tag);
    if (hostId == -1)
        return -1;
    // The host is known but not yet enabled; HandlePacket raises this to HOST_LINK_ENABLED when
    // the client reports ready.
    GetHostTable().FindLive(hostId)->linkState = HOST_LINK_CONTROL;
    if (IsTableFull())
        UpdateGameSpyState();
    return hostId;
}

// The variant for a link whose socket is already open after NAT negotiation. It does not bind,
// since a new port would lose the path the negotiation opened, and it ignores the local address
// and port.
int ServerConnectionManager::CreateNewConnection(NetworkConnection* connection, in_addr remote, int remotePort,
                                                 in_addr /*local*/, int /*localPort*/, int tag)
{
    if (connection == nullptr)
        return -1;
    NetLog(0, "Creating New Connection %s:%d", Dotted(remote).c_str(), remotePort);
    connection->Connect(remote.s_addr, htons(static_cast<uint16_t>(remotePort)));
    ApplyLimits(*connection);
    // The negotiated peer sends the connect request over this link.
    connection->AcceptFirstKeyOnlyFrom(remote.s_addr, static_cast<uint16_t>(remotePort));
    connection->SetNetworkLogging(GetNetworkLogging());
    connection->SetStatisticsGathering(GetNetworkStatisticsGathering());
    const int hostId = GetHostTable().Add(connection, true, true, tag);
    if (hostId != -1)
        GetHostTable().FindLive(hostId)->linkState = HOST_LINK_CONTROL;
    return hostId;
}

// Wraps a negotiated socket in a link and enters it as a host under the attempt's tag, which ties
// the host to the handshake that follows. A null remote, a negative handle or a failing
// getsockname ends the call before any link is made.
bool ServerConnectionManager::ConnectToInternetHost(int socketHandle, const sockaddr_in* remote, int tag)
{
    if (remote == nullptr || socketHandle < 0)
        return false;
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (getsockname(socketHandle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return false;
    const in_addr localAddress = GetLocalIP();
    NetLog(0, "Local Connection formed with:");
    NetLog(0, "    Local Address: %s:%d", Dotted(localAddress).c_str(), ntohs(local.sin_port));
    auto connection = std::make_unique<NetworkConnection>(socketHandle, localAddress.s_addr);
    if (CreateNewConnection(connection.get(), remote->sin_addr, ntohs(remote->sin_port), localAddress,
                            ntohs(local.sin_port), tag) == -1)
    {
        NetLog(1, "Error creating client connection.");
        return false;
    }
    // Until here a failure deletes the link with the unique_ptr. Now the table's entry points to
    // it, so it must outlive this function.
    connection.release();
    return true;
}

// The caller owns the result. HandleConnectRequest casts the type straight from a packet field, so
// a value outside the three cases can arrive, and null is the answer to it.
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

// Sends a request to the handshake already running for its source, or starts a new one. It serves
// requests from the control socket as well as those arriving over a negotiated link.
void ServerConnectionManager::HandleConnectRequest(NetPacket* packet)
{
    auto* request = static_cast<ServerConnectRequestPacket*>(packet);
    // A handshake is found by where its requests come from, never by asking each: a flood of
    // requests then costs each one look-up, whatever the number in progress.
    const sockaddr_in source = SourceOf(*packet);
    if (NetworkAddressResolver* running = FindAddressResolver(source))
    {
        HandleResolverPacket(running, packet);
        return;
    }
    // The order of the two conditions matters: an old handshake is given up only once the limit is
    // reached. With a limit of 8, the eighth handshake starts freely; a ninth needs one to make
    // way, or is refused without an answer.
    if (CountLiveAddressResolvers() >= GetLimits().handshakes && !GiveUpOldestHalfOpenHandshake())
    {
        CountRefusedHandshake();
        NetLog(2, "Refusing connect request from %s:%d: %d handshakes in progress.", Dotted(source.sin_addr).c_str(),
               static_cast<int>(ntohs(source.sin_port)), static_cast<int>(GetLimits().handshakes));
        return;
    }
    NetLog(0, "Creating new Server Address Resolver for connect to %s:%d, tag %d, type %d",
           Dotted(request->clientAddress).c_str(), static_cast<int>(request->clientPort), request->clientTag,
           request->addressResolverType);
    std::unique_ptr<NetworkAddressResolver> resolver(
        CreateAddressResolver(static_cast<ADDRESS_RESOLVER_TYPE>(request->addressResolverType)));
    if (resolver == nullptr)
        return;
    // Start gives the attempt its address, port and tag before the same packet is handled as its
    // first request. The port is passed on in the byte order the packet holds.
    resolver->Start(request->clientAddress.s_addr, static_cast<unsigned short>(request->clientPort),
                    request->clientTag);
    resolver->HandlePacket(packet);
    // A request refused, or one that gave no link, ends its handshake at once.
    if (resolver->IsDone())
    {
        resolver->Cleanup();
        return;
    }
    // Stored under the datagram source, the key looked up at the top, so a repeated request
    // reaches this resolver and doesn't start a second one.
    AddAddressResolver(std::move(resolver), source);
}

// Walks the resolvers and gives the verify to the first whose current or dead tag matches; with no
// match it is ignored. Dead tags count too, so a verify for an earlier tag of an attempt still
// reaches its resolver. It returns right after the hand-over, so the walk does not go on over a
// list the resolver's work may have changed.
void ServerConnectionManager::HandleConnectionVerify(NetPacket* packet)
{
    // The handshake of the attempt the verify names; it arrives over the new link, from an
    // address no handshake knew.
    const int32_t tag = static_cast<ConnectionVerifyPacket*>(packet)->clientTag;
    for (const auto& resolver : GetAddressResolvers())
    {
        auto* server = dynamic_cast<ServerAddressResolver*>(resolver.get());
        if (server != nullptr && (server->GetCurrentTag() == tag || server->IsDeadTagOf(tag)))
        {
            HandleResolverPacket(server, packet);
            return;
        }
    }
}

void ServerConnectionManager::HandleControlSocketPacket(NetPacket* packet)
{
    switch (static_cast<int>(packet->GetPacketType()))
    {
    case static_cast<int>(ClientServerQueryPacket::kType):
    {
        auto* query = static_cast<ClientServerQueryPacket*>(packet);
        const NetPacketHeader& header = packet->GetHeader();
        NetLog(0, "Received Query (%4d bytes) From %s", static_cast<int>(header.size),
               Dotted(query->clientAddress).c_str());
        // Queries are dropped in silence until the LAN side is up.
        if (!IsLANInitialized())
            return;
        ServerAnnouncePacket announce;
        announce.SetHostID(GetLocalHostID());
        announce.serverAddress = GetLocalIP();
        if (gEngine != nullptr)
            announce.gameInfo = gEngine->GetGameInfo();
        // The elapsed time is worked out for each answer from the server's clock: a game begun at
        // 5000 and queried at 65000 reports 60000.
        announce.gameInfo.SetElapsedGameTime(static_cast<unsigned>(GetMachineTime()) -
                                             announce.gameInfo.GetGameStartTime());
        // The asker's own timestamp goes back unchanged, so it can be compared with the asker's
        // clock.
        announce.timestamp = query->timestamp;
        // The answer goes where the datagram came from: the address inside
        // the query is the sender's word and could name any machine.
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = header.sourceAddress;
        // The header keeps the source port in host order, so it is converted for the socket
        // address.
        to.sin_port = htons(header.sourcePort);
        SendControlPacket(to, announce);
        NetLog(0, "Sent Server Response Packet to %s:%d.", Dotted(to.sin_addr).c_str(),
               static_cast<int>(header.sourcePort));
        return;
    }
    case static_cast<int>(ServerConnectRequestPacket::kType):
        HandleConnectRequest(packet);
        return;
    default:
        NetLog(2, "Unknown Packet Type Received (%d)", static_cast<int>(packet->GetPacketType()));
        return;
    }
}

// Acts on the packet types that change a host's link. Other types pass without a complaint,
// because ReceiveFromHosts offers every packet handled here to the network controller as well.
void ServerConnectionManager::HandlePacket(NetPacket* packet)
{
    if (packet == nullptr)
        return;
    // The host whose link delivered the packet; the header's id is the sender's word.
    const int sender = packet->GetSenderHostID();
    switch (static_cast<int>(packet->GetPacketType()))
    {
    case static_cast<int>(ServerConnectRequestPacket::kType):
        HandleConnectRequest(packet);
        return;
    case static_cast<int>(ClientReadyPacket::kType):
        // The host may have been removed since it sent this, so only a live entry is enabled.
        if (HostTableEntry* entry = GetHostTable().FindLive(sender))
        {
            entry->linkState = HOST_LINK_ENABLED;
            entry->connection->UseShortLossWindow();
            NetLog(0, "Enabled Host %4d\n", sender);
        }
        return;
    case static_cast<int>(ClientDisconnectPacket::kType):
        // Host 0 is excluded, so the server's own player can't be removed by a disconnect packet;
        // ids without a live entry are ignored.
        if (sender > 0 && GetHostTable().FindLive(sender) != nullptr)
        {
            DisconnectHost(sender, nullptr);
            NetLog(0, "Disconnecting Host %4d (Disconnect requested by client).\n", sender);
        }
        return;
    case static_cast<int>(LinkMTUTestPacket::kType):
        NetLog(2, "Received MTU test packet (payload size %d) from host %d.",
               static_cast<int>(static_cast<LinkMTUTestPacket*>(packet)->payload.size()), sender);
        return;
    default:
        return;
    }
}

// Compares addresses and never reads through the pointer, so it may be asked about an entry that
// has already been freed.
bool ServerConnectionManager::IsEntryPresent(const HostTableEntry* entry) const
{
    const auto& entries = GetHostTable().GetEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [entry](const std::unique_ptr<HostTableEntry>& present) { return present.get() == entry; });
}

// Updates each host's link and drains its packets. A packet must pass the host's budget, be
// stamped with the host's id, finish its objects and pass the receive check before anything acts
// on it. The id comes from the table entry, so later steps can rely on which link delivered the
// packet.
void ServerConnectionManager::ReceiveFromHosts()
{
    // A handshake that adds a host while packets are handed out may purge
    // removed entries, so the walk goes over a snapshot and checks each entry
    // is still there.
    std::vector<HostTableEntry*> snapshot;
    for (const auto& entry : GetHostTable().GetEntries())
        snapshot.push_back(entry.get());
    NetworkControllerBase* controller = gEngine != nullptr ? gEngine->GetNetworkController() : nullptr;
    for (HostTableEntry* entry : snapshot)
    {
        if (!IsEntryPresent(entry) || entry->connection == nullptr)
            continue;
        entry->connection->Update();
        // The link is updated even when receiving is off for the host; only its packets are left
        // waiting.
        if (!entry->receive)
            continue;
        // Checked again before each packet, because handling the previous one may have
        // disconnected this host and purged its entry.
        while (IsEntryPresent(entry))
        {
            std::unique_ptr<NetPacket> packet(entry->connection->GetPacket());
            if (packet == nullptr)
                break;
            // Packets over the budget are still taken from the link and discarded, so the loop
            // goes on until the queue is empty and the excess isn't carried into the next second.
            if (!TakePacketFrom(*entry))
                continue;
            packet->SetSenderHostID(entry->hostId);
            packet->FinishObjectProcessing();
            if (!IsReceiveOk(entry->hostId, packet->GetPacketClass()))
                continue;
            HandlePacket(packet.get());
            if (controller != nullptr)
                controller->ProcessPacket(packet.get());
            if (packet->GetPacketType() == ConnectionVerifyPacket::kType)
                HandleConnectionVerify(packet.get());
        }
    }
}

// Finds hosts whose link went silent or whose socket failed, then disconnects them. The ids are
// gathered first because DisconnectHost changes the table being walked.
void ServerConnectionManager::DropLostHosts()
{
    std::vector<int> lost;
    std::vector<int> failed;
    for (const auto& entry : GetHostTable().GetEntries())
    {
        if (entry->removed || entry->connection == nullptr)
            continue;
        // Silence counts as loss only while heartbeats are on. The continue keeps a host out of
        // the second list, so it is disconnected once.
        if (IsHeartbeatEnabled() && entry->connection->IsLinkLost())
        {
            lost.push_back(entry->hostId);
            continue;
        }
        // Taken: each error is judged once.
        std::vector<int> errors;
        entry->connection->GetErrors(errors);
        entry->connection->GetSocket().ClearErrors();
        if (IsSocketErrorFatal(errors))
            failed.push_back(entry->hostId);
    }
    for (int hostId : lost)
    {
        NetLog(1, "Lost Connection to Host %4d.  Disconnecting Host.\n", hostId);
        DisconnectHost(hostId, nullptr);
    }
    for (int hostId : failed)
    {
        NetLog(1, "Fatal socket error on host %d.", hostId);
        DisconnectHost(hostId, nullptr);
        // Host 0 is the server's own link, so its failure also ends the local game with a
        // disconnect event.
        if (hostId == 0)
        {
            GameEvent_Disconnect event("tagMenuError14");
            Singleton<EventManager>::Get()->Send(&event, kDisconnectEventId);
        }
    }
}

// Counts a packet against the host's current second and says whether it may be handled. With a
// bound of 200, the 200th packet passes and the 201st is refused but still counted, which lets
// CloseClientSecond see the excess.
bool ServerConnectionManager::TakePacketFrom(HostTableEntry& entry)
{
    // Host 0 is the server's own player.
    if (entry.hostId == 0)
        return true;
    const int now = GetMachineTime();
    // A clock that has gone back also closes the second; otherwise the window would stay open
    // until the clock caught up.
    if (now - entry.secondStart >= 1000 || now < entry.secondStart)
        CloseClientSecond(entry, now);
    ++entry.packetsThisSecond;
    return entry.packetsThisSecond <= GetLimits().packetsPerClientSecond;
}

// Ends a host's counting window and starts the next at now. secondsOverBound counts windows in a
// row: with a bound of 100, windows of 150, 130 and 40 packets take it to 1, 2 and back to 0, so a
// single burst doesn't add up with a later one.
void ServerConnectionManager::CloseClientSecond(HostTableEntry& entry, int now)
{
    busiestClientSecond = std::max(busiestClientSecond, entry.packetsThisSecond);
    if (entry.packetsThisSecond > GetLimits().packetsPerClientSecond)
        ++entry.secondsOverBound;
    else
        entry.secondsOverBound = 0;
    entry.packetsThisSecond = 0;
    entry.secondStart = now;
}

// Makes room for a new handshake by ending the oldest one that is neither done nor verified and is
// past its grace. With ages of 400, 1500 and 3000 ms the last goes; with only the first, the
// result is false and the caller refuses the request.
bool ServerConnectionManager::GiveUpOldestHalfOpenHandshake()
{
    ServerAddressResolver* oldest = nullptr;
    for (const auto& resolver : GetAddressResolvers())
    {
        auto* server = dynamic_cast<ServerAddressResolver*>(resolver.get());
        if (server == nullptr || server->IsDone() || server->IsVerified() ||
            server->GetAge() < ServerAddressResolver::kHalfOpenGrace)
            continue;
        if (oldest == nullptr || server->GetAge() > oldest->GetAge())
            oldest = server;
    }
    if (oldest == nullptr)
        return false;
    oldest->GiveUp();
    return true;
}

// Does the same for host ids, by the time each entry was added, so the smallest addedAt is the
// oldest. At 10000, entries added at 9500, 8000 and 6000 have ages of 500, 2000 and 4000: the
// first is in its grace and the last goes. If none qualifies, the table stays as it is.
void ServerConnectionManager::GiveUpOldestUnfinishedHost()
{
    const int now = GetMachineTime();
    const HostTableEntry* oldest = nullptr;
    for (const auto& entry : GetHostTable().GetEntries())
        if (!entry->removed && !entry->finished && now - entry->addedAt >= ServerAddressResolver::kHalfOpenGrace &&
            (oldest == nullptr || entry->addedAt < oldest->addedAt))
            oldest = entry.get();
    if (oldest == nullptr)
        return;
    // The id is copied because the entry may not be used once the host is disconnected.
    const int hostId = oldest->hostId;
    NetLog(1, "Giving up the unfinished handshake of host %d for a new one.", hostId);
    DisconnectHost(hostId, nullptr);
}

// Enforces the handshake time and the packet rate on every live host but 0. As in DropLostHosts,
// ids are collected before anyone is disconnected.
void ServerConnectionManager::DropBoundedHosts()
{
    const int now = GetMachineTime();
    std::vector<int> late;
    std::vector<int> flooding;
    for (const auto& entry : GetHostTable().GetEntries())
    {
        if (entry->removed || entry->hostId == 0)
            continue;
        // A late host skips the flood check, so it lands in one list only.
        if (!entry->finished && now - entry->addedAt >= static_cast<int>(GetLimits().handshakeMilliseconds))
        {
            late.push_back(entry->hostId);
            continue;
        }
        // A second is judged when it has passed, also for a host that went quiet meanwhile.
        if (now - entry->secondStart >= 1000)
            CloseClientSecond(*entry, now);
        // A limit of 0 switches this off. With 3, a host goes after three windows in a row over
        // the bound; one window within it starts the count again.
        if (GetLimits().floodSeconds > 0 && entry->secondsOverBound >= GetLimits().floodSeconds)
            flooding.push_back(entry->hostId);
    }
    for (int hostId : late)
    {
        NetLog(1, "Host %d did not finish its handshake in time.  Disconnecting Host.", hostId);
        DisconnectHost(hostId, nullptr);
    }
    for (int hostId : flooding)
    {
        NetLog(1, "Host %d sent more than %u packets a second for %u seconds.  Disconnecting Host.", hostId,
               GetLimits().packetsPerClientSecond, GetLimits().floodSeconds);
        // Unlike the other drops here, this one passes a reason to the disconnect.
        DisconnectHost(hostId, kFloodingReason);
    }
}

// The order matters: resolvers run before hosts are read, hosts are judged after their packets are
// counted, and the purge comes after the drops, so entries marked in this frame go in this frame.
void ServerConnectionManager::Update(int elapsedMilliseconds)
{
    TraceEngineCall("ServerConnectionManager::Update");
    ConnectionManager::Update(elapsedMilliseconds);
    if (IsInternetInitialized())
        MatchmakingKit::Current().QueryReportingThink();
    // The cap keeps a busy control socket from holding up the frame; what is left waits for the
    // next one.
    for (int taken = 0; taken < Socket::kPacketsPerFrame; ++taken)
    {
        NetPacket* raw = GetControlSocket().GetPacket();
        if (raw == nullptr)
            break;
        std::unique_ptr<NetPacket> packet(raw);
        packet->FinishObjectProcessing();
        // Connect requests reach their own handshake here; no other control-socket packet
        // concerns a server's handshakes.
        HandleControlSocketPacket(packet.get());
    }
    UpdateAddressResolvers();
    ReceiveFromHosts();
    DropLostHosts();
    DropBoundedHosts();
    GetHostTable().PurgeRemoved();
    UpdateFrameStats(true);
}

// A packet that fails the object check for this host is not sent, yet the result is true: skipping
// it is not treated as a send failure.
bool ServerConnectionManager::SendPacketToHost(NetPacket& packet, int hostId)
{
    if (!packet.CheckObjects(hostId))
        return true;
    return ConnectionManager::SendPacketToHost(packet, hostId);
}

// Sends to every host except the server itself. Ids are copied first in case sending changes the
// table, and single results are ignored, so the return is true even with no clients.
bool ServerConnectionManager::SendPacket(NetPacket& packet)
{
    TraceEngineCall("ServerConnectionManager::SendPacket");
    std::vector<int> hosts;
    for (const auto& entry : GetHostTable().GetEntries())
        if (entry->hostId != 0)
            hosts.push_back(entry->hostId);
    for (int hostId : hosts)
        SendPacketToHost(packet, hostId);
    return true;
}

// Sends over the loopback link, stamped as host 0, so the server's own player takes the same path
// as a client. False means there is no link or the send failed.
bool ServerConnectionManager::SendPacketToServer(NetPacket& packet)
{
    TraceEngineCall("ServerConnectionManager::SendPacketToServer");
    if (!IsConnectedToServer() || GetServerConnection() == nullptr)
        return false;
    packet.SetHostID(0);
    if (GetServerConnection()->SendPacket(packet) == -1)
        return false;
    if (GetNetworkLogging())
        NetLog(0, "^ySending Packet of Type: %d", static_cast<int>(packet.GetPacketType()));
    return true;
}

// The top four bits of an object id name its host: 0x30000012 >> 28 is 3. Each id causes its own
// send, so two objects of one host send the packet twice. The result says whether any id named a
// remote host, not whether the sends worked.
bool ServerConnectionManager::SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& objectIds)
{
    bool met = false;
    for (unsigned objectId : objectIds)
    {
        const int hostId = static_cast<int>(objectId >> 28);
        if (hostId == 0)
            continue;
        met = true;
        SendPacketToHost(packet, hostId);
    }
    return met;
}

// Hosts are disconnected while the base manager is still running, since each still has something
// to send. The steps after the block also run when it was never initialized, so the loopback,
// table and resolvers are emptied either way.
bool ServerConnectionManager::Shutdown()
{
    TraceEngineCall("ServerConnectionManager::Shutdown");
    if (IsInitialized())
    {
        std::vector<int> hosts;
        for (const auto& entry : GetHostTable().GetEntries())
            if (!entry->removed)
                hosts.push_back(entry->hostId);
        for (int hostId : hosts)
            DisconnectHost(hostId, nullptr);
        ConnectionManager::Shutdown();
    }
    DisconnectFromServer();
    GetHostTable().Clear();
    ClearAddressResolvers();
    return true;
}

// Empty on purpose of the override: a request to shut down the LAN side changes nothing on a
// server.
void ServerConnectionManager::ShutdownLAN()
{
}

void ServerConnectionManager::DumpHostTable()
{
    if (gEngine != nullptr)
    {
        // Before the table, builds a packet of each type from 0 to 150 and logs those without a
        // text name. Numbers with no packet class give null and are skipped.
        for (int type = 0; type <= 150; ++type)
        {
            std::unique_ptr<NetPacket> packet(gEngine->CreateNetPacket(static_cast<PACKET_TYPE>(type)));
            if (packet != nullptr && std::string(GetPacketTypeAsText(packet->GetPacketType())) == "Unknown Packet Type")
                NetLog(1, "Packet Type Text missing for type %d", type);
        }
    }
    NetLog(0, "+-------------- Server Host Table -------------------------");
    NetLog(0, "| HostID\tAddress\t\t\t\t\tPing");
    for (const auto& entry : GetHostTable().GetEntries())
    {
        NetworkConnection* connection = entry->connection;
        if (connection == nullptr)
            continue;
        NetLog(0, "| %4d\t\t\t%s:%d\t\t\t\t%4d", entry->hostId, Dotted(connection->GetRemoteAddress()->sin_addr).c_str(),
               connection->GetPort(), connection->GetPing());
        NetLog(0, "|");
        NetLog(0, "| Link Stats:");
        connection->DumpInterfaceInfo("| ");
        NetLog(0, "|");
    }
    NetLog(0, "+----------------------------------------------------------");
}

namespace {

// Gives "host 0 (Server)" for 0 and "host 3" for 3.
std::string HostTitle(int hostId)
{
    return "host " + std::to_string(hostId) + (hostId == 0 ? " (Server)" : "");
}

} // namespace

void ServerConnectionManager::DumpStats()
{
    for (const auto& entry : GetHostTable().GetEntries())
        if (entry->connection != nullptr)
            entry->connection->DumpStats(HostTitle(entry->hostId));
}

void ServerConnectionManager::DumpStatsToString(std::string& out)
{
    for (const auto& entry : GetHostTable().GetEntries())
        if (entry->connection != nullptr)
            entry->connection->DumpStatsToString(HostTitle(entry->hostId), out, true);
}

// ---- Hosting on the matchmaking service ----

bool ServerConnectionManager::IsTableFull() const
{
    return GetHostTable().GetFinishedCount() >= GetHostTable().GetMaxHosts();
}

// Tells the matchmaking service that the reported state changed; without the internet side there
// is nobody to tell.
void ServerConnectionManager::UpdateGameSpyState()
{
    if (IsInternetInitialized())
        MatchmakingKit::Current().QueryReportingStateChanged();
}

// Wraps the base disconnect. Fullness and the link are read beforehand, because afterwards the
// host no longer counts and FindLive may not find it. An unknown id leaves the link null, and the
// flush is skipped.
void ServerConnectionManager::DisconnectHost(int hostId, const char* reason)
{
    const bool wasFull = IsTableFull();
    const HostTableEntry* entry = GetHostTable().FindLive(hostId);
    NetworkConnection* link = entry != nullptr ? entry->connection : nullptr;
    ConnectionManager::DisconnectHost(hostId, reason);
    // The link goes at the next purge: what it still has to say (the reason, the answer to a
    // leaving client's last heartbeat) leaves now, or never.
    if (link != nullptr)
        link->GetSocket().FlushSendQueue();
    // Only leaving the full state is reported: with 8 places, going from 8 finished hosts to 7 is
    // news to the service, going from 5 to 4 is not.
    if (wasFull)
        UpdateGameSpyState();
}

// Brings up query reporting first and the base internet side last, so the callbacks are in place
// before it starts. Reporting uses the port after the listening one: listening on 7000 gives 7001.
bool ServerConnectionManager::StartInternet()
{
    QueryReportingSettings settings;
    settings.basePort = GetListeningPort() + 1;
    settings.gameName = kMatchmakingGameName;
    settings.secretKey = GetMatchmakingSecretKey();
    settings.isPublic = true;
    settings.natNegotiate = true;
    SetReportCallbacks(settings);
    MatchmakingKit& kit = MatchmakingKit::Current();
    const int error = kit.InitializeQueryReporting(settings);
    if (error != 0)
    {
        NetLog(1, "GameSpy server intialization failed with error (%d)", error);
        // Calls the base version directly, since query reporting never started and needs no
        // shutdown.
        ConnectionManager::ShutdownInternet();
        SendNetworkFailure("InternetUnknownError", false, "Play");
        return false;
    }
    NetLog(0, "GameSpy server initialized.");
    kit.RegisterHostNatNegotiateCallback(&HostNatNegotiate);
    kit.RegisterPublicAddressCallback(&ReportPublicAddress);
    return ConnectionManager::StartInternet();
}

// Reporting stops first, while the initialized flag still shows that it was running.
void ServerConnectionManager::ShutdownInternet()
{
    if (IsInternetInitialized())
        MatchmakingKit::Current().ShutdownQueryReporting();
    ConnectionManager::ShutdownInternet();
}

} // namespace GAME
