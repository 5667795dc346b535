#pragma once

#include "Engine/Net/NetworkShim.h"

namespace GAME {

// The router of the hosting role.
class ServerNetworkShim : public NetworkShim
{
public:
    ServerNetworkShim();
    ~ServerNetworkShim() override;
};

} // namespace GAME
