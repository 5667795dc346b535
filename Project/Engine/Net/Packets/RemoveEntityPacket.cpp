/*
 * Carries one list of entity ids: PrepareOutBuffer writes the vector as the body's single field
 * and CopyInbound takes it back with the matching call, so the two must change together.
 */
#include "Engine/Net/Packets/RemoveEntityPacket.h"

#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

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

std::string RemoveEntityPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Heading("Entity IDs: ", 0);
    // Ids are listed in wire order, duplicates included; an empty list leaves just the heading.
    for (uint32_t id : entityIds)
        describer.Describe("ID: ", id, 0);
    return describer.GetDescription();
}

} // namespace GAME
