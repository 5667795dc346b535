/*
 * Exercises the visual helpers of skills in a running world: attached effects, a growing ring, a
 * fading puppet and a prop held by a character. SetUp writes the records the tests share and
 * spawns a hero to attach things to. Make mounts the records and creates one object, which the
 * test adds to the world or attaches, then advances with StepFrames. Objects may be destroyed
 * during those frames, so their ids are taken beforehand and looked up afterwards instead of using
 * the old pointers.
 */
#include <string>

#include <gtest/gtest.h>

#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SpecialFX.h"
#include "Game/Skills/Effects/Prop.h"
#include "Game/Skills/Effects/Puppet.h"
#include "Game/Skills/Effects/RadiusMagic.h"
#include "Support/Game/FightWorld.h"

namespace GAME {
namespace {

constexpr const char* kEffect = "Records/Effects/Glow.dbr";
// SetUp writes no record for this one, because the puppet tests need different fade times and
// write their own.
constexpr const char* kPuppet = "Records/Skills/Puppet.dbr";
constexpr const char* kRing = "Records/Skills/Ring.dbr";
constexpr const char* kProp = "Records/Skills/Prop.dbr";

class SkillEffectsTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kEffect, {Text("Class", "EffectEntity")});
        records.Record(kRing, {Text("Class", "RadiusMagic")});
        records.Record(kProp, {Text("Class", "Prop"), Text("propAttachPoint", "Hand")});
        hero = Spawn(kHero, Vec3(5, 0, 5));
        ASSERT_NE(hero, nullptr);
    }

    // Mounts on each call, so a record written by the test just before is included.
    template <typename T>
    T* Make(const std::string& record)
    {
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<T>(record);
    }

    bool Exists(uint32_t id) const { return ObjectManager::Get()->GetObject(id) != nullptr; }

    Character* hero = nullptr;
};

// Starting is what counts, not stopping: an effect released while still running is left in the
// world just like a stopped one. It then has no parent and is set to remove itself, while an
// effect that never started is destroyed.
TEST_F(SkillEffectsTest, AReleasedEffectStaysOnlyWhenItWasEverStarted)
{
    const struct {
        bool start;
        bool stop;
        bool leftInWorld;
    } cases[] = {{true, true, true}, {true, false, true}, {false, false, false}};
    for (const auto& c : cases) {
        SpecialFX fx;
        fx.LoadFX(kEffect, hero);
        EffectEntity* effect = fx.GetEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetParent(), hero);
        EXPECT_FALSE(effect->IsEmitting());
        // Taken before the release, after which fx no longer holds the effect and the object may
        // be gone.
        const uint32_t id = effect->GetObjectId();
        if (c.start)
            fx.StartFx();
        if (c.stop)
            fx.StopFx();
        fx.ReleaseFx(hero->GetCoords());
        EXPECT_EQ(fx.GetEffect(), nullptr);
        // One frame of zero length lets a pending removal happen without ageing an effect that
        // stays.
        StepFrames(1, 0);
        // This must be fatal, since the lines below use the effect pointer and it is only valid if
        // the object still exists.
        ASSERT_EQ(Exists(id), c.leftInWorld) << c.start << c.stop;
        if (c.leftInWorld) {
            EXPECT_TRUE(effect->IsInWorld());
            EXPECT_EQ(effect->GetParent(), nullptr);
            EXPECT_TRUE(effect->GetSelfRemove());
        }
    }
}

TEST_F(SkillEffectsTest, AnEffectWithoutARecordDoesNothing)
{
    SpecialFX fx;
    fx.LoadFX("", hero);
    fx.StartFx();
    fx.StopFx();
    fx.Reset();
    fx.ReleaseFx(hero->GetCoords());
    EXPECT_EQ(fx.GetEffect(), nullptr);
    // StartFx was called, yet with no effect behind it the start does not count.
    EXPECT_FALSE(fx.WasStarted());
    EXPECT_EQ(hero->GetNumAttachedEntities(), 0);
}

