/*
 * Checks that a door action fired before its door exists stays pending through a save and a load,
 * and then opens the door once when the door's spawn event arrives. Each row writes a quest file,
 * loads the repository from it, fires the trigger through its switch, saves, rebuilds the
 * repository, reads the state back and announces the door. The fixture's repository and trigger
 * pointers belong to the latest LoadQuests call, so that call comes before any use of them.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/World/World.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Writers/QuestFileWriter.h"
#include "WorldObjectScene.h"

namespace GAME {
namespace {

constexpr const char* kPendingGate = "Records/Doors/Keep.dbr";

// Switch "go" opens the keep's door.
QuestFile PendingActionQuestFile(bool canReFire)
{
    QuestFile file;
    file.title = "Keep";
    QuestFileStep step;
    QuestFileTrigger trigger;
    trigger.isActive = true;
    trigger.conditions = {{"TestCondition_Switch", "", false, false, false, false, {{"switchName", std::string("go")}}}};
    // The door key and the spawn event further down carry the same name; that match is what leads
    // the event to this action.
    trigger.actions = {{"Action_OpenDoor", "", 0.0f, {{"door", std::string(kPendingGate)}, {"canReFire", canReFire}}}};
    step.triggers = {trigger};
    file.steps = {step};
    return file;
}

// The quests of a world read from quest files, saved to and loaded from a
// save folder as a game does.
class PendingActionSaveTest : public RulesEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RulesEngineFixture::SetUp());
        // The quest file names TestCondition_Switch, so the test triggers are registered before
        // any LoadQuests call.
        RegisterQuestTestTriggers();
        engine->SetAsNetworkStub();
        rulesOwned->SetAsNetworkStub();
        std::filesystem::create_directories(folder.Path("save"));
    }
    void TearDown() override
    {
        // Quests go first, then the objects, and the base fixture last, the reverse of the order
        // in which they came up.
        QuestRepository::Destroy();
        DestroyAllObjects();
        RulesEngineFixture::TearDown();
    }

    Action_OpenDoor& LoadQuests()
    {
        // Dropping the old repository makes Get start anew, so only what is on disk passes from
        // one load to the next. Do not use an action reference from an earlier call after this.
        QuestRepository::Destroy();
        World* world = engine->GetWorld();
        world->SetNumQuestFiles(1);
        world->SetQuestFile(0, "quests/keep.qst");
        repository = QuestRepository::Get();
        repository->Load();
        Quest* keep = repository->GetQuest("Keep");
        EXPECT_NE(keep, nullptr);
        // The zeros match the file, which holds one step with one trigger and one action.
        trigger = keep->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0);
        return *dynamic_cast<Action_OpenDoor*>(trigger->GetActionAtIdx(0));
    }

    QuestRepository* repository = nullptr;
    Trigger* trigger = nullptr;
};

struct PendingSaveCase
{
    const char* name;
    bool canReFire;
    // The sound flag expected in the door's recorded change.
    bool doSound;
};

TEST_F(PendingActionSaveTest, AnActionFiredWhileItsDoorIsUnloadedIsSavedPendingAndActsWhenTheRegionLoads)
{
    const std::vector<PendingSaveCase> cases = {
            // Only the saved flag can bring this one back: it does not re-fire.
            {"kept by the saved flag alone", false, true},
            // A re-fire after the load is silent.
            {"re-fired after the load", true, false},
    };
    for (const PendingSaveCase& row : cases) {
        SCOPED_TRACE(row.name);
        WriteData("quests/keep.qst", WriteQuestFile(PendingActionQuestFile(row.canReFire)));
        Action_OpenDoor& before = LoadQuests();
        // This meets the trigger's only condition, so the action fires through its trigger and not
        // by a direct call.
        static_cast<TestSwitchCondition*>(trigger->GetConditionAtIdx(0))->Flip(true);
        ASSERT_TRUE(trigger->HasFired());
        EXPECT_TRUE(before.IsPendingFire()) << "the door's region is not loaded";
        ASSERT_TRUE(repository->SaveQuestState(folder.Path("save"), "Quest.zev", false));
        // The save has to be finished before the next LoadQuests destroys this repository and the
        // file is read.
        ASSERT_TRUE(repository->WaitDone());

        Action_OpenDoor& after = LoadQuests();
        // The rebuilt action starts without the flag, so the true value after LoadQuestState can
        // only come from the save.
        EXPECT_FALSE(after.IsPendingFire());
        ASSERT_TRUE(repository->LoadQuestState(folder.Path("save"), "Quest.zev"));
        EXPECT_TRUE(after.IsPendingFire()) << "read back from the saved state";
        // Here the canReFire row may fire again; the other row has only the restored flag to carry
        // it to the door's spawn.
        repository->FireTriggers();

        // The door's region streams in.
        auto* door = DynamicCast<WorldObjectSceneDoor>(ObjectManager::Get()->CreateObjectFromClassName("WorldObjectSceneDoor"));
        ASSERT_NE(door, nullptr);
        door->SetObjectName(kPendingGate);
        GameEvent_FixedItemSpawn spawn;
        spawn.objectName = kPendingGate;
        spawn.objectId = door->GetObjectId();
        EventManager::Get()->Send(&spawn, spawn.eventId);
        // Exactly one change is accepted: an open with sound true for the first row and false for
        // the second. Acting on both the flag and a re-fire would add an entry and fail.
        EXPECT_EQ(door->changes, (std::vector<WorldObjectSceneDoor::Change>{{FixedItemState_QuestOpen, row.doSound}}));
        EXPECT_FALSE(after.IsPendingFire());
        // Emptied so that the next row cannot read this row's state.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("save")))
            std::filesystem::remove(entry.path());
    }
}

} // namespace
} // namespace GAME
