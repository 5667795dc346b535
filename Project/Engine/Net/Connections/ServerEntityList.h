#pragma once

#include "Engine/Core/Timer.h"
#include "Engine/Net/Connections/NetworkEntityList.h"

namespace GAME {

// The server's list: every new entity is listed for every host with an acknowledgement
// timeout, entities a host never acknowledged are forgotten for it when their time runs out,
// and the active hosts' views keep their regions live. While a host joins (20 s from its
// entry), new entities wait 15 s for their acknowledgement instead of 1 s.
class ServerEntityList : public NetworkEntityList
{
public:
    static constexpr int kJoinOperationTimeout = 15000;
    static constexpr int kJoinExtensionMilliseconds = 20000;

    ServerEntityList();
    ~ServerEntityList() override;

    void Update(int elapsedMilliseconds) override;
    // Also starts (or restarts) the join extension.
    void CreateNewClient(int host) override;
    void CreateNewClient(int host, const WorldFrustum& frustum) override;
    void AddEntityToAllClients(Entity* entity) override;
    void HandleCreatedEntity(Entity* entity) override;
    // Active hosts' views that lie in a region, in list order.
    void GetClientFrustumList(std::vector<WorldFrustum>& frustums) override;
    // Stores the view in every entry of the host; an unknown host gets an (inactive) entry.
    void UpdateFrustum(int host, const WorldFrustum& frustum) override;

private:
    void PadTimeout();

    SystemTimer joinTimer;
    bool joinExtension = false;
};

} // namespace GAME
