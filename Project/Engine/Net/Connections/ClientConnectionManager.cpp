/*
 * Runs the client's side of a network game: finding servers, connecting, exchanging packets and
 * leaving. A connect call prepares the server link and a pending resolver, which does the
 * handshake as Update runs it and feeds it packets. Once connected, packets leave through
 * SendPacket, and Update hands arriving ones to this class, the network controller and the
 * resolver in turn. On leaving, the link moves to a separate slot where it waits for the goodbye
 * to be acknowledged, while a fresh link takes its place. Packets from the control socket fill the
 * server list and can also answer a handshake.
 */
#include "Engine/Net/Connections/ClientConnectionManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <memory>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/ClientAddressResolver.h"
#include "Engine/Net/Connections/ClientEntityList.h"
#include "Engine/Net/Connections/ConnectTag.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/Matchmaking/NatNegotiationCallbacks.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"

namespace GAME {

namespace {

// The game's packet that confirms the player's spawn to a client.
constexpr int kServerSpawnCompleteType = 34;

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

void SendDisconnectEvent(const char* tag)
{
    GameEvent_Disconnect event(tag);
    Singleton<EventManager>::Get()->Send(&event, kDisconnectEventId);
}

// The option networkQueryAddress: a dotted address, optionally followed by
// ":port" (a game hosted on this same machine listens on a port other than
// the one this manager binds); empty when unset.
std::string QueryOption()
{
    if (gEngine == nullptr || gEngine->GetOptions() == nullptr)
        return std::string();
    return gEngine->GetOptions()->GetString(Options::networkQueryAddress);
}

// Where the LAN query goes: the option's address (the broadcast address by
// default).
in_addr QueryAddress()
{
    std::string text = QueryOption();
    // Without a colon find gives npos, and substr then keeps the whole text.
    text = text.substr(0, text.find(':'));
    if (text.empty())
        text = Options::kDefaultQueryAddress;
    // Only dotted addresses are understood; a host name or a typing error falls back to the
    // default address and is not looked up.
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        inet_pton(AF_INET, Options::kDefaultQueryAddress, &address);
    return address;
}

// The port servers listen on: the option's port when it names one, else the
// option networkListeningPort (this manager's own port may differ when two
// roles share a machine).
int QueryPort()
{
    const std::string option = QueryOption();
    const std::size_t colon = option.find(':');
    if (colon != std::string::npos) {
        const std::string digits = option.substr(colon + 1);
        // At most five digits reach stoi, so it cannot overflow or throw. "70000" passes this test
        // but fails the range test below, and the listening port option is used instead.
        if (!digits.empty() && digits.size() <= 5 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int port = std::stoi(digits);
            if (port > 0 && port <= 65535)
                return port;
        }
    }
    int port = Options::kDefaultListeningPort;
    if (gEngine != nullptr && gEngine->GetOptions() != nullptr)
        port = gEngine->GetOptions()->GetInt(Options::networkListeningPort);
    // The option is a plain integer, so it is checked too before a caller narrows it to 16 bits.
    return port > 0 && port <= 65535 ? port : Options::kDefaultListeningPort;
}

} // namespace

ClientConnectionManager::ClientConnectionManager()
{
    TraceEngineCall("ClientConnectionManager::ClientConnectionManager");
    SetEntityList(new ClientEntityList);
}

ClientConnectionManager::~ClientConnectionManager()
{
    TraceEngineCall("ClientConnectionManager::~ClientConnectionManager");
    // The resolver goes first, while the link its cleanup works on still exists.
    DiscardPendingResolver();
    // No fresh link for a manager that is going: the options it would read
    // may already be gone.
    destroying = true;
    DisconnectFromServer();
    serverBrowser.ClearServerList();
}

bool ClientConnectionManager::Initialize()
{
    ConnectionManager::Initialize();
    NetLog(0, "Initializing Client on Host %s (%s)\n", FindLocalHostName().c_str(), GetLocalIPString().c_str());
    serverBrowser.InitializeLANBrowser();
    return true;
}

void ClientConnectionManager::InitializeControlSocket()
{
    ConnectionManager::InitializeControlSocket();
    // Without a socket there is nothing to set; a negative handle marks that.
    const int handle = GetControlSocket().SafeGetSocketHandle();
    if (handle < 0)
        return;
    // Sockets may not send to a broadcast address until this is switched on, and the LAN query
    // goes to one by default.
    const int enable = 1;
    setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &enable, sizeof(enable));
}

