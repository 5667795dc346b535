#pragma once

#include <vector>

#include <cstdint>

#include "Support/ConnectionManagerTestPeer.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Game/Protocol/CharacterActionReceiver.h"
#include "Support/TestNetworkController.h"

namespace GAME {

// Makes the character-action packets by type, nothing else.
class ActionPacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override;
};

// A network controller that replays every received action packet on this
// machine and keeps what became of each.
class ActionReplayController : public TestNetworkController
{
public:
    void ProcessPacket(NetPacket* packet) override;

    std::vector<ReceivedActionResult> results;
};

} // namespace GAME
