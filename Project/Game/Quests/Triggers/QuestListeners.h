#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Quests/Triggers/TriggerSeams.h"

namespace GAME {

// What the server tells clients when a proxy placed its creatures: the
// proxy's name and id and the ids of what it placed.
struct QuestNetMsg_ProxySpawn
{
    std::string proxyName;
    uint32_t proxyId = 0;
    std::vector<uint32_t> primaryObjects;
    std::vector<uint32_t> accessoryObjects;
};

} // namespace GAME
