#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/NetworkQueue.h"

namespace GAME {

// The hosting role. It answers LAN queries while its LAN service runs, turns
// connect requests into server-side handshakes, keeps one link per joined host
// in the host table and reads their packets behind the link-state filter,
// drops hosts whose links went silent or failed, and is itself host 0: its
// own traffic to the server goes through a real link to itself and comes back
// through the same receive loop as every client's.
//
// A host acts only as the host its link is in the table: a packet's sender
// is the link's entry, never the id the packet's header claims.
class ServerConnectionManager : public ConnectionManager
{
public:
    ServerConnectionManager();
    ~ServerConnectionManager() override;

    void Update(int elapsedMilliseconds) override;
    void HandlePacket(NetPacket* packet) override;
    // The base steps, then the loopback link of host 0. A failed loopback
    // leaves the manager initialised but not connected and tells the program
    // (game event 56, "NetworkProblem", action "Play").
    bool Initialize() override;
    // Drops every host (host 0 included) and empties the table. True.
    bool Shutdown() override;
    // A server's LAN service, once started, stays started until Shutdown.
    void ShutdownLAN() override;
    // The loopback connect of host 0; only the address is used.
    bool ConnectToLANServer(in_addr address, unsigned short port, ADDRESS_RESOLVER_TYPE type) override;
    // Takes over the socket a NAT negotiation produced as a new host's link.
    bool ConnectToInternetHost(int socketHandle, const sockaddr_in* remote, int tag) override;
    bool DisconnectFromServer() override;
    // Not to host 0's own players: packets whose objects the host must not
    // see are withheld (and count as sent).
    bool SendPacketToHost(NetPacket& packet, int hostId) override;
    // To every host but 0, in table order. True.
    bool SendPacket(NetPacket& packet) override;
    // The hosting player's own traffic, through the loopback link as host 0.
    bool SendPacketToServer(NetPacket& packet) override;
    // To the host of each listed object of a client (top four bits not 0), once
    // per object; true when one was met.
    bool SendPacketToGroup(NetPacket& packet, const std::vector<unsigned>& objectIds) override;
    void DumpHostTable() override;
    void DumpStats() override;
    void DumpStatsToString(std::string& out) override;

    // The reason a client that keeps sending past the bound of packets a second is
    // disconnected with.
    static constexpr const char* kFloodingReason = "TooManyPackets";

    // A host for a link that still has to be bound (a LAN or direct
    // handshake): binds it, connects it to (address, port in host order) and
    // adds it in the control state. When every host id is taken, the oldest
    // host whose handshake has not finished is given up for it. The host id,
    // or -1 (the caller keeps the connection then).
    int CreateNewConnection(NetworkConnection* connection, in_addr address, int port, int tag);
    // The same for a link whose socket exists (NAT negotiation).
    int CreateNewConnection(NetworkConnection* connection, in_addr remote, int remotePort, in_addr local,
                            int localPort, int tag);

    // ---- Hosting on the matchmaking service ----
    // Also reports to the service when the table stops being full.
    void DisconnectHost(int hostId, const char* reason) override;
    // Drops the host whose unfinished handshake began first, if it began long enough ago for
    // its client to have verified (ServerAddressResolver::kHalfOpenGrace).
    void GiveUpOldestUnfinishedHost();
    // Ends the oldest unfinished handshake past that grace, with its host; false when none is.
    bool GiveUpOldestHalfOpenHandshake();
    // Leaves the service's listing, then the base steps.
    void ShutdownInternet() override;
    // The most packets one client sent in one of its seconds so far (dropped ones included).
    unsigned GetBusiestClientSecond() const { return busiestClientSecond; }
    // The receive queue of the hosting side; idle (no socket is given one).
    NetworkQueue& GetReceiveQueue() { return receiveQueue; }

protected:
    // The hosting side's handshake of the type.
    NetworkAddressResolver* CreateAddressResolver(ADDRESS_RESOLVER_TYPE type) override;
    // Starts reporting the game to the service: base port the listening port
    // plus one, public, with NAT negotiation. A refusal tells the program
    // (game event 56, "InternetUnknownError", action "Play").
    bool StartInternet() override;
    // Asks the service to refresh the listing, while hosting there.
    void UpdateGameSpyState();

private:
    void HandleControlSocketPacket(NetPacket* packet);
    // A connect request from the control socket or a link goes to the
    // handshake of its source address and port; a new one is made while
    // fewer than the limit are in progress (or when the oldest unfinished one
    // can be given up for it), and dropped at once when its request is refused
    // or gives no link.
    void HandleConnectRequest(NetPacket* packet);
    // A verify over a link goes to the handshake of the attempt it names.
    void HandleConnectionVerify(NetPacket* packet);
    void ReceiveFromHosts();
    void DropLostHosts();
    // Hosts past a bound of the limits: a handshake unfinished for longer than it may take, a
    // client that sent more packets than a second allows for floodSeconds seconds in a row.
    void DropBoundedHosts();
    // Counts a packet read from a client's link against its second; false when the second's
    // bound is used up (the packet is dropped).
    bool TakePacketFrom(HostTableEntry& entry);
    void CloseClientSecond(HostTableEntry& entry, int now);
    bool IsEntryPresent(const HostTableEntry* entry) const;
    bool IsTableFull() const;

    static constexpr unsigned kReceiveQueueCapacity = 1000;
    NetworkQueue receiveQueue{kReceiveQueueCapacity};
    unsigned busiestClientSecond = 0;
};

} // namespace GAME
