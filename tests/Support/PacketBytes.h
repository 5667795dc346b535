#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// The bytes a packet sends: header and payload, as written by PrepareOutBuffer.
inline std::vector<uint8_t> BytesOf(NetPacket& packet)
{
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    return std::vector<uint8_t>(bytes, bytes + packet.GetOutBufferSize());
}

} // namespace GAME
