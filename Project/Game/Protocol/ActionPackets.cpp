/*
 * Defines how each character action packet is laid out on the wire and how a received one becomes
 * an action again. The base class handles the actor id and then calls the packet's Fields, so a
 * single ordered list drives writing, reading and describing alike. On the receiving side
 * CreateCharacterActionPacket picks the class from the type number, Deserialize fills it, and
 * RebuildAction calls BuildAction and adds the pre-move data. Changing the order or width of a
 * field changes the format for both ends at once.
 */
#include "Game/Protocol/ActionPackets.h"

#include "Game/Protocol/ActionPacketFields.h"

#include <new>

#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"

namespace GAME {

namespace {

bool InRegion(const WorldVec3& position)
{
    // A position without a region cannot be placed in this machine's world; the move and walk
    // packets then build no action.
    return position.GetRegion() != nullptr;
}

bool CharacterExists(uint32_t id)
{
    return ObjectManager::Get()->GetObject<Character>(id) != nullptr;
}

} // namespace

// ---- The shared part ----

GameCharacterActionPacket::GameCharacterActionPacket(PACKET_TYPE type, const char* actorLabel)
    : CharacterActionPacket(type), actorLabel(actorLabel)
{
    // Set in the shared constructor, so all the action packets go out under the same packet class.
    SetPacketClass(PACKET_CLASS_DATA);
}

void GameCharacterActionPacket::Serialize(NetPacketOutBuffer& buffer)
{
    // The actor goes ahead of the packet's own fields and outside Fields; Deserialize has to read
    // it at the same point, or every later value shifts.
    buffer.Add(&actor);
    ActionPacketFields fields(buffer);
    Fields(fields);
}

void GameCharacterActionPacket::Deserialize(NetPacketInBuffer& buffer)
{
    buffer.Remove(&actor);
    ActionPacketFields fields(buffer);
    Fields(fields);
    // Judged once, after the last field, so a cut anywhere marks the whole packet incomplete. A
    // packet built locally for sending never passes here and keeps false.
    complete = buffer.IsValid();
}

std::string GameCharacterActionPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe(actorLabel, actor, 0);
    ActionPacketFields fields(describer);
    // Values listed without a label, such as the actor's position, are left out of the text
    // although they travel.
    Fields(fields);
    return describer.GetDescription();
}

CharacterAction* GameCharacterActionPacket::RebuildAction() const
{
    CharacterAction* action = BuildAction();
    // BuildAction may refuse and return null, so the pre-move data is added only to an action that
    // exists, and only when the packet carried the block.
    if (action != nullptr && hasPreMoveData)
        action->SetPreMoveData(preMoveTarget, preMoveTargetId, preMoveSkillId, preMoveSpeed);
    return action;
}

void TargetActionPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Target ID: ", targetId);
}

// ---- 75, 76: idles ----

IdleActionPacket::IdleActionPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void IdleActionPacket::Fields(ActionPacketFields& fields)
{
    // The rebuilt IdleAction does not take the position; the receiver uses it, through
    // GetActorPosition, when the character has no controller.
    fields.Value(nullptr, position);
}

CharacterAction* IdleActionPacket::BuildAction() const
{
    return new IdleAction(actor.GetId());
}

LongIdleActionPacket::LongIdleActionPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void LongIdleActionPacket::Fields(ActionPacketFields& fields)
{
    fields.Value(nullptr, position);
}

CharacterAction* LongIdleActionPacket::BuildAction() const
{
    return new LongIdleAction(actor.GetId());
}

// ---- 77, 78: moves ----

MoveToPacket::MoveToPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void MoveToPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Target ID: ", targetId);
    fields.Value("Start Location: ", start);
    fields.Value("World Location: ", destination);
    // A skill number of 12 arrives as 12, while 0xFFFFFFFF travels as 0xFFFF and is widened back
    // to 0xFFFFFFFF.
    fields.Short("Skill Number: ", skillNumber);
    fields.Value("Speed: ", speed);
    // Reads back unsigned, so -1 is sent as 0xFF and arrives as 255.
    fields.Byte("Anim Type: ", animationType);
}

