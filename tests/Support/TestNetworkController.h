#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Net/Connections/NetworkControllerBase.h"

namespace GAME {

// A program's network controller that answers every call with nothing and
// records the calls tests watch; derive from it to watch more.
class TestNetworkController : public NetworkControllerBase
{
public:
    void ProcessPacket(NetPacket*) override {}
    void RemoveHost(int) override {}
    void Update() override {}
    void SendChat(const std::u16string&) override {}
    void SendJoinInfo(int) override {}
    void AddEntityToClient(int host, Entity* entity) override;
    void RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities) override;
    void OnEntityAdded(Entity* entity, bool accepted) override;
    void OnReplicationFailed(unsigned objectId) override;
    unsigned GetFrustumUpdateCount() override { return 0; }
    void SendClientReady() override {}
    void ResetJoinState() override {}
    bool IsJoinComplete() override { return false; }
    void AckEntity(unsigned) override {}

    std::vector<std::pair<int, Entity*>> addedToHost;
    std::vector<std::pair<int, std::vector<Entity*>>> removedFromHost;
    std::vector<std::pair<Entity*, bool>> addedToWorld;
    std::vector<unsigned> spawnFailed;
};

} // namespace GAME
