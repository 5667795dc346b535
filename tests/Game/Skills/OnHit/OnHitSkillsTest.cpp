/*
 * Switches on a stance that reacts to blows, lets blows land on the hero and checks when a
 * reaction starts, how long it lasts and what holds the next one back. LearnStance writes the
 * record, begins the world and casts the stance once; a second cast would switch it off again.
 * Struck then sends a blow through the hero's skill manager and steps a frame. A reaction is
 * either a burst on the hero or a wave that spreads to the foes around, and the tests set chance,
 * duration and cooldown so that just one thing can explain the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Math/RandomUniform.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Skills/OnHit/Skill_OnHitAttackRadius.h"
#include "Game/Skills/OnHit/Skill_OnHitBuffSelf.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kStance = "Records/Skills/Stance.dbr";

class OnHitSkillsTest : public LauncherWorldTest
{
protected:
    // The stance switched on by its use.
    template <typename T>
    T* LearnStance(const char* kind, const SkillRecords::Fields& fields)
    {
        WriteSkill(kStance, kind, fields);
        // ASSERT macros need a function that returns void, so a failed record is caught by asking
        // for the failure here, and the world is not begun on top of it.
        if (!HasFatalFailure())
            Begin();
        auto* stance = LearnAs<T>(kStance);
        if (stance != nullptr)
            Cast(*stance, 0, hero->GetCoords().GetOrigin());
        return stance;
    }

    // One blow lands on the hero: its skill manager hears it as combat does.
    void Struck()
    {
        RandomUniform random;
        ParametersCombat parameters(random);
        hero->GetSkillManager().UnderAttack(parameters);
        // The frame belongs to the blow: 16 ms have already passed when a test looks at the
        // result, so a burst has to last longer than that to be seen.
        StepFrames(1, 16);
    }
};

TEST_F(OnHitSkillsTest, AChanceOfAHundredReactsToEveryHitAndAChanceOfZeroToNone)
{
    for (const float chance : {100.0f, 0.0f}) {
        SCOPED_TRACE("chance " + std::to_string(chance));
        // Both chances share one test, so the world is taken down and built anew by hand for each.
        // The calls stay paired, since the framework has run SetUp before the loop and runs
        // TearDown after it.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        auto* stance = LearnStance<Skill_OnHitBuffSelf>(
                "Skill_OnHitBuffSelf",
                {{"onHitActivationChance", std::vector<float>{chance}},
                 {"skillActiveDuration", std::vector<float>{0.05f}}});
        ASSERT_NE(stance, nullptr);
        ASSERT_TRUE(stance->IsOn());
        ASSERT_TRUE(stance->IsSkillOnHitActive());
        int bursts = 0;
        // Many seeds: the draw's floor of 0.1 must keep a chance of 0 from
        // ever reacting, however low the draw comes.
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // The seed holds for this round only, so the draw of one blow does not depend on how
            // many draws came before it.
            ScopedGameSeed scoped(seed);
            Struck();
            if (stance->IsBursting())
                ++bursts;
            // Together with the frame in Struck this makes 112 ms, well past the burst's 50 ms.
            // Each blow therefore meets a stance at rest, and a chance of 100 has to give exactly
            // 40 bursts.
            StepFrames(6, 16);
            ASSERT_FALSE(stance->IsBursting()) << "the burst ran its time";
        }
        EXPECT_EQ(bursts, chance > 0.0f ? 40 : 0);
    }
}

TEST_F(OnHitSkillsTest, ABurstThatEndsLeavesTheStanceOnWithItsAttributesOffAndStartsTheInternalCooldown)
{
    auto* stance = LearnStance<Skill_OnHitBuffSelf>(
            "Skill_OnHitBuffSelf",
            {{"onHitActivationChance", std::vector<float>{100.0f}},
             {"skillActiveDuration", std::vector<float>{0.1f}},
             {"skillCooldownTime", std::vector<float>{1.0f}}});
    ASSERT_NE(stance, nullptr);
    Struck();
    ASSERT_TRUE(stance->IsBursting());
    EXPECT_TRUE(stance->GetActiveState().transition);
    // The total is in milliseconds, 0.1 s giving 100, and it is the full length of the burst: a
    // frame has already run, yet it still reads 100.
    EXPECT_EQ(stance->TrackableTotalTime(0), 100);

    // 160 ms end the burst of 100 ms but use up only a small part of the cooldown of 1 s, so the
    // next blow falls inside it.
    StepFrames(10, 16);
    EXPECT_FALSE(stance->IsBursting());
    EXPECT_TRUE(stance->IsOn()) << "the stance stays on";
    EXPECT_TRUE(stance->GetActiveState().active);
    EXPECT_FALSE(stance->GetActiveState().transition) << "the burst's attributes are off";
    EXPECT_GT(stance->GetInternalCooldown(), 0);

    // With a chance of 100 the draw cannot be what refuses this blow; only the cooldown is left.
    Struck();
    EXPECT_FALSE(stance->IsBursting()) << "no reaction while the internal cooldown runs";
}

TEST_F(OnHitSkillsTest, SwitchingOffInTheMiddleOfABurstLeavesNothingThatBlocksTheNextOne)
{
    auto* stance = LearnStance<Skill_OnHitBuffSelf>(
            "Skill_OnHitBuffSelf",
            {{"onHitActivationChance", std::vector<float>{100.0f}},
             {"skillActiveDuration", std::vector<float>{10.0f}}});
    ASSERT_NE(stance, nullptr);
    Struck();
    ASSERT_TRUE(stance->IsBursting());
    // The same cast that switched the stance on now switches it off, in the middle of the burst.
    // The one after it switches the stance on again, and no trace of the old burst may come back
    // with it.
    Cast(*stance, 0, hero->GetCoords().GetOrigin());
    EXPECT_FALSE(stance->IsOn());
    EXPECT_FALSE(stance->IsTrackable(hero->GetObjectId()));
    EXPECT_FALSE(stance->GetActiveState().active);
    Cast(*stance, 0, hero->GetCoords().GetOrigin());
    ASSERT_TRUE(stance->IsOn());
    EXPECT_FALSE(stance->IsBursting()) << "the old burst ended with the stance";
    Struck();
    EXPECT_TRUE(stance->IsBursting()) << "the next blow starts a burst of its own";
    EXPECT_TRUE(stance->GetActiveState().transition);
}

TEST_F(OnHitSkillsTest, AHitWhileAWaveSpreadsStartsNothingAndLeavesTheCooldownAlone)
{
    auto* stance = LearnStance<Skill_OnHitAttackRadius>(
            "Skill_OnHitAttackRadius",
            {{"onHitActivationChance", std::vector<float>{100.0f}},
             {"skillTargetRadius", std::vector<float>{10.0f}},
             {"expansionTime", std::vector<float>{0.2f}},
             {"skillCooldownTime", std::vector<float>{0.0f}}});
    ASSERT_NE(stance, nullptr);
    Character* near = Foe(Vec3(5, 0, 8));
    Character* far = Foe(Vec3(5, 0, 13));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    Struck();
    ASSERT_EQ(stance->GetPendingTargets().size(), 2u) << "both foes in reach wait for the wave";
    const int cooldown = stance->GetInternalCooldown();

    Struck();
    EXPECT_EQ(stance->GetInternalCooldown(), cooldown) << "a second hit touches nothing while the wave spreads";
    // The sphere grows a unit per 0.2 s: the near foe at 3 is struck after
    // about 0.6 s, the far one at 8 later still. Blows keep landing all the
    // while; a wave started again would never reach anyone.
    for (int i = 0; i < 60 && Taken(*near) == 0.0f; ++i)
        Struck();
    EXPECT_GT(Taken(*near), 0.0f);
    EXPECT_FLOAT_EQ(Taken(*far), 0.0f);
    EXPECT_EQ(stance->GetPendingTargets().size(), 1u);
    // From here on frames run without blows. With a chance of 100, a blow after the wave's end
    // could start a new one and fill the list that must be empty below.
    for (int i = 0; i < 200 && Taken(*far) == 0.0f; ++i)
        StepFrames(1, 16);
    EXPECT_GT(Taken(*far), 0.0f) << "the wave reaches the far foe in the end";
    EXPECT_TRUE(stance->GetPendingTargets().empty());
}

} // namespace
} // namespace GAME
