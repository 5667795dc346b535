#pragma once

#include <cstdint>
#include <vector>

#include "Support/LittleEndianBytes.h"

namespace GAME {

// The expected bytes of a packet's payload, value by value (LittleEndianBytes), and the whole
// packet with its header in front: what it builds is the yardstick the packet classes are held to.
class WorldPacketByteBuilder : public LittleEndianBytes
{
public:
    const std::vector<uint8_t>& Payload() const { return Get(); }

    // The 16-byte header (size, type, host id in the low nibble of the flags, sequence,
    // two authentication words), then the payload.
    std::vector<uint8_t> Packet(uint8_t type, uint8_t hostId = 0, uint32_t sequence = 0) const
    {
        LittleEndianBytes packet;
        packet.U16(static_cast<uint16_t>(16 + Size()))
            .U8(type)
            .U8(static_cast<uint8_t>(hostId & 0x0F))
            .U32(sequence)
            .U32(0)
            .U32(0)
            .Append(Get());
        return packet.Get();
    }
};

} // namespace GAME
