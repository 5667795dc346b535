#pragma once

#include "Engine/Net/Packets/ObjectContainerPacket.h"
#include "Engine/Net/Packets/SmartObjectId.h"

namespace GAME {

// Asks a host to create an entity: one reference to it, always sent with the data the
// receiver needs to make it, whether or not the host already has it (a host that has it
// drops the duplicate when it finishes the packet).
class SpawnActorPacket : public ObjectContainerPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(31);

    SpawnActorPacket();
    ~SpawnActorPacket() override;

    // Marks the reference for replication and writes it.
    unsigned PrepareOutBuffer() override;
    // Reads the reference; FinishObjectProcessing creates the entity. A packet that comes
    // short keeps nothing.
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    // The entity to spawn.
    SmartObjectId& GetObjectReference() { return object; }
    const SmartObjectId& GetObjectReference() const { return object; }

private:
    SmartObjectId object;
};

} // namespace GAME
