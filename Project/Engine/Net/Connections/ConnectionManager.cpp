/*
 * Runs the network work common to the roles: the control socket, the server link, the host table's
 * links, the handshakes in progress and the traffic totals. Initialize opens the socket and makes
 * a fresh server link; from then on Update drives the socket, the availability check, the start of
 * the LAN and internet services and the reset after socket errors. Handshakes advance only through
 * UpdateAddressResolvers and HandleResolverPacket, which Update does not call. The joining and
 * general sending methods here just return false, so a role has to override the ones it supports.
 */
#include "Engine/Net/Connections/ConnectionManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Matchmaking/MatchmakingKit.h"
#include "Engine/Net/NetLog.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Transport/NetworkConnection.h"
#include "Engine/Net/Connections/NetworkControllerBase.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/Transport/NetworkErrors.h"
#include "Engine/Net/Connections/NetworkFailureEvent.h"
#include "Engine/Net/Matchmaking/QueryReportingCallbacks.h"

namespace GAME {

namespace {

// The option, when the engine runs and has a usable value; else the default.
int PortOption(Options::IntName name, int fallback)
{
    if (gEngine == nullptr || gEngine->GetOptions() == nullptr)
        return fallback;
    const int value = gEngine->GetOptions()->GetInt(name);
    // Port 0, negative values and values above 65535 count as unset: 70000 gives the fallback,
    // 65535 is kept.
    return value > 0 && value <= 65535 ? value : fallback;
}

std::string DottedAddress(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

// Adds one link's lifetime counters to the totals. UpdateFrameStats calls it on a fresh, empty set
// each time, so nothing is counted twice.
void AddLinkTotals(NetworkFrameStats& totals, NetworkConnection& connection)
{
    const NetworkLinkStats& stats = connection.GetLinkStats();
    totals.transmitPacketCount += stats.GetTransmitPacketCount();
    totals.receivePacketCount += stats.GetReceivePacketCount();
    totals.transmitByteCount += stats.GetTransmitByteCount();
    totals.receiveByteCount += stats.GetReceiveByteCount();
    totals.socketErrorCount += static_cast<int32_t>(stats.GetNumberOfErrors());
    stats.AddTransmitPacketCounts(totals.transmitPacketCounts);
    stats.AddReceivePacketCounts(totals.receivePacketCounts);
    totals.compressedBytesSent += connection.GetBytesSentCompressed();
    totals.compressedBytesReceived += connection.GetBytesRecvCompressed();
}

} // namespace

ConnectionManager::ConnectionManager()
{
    publicAddress.s_addr = INADDR_NONE;
    listeningPort = PortOption(Options::networkListeningPort, kDefaultListeningPort);
    firstConnectionPort = PortOption(Options::networkFirstLinkPort, kDefaultFirstConnectionPort);
    nextConnectionPort = firstConnectionPort;
    if (gEngine != nullptr && gEngine->GetOptions() != nullptr)
    {
        const Options& options = *gEngine->GetOptions();
        // A value of zero or below keeps the built-in limit. Capping at an hour before the
        // multiplication keeps the product small: 7200 seconds becomes 3600, then 3600000
        // milliseconds.
        if (const int seconds = options.GetInt(Options::networkHandshakeSeconds); seconds > 0)
            limits.handshakeMilliseconds = static_cast<unsigned>(std::min(seconds, 3600)) * 1000u;
        if (const int packets = options.GetInt(Options::networkClientPacketsPerSecond); packets > 0)
            limits.packetsPerClientSecond = static_cast<unsigned>(packets);
    }
    // The local address is fixed for the manager's life.
    const std::string configured =
        gEngine != nullptr && gEngine->GetOptions() != nullptr ? gEngine->GetOptions()->GetString(Options::networkLocalAddress)
                                                               : std::string();
    // Only a dotted IPv4 address is accepted from the option. An empty value or a host name falls
    // back to resolving this machine's own name.
    if (configured.empty() || inet_pton(AF_INET, configured.c_str(), &localAddress) != 1)
        localAddress = FindLocalIP(FindLocalHostName());
    // The matchmaking service learns the report keys and keeps its HTTP client
    // ready while any manager lives.
    RegisterReportKeys(MatchmakingKit::Current());
    MatchmakingKit::Current().HttpStartup();
}

ConnectionManager::~ConnectionManager()
{
    // Shutdown clears the flag, so a manager that was already shut down does not disconnect its
    // socket a second time here.
    if (initialized)
        controlSocket.Disconnect();
    // The handshakes are destroyed while the manager's other members still exist.
    resolvers.clear();
    ClosePatchFile();
    MatchmakingKit::Current().HttpCleanup();
}

void ConnectionManager::Update(int elapsedMilliseconds)
{
    controlSocket.Update();
    // The link can be absent, because TakeServerConnection leaves the pointer null.
    if (initialized && serverConnection != nullptr)
        serverConnection->Update();

    // Polling comes before the start of the services, so an answer of available starts the
    // internet service in this same update.
    if (availabilityCheckPending && !serviceAvailable)
        PollAvailability();

    if (networkGloballyEnabled)
    {
        // While internetStarted stays false, the start is tried again on the next update; the same
        // holds for the LAN service below.
        if (serviceAvailable && !internetStarted)
            StartInternet();
        if (lanRequested && !lanStarted)
            StartLAN();
    }

    if (internetStarted)
        MatchmakingKit::Current().NegotiationThink();
    MatchmakingKit::Current().HttpThink();

    if (NetworkEntityList* list = GetNetworkEntityList())
        list->Update(elapsedMilliseconds);

    std::vector<int> errors;
    controlSocket.GetErrors(errors);
    // One fatal code is enough to rebuild the socket. The old handle is closed first, so that
    // InitializeControlSocket creates a new one, and the stored errors are cleared so that they do
    // not cause another reset.
    if (!errors.empty() && IsSocketErrorFatal(errors))
    {
        NetLog(2, "Resetting control socket due to socket errors.");
        controlSocket.Disconnect();
        controlSocket.ClearErrors();
        InitializeControlSocket();
    }
}

void ConnectionManager::HandlePacket(NetPacket* /*packet*/) {}

bool ConnectionManager::Initialize()
{
    initialized = true;
    InitializeControlSocket();
    // The link is made before logging and statistics are switched off, because those two setters
    // reach only links that already exist.
    ResetServerConnection();
    SetNetworkLogging(false);
    SetNetworkStatisticsGathering(false);
    return true;
}

bool ConnectionManager::Shutdown()
{
    // A second call does nothing but return true. The server link and the host table are left as
    // they are.
    if (initialized)
    {
        controlSocket.Disconnect();
        initialized = false;
        localHostId = -1;
        // Rewinds the port search, so the next session tries the same link ports from the start
        // again.
        nextConnectionPort = firstConnectionPort;
        ShutdownInternet();
        ShutdownLAN();
    }
    return true;
}

// Only records the request. Update starts the service once networking is globally enabled.
bool ConnectionManager::InitializeForLAN()
{
    lanRequested = true;
    return true;
}

void ConnectionManager::ShutdownInternet()
{
    // The negotiation list is freed only if the service was started, so this can be called at any
    // time. Clearing serviceAvailable as well keeps Update from starting the service again until a
    // new availability check succeeds.
    if (internetStarted)
        MatchmakingKit::Current().FreeNegotiationList();
    internetStarted = false;
    availabilityCheckPending = false;
    serviceAvailable = false;
}

void ConnectionManager::ShutdownLAN()
{
    lanStarted = false;
    lanRequested = false;
}

bool ConnectionManager::ConnectToLANServer(in_addr /*address*/, unsigned short /*port*/, ADDRESS_RESOLVER_TYPE /*type*/)
{
    return false;
}

bool ConnectionManager::InitiateConnectToInternetHost(const char* /*address*/, unsigned short /*port*/,
                                                      unsigned short /*queryPort*/, SBServer* /*server*/)
{
    return false;
}

bool ConnectionManager::ConnectToInternetHost(int /*socketHandle*/, const sockaddr_in* /*remote*/, int /*tag*/)
{
    return false;
}

bool ConnectionManager::ConnectToInternetHost(const char* /*address*/, unsigned short /*port*/)
{
    return false;
}

bool ConnectionManager::DisconnectFromServer()
{
    return false;
}

// Drops a host in a fixed order: tell it why, mark its entry removed, let the controller and the
// entity list forget it, then announce the removal through SendPacket. A null reason skips the
// message to the host itself.
void ConnectionManager::DisconnectHost(int hostId, const char* reason)
{
    if (reason != nullptr)
    {
        // This has to go out before MarkRemoved, since SendPacketToHost finds only live entries.
        DisconnectClientPacket disconnect;
        disconnect.reason = reason;
        SendPacketToHost(disconnect, hostId);
    }
    hostTable.MarkRemoved(hostId);
    if (NetworkControllerBase* controller = gEngine != nullptr ? gEngine->GetNetworkController() : nullptr)
        controller->RemoveHost(hostId);
    if (NetworkEntityList* list = GetNetworkEntityList())
        list->RemoveClient(hostId);
    RemoveClientPacket removed;
    removed.clientHostId = static_cast<uint32_t>(hostId);
    SendPacket(removed);
}

// Sends to one host and returns false when the host has no live entry or no link, when its link
// state does not admit the packet's class, or when the link refuses the packet. The packet's host
// id is set to 0 even if nothing is sent.
bool ConnectionManager::SendPacketToHost(NetPacket& packet, int hostId)
{
    packet.SetHostID(0);
    HostTableEntry* entry = hostTable.FindLive(hostId);
    if (entry == nullptr || entry->connection == nullptr)
        return false;
    if (!IsSendOk(hostId, packet.GetPacketClass()))
    {
        if (networkLogging)
            NetLog(0, "Filtered Packet of Type: %d due to link state.  Link state: %d, packet class: %d",
                   static_cast<int>(packet.GetPacketType()), static_cast<int>(entry->linkState),
                   static_cast<int>(packet.GetPacketClass()));
        return false;
    }
    if (entry->connection->SendPacket(packet) == -1)
        return false;
    if (networkLogging)
    {
        const sockaddr_in* remote = entry->connection->GetRemoteAddress();
        NetLog(0, "^ySending Packet of Type: %d to host %d (%s)", static_cast<int>(packet.GetPacketType()), hostId,
               DottedAddress(remote != nullptr ? remote->sin_addr : in_addr{}).c_str());
    }
    return true;
}

bool ConnectionManager::SendPacket(NetPacket& /*packet*/)
{
    return false;
}

bool ConnectionManager::SendPacketToServer(NetPacket& /*packet*/)
{
    return false;
}

bool ConnectionManager::SendPacketToGroup(NetPacket& /*packet*/, const std::vector<unsigned>& /*objectIds*/)
{
    return false;
}

void ConnectionManager::DumpHostTable() {}

void ConnectionManager::DumpStats() {}

void ConnectionManager::DumpStatsToString(std::string& /*out*/) {}

in_addr ConnectionManager::GetLocalIP()
{
    return localAddress;
}

std::string ConnectionManager::GetLocalIPString()
{
    return DottedAddress(GetLocalIP());
}

NetworkEntityList* ConnectionManager::GetNetworkEntityList()
{
    return entityList.get();
}

bool ConnectionManager::StartInternet()
{
    internetStarted = true;
    return true;
}

bool ConnectionManager::StartLAN()
{
    lanStarted = true;
    return true;
}

NetworkAddressResolver* ConnectionManager::CreateAddressResolver(ADDRESS_RESOLVER_TYPE /*type*/)
{
    return nullptr;
}

void ConnectionManager::InitializeControlSocket()
{
    // An existing handle is kept, so a socket is created only on first use or after a Disconnect.
    if (controlSocket.SafeGetSocketHandle() == Socket::kInvalidHandle)
        controlSocket.CreateSocket();
    const int handle = controlSocket.SafeGetSocketHandle();
    // Several roles of one machine bind the same listening port.
    const int reuse = 1;
    // The option has to be set before Bind, because it has no effect on an address that is already
    // being bound without it.
    if (handle != Socket::kInvalidHandle)
        setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    // A failure is only logged. Callers get no result, so they find out through later sends or
    // socket errors.
    if (handle == Socket::kInvalidHandle || !controlSocket.Bind(listeningPort, INADDR_ANY))
    {
        NetLog(0, "ConnectionManager: Failed to bind control socket\n");
        return;
    }
    controlSocket.Accept(nullptr);
    NetLog(0, "Bound control socket (socket %d)", handle);
}

// Returns true as soon as the check is under way, not when the service is usable. The outcome
// arrives later through PollAvailability, which Update calls.
bool ConnectionManager::InitializeForInternet()
{
    if (internetStarted)
        return true;
    MatchmakingKit::Current().StartAvailabilityCheck(kMatchmakingGameName);
    availabilityCheckPending = true;
    internetInitializeFailed = false;
    return true;
}

// Takes one step of the availability check without waiting for it. A final answer ends the
// polling: available lets Update start the service, and the others set internetInitializeFailed
// and send a failure event with a matching reason.
void ConnectionManager::PollAvailability()
{
    const int answer = MatchmakingKit::Current().PollAvailabilityCheck();
    if (answer == MatchmakingWaiting)
        return;
    availabilityCheckPending = false;
    if (answer == MatchmakingAvailable)
    {
        serviceAvailable = true;
        return;
    }
    internetInitializeFailed = true;
    std::string reason;
    if (answer == MatchmakingUnavailable)
    {
        reason = "InternetUnavailable";
        NetLog(1, "Internet service unavailable, initialization failed");
    }
    else if (answer == MatchmakingTemporarilyUnavailable)
    {
        reason = "InternetTempUnavailable";
        NetLog(2, "Internet service temporarily unavailable due to scheduled maintenance.");
    }
    else
    {
        reason = "InternetUnknownError";
        NetLog(1, "Internet service availability check returned an unknown error.  Initialization failed.");
    }
    SendNetworkFailure(reason, false, "");
}

// Applies to the control socket and the links present now. A link added later does not get the
// setting from here.
void ConnectionManager::SetNetworkLogging(bool enable)
{
    networkLogging = enable;
    controlSocket.SetNetworkLogging(enable);
    if (serverConnection != nullptr)
        serverConnection->SetNetworkLogging(enable);
    for (const auto& entry : hostTable.GetEntries())
        if (entry->connection != nullptr)
            entry->connection->SetNetworkLogging(enable);
}

void ConnectionManager::SetNetworkStatisticsGathering(bool enable)
{
    statisticsGathering = enable;
    if (serverConnection != nullptr)
        serverConnection->SetStatisticsGathering(enable);
    for (const auto& entry : hostTable.GetEntries())
        if (entry->connection != nullptr)
            entry->connection->SetStatisticsGathering(enable);
}

// Also moves the search position, so the next BindConnection starts at the new port.
void ConnectionManager::SetFirstConnectionPort(int port)
{
    firstConnectionPort = port;
    nextConnectionPort = port;
}

std::string ConnectionManager::FindLocalHostName()
{
    // The buffer starts zeroed and its last byte is never offered to gethostname, so even a name
    // that fills the rest is terminated.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
    {
        NetLog(1, "%s", FormatNetworkErrorMessage(LastSocketError()).c_str());
        return std::string();
    }
    return name;
}

in_addr ConnectionManager::FindLocalIP(const std::string& hostName)
{
    in_addr address{};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (hostName.empty() || getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return address;
    // The cast holds because the hints ask for AF_INET only. The address is copied out before the
    // list that owns it is freed.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

unsigned ConnectionManager::GetPing() const
{
    if (!initialized || serverConnection == nullptr)
        return 0;
    return static_cast<unsigned>(serverConnection->GetPing());
}

// An enabled link admits every packet class, a link in the control state admits control packets
// only, and the other states admit nothing. Receiving follows the same rule.
bool ConnectionManager::IsSendOk(int hostId, PACKET_CLASS packetClass) const
{
    const HostLinkState state = hostTable.GetLinkState(hostId);
    return state == HOST_LINK_ENABLED || (state == HOST_LINK_CONTROL && packetClass == PACKET_CLASS_CONTROL);
}

bool ConnectionManager::IsReceiveOk(int hostId, PACKET_CLASS packetClass) const
{
    return IsSendOk(hostId, packetClass);
}

// The batch is fatal as soon as it holds one code that is not listed here. An empty batch is not
// fatal.
bool ConnectionManager::IsSocketErrorFatal(const std::vector<int>& errors)
{
    for (int code : errors)
        if (code != 10035 && code != 10036 && code != 10037 && code != 10047 && code != 10055 && code != 11002)
            return true;
    return false;
}

bool ConnectionManager::SendControlPacket(const sockaddr_in& to, NetPacket& packet)
{
    // A closed or shut down socket is reopened first, so a send can bring the control socket back
    // without waiting for Update.
    if (controlSocket.SafeGetSocketHandle() == Socket::kInvalidHandle || controlSocket.IsShutDown())
    {
        controlSocket.Disconnect();
        InitializeControlSocket();
    }
    controlSocket.SetRemoteAddress(to);
    // The out buffer has to be prepared before it is read, and a packet that yields no bytes is
    // not sent.
    const unsigned size = packet.PrepareOutBuffer();
    if (size == 0 || packet.GetOutBuffer() == nullptr)
        return false;
    // The datagram leaves compressed and whole, or not at all.
    return controlSocket.Send(packet.GetOutBuffer(), static_cast<int>(size), 0, false) > 0;
}

// Takes ownership of the list and deletes the one held before.
void ConnectionManager::SetEntityList(NetworkEntityList* list)
{
    entityList.reset(list);
}

// Searches upward for a free port on the local address and returns it, or -1 for a null link or
// when both passes fail. If the next port is 5000 and the first two are taken, a pass with at
// least three attempts returns 5002, and the next link starts at 5003.
int ConnectionManager::BindConnection(NetworkConnection* connection)
{
    if (connection == nullptr)
        return -1;
    const in_addr local = GetLocalIP();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int attempt = 0; attempt < kBindAttemptsPerPass; ++attempt)
        {
            const int port = nextConnectionPort++;
            if (connection->Bind(port, local.s_addr))
                return port;
        }
        // A whole pass without success suggests a busy range, so the search jumps ahead before the
        // second pass.
        nextConnectionPort += kBindPassGap;
    }
    return -1;
}

void ConnectionManager::ResetServerConnection()
{
    serverConnection = std::make_unique<NetworkConnection>();
    ApplyLimits(*serverConnection);
}

// The caller becomes the owner and the manager is left without a server link until
// ResetServerConnection or SetServerConnection supplies one.
std::unique_ptr<NetworkConnection> ConnectionManager::TakeServerConnection()
{
    return std::move(serverConnection);
}

void ConnectionManager::SetServerConnection(std::unique_ptr<NetworkConnection> connection)
{
    serverConnection = std::move(connection);
    // A link handed in from elsewhere has not necessarily seen the manager's limits, so they are
    // applied on arrival.
    if (serverConnection != nullptr)
        ApplyLimits(*serverConnection);
}

void ConnectionManager::SetLimits(const NetworkLimits& newLimits)
{
    limits = newLimits;
    if (serverConnection != nullptr)
        ApplyLimits(*serverConnection);
    for (const auto& entry : hostTable.GetEntries())
        if (entry->connection != nullptr)
            ApplyLimits(*entry->connection);
}

void ConnectionManager::ApplyLimits(NetworkConnection& connection) const
{
    connection.SetFragmentByteLimit(limits.fragmentBytesPerLink);
}

std::u16string ConnectionManager::GetMatchmakingSecretKey()
{
    std::string key = Options::kDefaultMatchmakingKey;
    if (gEngine != nullptr && gEngine->GetOptions() != nullptr)
        key = gEngine->GetOptions()->GetString(Options::networkMatchmakingKey);
    // Each byte becomes one UTF-16 unit without any decoding, so the text carries over unchanged
    // only for ASCII keys.
    return std::u16string(key.begin(), key.end());
}

// Sums the lifetime counters of the chosen links, subtracts the sums of the previous call and
// keeps the new ones for the next. With 100 packets sent at the last call and 130 now, the frame
// shows 30. The flag picks either the host table's links or the server link.
void ConnectionManager::UpdateFrameStats(bool allHosts)
{
    NetworkFrameStats fresh;
    if (allHosts)
    {
        const auto& entries = hostTable.GetEntries();
        // The walk starts at 1, so the table's first entry is not part of the sum.
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i]->connection != nullptr)
                AddLinkTotals(fresh, *entries[i]->connection);
    }
    else if (serverConnection != nullptr)
        AddLinkTotals(fresh, *serverConnection);

