#pragma once

#include <utility>
#include <vector>

#include "Main/App/NetworkController.h"

namespace GAME {

class RegionLoader;

// The hosting role's controller: applies what clients send and passes it on to the other
// clients or the one it is addressed to, keeps the clients' player positions honest, brings
// joining players in (the regions around them loaded before their spawn is reported complete)
// and turns the engine's replication decisions into spawn and removal messages. Who sent a
// packet is the host of the link it came over, never what the packet says. Main thread only.
class NetworkControllerServer : public NetworkController
{
public:
    // A reported view position this far from the server's copy of the player moves it.
    static constexpr float kViewResetDistance = 10.0f;
    // A reported position whose squared separation exceeds this is corrected.
    static constexpr float kPositionErrorSquared = 100.0f;
    // The reason a host whose player's name cleans to nothing is disconnected with.
    static constexpr const char* kRefusedNameReason = "PlayerName";

    NetworkControllerServer();
    ~NetworkControllerServer() override;

    void ProcessPacket(NetPacket* packet) override;
    // Completes at most one join a frame.
    void Update() override;
    // Sends the host the world's time of day and the pet bonuses in force.
    void SendJoinInfo(int host) override;
    void AddEntityToClient(int host, Entity* entity) override;
    // One removal message, also when there is nothing to remove.
    void RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities) override;

    // Joins in arrival order: the host and its loader until the loader is done.
    size_t GetPendingJoinCount() const { return pendingJoins.size(); }

private:
    void RouteChat(NetPacket& packet, int sender);
    void UpdateClientView(NetPacket& packet, int sender);
    void CheckPositions(NetPacket& packet, int sender);
    void Acknowledge(NetPacket& packet, int sender);
    void ForgetNacked(NetPacket& packet, int sender);
    void JoinPlayer(NetPacket& packet, int sender);

    std::vector<std::pair<int, RegionLoader*>> pendingJoins;
};

} // namespace GAME
