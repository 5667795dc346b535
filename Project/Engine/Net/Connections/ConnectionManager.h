#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Framework/Options.h"
#include "Engine/Net/Connections/HostTable.h"
#include "Engine/Net/Connections/NetworkAddressResolver.h"
#include "Engine/Net/NetworkFrameStats.h"
#include "Engine/Net/Packets/PacketType.h"
#include "Engine/Net/Transport/UdpSocket.h"

namespace GAME {

class NetPacket;
class NetworkConnection;
class NetworkEntityList;
class SBServer;

// What a peer, honest or not, can make a role hold: the connect handshakes in progress at
// once (a server's; one per source address and port) and how long each may take to finish,
// the bytes of packets being rebuilt from fragments on each link, and the packets a server
// takes from one client a second (the rest are dropped; a client over the bound for
// floodSeconds seconds in a row is disconnected).
struct NetworkLimits
{
    static constexpr unsigned kDefaultHandshakes = 64;
    static constexpr size_t kDefaultFragmentBytesPerLink = 1024u * 1024u;
    static constexpr unsigned kDefaultHandshakeMilliseconds = 10000;
    static constexpr unsigned kDefaultPacketsPerClientSecond = 300;
    static constexpr unsigned kDefaultFloodSeconds = 3;

    unsigned handshakes = kDefaultHandshakes;
    size_t fragmentBytesPerLink = kDefaultFragmentBytesPerLink;
    unsigned handshakeMilliseconds = kDefaultHandshakeMilliseconds;
    unsigned packetsPerClientSecond = kDefaultPacketsPerClientSecond;
    unsigned floodSeconds = kDefaultFloodSeconds;
};

// The engine's session manager: the one object through which the rest of the system sends and
// receives packets, whatever role the machine plays (joining, hosting, offline). It owns the
// control socket on the listening port, the host table with its link states, the link to the
// server, the connect handshakes in progress and the frame statistics; each role adds its own
// receiving and sending. The engine creates the three roles at initialisation and runs the
// current one every frame.
class ConnectionManager
{
public:
    static constexpr int kDefaultListeningPort = Options::kDefaultListeningPort;
    static constexpr int kDefaultFirstConnectionPort = Options::kDefaultFirstLinkPort;
    // BindConnection: two passes of this many ports, the second this far past the first.
    static constexpr int kBindAttemptsPerPass = 20;
    static constexpr int kBindPassGap = 100;
    // The game's name at the matchmaking service.
    static constexpr const char16_t* kMatchmakingGameName = u"rurov1";
    // What the matchmaking service's patch check knows this product by.
    static constexpr int kPatchProductId = 10863;
    static constexpr int kPatchDistributionId = 1264;

    // The virtual operations keep the order in which the roles extend them.
    virtual ~ConnectionManager();

    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // The per-frame service of the control socket, the server link, the internet and LAN
    // start, the entity list and the control socket's errors. The roles run it first.
    virtual void Update(int elapsedMilliseconds);
    // The role's own reaction to a received packet; nothing in the base.
    virtual void HandlePacket(NetPacket* packet);
    // Binds the control socket, makes a fresh server link, turns logging and statistics off.
    virtual bool Initialize();
    // When initialised: closes the control socket, forgets the local host id, starts the link
    // ports over and stops the internet and LAN parts. True.
    virtual bool Shutdown();
    virtual bool InitializeForLAN();
    virtual void ShutdownInternet();
    virtual void ShutdownLAN();
    virtual bool ConnectToLANServer(in_addr address, unsigned short port, ADDRESS_RESOLVER_TYPE type);
    virtual bool InitiateConnectToInternetHost(const char* address, unsigned short port, unsigned short queryPort,
                                               SBServer* server);
    virtual bool ConnectToInternetHost(int socketHandle, const sockaddr_in* remote, int tag);
    virtual bool ConnectToInternetHost(const char* address, unsigned short port);
    virtual bool DisconnectFromServer();
    // Tells the host why (when a reason is given), marks it removed, tells the controller and
    // the entity list, then tells the remaining hosts that it left.
    virtual void DisconnectHost(int hostId, const char* reason);
    // From a server, to one host, behind the link-state filter. The caller keeps the packet.
    virtual bool SendPacketToHost(NetPacket& packet, int hostId);
    // From a client, to the server; from a server, to every connected client. The caller
    // keeps the packet. False when the role sends nothing.
    virtual bool SendPacket(NetPacket& packet);
    // To the game's server; the caller keeps the packet. False when the role sends nothing.
    virtual bool SendPacketToServer(NetPacket& packet);
    // To the hosts that know the objects; false when the role sends nothing.
    virtual bool SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& objectIds);
    virtual void DumpHostTable();
    virtual void DumpStats();
    virtual void DumpStatsToString(std::string& out);
    // Network order; the option networkLocalAddress when set, else the host-name lookup.
    virtual in_addr GetLocalIP();
    virtual std::string GetLocalIPString();
    // The role's replication list; null for none.
    virtual NetworkEntityList* GetNetworkEntityList();

protected:
    virtual bool StartInternet();
    virtual bool StartLAN();
    // A new handshake of the role's family for the type; null in the base.
    virtual NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type);
    virtual void InitializeControlSocket();

