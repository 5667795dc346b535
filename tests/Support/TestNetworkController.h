#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Net/NetworkControllerBase.h"

namespace GAME {

// A program's network controller that answers every call with nothing and
// records the calls tests watch; derive from it to watch more.
class TestNetworkController : public NetworkControllerBase
{
public:
    void HandlePacket(NetPacket*) override {}
    void RemoveHost(int) override {}
    void Update() override {}
    void SendChatMessage(const std::u16string&) override {}
    void SendSessionInfo(int) override {}
    void AddEntityToHost(int host, Entity* entity) override;
    void RemoveEntitiesFromHost(int host, const std::vector<Entity*>& entities) override;
    void OnEntityAddedToWorld(Entity* entity, bool accepted) override;
    void OnEntitySpawnFailed(unsigned objectId) override;
    int GetPositionUpdateCount() override { return 0; }
    bool SendClientReady() override { return true; }
    void ResetJoinState() override {}
    bool IsJoinComplete() override { return false; }
    void AckEntity(unsigned) override {}

    std::vector<std::pair<int, Entity*>> addedToHost;
    std::vector<std::pair<int, std::vector<Entity*>>> removedFromHost;
    std::vector<std::pair<Entity*, bool>> addedToWorld;
    std::vector<unsigned> spawnFailed;
};

} // namespace GAME