// Sends one query and does not wait: answers arrive in later frames through
// HandleControlSocketPacket. The result is 0 whether or not a query went out, so callers can't
// learn anything from it.
unsigned ClientConnectionManager::FindLANServer()
{
    if (!IsLANInitialized())
        return 0;
    ClientServerQueryPacket query;
    query.SetHostID(0);
    query.clientAddress = GetLocalIP();
    // The announcement brings this value back, and the ping is worked out from it; the server's
    // clock plays no part.
    query.timestamp = static_cast<uint32_t>(GetMachineTime());
    query.pvp = gEngine != nullptr && gEngine->GetGameInfo().GetPvP();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = QueryAddress();
    to.sin_port = htons(static_cast<uint16_t>(QueryPort()));
    SendControlPacket(to, query);
    NetLog(0, "Sending Server Query Packet from %s", GetLocalIPString().c_str());
    return 0;
}

// Turns a server's announcement into a new or refreshed entry of the server list. Entries are told
// apart by source address and port together, so two servers on one machine stay separate.
void ClientConnectionManager::HandleControlSocketPacket(NetPacket* packet)
{
    if (packet->GetPacketType() != ServerAnnouncePacket::kType)
        return;
    auto* announce = static_cast<ServerAnnouncePacket*>(packet);
    const NetPacketHeader& header = packet->GetHeader();
    NetLog(0, "Received response from: %s\n", Dotted(header.sourceAddress).c_str());
    NetLog(0, "Game Name: %s\n", announce->gameInfo.GetGameName());
    const int now = GetMachineTime();
    const std::vector<GameInfoPlayer>& players = announce->gameInfo.GetPlayers();
    // Shared by new and listed entries. Address and port are left out because they identify the
    // entry and do not change with a refresh.
    auto fill = [&](ServerInfo& entry) {
        entry.kind = ServerInfo::kKindLAN;
        entry.sdkServer = nullptr;
        entry.game = announce->gameInfo;
        entry.lastSeen = now;
        // Unsigned subtraction stays right when the clock wraps: sent at 0xFFFFFFF0 and received
        // at 0x10 gives 32 ms.
        entry.ping = static_cast<int32_t>(static_cast<uint32_t>(now) - announce->timestamp);
        entry.language = players.empty() ? 0 : players.front().languageFlagIndex;
        entry.locked = announce->hasPassword;
    };
    // The server's port is where its answer came from (its listening port).
    const uint16_t port = header.sourcePort;
    if (!serverBrowser.IsInServerList(header.sourceAddress, port))
    {
        auto entry = std::make_unique<ServerInfo>();
        entry->address = header.sourceAddress;
        entry->port = port;
        fill(*entry);
        // The list owns the entry only when it accepts it; after a refusal the unique_ptr still
        // holds it and frees it on return.
        if (serverBrowser.AddServer(entry.get()))
            entry.release();
        return;
    }
    // Stays null if the search finds no match, which is why it is tested before use.
    ServerInfo* entry = nullptr;
    for (const auto& listed : serverBrowser.GetServerList())
        if (listed->address.s_addr == header.sourceAddress.s_addr && listed->port == port)
            entry = listed.get();
    if (entry == nullptr)
        return;
    // A server that changed between playing the base game and a mod is a
    // different game: its entry goes and comes back with the next answer.
    if (announce->gameInfo.GetModName().empty() != entry->game.GetModName().empty())
    {
        // The entry must not be used after its removal, hence the return without a refill.
        serverBrowser.RemoveServer(entry);
        return;
    }
    fill(*entry);
}

void ClientConnectionManager::DiscardPendingResolver()
{
    if (pendingResolver == nullptr)
        return;
    // Cleanup is only for a resolver that was started, and it must run before the reset, as it
    // still uses the manager's link.
    if (pendingResolver->IsStarted())
        pendingResolver->Cleanup();
    pendingResolver.reset();
}

// The caller owns the result. A type outside the three gives null, so callers test before starting
// it.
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

