/*
 * Checks how AnimationSet maps types to text, holder kind and preload priority, and how a filled
 * set plays on an actor. The table test calls static functions alone, while the others share a
 * fixture that starts an engine, writes three animation files and makes a set. A test adds entries
 * with AddAnimation, requests one through Play, and reads the outcome from the actor's channel 0
 * and the set's own queries. The engine has to start before the set is made.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/AnimChannel.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Game/Characters/AnimationSet.h"
#include "Support/Game/AnimationEngine.h"

namespace GAME {
namespace {

TEST(AnimationSetTypesTest, TextsKindsAndPrioritiesFollowTheTable)
{
    EXPECT_EQ(AnimationSet::GetAnimTextAsType("Flee"), AnimationSet_TypeFlee);
    EXPECT_EQ(AnimationSet::GetAnimTextAsType("flee"), AnimationSet_TypeNone);
    EXPECT_EQ(AnimationSet::GetAnimTextAsType(""), AnimationSet_TypeNone);
    // 37 lies past the end of the table: an in-range type with empty text would be read back as
    // None and fail the loop below.
    EXPECT_EQ(AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(37)), "");
    EXPECT_EQ(AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(-1)), "");
    EXPECT_EQ(AnimationSet::GetAnimTypeAsText(AnimationSet_TypeAttTurnLeft180), "AttTurnLeft180");
    int pools = 0, selected = 0, high = 0;
    for (int i = 0; i < AnimationSet::kNumTypes; ++i) {
        const auto type = static_cast<AnimationSet_Type>(i);
        EXPECT_EQ(AnimationSet::GetAnimTextAsType(AnimationSet::GetAnimTypeAsText(type)), type) << i;
        pools += AnimationSet::GetHolderKind(type) == AnimationSet::HolderKind::Pool;
        selected += AnimationSet::GetHolderKind(type) == AnimationSet::HolderKind::Selected;
        high += AnimationSet::GetPreloadPriority(type) == ResourcePriority::High;
    }
    // The totals catch a type that moves to another kind or priority without naming each one; the
    // checks below pin a few by name.
    EXPECT_EQ(pools, 11);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(high, 23);
    EXPECT_EQ(AnimationSet::GetHolderKind(AnimationSet_TypeSpecial), AnimationSet::HolderKind::Selected);
    EXPECT_EQ(AnimationSet::GetPreloadPriority(AnimationSet_TypeFidget), ResourcePriority::Normal);
    EXPECT_EQ(AnimationSet::GetPreloadPriority(AnimationSet_TypeAlert), ResourcePriority::High);
}

// Sets of animation files the graphics engine loads on the Null device,
// played on a plain actor whose channel 0 shows what was asked.
class AnimationSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(animations.Start());
        for (const char* name : {"a.anm", "b.anm", "c.anm"})
            animations.WriteAnimation(name, 10);
        // The same seed before each test repeats the same Rand15 sequence, which keeps the counts
        // of random draws equal from run to run.
        SeedRand15(20261215);
        set = std::make_unique<AnimationSet>();
    }

    const AnimChannel& Channel() const { return actor.GetMeshInstance()->GetAnimChannel(0); }
    // Plays from a stopped channel, so that the request starts at once.
    bool Play(AnimationSet_Type type, float speed = 1.0f, bool loop = false, unsigned repetitions = 0,
              const char* selector = nullptr)
    {
        actor.StopAnimations();
        return set->PlayAnimation(actor, type, selector ? Name::Create(selector) : Name(), speed, loop, repetitions);
    }

    // Members are destroyed in reverse order: the set goes first, then the actor, and the engine
    // last.
    AnimationEngine animations;
    Actor actor;
    // Made once the engine is up, so that None gets the default animation.
    std::unique_ptr<AnimationSet> set;
};

TEST_F(AnimationSetTest, AnEntryPlaysOnChannelZeroScaledAndWithItsBlendTime)
{
    EXPECT_TRUE(set->DoesAnimationExist(AnimationSet_TypeNone)) << "the engine's default animation";
    EXPECT_FALSE(set->DoesAnimationExist(AnimationSet_TypeRun));
    EXPECT_FALSE(Play(AnimationSet_TypeRun));
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeNone);

    set->AddAnimation(AnimationSet_TypeRun, "a.anm", 2.0f, 0.0f, "");
    set->AddAnimation(AnimationSet_TypeRun, "b.anm", 5.0f, 0.0f, "");
    ASSERT_TRUE(Play(AnimationSet_TypeRun, 1.5f));
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeRun);
    EXPECT_EQ(Channel().GetCurrentAnimationName(), "a.anm") << "a single holder keeps its first animation";
    // The entry's own speed times the requested one: 2.0 * 1.5 = 3.0. Had b.anm replaced a.anm, it
    // would be 7.5.
    EXPECT_FLOAT_EQ(Channel().GetCurrentState().speed, 3.0f);
    EXPECT_FALSE(Channel().GetCurrentState().loop);
    EXPECT_EQ(Channel().GetBlendDuration(), 250);

    set->SetAnimationBlendTime(AnimationSet_TypeRun, 99.7f);
    ASSERT_TRUE(Play(AnimationSet_TypeRun, 1.0f, false, 2));
    EXPECT_EQ(Channel().GetBlendDuration(), 99) << "truncated to whole milliseconds";
    EXPECT_TRUE(Channel().GetCurrentState().loop) << "repetitions play looped";

    set->AddAnimation(AnimationSet_TypeAttack, "a.anm", 1.0f, 1.0f, "");
    set->AddAnimation(AnimationSet_TypeAttack, "b.anm", 1.0f, 1.0f, "");
    set->SetAnimationBlendTime(AnimationSet_TypeAttack, 10.0f);
    ASSERT_TRUE(Play(AnimationSet_TypeAttack));
    EXPECT_EQ(Channel().GetBlendDuration(), 250) << "pools keep their blend";

    set->AddAnimation(AnimationSet_TypeSpawn, "c.anm", 1.0f, 0.0f, "");
    ASSERT_TRUE(Play(AnimationSet_TypeSpawn));
    EXPECT_EQ(Channel().GetBlendDuration(), 0);

    // Out-of-range types address type 0.
    EXPECT_TRUE(Play(static_cast<AnimationSet_Type>(99)));
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeNone);
    set->Cancel();
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeNone);
}

TEST_F(AnimationSetTest, APoolDrawsByWeight)
{
    // Only a.anm carries weight, so a single draw of another entry in 200 would mean that a zero
    // weight can win.
    set->AddAnimation(AnimationSet_TypeFidget, "a.anm", 1.0f, 100.0f, "");
    set->AddAnimation(AnimationSet_TypeFidget, "b.anm", 1.0f, 0.0f, "");
    set->AddAnimation(AnimationSet_TypeFidget, "c.anm", 1.0f, 0.0f, "");
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(Play(AnimationSet_TypeFidget));
        ASSERT_EQ(Channel().GetCurrentAnimationName(), "a.anm");
    }

    // Weights count relative to their sum, not as percentages: 100 and 100 give each entry one
    // half.
    set->AddAnimation(AnimationSet_TypeAlert, "a.anm", 1.0f, 100.0f, "");
    set->AddAnimation(AnimationSet_TypeAlert, "b.anm", 1.0f, 100.0f, "");
    int second = 0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(Play(AnimationSet_TypeAlert));
        second += Channel().GetCurrentAnimationName() == "b.anm";
    }
    // About 500 of 1000 draws are expected, with a standard deviation near 16, so the limits lie
    // some five deviations out.
    EXPECT_GT(second, 420);
    EXPECT_LT(second, 580);
}

TEST_F(AnimationSetTest, RepetitionsSwallowEveryEndButTheLast)
{
    const Name end = Name::Create("End");
    set->AddAnimation(AnimationSet_TypeStun, "a.anm", 1.0f, 0.0f, "");
    ASSERT_TRUE(Play(AnimationSet_TypeStun, 1.0f, false, 3));
    // Another event must not use up a repetition: if it did, the Ends below would give true,
    // false, false.
    EXPECT_FALSE(set->HandleAnimationCallback(actor, Name::Create("Hit"))) << "only End counts";
    std::vector<bool> swallowed;
    for (int i = 0; i < 3; ++i)
        swallowed.push_back(set->HandleAnimationCallback(actor, end));
    // Of the Ends of three repetitions, the set keeps the first two to itself by returning true;
    // the third returns false, so the caller sees a single end.
    EXPECT_EQ(swallowed, (std::vector<bool>{true, true, false}));

    ASSERT_TRUE(Play(AnimationSet_TypeStun, 1.0f, false, 0));
    EXPECT_FALSE(set->HandleAnimationCallback(actor, end)) << "played once";

    // A looping entry counts nothing: each End goes on to the action.
    ASSERT_TRUE(Play(AnimationSet_TypeStun, 1.0f, true, 3));
    // Were the 3 repetitions counted despite the loop, the first two Ends would return true.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(set->HandleAnimationCallback(actor, end));
}

TEST_F(AnimationSetTest, SpecialPlaysTheEntryItsSelectorNames)
{
    set->AddAnimation(AnimationSet_TypeSpecial, "a.anm", 1.0f, 0.0f, "Slam");
    set->AddAnimation(AnimationSet_TypeSpecial, "b.anm", 1.0f, 0.0f, "Slam");
    set->AddAnimation(AnimationSet_TypeSpecial, "c.anm", 1.0f, 0.0f, "");
    set->AddAnimation(AnimationSet_TypeSpecial, "c.anm", 1.0f, 0.0f, "Kick");
    set->AddAnimation(AnimationSet_TypeRun, "c.anm", 1.0f, 0.0f, "");

    // Run is made current first, so that the refused Roar can be seen to leave the type as it was.
    ASSERT_TRUE(Play(AnimationSet_TypeRun));
    EXPECT_FALSE(Play(AnimationSet_TypeSpecial, 1.0f, false, 0, "Roar"));
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeRun);
    ASSERT_TRUE(Play(AnimationSet_TypeSpecial, 1.0f, false, 0, "Slam"));
    EXPECT_EQ(Channel().GetCurrentAnimationName(), "a.anm") << "the first entry of a reference stays";
    EXPECT_EQ(set->GetCurrentType(), AnimationSet_TypeSpecial);
    EXPECT_FALSE(Play(AnimationSet_TypeSpecial, 1.0f, false, 0, "Roar"));
    // The refused Roar must not clear the selection: a type with nothing to play answers 0, as
    // Attack does in the next test.
    EXPECT_EQ(set->GetLength(AnimationSet_TypeSpecial), 10) << "the selection stays Slam";
    ASSERT_TRUE(Play(AnimationSet_TypeSpecial, 1.0f, false, 0, "Kick"));
    EXPECT_EQ(Channel().GetCurrentAnimationName(), "c.anm");
}

TEST_F(AnimationSetTest, QueriesAnswerForTheEntryPlayedOrNothing)
{
    // A type without entries answers with zeros and false, so a caller need not look for the entry
    // first.
    EXPECT_EQ(set->GetLength(AnimationSet_TypeAttack), 0);
    EXPECT_EQ(set->GetAnimSpeed(AnimationSet_TypeAttack), 0.0f);
    EXPECT_FALSE(set->SetLastPost(actor, AnimationSet_TypeAttack));
    // GetAnimSpeed gives a duration in seconds, not a factor: 1/3 s at speed 2.0 lasts 1/6 s, at
    // 0.5 it lasts 2/3 s, and with nothing drawn yet the pool gives their mean, 5/12.
    set->AddAnimation(AnimationSet_TypeAttack, "a.anm", 2.0f, 1.0f, "");
    set->AddAnimation(AnimationSet_TypeAttack, "b.anm", 0.5f, 1.0f, "");
    // 10 frames at 30 a second: 1/3; the pool averages 1/6 and 2/3.
    EXPECT_NEAR(set->GetAnimSpeed(AnimationSet_TypeAttack), (1.0f / 6.0f + 2.0f / 3.0f) / 2.0f, 1e-5f);
    ASSERT_TRUE(Play(AnimationSet_TypeAttack));
    EXPECT_EQ(set->GetLength(AnimationSet_TypeAttack), 10);
    EXPECT_EQ(set->GetFrameRate(AnimationSet_TypeAttack), 30);
    EXPECT_TRUE(set->SetLastPost(actor, AnimationSet_TypeAttack));
    set->AdjustAnimation(actor, 2.0f);
    // Either entry may have been drawn, so the expected speed follows the file on the channel: 2.0
    // * 2.0 = 4.0 for a.anm, 2.0 * 0.5 = 1.0 for b.anm.
    const float scale = Channel().GetCurrentAnimationName() == "a.anm" ? 2.0f : 0.5f;
    EXPECT_FLOAT_EQ(Channel().GetCurrentState().speed, 2.0f * scale);
}

} // namespace
} // namespace GAME
