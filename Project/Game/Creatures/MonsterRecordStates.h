#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Characters/SkillReplicaTransfer.h"
#include "Game/Rules/Team.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/ItemReplicaInfo.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class NetPacketInBuffer;
class NetPacketOutBuffer;

// What a monster keeps in its level's saved state, after the actor's part.
struct MonsterLevelState
{
    uint32_t lifeState = 0;
    std::vector<UniqueId> patrolPoints;
    uint16_t lootSeed = 0;
    uint16_t lootLevel = 0;
    uint32_t leaderId = 0;
    uint32_t convertLevel = 0;
    std::string proxyParent;
    uint32_t proxySiblings = 0;
    ItemReplicaInfo perPartyMemberDrop;
    bool poppedOut = false;
    std::string treasureProxy;
    // A looping animation a quest set, replayed after the restore.
    bool hasAnimation = false;
    int32_t animationType = 0;
    bool animationLoop = false;

    void Write(BinaryWriter& writer) const;
    // False when a count, a string or a field runs past the data: nothing
    // read may then be applied.
    bool Read(BinaryReader& reader);

    bool operator==(const MonsterLevelState&) const = default;
};


// A monster's replication message, as the owning machine sends it.
struct MonsterReplica
{
    // Flag bits of the first byte.
    static constexpr uint8_t kLifeStateBits = 0x07;
    static constexpr uint8_t kAlive = 0x10;
    static constexpr uint8_t kMoving = 0x20;
    static constexpr uint8_t kTainted = 0x40;
    static constexpr uint8_t kConsecutiveIds = 0x80;

    uint8_t lifeState = 0;
    bool alive = false;
    bool moving = false;
    bool tainted = false;
    int32_t actionState = 0;
    float life = 0.0f;
    float mana = 0.0f;
    uint32_t leaderId = 0;
    uint32_t convertLevel = 0;
    uint8_t proxySiblings = 0;
    int32_t visibility = 0;
    std::string proxyParent;
    Team team;
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    // Skills and buffs, as written and as read until applied.
    SkillReplicaTransfer skillTransfer;
    // Only while alive: the equipment loot (head, neck, right hand, left
    // hand, torso, lower body, forearm, finger 1, finger 2).
    uint16_t lootSeed = 0;
    uint16_t lootLevel = 0;
    std::array<uint32_t, 9> lootIds{};
    // Only while moving.
    WorldVec3 pathTarget;
    uint32_t attackTargetId = 0;
    uint32_t attackSkillId = 0;

    // Nine ids that follow the head's one by one travel as the head's alone.
    static bool AreConsecutive(const std::array<uint32_t, 9>& ids);
    void Write(NetPacketOutBuffer& buffer) const;
    // False when the packet is cut short or a count does not fit it.
    bool Read(NetPacketInBuffer& buffer);
};

} // namespace GAME
