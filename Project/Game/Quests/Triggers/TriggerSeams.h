#pragma once

// The game events and listener interfaces the conditions and actions share
// with the quest repository, the quests and the hero, gathered in one place
// so that they are declared once. Their owners' headers hold the same
// declarations; this file then only includes those headers.

#include <cstdint>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"

namespace GAME {

struct GameEvent_CreatureDeath;
struct GameEvent_CreatureInitialUpdate;
struct GameEvent_GenericEntityInitialUpdate;
struct QuestNetMsg_ProxySpawn;

// Game event 20: a player began talking to an NPC.
constexpr uint32_t kConversationBeginEventId = 20;
struct GameEvent_ConversationBegin : GameEvent
{
    GameEvent_ConversationBegin() : GameEvent(kConversationBeginEventId) {}
    std::string npcName;
    uint32_t playerId = 0;
};

// Game event 30: a quest reward was given, to be recorded under a journal
// entry of the quest.
constexpr uint32_t kRewardEventId = 30;
struct GameEvent_Reward : GameEvent
{
    GameEvent_Reward() : GameEvent(kRewardEventId) {}
    bool handled = false;
    Name quest;
    int region = 0;
    std::string locationTag;
    std::string titleTag;
    std::u16string text;
};

// Game event 39: a quest completed: its handle and two flags.
constexpr uint32_t kQuestCompleteEventId = 39;
struct GameEvent_QuestComplete : GameEvent
{
    GameEvent_QuestComplete() : GameEvent(kQuestCompleteEventId) {}
    Name quest;
    bool a = false;
    bool b = false;
};

// Game event 47: a player has taken over a quest token it did not hold.
constexpr uint32_t kGotTokenEventId = 47;
struct GameEvent_GotToken : GameEvent
{
    GameEvent_GotToken() : GameEvent(kGotTokenEventId) {}

    uint32_t playerId = 0;
    std::string tokenName;
};

// What conditions and actions wait for, by entity name.
class CreatureDeathListener
{
public:
    virtual void OnCreatureDeath(const GameEvent_CreatureDeath& event) = 0;

protected:
    virtual ~CreatureDeathListener() = default;
};

class CreatureInitialUpdateListener
{
public:
    virtual void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) = 0;

protected:
    virtual ~CreatureInitialUpdateListener() = default;
};

class GenericEntityInitialUpdateListener
{
public:
    virtual void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) = 0;
    // A proxy spawn announced by the server.
    virtual void OnGenericEntityInitialUpdate_Net(const QuestNetMsg_ProxySpawn&) {}

protected:
    virtual ~GenericEntityInitialUpdateListener() = default;
};

} // namespace GAME
