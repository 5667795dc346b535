/*
 * Builds quest files in memory, loads them through Quest::Serialize and checks the bytes written
 * back, the ids, the limits on counts and how triggers, steps and the quest complete. FileOfSteps
 * describes a quest, WriteQuestFile turns it into bytes and ReadQuest makes the live object, whose
 * switches the tests flip to fire triggers. Results come from two logs: the static one of
 * TestRecordAction holds the labels of fired actions, and QuestFileEventLog holds the quest
 * events. The fixture's quest member is destroyed after the test, before the repository.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

namespace {

// Makes a trigger with one switch condition and one recording action, so that flipping the switch
// on fires it and logs the label. Switch() relies on the switch being condition 0.
QuestFileTrigger FileTrigger(const std::string& tag, const std::string& label)
{
    QuestFileTrigger trigger;
    trigger.displayTag = tag;
    trigger.isActive = true;
    trigger.conditions.push_back({"TestCondition_Switch", "", false, false, true, false, {{"switchName", tag}}});
    trigger.actions.push_back({"TestAction_Record", "", 0.0f, {{"label", label}, {"canReFire", true}, {"waitForDialog", false}}});
    return trigger;
}

// Steps of `triggers` triggers each; every step's completion trigger
// records "<step>.done".
QuestFile FileOfSteps(const std::vector<int>& triggers)
{
    // FileOfSteps({2, 1}) gives the switches s0t0, s0t1 and s1t0, each with a label of the same
    // text, and the completion labels step0.done and step1.done. A step given 0 triggers still has
    // its completion action.
    QuestFile file;
    file.title = "Lost Ring";
    for (size_t s = 0; s < triggers.size(); ++s) {
        QuestFileStep step;
        step.name = "step" + std::to_string(s);
        step.nextTaskDescription = "task" + std::to_string(s);
        for (int t = 0; t < triggers[s]; ++t)
            step.triggers.push_back(FileTrigger("s" + std::to_string(s) + "t" + std::to_string(t),
                                                "s" + std::to_string(s) + "t" + std::to_string(t)));
        step.completion.actions.push_back(
            {"TestAction_Record", "", 0.0f, {{"label", step.name + ".done"}, {"canReFire", false}, {"waitForDialog", false}}});
        file.steps.push_back(step);
    }
    return file;
}

// The index becomes the top byte of the quest's id, so index 3 spawns it as 0x03000000. The caller
// has to destroy the quest; the tests put it in the fixture's member for that.
Quest* ReadQuest(const std::vector<uint8_t>& bytes, unsigned index = 0)
{
    IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    Quest* quest = Quest::Spawn(index << 24);
    quest->Serialize(&stream);
    return quest;
}

// The same Serialize call writes when it is given a write stream. The bytes are copied out while
// the stream, and with it the buffer, is still alive.
std::vector<uint8_t> WriteQuest(Quest* quest)
{
    IOStreamWrite stream("", IOStream::IOStreamTypeDiskPath, 0);
    quest->Serialize(&stream);
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

// Building the string from the whole range keeps zero bytes, so the search goes on past them.
bool HoldsKey(const std::vector<uint8_t>& bytes, const std::string& key)
{
    std::string text(bytes.begin(), bytes.end());
    return text.find(key) != std::string::npos;
}

// Records the quest events: 38, 39 (with its flags) and 41.
class QuestFileEventLog : public EventHandlerInterface
{
public:
    // Create the log before the quest acts, since it hears only what is sent while it is
    // registered.
    QuestFileEventLog()
    {
        for (unsigned id : {kQuestGivenEventId, kQuestCompleteEventId, kQuestUnsolvableEventId})
            EventManager::Get()->Register(id, this);
    }
    // Must name the same ids as the constructor; one left registered would leave the event manager
    // with a pointer to a dead log.
    ~QuestFileEventLog() override
    {
        for (unsigned id : {kQuestGivenEventId, kQuestCompleteEventId, kQuestUnsolvableEventId})
            EventManager::Get()->UnRegister(id, this);
    }
    void HandleEvent(const GameEvent* event) override
    {
        std::string line = std::to_string(event->eventId);
        // Only this event is of the type that has the two flags, so the cast must stay behind the
        // id check. Both flags give "39 ab", the second alone "39 -b".
        if (event->eventId == kQuestCompleteEventId) {
            const auto* complete = static_cast<const GameEvent_QuestComplete*>(event);
            line += complete->a ? " a" : " -";
            line += complete->b ? "b" : "-";
        }
        lines.push_back(line);
    }
    const char* GetHandlerTypeName() const override { return "QuestFileEventLog"; }

    std::vector<std::string> lines;
};

class QuestFileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterQuestTestTriggers(); }
    // The quest is null here when a test has already destroyed its own. Dropping the repository
    // keeps recorded firings from reaching the next test.
    void TearDown() override
    {
        Quest::Destroy(quest);
        QuestRepository::Destroy();
    }

    // The casts and lookups are unchecked: the step and trigger must exist, and condition 0 must
    // be the switch that FileTrigger put there.
    TestSwitchCondition* Switch(int step, int trigger)
    {
        return static_cast<TestSwitchCondition*>(
            quest->GetQuestStepAtIndx(step)->GetTriggerOfIdx(trigger)->GetConditionAtIdx(0));
    }
    // Labels come in firing order from a static log, so a test interested only in later firings
    // clears that log first.
    std::vector<std::string> Fired() const
    {
        std::vector<std::string> labels;
        for (const auto& firing : TestRecordAction::Log())
            labels.push_back(firing.label);
        return labels;
    }

    Quest* quest = nullptr;
};

} // namespace

TEST_F(QuestFileTest, WritingWhatWasReadGivesTheFileBack)
{
    QuestFile file = FileOfSteps({2, 0});
    file.rewardItemTag[0] = "tagRing";
    file.rewardItemTag[2] = "tagCrown";
    file.rewardGold[1] = 250;
    file.rewardXP[2] = 900;
    file.rewardSkill = 1;
    file.rewardAttr = 2;
    // These differ from what FileTrigger sets, so a field lost in reading or writing would change
    // the bytes compared below.
    file.steps[0].triggers[1].bRatchet = true;
    file.steps[0].triggers[1].actions[0].delayTime = 2.5f;
    file.steps[0].triggers[1].conditions[0].isNot = true;
    const std::vector<uint8_t> bytes = WriteQuestFile(file);

    quest = ReadQuest(bytes, 3);
    EXPECT_EQ(WriteQuest(quest), bytes);
    // Unset slots are written too: item tag 1 was given no value above, yet its key is in the
    // file.
    for (const char* key : {"this->rewardItemTag[1]", "this->rewardGold[1]", "this->rewardXP[2]"})
        EXPECT_TRUE(HoldsKey(bytes, key)) << key;

    EXPECT_EQ(quest->GetName(), "Lost Ring");
    EXPECT_EQ(quest->GetRewardItemTag(0), "tagRing");
    EXPECT_EQ(quest->GetRewardItemTag(2), "tagCrown");
    EXPECT_EQ(quest->GetRewardGold(1), 250);
    EXPECT_EQ(quest->GetRewardXP(2), 900);
    EXPECT_EQ(quest->GetRewardSkill(), 1);
    EXPECT_EQ(quest->GetRewardAttr(), 2);
    ASSERT_EQ(quest->GetStepCount(), 2);
    QuestStep* step = quest->GetQuestStepAtIndx(0);
    EXPECT_EQ(step->GetNextTaskDescription(), "task0");
    ASSERT_EQ(step->GetTriggerCount(), 2);
    Trigger* second = step->GetTriggerOfIdx(1);
    EXPECT_TRUE(second->IsRatchet());
    EXPECT_EQ(second->GetDbgParentName(), "Lost Ring");
    // quest << 24 | step << 16 | trigger << 8 | index
    EXPECT_EQ(step->GetId(), 0x03000000u);
    // Quest 3, step 0, trigger 1, index 0. Action 0 of this trigger has the same number, because
    // its own index adds nothing.
    EXPECT_EQ(second->GetId(), 0x03000100u);
    EXPECT_EQ(second->GetActionAtIdx(0)->GetId(), 0x03000100u);
    EXPECT_EQ(quest->GetQuestStepAtIndx(1)->GetId(), 0x03010000u);
    EXPECT_EQ(step->GetCompletionTrigger()->GetActionCount(), 1u);
}

TEST_F(QuestFileTest, CountsKeepTheFirst256AndEndWhereTheBlocksEnd)
{
    struct Case
    {
        const char* what;
        QuestFile file;
        int steps;
        int triggers; // of the first step
        unsigned conditions; // of its first trigger
    };
    // An id has one byte for each index, so 256 elements, 0 to 255, are the most that can be told
    // apart; 300 goes past that.
    QuestFile manySteps = FileOfSteps(std::vector<int>(300, 0));
    QuestFile manyTriggers = FileOfSteps({300});
    QuestFile manyConditions = FileOfSteps({1});
    for (int i = 1; i < 300; ++i)
        manyConditions.steps[0].triggers[0].conditions.push_back(manyConditions.steps[0].triggers[0].conditions[0]);
    // The stated counts are far above the blocks present, so reading has to stop at the end of the
    // blocks: two steps, with two triggers in the first.
    QuestFile overstated = FileOfSteps({2, 1});
    overstated.statedStepCount = 1 << 30;
    overstated.steps[0].statedTriggerCount = 1 << 30;
    overstated.steps[0].triggers[0].statedConditionCount = 1 << 30;
    overstated.steps[0].triggers[0].statedActionCount = 1 << 30;
    // Here the stated count wins over the blocks: of three triggers two are kept, and the third
    // has to be passed over to reach the step's completion trigger.
    QuestFile understated = FileOfSteps({3, 1});
    understated.statedStepCount = 1;
    understated.steps[0].statedTriggerCount = 2;
    const Case cases[] = {
        {"300 steps", manySteps, 256, 0, 0},
        {"300 triggers", manyTriggers, 1, 256, 1},
        {"300 conditions", manyConditions, 1, 1, 256},
        {"counts far too large", overstated, 2, 2, 1},
        {"counts too small", understated, 1, 2, 1},
    };
    for (const Case& c : cases) {
        quest = ReadQuest(WriteQuestFile(c.file));
        ASSERT_EQ(quest->GetStepCount(), c.steps) << c.what;
        QuestStep* step = quest->GetQuestStepAtIndx(0);
        EXPECT_EQ(step->GetTriggerCount(), c.triggers) << c.what;
        if (c.triggers > 0) {
            EXPECT_EQ(step->GetTriggerOfIdx(0)->GetConditionCount(), c.conditions) << c.what;
        }
        // No two elements share an id.
        std::vector<unsigned> ids;
        // A step, its trigger 0 and that trigger's condition 0 share one number. Bit 0x80 marks
        // the triggers and bit 0x40000000 the conditions, so that only a real clash within a kind
        // shows up. Both bits are free, as a trigger's low byte is zero and the quest's index is
        // 0.
        for (int s = 0; s < quest->GetStepCount(); ++s) {
            QuestStep* each = quest->GetQuestStepAtIndx(s);
            ids.push_back(each->GetId());
            for (int t = 0; t < each->GetTriggerCount(); ++t)
                ids.push_back(each->GetTriggerOfIdx(t)->GetId() | 0x80u);
        }
        // Null for the steps without triggers, which is why the loop tests it.
        const Trigger* first = step->GetTriggerOfIdx(0);
        for (unsigned i = 0; first != nullptr && i < first->GetConditionCount(); ++i)
            ids.push_back(first->GetConditionAtIdx(i)->GetId() | 0x40000000u);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << c.what;
        // The last step kept is whole: its completion trigger was read.
        EXPECT_EQ(quest->GetQuestStepAtIndx(c.steps - 1)->GetCompletionTrigger()->GetActionCount(), 1u) << c.what;
        Quest::Destroy(quest);
        // Otherwise TearDown would destroy the last case's quest a second time.
        quest = nullptr;
    }
}

TEST_F(QuestFileTest, AnUnknownClassIsSkippedAndTheRestOfTheTriggerLoads)
{
    QuestFile file = FileOfSteps({1});
    QuestFileTrigger& trigger = file.steps[0].triggers[0];
    // Both unknown elements go in front, so the known ones are found only if the reader gets past
    // the whole unknown block.
    trigger.conditions.insert(trigger.conditions.begin(), {"Condition_NoSuchThing", "", false, false, false, false,
                                                           {{"switchName", std::string("x")}}});
    trigger.actions.insert(trigger.actions.begin(), {"Action_NoSuchThing", "", 1.0f, {{"label", std::string("x")}}});
    quest = ReadQuest(WriteQuestFile(file));
    const Trigger* read = quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0);
    ASSERT_EQ(read->GetConditionCount(), 1u);
    EXPECT_STREQ(read->GetConditionAtIdx(0)->GetNameOfClass(), "TestCondition_Switch");
    ASSERT_EQ(read->GetActionCount(), 1u);
    EXPECT_EQ(static_cast<TestRecordAction*>(read->GetActionAtIdx(0))->label, "s0t0");
}

TEST_F(QuestFileTest, StepsCompleteOnceEachAndTheQuestOnceWithItsFlags)
{
    QuestFileEventLog events;
    quest = ReadQuest(WriteQuestFile(FileOfSteps({2, 1})));
    // One of the step's two triggers has fired, which is not enough to complete it.
    Switch(0, 0)->Flip(true);
    EXPECT_FALSE(quest->GetQuestStepAtIndx(0)->IsComplete());
    // A status change of a non-ratchet trigger marks the quest active and
    // dirty without event 38.
    EXPECT_TRUE(quest->IsActive());
    // With the quest inactive again, completing the step is what activates it and sends event 38.
    // A quest that is already active sends none, as the next test shows.
    quest->SetActive(false);
    Switch(0, 1)->Flip(true);
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete());
    EXPECT_EQ(quest->GetSummaryTag(), "task0");
    Switch(1, 0)->Flip(true);
    EXPECT_TRUE(quest->IsComplete());
    // A step's completion action comes right after the trigger that completed the step.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"s0t0", "s0t1", "step0.done", "s1t0", "step1.done"}));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"38", "39 ab"}));
    // Every firing was recorded with the repository, once.
    EXPECT_EQ(QuestRepository::Get()->GetFiredTriggers().size(), 3u);
}

TEST_F(QuestFileTest, AQuestMarkedActiveByAStatusChangeSendsNoGivenEvent)
{
    QuestFileEventLog events;
    quest = ReadQuest(WriteQuestFile(FileOfSteps({1, 1})));
    // Cleared first, so that the dirty flag checked below comes from the status change.
    quest->SetDirty(false);
    quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->OnStatusChange(false);
    EXPECT_TRUE(quest->IsActive());
    EXPECT_TRUE(quest->IsDirty());
    Switch(0, 0)->Flip(true);
    EXPECT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete());
    // No 38, since the quest was active before its step completed, and no 39, since the second
    // step is still open.
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(QuestFileTest, RatchetsNeverCompleteTheirStepAndArePolledTwice)
{
    QuestFile file = FileOfSteps({2});
    file.steps[0].triggers[1].bRatchet = true;
    quest = ReadQuest(WriteQuestFile(file));
    std::vector<Trigger*> polled;
    quest->GetActiveTriggers(polled);
    Trigger* ratchet = quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(1);
    EXPECT_EQ(std::count(polled.begin(), polled.end(), ratchet), 2);
    // The ordinary trigger once and the ratchet twice.
    EXPECT_EQ(polled.size(), 3u);

    Switch(0, 1)->Flip(true);
    Switch(0, 0)->Flip(true);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"s0t1", "s0t0"}));
    // Both triggers have fired, yet the step stays open and step0.done is missing from the labels.
    EXPECT_FALSE(quest->GetQuestStepAtIndx(0)->IsComplete());
}

TEST_F(QuestFileTest, ForcedCompletionFiresTheRemainingStepsAndCompletesOnce)
{
    QuestFileEventLog events;
    quest = ReadQuest(WriteQuestFile(FileOfSteps({1, 1, 0})));
    Switch(0, 0)->Flip(true);
    // Drops s0t0 and step0.done, which came from the normal completion of step 0.
    TestRecordAction::Log().clear();
    quest->ForceCompleteNow(false, true);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"step1.done", "step2.done"}));
    EXPECT_EQ(events.lines, (std::vector<std::string>{"38", "39 -b"}));
    // The open trigger is marked as fired without running its actions: s1t0 is not among the
    // labels above.
    EXPECT_TRUE(quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->HasFired());
    // Different flags on a quest already complete: no second event 39 follows.
    quest->ForceCompleteNow(true, true);
    EXPECT_EQ(events.lines.size(), 2u);
}

TEST_F(QuestFileTest, AnUnsolvableQuestSendsItsEventOnceAndNeverCompletes)
{
    QuestFileEventLog events;
    quest = ReadQuest(WriteQuestFile(FileOfSteps({1, 1})));
    quest->SetUnsolvable();
    quest->SetUnsolvable();
    EXPECT_TRUE(quest->IsUnsolvable());
    // An unsolvable quest also counts as complete, with its steps complete and triggers marked
    // fired, but no action runs and event 41 takes the place of 39.
    EXPECT_TRUE(quest->IsComplete());
    EXPECT_TRUE(quest->GetQuestStepAtIndx(1)->IsComplete());
    EXPECT_TRUE(quest->GetQuestStepAtIndx(1)->GetTriggerOfIdx(0)->HasFired());
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"41"}));
}

} // namespace GAME
