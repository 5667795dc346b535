#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Net/Connections/ConnectionManager.h"

namespace GAME {

class Engine;
class NetworkEntityList;

// A joining or hosting manager without a network: every packet a role sends
// is serialized at once and kept, with where it goes, until the next Update
// (the frame's send step). A client stamps its packets with its host id once
// it has one; a server stamps them 0. The hosting one keeps a plain entity
// list.
class RecordingConnectionManager : public ConnectionManager
{
public:
    enum class Role
    {
        Client,
        Server
    };
    // Where a packet sent to the server or to every host goes.
    static constexpr int kEveryHost = -1;

    explicit RecordingConnectionManager(Role role);
    ~RecordingConnectionManager() override;

    // Puts a recording client and server in the engine's place.
    static void Install(Engine& engine);
    // The engine's active manager as a recording one; null when it is not.
    static RecordingConnectionManager* Active(Engine& engine);
    // What the engine's active manager sent: nothing when it does not record
    // (the offline role sends nothing).
    static const std::vector<std::vector<uint8_t>>& SentBy(Engine& engine);

    void Update(int milliseconds) override;
    bool SendPacketToServer(NetPacket& packet) override;
    bool SendPacket(NetPacket& packet) override;
    bool SendPacketToHost(NetPacket& packet, int hostId) override;
    NetworkEntityList* GetNetworkEntityList() override;

    const std::vector<std::vector<uint8_t>>& GetOutgoingPackets() const { return outgoing; }
    const std::vector<int>& GetOutgoingDestinations() const { return outgoingDestinations; }
    // Per packet: sent to the server (a server's own loopback) rather than to hosts.
    const std::vector<bool>& GetOutgoingToServer() const { return outgoingToServer; }

private:
    void Record(NetPacket& packet, int destination, bool toServer = false);

    Role role;
    std::unique_ptr<NetworkEntityList> entityList;
    std::vector<std::vector<uint8_t>> outgoing;
    std::vector<int> outgoingDestinations;
    std::vector<bool> outgoingToServer;
};

} // namespace GAME
