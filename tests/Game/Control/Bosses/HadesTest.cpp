#include <gtest/gtest.h>

#include "Game/Control/Bosses/ControllerHades.h"
#include "Game/Control/Bosses/Hades.h"
#include "ScriptedBossScene.h"

namespace GAME {
namespace {

class HadesTest : public ScriptedBossSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ScriptedBossSceneTest::SetUp());
        ControllerHades::ResetHandOver();
    }
    void TearDown() override
    {
        ControllerHades::ResetHandOver();
        ScriptedBossSceneTest::TearDown();
    }

    Hades* SpawnForm(int stage, float life, const Vec3& at)
    {
        return DynamicCast<Hades>(
                SpawnBoss("Hades", "ControllerHades", at, {{"stageNum", stage}}, {{"characterLife", life}}));
    }
};

// A form of stage 1 that drops below half its life hands on half its
// maximum (the larger of that and what it kept) and dies at its next
// update; at half or above, or at another stage, nothing happens.
TEST_F(HadesTest, AFirstFormBelowHalfItsLifeHandsOnHalfItsMaximumAndDies)
{
    struct Case
    {
        int stage;
        float share;
        bool handsOver;
    };
    const Case cases[] = {{1, 0.6f, false}, {1, 0.5f, false}, {1, 0.49f, true}, {1, 0.1f, true},
                          {0, 0.1f, false}, {2, 0.1f, false}};
    float z = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " at " << c.share);
        ControllerHades::ResetHandOver();
        Hades* form = SpawnForm(c.stage, 80.0f, Vec3(5, 0, z));
        ASSERT_NE(form, nullptr);
        z += 3.0f;
        SetLifeShare(*form, c.share);
        StepFrames(1, 50);
        EXPECT_EQ(ControllerHades::GetHandedOnLife(), c.handsOver ? 40 : 0);
        EXPECT_EQ(form->IsAlive(), !c.handsOver);
        if (c.handsOver) {
            EXPECT_TRUE(StateOf(*form) == "Dying" || StateOf(*form) == "Dead") << StateOf(*form);
        }
    }
}

// Of two first forms in one run the second form takes the last life
// stored; without a hand-over in this run (a loaded game) it keeps its own.
TEST_F(HadesTest, ASecondFormStartsWithTheLastLifeHandedOnOrKeepsItsOwn)
{
    Hades* withoutHandOver = SpawnForm(2, 300.0f, Vec3(3, 0, 3));
    ASSERT_NE(withoutHandOver, nullptr);
    EXPECT_FLOAT_EQ(withoutHandOver->GetCurrentLife(), 300.0f);
    EXPECT_TRUE(withoutHandOver->IsAlive());

    for (const float max : {100.0f, 60.0f}) {
        Hades* first = SpawnForm(1, max, Vec3(6, 0, 3 + max / 10.0f));
        ASSERT_NE(first, nullptr);
        SetLifeShare(*first, 0.2f);
        StepFrames(1, 50);
        ASSERT_FALSE(first->IsAlive());
    }
    EXPECT_EQ(ControllerHades::GetHandedOnLife(), 30);

    Hades* second = SpawnForm(2, 300.0f, Vec3(12, 0, 12));
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetCurrentLife(), 30.0f);
    EXPECT_TRUE(second->IsAlive());
}

} // namespace
} // namespace GAME
