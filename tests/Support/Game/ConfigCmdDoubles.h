#pragma once

#include <vector>

#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"
#include "Game/Protocol/ConfigCmdReceiver.h"
#include "Support/TestNetworkController.h"

namespace GAME {

// Makes the configuration-command packets by type, nothing else.
class ConfigCmdPacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override;
};

// A network controller that applies every received configuration-command
// packet on this machine and keeps what became of each.
class ConfigCmdReplayController : public TestNetworkController
{
public:
    void ProcessPacket(NetPacket* packet) override;

    std::vector<ReceivedCommandResult> results;
};

} // namespace GAME
