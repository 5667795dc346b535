#pragma once

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// A packet known by its type and link class alone: the factory can make it and the transport
// can carry it, with no payload. Each packet type gets its own class from it; a type whose
// contents are needed later becomes a class of its own with the same name.
template <int Type, PACKET_CLASS Class = PACKET_CLASS_DATA>
class TypedPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(Type);

    TypedPacket() : NetPacket(kType) { SetPacketClass(Class); }
};

} // namespace GAME
