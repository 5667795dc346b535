// The per-frame runner of game activities: order, ownership and the deletion
// of finished activities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/GameActivity.h"

namespace GAME {
namespace {

// Finishes after a set number of updates and writes what happens to it in a
// shared log.
class ScriptedActivity : public GameActivity
{
public:
    ScriptedActivity(std::string name, int updatesToFinish, std::vector<std::string>& log)
        : name(std::move(name)), remaining(updatesToFinish), log(log)
    {
    }
    ~ScriptedActivity() override { log.push_back(name + " deleted"); }

    void Update(int milliseconds) override
    {
        log.push_back(name + " update " + std::to_string(milliseconds));
        --remaining;
    }
    void Render(GraphicsCanvas& /*canvas*/) override { log.push_back(name + " render"); }
    bool IsFinished() const override { return remaining <= 0; }

    std::string name;
    int remaining;
    std::vector<std::string>& log;
};

class ActivityManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { ActivityManager::Destroy(); }

    std::vector<std::string> log;
    GraphicsCanvas canvas;
};

TEST_F(ActivityManagerTest, RunsInOrderAndDeletesEachActivityOnceFinished)
{
    ActivityManager& manager = ActivityManager::Get();
    EXPECT_EQ(&manager, &ActivityManager::Get());
    ASSERT_TRUE(manager.InstallActivity(new ScriptedActivity("a", 1, log)));
    ASSERT_TRUE(manager.InstallActivity(new ScriptedActivity("b", 2, log)));

    manager.Update(16);
    EXPECT_EQ(log, (std::vector<std::string>{"a update 16", "b update 16", "a deleted"}));
    EXPECT_EQ(manager.GetNumActivities(), 1u);

    log.clear();
    manager.Render(canvas);
    manager.Update(20);
    EXPECT_EQ(log, (std::vector<std::string>{"b render", "b update 20", "b deleted"}));
    EXPECT_EQ(manager.GetNumActivities(), 0u);
}

TEST_F(ActivityManagerTest, RefusesNullAndDoubleInstallsAndDestroyDeletesTheRest)
{
    ActivityManager& manager = ActivityManager::Get();
    auto* activity = new ScriptedActivity("a", 5, log);
    EXPECT_FALSE(manager.InstallActivity(nullptr));
    EXPECT_TRUE(manager.InstallActivity(activity));
    // A second install must not lead to a double delete.
    EXPECT_FALSE(manager.InstallActivity(activity));
    EXPECT_EQ(manager.GetNumActivities(), 1u);

    ActivityManager::Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"a deleted"}));
    EXPECT_EQ(ActivityManager::Get().GetNumActivities(), 0u);
}

} // namespace
} // namespace GAME
