#pragma once

#include <vector>

#include <cstdint>

#include "Engine/Net/ConnectionManager.h"
#include "Engine/Net/NetworkPacketCreatorBase.h"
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

// Hands received bytes to a connection manager as though they came over the
// link of `senderHost`, the way the transports do.
struct ConnectionManagerTestPeer : ConnectionManager
{
    static bool Deliver(ConnectionManager& manager, const uint8_t* bytes, uint32_t size, int senderHost)
    {
        return (manager.*&ConnectionManagerTestPeer::DeliverReceived)(bytes, size, senderHost);
    }
};

} // namespace GAME