// True means that an attempt was started, not that a server answered; the outcome comes later
// through the resolver. When the link can't be bound or no resolver is made, the program is told
// here and the result is false.
bool ClientConnectionManager::ConnectToLANServer(in_addr address, unsigned short port, ADDRESS_RESOLVER_TYPE type)
{
    // A game in progress is left first, goodbye included, so that the new attempt never shares its
    // link.
    if (IsConnectedToServer())
        DisconnectFromServer();
    DiscardPendingResolver();
    // The link of an attempt still in progress is bound already and would
    // refuse a second bind: the new attempt starts on a fresh one.
    if (GetServerConnection() == nullptr || GetServerConnection()->IsBound())
        ResetServerConnection();
    NetworkConnection* link = GetServerConnection();
    // Everything this link reads comes from the server, host 0.
    if (link != nullptr)
        link->SetHostID(0);
    if (link == nullptr || BindConnection(link) == -1)
    {
        NetLog(1, "ConnectToLANServer: local bind of server connection failed.");
    }
    else
    {
        in_addr local{};
        local.s_addr = static_cast<in_addr_t>(link->GetBoundAddress());
        NetLog(2, "Bound connection to %s:%d", Dotted(local).c_str(), link->GetPort());
        pendingResolver.reset(CreateAddressResolver(type));
        if (pendingResolver != nullptr)
        {
            // The tag 0 is only a filler, since LAN and public resolvers draw their own. Start can
            // abort at once and replace the server link, so the local link pointer must not be
            // used after it.
            pendingResolver->Start(address.s_addr, port, 0);
            serverBrowser.ClearServerList();
            return true;
        }
    }
    NetLog(2, "Server connect failed.");
    SendNetworkFailure("NetworkProblem", false, "");
    return false;
}

// Chooses one of three routes: direct over the LAN, direct to the public address, or NAT
// negotiation. The first two report their own failures, so their result is not passed on and the
// call still returns true.
bool ClientConnectionManager::InitiateConnectToInternetHost(const char* address, unsigned short port,
                                                            unsigned short queryPort, SBServer* server)
{
    NetLog(0, "Connecting to Internet Server %s:%d", address != nullptr ? address : "", static_cast<int>(port));
    if (!IsInternetInitialized())
    {
        NetLog(1, "Attempt to connect with an uninitialized server browser");
        return false;
    }
    if (address == nullptr || server == nullptr)
        return false;
    // Sharing one public address means that both machines sit behind the same router, so the
    // private address is the one to use.
    if (server->HasPrivateAddress() && server->GetPublicAddress() == serverBrowser.GetMyPublicIP())
    {
        NetLog(0, "Client and server are on the same local LAN segment, connecting direct.");
        in_addr privateAddress{};
        privateAddress.s_addr = server->GetPrivateAddress();
        ConnectToLANServer(privateAddress, port, ADDRESS_RESOLVER_LAN);
        return true;
    }
    // A server that lists a private address is behind a NAT, so the direct route needs both
    // conditions.
    if (server->DirectConnect() && !server->HasPrivateAddress())
    {
        NetLog(0, "Server is not behind a NAT, connecting direct to %s:%d", address, static_cast<int>(port));
        in_addr publicAddress{};
        inet_pton(AF_INET, address, &publicAddress);
        ConnectToLANServer(publicAddress, port, ADDRESS_RESOLVER_PUBLIC);
        return true;
    }
    // The same number goes to the server and into the local negotiation; that is how the two
    // halves find each other.
    const int cookie = MakeConnectTag();
    if (IsInternetInitialized())
        serverBrowser.SendNATNegotiationCookie(address, queryPort, cookie);
    in_addr publicAddress{};
    publicAddress.s_addr = serverBrowser.GetMyPublicIP();
    NetLog(0, "ClientAddress = %s", Dotted(publicAddress).c_str());
    // Kept only when it tells something: zero means that it is not known yet, and an address equal
    // to the local one adds nothing.
    if (publicAddress.s_addr != 0 && publicAddress.s_addr != GetLocalIP().s_addr && gEngine != nullptr &&
        gEngine->GetNetworkConnectionManager() != nullptr)
        gEngine->GetNetworkConnectionManager()->SetPublicIP(publicAddress);
    if (MatchmakingKit::Current().BeginNatNegotiation(cookie, 1, &NatNegotiationProgress, &NatNegotiationCompleted,
                                                      NatNegotiationUserData(cookie)) != 0)
        NetLog(1, "Error initiating client side NAT negotiation");
    else
        NetLog(0, "Initiating client side NAT negotiation with server %s using cookie %d", address, cookie);
    return true;
}

