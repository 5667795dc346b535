#include "Game/Protocol/ActionPackets.h"

#include <new>

#include "Engine/Net/NetPacketDescriber.h"
#include "Engine/Net/NetPacketInBuffer.h"
#include "Engine/Net/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"

namespace GAME {

namespace {

void AddByte(NetPacketOutBuffer& buffer, int32_t value)
{
    const char byte = static_cast<char>(value & 0xff);
    buffer.Add(&byte);
}

int32_t RemoveByte(NetPacketInBuffer& buffer)
{
    char byte = 0;
    buffer.Remove(&byte);
    return static_cast<unsigned char>(byte);
}

bool InRegion(const WorldVec3& position)
{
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
    SetPacketClass(PACKET_CLASS_DATA);
}

void GameCharacterActionPacket::Serialize(NetPacketOutBuffer& buffer)
{
    buffer.Add(&actor);
    SerializeFields(buffer);
}

void GameCharacterActionPacket::Deserialize(NetPacketInBuffer& buffer)
{
    buffer.Remove(&actor);
    DeserializeFields(buffer);
    complete = buffer.IsValid();
}

std::string GameCharacterActionPacket::GetPacketDescription(bool withByteMap)
{
    NetPacketDescriber describer(this, withByteMap);
    describer.Describe(actorLabel, actor, 0);
    DescribeFields(describer);
    return describer.GetDescription();
}

CharacterAction* GameCharacterActionPacket::RebuildAction() const
{
    CharacterAction* action = BuildAction();
    if (action != nullptr && hasPreMoveData)
        action->SetPreMoveData(preMoveTarget, preMoveTargetId, preMoveSkillId, preMoveSpeed);
    return action;
}

void TargetActionPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&targetId);
}

void TargetActionPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&targetId);
}

void TargetActionPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Target ID: ", targetId, 0);
}

// ---- 75, 76: idles ----

IdleActionPacket::IdleActionPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void IdleActionPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&position);
}

void IdleActionPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&position);
}

CharacterAction* IdleActionPacket::BuildAction() const
{
    return new IdleAction(actor.GetId());
}

LongIdleActionPacket::LongIdleActionPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void LongIdleActionPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&position);
}

void LongIdleActionPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&position);
}

CharacterAction* LongIdleActionPacket::BuildAction() const
{
    return new LongIdleAction(actor.GetId());
}

// ---- 77, 78: moves ----

MoveToPacket::MoveToPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void MoveToPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&targetId);
    buffer.Add(&start);
    buffer.Add(&destination);
    buffer.Add16Bit(&skillNumber);
    buffer.Add(&speed);
    AddByte(buffer, animationType);
}

void MoveToPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&targetId);
    buffer.Remove(&start);
    buffer.Remove(&destination);
    buffer.Remove16Bit(&skillNumber);
    buffer.Remove(&speed);
    animationType = RemoveByte(buffer);
}

void MoveToPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Target ID: ", targetId, 0);
    describer.Describe("Start Location: ", start, 0);
    describer.Describe("World Location: ", destination, 0);
    describer.Describe("Skill Number: ", skillNumber, 0);
    describer.Describe("Speed: ", speed, 0);
    describer.Describe("Anim Type: ", static_cast<int>(animationType), 0);
}

CharacterAction* MoveToPacket::BuildAction() const
{
    if (!InRegion(start) || !InRegion(destination))
        return nullptr;
    return new MoveToAction(actor.GetId(), start, destination, targetId, skillNumber, speed,
                            static_cast<AnimationSet_Type>(animationType));
}

WalkPacket::WalkPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void WalkPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&targetId);
    buffer.Add(&start);
    buffer.Add(&destination);
}

void WalkPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&targetId);
    buffer.Remove(&start);
    buffer.Remove(&destination);
}

void WalkPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Target ID: ", targetId, 0);
    describer.Describe("Start Location: ", start, 0);
    describer.Describe("World Location: ", destination, 0);
}

CharacterAction* WalkPacket::BuildAction() const
{
    if (!InRegion(start) || !InRegion(destination))
        return nullptr;
    return new WalkAction(actor.GetId(), start, destination, targetId);
}

// ---- 79, 80: items ----

PickUpItemPacket::PickUpItemPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void PickUpItemPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&itemId);
    buffer.Add(&position);
}

void PickUpItemPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&itemId);
    buffer.Remove(&position);
}

void PickUpItemPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Item ID: ", itemId, 0);
}

CharacterAction* PickUpItemPacket::BuildAction() const
{
    if (!CharacterExists(actor.GetId()))
        return nullptr;
    return new PickUpAction(actor.GetId(), itemId);
}

