#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Framework/GameInfo.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// The summary of the players in the game that designer formulas read.
struct PlayerInfo
{
    unsigned averagePlayerLevel = 0;
    unsigned minPlayerLevel = 0;
    unsigned maxPlayerLevel = 0;
    unsigned numberOfPlayers = 0;
    unsigned difficulty = 0;
};

// What a player reports about itself about once a second.
struct PlayerNetHeartbeatInfo
{
    uint32_t playerId = 0;
    float life = 0.0f;
    float maxLife = 0.0f;
    float mana = 0.0f;
    float maxMana = 0.0f;
    int32_t level = 0;
    int32_t partyId = 0;
    WorldVec3 position;
    std::string cinematicTag;
    std::string classTag;
    std::vector<std::string> statusSkills;
};

// One player's entry in the player lists: the heartbeat and what changes rarely.
class PlayerNetBasicInfo
{
public:
    PlayerNetBasicInfo() = default;
    virtual ~PlayerNetBasicInfo() = default;
    PlayerNetBasicInfo(const PlayerNetBasicInfo&) = default;
    PlayerNetBasicInfo& operator=(const PlayerNetBasicInfo&) = default;

    // A heartbeat refreshes only the heartbeat part.
    PlayerNetBasicInfo& operator=(const PlayerNetHeartbeatInfo& beat)
    {
        heartbeat = beat;
        return *this;
    }

    PlayerNetHeartbeatInfo heartbeat;
    std::u16string name;
    std::string texture;
    std::vector<GameInfoAttachedInventoryItem> attachedItems;
    int32_t flagIndex = 0;
    bool isMale = false;
};

} // namespace GAME
