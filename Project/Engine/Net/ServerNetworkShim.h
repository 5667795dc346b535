#pragma once

#include "Engine/Net/NetworkShim.h"

namespace GAME {

// The router of the hosting role.
class ServerNetworkShim : public NetworkShim
{
public:
    ServerNetworkShim();
    ~ServerNetworkShim() override;

    // Sends the command's packet, then deletes the command: every machine
    // runs it when the server relays it, this one included.
    void SendConfigCommand(ActorConfigCommand* command) override;
};

} // namespace GAME