CharacterAction* MoveToPacket::BuildAction() const
{
    // Both ends of the move need a region here; if either lacks one, null is returned and the
    // receiver reports the packet as filtered.
    if (!InRegion(start) || !InRegion(destination))
        return nullptr;
    return new MoveToAction(actor.GetId(), start, destination, targetId, skillNumber, speed,
                            static_cast<AnimationSet_Type>(animationType));
}

WalkPacket::WalkPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void WalkPacket::Fields(ActionPacketFields& fields)
{
    // The same first three values as MoveToPacket, in the same order; skill, speed and animation
    // are not sent for a walk.
    fields.Value("Target ID: ", targetId);
    fields.Value("Start Location: ", start);
    fields.Value("World Location: ", destination);
}

CharacterAction* WalkPacket::BuildAction() const
{
    if (!InRegion(start) || !InRegion(destination))
        return nullptr;
    return new WalkAction(actor.GetId(), start, destination, targetId);
}

// ---- 79, 80: items ----

PickUpItemPacket::PickUpItemPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void PickUpItemPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
    fields.Value(nullptr, position);
}

CharacterAction* PickUpItemPacket::BuildAction() const
{
    // With no such character the result is null, so the receiver reports Filtered here rather than
    // NoCharacter.
    if (!CharacterExists(actor.GetId()))
        return nullptr;
    return new PickUpAction(actor.GetId(), itemId);
}

UseItemPacket::UseItemPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void UseItemPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Item ID: ", itemId);
    fields.Value(nullptr, position);
}

CharacterAction* UseItemPacket::BuildAction() const
{
    // Same condition as for picking up: the actor has to exist on this machine before the action
    // is built.
    if (!CharacterExists(actor.GetId()))
        return nullptr;
    return new UseAction(actor.GetId(), itemId);
}

// ---- 81: attack ----

AttackPacket::AttackPacket() : PositionedActionPacket(kType, "Attacker ID: ") {}

void AttackPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("Defender ID: ", defenderId);
    fields.Value("Location: ", location);
    fields.Short("Skill Number: ", skillNumber);
    // Uses the 16-bit overload: a seed of 0xFFFF is widened to 0xFFFFFFFF on reading, and the cast
    // back gives 0xFFFF again.
    fields.Short("Seed: ", seed);
    fields.Value(nullptr, position);
}

CharacterAction* AttackPacket::BuildAction() const
{
    // Target leading data does not travel, so the rebuilt attack starts with a default one.
    return new AttackAction(actor.GetId(), defenderId, location, skillNumber, seed, TargetLeadingData());
}

// ---- 82 to 85: reactions ----

TakeStunPacket::TakeStunPacket() : GameCharacterActionPacket(kType, "Parent ID: ") {}

CharacterAction* TakeStunPacket::BuildAction() const
{
    // This packet does not override Fields, so the empty base version runs and the actor id is the
    // one value available to build from.
    return new TakeStunAction(actor.GetId());
}

TakeSleepPacket::TakeSleepPacket() : GameCharacterActionPacket(kType, "Parent ID: ") {}

CharacterAction* TakeSleepPacket::BuildAction() const
{
    return new TakeSleepAction(actor.GetId());
}

ImmobilizePacket::ImmobilizePacket() : GameCharacterActionPacket(kType, "Parent ID: ") {}

CharacterAction* ImmobilizePacket::BuildAction() const
{
    return new ImmobilizeAction(actor.GetId());
}

TakeTrapPacket::TakeTrapPacket() : GameCharacterActionPacket(kType, "Parent ID: ") {}

CharacterAction* TakeTrapPacket::BuildAction() const
{
    return new TakeTrapAction(actor.GetId());
}

// ---- 86: die ----

