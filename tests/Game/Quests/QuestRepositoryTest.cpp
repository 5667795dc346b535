/*
 * Checks quests, steps and triggers built in memory, with no quest file involved, and then the
 * counters of the repository. MakeQuest supplies the quests of the first two tests, which free
 * them with Quest::Destroy. The repository is a singleton, so the fixture destroys it after a test
 * and counters do not leak into the next one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>


#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace {

// A quest of two steps; the first step holds two triggers with one
// condition each.
Quest* MakeQuest(unsigned index, const std::string& title)
{
    Quest* quest = Quest::Spawn(index << 24);
    quest->SetName(title);
    QuestStep* first = quest->AddNewQuestStep();
    first->SetName("first");
    for (int i = 0; i < 2; ++i) {
        Trigger* trigger = first->AddNewTrigger();
        trigger->AddCondition(new TriggerCondition(trigger->GetId(), trigger));
    }
    quest->AddNewQuestStep()->SetName("second");
    return quest;
}

class QuestRepositoryTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        repository = QuestRepository::Get();
    }
    void TearDown() override
    {
        QuestRepository::Destroy();
        TempFolderTest::TearDown();
    }

    QuestRepository* repository = nullptr;
};

} // namespace

TEST(QuestTest, IdsNameTheStepAndTriggerAndLookupsOutOfRangeGiveNothing)
{
    Quest* quest = MakeQuest(3, "Lost Ring");
    QuestStep* step = quest->GetQuestStepAtIndx(1);
    // Ids pack one index per byte from the top: quest 3, step 1 gives 0x03010000, and quest 3,
    // step 0, trigger 1 gives 0x03000100.
    EXPECT_EQ(step->GetId(), 0x03010000u);
    EXPECT_EQ(quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(1)->GetId(), 0x03000100u);
    EXPECT_EQ(quest->GetDebugString(), "0x03000000 : Lost Ring");
    EXPECT_EQ(step->GetDebugString(), "0x03010000 : second");
    EXPECT_EQ(quest->GetQuestStepAtIndx(2), nullptr);
    EXPECT_EQ(quest->GetQuestStepAtIndx(-1), nullptr);
    EXPECT_EQ(step->GetTriggerOfIdx(0), nullptr);
    EXPECT_EQ(quest->GetIdxOfQuestStep(step), 1);
    Quest::Destroy(quest);
}

TEST(QuestTest, StepResetClearsConditionsOnlyWhenAsked)
{
    Quest* quest = MakeQuest(0, "q");
    QuestStep* step = quest->GetQuestStepAtIndx(0);
    Trigger* trigger = step->GetTriggerOfIdx(0);
    // The false pass must come first: it leaves the trigger fired and the condition met, and the
    // true pass then clears both. The step's own completion goes in either case.
    for (bool resetTriggers : {false, true}) {
        step->SetCompleted();
        trigger->Fire(false);
        trigger->GetConditionAtIdx(0)->SetSatisfied(true);
        step->Reset(resetTriggers);
        EXPECT_FALSE(step->IsComplete());
        EXPECT_EQ(trigger->HasFired(), !resetTriggers);
        EXPECT_EQ(trigger->GetConditionAtIdx(0)->IsSatisfied(), !resetTriggers);
    }
    Quest::Destroy(quest);
}

TEST_F(QuestRepositoryTest, CountersStartAtZeroAndListInNameOrder)
{
    // Reading an unknown name also creates its counter, which is why "never" is listed with 0
    // below.
    EXPECT_EQ(repository->GetCounter("never"), 0);
    repository->SetCounter("wolves", 3);
    repository->AdjustCounter("bandits", 2);
    repository->AdjustCounter("bandits", 2);
    const std::vector<std::pair<std::string, int>> expected = {{"bandits", 4}, {"never", 0}, {"wolves", 3}};
    EXPECT_EQ(repository->GetCounterData(), expected);
    // A new game starts its counters at zero.
    repository->Reset();
    EXPECT_EQ(repository->GetCounter("wolves"), 0);
}

} // namespace GAME
