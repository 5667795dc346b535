#pragma once

#include "Engine/Net/NetworkShim.h"

namespace GAME {

// The router of the offline role: nothing is sent.
class StubNetworkShim : public NetworkShim
{
public:
    StubNetworkShim();
    ~StubNetworkShim() override;

    // Offline nothing travels: both leave what they are given untouched (the
    // command too stays with the caller).
    void SendCharacterAction(CharacterAction* action) override;
    void SendConfigCommand(ActorConfigCommand* command) override;
};

} // namespace GAME
