#pragma once

#include <string>

#include "Engine/Net/NetPacket.h"
#include "Game/Protocol/ActionPacketFields.h"

namespace GAME {

// A game message whose values are walked once, in wire order, by Fields:
// written, read back or described the same way. A received packet that
// comes short keeps its default values and is not complete.
class FieldsPacket : public NetPacket
{
public:
    explicit FieldsPacket(PACKET_TYPE type) : NetPacket(type) {}

    unsigned PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool withByteMap) override;

    // Read whole; a packet never received counts as complete.
    bool IsComplete() const { return complete; }

protected:
    virtual void Fields(ActionPacketFields& fields) = 0;
    // Back to the values of a new packet.
    virtual void Reset() = 0;

private:
    bool complete = true;
};

} // namespace GAME
