/*
 * Checks how a particle starts its life, with and without a target to aim at, and how emitter
 * settings treat indices out of range. No engine or clock is needed, since particles and settings
 * are used directly.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/Particles/Particle.h"

using namespace GAME;

// Aiming keeps the speed, turns the velocity toward the target and shortens the lifetime to the
// travel time if that is less.
TEST(ParticleTest, StartsFreeOrAimedAtTheTarget)
{
    EmitterData free;
    EmitterData aimed;
    aimed.SetBoolean(EmitterData::kAimAtTarget, true);
    const Vec3 start(1, 0, 0);

    struct Case
    {
        const char* name;
        const EmitterData* emitter;
        bool hasTarget;
        Vec3 target;
        Vec3 velocity;
        Vec3 expectedVelocity;
        float expectedLifetime;
    };
    // The near target is 2 away at speed 4, so the lifetime drops to 0.5. The far one would take
    // 10 s, so the lifetime stays 1. Zero distance or zero speed gives no direction or travel
    // time, hence the separate cases.
    const Case cases[] = {
        {"not aiming keeps velocity", &free, true, Vec3(1, 0, 4), Vec3(3, 0, 0), Vec3(3, 0, 0), 1.0f},
        {"turned toward a near target", &aimed, true, Vec3(1, 0, 2), Vec3(0, 4, 0), Vec3(0, 0, 4), 0.5f},
        {"far target keeps the lifetime", &aimed, true, Vec3(1, 0, 40), Vec3(0, 4, 0), Vec3(0, 0, 4), 1.0f},
        {"target on the start stops it", &aimed, true, start, Vec3(2, 2, 2), Vec3(0, 0, 0), 0.0f},
        {"still particle is not turned into a moving one", &aimed, true, Vec3(1, 0, 2), Vec3(0, 0, 0),
         Vec3(0, 0, 0), 1.0f},
        {"no target given", &aimed, false, Vec3(), Vec3(0, 4, 0), Vec3(0, 4, 0), 1.0f},
    };
    for (const Case& c : cases)
    {
        Particle particle;
        // A stale age shows that Initialize resets it.
        particle.age = 3.0f;
        particle.Initialize(start, c.hasTarget ? &c.target : nullptr, c.velocity, *c.emitter);
        EXPECT_EQ(start, particle.position) << c.name;
        EXPECT_EQ(0.0f, particle.age) << c.name;
        EXPECT_EQ(1.0f, particle.rotation) << c.name;
        EXPECT_NEAR(c.expectedVelocity.x, particle.velocity.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.expectedVelocity.y, particle.velocity.y, 1e-5f) << c.name;
        EXPECT_NEAR(c.expectedVelocity.z, particle.velocity.z, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(c.expectedLifetime, particle.lifetime) << c.name;
    }
}

TEST(ParticleTest, RotationAndEmitterSettings)
{
    // Seeding twice with the same value replays the same draw, which makes the random rotation
    // predictable.
    SeedRand15(7);
    const int first = Rand15();
    SeedRand15(7);
    Particle particle;
    particle.RandomizeRotation();
    EXPECT_EQ(static_cast<float>(first % 360), particle.rotation);

    EmitterData emitter;
    EXPECT_FALSE(emitter.GetBoolean(EmitterData::kAimAtTarget));
    emitter.SetBoolean(11, true);
    // Index 12 is one past the last flag, so the write is ignored and reading it gives false.
    // Curves end at 25, and indices outside give null.
    emitter.SetBoolean(12, true);
    EXPECT_TRUE(emitter.GetBoolean(11));
    EXPECT_FALSE(emitter.GetBoolean(12));
    EXPECT_FALSE(emitter.GetBoolean(-1));
    ASSERT_NE(nullptr, emitter.GetCurve(25));
    EXPECT_EQ(nullptr, emitter.GetCurve(26));
    EXPECT_EQ(nullptr, emitter.GetCurve(-1));
    EXPECT_FLOAT_EQ(0.25f, emitter.GetCurve(EmitterData::kSizeCurve)->GetYFast(5.0f));
}
