#pragma once

#include <memory>

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The hosting role: accepts clients and replicates entities to them.
class ServerConnectionManager : public ConnectionManager
{
public:
    ServerConnectionManager();
    ~ServerConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
    // The record of which entities each client has.
    NetworkEntityList* GetNetworkEntityList() override;

private:
    std::unique_ptr<NetworkEntityList> entityList;
};

} // namespace GAME
