/*
 * Moves one int through the packet layer: out to a send buffer, back in from received bytes, and
 * into text for a description.
 */
#include "Engine/Diagnostics/RemoteLogPacket.h"

#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

RemoteLogPacket::RemoteLogPacket(int value_) : NetPacket(kType), value(value_) {}

RemoteLogPacket::~RemoteLogPacket() = default;

unsigned RemoteLogPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&value);
    return out.Done();
}

void RemoteLogPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    int received = 0;
    in.Remove(&received);
    // Reading into a local first means a truncated packet cannot replace the member with the
    // placeholder 0.
    if (in.IsValid())
        value = received;
}

std::string RemoteLogPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("data: ", value, 0);
    return describer.GetDescription();
}

} // namespace GAME