    frameStats.transmitPacketCount = fresh.transmitPacketCount - totalStats.transmitPacketCount;
    frameStats.receivePacketCount = fresh.receivePacketCount - totalStats.receivePacketCount;
    frameStats.transmitByteCount = fresh.transmitByteCount - totalStats.transmitByteCount;
    frameStats.compressedBytesSent = fresh.compressedBytesSent - totalStats.compressedBytesSent;
    frameStats.receiveByteCount = fresh.receiveByteCount - totalStats.receiveByteCount;
    frameStats.compressedBytesReceived = fresh.compressedBytesReceived - totalStats.compressedBytesReceived;
    // Subtracting as unsigned avoids signed overflow, which would be undefined behavior.
    frameStats.socketErrorCount = static_cast<int32_t>(static_cast<uint32_t>(fresh.socketErrorCount) -
                                                       static_cast<uint32_t>(totalStats.socketErrorCount));
    SubtractPacketCounts(fresh.transmitPacketCounts, totalStats.transmitPacketCounts, frameStats.transmitPacketCounts);
    SubtractPacketCounts(fresh.receivePacketCounts, totalStats.receivePacketCounts, frameStats.receivePacketCounts);
    // The move comes last, because the subtractions above need both the fresh and the previous
    // totals.
    totalStats = std::move(fresh);
}

