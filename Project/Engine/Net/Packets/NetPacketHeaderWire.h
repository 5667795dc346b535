#pragma once

#include <cstdint>

namespace GAME {

struct NetPacketHeader;

// Writes the header's 16 wire bytes at `to`. Serialize writes them into the header's image;
// an out buffer writes them straight into the packet's bytes, since reading back an image
// just written in small stores stalls the processor longer than writing the bytes twice.
void WriteNetPacketHeader(const NetPacketHeader& header, uint8_t* to);

} // namespace GAME
