#pragma once

#include "Engine/Net/Packets/ObjectInteractionPacket.h"

namespace GAME {

// An object packet that goes to every host: the check before sending always passes and
// leaves the references' replication marks as they are, so the packet decides itself which
// references travel with the data to create their objects. Received, it finishes its
// references like any object packet.
class ObjectContainerPacket : public ObjectInteractionPacket
{
public:
    explicit ObjectContainerPacket(PACKET_TYPE type);
    ~ObjectContainerPacket() override;

    bool CheckObjects(int host) override;
};

} // namespace GAME
