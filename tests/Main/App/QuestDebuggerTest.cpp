/*
 * Drives the quest debugger without a window, through its commands, its item tree and its printed
 * lines. The fixture fills the shared quest repository, a debugger is built on a player (or none)
 * and a grant function, and Open must come before items are looked up or commands sent. Selections
 * are paths of child indices from the root. The tests then compare the debugger's items with the
 * live quest objects, which both sides reach through the repository.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Main/App/QuestDebugger.h"

namespace GAME {

namespace {

// Quest 0: one step with two triggers of one condition and one action each;
// quest 1: one empty step.
class QuestDebuggerTest : public ::testing::Test
{
protected:
    // The ids and names chosen here reappear in the printed lines expected below, so a change here
    // must be carried over there.
    void SetUp() override
    {
        QuestRepository* repository = QuestRepository::Get();
        Quest* ring = Quest::Spawn(0);
        ring->SetName("Lost Ring");
        QuestStep* step = ring->AddNewQuestStep();
        step->SetName("Find it");
        for (int i = 0; i < 2; ++i) {
            Trigger* trigger = step->AddNewTrigger();
            // Condition and action both take their trigger's id, which is why the print-out shows
            // 0x00000100 for the second trigger and again for its condition and action.
            trigger->AddCondition(new TriggerCondition(trigger->GetId(), trigger));
            trigger->AddAction(new TriggerAction(trigger->GetId(), trigger));
        }
        repository->AddQuest(ring);
        // The quest number sits in the top byte of the id: 1 shifted by 24 is 0x01000000, the id
        // printed for this quest and its step.
        Quest* mill = Quest::Spawn(1u << 24);
        mill->SetName("Old Mill");
        mill->AddNewQuestStep()->SetName("Go there");
        repository->AddQuest(mill);
        repository->SetCounter("bandits", 3);
        repository->SetCounter("wolves", -2);
    }

    // The repository is shared by the whole process; destroying it keeps fired triggers and
    // counters out of the next test.
    void TearDown() override { QuestRepository::Destroy(); }

    static Trigger* TriggerAt(int index)
    {
        // Looks the trigger up afresh on each call and checks nothing on the way, so quest 0 and
        // its step must exist and the index must be 0 or 1.
        return QuestRepository::Get()->GetQuest(0u)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(index);
    }

    // Both triggers fired with their conditions satisfied, the step complete.
    static void MakeProgress()
    {
        for (int i = 0; i < 2; ++i) {
            TriggerAt(i)->Fire(false);
            TriggerAt(i)->GetConditionAtIdx(0)->SetSatisfied(true);
        }
        QuestRepository::Get()->GetQuest(0u)->GetQuestStepAtIndx(0)->SetCompleted();
    }

    std::vector<std::string> granted;
    // The function returned holds a pointer to the fixture, so it may be used only while the test
    // runs. It records the token but gives it to no player.
    QuestDebugger::GrantFunction Recorder()
    {
        return [this](const std::string& token) { granted.push_back(token); };
    }
};

// Collects the output line by line, so a failed comparison shows which line differs.
std::vector<std::string> Printed(const QuestDebugger& debugger)
{
    std::vector<std::string> lines;
    debugger.Print([&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

} // namespace

TEST_F(QuestDebuggerTest, OpeningShowsTheQuestTreeTokensAndCountersAsThePrintOut)
{
    Player player;
    // The two tokens are given in two ways, at once by name and as a trigger token, and both must
    // be listed.
    player.BestowTokenNow("MetTheMiller");
    player.BestowToken(TriggerToken("FoundTheRing"));
    MakeProgress();
    QuestDebugger debugger(&player, Recorder());
    debugger.Open();

    // Two spaces of indent mark each level. Neither tokens nor counters come out in the order they
    // were set: MetTheMiller and bandits were set first but are listed last.
    const std::vector<std::string> expected = {
        "Quest State",
        "  0x00000000 : Lost Ring",
        "    0x00000000 : Find it",
        "      0x00000000 : New Trigger -- (FIRED)",
        "        Conditions",
        "          0x00000000 :  -- (SATISFIED)",
        "        Actions",
        "          0x00000000 : ",
        "      0x00000100 : New Trigger -- (FIRED)",
        "        Conditions",
        "          0x00000100 :  -- (SATISFIED)",
        "        Actions",
        "          0x00000100 : ",
        "  0x01000000 : Old Mill",
        "    0x01000000 : Go there",
        "Tokens",
        "  FoundTheRing",
        "  MetTheMiller",
        "Counters",
        "  wolves\t-2",
        "  bandits\t3",
    };
    EXPECT_EQ(Printed(debugger), expected);
    ASSERT_EQ(debugger.GetTree().size(), 2u);
    // The path reads first quest, first step, second trigger. One level further, 0 is the
    // Conditions heading, which stands for no object, and the 0 after that is the first condition.
    EXPECT_EQ(debugger.FindItem({0, 0, 1})->object, TriggerAt(1));
    EXPECT_EQ(debugger.FindItem({0, 0, 1, 0})->object, nullptr);
    EXPECT_EQ(debugger.FindItem({0, 0, 1, 0, 0})->object, TriggerAt(1)->GetConditionAtIdx(0));
    // The step has two triggers, so index 2 is one past the end; a path that leaves the tree on
    // either side gives null.
    EXPECT_EQ(debugger.FindItem({0, 0, 2}), nullptr);
    EXPECT_EQ(debugger.FindItem({-1}), nullptr);

    // The console's form: the same lines, answered with the close button.
    std::vector<std::string> shown;
    EXPECT_EQ(QuestDebugger::Show([&shown](const std::string& line) { shown.push_back(line); }, &player),
              QuestDebugger::kClose);
    EXPECT_EQ(shown, expected);
}

TEST_F(QuestDebuggerTest, ResetTakesTheSelectionAndEverythingBelowItBackToTheStart)
{
    // Each row names a selection and what must be back at its start afterwards. Resetting a
    // trigger also resets its condition but leaves the step complete; the conditions heading
    // resets the conditions and leaves the trigger fired; an action has nothing to reset.
    const struct
    {
        const char* name;
        std::vector<int> selection; // empty: nothing selected
        bool stepReset;
        bool firedReset[2];     // per trigger
        bool conditionReset[2]; // per trigger
    } cases[] = {
        {"nothing selected", {}, false, {false, false}, {false, false}},
        {"quest", {0}, true, {true, true}, {true, true}},
        {"step", {0, 0}, true, {true, true}, {true, true}},
        {"second trigger", {0, 0, 1}, false, {false, true}, {false, true}},
        {"conditions heading of the first trigger", {0, 0, 0, 0}, false, {false, false}, {true, false}},
        {"condition of the second trigger", {0, 0, 1, 0, 0}, false, {false, false}, {false, true}},
        {"action of the first trigger", {0, 0, 0, 1, 0}, false, {false, false}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have reset some of this, so each row starts again from full progress
        // and with a new debugger that has no selection.
        MakeProgress();
        QuestDebugger debugger(nullptr, Recorder());
        debugger.Open();
        if (!c.selection.empty())
            debugger.Select(debugger.FindItem(c.selection));
        // A result of 0 keeps the dialog open; the closing commands return their own number
        // instead.
        EXPECT_EQ(debugger.Command(QuestDebugger::kReset), 0);

        QuestStep* step = QuestRepository::Get()->GetQuest(0u)->GetQuestStepAtIndx(0);
        // The table says what was reset, so the expected state is its opposite.
        EXPECT_EQ(step->IsComplete(), !c.stepReset);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(TriggerAt(i)->HasFired(), !c.firedReset[i]) << i;
            EXPECT_EQ(TriggerAt(i)->GetConditionAtIdx(0)->IsSatisfied(), !c.conditionReset[i]) << i;
            // The items show their objects' new state.
            EXPECT_EQ(debugger.FindItem({0, 0, i})->text, TriggerAt(i)->GetDebugString());
            EXPECT_EQ(debugger.FindItem({0, 0, i, 0, 0})->text, TriggerAt(i)->GetConditionAtIdx(0)->GetDebugString());
        }
    }
}

TEST_F(QuestDebuggerTest, AddGrantsTheEditTextAndShowsItOnlyWithAPlayer)
{
    {
        // With no player, Add neither calls the grant function nor lists the token.
        QuestDebugger debugger(nullptr, Recorder());
        debugger.Open();
        debugger.SetEditText("FoundTheRing");
        EXPECT_EQ(debugger.Command(QuestDebugger::kAdd), 0);
        EXPECT_TRUE(debugger.GetTokens().empty());
        EXPECT_TRUE(granted.empty());
    }

    Player player;
    // Unlike the recorder alone, this one also gives the token to the player the debugger looks
    // at.
    QuestDebugger debugger(&player, [&](const std::string& token) {
        granted.push_back(token);
        player.BestowToken(TriggerToken(token));
    });
    debugger.Open();
    debugger.SetEditText("");
    debugger.Add();
    EXPECT_TRUE(granted.empty());
    debugger.SetEditText("FoundTheRing");
    debugger.Add();
    EXPECT_EQ(debugger.GetTokens(), std::vector<std::string>{"FoundTheRing"});
    // The edit box holds at most 255 characters.
    debugger.SetEditText(std::string(300, 'x'));
    // Of the 300 characters set, the first 255 are granted, and they count as a second token
    // beside FoundTheRing.
    debugger.Add();
    EXPECT_EQ(granted.back(), std::string(255, 'x'));
    EXPECT_EQ(debugger.GetTokens().size(), 2u);
}

TEST_F(QuestDebuggerTest, CloseAndCancelEndTheDialogAndDeleteDoesNothing)
{
    MakeProgress();
    QuestDebugger debugger(nullptr, Recorder());
    debugger.Open();
    // A quest with progress is selected, so a Delete that did act would have something to remove.
    debugger.Select(debugger.FindItem({0}));
    EXPECT_EQ(debugger.Command(QuestDebugger::kDelete), 0);
    EXPECT_TRUE(TriggerAt(0)->HasFired());
    EXPECT_EQ(debugger.Command(QuestDebugger::kCancel), QuestDebugger::kCancel);
    EXPECT_EQ(debugger.Command(QuestDebugger::kClose), QuestDebugger::kClose);
}

} // namespace GAME
