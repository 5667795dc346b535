#pragma once

#include <cstdint>

#include "Engine/Net/NetworkLinkStats.h"

namespace GAME {

// A connection manager's traffic over its links: running totals, or what one frame added.
struct NetworkFrameStats
{
    uint64_t transmitPacketCount = 0;
    uint64_t receivePacketCount = 0;
    uint64_t transmitByteCount = 0;
    uint64_t compressedBytesSent = 0;
    uint64_t receiveByteCount = 0;
    uint64_t compressedBytesReceived = 0;
    int32_t socketErrorCount = 0;
    NetPacketCounterTable transmitPacketCounts;
    NetPacketCounterTable receivePacketCounts;
};

} // namespace GAME
