#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Net/Packets/CharacterActionPacket.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class ActionPacketFields;
class CharacterAction;
class NetPacketDescriber;

// The packets of character actions (types 75 to 92): the acting character
// first, then the action's own values, behind the optional pre-move block.
// A received packet rebuilds its action for the receiving machine.
class GameCharacterActionPacket : public CharacterActionPacket
{
public:
    // The acting character.
    SmartObjectId actor{this};

    // A received packet was read whole; a cut one keeps nothing and applies nothing.
    bool IsComplete() const { return complete; }
    // A new action with the packet's values (pre-move data included), owned by
    // the caller; null when the packet makes none here.
    CharacterAction* RebuildAction() const;
    // The actor's position, for the packets that carry it; null otherwise.
    virtual const WorldVec3* GetActorPosition() const { return nullptr; }

    std::string GetPacketDescription(bool withByteMap) override;

protected:
    GameCharacterActionPacket(PACKET_TYPE type, const char* actorLabel);

    void Serialize(NetPacketOutBuffer& buffer) final;
    void Deserialize(NetPacketInBuffer& buffer) final;
    // The packet's own values in wire order: one list serves writing,
    // reading and describing them.
    virtual void Fields(ActionPacketFields& /*fields*/) {}
    virtual CharacterAction* BuildAction() const = 0;

private:
    const char* actorLabel;
    bool complete = false;
};

// The packets that carry only the actor's position besides their own values.
class PositionedActionPacket : public GameCharacterActionPacket
{
public:
    WorldVec3 position;
    const WorldVec3* GetActorPosition() const override { return &position; }

protected:
    using GameCharacterActionPacket::GameCharacterActionPacket;
};

class IdleActionPacket : public PositionedActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(75);
    IdleActionPacket();

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class LongIdleActionPacket : public PositionedActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(76);
    LongIdleActionPacket();

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class MoveToPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(77);
    MoveToPacket();

    uint32_t targetId = 0;
    WorldVec3 start;
    WorldVec3 destination;
    // Travels in 16 bits: 0xFFFF reads back as 0xFFFFFFFF.
    uint32_t skillNumber = 0;
    float speed = 0.0f;
    // Travels as one byte.
    int32_t animationType = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class WalkPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(78);
    WalkPacket();

    uint32_t targetId = 0;
    WorldVec3 start;
    WorldVec3 destination;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class PickUpItemPacket : public PositionedActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(79);
    PickUpItemPacket();

    uint32_t itemId = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class UseItemPacket : public PositionedActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(80);
    UseItemPacket();

    uint32_t itemId = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class AttackPacket : public PositionedActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(81);
    AttackPacket();

    uint32_t defenderId = 0;
    WorldVec3 location;
    uint32_t skillNumber = 0;
    uint16_t seed = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

// The four reactions carry the actor alone and never a pre-move block.
class TakeStunPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(82);
    TakeStunPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class TakeSleepPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(83);
    TakeSleepPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class ImmobilizePacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(84);
    ImmobilizePacket();

protected:
    CharacterAction* BuildAction() const override;
};

class TakeTrapPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(85);
    TakeTrapPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class DiePacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(86);
    DiePacket();

    std::vector<uint32_t> deathHandlerIds;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

// The packets whose own value is one target id.
class TargetActionPacket : public GameCharacterActionPacket
{
public:
    uint32_t targetId = 0;

protected:
    using GameCharacterActionPacket::GameCharacterActionPacket;
    void Fields(ActionPacketFields& fields) override;
};

class ChatActionPacket : public TargetActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(87);
    ChatActionPacket();

protected:
    CharacterAction* BuildAction() const override;
};

// Sent by a look-at action; the receiving controllers drop it, since a turn
// of the head is not replayed elsewhere.
class LookAtActionPacket : public TargetActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(88);
    LookAtActionPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class PlayAnimationActionPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(89);
    PlayAnimationActionPacket();

    int32_t animationType = 0;
    // Travels as its 16 digest bytes.
    Name animationName;
    float speedModifier = 0.0f;
    bool loop = false;
    uint32_t iteration = 0;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

class EngageNpcPacket : public TargetActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(90);
    EngageNpcPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class SpawnActionPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(91);
    SpawnActionPacket();

protected:
    CharacterAction* BuildAction() const override;
};

class RespawnPacket : public GameCharacterActionPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(92);
    RespawnPacket();

    WorldCoords respawnCoords;

protected:
    void Fields(ActionPacketFields& fields) override;
    CharacterAction* BuildAction() const override;
};

// A new packet of the action type 75 to 92; null for any other type.
GameCharacterActionPacket* CreateCharacterActionPacket(PACKET_TYPE type);

} // namespace GAME
