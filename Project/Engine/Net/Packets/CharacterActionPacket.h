#pragma once

#include <cstdint>

#include "Engine/Net/Packets/ObjectInteractionPacket.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;

// The base of the packets that carry a character's actions. It writes an optional move that
// must precede the action, then lets the derived packet write its own fields.
//
// Wire form behind the header: a flag byte (1 when the pre-move block follows); when set, the
// target (WorldVec3 form), the target id and skill id (u32 each) and the speed (f32); then
// what Serialize writes.
class CharacterActionPacket : public ObjectInteractionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(74);

    explicit CharacterActionPacket(PACKET_TYPE type = kType);
    ~CharacterActionPacket() override;

    unsigned PrepareOutBuffer() override;
    // Reads the pre-move block, then Deserialize. A packet that comes short keeps no pre-move
    // data and its references forget what they read; a derived packet checks
    // `buffer.IsValid()` at the end of its Deserialize and keeps none of its other fields
    // either when it is false.
    void CopyInbound(const unsigned char* data, int length) override;

    bool hasPreMoveData = false;
    WorldVec3 preMoveTarget;
    uint32_t preMoveTargetId = 0;
    uint32_t preMoveSkillId = 0;
    float preMoveSpeed = 0.0f;

protected:
    // The derived packet's own fields, written after the pre-move block and read back in the
    // same order; nothing in the base.
    virtual void Serialize(NetPacketOutBuffer& buffer);
    virtual void Deserialize(NetPacketInBuffer& buffer);
};

} // namespace GAME
