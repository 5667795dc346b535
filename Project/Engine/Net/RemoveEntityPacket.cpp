/*
 * Carries entityIds as the packet's whole payload: PrepareOutBuffer writes the list and
 * CopyInbound reads it back, so the two must change together to keep the formats matching.
 */
#include "Engine/Net/RemoveEntityPacket.h"

#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

RemoveEntityPacket::RemoveEntityPacket() : NetPacket(kType) {}

RemoveEntityPacket::~RemoveEntityPacket() = default;

unsigned RemoveEntityPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&entityIds);
    return out.Done();
}

void RemoveEntityPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&entityIds);
}

} // namespace GAME