void ConnectionManager::SubtractPacketCounts(const NetPacketCounterTable& current, const NetPacketCounterTable& previous,
                                             NetPacketCounterTable& result)
{
    result.clear();
    for (const auto& [type, entry] : current)
    {
        NetPacketCounterEntry& row = result[type];
        // The whole row is copied first, so a packet type not seen before keeps its full count as
        // this frame's share. For a known type, 12 now and 9 before leaves 3.
        row = entry;
        const auto before = previous.find(type);
        if (before == previous.end())
            continue;
        row.count = entry.count - before->second.count;
        row.totalSize = entry.totalSize - before->second.totalSize;
    }
}

void ConnectionManager::AddAddressResolver(std::unique_ptr<NetworkAddressResolver> resolver)
{
    if (resolver != nullptr)
        resolvers.push_back(std::move(resolver));
}

// Packs the address and port into one map key, both left in network byte order. A stored address
// of 0x0100007F and a stored port of 0x5000 give 0x0100007F5000, so two different sources never
// share a key.
uint64_t ConnectionManager::SourceKey(const sockaddr_in& source)
{
    return static_cast<uint64_t>(source.sin_addr.s_addr) << 16 | source.sin_port;
}

void ConnectionManager::AddAddressResolver(std::unique_ptr<NetworkAddressResolver> resolver, const sockaddr_in& source)
{
    if (resolver == nullptr)
        return;
    // The index only borrows the pointer; the list owns the handshake. A second handshake from the
    // same source takes over the index entry, while the earlier one stays in the list and keeps
    // running.
    resolversBySource[SourceKey(source)] = resolver.get();
    resolvers.push_back(std::move(resolver));
}

