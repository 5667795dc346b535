/*
 * Tests a running effect as the sum of its emitters: the merged bounding box, when it counts as
 * complete, and commands passed on to its emitters. The fixture holds the EffectData, from which
 * an Effect is built and which is handed in again at each update. MakeTwoEmitters supplies one
 * silent emitter and one with motionless particles, which keeps the expected boxes easy to work
 * out by hand.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Engine/Render/Particles/Effect.h"
#include "Engine/Render/Particles/EffectData.h"
#include "ParticleFixture.h"

namespace GAME {
namespace {

// Holds the data apart from the effect, so a test can still alter emitter settings before building
// the Effect from them.
class EffectTest : public ParticleFixture
{
protected:
    // Two emitters: one with nothing to emit, and one whose particles sit
    // still at x = 4 with size 1.
    void MakeTwoEmitters(bool firstLocal)
    {
        auto* first = new EmitterData();
        Flat(*first, EmitterData::kRateCurve, 0.0f);
        first->SetBoolean(EmitterData::kEmitLocally, firstLocal);
        auto* second = new EmitterData();
        second->SetInteger(EmitterData::kShapeInteger, 9);
        Flat(*second, EmitterData::kOffsetXCurve, 9.0f); // 4 once centred
        Flat(*second, EmitterData::kSizeCurve, 1.0f);
        Flat(*second, EmitterData::kSpeedCurve, 0.0f);
        // The order fixes the indices used by the tests: 0 emits nothing, 1 has the particles. The
        // effect data takes both pointers over.
        data->AddEmitterData(first);
        data->AddEmitterData(second);
    }

    // Plays one frame of 100 ms. The box is an output that the effect overwrites, and each emitter
    // is drawn as it would be in a real frame.
    void Update(Effect& effect, const WorldCoords& placement, ABBox& box)
    {
        Step(100);
        effect.Update(placement, data.get(), box);
        for (int i = 0; i < effect.GetNumEmitters(); ++i)
            Draw(*effect.GetEmitter(i));
    }

    std::unique_ptr<EffectData> data = std::make_unique<EffectData>();
};

TEST_F(EffectTest, TheBoxEnclosesEveryEmittersBox)
{
    struct Case
    {
        const char* what;
        bool firstLocal;
        Vec3 placement;
        Vec3 centre, half;
    };
    // The silent emitter covers x from -1 to 1 around the effect and the other covers 3 to 5.
    // Together that is -1 to 5, hence centre 2 and half extent 3. Raising the effect by 3 raises
    // both boxes.
    const Case cases[] = {
        {"two boxes merged", false, Vec3(), Vec3(2, 0, 0), Vec3(3, 1, 1)},
        {"a local emitter's box around the effect", true, Vec3(0, 3, 0), Vec3(2, 3, 0), Vec3(3, 1, 1)},
    };
    for (const Case& c : cases)
    {
        data = std::make_unique<EffectData>();
        MakeTwoEmitters(c.firstLocal);
        Effect effect(data.get());
        ASSERT_EQ(effect.GetNumEmitters(), 2);
        // Starts far away on purpose: if the update enlarged the old box instead of replacing it,
        // the result would reach out to 50 and beyond.
        ABBox box(Vec3(50, 50, 50), Vec3(9, 9, 9));
        Update(effect, At(c.placement), box);
        EXPECT_NEAR(box.centre.x, c.centre.x, 1e-3f) << c.what;
        EXPECT_NEAR(box.centre.y, c.centre.y, 1e-3f) << c.what;
        EXPECT_NEAR(box.halfExtents.x, c.half.x, 1e-3f) << c.what;
        EXPECT_NEAR(box.halfExtents.y, c.half.y, 1e-3f) << c.what;
        EXPECT_NEAR(box.halfExtents.z, c.half.z, 1e-3f) << c.what;
    }
}

TEST_F(EffectTest, ALocalEmittersBoxFollowsTheEffectsPosition)
{
    auto* local = new EmitterData();
    local->SetBoolean(EmitterData::kEmitLocally, true);
    Flat(*local, EmitterData::kRateCurve, 0.0f);
    data->AddEmitterData(local);
    Effect effect(data.get());
    ABBox box;
    Update(effect, At(Vec3(10, 2, 0)), box);
    EXPECT_EQ(box.centre, Vec3(10, 2, 0));
    EXPECT_EQ(effect.GetPlacement().origin, Vec3(10, 2, 0));

    // An effect without data has no emitters: updating it leaves the caller's box alone, and it is
    // complete from the start.
    Effect empty(nullptr);
    ABBox untouched(Vec3(1, 2, 3), Vec3(4, 5, 6));
    empty.Update(At(Vec3()), nullptr, untouched);
    EXPECT_EQ(untouched.centre, Vec3(1, 2, 3));
    EXPECT_TRUE(empty.IsComplete());
}

TEST_F(EffectTest, AStoppedEffectIsCompleteOnlyOnceItsParticlesHaveDied)
{
    MakeTwoEmitters(false);
    data->GetEmitterData(1)->SetFloat(EmitterData::kLifetimeFloat, 0.5f);
    Effect effect(data.get());
    ABBox box;
    Update(effect, At(Vec3()), box);
    ASSERT_TRUE(effect.HasActiveParticles());
    // Stopping ends the supply, but the particles already out live on, so the effect is not
    // complete yet.
    effect.StopEmitting();
    EXPECT_FALSE(effect.IsComplete());
    int updates = 0;
    while (effect.HasActiveParticles() && updates < 20)
    {
        EXPECT_FALSE(effect.IsComplete());
        Update(effect, At(Vec3()), box);
        ++updates;
    }
    // A life of 0.5 seconds is five steps of 100 ms, and the step in which the particles were born
    // was the first of them.
    EXPECT_EQ(updates, 4);
    EXPECT_TRUE(effect.IsComplete());
    EXPECT_EQ(effect.GetNumParticles(), 0);
    // Completeness needs the stop as well as the absence of particles, so starting again revokes
    // it before anything has been emitted.
    effect.StartEmitting();
    EXPECT_FALSE(effect.IsComplete());
}

TEST_F(EffectTest, CommandsReachEveryEmitterAndRemovalChecksTheIndex)
{
    MakeTwoEmitters(false);
    data->GetEmitterData(0)->SetBoolean(EmitterData::kLight, true);
    Effect effect(data.get());
    // Indices past the end and below zero are both ignored.
    effect.RemoveEmitter(5);
    effect.RemoveEmitter(-1);
    EXPECT_EQ(effect.GetNumEmitters(), 2);
    EXPECT_EQ(effect.GetLight(0), nullptr) << "made by the first update";
    ABBox box;
    Update(effect, At(Vec3()), box);
    EXPECT_NE(effect.GetLight(0), nullptr);
    EXPECT_EQ(effect.GetLight(1), nullptr);
    // One step of 0.1 seconds out of the default 10 gives 0.01.
    EXPECT_FLOAT_EQ(effect.GetProgress(data.get()), 0.01f);

    effect.SetPause(true);
    const int before = effect.GetNumParticles();
    Update(effect, At(Vec3()), box);
    EXPECT_EQ(effect.GetNumParticles(), before) << "a paused effect emits nothing";
    effect.SetPause(false);

    // The emitter behind the removed one moves down to index 0. It has no light, so the light
    // there is now null.
    effect.RemoveEmitter(0);
    ASSERT_EQ(effect.GetNumEmitters(), 1);
    EXPECT_EQ(effect.GetLight(0), nullptr);
}

} // namespace
} // namespace GAME
