/*
 * Casts each kind of projectile launcher in a real world and checks what it launches, where it
 * aims, what it costs and what its hit does. The tests follow one path: write the skill records,
 * call Begin to mount them, learn the skill, cast it, then read the launch data from the
 * projectiles or step frames until something is struck. Since a projectile that strikes soon
 * disappears, tests that need its launch data read it right after the cast or poll frame by frame.
 * Mana is compared before and after to show how often a cast is paid for.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/MathUtil.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Launchers/Skill_AttackProjectileBurst.h"
#include "Game/Skills/Launchers/Skill_AttackProjectileDebuf.h"
#include "Game/Skills/Launchers/Skill_AttackProjectileMultiHit.h"
#include "Game/Skills/Launchers/Skill_AttackProjectileRing.h"
#include "Game/Skills/Launchers/Skill_AttackProjectileSpawnPet.h"
#include "Game/Skills/ProjectileInfo.h"
#include "LauncherWorld.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// Shared by several tests; each writes its own record at this path before Begin.
constexpr const char* kLauncherSkill = "Records/Skills/Launcher.dbr";

using ProjectileLauncherTest = LauncherWorldTest;

// The yaw, in degrees, that turns `from` into `to` about +y (the sense of a
// turn made with Coords::FromAxisAngle).
float YawBetween(const Vec3& from, const Vec3& to)
{
    // Only x and z count, so a difference in height does not change the yaw. From +z (0, 0, 1) to
    // +x (1, 0, 0) the cross is 1 and the dot is 0, which gives 90 degrees; the other way round
    // gives -90. The result lies between -180 and 180.
    const float cross = from.z * to.x - from.x * to.z;
    const float dot = from.x * to.x + from.z * to.z;
    return std::atan2(cross, dot) * 57.29578f;
}

// The simplest launcher, checked from cast to damage: the bolt carries the foe's id, the mana
// falls from 100 to 90, and the foe loses the 10 that WriteSkill sets as both minimum and maximum.
TEST_F(ProjectileLauncherTest, AProjectileAttackFliesAtItsFoeAndStrikesItThroughCombat)
{
    WriteSkill(kLauncherSkill, "Skill_AttackProjectile",
               {{"skillProjectileName", std::vector<std::string>{kBolt}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* foe = Foe(Vec3(5, 0, 11));
    Skill* skill = Learn(kLauncherSkill);
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(skill, nullptr);

    Cast(*skill, foe->GetObjectId(), foe->GetCoords().GetOrigin());
    const std::vector<ProjectileBase*> bolts = Projectiles(*skill);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0]->GetInfo().targetId, foe->GetObjectId());
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f);
    // Stops at the first damage and gives up after 60 frames, 960 ms, so a bolt that misses fails
    // the check below and does not hang the test.
    for (int i = 0; i < 60 && Taken(*foe) == 0.0f; ++i)
        StepFrames(1, 16);
    EXPECT_FLOAT_EQ(Taken(*foe), 10.0f) << "the bolt's report struck the foe once";
}

TEST_F(ProjectileLauncherTest, RingsAndFansLayTheirProjectilesOutFromHalfTheirRotationLeft)
{
    // The yaws start at minus half the rotation and go up by rotation divided by number. For 3
    // over 60 degrees the step is 20, giving -30, -10 and 10, with nothing at +30. For 4 over 360
    // the step is 90, and stopping at 90 keeps 180 from doubling -180. A number of 0 still
    // launches one, at the starting yaw.
    const struct
    {
        const char* kind;
        int number;
        float rotation;
        std::vector<float> yaws;
    } cases[] = {
        {"Skill_AttackProjectileRing", 0, 90.0f, {-45.0f}},
        {"Skill_AttackProjectileFan", 3, 60.0f, {-30.0f, -10.0f, 10.0f}},
        {"Skill_AttackProjectileRing", 4, 360.0f, {-180.0f, -90.0f, 0.0f, 90.0f}},
    };
    // All the records are written in a loop of their own because Begin mounts them once for all
    // the cases.
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const std::string path = "Records/Skills/Ring" + std::to_string(c) + ".dbr";
        WriteSkill(path, cases[c].kind,
                   {{"skillProjectileName", std::vector<std::string>{kBolt}},
                    {"projectileLaunchNumber", std::vector<int>{cases[c].number}},
                    {"projectileLaunchRotation", std::vector<float>{cases[c].rotation}}});
    }
    ASSERT_NO_FATAL_FAILURE(Begin());
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        Skill* skill = Learn("Records/Skills/Ring" + std::to_string(c) + ".dbr");
        ASSERT_NE(skill, nullptr);
        const float mana = hero->GetCurrentMana();
        const Vec3 facing = hero->GetCoords().GetZAxis();
        Cast(*skill, 0, hero->GetCoords().GetOrigin());
        const std::vector<ProjectileBase*> made = Projectiles(*skill);
        // This must stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(made.size(), cases[c].yaws.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const float yaw = YawBetween(facing, made[i]->GetInfo().launchCoords.GetZAxis());
            const float expected = cases[c].yaws[i];
            // The remainder folds the difference into -180 to 180, so a yaw measured as 180
            // matches an expected -180: 360 becomes 0.
            EXPECT_NEAR(std::remainder(yaw - expected, 360.0f), 0.0f, 0.01f) << i << ": " << yaw;
            // Projectiles leave from 1 above the hero's origin, whatever their yaw.
            EXPECT_NEAR(made[i]->GetInfo().launchCoords.GetOrigin().GetRegionPosition().y,
                        hero->GetCoords().GetOrigin().GetRegionPosition().y + 1.0f, 1e-4f);
        }
        EXPECT_FLOAT_EQ(mana - hero->GetCurrentMana(), 10.0f) << "one payment for the whole volley";
    }
}

// A burst spreads its shots over time, so the test polls each frame and copies what every new shot
// was given. The case with a single shot checks that no later ones follow.
TEST_F(ProjectileLauncherTest, ABurstsLaterShotsLeaveWithinAHundredMillisecondsEachAndNeverChargeAgain)
{
    const struct
    {
        int number;
        std::size_t shots;
    } cases[] = {{1, 1}, {3, 3}};
    for (const auto& c : cases) {
        WriteSkill("Records/Skills/Burst" + std::to_string(c.number) + ".dbr", "Skill_AttackProjectileBurst",
                   {{"skillProjectileName", std::vector<std::string>{kBolt}},
                    {"projectileLaunchNumber", std::vector<int>{c.number}},
                    {"projectileLaunchRotation", std::vector<float>{20.0f}}});
    }
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* foe = Foe(Vec3(5, 0, 12));
    ASSERT_NE(foe, nullptr);
    // A fixed seed keeps the burst's rolls the same from run to run.
    ScopedGameSeed seed(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto* burst = LearnAs<Skill_AttackProjectileBurst>("Records/Skills/Burst" + std::to_string(c.number) + ".dbr");
        ASSERT_NE(burst, nullptr);
        const float mana = hero->GetCurrentMana();
        Cast(*burst, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        // What each shot was given, kept as it appears (a shot that strikes
        // is gone soon after), with the frame it left in.
        std::vector<ProjectileInfo> shots;
        std::vector<int> frames;
        std::vector<uint32_t> seen;
        // 40 frames make 640 ms, well over the 200 ms that two waits of at most 100 ms can take.
        // Cast has already run one frame, so a first shot launched at once is seen at frame 0.
        for (int frame = 0; frame < 40; ++frame) {
            for (const ProjectileBase* made : Projectiles(*burst))
                if (std::find(seen.begin(), seen.end(), made->GetObjectId()) == seen.end()) {
                    seen.push_back(made->GetObjectId());
                    shots.push_back(made->GetInfo());
                    frames.push_back(frame);
                }
            StepFrames(1, 16);
        }
        ASSERT_EQ(shots.size(), c.shots);
        EXPECT_EQ(frames[0], 0) << "the first shot at once";
        // Shots are seen only at whole frames, so one frame of 16 ms is allowed on top of the 100.
        // A gap of 7 frames is 112 ms and passes; 8 frames is 128 ms and fails.
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_LE((frames[i] - frames[i - 1]) * 16, 100 + 16) << "shot " << i << " waited at most 100 ms";
        EXPECT_EQ(shots[0].targetId, foe->GetObjectId());
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i].targetId, 0u) << "later shots aim at points";
            const WorldVec3 launch = shots[i].launchCoords.GetOrigin();
            // Both directions are taken from the shot's own launch point, so the angle between
            // them is the spread alone. The later shots turn the aim by up to 20 degrees to either
            // side but keep the foe's distance.
            const Vec3 toFoe = foe->GetCoords().GetOrigin() - launch;
            const Vec3 toAim = shots[i].targetPosition - launch;
            EXPECT_LE(std::fabs(YawBetween(toFoe, toAim)), 20.01f) << "within the spread";
            EXPECT_NEAR(toAim.Length(), toFoe.Length(), 0.01f);
            EXPECT_EQ((shots[i].launchCoords.GetOrigin() - shots[0].launchCoords.GetOrigin()).Length(), 0.0f)
                << "all from one launch point";
        }
        EXPECT_FLOAT_EQ(mana - hero->GetCurrentMana(), 10.0f) << "only the first shot pays";
        // The count must be back at 0 once the last shot has left, with nothing still waiting to
        // launch.
        EXPECT_EQ(burst->GetShotsLeft(), 0);
    }
}

// Each cast launches one projectile at the next aim point around the target, so the skill has to
// remember its place between casts.
TEST_F(ProjectileLauncherTest, AMultiHitWalksRoundItsAimPointsAndWithoutAnyAimsAtTheTarget)
{
    WriteSkill("Records/Skills/Multi8.dbr", "Skill_AttackProjectileMultiHit",
               {{"skillProjectileName", std::vector<std::string>{kBolt}}, {"numHits", 8}, {"offset", 3.0f}});
    WriteSkill("Records/Skills/Multi0.dbr", "Skill_AttackProjectileMultiHit",
               {{"skillProjectileName", std::vector<std::string>{kBolt}}, {"numHits", 0}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Ten casts at 10 mana each need 100 in all.
    hero->SetCurrentMana(1000.0f);
    const WorldVec3 target = At(5, 12);

    Skill* eight = Learn("Records/Skills/Multi8.dbr");
    ASSERT_NE(eight, nullptr);
    std::vector<WorldVec3> aims;
    // Nine casts for eight aim points, so that the last one shows the walk starting over. Earlier
    // projectiles may still be flying, which is why back(), the newest, is read.
    for (int i = 0; i < 9; ++i) {
        Cast(*eight, 0, target);
        const std::vector<ProjectileBase*> made = Projectiles(*eight);
        ASSERT_FALSE(made.empty());
        aims.push_back(made.back()->GetInfo().targetPosition);
    }
    // Each point must lie 3 from the target, the record's offset. Eight points spread evenly on
    // such a circle would be about 2.3 from their neighbours, so a minimum of 1 tells them apart
    // without fixing their order.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR((aims[i] - target).Length(), 3.0f, 1e-3f) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_GT((aims[i] - aims[j]).Length(), 1.0f) << i << " and " << j << " aim apart";
    }
    EXPECT_NEAR((aims[8] - aims[0]).Length(), 0.0f, 1e-4f) << "the ninth aims where the first did";

    // With numHits at 0 there are no points to walk round, and the aim must be the target itself.
    Skill* none = Learn("Records/Skills/Multi0.dbr");
    ASSERT_NE(none, nullptr);
    Cast(*none, 0, target);
    const std::vector<ProjectileBase*> made = Projectiles(*none);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR((made[0]->GetInfo().targetPosition - target).Length(), 0.0f, 1e-4f);
}

// The cost does not hang on the launch: the projectile record does not exist, yet the mana still
// goes from 100 to 90.
TEST_F(ProjectileLauncherTest, ARecordThatMakesNoProjectileSpawnsNothingButTheManaStaysPaid)
{
    WriteSkill(kLauncherSkill, "Skill_AttackProjectile",
               {{"skillProjectileName", std::vector<std::string>{"Records/Projectiles/Missing.dbr"}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Skill* skill = Learn(kLauncherSkill);
    ASSERT_NE(skill, nullptr);
    Cast(*skill, 0, At(5, 12));
    EXPECT_TRUE(Projectiles(*skill).empty());
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f);
}

// The debuff launcher takes its name, highest level and mana cost from the buff skill's record, as
// its own record sets none of them. These records bypass WriteSkill, so its default damage and
// cost of 10 do not get in.
TEST_F(ProjectileLauncherTest, TheDebuffLauncherShowsTheBuffSkillAndLaysItOnWhomItsProjectileStrikes)
{
    skillRecords.Skill("Records/Skills/Curse.dbr", "SkillBuff_Debuf",
                       {{"skillMaxLevel", 3}, Text("skillDisplayName", "tagCurse"),
                        {"skillManaCost", std::vector<float>{7.0f, 8.0f, 9.0f}},
                        {"skillActiveDuration", std::vector<float>{4.0f, 5.0f, 6.0f}}});
    skillRecords.Skill("Records/Skills/Wither.dbr", "SkillBuff_Debuf",
                       {{"skillMaxLevel", 1}, Text("skillDisplayName", "tagBlight")});
    // A second launcher with a different buff. Asking the first one for its name again after this
    // one is learnt shows that they do not share what they display.
    skillRecords.Skill("Records/Skills/Blight.dbr", "Skill_AttackProjectileDebuf",
                       {{"projectileNames", std::vector<std::string>{kBolt}},
                        Text("buffSkillName", "Records/Skills/Wither.dbr")});
    records.Record("Records/Projectiles/Hex.dbr", {Text("Class", "ProjectileArrowLike"),
                                                   {"projectileVelocity", 20.0f}, {"projectileDistance", 14.0f}});
    skillRecords.Skill(kLauncherSkill, "Skill_AttackProjectileDebuf",
                       {{"projectileNames", std::vector<std::string>{kBolt, "Records/Projectiles/Hex.dbr"}},
                        Text("buffSkillName", "Records/Skills/Curse.dbr")});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* foe = Foe(Vec3(5, 0, 11));
    auto* skill = LearnAs<Skill_AttackProjectileDebuf>(kLauncherSkill);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(foe, nullptr);
    // The foe's own machine takes the buff it is given.
    foe->GetSkillManager().SetAsControllingManager();
    EXPECT_EQ(skill->GetDisplayNameTag(), "tagCurse");
    EXPECT_EQ(skill->GetMaxLevel(), 3u);
    auto* other = LearnAs<Skill_AttackProjectileDebuf>("Records/Skills/Blight.dbr");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetDisplayNameTag(), "tagBlight") << "each launcher shows its own buff";
    EXPECT_EQ(skill->GetDisplayNameTag(), "tagCurse");
    // The cost is the first entry of the buff's list, 7, as the skill is at level 1.
    EXPECT_FLOAT_EQ(skill->GetManaCost(), 7.0f);
    EXPECT_EQ(skill->GetProjectileName(), kBolt);
    // The buff allows level 3 but the launcher lists only two projectiles, so level 3 uses the
    // second.
    skill->SetSkillLevel(3);
    EXPECT_EQ(skill->GetProjectileName(), "Records/Projectiles/Hex.dbr") << "past the list, its last";

    // Back to level 1, so that the cast uses the first projectile in the list.
    skill->SetSkillLevel(1);
    Cast(*skill, foe->GetObjectId(), foe->GetCoords().GetOrigin());
    // The buff arrives only when the projectile strikes, so frames are stepped until it shows, 60
    // at most.
    for (int i = 0; i < 60 && !foe->IsSkillBuffActive("Records/Skills/Curse.dbr"); ++i)
        StepFrames(1, 16);
    EXPECT_TRUE(foe->IsSkillBuffActive("Records/Skills/Curse.dbr"));
    EXPECT_FLOAT_EQ(Taken(*foe), 0.0f) << "the debuff launcher deals no damage of its own";
}

// Calls TargetInformation directly instead of waiting for a projectile to land, so the place where
// pets should appear is exact. Only the skill and caster ids are filled in.
TEST_F(ProjectileLauncherTest, PetsSpringUpOnlyWhereThereIsRoomAndTheLimitKeepsTheNewest)
{
    WriteSkill(kLauncherSkill, "Skill_AttackProjectileSpawnPet",
               {{"skillProjectileName", std::vector<std::string>{kBolt}},
                {"spawnObjects", std::vector<std::string>{kGoblin}},
                {"petLimit", std::vector<int>{2}},
                {"petBurstSpawn", std::vector<int>{3}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_AttackProjectileSpawnPet>(kLauncherSkill);
    ASSERT_NE(skill, nullptr);
    ProjectileInfo info;
    info.skillId = skill->GetObjectId();
    info.casterId = hero->GetObjectId();

    // Far off the floor: no room, nothing sent, nothing spawned.
    skill->TargetInformation(info, WorldCoords::Translation(At(200, 200)), {});
    StepFrames(2, 16);
    EXPECT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 0);

    skill->TargetInformation(info, WorldCoords::Translation(At(10, 10)), {});
    StepFrames(2, 16);
    // A burst of 3 against a limit of 2 leaves 2. The count of 0 above shows that none were there
    // beforehand.
    EXPECT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 2) << "three sprang up, the oldest went";
}

// All three kinds must launch from the marker once it is there and from the caster until then. The
// skills are learnt before the marker exists, so a launch point fixed at learning time would fail
// here.
TEST_F(ProjectileLauncherTest, AnAlternateSourceThatExistsIsTheLaunchPoint)
{
    const char* const kinds[] = {"Skill_AttackProjectile", "Skill_AttackProjectileBurst",
                                 "Skill_AttackProjectileMultiHit"};
    records.Record("Records/Markers/Source.dbr", {Text("Class", "Decoration")});
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        WriteSkill("Records/Skills/Remote" + std::to_string(k) + ".dbr", kinds[k],
                   {{"skillProjectileName", std::vector<std::string>{kBolt}},
                    {"projectileLaunchNumber", std::vector<int>{1}},
                    Text("alternateSourceLocation", "Records/Markers/Source.dbr")});
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Three skills cast in two rounds at 10 mana each need 60.
    hero->SetCurrentMana(1000.0f);
    std::vector<Skill*> skills;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        skills.push_back(Learn("Records/Skills/Remote" + std::to_string(k) + ".dbr"));
    for (const Skill* skill : skills)
        ASSERT_NE(skill, nullptr);

    // Before the marker is placed the caster launches; after, the marker does.
    for (const bool placed : {false, true}) {
        WorldVec3 expected = hero->GetCoords().GetOrigin();
        if (placed) {
            auto* marker = ObjectManager::Get()->CreateObjectFromFile<Entity>("Records/Markers/Source.dbr");
            ASSERT_NE(marker, nullptr);
            ASSERT_TRUE(world.AddEntity(marker, WorldCoords::Translation(At(15, 15)), true));
            // The event pairs the record path that the skills name with the id of the entity just
            // placed. The test sends it by hand, after the skills are learnt and before they are
            // cast again.
            GameEvent_GenericEntityInitialUpdate event;
            event.objectName = "Records/Markers/Source.dbr";
            event.objectId = marker->GetObjectId();
            EventManager::Get()->Send(&event, kGenericEntityInitialUpdateEventId);
            expected = marker->GetCoords().GetOrigin();
        }
        for (std::size_t k = 0; k < skills.size(); ++k) {
            Cast(*skills[k], 0, At(5, 12));
            const std::vector<ProjectileBase*> made = Projectiles(*skills[k]);
            ASSERT_FALSE(made.empty()) << kinds[k];
            // A projectile from the first round may still exist, so the newest is read. Height is
            // left out because launches can start above the origin. The hero at (5, 5) and the
            // marker at (15, 15) are too far apart for one to pass as the other.
            const Vec3 off = made.back()->GetInfo().launchCoords.GetOrigin() - expected;
            EXPECT_NEAR(off.x * off.x + off.z * off.z, 0.0f, 1e-6f) << kinds[k] << (placed ? " placed" : " unplaced");
        }
    }
}

} // namespace
} // namespace GAME
