/*
 * Drives a particle emitter on a hand-stepped clock and checks its timing, emission counts,
 * particle placement, texture frames, anchors, bones and light. A test sets curves and values in
 * an EmitterData, builds an Emitter on it and calls the fixture's Frame, which advances game time,
 * updates the emitter and by default draws it. The draw matters, because an emitter left undrawn
 * stops simulating its particles after one more update. Expected counts follow from the frame
 * length: 100 ms at 80 particles a second gives 8.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/Particles/EmitterLight.h"
#include "ParticleFixture.h"
#include "Support/AmbianceManagerTestPeer.h"

namespace GAME {
namespace {

using EmitterTest = ParticleFixture;

// Finished means the duration has run out, while complete also needs the last particle to have
// died. The non-looping half therefore checks the two states at different moments.
TEST_F(EmitterTest, LoopingTimeWrapsAndANonLoopingEmitterFinishesAndCompletes)
{
    EmitterData looping;
    looping.SetLoop(true);
    // With a rate of zero no particles are born, which leaves the emitter's clock as the thing
    // under test.
    Flat(looping, EmitterData::kRateCurve, 0.0f);
    Emitter wrapping(&looping);
    for (int i = 0; i < 99; ++i)
        Frame(wrapping, looping, 100);
    // 99 frames of 0.1 s plus this one of 0.05 s reach 9.95 s, just short of the default
    // ten-second duration. The next 0.1 s overshoots by 0.05 s, and that remainder is kept rather
    // than dropped at the wrap.
    Frame(wrapping, looping, 50);
    EXPECT_NEAR(wrapping.GetEmitterTime(), 9.95f, 1e-3f);
    Frame(wrapping, looping, 100);
    EXPECT_NEAR(wrapping.GetEmitterTime(), 0.05f, 1e-3f);
    EXPECT_FALSE(wrapping.IsFinished());

    // Duration 1 s, 20 particles a second living half a second.
    EmitterData once;
    // The duration is taken from the radius curve's domain. The rate curve keeps its own domain of
    // ten seconds, which the progress check at the end relies on.
    once.GetCurve(EmitterData::kRadiusCurve)->SetDomain(1.0f);
    Flat(once, EmitterData::kRateCurve, 20.0f);
    once.SetFloat(EmitterData::kLifetimeFloat, 0.5f);
    Emitter emitter(&once);
    for (int i = 0; i < 10; ++i)
        Frame(emitter, once, 100);
    EXPECT_TRUE(emitter.IsFinished());
    // Time is held at the duration once the emitter has finished, and it is still 1 s when
    // progress is read six frames later.
    EXPECT_FLOAT_EQ(emitter.GetEmitterTime(), 1.0f);
    EXPECT_GT(emitter.GetNumParticles(), 0);
    EXPECT_FALSE(emitter.IsComplete());
    const int left = emitter.GetNumParticles();
    Frame(emitter, once, 100);
    // At most rather than equal, since particles born earlier may reach their half second during
    // this frame.
    EXPECT_LE(emitter.GetNumParticles(), left) << "nothing is emitted after the duration";
    // With the frame above this makes 0.6 s past the end, longer than the 0.5 s lifetime, so even
    // the last particle born has expired.
    for (int i = 0; i < 5; ++i)
        Frame(emitter, once, 100);
    EXPECT_EQ(emitter.GetNumParticles(), 0);
    EXPECT_TRUE(emitter.IsComplete());
    // 1 s over the rate curve's ten seconds is 0.1, so a finished emitter need not report a
    // progress of 1 when its curves have different domains.
    EXPECT_EQ(emitter.GetProgress(&once), 0.1f) << "time over the rate curve's domain";
}

// At the default 80 a second, steps of 17, 16 and 17 ms are worth 1.36, 1.28 and 1.36 particles.
// The running sums 1.36, 2.64 and 4.0 give the counts 1, 2 and 4; throwing the fraction away each
// frame would give 1, 2 and 3.
TEST_F(EmitterTest, EmissionCarriesTheFractionAcrossFrames)
{
    EmitterData data;
    Emitter emitter(&data);
    const int steps[3] = {17, 16, 17};
    std::vector<int> counts;
    for (int i = 0; i < 30; ++i)
    {
        Frame(emitter, data, steps[i % 3]);
        counts.push_back(emitter.GetNumParticles());
    }
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 3), (std::vector<int>{1, 2, 4}));
    // Ten rounds of 50 ms are half a second, and 80 * 0.5 = 40. The default lifetime of ten
    // seconds means no particle has died by then.
    EXPECT_EQ(counts.back(), 40);
    EXPECT_TRUE(emitter.HasEmittedParticles());
}

// Capacity has a floor and a ceiling, so extreme or invalid settings still give a usable array.
TEST_F(EmitterTest, TheParticleArrayIsSizedFromTheRateAndLifetime)
{
    struct Case
    {
        float rate;
        float lifetime;
        int capacity;
    };
    // The expected values fit 1.25 * rate * lifetime, held between 10 and 10000, plus 100. A rate
    // of 100 for 10 s gives 1250 + 100 = 1350, and 10000 for 10 s is capped at 10100. A zero rate,
    // a tiny lifetime and a NaN lifetime end at the floor of 110.
    const Case cases[] = {
        {100, 10, 1350},
        {10000, 10, 10100},
        {0, 10, 110},
        {80, 0.01f, 110},
        {80, std::nanf(""), 110},
    };
    for (const Case& c : cases)
    {
        EmitterData data;
        Flat(data, EmitterData::kRateCurve, c.rate);
        data.SetFloat(EmitterData::kLifetimeFloat, c.lifetime);
        Emitter emitter(&data);
        Frame(emitter, data, 100);
        EXPECT_EQ(emitter.GetCapacity(), c.capacity) << c.rate << " " << c.lifetime;
        EXPECT_LE(emitter.GetNumParticles(), emitter.GetCapacity());
    }
}

// The spread angle opens the emission around the vertical, and the flat flag removes the vertical
// part while the speed stays as set.
TEST_F(EmitterTest, EmissionDirections)
{
    struct Case
    {
        const char* what;
        float spread;
        bool flat;
        float speed;
    };
    const Case cases[] = {{"straight up", 0.0f, false, 5.0f}, {"flat and wide", 180.0f, true, 3.0f}};
    for (const Case& c : cases)
    {
        EmitterData data;
        Flat(data, EmitterData::kSpreadCurve, c.spread);
        Flat(data, EmitterData::kSpeedCurve, c.speed);
        data.SetBoolean(EmitterData::kFlat, c.flat);
        Emitter emitter(&data);
        Frame(emitter, data, 100);
        ASSERT_EQ(emitter.GetNumParticles(), 8) << c.what;
        for (int i = 0; i < emitter.GetNumParticles(); ++i)
        {
            const Vec3& v = emitter.GetParticle(i).velocity;
            EXPECT_NEAR(v.Length(), c.speed, 1e-4f) << c.what;
            // One number is checked per case: the leftover horizontal part for the upward case,
            // the vertical part for the flat one. For the former 5 * cos(1.57) is about 0.004,
            // well above the tolerance, so a true right angle would fail here.
            const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
            // The elevation is 1.57, not quite a right angle.
            EXPECT_NEAR(c.flat ? v.y : horizontal, c.flat ? 0.0f : 5.0f * std::cos(1.57f), 1e-4f) << c.what;
        }
    }
}

// Bounds on the distance from the centre tell surface shapes from filled ones: equal bounds mean
// that the particles sit on the surface, and a lower bound of 0 allows the inside.
TEST_F(EmitterTest, ShapesPlaceParticlesAroundTheCentre)
{
    struct Case
    {
        const char* what;
        int shape;
        float radius;
        float low, high; // distance from the centre
        bool inPlane;    // y stays 0
    };
    // A ring of radius 0 still places its particles 0.01 from the centre, so they have a direction
    // away from it. A shape number outside the known ones puts everything at the centre.
    const Case cases[] = {
        {"ring of radius 0", 2, 0.0f, 0.01f, 0.01f, true},
        {"ring", 2, 3.0f, 3.0f, 3.0f, true},
        {"solid sphere", 0, 1.0f, 0.0f, 1.0f, false},
        {"solid disc", 1, 1.0f, 0.0f, 1.0f, true},
        {"sphere surface", 4, 2.0f, 2.0f, 2.0f, false},
        {"vertical line", 3, 2.0f, 0.0f, 2.0f, false},
        {"unknown shape", 9, 2.0f, 0.0f, 0.0f, true},
    };
    // A centre off the origin with three different coordinates exposes a placement that is ignored
    // or has its axes mixed up.
    const Vec3 centre(10, 5, -3);
    for (const Case& c : cases)
    {
        EmitterData data;
        data.SetInteger(EmitterData::kShapeInteger, c.shape);
        Flat(data, EmitterData::kRadiusCurve, c.radius);
        // Without speed the particles stay where they were born, so the positions after the frame
        // are the shape's own.
        Flat(data, EmitterData::kSpeedCurve, 0.0f);
        Flat(data, EmitterData::kRateCurve, 200.0f);
        Emitter emitter(&data);
        const WorldCoords placement = At(centre);
        Frame(emitter, data, 100, true, &placement);
        ASSERT_EQ(emitter.GetNumParticles(), 20) << c.what;
        for (int i = 0; i < emitter.GetNumParticles(); ++i)
        {
            const Vec3 d = emitter.GetParticle(i).position - centre;
            EXPECT_GE(d.Length(), c.low - 1e-3f) << c.what;
            EXPECT_LE(d.Length(), c.high + 1e-3f) << c.what;
            if (c.inPlane)
            {
                EXPECT_NEAR(d.y, 0.0f, 1e-3f) << c.what;
            }
            // The in-plane check cannot cover the vertical line, which must instead have no offset
            // in x or z.
            if (c.shape == 3)
            {
                EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.z), 0.0f, 1e-3f) << c.what;
            }
        }
    }
}

// Both passes use the same ring, speed and gravity, so the differences come from the aim flag
// alone.
TEST_F(EmitterTest, AParticleAimedAtTheCentreArrivesAndIgnoresGravity)
{
    for (bool aimed : {true, false})
    {
        EmitterData data;
        data.SetInteger(EmitterData::kShapeInteger, 2);
        Flat(data, EmitterData::kRadiusCurve, 4.0f);
        Flat(data, EmitterData::kSpeedCurve, 2.0f);
        Flat(data, EmitterData::kSpreadCurve, 0.0f);
        Flat(data, EmitterData::kGravityCurve, 9.0f); // 4 downward once centred
        data.SetBoolean(EmitterData::kAimAtTarget, aimed);
        Emitter emitter(&data);
        Frame(emitter, data, 100);
        ASSERT_GT(emitter.GetNumParticles(), 0);
        const Particle& particle = emitter.GetParticle(0);
        if (aimed)
        {
            // Aiming replaces the ten-second lifetime by the travel time: a radius of 4 at speed 2
            // takes 2 s. The particle already moves in the frame of its birth, covering 0.2 in 0.1
            // s, which leaves it 3.8 from the centre.
            EXPECT_FLOAT_EQ(particle.lifetime, 2.0f);
            EXPECT_EQ(particle.velocity.y, 0.0f);
            EXPECT_NEAR(std::sqrt(particle.position.x * particle.position.x + particle.position.z * particle.position.z),
                        4.0f - 0.2f, 1e-3f)
                << "moving toward the centre";
        }
        else
        {
            EXPECT_FLOAT_EQ(particle.lifetime, 10.0f);
            // Gravity of 4 over the 0.1 s frame takes 0.4 off the upward speed of nearly 2.
            EXPECT_NEAR(particle.velocity.y, 2.0f * std::sin(1.57f) - 0.4f, 1e-3f);
        }
    }
}

// While hidden, an emitter saves up the time it did not simulate. On return its particles age by
// the whole sum, but new ones are born for a tenth of a second at most, which avoids a burst.
TEST_F(EmitterTest, AnEmitterNotDrawnCatchesUpItsParticlesButEmitsATenthOfASecond)
{
    EmitterData data;
    Flat(data, EmitterData::kRateCurve, 100.0f);
    Emitter emitter(&data);
    Frame(emitter, data, 100);
    ASSERT_EQ(emitter.GetNumParticles(), 10);
    EXPECT_FLOAT_EQ(emitter.GetParticle(0).age, 0.1f);
    // The first update after a draw still simulates; the next 29 do not.
    for (int i = 0; i < 30; ++i)
        Frame(emitter, data, 100, false);
    // Ten from the drawn frame and ten from the one hidden update that still simulated. The other
    // 29 updates add up to the 2.9 s checked next.
    EXPECT_EQ(emitter.GetNumParticles(), 20);
    EXPECT_NEAR(emitter.GetAccumulatedTime(), 2.9f, 1e-3f);
    EXPECT_NEAR(emitter.GetEmitterTime(), 3.1f, 1e-3f) << "emitter time moves on while hidden";
    // This draw is what allows the following update to simulate again.
    Draw(emitter);
    Frame(emitter, data, 100);
    // Only 10 are added, not the 300 that three seconds at 100 a second would give. Particle 0 has
    // aged 0.1 + 0.1 + 2.9 + 0.1 = 3.2 s.
    EXPECT_EQ(emitter.GetNumParticles(), 30);
    EXPECT_NEAR(emitter.GetParticle(0).age, 3.2f, 1e-3f);
}

// A frame rate of 0 spreads the four frames over the lifetime; any other rate steps through them
// by age and wraps around.
TEST_F(EmitterTest, TheTextureFrameFollowsTheAge)
{
    struct Case
    {
        int frameRate;
        float lifetime;
        int steps; // of 0.1 s, the first the particle's birth
        int frame;
    };
    // At rate 0, age 1.2 of 2 s gives 1.2 / 2 * 4 = 2.4, so frame 2. At 5 a second, age 1.2 is
    // step 6, which wraps to 2. At 3 a second, age 0.5 gives 1.5, so frame 1, and at -3 one step
    // backwards from 0 lands on frame 3.
    const Case cases[] = {
        {0, 2.0f, 12, 2},
        {0, 2.0f, 19, 3},
        {5, 10.0f, 12, 2},
        {3, 10.0f, 5, 1},
        {-3, 10.0f, 5, 3},
    };
    for (const Case& c : cases)
    {
        EmitterData data;
        data.SetTextureName(kFourFrames);
        data.SetInteger(EmitterData::kFrameRateInteger, c.frameRate);
        data.SetFloat(EmitterData::kLifetimeFloat, c.lifetime);
        Emitter emitter(&data);
        Frame(emitter, data, 100);
        // Nothing is born after the first frame, so particle 0 has lived exactly c.steps frames.
        emitter.StopEmitting();
        for (int i = 1; i < c.steps; ++i)
            Frame(emitter, data, 100);
        ASSERT_GT(emitter.GetNumParticles(), 0);
        EXPECT_EQ(emitter.GetParticle(0).frame, c.frame) << c.frameRate << " " << emitter.GetParticle(0).age;
    }
}

// A segment runs between the two middle control points, while the outer two shape its bend. Each
// anchor keeps its last four positions as these points.
TEST_F(EmitterTest, AnchorHistoriesFeedCatmullRomSegments)
{
    // A straight, evenly spaced line: the segment is the straight one.
    const Vec3 p[4] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)};
    struct Case
    {
        float t;
        Vec3 expected;
    };
    for (const Case& c : {Case{0.0f, p[1]}, Case{1.0f, p[2]}, Case{0.5f, Vec3(1.5f, 0, 0)}})
    {
        const Vec3 at = EvaluateCatmullRom(c.t, p[0], p[1], p[2], p[3]);
        EXPECT_NEAR((at - c.expected).Length(), 0.0f, 1e-6f) << c.t;
    }
    // A bend: the curve passes its control points, and bulges past the chord.
    const Vec3 bent = EvaluateCatmullRom(0.5f, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 1, 0), Vec3(2, 2, 0));
    // At t = 0.5 the weights are -1/16, 9/16, 9/16 and -1/16, so x is (9 + 18 - 2) / 16 and y is
    // (9 - 2) / 16. The chord's midpoint would be (1.5, 0.5).
    EXPECT_NEAR(bent.x, 1.5625f, 1e-5f);
    EXPECT_NEAR(bent.y, 0.4375f, 1e-5f);

    EmitterData data;
    Emitter emitter(&data);
    emitter.SetAnchor1(WorldVec3(region, Vec3(5, 0, 0)));
    emitter.SetAnchor1(WorldVec3(region, Vec3(6, 0, 0)));
    for (const Vec3& point : emitter.GetAnchorControlPoints(1))
        EXPECT_EQ(point, Vec3(5, 0, 0)) << "the oldest until the history is full";
    // This adds x = 7, 8 and 9. The fourth position fills the history and the fifth pushes out the
    // oldest, leaving 6, 7, 8 and 9.
    for (int i = 2; i < 5; ++i)
        emitter.SetAnchor1(WorldVec3(region, Vec3(5.0f + static_cast<float>(i), 0, 0)));
    const auto& points = emitter.GetAnchorControlPoints(1);
    EXPECT_EQ(points[0], Vec3(6, 0, 0));
    EXPECT_EQ(points[3], Vec3(9, 0, 0));
    // Picking at 0 gives the second point and at 1 the third, so the pick trails the newest anchor
    // position by one step.
    EXPECT_EQ(emitter.PickAnchor(1, 0.0f).GetRegionPosition(), Vec3(7, 0, 0));
    EXPECT_EQ(emitter.PickAnchor(1, 1.0f).GetRegion(), region);
    // With no second anchor, the first serves as both.
    EXPECT_EQ(emitter.PickAnchor(2, 1.0f).GetRegionPosition(), Vec3(8, 0, 0));
}

// The rate of an anchored emitter counts per unit of length, so the distance between the anchors
// scales the number of particles.
TEST_F(EmitterTest, AnchoredEmittersEmitAlongTheLineBetweenTheAnchors)
{
    EmitterData data;
    Flat(data, EmitterData::kRateCurve, 10.0f);
    Emitter emitter(&data);
    emitter.SetAnchored(true);
    emitter.SetAnchor1(WorldVec3(region, Vec3(0, 2, 0)));
    emitter.SetAnchor2(WorldVec3(region, Vec3(10, 2, 0)));
    Frame(emitter, data, 100);
    // 10 a second per unit of length, over 10 units, for 0.1 s.
    ASSERT_EQ(emitter.GetNumParticles(), 10);
    for (int i = 0; i < emitter.GetNumParticles(); ++i)
    {
        const Vec3& at = emitter.GetParticle(i).position;
        EXPECT_GE(at.x, -1e-3f);
        EXPECT_LE(at.x, 10.0f + 1e-3f);
        EXPECT_NEAR(at.y, 2.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(emitter.GetAnchorDistance(), 10.0f);

    // Only the first anchor: it serves as both ends, at the least distance.
    Emitter single(&data);
    single.SetAnchored(true);
    single.SetAnchor1(WorldVec3(region, Vec3(3, 0, 0)));
    // At the least distance of 0.1 the rate is 10 * 0.1 = 1 a second. Eleven frames make 1.1 s,
    // enough for one particle with some room for rounding.
    for (int i = 0; i < 11; ++i)
        Frame(single, data, 100);
    EXPECT_FLOAT_EQ(single.GetAnchorDistance(), 0.1f);
    ASSERT_EQ(single.GetNumParticles(), 1);
    EXPECT_NEAR(single.GetParticle(0).position.x, 3.0f, 0.011f);
}

// Bones also emit per unit of length. Update is called directly here because the fixture's Frame
// passes no bone list.
TEST_F(EmitterTest, BonesEmitAlongActiveSegmentsOnly)
{
    EmitterData data;
    Flat(data, EmitterData::kRateCurve, 10.0f);
    Emitter emitter(&data);
    std::vector<EmitterBone> bones(2);
    bones[0].firstPoint = Vec3(0, 4, 0);
    bones[0].secondPoint = Vec3(0, 2, 0);
    bones[0].length = 2.0f;
    // The second bone is a copy moved to x = 7 and switched off, so a particle emitted from it
    // would fail the x check below.
    bones[1] = bones[0];
    bones[1].firstPoint.x = bones[1].secondPoint.x = 7.0f;
    bones[1].active = false;
    for (int i = 0; i < 5; ++i)
    {
        Step(100);
        ABBox box;
        emitter.Update(At(Vec3()), box, &data, &bones);
        Draw(emitter);
    }
    // One particle a frame, two per unit of length on the active bone.
    EXPECT_EQ(emitter.GetNumParticles(), 10);
    for (int i = 0; i < emitter.GetNumParticles(); ++i)
    {
        const Vec3& at = emitter.GetParticle(i).position;
        EXPECT_NEAR(at.x, 0.0f, 1e-3f);
        EXPECT_GE(at.y, 2.0f - 1e-3f);
        EXPECT_LE(at.y, 4.0f + 1e-3f);
    }
    ASSERT_EQ(emitter.GetBoneList().size(), 2u);
    EXPECT_EQ(emitter.GetBoneList()[1].emitted, 10) << "an inactive bone keeps its count in step";

    // A segment too short to draw a distance on emits at its second point.
    EmitterData dense;
    Flat(dense, EmitterData::kRateCurve, 10000.0f);
    Emitter tiny(&dense);
    std::vector<EmitterBone> shortBone(1);
    shortBone[0].firstPoint = Vec3(1, 1, 1.0005f);
    shortBone[0].secondPoint = Vec3(1, 1, 1);
    // A length of 0.0005 at a rate of 10000 is worth 5 particles a second, so the two frames of
    // 0.1 s add up to exactly one.
    shortBone[0].length = 0.0005f;
    for (int i = 0; i < 2; ++i)
    {
        Step(100);
        ABBox box;
        tiny.Update(At(Vec3()), box, &dense, &shortBone);
        Draw(tiny);
    }
    ASSERT_EQ(tiny.GetNumParticles(), 1);
    EXPECT_NEAR((tiny.GetParticle(0).position - Vec3(1, 1, 1)).Length(), 0.0f, 1e-3f);
}

// The light's strength grows linearly with time: 0.5 after ten frames, which is 1 s, and full
// after twenty.
TEST_F(EmitterTest, TheLightFadesInOverTwoSecondsAndJoinsTheScene)
{
    EmitterData data;
    data.SetBoolean(EmitterData::kLight, true);
    data.SetBoolean(EmitterData::kLightShadows, true);
    // The red, green and blue curves have consecutive indices, so the loop sets all three to
    // white.
    for (int curve = EmitterData::kLightRedCurve; curve < EmitterData::kLightRedCurve + 3; ++curve)
        Flat(data, curve, 1.0f);
    Flat(data, EmitterData::kLightRadiusCurve, 8.0f);
    Emitter emitter(&data);
    for (int i = 0; i < 10; ++i)
        Frame(emitter, data, 100, true, nullptr);
    ASSERT_NE(emitter.GetLight(), nullptr);
    EXPECT_NEAR(emitter.GetLight()->GetColor().red, 0.5f, 1e-4f);
    for (int i = 0; i < 10; ++i)
        Frame(emitter, data, 100);
    const Color color = emitter.GetLight()->GetColor();
    EXPECT_NEAR(color.red, 1.0f, 1e-4f);
    EXPECT_NEAR(color.blue, 1.0f, 1e-4f);
    EXPECT_EQ(color.alpha, 1.0f);
    EXPECT_GE(lastBox.halfExtents.x, 8.0f) << "the box holds the light";

    struct Case
    {
        bool simple;
        bool specular;
    };
    // The same emitter is reused. A changed setting needs a further frame to reach the light
    // before it is added to a scene, and simple mode turns the specular part off.
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        data.SetBoolean(EmitterData::kLightSimpleMode, c.simple);
        Frame(emitter, data, 100);
        emitter.SetLightMultiplier(0.5f);
        TestSceneRenderer scene;
        scene.SetFlags(RenderFlagEffects);
        emitter.AddToScene(scene, nullptr);
        ASSERT_EQ(scene.GetLights().size(), 1u) << c.simple;
        const GraphicsLight& light = scene.GetLights()[0];
        EXPECT_EQ(light.GetType(), GraphicsLight::Local);
        // Full intensity times the multiplier of 0.5. The radius is not affected by the
        // multiplier.
        EXPECT_NEAR(light.GetColor().green, 0.5f, 1e-4f);
        EXPECT_EQ(light.GetRadius(), 8.0f);
        EXPECT_EQ(light.GetCastsSpecular(), c.specular) << c.simple;
        EXPECT_EQ(scene.GetNumRenderables(), 0) << "no entity plays it";
    }

    // Switching the light off in the data also takes effect on an emitter that already had one.
    data.SetBoolean(EmitterData::kLight, false);
    Frame(emitter, data, 100);
    TestSceneRenderer scene;
    scene.SetFlags(RenderFlagEffects);
    emitter.AddToScene(scene, nullptr);
    EXPECT_TRUE(scene.GetLights().empty());
}

// A night light is scaled by the ambience manager's night-light scale above
// ground; other lights keep their intensity whatever the hour.
TEST_F(EmitterTest, NightLightsFollowTheAmbienceManagersScale)
{
    AmbianceManager* ambiance = engine->GetAmbianceManager();
    ASSERT_NE(ambiance, nullptr);
    EmitterData data;
    data.SetBoolean(EmitterData::kLight, true);
    for (int curve = EmitterData::kLightRedCurve; curve < EmitterData::kLightRedCurve + 3; ++curve)
        Flat(data, curve, 1.0f);
    Flat(data, EmitterData::kLightRadiusCurve, 4.0f);
    struct Case
    {
        bool nightLight;
        float aboveGround;
        float underground;
        float green;
    };
    // The result is scale * 0.5, the latter from the light multiplier: 0.25 gives 0.125 and 0.1
    // gives 0.05. The third case sets the underground scale to 0 to show that it is not the one
    // used, and the last shows an ordinary light ignoring both.
    const Case cases[] = {
        {true, 0.25f, 1.0f, 0.125f},
        {true, 0.1f, 1.0f, 0.05f},
        {true, 1.0f, 0.0f, 0.5f},
        {false, 0.25f, 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "night light " << c.nightLight << ", scale " << c.aboveGround);
        data.SetBoolean(EmitterData::kNightLight, c.nightLight);
        AmbianceManagerTestPeer::SetNightLightScale(*ambiance, AmbianceManager::AboveGround, c.aboveGround);
        AmbianceManagerTestPeer::SetNightLightScale(*ambiance, AmbianceManager::Underground, c.underground);
        Emitter emitter(&data);
        // 2.5 s takes each new emitter past the two-second fade, which would otherwise lower the
        // result as well.
        for (int i = 0; i < 25; ++i)
            Frame(emitter, data, 100);
        emitter.SetLightMultiplier(0.5f);
        TestSceneRenderer scene;
        scene.SetFlags(RenderFlagEffects);
        emitter.AddToScene(scene, nullptr);
        ASSERT_EQ(scene.GetLights().size(), 1u);
        EXPECT_NEAR(scene.GetLights()[0].GetColor().green, c.green, 1e-4f);
    }
}

} // namespace
} // namespace GAME
