#pragma once

#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"

namespace GAME {

// Makes the packet object for a received type id: only the program links both libraries
// whose packet classes there are. Every packet it makes reports the type it was made for.
class NetworkPacketCreator : public NetworkPacketCreatorBase
{
public:
    // A new packet, owned by the caller; null for an id without a packet class (ids arrive
    // from the network) or when memory runs out.
    NetPacket* Create(PACKET_TYPE type) override;
};

} // namespace GAME
