#pragma once

#include "Engine/Net/NetworkShim.h"

namespace GAME {

// The router of the joining role.
class ClientNetworkShim : public NetworkShim
{
public:
    ClientNetworkShim();
    ~ClientNetworkShim() override;
};

} // namespace GAME
