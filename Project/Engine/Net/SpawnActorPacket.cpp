/*
 * Sends and reads a single entity reference, with PrepareOutBuffer and CopyInbound mirroring each
 * other.
 */
#include "Engine/Net/SpawnActorPacket.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"

namespace GAME {

SpawnActorPacket::SpawnActorPacket() : ObjectInteractionPacket(kType), object(this) {}

SpawnActorPacket::~SpawnActorPacket() = default;

unsigned SpawnActorPacket::PrepareOutBuffer()
{
    // The mark must be set before Add writes the reference, as it governs what is written.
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
}

bool SpawnActorPacket::CheckObjects(int)
{
    // The host argument is ignored, so no host is filtered out here.
    return true;
}

} // namespace GAME
