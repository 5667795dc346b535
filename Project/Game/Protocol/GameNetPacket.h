#pragma once

#include <string>

#include "Engine/Net/Packets/NetPacket.h"
#include "Game/Protocol/MessagePeerRule.h"

namespace GAME {

class MessageFields;

// A game message with a fixed layout: its values are listed once (Fields), in wire order, and
// that one list writes, reads, describes and clears them. A received packet that comes short
// keeps its starting values and reports itself incomplete; the controllers apply only whole
// packets. Each class states who may send it (MessagePeerRule).
class GameNetPacket : public NetPacket, public MessagePeerRule
{
public:
    unsigned PrepareOutBuffer() final;
    void CopyInbound(const unsigned char* data, int length) final;
    std::string GetPacketDescription(bool withByteMap) override;

    bool IsComplete() const { return complete; }

protected:
    explicit GameNetPacket(PACKET_TYPE type) : NetPacket(type) {}

    virtual void Fields(MessageFields& fields) = 0;

private:
    bool complete = false;
};

// The game message classes by type id (17 to 73, 128 to 136, but for the action and
// configuration-command packets and the engine's own); null for any other id.
NetPacket* CreateGameMessagePacket(PACKET_TYPE type);

} // namespace GAME