NetworkAddressResolver* ConnectionManager::FindAddressResolver(const sockaddr_in& source) const
{
    const auto found = resolversBySource.find(SourceKey(source));
    return found != resolversBySource.end() ? found->second : nullptr;
}

void ConnectionManager::ForgetAddressResolver(const NetworkAddressResolver* resolver)
{
    // Matches on the pointer, not the source, so an old handshake that ends does not remove the
    // entry of a newer one from the same address.
    std::erase_if(resolversBySource, [resolver](const auto& entry) { return entry.second == resolver; });
}

size_t ConnectionManager::CountLiveAddressResolvers() const
{
    // Finished handshakes that UpdateAddressResolvers has yet to remove are not counted.
    return static_cast<size_t>(std::count_if(resolvers.begin(), resolvers.end(),
                                             [](const auto& resolver) { return !resolver->IsDone(); }));
}

void ConnectionManager::UpdateAddressResolvers()
{
    // The handshakes run from a list of their own: one that ends an attempt may make the role
    // discard every handshake (ClearAddressResolvers), which then takes effect after the loop.
    std::list<std::unique_ptr<NetworkAddressResolver>> running;
    running.swap(resolvers);
    resolversRunning = true;
    resolversCleared = false;
    // The loop stops as soon as the handshakes are discarded. The one that caused it is still
    // owned by the local list, so its own call can return before it is destroyed.
    for (auto it = running.begin(); it != running.end() && !resolversCleared;)
    {
        (*it)->Update();
        if (!resolversCleared && (*it)->IsDone())
        {
            (*it)->Cleanup();
            // The index entry has to go before the erase, or FindAddressResolver could return a
            // pointer to a destroyed handshake.
            ForgetAddressResolver(it->get());
            it = running.erase(it);
        }
        else
            ++it;
    }
    FinishRunningResolvers(running);
}

