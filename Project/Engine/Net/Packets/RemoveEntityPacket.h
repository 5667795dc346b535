#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// Tells a client to forget entities that left its view: their object ids.
class RemoveEntityPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(19);

    RemoveEntityPacket();
    ~RemoveEntityPacket() override;

    unsigned PrepareOutBuffer() override;
    // Appends the ids read; a packet that comes short, or whose count does not fit its bytes,
    // adds none.
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    std::vector<uint32_t> entityIds;
};

} // namespace GAME