TEST_F(SkillEffectsTest, RadiusMagicGrowsAndGoesAtTwiceItsRadius)
{
    RadiusMagic* ring = Make<RadiusMagic>(kRing);
    ASSERT_NE(ring, nullptr);
    ring->SetEffect(10.0f, 1000.0f);
    ASSERT_TRUE(world.AddEntity(ring, WorldCoords::Translation(At(8, 8)), true));
    const uint32_t id = ring->GetObjectId();
    // Fifty frames of 100 ms make 5 s, and with these settings the ring grows by one unit a
    // second, so its radius is 5.
    StepFrames(50, 100);
    float radius = 0.0f;
    ASSERT_TRUE(ring->GetShaderParam("radius", radius));
    EXPECT_FLOAT_EQ(radius, 5.0f);
    Vec4 strength;
    ASSERT_TRUE(ring->GetShaderParamFloat4("strength", strength));
    // The ring ends at radius 20, so at 5 it is a quarter of the way. The strength has dropped by
    // the square of that: 0.9375 times 0.03 is 0.028125.
    const float s = (1.0f - 0.25f * 0.25f) * 0.03f;
    EXPECT_FLOAT_EQ(strength.x, s);
    EXPECT_FLOAT_EQ(strength.w, s);
    // Each name answers only to a request of its own type; radius and strength serve here just as
    // places to write to.
    EXPECT_FALSE(ring->GetShaderParam("strength", radius));
    EXPECT_FALSE(ring->GetShaderParamFloat4("radius", strength));
    EXPECT_FALSE(ring->CanCollide(hero));

    StepFrames(150, 100); // 20 s: the ring is exactly twice the radius
    ASSERT_TRUE(Exists(id));
    StepFrames(2, 100);
    EXPECT_FALSE(Exists(id));
}

// Release enters the fading state even when the fade time is 0. A fade of 0.3 s takes three frames
// of 100 ms, so the puppet must still exist after the first two and be gone after two more.
TEST_F(SkillEffectsTest, APuppetWithoutAnimationsIsReadyAtOnceAndFadesAtRelease)
{
    const struct {
        float fadeOut;
        int framesToGo; // 100 ms frames after release until it is gone
    } cases[] = {{0.0f, 1}, {0.3f, 3}};
    for (const auto& c : cases) {
        records.Record(kPuppet, {Text("Class", "Puppet"), {"fadeInTime", 0.0f}, {"fadeOutTime", c.fadeOut}});
        Puppet* puppet = Make<Puppet>(kPuppet);
        ASSERT_NE(puppet, nullptr);
        ASSERT_TRUE(world.AddEntity(puppet, WorldCoords::Translation(At(9, 9)), true));
        puppet->StartAnimating();
        EXPECT_TRUE(puppet->IsReady());
        StepFrames(1, 100);
        const uint32_t id = puppet->GetObjectId();
        puppet->ReleaseToWorld();
        EXPECT_EQ(puppet->GetState(), Puppet::StateFadingOut);
        for (int i = 1; i < c.framesToGo; ++i) {
            StepFrames(1, 100);
            ASSERT_TRUE(Exists(id)) << c.fadeOut << " frame " << i;
        }
        StepFrames(2, 100);
        EXPECT_FALSE(Exists(id)) << c.fadeOut;
    }
}

TEST_F(SkillEffectsTest, APuppetFadesItsMeshInAndOut)
{
    // At 100 ms a frame, a 0.4 s fade moves the colour by a quarter: 0.25 after one frame, 1 after
    // four, and 0.75 one frame after release.
    records.Record(kPuppet, {Text("Class", "Puppet"), {"fadeInTime", 0.4f}, {"fadeOutTime", 0.4f}});
    Puppet* puppet = Make<Puppet>(kPuppet);
    ASSERT_NE(puppet, nullptr);
    ASSERT_TRUE(world.AddEntity(puppet, WorldCoords::Translation(At(9, 9)), true));
    puppet->StartAnimating();
    StepFrames(1, 100);
    ASSERT_NE(puppet->GetMeshInstance(), nullptr);
    EXPECT_FLOAT_EQ(puppet->GetMeshInstance()->GetDiffuseColor().red, 0.25f);
    StepFrames(3, 100);
    EXPECT_FLOAT_EQ(puppet->GetMeshInstance()->GetDiffuseColor().red, 1.0f);
    puppet->ReleaseToWorld();
    StepFrames(1, 100);
    EXPECT_FLOAT_EQ(puppet->GetMeshInstance()->GetDiffuseColor().red, 0.75f);
}

TEST_F(SkillEffectsTest, APropHangsOnItsAttachPointUntilDetached)
{
    Prop* prop = Make<Prop>(kProp);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetAttachPoint(), "Hand");
    prop->AttachProp(*hero);
    EXPECT_EQ(prop->GetParent(), hero);
    // The qualified call reads the attach point kept by the base entity, which Prop's own function
    // of that name hides.
    EXPECT_EQ(prop->Entity::GetAttachPoint(), Name::Create("Hand"));
    prop->DetachProp(*hero);
    EXPECT_EQ(prop->GetParent(), nullptr);
    // Once detached the prop has no parent, and it was never added to the world, so the test
    // destroys it itself.
    ObjectManager::Get()->DestroyObjectEx(prop, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
