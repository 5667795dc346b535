#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"

namespace GAME {

// What the quest window hands its trees when a quest's journal entry is
// added or changed.
struct UIQuestLogUpdate
{
    Name questName;
    std::string parentTitleTag;
    std::string titleTag;
    std::string textTag;
    std::string rewardTag;
    int32_t gold = 0;
    int32_t experience = 0;
    int32_t skillPoints = 0;
    int32_t attributePoints = 0;
    bool completed = false;
    bool notify = false;
};

// One reward line for the entry titleTag under the group parentTitleTag.
struct UIQuestRewardUpdate
{
    std::string parentTitleTag;
    std::string titleTag;
    std::u16string line;
};

constexpr uint32_t kQuestLogChangedEventId = 44;

// Sent when a quest's journal entry was added or updated; the quest window
// plays its sound, announces the quest or opens the journal by the flags.
struct GameEvent_QuestLogChanged : GameEvent
{
    GameEvent_QuestLogChanged() : GameEvent(kQuestLogChangedEventId) {}

    Name questName;
    bool playSound = false;
    bool announce = false;
    bool openJournal = false;
    bool markerCleared = false;
};

} // namespace GAME
