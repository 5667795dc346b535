/*
 * Binds a writer, a reader or a describer to the subclass's Fields, so a new value is added in one
 * place for all three.
 */
#include "Game/Protocol/FieldsPacket.h"

namespace GAME {

unsigned FieldsPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    ActionPacketFields fields(out);
    Fields(fields);
    return out.Done();
}

void FieldsPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    ActionPacketFields fields(in);
    Fields(fields);
    complete = in.IsValid();
    // A short read may already have overwritten some fields.
    if (!complete)
        Reset();
}

std::string FieldsPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    ActionPacketFields fields(describer);
    Fields(fields);
    return describer.GetDescription();
}

} // namespace GAME
