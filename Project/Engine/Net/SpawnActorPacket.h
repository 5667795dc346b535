#pragma once

#include "Engine/Net/SmartObjectId.h"
#include "Engine/Net/ObjectInteractionPacket.h"

namespace GAME {

// Asks a host to create an entity: one reference to it, always sent with the data the
// receiver needs to make it, whether or not the host already has it (a host that has it
// drops the duplicate when it finishes the packet).
class SpawnActorPacket : public ObjectInteractionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(31);

    SpawnActorPacket();
    ~SpawnActorPacket() override;

    // Marks the reference for replication and writes it.
    unsigned PrepareOutBuffer() override;
    // Reads the reference; FinishObjectProcessing creates the entity.
    void CopyInbound(const unsigned char* data, int length) override;
    // Goes to every host, leaving the reference's mark alone.
    bool CheckObjects(int host) override;

    // The entity to spawn.
    SmartObjectId& GetObjectReference() { return object; }
    const SmartObjectId& GetObjectReference() const { return object; }

private:
    SmartObjectId object;
};

} // namespace GAME