// Takes over once a socket to the server exists: wraps it in a link and starts the internet
// handshake on it. The tag comes from the caller and is used as given, unlike in the LAN and
// public attempts.
bool ClientConnectionManager::ConnectToInternetHost(int socketHandle, const sockaddr_in* remote, int tag)
{
    if (remote == nullptr || socketHandle < 0)
        return false;
    if (IsConnectedToServer())
        DisconnectFromServer();
    auto link = std::make_unique<NetworkConnection>(socketHandle, GetLocalIP().s_addr);
    // Connect takes the port in network byte order as the socket address holds it, while the
    // resolver's Start below wants host order.
    link->Connect(remote->sin_addr.s_addr, remote->sin_port);
    link->SetHostID(0);
    // The link must be in place before the resolver runs, because the resolver sends its requests
    // over the manager's server link.
    SetServerConnection(std::move(link));
    NetLog(0, "Creating connection to remote address %s:%d", Dotted(remote->sin_addr).c_str(),
           static_cast<int>(ntohs(remote->sin_port)));
    DiscardPendingResolver();
    pendingResolver.reset(CreateAddressResolver(ADDRESS_RESOLVER_INTERNET));
    if (pendingResolver != nullptr)
        pendingResolver->Start(remote->sin_addr.s_addr, ntohs(remote->sin_port), tag);
    return true;
}

// Refuses every call: an internet connection here is made from an existing socket, through the
// other overload.
bool ClientConnectionManager::ConnectToInternetHost(const char* /*address*/, unsigned short /*port*/)
{
    return false;
}

// Also serves a client that is not connected: then no goodbye is sent, but the link of an
// unfinished attempt is still replaced by a fresh one.
bool ClientConnectionManager::DisconnectFromServer()
{
    if (IsConnectedToServer())
    {
        // Must go out while the connected flag is still set, since SendPacket refuses afterwards.
        ClientDisconnectPacket goodbye;
        SendPacket(goodbye);
        if (NetworkConnection* link = GetServerConnection())
        {
            // The goodbye is a numbered packet like any other: the link stays open until the
            // server acknowledges it (the heartbeat sent right behind it, in a datagram of its
            // own, asks for that, and makes a lost goodbye a gap the server asks to have
            // resent), or the wait is over. Otherwise the server would only learn of the leave
            // when the link fell silent.
            const uint32_t goodbyeNumber = link->GetLastSequenceNumber();
            link->GetSocket().FlushSendQueue();
            link->SendHeartbeatNow();
            link->GetSocket().FlushSendQueue();
            // There is one slot for a leaving link, so an earlier one still waiting is closed
            // before this one takes it.
            CloseLeavingLink();
            if (destroying)
                link->Disconnect();
            else
            {
                // Moved out of the manager, so that the reset below makes a new link without
                // closing this one. Update keeps it running from here on.
                leavingLink = TakeServerConnection();
                leavingGoodbye = goodbyeNumber;
                leavingSince = GetMachineTime();
            }
        }
        if (NetworkEntityList* list = GetNetworkEntityList())
            list->RemoveAllClients();
        SetConnectedToServer(false);
    }
    if (!destroying)
        ResetServerConnection();
    return true;
}

// Runs the link of the game that was left until its goodbye is acknowledged or the wait is over.
// It has to be called regularly, since the link resends and reads only when updated.
void ClientConnectionManager::UpdateLeavingLink()
{
    if (leavingLink == nullptr)
        return;
    leavingLink->Update();
    // What the server still sends is of a game this client left.
    while (NetPacket* late = leavingLink->GetPacket())
        delete late;
    // The last test catches a clock that jumped back or wrapped; without it the difference would
    // be negative and the wait could last far too long.
    if (leavingLink->IsAcknowledgedThrough(leavingGoodbye) ||
        GetMachineTime() - leavingSince >= kGoodbyeWaitMilliseconds || GetMachineTime() < leavingSince)
        CloseLeavingLink();
}

void ClientConnectionManager::CloseLeavingLink()
{
    if (leavingLink == nullptr)
        return;
    // Sends what is still queued before the link closes, as nothing can leave after that.
    leavingLink->GetSocket().FlushSendQueue();
    leavingLink->Disconnect();
    leavingLink.reset();
}

void ClientConnectionManager::ConnectionAttemptAborted(const std::string& reason)
{
    SendNetworkFailure(reason, true, "");
}