UseItemPacket::UseItemPacket() : PositionedActionPacket(kType, "Entity ID: ") {}

void UseItemPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&itemId);
    buffer.Add(&position);
}

void UseItemPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&itemId);
    buffer.Remove(&position);
}

void UseItemPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Item ID: ", itemId, 0);
}

CharacterAction* UseItemPacket::BuildAction() const
{
    if (!CharacterExists(actor.GetId()))
        return nullptr;
    return new UseAction(actor.GetId(), itemId);
}

// ---- 81: attack ----

AttackPacket::AttackPacket() : PositionedActionPacket(kType, "Attacker ID: ") {}

void AttackPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&defenderId);
    buffer.Add(&location);
    buffer.Add16Bit(&skillNumber);
    const unsigned int wideSeed = seed;
    buffer.Add16Bit(&wideSeed);
    buffer.Add(&position);
}

void AttackPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&defenderId);
    buffer.Remove(&location);
    buffer.Remove16Bit(&skillNumber);
    unsigned int wideSeed = 0;
    buffer.Remove16Bit(&wideSeed);
    seed = static_cast<uint16_t>(wideSeed);
    buffer.Remove(&position);
}

void AttackPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Defender ID: ", defenderId, 0);
    describer.Describe("Location: ", location, 0);
    describer.Describe("Skill Number: ", skillNumber, 0);
    describer.Describe("Seed: ", static_cast<unsigned>(seed), 0);
}

CharacterAction* AttackPacket::BuildAction() const
{
    return new AttackAction(actor.GetId(), defenderId, location, skillNumber, seed, TargetLeadingData());
}

// ---- 82 to 85: reactions ----

TakeStunPacket::TakeStunPacket() : GameCharacterActionPacket(kType, "Parent ID: ") {}

CharacterAction* TakeStunPacket::BuildAction() const
{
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

void DiePacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&deathHandlerIds);
}

void DiePacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    std::vector<uint32_t> read;
    buffer.Remove(&read);
    if (buffer.IsValid())
        deathHandlerIds.insert(deathHandlerIds.end(), read.begin(), read.end());
}

void DiePacket::DescribeFields(NetPacketDescriber& describer)
{
    for (uint32_t id : deathHandlerIds)
        describer.Describe("Death Handler Id: ", id, 0);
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

PlayAnimationActionPacket::PlayAnimationActionPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void PlayAnimationActionPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&animationType);
    const uint32_t* digest = animationName.GetDigest();
    for (int i = 0; i < Name::kWordCount; ++i) {
        const unsigned int word = digest[i];
        buffer.Add(&word);
    }
    buffer.Add(&speedModifier);
    buffer.Add(&loop);
    buffer.Add(&iteration);
}

void PlayAnimationActionPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&animationType);
    uint32_t digest[Name::kWordCount] = {};
    for (uint32_t& word : digest) {
        unsigned int value = 0;
        buffer.Remove(&value);
        word = value;
    }
    animationName.SetDigest(digest);
    buffer.Remove(&speedModifier);
    buffer.Remove(&loop);
    buffer.Remove(&iteration);
}

void PlayAnimationActionPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("Animation Type: ", static_cast<int>(animationType), 0);
    describer.Describe("Speed Modifier: ", speedModifier, 0);
    describer.Describe("Loop: ", loop, 0);
    describer.Describe("Iteration: ", iteration, 0);
}

CharacterAction* PlayAnimationActionPacket::BuildAction() const
{
    return new PlayAnimationAction(actor.GetId(), static_cast<AnimationSet_Type>(animationType), animationName,
                                   speedModifier, loop, iteration);
}

EngageNpcPacket::EngageNpcPacket() : TargetActionPacket(kType, "Entity ID: ") {}

CharacterAction* EngageNpcPacket::BuildAction() const
{
    return new EngageNpcAction(actor.GetId(), targetId, false, false);
}

// ---- 91, 92 ----

SpawnActionPacket::SpawnActionPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

CharacterAction* SpawnActionPacket::BuildAction() const
{
    return new SpawnAction(actor.GetId());
}

RespawnPacket::RespawnPacket() : GameCharacterActionPacket(kType, "Entity ID: ") {}

void RespawnPacket::SerializeFields(NetPacketOutBuffer& buffer)
{
    buffer.Add(&respawnCoords);
}

void RespawnPacket::DeserializeFields(NetPacketInBuffer& buffer)
{
    buffer.Remove(&respawnCoords);
}

void RespawnPacket::DescribeFields(NetPacketDescriber& describer)
{
    describer.Describe("RespawnCoords: ", respawnCoords, 0);
}

CharacterAction* RespawnPacket::BuildAction() const
{
    return new RespawnAction(actor.GetId(), respawnCoords);
}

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
