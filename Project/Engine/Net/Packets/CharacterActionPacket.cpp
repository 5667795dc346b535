/*
 * Writes and reads the optional pre-move block, then hands the same buffer to the derived packet's
 * Serialize or Deserialize, so both directions must keep one field order. Reading fills locals
 * first and changes the pre-move members only once the whole packet has proved valid.
 */
#include "Engine/Net/Packets/CharacterActionPacket.h"

#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

CharacterActionPacket::CharacterActionPacket(PACKET_TYPE type) : ObjectInteractionPacket(type) {}

CharacterActionPacket::~CharacterActionPacket() = default;

unsigned CharacterActionPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&hasPreMoveData);
    if (hasPreMoveData)
    {
        out.Add(&preMoveTarget);
        out.Add(&preMoveTargetId);
        out.Add(&preMoveSkillId);
        out.Add(&preMoveSpeed);
    }
    Serialize(out);
    return out.Done();
}

void CharacterActionPacket::CopyInbound(const unsigned char* data, int length)
{
    NetPacketInBuffer in(&GetHeader(), data, length);
    bool hasPreMove = false;
    WorldVec3 target = preMoveTarget;
    uint32_t targetId = 0;
    uint32_t skillId = 0;
    float speed = 0.0f;
    in.Remove(&hasPreMove);
    if (hasPreMove)
    {
        in.Remove(&target);
        in.Remove(&targetId);
        in.Remove(&skillId);
        in.Remove(&speed);
    }
    Deserialize(in);
    // Asked after Deserialize, so a shortfall in the derived fields drops the pre-move block as
    // well.
    if (!in.IsValid())
    {
        hasPreMoveData = false;
        ResetRegisteredIds();
        return;
    }
    hasPreMoveData = hasPreMove;
    // Without the flag the members keep their earlier values, so hasPreMoveData must be tested
    // before they are used.
    if (hasPreMove)
    {
        preMoveTarget = target;
        preMoveTargetId = targetId;
        preMoveSkillId = skillId;
        preMoveSpeed = speed;
    }
}

void CharacterActionPacket::Serialize(NetPacketOutBuffer&) {}

void CharacterActionPacket::Deserialize(NetPacketInBuffer&) {}

} // namespace GAME