public:
    bool IsInitialized() const { return initialized; }
    bool IsLANInitialized() const { return lanStarted; }
    bool IsLANRequested() const { return lanRequested; }
    // The internet state (the matchmaking service's availability, then the role's start).
    bool InitializeForInternet();
    bool IsInternetInitialized() const { return internetStarted; }
    bool IsInternetInitializeFailed() const { return internetInitializeFailed; }
    bool IsServiceAvailable() const { return serviceAvailable; }
    // Until this, Update starts neither LAN nor internet service.
    void GlobalEnableNetwork() { networkGloballyEnabled = true; }
    bool IsNetworkGloballyEnabled() const { return networkGloballyEnabled; }
    // The largest number of live hosts, held at 14 so that every id fits four bits.
    void SetMaxHosts(unsigned count) { hostTable.SetMaxHosts(count); }
    void EnableHeartbeat(bool enable) { heartbeatEnabled = enable; }
    bool IsHeartbeatEnabled() const { return heartbeatEnabled; }
    bool IsConnectedToServer() const { return connectedToServer; }
    void SetConnectedToServer(bool connected) { connectedToServer = connected; }

    // Also passed to the control socket, the server link and every host's link.
    void SetNetworkLogging(bool enable);
    bool GetNetworkLogging() const { return networkLogging; }
    // Also passed to the server link and every host's link.
    void SetNetworkStatisticsGathering(bool enable);
    bool GetNetworkStatisticsGathering() const { return statisticsGathering; }

    in_addr GetPublicIP() const { return publicAddress; }
    void SetPublicIP(in_addr address) { publicAddress = address; }
    // The control socket's port: the option networkListeningPort, or what SetListeningPort
    // chose before Initialize (two roles side by side in one process).
    int GetListeningPort() const { return listeningPort; }
    void SetListeningPort(int port) { listeningPort = port; }
    // The first port links bind (the option networkFirstLinkPort); where Shutdown starts over.
    int GetFirstConnectionPort() const { return firstConnectionPort; }
    void SetFirstConnectionPort(int port);
    int GetNextConnectionPort() const { return nextConnectionPort; }
    // -1 while none; 0 on a server; on a client the id its server gave it.
    int GetLocalHostID() const { return localHostId; }
    void SetLocalHostID(int hostId) { localHostId = hostId; }
    // The host id of object ids made while no session exists: the largest number of live
    // hosts plus one.
    int GetOfflineHostID() const { return static_cast<int>(hostTable.GetMaxHosts()) + 1; }
    // The machine's host name; empty when the socket layer cannot tell.
    static std::string FindLocalHostName();
    // The first IPv4 address of the named host (network order); 0 when the lookup fails.
    static in_addr FindLocalIP(const std::string& hostName);
    // The server link's ping while initialised, else 0.
    unsigned GetPing() const;

    // The bounds of NetworkLimits; a new fragment limit reaches the links at once.
    const NetworkLimits& GetLimits() const { return limits; }
    void SetLimits(const NetworkLimits& newLimits);
    // Connect requests a server turned away because as many handshakes were in progress.
    uint64_t GetRefusedHandshakeCount() const { return refusedHandshakes; }

    // The link-state filter: a host whose link is enabled takes everything, one in the
    // control state only control packets; anything else (unknown, removed) nothing.
    bool IsSendOk(int hostId, PACKET_CLASS packetClass) const;
    bool IsReceiveOk(int hostId, PACKET_CLASS packetClass) const;

    // Whether a link's queued socket errors end it: false for none, true as soon as one is not
    // a passing condition (would block, in progress, already, no address family, no buffers,
    // try again).
    static bool IsSocketErrorFatal(const std::vector<int>& errors);

    // ---- Patch check and download through the matchmaking service ----
    // Asks the service for a newer version (blocking); false, with `available`
    // false, when no check could be made.
    bool CheckForPatch(bool* available);
    // The check's answer, from the kit's patch callback.
    void UpdatePatchStatus(bool available, const char16_t* versionName, const char16_t* url);
    // Starts downloading the offered patch into the user folder. False without
    // an offer, for a version name that is not a plain file name, when the
    // file cannot be made or the download is refused.
    bool DownloadPatch();
    void CancelPatchDownload();
    // The kit's download steps: bytes of `request`, and its end.
    void UpdatePatchDownloadStatus(int request, int64_t received, int64_t total, const char* buffer, int64_t length);
    void CompletePatchDownload(int request, int result);
    unsigned GetDownloadFileSize() const { return downloadFileSize; }
    unsigned GetDownloadBytesReceived() const { return downloadBytesReceived; }
    bool IsDownloadComplete() const { return downloadComplete; }
    bool IsDownloadSuccessful() const { return downloadSuccessful; }
    // The file of the latest download; empty before the first.
    const std::string& GetPatchFilePath() const { return patchFilePath; }

    const NetworkFrameStats& GetNetworkFrameStats() const { return frameStats; }
    const NetworkFrameStats& GetNetworkTotalFrameStats() const { return totalStats; }

    // What the handshakes use of their manager.
    HostTable& GetHostTable() { return hostTable; }
    const HostTable& GetHostTable() const { return hostTable; }
    UdpSocket& GetControlSocket() { return controlSocket; }
    NetworkConnection* GetServerConnection() { return serverConnection.get(); }
    // Sends one packet outside any link to the address, recreating a control socket that was
    // shut down; true when the socket took all its bytes.
    bool SendControlPacket(const sockaddr_in& to, NetPacket& packet);
    const std::list<std::unique_ptr<NetworkAddressResolver>>& GetAddressResolvers() const { return resolvers; }

