/*
 * Checks that an activity added to the engine's overlay is updated once per frame, and is deleted
 * and no longer updated once the world is unloaded.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Engine.h"
#include "Engine/Core/OverlayActivity.h"
#include "Engine/Core/OverlayActivityManager.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

// Counts its updates and tells the test when it is deleted.
class CountingActivity : public OverlayActivity
{
public:
    CountingActivity(int& updates, bool& deleted) : updates(updates), deleted(deleted) {}
    ~CountingActivity() override { deleted = true; }

    void Update(int) override { ++updates; }
    void Render(GraphicsCanvas&) override {}

private:
    // References to the test's locals, which can still be read after the activity is gone.
    int& updates;
    bool& deleted;
};

using EngineOverlayTest = InitializedEngineFixture;

TEST_F(EngineOverlayTest, ActivitiesRunEachFrameAndEndWithTheWorld)
{
    int updates = 0;
    bool deleted = false;
    // Unloading the world deletes the activity, so the test must not do so itself.
    engine->GetOverlayActivityManager().AddActivity(new CountingActivity(updates, deleted));

    Frame();
    Frame();
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(deleted);

    engine->UnloadWorld();
    EXPECT_TRUE(deleted);
    Frame();
    EXPECT_EQ(updates, 2);
}

} // namespace
} // namespace GAME
