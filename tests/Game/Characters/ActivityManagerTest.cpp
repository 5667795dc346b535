// The per-frame runner of game activities: ids, the pending list, order,
// ownership and the deletion of finished activities; and the travel
// question that ends in a teleport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/GameActivity.h"
#include "Game/Characters/TeleportConfirmActivity.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// Finishes after a set number of updates and writes what happens to it in a
// shared log.
class ScriptedActivity : public GameActivity
{
public:
    // Inside the initializers the names mean the parameters, so the string is moved from the
    // argument and the reference binds to the caller's vector, not to a copy.
    ScriptedActivity(std::string name, int updatesToFinish, std::vector<std::string>& log)
        : name(std::move(name)), remaining(updatesToFinish), log(log)
    {
    }
    // Makes the manager's delete visible in the log, in its place among updates and draws.
    ~ScriptedActivity() override { log.push_back(name + " deleted"); }

    void Update(int milliseconds) override
    {
        log.push_back(name + " update " + std::to_string(milliseconds));
        --remaining;
        // Installs from inside the manager's own update, which is the case the second test needs.
        // The pointer is cleared so that the activity is handed over once only.
        if (spawn != nullptr) {
            ActivityManager::Get().InstallActivity(spawn);
            spawn = nullptr;
        }
    }
    void Render(GraphicsCanvas& /*canvas*/) override { log.push_back(name + " render"); }
    bool IsFinished() const override { return remaining <= 0; }

    std::string name;
    int remaining;
    // Belongs to the fixture and must outlive the activity, whose destructor still writes to it.
    std::vector<std::string>& log;
    // Installed during this activity's next update.
    GameActivity* spawn = nullptr;
};

class ActivityManagerTest : public ::testing::Test
{
protected:
    // The manager is a singleton and the tests expect ids from 1, so it must not carry over from
    // one test to the next. This runs while the log still exists.
    void TearDown() override { ActivityManager::Destroy(); }

    // The raw pointer is handed to the manager by installing it. The manager deletes it, so a test
    // must not.
    ScriptedActivity* Make(const char* name, int updates) { return new ScriptedActivity(name, updates, log); }

    std::vector<std::string> log;
    GraphicsCanvas canvas;
};

TEST_F(ActivityManagerTest, InstalledActivitiesGetSerialIdsAndRunFromTheNextUpdate)
{
    ActivityManager& manager = ActivityManager::Get();
    EXPECT_EQ(&manager, &ActivityManager::Get());
    ScriptedActivity* a = Make("a", 1);
    ScriptedActivity* b = Make("b", 2);
    manager.InstallActivity(nullptr);
    manager.InstallActivity(a);
    manager.InstallActivity(b);
    EXPECT_EQ(a->GetId(), 1u) << "null uses no id";
    EXPECT_EQ(b->GetId(), 2u);
    // Copied before the update, since the manager deletes a during it and a must not be read
    // afterwards.
    const uint32_t aId = a->GetId();
    const uint32_t bId = b->GetId();
    EXPECT_FALSE(manager.IsActivityActive(aId)) << "pending until the next update";
    EXPECT_EQ(manager.GetActivity(aId), nullptr);
    manager.Render(canvas);
    EXPECT_TRUE(log.empty()) << "a pending activity is not drawn";

    // Here a goes from 1 to 0 and is deleted before b has its turn, while b goes from 2 to 1 and
    // stays.
    manager.Update(16);
    EXPECT_EQ(log, (std::vector<std::string>{"a update 16", "a deleted", "b update 16"}))
        << "one finishing in its first update is never drawn";
    EXPECT_FALSE(manager.IsActivityActive(aId));
    EXPECT_EQ(manager.GetActivity(bId), b);

    log.clear();
    manager.Render(canvas);
    manager.Update(20);
    EXPECT_EQ(log, (std::vector<std::string>{"b render", "b update 20", "b deleted"}));
    EXPECT_EQ(manager.GetNumActivities(), 0u);
}

TEST_F(ActivityManagerTest, FastInstallRunsAtOnceAndOneInstalledDuringAnUpdateWaitsAFrame)
{
    ActivityManager& manager = ActivityManager::Get();
    ScriptedActivity* parent = Make("parent", 3);
    manager.FastInstallActivity(parent);
    EXPECT_TRUE(manager.IsActivityActive(parent->GetId()));
    ScriptedActivity* child = Make("child", 1);
    parent->spawn = child;

    // The child gets its id at once but stays pending until the next update, where it runs after
    // the parent and finishes. The parent still has one of its three updates left.
    manager.Update(5);
    EXPECT_EQ(log, (std::vector<std::string>{"parent update 5"}));
    EXPECT_EQ(child->GetId(), 2u);
    EXPECT_FALSE(manager.IsActivityActive(2));
    manager.Update(6);
    EXPECT_EQ(log, (std::vector<std::string>{"parent update 5", "parent update 6", "child update 6", "child deleted"}));
}

