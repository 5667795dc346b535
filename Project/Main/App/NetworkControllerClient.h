#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Main/App/NetworkController.h"

namespace GAME {

// The joining role's controller: applies what the server sends, runs the client's side of the
// join handshake, reports the player's position twice a second of game time and batches the
// acknowledgements of replicated entities into one of each kind a frame. Main thread only.
class NetworkControllerClient : public NetworkController
{
public:
    // Game time between two position reports.
    static constexpr int kPositionReportMs = 500;

    NetworkControllerClient();
    ~NetworkControllerClient() override;

    void ProcessPacket(NetPacket* packet) override;
    void Update() override;
    // Sends the player's spawn and basic information; the host is not used.
    void SendJoinInfo(int host) override;
    void OnEntityAdded(Entity* entity, bool accepted) override;
    void OnReplicationFailed(unsigned objectId) override;
    unsigned GetFrustumUpdateCount() override { return positionReports; }
    void SendClientReady() override;
    void ResetJoinState() override;
    // Both the join information sent and the server's word that the spawn is complete.
    bool IsJoinComplete() override { return spawnComplete && joinInfoSent; }
    void AckEntity(unsigned objectId) override;

private:
    void SendPositionReport();
    void RemoveEntities(NetPacket& packet);
    void InitializeWorld(NetPacket& packet);
    void Warp(NetPacket& packet);
    void AddReplicatedPlayer(NetPacket& packet);
    void AddReplicatedEntity(NetPacket& packet);

    std::vector<uint32_t> acknowledged;
    std::vector<uint32_t> failed;
    bool spawnComplete = false;
    bool joinInfoSent = false;
    bool ready = false;
    GameTimer positionTimer;
    unsigned positionReports = 0;
};

} // namespace GAME
