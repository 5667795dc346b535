#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <climits>

#include "Engine/Files/Crc32.h"
#include "Engine/Files/IOStreamWrite.h"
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

Trigger* TriggerOf(Quest* quest, int step, int trigger)
{
    return quest->GetQuestStepAtIndx(step)->GetTriggerOfIdx(trigger);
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

    // The quests of a fresh game: the definitions, no progress.
    void LoadDefinitions()
    {
        repository->Reset();
        repository->AddQuest(MakeQuest(0, "Lost Ring"));
        repository->AddQuest(MakeQuest(1, "Old Mill"));
    }

    void MakeProgress()
    {
        Quest* ring = repository->GetQuest("Lost Ring");
        ring->SetActive(true);
        TriggerOf(ring, 0, 1)->Fire(false);
        TriggerOf(ring, 0, 0)->GetConditionAtIdx(0)->SetSatisfied(true);
        repository->SetCounter("wolves", 7);
        repository->AdjustCounter("bandits", -2);
    }

    QuestRepository* repository = nullptr;
};

} // namespace

TEST(QuestTest, IdsNameTheStepAndTriggerAndLookupsOutOfRangeGiveNothing)
{
    Quest* quest = MakeQuest(3, "Lost Ring");
    QuestStep* step = quest->GetQuestStepAtIndx(1);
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

TEST_F(QuestRepositoryTest, StateRoundTripsDirectlyAndThroughTheSaveThread)
{
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        QuestRepository::Destroy();
        repository = QuestRepository::Get();
        LoadDefinitions();
        repository->SetCounter("stale", 1);
        MakeProgress();
        ASSERT_TRUE(repository->SaveQuestState(folder.Path(""), "Quest.zev", threaded));
        EXPECT_TRUE(repository->WaitDone());

        LoadDefinitions();
        repository->SetCounter("wolves", 0);
        repository->SetCounter("extra", 5);
        // A quest the file does not know keeps its fresh state.
        repository->AddQuest(MakeQuest(2, "New Quest Of A Patch"));
        // The loaded quests come in a different order than they were saved.
        ASSERT_TRUE(repository->LoadQuestState(folder.Path(""), "Quest.zev"));

        Quest* ring = repository->GetQuest("Lost Ring");
        EXPECT_TRUE(ring->IsActive());
        EXPECT_FALSE(ring->IsDirty());
        EXPECT_TRUE(TriggerOf(ring, 0, 1)->HasFired());
        EXPECT_FALSE(TriggerOf(ring, 0, 0)->HasFired());
        EXPECT_TRUE(TriggerOf(ring, 0, 0)->GetConditionAtIdx(0)->IsSatisfied());
        EXPECT_FALSE(repository->GetQuest("Old Mill")->IsActive());
        EXPECT_TRUE(repository->GetQuest("New Quest Of A Patch")->IsDirty());
        const std::vector<std::pair<std::string, int>> counters = {{"bandits", -2}, {"stale", 1}, {"wolves", 7}};
        EXPECT_EQ(repository->GetCounterData(), counters);
    }
}

TEST_F(QuestRepositoryTest, AFileThatIsMissingCutOrDamagedChangesNothing)
{
    LoadDefinitions();
    MakeProgress();
    ASSERT_TRUE(repository->SaveQuestState(folder.Path(""), "Quest.zev", false));
    const std::vector<uint8_t> good = folder.ReadFile("Quest.zev");
    ASSERT_GT(good.size(), 40u);

    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x01;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"one bit flipped", flipped},
        {"empty", {}},
        {"check key only", std::vector<uint8_t>(good.end() - 21, good.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDefinitions();
        repository->SetCounter("wolves", 1);
        folder.WriteFile("Bad.zev", c.bytes);
        EXPECT_FALSE(repository->LoadQuestState(folder.Path(""), "Bad.zev"));
        EXPECT_FALSE(repository->GetQuest("Lost Ring")->IsActive());
        EXPECT_EQ(repository->GetCounter("wolves"), 1);
    }
    EXPECT_FALSE(repository->LoadQuestState(folder.Path(""), "Missing.zev"));
}

TEST_F(QuestRepositoryTest, HugeCountsInAFileThatPassesItsCheckEndWithTheData)
{
    // Bodies of our own making whose check fits: the largest count of quests
    // or of counters, with one counter after it.
    for (bool hugeQuestCount : {true, false}) {
        SCOPED_TRACE(hugeQuestCount ? "quests" : "counters");
        IOStreamWrite body(folder.Path("Quest.zev").c_str(), IOStream::IOStreamTypeDiskPath, 0);
        int questCount = hugeQuestCount ? INT_MAX : 0;
        int counterCount = hugeQuestCount ? 1 : INT_MAX;
        body.BeginBlock();
        body.StreamPropertyEx("questCount", questCount);
        body.EndBlock();
        body.BeginBlock();
        body.StreamPropertyEx("counterCount", counterCount);
        std::string name = "wolves";
        body.StreamPropertyEx("counterName", name);
        int value = 4;
        body.StreamPropertyEx("counterValue", value);
        body.EndBlock();
        unsigned crc = Crc32(body.GetFileBuffer(), static_cast<int>(body.GetFileLength()));
        body.StreamPropertyEx(QuestRepository::kCrcKey, crc);
        ASSERT_EQ(body.Shutdown(), 1);

        LoadDefinitions();
        EXPECT_TRUE(repository->LoadQuestState(folder.Path(""), "Quest.zev"));
        if (!hugeQuestCount) {
            EXPECT_EQ(repository->GetCounterData(), (std::vector<std::pair<std::string, int>>{{"wolves", 4}}));
        }
    }
}

TEST_F(QuestRepositoryTest, AFileThatCannotBeWrittenIsReported)
{
    LoadDefinitions();
    const std::string missing = folder.Path("no/such/folder");
    EXPECT_FALSE(repository->SaveQuestState(missing, "Quest.zev", false));
    EXPECT_FALSE(repository->SaveQuestState(missing, "", false));
    EXPECT_TRUE(repository->SaveQuestState(missing, "Quest.zev", true));
    EXPECT_FALSE(repository->WaitDone());
    // The failure is told once.
    EXPECT_TRUE(repository->WaitDone());
}

TEST_F(QuestRepositoryTest, APendingThreadedSaveIsWrittenBeforeTheRepositoryGoes)
{
    LoadDefinitions();
    MakeProgress();
    ASSERT_TRUE(repository->SaveQuestState(folder.Path(""), "Quest.zev", true));
    QuestRepository::Destroy();
    repository = QuestRepository::Get();
    LoadDefinitions();
    ASSERT_TRUE(repository->LoadQuestState(folder.Path(""), "Quest.zev"));
    EXPECT_TRUE(repository->GetQuest("Lost Ring")->IsActive());
}

} // namespace GAME
