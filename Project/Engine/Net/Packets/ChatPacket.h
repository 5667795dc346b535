#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// A chat line: who says it, what, its kind, and the players (object ids) meant to receive it;
// an empty list means everybody.
class ChatPacket : public NetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(18);

    ChatPacket();
    ~ChatPacket() override;

    unsigned PrepareOutBuffer() override;
    // A packet that comes short, or whose recipient count does not fit its bytes, keeps
    // nothing: empty name and text, kind 0, no recipients.
    void CopyInbound(const unsigned char* data, int length) override;
    // The name and the message; kind and recipients are not shown.
    std::string GetPacketDescription(bool withByteMap) override;

    std::u16string playerName;
    std::u16string message;
    uint8_t kind = 0;
    std::vector<uint32_t> recipients;
};

} // namespace GAME