// Handles the few packet types that concern the connection itself. It does not take the packet:
// Update still owns it and passes it on to the controller and the resolver.
void ClientConnectionManager::HandlePacket(NetPacket* packet)
{
    if (packet == nullptr)
        return;
    switch (static_cast<int>(packet->GetPacketType()))
    {
    case static_cast<int>(DisconnectClientPacket::kType):
    {
        const std::string& reason = static_cast<DisconnectClientPacket*>(packet)->reason;
        // A reason other than the two below leaves the tag empty, and the event is still sent.
        const char* tag = "";
        if (reason == "ban")
        {
            NetLog(0, "Server disconnected this client.  Reason: Banned");
            tag = "tagMenuError16";
        }
        else if (reason == ServerConnectionManager::kFloodingReason)
        {
            NetLog(0, "Server disconnected this client.  Reason: too many packets");
            tag = kFloodedOutTag;
        }
        // Only announces the end; the link is not closed at this point.
        SendDisconnectEvent(tag);
        return;
    }
    case static_cast<int>(LinkMTUTestPacket::kType):
        NetLog(2, "Received MTU test packet (payload size %d) from host %d, returning it.",
               static_cast<int>(static_cast<LinkMTUTestPacket*>(packet)->payload.size()),
               static_cast<int>(packet->GetHeader().hostId));
        // The packet arrived with the sender's host id, and going back it has to carry this
        // client's.
        packet->SetHostID(GetLocalHostID());
        SendPacketToServer(*packet);
        return;
    case kServerSpawnCompleteType:
        if (GetServerConnection() != nullptr)
            GetServerConnection()->UseShortLossWindow();
        return;
    default:
        return;
    }
}

// The order matters: links are updated before their packets are read, the resolver gets its turn
// before new packets reach it, and the loss check comes last, so that packets which did arrive are
// handled before a dying link is dropped.
void ClientConnectionManager::Update(int elapsedMilliseconds)
{
    TraceEngineCall("ClientConnectionManager::Update");
    ConnectionManager::Update(elapsedMilliseconds);
    UpdateLeavingLink();
    if (GetServerConnection() != nullptr)
        GetServerConnection()->Update();
    serverBrowser.Update();
    if (pendingResolver != nullptr)
    {
        pendingResolver->Update();
        if (pendingResolver != nullptr && pendingResolver->IsDone())
        {
            // A resolver finished by a packet further down is freed here on the next frame, not
            // while it is handling that packet.
            pendingResolver->Cleanup();
            pendingResolver.reset();
        }
    }
    NetworkControllerBase* controller = gEngine != nullptr ? gEngine->GetNetworkController() : nullptr;
    // The link is fetched again on every turn, because handling a packet can disconnect and
    // replace it.
    while (GetServerConnection() != nullptr)
    {
        std::unique_ptr<NetPacket> packet(GetServerConnection()->GetPacket());
        if (packet == nullptr)
            break;
        // Object references are completed before anyone looks at the packet. All receivers share
        // this one object, which is freed at the end of the turn, so none of them may keep the
        // pointer.
        packet->FinishObjectProcessing();
        HandlePacket(packet.get());
        if (controller != nullptr)
            controller->ProcessPacket(packet.get());
        if (pendingResolver != nullptr)
            pendingResolver->HandlePacket(packet.get());
    }
    // Any host can send to the control socket, so the number taken per frame is limited and the
    // rest waits for the next one.
    for (int taken = 0; taken < Socket::kPacketsPerFrame; ++taken)
    {
        NetPacket* raw = GetControlSocket().GetPacket();
        if (raw == nullptr)
            break;
        std::unique_ptr<NetPacket> packet(raw);
        packet->FinishObjectProcessing();
        HandleControlSocketPacket(packet.get());
        if (pendingResolver != nullptr)
            pendingResolver->HandlePacket(packet.get());
    }
    // Fetched only now, since the loops above may have replaced the link.
    NetworkConnection* link = GetServerConnection();
    if (IsConnectedToServer() && link != nullptr)
    {
        // Taken: each error is judged once.
        std::vector<int> errors;
        link->GetErrors(errors);
        link->GetSocket().ClearErrors();
        // Silence counts as a loss only while heartbeats are enabled, because without them a quiet
        // link is normal. Fatal socket errors count either way.
        if ((IsHeartbeatEnabled() && link->IsLinkLost()) || IsSocketErrorFatal(errors))
        {
            NetLog(1, "Lost Connection with Server, Disconnecting.");
            // Disconnects before the event goes out, so whoever receives it finds the client
            // already disconnected.
            DisconnectFromServer();
            SendDisconnectEvent("tagMenuError15");
        }
    }
    UpdateFrameStats(false);
}

