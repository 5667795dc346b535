/*
 * Tests the pairing between statues that wait to be raised and the spirits that raise them. The
 * fixture writes the records, and its spawn helpers step a frame so that controllers have acted
 * before a test looks. A spirit takes a free statue as its target and the statue's controller
 * remembers that spirit; once the spirit's opening animation is ended, it pursues the target. The
 * statue leaves its Startup state through a spirit's attack or a direct Animate call, and turns
 * Idle when its rising animation is ended. The last test carries the risen state through a save
 * and restore.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Spirits/ControllerSpirits.h"
#include "Game/Control/Spirits/SpiritHost.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/MonsterStateScene.h"

namespace GAME {
namespace {

constexpr const char* kAnimateSkill = "Records/Skills/Animate.dbr";

class SpiritsTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function, so it is caught
        // here before records are added to a half-built scene.
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        records.Record(kAnimateSkill, {Text("Class", "SkillActivated"), {"skillMaxLevel", 1}});
        records.Record("Records/Controllers/Monster/Statue.dbr", {Text("Class", "ControllerSpiritHost")});
        // Spirits and statues stand less than 13 units apart in these tests, well inside a
        // ViewDistance of 30, so which statue is chosen turns on nearness and earlier claims.
        records.Record("Records/Controllers/Monster/Spirit.dbr",
                       {Text("Class", "ControllerSpirit"), {"ViewDistance", 30.0f}});
        records.Record("Records/Creatures/Statue.dbr",
                       {Text("Class", "SpiritHost"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                        Text("controller", "Records/Controllers/Monster/Statue.dbr")});
        records.Record("Records/Creatures/Spirit.dbr",
                       {Text("Class", "CommandLogMonster"), {"characterLife", 20.0f},
                        {"unloadedBoundingBoxExtents", 0.5f},
                        Text("controller", "Records/Controllers/Monster/Spirit.dbr"),
                        Text("specialAttack5SkillName", kAnimateSkill)});
    }
    SpiritHost* Statue(const Vec3& at)
    {
        auto* host = DynamicCast<SpiritHost>(Spawn("Records/Creatures/Statue.dbr", at));
        // Only a statue that was really made gets its frame; a null goes back for the test's own
        // ASSERT to report.
        if (host != nullptr)
            StepFrames(1, 50);
        return host;
    }
    Monster* Spirit(const Vec3& at)
    {
        auto* spirit = DynamicCast<Monster>(Spawn("Records/Creatures/Spirit.dbr", at));
        if (spirit != nullptr)
            StepFrames(1, 50);
        return spirit;
    }
    // Callers dereference the result directly, so the monster must come from the Statue record,
    // whose controller has the class this cast needs.
    static ControllerSpiritHost* HostController(const Monster& host)
    {
        return DynamicCast<ControllerSpiritHost>(ControllerOf(host));
    }
    static ControllerSpirit* SpiritController(const Monster& spirit)
    {
        return DynamicCast<ControllerSpirit>(ControllerOf(spirit));
    }
};

TEST_F(SpiritsTest, AStatueIsInertUntilASpiritsAttackAnimatesIt)
{
    SpiritHost* statue = Statue(Vec3(8.0f, 0.0f, 8.0f));
    Character* hero = SpawnHero(Vec3(10.0f, 0.0f, 8.0f));
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(hero, nullptr);
    StepFrames(2, 50);
    EXPECT_EQ(StateOf(*statue), "Startup");
    EXPECT_TRUE(statue->IsInvincible());
    EXPECT_FALSE(statue->CausesAnger());
    EXPECT_FALSE(statue->GetTeam().IsFoe(hero->GetTeam()));

    // A player's hit changes nothing.
    ControllerOf(*statue)->GetExecutingState()->Attacked(hero->GetObjectId());
    EXPECT_EQ(StateOf(*statue), "Startup");
    EXPECT_FALSE(statue->IsAnimated());

    Monster* spirit = Spirit(Vec3(12.0f, 0.0f, 12.0f));
    ASSERT_NE(spirit, nullptr);
    // The call that did nothing with the hero's id works with a spirit's: the Startup state
    // decides by who attacks, so no real blow has to land.
    ControllerOf(*statue)->GetExecutingState()->Attacked(spirit->GetObjectId());
    EXPECT_EQ(StateOf(*statue), "Animate");
    EXPECT_TRUE(statue->IsAnimated());
    // The state and the animated flag have changed within the call; invincibility and team are
    // checked once the next frame has run.
    StepFrames(1, 50);
    EXPECT_FALSE(statue->IsInvincible());
    EXPECT_TRUE(statue->GetTeam().IsFoe(hero->GetTeam()));
    EndAnimation(*statue);
    EXPECT_EQ(StateOf(*statue), "Idle");
    EXPECT_TRUE(HostController(*statue)->IsAnimated());
}

TEST_F(SpiritsTest, SpiritsClaimTheNearestFreeStatueAndTheLastOneIdles)
{
    SpiritHost* near = Statue(Vec3(8.0f, 0.0f, 8.0f));
    SpiritHost* far = Statue(Vec3(14.0f, 0.0f, 8.0f));
    ASSERT_TRUE(near != nullptr && far != nullptr);
    // Spawn order matters, because the helper steps a frame and lets each spirit claim before the
    // next one exists. The first is about 2.8 units from the near statue. The second is closer
    // still, about 2.2, yet must take the far one at about 8.1, and the third finds both claimed.
    Monster* first = Spirit(Vec3(6.0f, 0.0f, 6.0f));
    Monster* second = Spirit(Vec3(6.0f, 0.0f, 7.0f));
    Monster* third = Spirit(Vec3(6.0f, 0.0f, 5.0f));
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    EXPECT_EQ(SpiritController(*first)->GetAnimateTarget(), near->GetObjectId());
    EXPECT_EQ(SpiritController(*second)->GetAnimateTarget(), far->GetObjectId());
    EXPECT_EQ(SpiritController(*third)->GetAnimateTarget(), 0u);
    EXPECT_EQ(HostController(*near)->GetSpirit(), first->GetObjectId());
    // The claim alone closes the statue to others; it has not risen yet.
    EXPECT_FALSE(HostController(*near)->CanBeAnimated());

    for (Monster* spirit : {first, second, third})
        EndAnimation(*spirit);
    EXPECT_EQ(StateOf(*first), "PursueToAnimate");
    EXPECT_EQ(ControllerOf(*first)->GetCurrentEnemy(), near->GetObjectId());
    EXPECT_NE(ControllerOf(*first)->GetCurrentSkillID(), 0u) << "its fifth special attack";
    EXPECT_EQ(StateOf(*second), "PursueToAnimate");
    EXPECT_EQ(StateOf(*third), "Idle");
}

TEST_F(SpiritsTest, AStatueRisenByTheBossSendsItsSpiritToTheNextAndTheSpiritDiesAfterItsSkill)
{
    SpiritHost* near = Statue(Vec3(8.0f, 0.0f, 8.0f));
    SpiritHost* far = Statue(Vec3(14.0f, 0.0f, 8.0f));
    ASSERT_TRUE(near != nullptr && far != nullptr);
    Monster* spirit = Spirit(Vec3(3.0f, 0.0f, 3.0f));
    ASSERT_NE(spirit, nullptr);
    EndAnimation(*spirit);
    ASSERT_EQ(StateOf(*spirit), "PursueToAnimate");

    // The boss's effect reaches the statue the spirit runs to.
    HostController(*near)->Animate();
    EndAnimation(*near);
    // The frame gives the spirit's controller a chance to notice that its target has risen and to
    // choose again. Target and current enemy must move together, or it would run to one statue
    // while meaning another.
    StepFrames(1, 50);
    EXPECT_EQ(SpiritController(*spirit)->GetAnimateTarget(), far->GetObjectId());
    EXPECT_EQ(ControllerOf(*spirit)->GetCurrentEnemy(), far->GetObjectId());

    HostController(*far)->Animate();
    EndAnimation(*far);
    StepFrames(1, 50);
    EXPECT_EQ(StateOf(*spirit), "Idle") << "no statue left";

    Monster* late = Spirit(Vec3(3.0f, 0.0f, 5.0f));
    ASSERT_NE(late, nullptr);
    SpiritHost* third = Statue(Vec3(5.0f, 0.0f, 8.0f));
    ASSERT_NE(third, nullptr);
    // The target is set by hand and the attack state entered directly, so the check on the
    // spirit's death depends neither on which spirit claims the new statue nor on the run towards
    // it.
    SpiritController(*late)->SetAnimateTarget(third->GetObjectId());
    Enter(*late, "AttackToAnimate", third->GetObjectId(), 0, ControllerOf(*late)->ChooseBestSkill(third->GetObjectId(), false));
    EndAnimation(*late);
    StepFrames(5, 50);
    EXPECT_FALSE(late->IsAlive()) << "a spirit dies once its skill is used";
}

TEST_F(SpiritsTest, OnlyARisenStatueComesBackRisenFromItsLevelState)
{
    struct Case
    {
        const char* name;
        bool risen;
        // Bytes dropped from the end of the saved state; 0 keeps it whole.
        size_t cut;
    };
    for (const Case& c : {Case{"risen", true, 0}, Case{"claimed", false, 0}, Case{"cut short", true, 2}}) {
        SCOPED_TRACE(c.name);
        SpiritHost* saved = Statue(Vec3(8.0f, 0.0f, 8.0f));
        Monster* spirit = Spirit(Vec3(6.0f, 0.0f, 6.0f));
        ASSERT_TRUE(saved != nullptr && spirit != nullptr);
        if (c.risen) {
            HostController(*saved)->Animate();
            EndAnimation(*saved);
        }
        BinaryWriter writer(64u);
        saved->SaveState(writer);
        std::vector<uint8_t> bytes = writer.GetBytes();
        bytes.resize(bytes.size() - c.cut);

        // The restored statue is made outside the world and reads its state before AddEntity, so
        // its controller starts out already knowing whether it has risen.
        auto* restored = DynamicCast<SpiritHost>(MakeCharacter("Records/Creatures/Statue.dbr"));
        ASSERT_NE(restored, nullptr);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        restored->RestoreState(reader);
        EXPECT_EQ(reader.IsValid(), c.cut == 0);
        // A short state counts as not risen: with two bytes missing the reader turns invalid and
        // the statue waits in Startup like a new one.
        const bool risesAgain = c.risen && c.cut == 0;
        EXPECT_EQ(restored->IsAnimated(), risesAgain);
        ASSERT_TRUE(world.AddEntity(restored, WorldCoords(region, Coords::FromOrigin(Vec3(12.0f, 0.0f, 12.0f))), true));
        StepFrames(2, 50);
        EXPECT_EQ(StateOf(*restored), risesAgain ? "Idle" : "Startup");
        // A fresh scene for each case keeps the statues and spirits of the last one from being
        // claimed or counted in the next. The final SetUp leaves a live fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace GAME
