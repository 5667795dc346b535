#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetworkPacketCreatorBase.h"

namespace GAME {

// A data packet for transport tests: a number and a payload of any length.
class NumberedTestPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(40);

    NumberedTestPacket();
    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;

    uint32_t number = 0;
    std::vector<uint8_t> payload;
};

// Makes the engine's link packets (connect handshake, ready, disconnects, heartbeats, resend
// requests, acknowledgements, fragments) and NumberedTestPacket; null for any other type.
class LinkTestPacketCreator : public NetworkPacketCreatorBase
{
public:
    NetPacket* Create(PACKET_TYPE type) override;
};

} // namespace GAME
