#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/World.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Engine/Triggers/Trigger.h"
#include "Support/EngineFixture.h"
#include "DemoDataFolder.h"

namespace GAME {

namespace {

class DemoQuestTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(kDemoData)) << kDemoData << " is built by the target demo-data";
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        std::filesystem::copy_file(kDemoData + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        for (const char* part : {"/Database", "/Resources", "/Text"})
            ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, kDemoData + part, nullptr, false,
                                             std::string(part) != "/Database", false));
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        settings.width = 64;
        settings.height = 64;
        settings.forceWindowed = true;
        ASSERT_TRUE(engine->Initialize(nullptr, settings, false, false, &fileSystem, "install"));
    }
    void TearDown() override
    {
        QuestRepository::Destroy();
        EngineFixture::TearDown();
    }
};

} // namespace

TEST_F(DemoQuestTest, TheCampaignLoadsItsQuestWithTheWorld)
{
    World* world = engine->GetWorld();
    ASSERT_TRUE(world->Load("Levels/World/World01.map", false, true));
    QuestRepository* repository = QuestRepository::Get();
    repository->Load();
    ASSERT_EQ(repository->GetNumQuests(), 2u) << "the errand and the hints";
    const Quest* quest = repository->GetQuest(0u);
    EXPECT_EQ(quest->GetName(), "The Keeper's Errand");
    EXPECT_NE(quest->GetCRC(), 0u);
    // Talk, slay, return: each step one trigger, none fired yet, with every condition and
    // action the text gives it.
    struct StepRow
    {
        const char* name;
        const char* next;
        unsigned conditions;
        unsigned actions;
    };
    const StepRow rows[] = {{"TalkToKeeper", "tagDemoQuestSlay", 1, 4},
                            {"SlayTheChief", "tagDemoQuestReturn", 1, 4},
                            {"ReturnToKeeper", "tagDemoQuestDone", 2, 5}};
    ASSERT_EQ(quest->GetStepCount(), 3);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(rows[s].name);
        const QuestStep* step = quest->GetQuestStepAtIndx(s);
        EXPECT_EQ(step->GetName(), rows[s].name);
        EXPECT_EQ(step->GetNextTaskDescription(), rows[s].next);
        ASSERT_EQ(step->GetTriggerCount(), 1);
        const Trigger* trigger = step->GetTriggerOfIdx(0);
        EXPECT_FALSE(trigger->HasFired());
        EXPECT_EQ(trigger->GetConditionCount(), rows[s].conditions);
        EXPECT_EQ(trigger->GetActionCount(), rows[s].actions);
    }
    // The hints: one step whose first two triggers, the first talk and the first pick-up,
    // each unlock a tutorial page; the third lays the slab's sword whenever play begins (a
    // ratchet) while the hero owns no token of a sword taken, which the fourth gives; the fifth,
    // a ratchet too, sets the third back on every start once the sword is taken.
    const Quest* hints = repository->GetQuest(1u);
    EXPECT_EQ(hints->GetName(), "Hints");
    ASSERT_EQ(hints->GetStepCount(), 1);
    const QuestStep* step = hints->GetQuestStepAtIndx(0);
    ASSERT_EQ(step->GetTriggerCount(), 5);
    const size_t conditions[] = {1, 1, 2, 1, 2};
    for (int t = 0; t < 5; ++t) {
        const Trigger* trigger = step->GetTriggerOfIdx(t);
        EXPECT_FALSE(trigger->HasFired());
        EXPECT_EQ(trigger->GetConditionCount(), conditions[t]) << t;
        EXPECT_EQ(trigger->GetActionCount(), 1u) << t;
        EXPECT_EQ(trigger->IsRatchet(), t == 2 || t == 4) << t;
    }
}

} // namespace GAME
