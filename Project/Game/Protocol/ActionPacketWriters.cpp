/*
 * Turns a live character action into a newly allocated packet holding the values another machine
 * needs to rebuild it. Each GetNetPacket starts from BeginActionPacket, which allocates the packet
 * and names the actor, then copies the action's own members across and returns a raw pointer.
 * Positioned packets also get the parent's current origin, and all but the four reactions finish
 * with LoadPreMoveData. The members set here have to agree with those the packet's Fields sends
 * and its BuildAction reads.
 */
#include "Game/Characters/CharacterActions.h"

#include <cstdint>

#include "Game/Characters/Character.h"
#include "Game/Protocol/ActionPackets.h"

// The packets that carry a character's actions to the other machines: written here, on the
// floor that knows both the actions and their packets.

namespace GAME {

namespace {

// The acting character's position when it exists.
void FillActionPosition(PositionedActionPacket& packet, const Character* parent)
{
    // With no parent the position keeps its default value and still travels, because the
    // positioned packets write it unconditionally.
    if (parent != nullptr)
        packet.position = parent->GetCoords().GetOrigin();
}

template <class Packet>
Packet* BeginActionPacket(uint32_t parentId)
{
    // The packet's constructor supplies the type number, so the template argument alone decides
    // which action the receiver builds.
    auto* packet = new Packet();
    packet->actor = parentId;
    return packet;
}

} // namespace

NetPacket* IdleAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<IdleActionPacket>(GetParentId());
    FillActionPosition(*packet, GetParent());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* LongIdleAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<LongIdleActionPacket>(GetParentId());
    FillActionPosition(*packet, GetParent());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* MoveToAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<MoveToPacket>(GetParentId());
    packet->targetId = targetId;
    packet->start = start;
    packet->destination = destination;
    // Has to fit the 16 bits that MoveToPacket sends; all bits set also survives, as 0xFFFF.
    packet->skillNumber = skillId;
    packet->speed = speed;
    // Only the low byte travels: 300 (0x12C) would arrive as 44 (0x2C).
    packet->animationType = animation;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* WalkAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<WalkPacket>(GetParentId());
    packet->targetId = targetId;
    packet->start = start;
    packet->destination = destination;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* PickUpAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<PickUpItemPacket>(GetParentId());
    packet->itemId = itemId;
    FillActionPosition(*packet, GetParent());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* UseAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<UseItemPacket>(GetParentId());
    packet->itemId = objectId;
    FillActionPosition(*packet, GetParent());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* AttackAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<AttackPacket>(GetParentId());
    packet->defenderId = targetId;
    packet->location = location;
    packet->skillNumber = skillId;
    // The packet keeps 16 bits of the seed, and the receiver builds its AttackAction with that
    // same value.
    packet->seed = seed;
    FillActionPosition(*packet, GetParent());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* TakeStunAction::GetNetPacket()
{
    return BeginActionPacket<TakeStunPacket>(GetParentId());
}

NetPacket* TakeSleepAction::GetNetPacket()
{
    return BeginActionPacket<TakeSleepPacket>(GetParentId());
}

NetPacket* ImmobilizeAction::GetNetPacket()
{
    return BeginActionPacket<ImmobilizePacket>(GetParentId());
}

NetPacket* TakeTrapAction::GetNetPacket()
{
    return BeginActionPacket<TakeTrapPacket>(GetParentId());
}

NetPacket* DieAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<DiePacket>(GetParentId());
    // The packet holds its own copy of the ids, so it does not depend on the action afterwards.
    packet->deathHandlerIds = deathHandlerIds;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* ChatAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<ChatActionPacket>(GetParentId());
    packet->targetId = partnerId;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* LookAtAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<LookAtActionPacket>(GetParentId());
    packet->targetId = targetId;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* PlayAnimationAction::GetNetPacket()
{
    // The selector name stays on this machine.
    auto* packet = BeginActionPacket<PlayAnimationActionPacket>(GetParentId());
    // animationName keeps its default here, yet its digest is still sent, since Fields writes it
    // unconditionally.
    packet->animationType = animation;
    packet->speedModifier = speed;
    packet->loop = loop;
    packet->iteration = repetitions;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* EngageNpcAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<EngageNpcPacket>(GetParentId());
    // Just the NPC's id is sent; the receiver passes false for the two remaining arguments of
    // EngageNpcAction.
    packet->targetId = npcId;
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* SpawnAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<SpawnActionPacket>(GetParentId());
    LoadPreMoveData(packet);
    return packet;
}

NetPacket* RespawnAction::GetNetPacket()
{
    auto* packet = BeginActionPacket<RespawnPacket>(GetParentId());
    packet->respawnCoords = coords;
    LoadPreMoveData(packet);
    return packet;
}

} // namespace GAME