DiePacket::DiePacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void DiePacket::Fields(ActionPacketFields& fields)
{
    // On reading, the ids are appended only if the whole list arrived; in a description each id
    // gets its own line under this label.
    fields.Ids("Death Handler Id: ", deathHandlerIds);
}

CharacterAction* DiePacket::BuildAction() const
{
    return new DieAction(actor.GetId(), deathHandlerIds);
}

// ---- 87 to 90 ----

ChatActionPacket::ChatActionPacket() : TargetActionPacket(kType, "Entity ID: ") {}

CharacterAction* ChatActionPacket::BuildAction() const
{
    return new ChatAction(actor.GetId(), targetId);
}

LookAtActionPacket::LookAtActionPacket() : TargetActionPacket(kType, "Entity ID: ") {}

CharacterAction* LookAtActionPacket::BuildAction() const
{
    return new LookAtAction(actor.GetId(), targetId);
}

PlayAnimationActionPacket::PlayAnimationActionPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void PlayAnimationActionPacket::Fields(ActionPacketFields& fields)
{
    // Sent as a full Value here, unlike in MoveToPacket, where the animation type is cut to one
    // byte.
    fields.Value("Animation Type: ", animationType);
    fields.Digest(animationName);
    fields.Value("Speed Modifier: ", speedModifier);
    fields.Value("Loop: ", loop);
    fields.Value("Iteration: ", iteration);
}

CharacterAction* PlayAnimationActionPacket::BuildAction() const
{
    return new PlayAnimationAction(actor.GetId(), static_cast<AnimationSet_Type>(animationType), animationName,
                                   speedModifier, loop, iteration);
}

EngageNpcPacket::EngageNpcPacket() : TargetActionPacket(kType, "Entity ID: ") {}

CharacterAction* EngageNpcPacket::BuildAction() const
{
    // The two flags are fixed on this side and are not read from the packet.
    return new EngageNpcAction(actor.GetId(), targetId, false, false);
}

// ---- 91, 92 ----

SpawnActionPacket::SpawnActionPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

CharacterAction* SpawnActionPacket::BuildAction() const
{
    return new SpawnAction(actor.GetId());
}

RespawnPacket::RespawnPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void RespawnPacket::Fields(ActionPacketFields& fields)
{
    fields.Value("RespawnCoords: ", respawnCoords);
}

CharacterAction* RespawnPacket::BuildAction() const
{
    return new RespawnAction(actor.GetId(), respawnCoords);
}

// Each case number has to equal the kType of the class it creates, for example 81 and
// AttackPacket; a new action packet needs its own case. Allocation does not throw, so null can
// mean lack of memory as well as an unknown type, and callers have to check for it.
GameCharacterActionPacket* CreateCharacterActionPacket(PACKET_TYPE type)
{
    switch (static_cast<int>(type)) {
    case 75: return new (std::nothrow) IdleActionPacket();
    case 76: return new (std::nothrow) LongIdleActionPacket();
    case 77: return new (std::nothrow) MoveToPacket();
    case 78: return new (std::nothrow) WalkPacket();
    case 79: return new (std::nothrow) PickUpItemPacket();
    case 80: return new (std::nothrow) UseItemPacket();
    case 81: return new (std::nothrow) AttackPacket();
    case 82: return new (std::nothrow) TakeStunPacket();
    case 83: return new (std::nothrow) TakeSleepPacket();
    case 84: return new (std::nothrow) ImmobilizePacket();
    case 85: return new (std::nothrow) TakeTrapPacket();
    case 86: return new (std::nothrow) DiePacket();
    case 87: return new (std::nothrow) ChatActionPacket();
    case 88: return new (std::nothrow) LookAtActionPacket();
    case 89: return new (std::nothrow) PlayAnimationActionPacket();
    case 90: return new (std::nothrow) EngageNpcPacket();
    case 91: return new (std::nothrow) SpawnActionPacket();
    case 92: return new (std::nothrow) RespawnPacket();
    default: return nullptr;
    }
}

} // namespace GAME
