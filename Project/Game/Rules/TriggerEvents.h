#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/EventManager.h"

namespace GAME {

// Game event 19: a dynamic grid entrance had its first update: its id and
// object name.
constexpr uint32_t kDynGridEntranceSpawnEventId = 19;
struct GameEvent_DynGridEntranceSpawn : GameEvent
{
    GameEvent_DynGridEntranceSpawn() : GameEvent(kDynGridEntranceSpawnEventId) {}

    uint32_t objectId = 0;
    std::string objectName;
};

// Game event 29: a reward notice for the quest window: the reward text, with
// the placement values the notice has always carried (read by no one).
constexpr uint32_t kRewardNoticeEventId = 29;
struct GameEvent_RewardNotice : GameEvent
{
    GameEvent_RewardNotice() : GameEvent(kRewardNoticeEventId) {}

    std::u16string text;
    float x = 160.0f;
    float y = 717.0f;
    float unused[3] = {0.0f, 0.0f, 0.0f};
    float scale = 0.4f;
    uint32_t reserved[2] = {0, 0};
    float durationMs = 3000.0f;
};

} // namespace GAME