TEST_F(ActivityManagerTest, ClearDeletesPendingActivitiesAndARepeatedInstallIsHeldOnce)
{
    ActivityManager& manager = ActivityManager::Get();
    ScriptedActivity* running = Make("running", 5);
    // The ids run on through the test: 1 here, 2 for the repeated install, 3 for the pending
    // activity and, after Clear, 4 for the last one.
    manager.FastInstallActivity(running);
    manager.InstallActivity(running);
    EXPECT_EQ(running->GetId(), 2u) << "a repeated install is not refused: it takes the next id";
    EXPECT_EQ(manager.GetNumActivities(), 1u);
    EXPECT_TRUE(manager.GetPendingActivities().empty()) << "held once, so never deleted twice";
    manager.InstallActivity(Make("pending", 5));

    manager.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"running deleted", "pending deleted"}));
    manager.Update(10);
    EXPECT_EQ(log.size(), 2u) << "nothing of the last game runs in the next";
    manager.InstallActivity(Make("next", 1));
    EXPECT_EQ(manager.GetPendingActivities().front()->GetId(), 4u) << "ids keep counting";
}

// The travel question asks through the rules' dialogs (party 0).
class TeleportConfirmActivityTest : public ActivityManagerTest
{
protected:
    void SetUp() override
    {
        region = build.Loaded("there", IntVec3(1000, -20, 300));
        // A teleport to a point in no region is refused: the travel's world is the current one.
        World::SetCurrent(&world);
        // The hook is a plain function pointer, so Record and the list it fills are static. The
        // list therefore survives from test to test and has to be emptied here.
        SetEngineCallTrace(&Record);
        calls.clear();
    }
    // The trace hook and the current world are global and are reset before the fixture's members
    // go away. The base version has to be called explicitly, since this override replaces it.
    void TearDown() override
    {
        SetEngineCallTrace(nullptr);
        World::SetCurrent(nullptr);
        ActivityManagerTest::TearDown();
        Jukebox::Destroy();
        world.Unload();
    }
    static void Record(const char* call)
    {
        if (std::string(call) == "Jukebox::EndEventMusic")
            calls.push_back(call);
    }

    // Runs the question until it asks, answers it, and runs it once more.
    bool Answer(TeleportConfirmActivity* question, bool yes)
    {
        ActivityManager::Get().FastInstallActivity(question);
        // Kept apart because the second update may delete the question.
        const uint32_t id = question->GetId();
        ActivityManager::Get().Update(10);
        DialogManager& dialogs = rules.GetDialogManager();
        // Without exactly one dialog there is nothing to answer. False makes the caller's
        // ASSERT_TRUE stop the test.
        if (dialogs.GetNumDialog() != 1)
            return false;
        const DialogManager::Dialog dialog = dialogs.PeekTopDialog();
        EXPECT_EQ(dialog.party, 0);
        EXPECT_EQ(dialog.type, 1);
        // The response carries the dialog's party, 0. It takes effect only when the question is
        // next updated.
        dialogs.AddResponse({0, yes});
        EXPECT_TRUE(ActivityManager::Get().IsActivityActive(id)) << "waits for the answer";
        ActivityManager::Get().Update(10);
        return !ActivityManager::Get().IsActivityActive(id);
    }

    static inline std::vector<std::string> calls;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameEngine rules;
    // Declared after the rules, so it is destroyed before them.
    ScopedGameEngine current{rules};
};

TEST_F(TeleportConfirmActivityTest, YesEndsTheEventMusicAndTeleportsToTheWholeUnitsOfTheDestination)
{
    auto* question = new TeleportConfirmActivity();
    question->SetDestination("tagTravel", WorldVec3(region, Vec3(10.9f, -0.5f, -3.7f)));
    ASSERT_TRUE(Answer(question, true));
    EXPECT_EQ(calls, std::vector<std::string>{"Jukebox::EndEventMusic"});
    // The teleport is installed during the question's last update, so it is still pending and has
    // not run.
    const auto& pending = ActivityManager::Get().GetPendingActivities();
    ASSERT_EQ(pending.size(), 1u);
    const auto* teleport = dynamic_cast<const TeleportActivity*>(pending.front());
    ASSERT_NE(teleport, nullptr);
    // The region's offset is added before the cut: 1010.9 gives 1010, -20.5 gives -20 and 296.3
    // gives 296. Rounding down would give -21, and cutting -3.7 before adding would give 297.
    EXPECT_EQ(teleport->GetTarget(), IntVec3(1010, -20, 296)) << "truncated toward zero";
}

TEST_F(TeleportConfirmActivityTest, NoOrADestinationWithoutRegionFinishesWithoutTeleport)
{
    auto* declined = new TeleportConfirmActivity();
    declined->SetDestination("tagTravel", WorldVec3(region, Vec3(1, 2, 3)));
    ASSERT_TRUE(Answer(declined, false));
    EXPECT_TRUE(calls.empty()) << "no leaves the music alone";
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());

    // Answer insists on exactly one open dialog, so anything left by the first question is
    // removed.
    rules.GetDialogManager().Clear();
    auto* nowhere = new TeleportConfirmActivity();
    // Yes is answered here, so it is the null region alone that keeps the teleport from being
    // installed.
    nowhere->SetDestination("tagTravel", WorldVec3(nullptr, Vec3(1, 2, 3)));
    ASSERT_TRUE(Answer(nowhere, true));
    EXPECT_TRUE(ActivityManager::Get().GetPendingActivities().empty());
}

} // namespace
} // namespace GAME
