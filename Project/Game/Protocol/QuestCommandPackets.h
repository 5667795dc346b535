/*
 * Declares the messages, types 61 to 73, that carry a win, quest commands, pet changes and the
 * balance level. Each concrete packet hands its own kType to the base, holds its data in public
 * members that the sender fills in, and has its own MayComeFromClient rule. Bodies that are alike
 * share a base: ObjectFlagPacket for an id with a flag, PetBonusPacket for a pet bonus. A new
 * packet needs a type number that no other one uses.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Engine/World/WorldVec3.h"
#include "Game/Protocol/GameNetPacket.h"

namespace GAME {

// Game state and the commands quests and pet menus give to characters the server governs.

// One object and what to set on it: the win's player, a fixed item's lock, a grid entrance,
// a monster's skills.
class ObjectFlagPacket : public GameNetPacket
{
public:
    uint32_t objectId = 0;
    // The derived class gives the flag its meaning, and the default is the false side of it: an
    // untouched lock packet says unlocked, an untouched entrance packet says not open.
    bool flag = false;

protected:
    ObjectFlagPacket(PACKET_TYPE type, const char* idLabel, const char* flagLabel)
        : GameNetPacket(type), idLabel(idLabel), flagLabel(flagLabel)
    {
    }
    // Shared by the derived packets, so a change here alters the body of all four of them.
    void Fields(MessageFields& fields) override;

private:
    // The labels are kept as bare pointers, not copied, so they must outlive the packet; the
    // derived classes pass string literals, which do.
    const char* idLabel;
    const char* flagLabel;
};

class GameWonPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(61);
    GameWonPacket() : GameNetPacket(kType) {}
    // The check is not const because asking it can use something up, such as a bought item or
    // trade gold, so one message should be put to it once.
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t playerId = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// flag: the pet goes back to its own team.
class UnJoinLeaderPacket : public ObjectFlagPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(62);
    UnJoinLeaderPacket() : ObjectFlagPacket(kType, "Pet Id: ", "RevertTeam: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// Names a target both by object id and by position. QuestCommandWalkPacket carries the same data
// except for idTag, so a new field here may be needed there too.
class QuestCommandMovePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(63);
    QuestCommandMovePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::string idTag;
    uint32_t characterId = 0;
    uint32_t targetId = 0;
    WorldVec3 targetPosition;
    bool allowInterruptions = false;

protected:
    void Fields(MessageFields& fields) override;
};

class QuestCommandWalkPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(64);
    QuestCommandWalkPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t characterId = 0;
    uint32_t targetId = 0;
    WorldVec3 targetPosition;
    bool allowInterruptions = false;

protected:
    void Fields(MessageFields& fields) override;
};

// The animation travels as a number, unlike the skill in QuestCommandUseSkillPacket, which travels
// by name.
class QuestCommandPlayAnimationPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(65);
    QuestCommandPlayAnimationPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    std::string idTag;
    uint32_t characterId = 0;
    uint32_t animation = 0;
    bool looping = false;
    bool allowInterruptions = false;

protected:
    void Fields(MessageFields& fields) override;
};

// The place is given by an object id, locationId, where the move and walk commands carry
// coordinates.
class QuestCommandUseSkillPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(66);
    QuestCommandUseSkillPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t characterId = 0;
    uint32_t targetId = 0;
    uint32_t locationId = 0;
    std::string skillName;
    bool allowInterruptions = false;

protected:
    void Fields(MessageFields& fields) override;
};

// flag: locked.
class QuestCommandLockFixedItemPacket : public ObjectFlagPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(67);
    QuestCommandLockFixedItemPacket() : ObjectFlagPacket(kType, "Object Id: ", "Locked: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// flag: open.
class QuestCommandOpenDynGridEntrancePacket : public ObjectFlagPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(68);
    QuestCommandOpenDynGridEntrancePacket() : ObjectFlagPacket(kType, "Object Id: ", "Open: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// flag: skills on.
class QuestCommandEnableMonsterSkillsPacket : public ObjectFlagPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(69);
    QuestCommandEnableMonsterSkillsPacket() : ObjectFlagPacket(kType, "Object Id: ", "OnOff: ") {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

// Has a number in place of a flag, which is why it does not derive from ObjectFlagPacket.
class MonsterUseControllerPacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(70);
    MonsterUseControllerPacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    uint32_t objectId = 0;
    // 0 normal, 1 aggressive, 2 defensive; one byte on the wire.
    uint8_t controllerType = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// Concerns no single object, so it carries the level alone; the level is signed, unlike the one in
// PetBonusPacket.
class GameBalanceUpdatePacket : public GameNetPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(71);
    GameBalanceUpdatePacket() : GameNetPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
    int32_t level = 0;

protected:
    void Fields(MessageFields& fields) override;
};

// The common body of setting and removing a pet bonus. It has no kType of its own; the derived
// packets differ only in their type number and their client rule, so the type alone tells whether
// the bonus is set or removed.
class PetBonusPacket : public GameNetPacket
{
public:
    uint32_t ownerId = 0;
    std::string bonusName;
    uint32_t level = 0;

protected:
    using GameNetPacket::GameNetPacket;
    void Fields(MessageFields& fields) override;
};

class SetPetBonusPacket : public PetBonusPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(72);
    SetPetBonusPacket() : PetBonusPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

class RemovePetBonusPacket : public PetBonusPacket
{
public:
    static constexpr PACKET_TYPE kType = static_cast<PACKET_TYPE>(73);
    RemovePetBonusPacket() : PetBonusPacket(kType) {}
    bool MayComeFromClient(ClientClaimCheck& check) const override;
};

} // namespace GAME
