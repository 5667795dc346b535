#include "Engine/Net/LinkPackets.h"

#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

RemoveClientPacket::RemoveClientPacket() : NetPacket(kType)
{
    SetPacketClass(PACKET_CLASS_CONTROL);
}

RemoveClientPacket::~RemoveClientPacket() = default;

unsigned RemoveClientPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&clientHostId);
    return out.Done();
}

void RemoveClientPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&clientHostId);
    if (!in.IsValid())
        clientHostId = 0;
}

} // namespace GAME
