#pragma once

#include "Engine/Core/SmartObjectId.h"
#include "Engine/Net/ObjectInteractionPacket.h"

namespace GAME {

// Asks a host to create an entity: one reference to it, sent with the data
// the receiver needs to make it.
class SpawnActorPacket : public ObjectInteractionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(31);

    SpawnActorPacket();
    ~SpawnActorPacket() override;

    // The entity to spawn.
    SmartObjectId& GetObjectReference() { return object; }
    const SmartObjectId& GetObjectReference() const { return object; }

private:
    SmartObjectId object;
};

} // namespace GAME
