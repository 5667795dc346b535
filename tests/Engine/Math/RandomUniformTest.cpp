/*
 * Fixes the exact number sequence of the random generator, for the plain class and for the locked
 * one that threads can share. Seeding multiplies the seed into a state, each draw advances that
 * state once, and the state over 2147483647 is the fraction u that is scaled into the requested
 * range. Saving and restoring the state therefore replays a sequence. The expected values are
 * bit-exact, because any change in wrapping, rounding or draws per call would alter the results
 * for a given seed.
 */
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/RandomUniformLocked.h"
#include "Engine/Math/RandomUniform.h"

namespace GAME {
namespace {

TEST(RandomUniformTest, SeedWrapsTheProductBeforeTheRemainder)
{
    // The product is kept to 32 bits before the remainder is taken: 5042100000 - 4294967296 =
    // 747132704.
    const struct { uint32_t seed; uint32_t state; } cases[] = {
        {0, 0},
        {1, 16807},
        {300000, 747132704},  // 300000 * 16807 = 5042100000 wraps to 747132704
        {2147483647u, 2147466841u},
    };
    for (const auto& c : cases) {
        RandomUniform random;
        random.Seed(c.seed);
        EXPECT_EQ(c.state, random.GetState()) << c.seed;
    }
}

TEST(RandomUniformTest, SequenceIsTheWrappedVariant)
{
    // The third state differs from the exact minimal-standard value 1622650073.
    const uint32_t expected[] = {282475249u, 1622647863u, 947787490u, 1578127215u, 13566058u,
                                 371470118u};
    RandomUniform random;
    random.Seed(1);
    for (uint32_t state : expected) {
        // The drawn value is ignored; the call is made to advance the state. Seeding with 1
        // already left 16807, so the first draw gives 16807 * 16807 = 282475249.
        random.FGenerate(0.0f, 1.0f);
        EXPECT_EQ(state, random.GetState());
    }

    RandomUniform values;
    values.Seed(1);
    EXPECT_FLOAT_EQ(13.153779f, values.FGenerate(0.0f, 100.0f));  // u = 282475249 / 2147483647
    EXPECT_FLOAT_EQ(-5.0f + 10.0f * (1622647863.0f / 2147483647.0f), values.FGenerate(-5.0f, 5.0f));
}

TEST(RandomUniformTest, SeedZeroStaysAtTheLowBound)
{
    RandomUniform random;
    random.Seed(0);
    for (int i = 0; i < 3; ++i) {
        // A state of 0 multiplies to 0 again, so u stays 0 and each draw returns the low bound.
        EXPECT_EQ(2.5f, random.FGenerate(2.5f, 7.0f));
        EXPECT_EQ(3, random.IGenerate(3, 9));
        EXPECT_EQ(-2, random.IGenerate(-3, 5));  // -3 + 0.5 truncates towards zero
    }
}

TEST(RandomUniformTest, IntegerDrawRoundsToNearest)
{
    // Each previous state advances to the state named in the comment.
    const struct { uint32_t previous; int expected; } cases[] = {
        {240219946u, 0},    // 107374182: u just below 0.05
        {1518718273u, 1},   // 107374183: u just above 0.05
        {219252369u, 9},    // 2040109464: u just below 0.95
        {628765375u, 10},   // 2040109465: u just above 0.95
        {459472315u, 10},   // 2147483646: the largest state
    };
    for (const auto& c : cases) {
        RandomUniform random;
        // SetState stores the state without the multiplication that Seed applies, so the next draw
        // starts from exactly this value.
        random.SetState(c.previous);
        EXPECT_EQ(c.expected, random.IGenerate(0, 10)) << c.previous;
    }

    // The whole int range: the span does not overflow, and a negative result is
    // truncated towards zero.
    RandomUniform wide;
    wide.SetState(459472315u);
    // The largest u falls about 2 short of the full span of 4294967295, so the sum is just under
    // 2147483645.5 and truncates to 2147483645.
    EXPECT_EQ(2147483645, wide.IGenerate(INT32_MIN, INT32_MAX));
    wide.SetState(0);
    // With u = 0 the sum is -2147483648 + 0.5, which truncates to -2147483647, so the low bound
    // itself is not returned.
    EXPECT_EQ(-2147483647, wide.IGenerate(INT32_MIN, INT32_MAX));
}

TEST(RandomUniformTest, LockedGeneratorDrawsTheSameSequence)
{
    RandomUniform plain;
    RandomUniformLocked locked;
    // The locked generator is used through its base type, as code that knows just RandomUniform
    // would use it.
    RandomUniform& throughBase = locked;
    plain.Seed(12345);
    throughBase.Seed(12345);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(plain.IGenerate(-100, 100), throughBase.IGenerate(-100, 100));
        EXPECT_EQ(plain.FGenerate(-1.0f, 1.0f), throughBase.FGenerate(-1.0f, 1.0f));
    }
}

TEST(RandomUniformTest, SavedStateRestoresTheSequenceExactly)
{
    RandomUniform plain;
    RandomUniformLocked locked;
    for (RandomUniform* random : {&plain, static_cast<RandomUniform*>(&locked)}) {
        random->Seed(2024);
        // One draw first, so that the saved state is a point inside the sequence and not the one
        // Seed left.
        random->IGenerate(0, 100);
        const uint32_t saved = random->GetState();
        std::vector<float> drawn;
        for (int i = 0; i < 10; ++i)
            drawn.push_back(random->FGenerate(-1.0f, 1.0f));

        // Back to the saved point on the same generator, and on a new one.
        random->SetState(saved);
        RandomUniform copy;
        copy.SetState(saved);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(drawn[i], random->FGenerate(-1.0f, 1.0f)) << i;
            EXPECT_EQ(drawn[i], copy.FGenerate(-1.0f, 1.0f)) << i;
        }
        EXPECT_EQ(random->GetState(), copy.GetState());
    }
}

TEST(RandomUniformTest, LockedGeneratorAdvancesOncePerDrawAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kDrawsPerThread = 20000;
    RandomUniformLocked shared;
    shared.Seed(99);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&shared, t] {
            for (int i = 0; i < kDrawsPerThread; ++i) {
                // The parity of i + t mixes both kinds of draw within a thread and between
                // threads, so they compete for the same state.
                if ((i + t) % 2 == 0)
                    shared.IGenerate(0, 1000);
                else
                    shared.FGenerate(0.0f, 1.0f);
            }
        });
    for (auto& thread : threads)
        thread.join();

    RandomUniform reference;
    reference.Seed(99);
    // The order in which threads draw does not matter, since each draw advances the state by one
    // step whatever its kind or range. After 80000 steps the next value must agree; a lost update
    // would leave the shared state behind.
    for (int i = 0; i < kThreads * kDrawsPerThread; ++i)
        reference.IGenerate(0, 1);
    EXPECT_EQ(reference.FGenerate(0.0f, 1.0f), shared.FGenerate(0.0f, 1.0f));
}

} // namespace
} // namespace GAME