protected:
    ConnectionManager();

    // Deletes the previous list and takes this one.
    void SetEntityList(NetworkEntityList* list);
    // Binds the link to the next free link port on the local address: two passes of 20 ports,
    // 100 apart; the port, or -1 after 40 failures.
    int BindConnection(NetworkConnection* connection);
    // A new unbound server link in place of the old one.
    void ResetServerConnection();
    // Hands the server link over to the caller, leaving none.
    std::unique_ptr<NetworkConnection> TakeServerConnection();
    // This link in place of the server link (one over a socket a NAT negotiation made).
    void SetServerConnection(std::unique_ptr<NetworkConnection> connection);
    // A role whose internet start failed asks no more until InitializeForInternet runs again.
    void SetServiceAvailable(bool available) { serviceAvailable = available; }
    // The key the matchmaking service knows this game by: the option networkMatchmakingKey.
    static std::u16string GetMatchmakingSecretKey();
    // The frame record becomes the difference between fresh totals and the previous ones.
    // With allHosts every host's link but host 0's (the server's own loopback) counts, else
    // the server link alone.
    void UpdateFrameStats(bool allHosts);
    // The current table with the counts and total bytes of types the previous one also has
    // made differences; names and sizes stay the current ones.
    static void SubtractPacketCounts(const NetPacketCounterTable& current, const NetPacketCounterTable& previous,
                                     NetPacketCounterTable& result);

    // The handshakes: every frame updated, and cleaned up and deleted once done.
    void AddAddressResolver(std::unique_ptr<NetworkAddressResolver> resolver);
    // One found again by the source address and port of the datagrams that drive it.
    void AddAddressResolver(std::unique_ptr<NetworkAddressResolver> resolver, const sockaddr_in& source);
    NetworkAddressResolver* FindAddressResolver(const sockaddr_in& source) const;
    // Handshakes not yet done.
    size_t CountLiveAddressResolvers() const;
    void CountRefusedHandshake() { ++refusedHandshakes; }
    // A link made by this role takes its limits.
    void ApplyLimits(NetworkConnection& connection) const;
    void UpdateAddressResolvers();
    // Gives the packet to every handshake in progress.
    void HandleResolverPacket(NetPacket* packet);
    // Gives the packet to one handshake in progress, as safely.
    void HandleResolverPacket(NetworkAddressResolver* resolver, NetPacket* packet);
    // Discards every handshake; safe from inside a handshake's own update or handling.
    void ClearAddressResolvers();

    // Hands received bytes to the program: the engine's packet factory makes a packet of its
    // type, which learns the host of the link the bytes came over (`senderHost`; what decides
    // which objects the packet may spawn), reads the bytes, finishes its object references
    // and goes to the network controller; then it is deleted. False when no packet of that
    // type can be made or no controller takes it.
    bool DeliverReceived(const uint8_t* bytes, uint32_t size, int senderHost);

    // Sends the failure event (56) to the program.
    static void SendNetworkFailure(const std::string& reason, bool aborted, const std::string& action);

