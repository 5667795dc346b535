/*
 * Runs the one Fields list of a packet to write, read or describe it; the MessageFields
 * constructor picks the mode, so the three cannot disagree on order.
 */
#include "Game/Protocol/GameNetPacket.h"

#include "Game/Protocol/MessageFields.h"

namespace GAME {

unsigned GameNetPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    MessageFields fields(out);
    Fields(fields);
    return out.Done();
}

void GameNetPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    MessageFields fields(in);
    Fields(fields);
    complete = in.IsValid();
    // Values read before the cut are already set, so a second walk without a buffer resets them.
    if (!complete) {
        MessageFields clearing;
        Fields(clearing);
    }
}

std::string GameNetPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    MessageFields fields(describer);
    Fields(fields);
    return describer.GetDescription();
}

} // namespace GAME
