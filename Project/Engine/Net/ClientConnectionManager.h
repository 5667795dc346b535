#pragma once

#include "Engine/Net/ConnectionManager.h"

namespace GAME {

// The joining role: connects to a server and plays its game.
class ClientConnectionManager : public ConnectionManager
{
public:
    ClientConnectionManager();
    ~ClientConnectionManager() override;

    void Update(int milliseconds) override;
    bool Shutdown() override;
};

} // namespace GAME
