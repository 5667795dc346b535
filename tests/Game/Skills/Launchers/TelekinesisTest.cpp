/*
 * Takes one loose stone through the whole run of a telekinesis skill, from the reaching beam to
 * the strike, and checks what is left behind when that run is cut short. SetUp adds a stone, a
 * beam and a bolt record to the launcher world. A test then writes its skill record, calls Begin,
 * and only after that places stones and foes and learns the skill. From there SwipeAction picks
 * the stone up, stepped frames carry the skill from phase to phase, and ActivateNow throws.
 * Waiting loops are capped in frames, so a phase that gets stuck fails an expectation instead of
 * hanging the run.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Skills/Launchers/Skill_AttackChain.h"
#include "Game/Skills/Launchers/Skill_AttackTelekinesis.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"
#include "Game/Skills/SkillManager.h"
#include "LauncherWorld.h"

namespace GAME {
namespace {

constexpr const char* kThrowStone = "Records/Projectiles/Stone.dbr";
constexpr const char* kThrowBeam = "Records/Effects/Beam.dbr";
constexpr const char* kLooseBolt = "Records/Effects/LooseBolt.dbr";

class TelekinesisTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so the wrapper is what stops
        // this SetUp from writing records when the base one failed.
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record(kThrowStone, {Text("Class", "ProjectileTelekinesis"), {"projectileVelocity", 10.0f},
                                {"unloadedBoundingBoxExtents", 0.5f}, Text("explosionEffect", "")});
        records.Record(kThrowBeam, {Text("Class", "ChaosBeam")});
        // Both ends of the time range are 0.8, so the range holds a single value, and one bolt per
        // effect lets a test count bolts exactly.
        records.Record(kLooseBolt, {Text("Class", "Lightning"), {"numberOfBolts", 1}, {"timeMin", 0.8f}, {"timeMax", 0.8f}});
    }
    void WriteTelekinesis(const std::string& path, float headVelocity)
    {
        // Only the beam's head speed varies between tests. The lifting speed of 2 and the moving
        // speed of 3 stay fixed, and the frame limits of the waiting loops have to leave room for
        // both.
        WriteSkill(path, "Skill_AttackTelekinesis",
                   {{"headVelocity", headVelocity}, Text("chaosBeamName", kThrowBeam), {"liftSpeed", 2.0f},
                    {"moveOverHeadVelocity", 3.0f}});
    }
    // Gives null both when the record makes no object and when the world refuses it, so callers
    // check the result before using it. The position is relative to the test's region.
    ProjectileTelekinesis* Stone(const Vec3& position)
    {
        auto* stone = ObjectManager::Get()->CreateObjectFromFile<ProjectileTelekinesis>(kThrowStone);
        if (stone == nullptr || !world.AddEntity(stone, WorldCoords::Translation(WorldVec3(region, position)), true))
            return nullptr;
        return stone;
    }
    static int Count(const char* record)
    {
        // Walks the object manager's list rather than the skill's own ids, so a beam or bolt that
        // its skill has already forgotten is still counted.
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [record](const Object* object) {
            // Building a string makes this a comparison of the text; two char pointers would be
            // compared by address.
            return std::string(object->GetObjectName()) == record;
        }));
    }
};

TEST_F(TelekinesisTest, ItReachesLiftsHoldsAndThrowsTheObjectWhichStrikesItsFoe)
{
    WriteTelekinesis("Records/Skills/Mind.dbr", 4.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    ProjectileTelekinesis* stone = Stone(Vec3(5, 0.5f, 8));
    Character* foe = Foe(Vec3(5, 0, 14));
    auto* mind = LearnAs<Skill_AttackTelekinesis>("Records/Skills/Mind.dbr");
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(mind, nullptr);
    EXPECT_TRUE(mind->SetAvailability(*hero, false, false)) << "a free object lies within reach";

    // The stone is taken inside this call: the phase, the held id and the beam are all checked
    // before a frame is stepped.
    mind->SwipeAction(*hero, Name::Create("Swipe"), foe->GetObjectId(), foe->GetCoords().GetOrigin());
    EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseBeamReaching);
    EXPECT_EQ(mind->GetHeldObject(), stone->GetObjectId());
    EXPECT_TRUE(stone->IsInUse());
    EXPECT_NE(FindObject<ChaosBeam>(mind->GetBeamId()), nullptr) << "the beam is a chaos beam in the world";

    // Starts with the current phase, so back() is valid at the first comparison and the list gains
    // an entry only when the phase changes.
    std::vector<int> phases{mind->GetPhase()};
    // 200 frames of 16 ms give the stone 3.2 s to reach the hand.
    for (int i = 0; i < 200 && mind->GetPhase() != Skill_AttackTelekinesis::PhaseHolding; ++i) {
        StepFrames(1, 16);
        if (phases.back() != mind->GetPhase())
            phases.push_back(mind->GetPhase());
        EXPECT_FALSE(mind->EndAction(*hero)) << "the action waits while the object is reached and held";
    }
    // Compares the phases as integers, so it relies on the enumerators being declared in the order
    // in which the phases run. A new phase has to be put in its place in that order.
    EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end())) << "phases only move forward";
    EXPECT_EQ(phases.back(), Skill_AttackTelekinesis::PhaseHolding);

    // The throw lets go of the stone and the beam within the call, but the phase stays at thrown
    // until the next frame moves it to idle. That is why a single frame is stepped between the two
    // phase checks.
    mind->ActivateNow(*hero, Name::Create("Hit"), foe->GetObjectId(), foe->GetCoords().GetOrigin());
    EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseThrown);
    EXPECT_TRUE(mind->EndAction(*hero));
    EXPECT_EQ(mind->GetHeldObject(), 0u);
    EXPECT_EQ(Count(kThrowBeam), 0) << "the beam is let go at the throw";
    StepFrames(1, 16);
    EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseIdle);
    // The foe stands 9 from the hero. At a projectile velocity of 10 that is about 0.9 s, or some
    // 57 frames, so 100 frames leave room to spare.
    for (int i = 0; i < 100 && Taken(*foe) == 0.0f; ++i)
        StepFrames(1, 16);
    EXPECT_FLOAT_EQ(Taken(*foe), 10.0f) << "the thrown object struck its foe";
}

TEST_F(TelekinesisTest, LiftingAndMovingTakeAsLongAsTheObjectLiesBelowAndAwayFromTheHand)
{
    // The test hero has no hand point: its hand is at its own feet, (5, 0, 5).
    const struct
    {
        Vec3 at;
        bool lifts;
        bool moves;
    } cases[] = {
        {Vec3(5, -0.5f, 8), true, true},   // below the hand: lifted, then moved
        {Vec3(5, 0.5f, 8), false, true},   // above it: no lifting
        {Vec3(5, 0, 5), false, false},     // at the hand: nothing to move
    };
    WriteTelekinesis("Records/Skills/Mind.dbr", 8.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* mind = LearnAs<Skill_AttackTelekinesis>("Records/Skills/Mind.dbr");
    ASSERT_NE(mind, nullptr);
    for (const auto& c : cases) {
        // Height plus depth differs in the three cases (7.5, 8.5 and 5), which is enough to tell
        // from a failure message which one it was.
        SCOPED_TRACE(c.at.z + c.at.y);
        ProjectileTelekinesis* stone = Stone(c.at);
        ASSERT_NE(stone, nullptr);
        // No target is named, only a point on the ground: picking up an object does not need a
        // foe.
        mind->SwipeAction(*hero, Name::Create("Swipe"), 0, At(5, 14));
        ASSERT_EQ(mind->GetHeldObject(), stone->GetObjectId());
        int lifting = 0;
        int moving = 0;
        for (int i = 0; i < 200 && mind->GetPhase() != Skill_AttackTelekinesis::PhaseHolding; ++i) {
            StepFrames(1, 16);
            // Counts the frames that end in the phase. Half a unit at a lifting speed of 2 takes
            // about 0.25 s, some 16 frames, and 3 units at a moving speed of 3 about a second, so
            // real work is well above the limit of one frame.
            lifting += mind->GetPhase() == Skill_AttackTelekinesis::PhaseLifting ? 1 : 0;
            moving += mind->GetPhase() == Skill_AttackTelekinesis::PhaseMovingOverHead ? 1 : 0;
        }
        EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseHolding);
        // A phase that has nothing to do is left at its first update.
        EXPECT_EQ(lifting > 1, c.lifts) << lifting;
        EXPECT_EQ(moving > 1, c.moves) << moving;
        // The skill lets go before its stone is destroyed, and the stone is gone before the next
        // case starts. A stone left lying here could be picked up in place of the next one, and
        // the check of the held id would fail.
        mind->StopSkill(*hero);
        world.RemoveEntity(stone);
        ObjectManager::Get()->DestroyObjectEx(stone, __FILE__, __LINE__);
        StepFrames(1, 16);
    }
}

TEST_F(TelekinesisTest, WithNoHeadSpeedTheBeamNeverArrivesAndWithNothingLooseTheSkillWaits)
{
    WriteTelekinesis("Records/Skills/Mind.dbr", 0.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* mind = LearnAs<Skill_AttackTelekinesis>("Records/Skills/Mind.dbr");
    ASSERT_NE(mind, nullptr);
    EXPECT_FALSE(mind->SetAvailability(*hero, false, false));
    EXPECT_EQ(mind->GetReason(), 6) << "nothing loose within reach";
    // Together with the stone 3 away that is accepted below, this puts the limit of the reach
    // somewhere between 3 and 12.5.
    ProjectileTelekinesis* far = Stone(Vec3(5, 0.5f, 5 + 12.5f));
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(mind->SetAvailability(*hero, false, false)) << "12.5 away is out of reach";

    ProjectileTelekinesis* stone = Stone(Vec3(5, 0.5f, 8));
    ASSERT_NE(stone, nullptr);
    mind->SwipeAction(*hero, Name::Create("Swipe"), 0, At(5, 14));
    // 1.6 s of frames: with a head speed of 0 the beam makes no headway, so the phase must still
    // be the first one.
    StepFrames(100, 16);
    EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseBeamReaching);
    // The same query now succeeds for another reason: the skill already has its object and does
    // not need a loose one.
    EXPECT_TRUE(mind->SetAvailability(*hero, false, false)) << "holding an object";
    mind->Cancel(*hero);
    EXPECT_EQ(mind->GetPhase(), Skill_AttackTelekinesis::PhaseIdle);
    EXPECT_FALSE(stone->IsInUse()) << "a cancel drops the object where it is";
    EXPECT_EQ(Count(kThrowBeam), 0);
}

TEST_F(TelekinesisTest, TheThrownObjectNeverStrikesItsThrower)
{
    WriteTelekinesis("Records/Skills/Mind.dbr", 4.0f);
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* foe = Foe(Vec3(5, 0, 9));
    auto* mind = LearnAs<Skill_AttackTelekinesis>("Records/Skills/Mind.dbr");
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(mind, nullptr);
    const float life = hero->GetCurrentLife();
    // Hands the targets straight to the skill, the thrower first, so no stone, throw or flight is
    // needed. The foe's damage shows that the list was worked through and that only the hero was
    // passed over.
    mind->TargetResult(*hero, {hero->GetObjectId(), foe->GetObjectId()}, hero->GetCoords(), 5, 0, false);
    EXPECT_FLOAT_EQ(hero->GetCurrentLife(), life);
    EXPECT_FLOAT_EQ(Taken(*foe), 10.0f);
}

// Beams and bolts out when their caster goes are taken down with the
// caster's skills: none is left in the world for nobody.
TEST_F(TelekinesisTest, ACastersBeamsAndBoltsGoWithTheCaster)
{
    // A head speed of 0 keeps the beam in its reaching phase, so it is sure to be out when the
    // caster goes.
    WriteTelekinesis("Records/Skills/Mind.dbr", 0.0f);
    WriteSkill("Records/Skills/Chain.dbr", "Skill_AttackChain",
               {{"sparkMaxNumber", std::vector<int>{1}}, {"sparkChance", std::vector<float>{100.0f}},
                {"sparkGap", std::vector<float>{3.0f}}, Text("lightningName", kLooseBolt)});
    // The hero gets both skills through its own skill manager, since it is the manager's end that
    // has to take them down. The ids are read back in the order of the numbered fields:
    // telekinesis first, the chain second.
    records.Record("Records/Test/Caster.dbr",
                   {Text("skillName1", "Records/Skills/Mind.dbr"), {"skillLevel1", std::vector<int32_t>{1}},
                    Text("skillName2", "Records/Skills/Chain.dbr"), {"skillLevel2", std::vector<int32_t>{1}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    ASSERT_NE(Stone(Vec3(5, 0.5f, 8)), nullptr);
    // 25 away from the hero, so the bolt is still on its way after one frame.
    Character* foe = Foe(Vec3(5, 0, 30));
    ASSERT_NE(foe, nullptr);
    SkillManager& skills = hero->GetSkillManager();
    skills.LoadSkills("Records/Test/Caster.dbr", 2);
    ASSERT_EQ(skills.GetSkillIds().size(), 2u);
    auto* mind = FindObject<Skill_AttackTelekinesis>(skills.GetSkillIds()[0]);
    auto* chain = FindObject<Skill_AttackChain>(skills.GetSkillIds()[1]);
    ASSERT_NE(mind, nullptr);
    ASSERT_NE(chain, nullptr);
    mind->SwipeAction(*hero, Name::Create("Swipe"), 0, At(5, 14));
    chain->TargetResult(*hero, {foe->GetObjectId()}, hero->GetCoords(), 3, 0, false);
    StepFrames(1, 16);
    ASSERT_EQ(Count(kThrowBeam), 1);
    ASSERT_EQ(Count(kLooseBolt), 1) << "a bolt on its way to a far foe";

    world.RemoveEntity(hero);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    // The fixture's pointer would otherwise go on pointing at a destroyed character.
    hero = nullptr;
    StepFrames(2, 16);
    EXPECT_EQ(Count(kThrowBeam), 0);
    EXPECT_EQ(Count(kLooseBolt), 0);
    // The bolt went before it arrived, and its strike went with it.
    EXPECT_FLOAT_EQ(Taken(*foe), 0.0f);
}

} // namespace
} // namespace GAME
