#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

class NetPacket;
class NetworkEntityList;

// The base of the three network role managers (joining, hosting, offline).
// The engine object creates all three at initialisation and runs the active
// one every frame. No transport is attached yet: a manager never has a
// running game, so it has no local host id, and what a role sends waits in
// its outgoing queue, serialized, until the frame's send step drops it.
class ConnectionManager
{
public:
    virtual ~ConnectionManager();

    ConnectionManager(const ConnectionManager&) = delete;
    ConnectionManager& operator=(const ConnectionManager&) = delete;

    // The per-frame receive, dispatch and send.
    virtual void Update(int milliseconds);
    // When the role is running: closes its socket, forgets the local host id
    // and stops its internet and local-network parts. True.
    virtual bool Shutdown();
    virtual void DumpHostTable();
    virtual void DumpStats();
    // The role's replication list; null for none.
    virtual NetworkEntityList* GetNetworkEntityList();

    // Sends the packet to the game's server; the caller keeps the packet.
    // False when the role sends nothing (the base) or nothing took it.
    virtual bool SendPacketToServer(NetPacket& packet);
    // From a client, to the server; from a server, to every connected client. The caller
    // keeps the packet. False when the role sends nothing (the base, single-player play).
    virtual bool SendPacket(NetPacket& packet);

    // From a server, to one connected host. The caller keeps the packet. False when the role
    // sends nothing (the base, a client, single-player play).
    virtual bool SendPacketToHost(NetPacket& packet, int hostId);

    // The serialized packets (header and payload) sent since the last frame.
    const std::vector<std::vector<uint8_t>>& GetOutgoingPackets() const { return outgoing; }
    // Where each of them goes: a host id, or kEveryHost for the server or all hosts.
    static constexpr int kEveryHost = -1;
    const std::vector<int>& GetOutgoingDestinations() const { return outgoingDestinations; }

    // The local host's id in the current game; -1 while it has none.
    int GetLocalHostID() const { return localHostId; }
    // The id used while the local host has none: one more than the number of
    // hosts in the host table.
    int GetOfflineHostID() const { return hostCount + 1; }

    // Whether a link's queued socket errors end it: false for none, true as soon as one is not
    // a passing condition (would block, in progress, already, no address family, no buffers,
    // try again).
    static bool IsSocketErrorFatal(const std::vector<int>& errors);

    void SetNetworkLogging(bool enable) { networkLogging = enable; }
    bool GetNetworkLogging() const { return networkLogging; }
    void SetNetworkStatisticsGathering(bool enable) { statisticsGathering = enable; }
    bool GetNetworkStatisticsGathering() const { return statisticsGathering; }

protected:
    ConnectionManager() = default;

    // Serializes the packet now (it may change or go after the call) and
    // queues its bytes for the frame's send step.
    void QueuePacket(NetPacket& packet, int destination = kEveryHost);

    // Hands a received packet to the program: the engine's packet factory
    // makes a packet of its type, which learns the host of the link the bytes
    // came over (`senderHost`; what decides which objects the packet may
    // spawn), reads the bytes, finishes its object references and goes to the
    // network controller; then it is deleted. False when no packet of that
    // type can be made or no controller takes it. Every role that receives
    // comes through here: the joining and hosting managers must pass the host
    // their link table gives the link once they have a transport.
    bool DeliverReceived(const uint8_t* bytes, uint32_t size, int senderHost);

private:
    std::vector<std::vector<uint8_t>> outgoing;
    std::vector<int> outgoingDestinations;
    int localHostId = -1;
    int hostCount = 0;
    bool networkLogging = false;
    bool statisticsGathering = false;
};

} // namespace GAME