// Offers the packet to each handshake in list order until one of them causes the list to be
// cleared. Handshakes added during the loop do not see this packet.
void ConnectionManager::HandleResolverPacket(NetPacket* packet)
{
    if (packet == nullptr)
        return;
    std::list<std::unique_ptr<NetworkAddressResolver>> running;
    running.swap(resolvers);
    resolversRunning = true;
    resolversCleared = false;
    for (const auto& resolver : running)
    {
        resolver->HandlePacket(packet);
        if (resolversCleared)
            break;
    }
    FinishRunningResolvers(running);
}

// Delivers to one handshake, which the manager must own. The whole list is still moved aside, so
// that a ClearAddressResolvers made from inside the call cannot destroy the handshake while it is
// running.
void ConnectionManager::HandleResolverPacket(NetworkAddressResolver* resolver, NetPacket* packet)
{
    if (resolver == nullptr || packet == nullptr)
        return;
    std::list<std::unique_ptr<NetworkAddressResolver>> running;
    running.swap(resolvers);
    resolversRunning = true;
    resolversCleared = false;
    resolver->HandlePacket(packet);
    FinishRunningResolvers(running);
}

// Ends a run begun by swapping the list out. Normally the handshakes go back in front; after a
// clear they stay in the caller's local list and are destroyed when the caller returns.
void ConnectionManager::FinishRunningResolvers(std::list<std::unique_ptr<NetworkAddressResolver>>& running)
{
    resolversRunning = false;
    // Handshakes made meanwhile come after the ones that ran.
    if (!resolversCleared)
        resolvers.splice(resolvers.begin(), running);
    resolversCleared = false;
}

