#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Triggers/QuestTriggerFixture.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {

class Character;
class RecordingControllerAI;

// Keeps the reward notices (29), journal records (30) and skill-point
// announcements (50) that reach the event manager.
class RewardActionEventLog : public EventHandlerInterface
{
public:
    RewardActionEventLog();
    ~RewardActionEventLog() override;
    RewardActionEventLog(const RewardActionEventLog&) = delete;
    RewardActionEventLog& operator=(const RewardActionEventLog&) = delete;

    void HandleEvent(const GameEvent* event) override;
    const char* GetHandlerTypeName() const override { return "RewardActionEventLog"; }

    std::vector<std::u16string> notices;
    size_t records = 0;
    std::vector<uint32_t> skillPointHolders;
};

// A real engine and game in single play with the local hero, one quest whose
// triggers are read from quest-file bytes, the game's outgoing calls noted by
// a recording interface, and the localized words of the rewards.
class RewardActionScene : public QuestTriggerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T& ActionOf(Trigger& trigger)
    {
        T* action = dynamic_cast<T*>(trigger.GetActionAtIdx(0));
        EXPECT_NE(action, nullptr);
        return *action;
    }
    template <class T>
    T& LoadAction(const std::string& className, const QuestKeys& keys)
    {
        return ActionOf<T>(*LoadActionTrigger(className, keys));
    }

    Character& Hero();
    // A character of the class under that object name, driven by a
    // controller that notes the quest commands it is handed.
    uint32_t MakeDriven(const char* className, const std::string& name);
    RecordingControllerAI* ControllerOf(uint32_t character);
    // The repository hears that the creature (or entity) of that name had its
    // first update.
    void CreatureAppears(const std::string& name, uint32_t id);
    void EntityAppears(const std::string& name, uint32_t id);

    // The engine and the rules take the client or server role, their packets
    // kept by a recording connection manager.
    void BeClient();
    void BeServer();
    // What the role sent, of one packet type, in order; the queue is emptied.
    std::vector<std::vector<uint8_t>> TakeSent(int type);

    // The quest's state block of the action, written and read back into the
    // same action of a trigger loaded anew from the same quest-file keys.
    static std::vector<uint8_t> SaveState(TriggerAction& action);
    static void LoadState(TriggerAction& action, const std::vector<uint8_t>& bytes);

    RecordingInboundInterface calls;
    bool networked = false;
};

} // namespace GAME
