#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/Inventory/InventoryReplica.h"
#include "Game/Skills/SkillReplicaTransfer.h"

namespace GAME {

// The payload of a player's spawn packet, read and waiting to be applied.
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
};

} // namespace GAME
