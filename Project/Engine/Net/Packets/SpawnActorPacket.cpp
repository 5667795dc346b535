/*
 * Wraps a single object reference as a packet body and leaves the work to SmartObjectId: sending
 * marks and writes it, and reading already makes the entity, which stays pending until the packet
 * is finished.
 */
#include "Engine/Net/Packets/SpawnActorPacket.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

// The base is built before `object`, so the packet is ready when the reference registers with it.
SpawnActorPacket::SpawnActorPacket() : ObjectContainerPacket(kType), object(this) {}

SpawnActorPacket::~SpawnActorPacket() = default;

unsigned SpawnActorPacket::PrepareOutBuffer()
{
    // Marking must precede Add, or just the bare id would be sent.
    object.MarkForReplication(true);
    LogLine(0, "Replicating entity %d in SpawnActorPacket", static_cast<int>(object.GetId()));
    NetPacketOutBuffer out(this);
    out.Add(&object);
    return out.Done();
}

void SpawnActorPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    in.Remove(&object);
    if (!in.IsValid())
        ResetRegisteredIds();
}

std::string SpawnActorPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe("Actor Object Id: ", object.GetId(), 0);
    return describer.GetDescription();
}

} // namespace GAME
