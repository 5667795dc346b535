#pragma once

#include "Engine/Net/NetworkShim.h"

namespace GAME {

// The router of the offline role: nothing is sent.
class StubNetworkShim : public NetworkShim
{
public:
    StubNetworkShim();
    ~StubNetworkShim() override;
};

} // namespace GAME
