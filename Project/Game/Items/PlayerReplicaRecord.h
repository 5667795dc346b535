#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/SkillReplicaTransfer.h"
#include "Game/Rules/Team.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/Inventory/InventoryReplica.h"

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;

// The payload of a player's spawn packet: everything another machine needs
// to show the hero, read and waiting to be applied.
struct PlayerReplicaRecord
{
    std::u16string name;
    WorldCoords coords;
    CharacterBioReplicaInfo bio;
    Team team;
    uint32_t level = 0;
    uint32_t experience = 0;
    uint32_t money = 0;
    std::string texture;
    std::vector<DurationDamageReplication> damage;
    std::vector<FixedDurationDamageReplication> fixedDamage;
    SkillReplicaTransfer skills;
    std::vector<InventoryReplica> inventory;
    uint32_t actionState = 0;
    bool moving = false;
    WorldVec3 pathTarget;
    uint32_t targetId = 0;
    uint32_t targetSkill = 0;

    // The payload, in its order; the moving flag ends it unless set.
    void Write(NetPacketOutBuffer& buffer) const;
    // False for data that comes short or counts more than its bytes hold.
    // With freshItemIds the items' object ids are read as 0.
    bool Read(NetPacketInBuffer& buffer, bool freshItemIds);
    // A float as the payload carries it: truncated, 0 below 0.
    static uint32_t Truncate(float value);
};

} // namespace GAME
