/*
 * Carries a chat line through the packet buffers as name, message, kind byte and recipient list,
 * in the same order both ways. Reading goes straight into the members, and validity is asked once
 * at the end, where a failure empties all four.
 */
#include "Engine/Net/Packets/ChatPacket.h"

#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

ChatPacket::ChatPacket() : NetPacket(kType) {}

ChatPacket::~ChatPacket() = default;

unsigned ChatPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(playerName);
    out.Add(message);
    // Where char is signed, a kind of 200 goes out as -56, and the cast in CopyInbound turns it
    // back into 200.
    const char kindByte = static_cast<char>(kind);
    out.Add(&kindByte);
    out.Add(&recipients);
    return out.Done();
}

void ChatPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(playerName);
    in.Remove(message);
    char kindByte = 0;
    in.Remove(&kindByte);
    kind = static_cast<uint8_t>(kindByte);
    recipients.clear();
    in.Remove(&recipients);
    if (!in.IsValid()) {
        playerName.clear();
        message.clear();
        kind = 0;
        recipients.clear();
    }
}

std::string ChatPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Player Name: ", playerName, 0);
    describer.Describe("Message: ", message, 0);
    return describer.GetDescription();
}

} // namespace GAME