void ConnectionManager::ClearAddressResolvers()
{
    // During a run this list holds only handshakes added since the run began; the flag below tells
    // the run to drop the rest. Ones added after the clear survive it.
    resolvers.clear();
    resolversBySource.clear();
    if (resolversRunning)
        resolversCleared = true;
}

// Turns received bytes into a packet and hands it to the controller. Returns false for missing
// bytes, data shorter than a header, no controller or a type the engine makes no packet for.
bool ConnectionManager::DeliverReceived(const uint8_t* bytes, uint32_t size, int senderHost)
{
    if (gEngine == nullptr || bytes == nullptr || size < NetPacketHeader::Size())
        return false;
    NetworkControllerBase* controller = gEngine->GetNetworkController();
    if (controller == nullptr)
        return false;
    // The size check above has to come first, since Deserialize gets no length. The type read here
    // decides which packet class is created.
    NetPacketHeader header;
    header.Deserialize(bytes);
    std::unique_ptr<NetPacket> packet(gEngine->CreateNetPacket(header.type));
    if (packet == nullptr)
        return false;
    // Before the bytes are read: the references in them check it as they spawn.
    packet->SetSenderHostID(senderHost);
    packet->CopyInbound(bytes, static_cast<int>(size));
    packet->FinishObjectProcessing();
    // The controller gets a borrowed pointer: the packet is destroyed when this method returns.
    controller->ProcessPacket(packet.get());
    return true;
}

void ConnectionManager::SendNetworkFailure(const std::string& reason, bool aborted, const std::string& action)
{
    // The event lives on the stack, so it exists only for the duration of this call.
    const GameEvent_NetworkFailure event(reason, aborted, action);
    EventManager::Get()->Send(&event, kNetworkFailureEventId);
}

} // namespace GAME
