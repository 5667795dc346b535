#pragma once

#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

class NetPacket;

// The program's packet factory: only the program links both libraries that
// define packet classes, so the engine asks it for an object of a received
// packet's type.
class NetworkPacketCreatorBase
{
public:
    virtual ~NetworkPacketCreatorBase() = default;

    // A new packet of that type, or null for a type the factory does not know.
    virtual NetPacket* Create(PACKET_TYPE type) = 0;
};

} // namespace GAME