private:
    // The availability check's answer, once it has one.
    void PollAvailability();
    // Puts the handshakes that ran back in front of any made meanwhile, unless they were
    // discarded meanwhile.
    void FinishRunningResolvers(std::list<std::unique_ptr<NetworkAddressResolver>>& running);

    static uint64_t SourceKey(const sockaddr_in& source);
    void ForgetAddressResolver(const NetworkAddressResolver* resolver);

    std::list<std::unique_ptr<NetworkAddressResolver>> resolvers;
    std::unordered_map<uint64_t, NetworkAddressResolver*> resolversBySource;
    NetworkLimits limits;
    uint64_t refusedHandshakes = 0;
    bool resolversRunning = false;
    bool resolversCleared = false;
    bool initialized = false;
    bool internetStarted = false;
    bool availabilityCheckPending = false;
    bool serviceAvailable = false;
    bool internetInitializeFailed = false;
    bool lanRequested = false;
    bool lanStarted = false;
    bool networkGloballyEnabled = false;
    HostTable hostTable;
    in_addr localAddress{};
    in_addr publicAddress{};
    int localHostId = -1;
    int firstConnectionPort = kDefaultFirstConnectionPort;
    int nextConnectionPort = kDefaultFirstConnectionPort;
    int listeningPort = kDefaultListeningPort;
    UdpSocket controlSocket;
    bool heartbeatEnabled = true;
    std::unique_ptr<NetworkConnection> serverConnection;
    bool connectedToServer = false;
    bool networkLogging = false;
    bool statisticsGathering = false;
    std::unique_ptr<NetworkEntityList> entityList;
    NetworkFrameStats frameStats;
    NetworkFrameStats totalStats;

    // Patch state.
    void ClosePatchFile();
    void FailPatchDownload();
    bool patchChecked = false;
    bool patchAvailable = false;
    std::u16string patchUrl;
    std::u16string patchVersionName;
    int patchRequest = -1;
    unsigned downloadFileSize = 0;
    unsigned downloadBytesReceived = 0;
    bool downloadComplete = false;
    bool downloadSuccessful = false;
    std::FILE* patchFile = nullptr;
    std::string patchFilePath;
};

} // namespace GAME