// Needs a connected server, a local host id and a link; otherwise the packet is refused with false
// and not queued. The packet is stamped with the local id here, replacing whatever the caller had
// set. True means handed to the link, not received.
bool ClientConnectionManager::SendPacket(NetPacket& packet)
{
    TraceEngineCall("ClientConnectionManager::SendPacket");
    if (!IsConnectedToServer() || GetLocalHostID() == -1 || GetServerConnection() == nullptr)
        return false;
    packet.SetHostID(GetLocalHostID());
    GetServerConnection()->SendPacket(packet);
    if (GetNetworkLogging())
        NetLog(0, "Sending Packet of Type: %d", static_cast<int>(packet.GetPacketType()));
    return true;
}

bool ClientConnectionManager::SendPacketToServer(NetPacket& packet)
{
    TraceEngineCall("ClientConnectionManager::SendPacketToServer");
    return SendPacket(packet);
}

// The object ids are ignored: a client has only its server to send to.
bool ClientConnectionManager::SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& /*objectIds*/)
{
    return SendPacket(packet);
}

// Leaves the game in order: the pending attempt, then the server, then the base. It can block the
// caller for about the length of the goodbye wait, and a manager that was not initialized returns
// true at once.
bool ClientConnectionManager::Shutdown()
{
    TraceEngineCall("ClientConnectionManager::Shutdown");
    if (!IsInitialized())
        return true;
    DiscardPendingResolver();
    DisconnectFromServer();
    // The frames stop here: the goodbye gets its wait now, by the wall clock, in short steps.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoodbyeWaitMilliseconds);
    // Disconnecting leaves this null when there was no game to leave, so the loop is then skipped.
    // An acknowledgement ends it early, as UpdateLeavingLink clears the slot.
    while (leavingLink != nullptr && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        UpdateLeavingLink();
    }
    CloseLeavingLink();
    return ConnectionManager::Shutdown();
}

// The browser must start before the base does its part. False covers two cases: the internet part
// already runs, which is silent, or the browser failed, which is reported and marks the service
// unavailable.
bool ClientConnectionManager::StartInternet()
{
    if (IsInternetInitialized())
        return false;
    if (serverBrowser.InitializeInternetBrowser(kMatchmakingGameName, GetMatchmakingSecretKey()))
    {
        NetLog(0, "Internet Server Browser Initialized.");
        return ConnectionManager::StartInternet();
    }
    SendNetworkFailure("InternetUnknownError", false, "Play");
    NetLog(1, "Error initializing Internet Server Browser");
    SetServiceAvailable(false);
    return false;
}

void ClientConnectionManager::ShutdownInternet()
{
    // Keeps a second call from shutting the browser down twice.
    if (!IsInternetInitialized())
        return;
    // Frees the negotiations and clears the internet flags.
    ConnectionManager::ShutdownInternet();
    serverBrowser.ShutdownInternetBrowser();
}

void ClientConnectionManager::ShutdownLAN()
{
    ConnectionManager::ShutdownLAN();
}

void ClientConnectionManager::DumpHostTable()
{
    NetLog(0, "+-------------- Client Host Table -------------------------");
    NetLog(0, "| HostID\tAddress\t\t\t\t\tPing");
    NetworkConnection* link = GetServerConnection();
    if (IsConnectedToServer() && link != nullptr)
    {
        NetLog(0, "| %4d\t\t\t%s:%d\t\t\t\t%4d", GetLocalHostID(), Dotted(link->GetRemoteAddress()->sin_addr).c_str(),
               link->GetPort(), link->GetPing());
        NetLog(0, "|");
        NetLog(0, "| Link Stats:");
        link->DumpInterfaceInfo("| ");
        NetLog(0, "|");
    }
    NetLog(0, "+----------------------------------------------------------");
}

void ClientConnectionManager::DumpStats()
{
    if (GetServerConnection() != nullptr)
        GetServerConnection()->DumpStats("Server Connection");
}

// Leaves the text untouched when there is no server link.
void ClientConnectionManager::DumpStatsToString(std::string& out)
{
    if (GetServerConnection() != nullptr)
        GetServerConnection()->DumpStatsToString("Server Connection", out, true);
}

} // namespace GAME
