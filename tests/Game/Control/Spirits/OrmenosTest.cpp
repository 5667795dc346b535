/*
 * Checks the boss Ormenos together with its telekinesis skill, the objects it throws, its sickle
 * and its drop zones. SetUp() writes the records, Boss() and Rock() make objects from them, and
 * the tests then call the boss or skill directly instead of playing out a fight. Explosions are
 * told by Count(), which counts the existing objects made from the blast record.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Intersection.h"
#include "Engine/Math/Ray.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Spirits/Ormenos.h"
#include "Game/Creatures/OrmenosDropZone.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Launchers/Skill_AttackTelekinesis.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Items/EquipManager.h"
#include "Support/Game/MonsterStateScene.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

constexpr const char* kOrmenos = "Records/Creatures/Ormenos.dbr";
constexpr const char* kMind = "Records/Skills/OrmenosMind.dbr";
constexpr const char* kRock = "Records/Projectiles/OrmenosRock.dbr";
constexpr const char* kBlast = "Records/Effects/SickleBlast.dbr";
constexpr const char* kZone = "Records/Markers/Zone.dbr";

// Supplies the records and leaves it to the tests to create what they need. SetUp() and TearDown()
// must bear being run again on the same fixture object, as the test of the two hands calls them
// between its cases.
class OrmenosTest : public MonsterStateSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonsterStateSceneTest::SetUp());
        records.Record("Records/Controllers/Monster/Ormenos.dbr", {Text("Class", "ControllerOrmenos")});
        // The boss names its controller and its blast by path, so these must match the records
        // written beside it.
        records.Record(kOrmenos, {Text("Class", "Ormenos"), {"characterLife", 50.0f},
                                  {"unloadedBoundingBoxExtents", 0.5f},
                                  Text("controller", "Records/Controllers/Monster/Ormenos.dbr"),
                                  Text("sickleExplosion", kBlast)});
        records.Record(kBlast, {Text("Class", "Actor")});
        records.Record(kRock, {Text("Class", "ProjectileTelekinesis"), {"projectileVelocity", 10.0f},
                               {"unloadedBoundingBoxExtents", 0.5f}, Text("explosionEffect", "")});
        records.Record("Records/Effects/OrmenosBeam.dbr", {Text("Class", "ChaosBeam")});
        skillRecords.Skill(kMind, "Skill_AttackTelekinesis",
                           {{"skillMaxLevel", 1}, {"headVelocity", 4.0f},
                            Text("chaosBeamName", "Records/Effects/OrmenosBeam.dbr"), {"liftSpeed", 2.0f},
                            {"moveOverHeadVelocity", 3.0f}});
        records.Record(kZone, {Text("Class", "OrmenosDropZone"), {"radius", 3.0f}});
    }
    Ormenos* Boss(const Vec3& at)
    {
        auto* boss = DynamicCast<Ormenos>(Spawn(kOrmenos, at));
        if (boss == nullptr)
            return nullptr;
        // The team is set before the first frame; the attack test later moves the hero to this
        // same team to end their enmity.
        boss->SetTeam(TeamManager::DefaultMonsterTeam());
        StepFrames(1, 50);
        return boss;
    }
    ProjectileTelekinesis* Rock(const Vec3& at)
    {
        Mount();
        auto* rock = ObjectManager::Get()->CreateObjectFromFile<ProjectileTelekinesis>(kRock);
        // Null means that the object was not created or that the world did not take it, so callers
        // check before use.
        if (rock == nullptr || !world.AddEntity(rock, WorldCoords::Translation(WorldVec3(region, at)), true))
            return nullptr;
        return rock;
    }
    static int Count(const char* record)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        // Both sides of the comparison are normalised, as an object's name may differ from the
        // path given here in case and slashes.
        const std::string wanted = Normal(record);
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const Object* object) {
            return Normal(object->GetObjectName()) == wanted;
        }));
    }
    // Turns "Records/Effects/SickleBlast.dbr" into "records\effects\sickleblast.dbr". The cast to
    // unsigned char is needed because std::tolower is undefined for negative values other than
    // EOF.
    static std::string Normal(std::string name)
    {
        for (char& c : name)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }
};

TEST_F(OrmenosTest, TheAttackWaitsForTheThrowToFinishBeforeItsEndCounts)
{
    Ormenos* boss = Boss(Vec3(8.0f, 0.0f, 8.0f));
    Character* hero = SpawnHero(Vec3(9.5f, 0.0f, 8.0f));
    ProjectileTelekinesis* rock = Rock(Vec3(8.0f, 0.5f, 10.0f));
    ASSERT_TRUE(boss != nullptr && hero != nullptr && rock != nullptr);
    // The skill is built by hand and added by its id, then given level 1, because the boss's
    // record names no skill.
    auto* mind = ObjectManager::Get()->CreateObjectFromFile<Skill_AttackTelekinesis>(kMind);
    ASSERT_NE(mind, nullptr);
    boss->GetSkillManager().AddSkillId(mind->GetObjectId());
    mind->SetSkillLevel(1);
    mind->ReceiveStateUpdate(SkillState(1, true), true);

    Enter(*boss, "Attack", hero->GetObjectId(), 0, mind->GetObjectId());
    ASSERT_EQ(StateOf(*boss), "Attack");
    // Starts the throw without waiting for an animation to call for it. The assert below makes
    // sure it is still under way, or the first end would prove nothing.
    mind->SwipeAction(*boss, Name::Create("Swipe"), hero->GetObjectId(), hero->GetCoords().GetOrigin());
    ASSERT_FALSE(mind->IsTelkineFinished());
    // The hero is no foe any more: an End that counted would leave the attack.
    hero->SetTeam(TeamManager::DefaultMonsterTeam());
    EndAnimation(*boss);
    EXPECT_EQ(StateOf(*boss), "Attack") << "the object is still on its way";

    // The throw is the one thing changed between the two ends of the animation, so it alone
    // explains why the second one counts.
    mind->StopSkill(*boss);
    ASSERT_TRUE(mind->IsTelkineFinished());
    EndAnimation(*boss);
    EXPECT_NE(StateOf(*boss), "Attack");
}

TEST_F(OrmenosTest, TheSickleExplodesOnceAndARestoredBossIsWithoutItWithoutASecondBlast)
{
    Ormenos* boss = Boss(Vec3(8.0f, 0.0f, 8.0f));
    ASSERT_NE(boss, nullptr);
    // Starting from Pursue makes the change to Idle below visible.
    Enter(*boss, "Pursue");
    // Holding nothing in either hand it still loses the sickle and idles.
    boss->UnequipAndExplodeSickle(true);
    EXPECT_TRUE(boss->IsSickleExploded());
    EXPECT_EQ(StateOf(*boss), "Idle");
    EXPECT_EQ(Count(kBlast), 1);

    BinaryWriter writer(64u);
    boss->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // The whole block is read first, then one that is 3 bytes short. The short one must leave the
    // reader invalid and the new boss with its sickle not exploded.
    for (size_t cut : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(cut);
        auto* restored = DynamicCast<Ormenos>(MakeCharacter(kOrmenos));
        ASSERT_NE(restored, nullptr);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size() - cut));
        restored->RestoreState(reader);
        EXPECT_EQ(reader.IsValid(), cut == 0) << "a short block is a damaged level state";
        EXPECT_EQ(restored->IsSickleExploded(), cut == 0);
        // The first boss's blast still exists, so the count stays at 1 and would reach 2 if
        // restoring set off another.
        EXPECT_EQ(Count(kBlast), 1) << "no second explosion";
    }
}

TEST_F(OrmenosTest, TheSickleIsTakenFromTheRightHandElseTheLeft)
{
    records.Record("Records/Items/Sickle.dbr", {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 3}});
    // In both cases the left hand holds a sickle; what differs is whether the right one is there
    // to be taken first.
    const struct
    {
        const char* name;
        bool right;
        bool left;
        bool rightGoes;
    } cases[] = {{"both hands", true, true, true}, {"left only", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ormenos* boss = Boss(Vec3(8.0f, 0.0f, 8.0f));
        ASSERT_NE(boss, nullptr);
        Mount();
        // Index 0 is the right hand and 1 the left; 0 stays for a hand that gets nothing.
        uint32_t held[2] = {0, 0};
        for (int hand = 0; hand < 2; ++hand) {
            if (!(hand == 0 ? c.right : c.left))
                continue;
            Object* sickle = ObjectManager::Get()->CreateObjectFromFile("Records/Items/Sickle.dbr");
            ASSERT_NE(sickle, nullptr);
            held[hand] = sickle->GetObjectId();
            boss->AttachItemAction(held[hand], hand == 0 ? EquipLocations_RightHand : EquipLocations_LeftHand);
        }
        const EquipManager& equipment = boss->GetCombatManager().GetEquipManager();
        ASSERT_EQ(equipment.GetItemId(EquipLocations_LeftHand), held[1]);
        boss->UnequipAndExplodeSickle(false);
        EXPECT_EQ(Count(kBlast), 0) << "no explosion asked";
        EXPECT_EQ(equipment.GetItemId(EquipLocations_RightHand), 0u);
        // With both hands full the left keeps its sickle; with the left alone it is emptied.
        EXPECT_EQ(equipment.GetItemId(EquipLocations_LeftHand), c.rightGoes ? held[1] : 0u);
        // The next boss is put on the same spot, so the scene is built anew. After the last case
        // this also leaves a standing scene for the TearDown() that the test framework calls
        // itself.
        TearDown();
        SetUp();
    }
}

TEST_F(OrmenosTest, DyingSetsOffTheIdleObjectsNearAndLetsTheThrownOneFlyOn)
{
    Ormenos* boss = Boss(Vec3(8.0f, 0.0f, 8.0f));
    ASSERT_NE(boss, nullptr);
    std::vector<ProjectileTelekinesis*> idle;
    // On the ground plane these lie 2, 6 and about 14.1 from the boss, and all three are expected
    // to go off.
    for (const Vec3& at : {Vec3(10.0f, 0.5f, 8.0f), Vec3(8.0f, 0.5f, 14.0f), Vec3(18.0f, 0.5f, 18.0f)})
        idle.push_back(Rock(at));
    ProjectileTelekinesis* falling = Rock(Vec3(12.0f, 6.0f, 12.0f));
    ASSERT_NE(falling, nullptr);
    falling->ProjectileFall();
    // The state is noted before the death and must not be idle, otherwise this object would be no
    // different from the others.
    const int flying = falling->GetState();
    ASSERT_NE(flying, ProjectileTelekinesis::StateIdle);

    boss->CharacterIsDying();
    for (ProjectileTelekinesis* rock : idle) {
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->GetState(), ProjectileTelekinesis::StateExploded);
    }
    EXPECT_EQ(falling->GetState(), flying);
}

TEST_F(OrmenosTest, ADropZoneIsSeenAndPickedOnlyInTheEditor)
{
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        // The mode is set before the zone is created, so the zone lives wholly in one mode.
        gEngine->SetEditorMode(editing);
        Mount();
        auto* zone = ObjectManager::Get()->CreateObjectFromFile<OrmenosDropZone>(kZone);
        ASSERT_NE(zone, nullptr);
        ASSERT_TRUE(world.AddEntity(zone, WorldCoords::Translation(WorldVec3(region, Vec3(10.0f, 0.0f, 10.0f))), true));
        EXPECT_FLOAT_EQ(zone->GetRadius(), 3.0f);
        EXPECT_EQ(zone->IsVisible(), editing);
        EXPECT_FALSE(zone->OccludesPathing());
        // A fresh result for each pass, so a hit cannot carry over from another.
        Intersection hit;
        zone->GetIntersection(Ray(Vec3(0.0f, 0.0f, 10.0f), Vec3(1.0f, 0.0f, 0.0f)), hit, PhysicsSurface::None);
        EXPECT_EQ(hit.IsHit(), editing);
        if (editing) {
            // The ray starts at x = 0 and runs along x through the zone's centre at 10; with
            // radius 3 it meets the near side at 10 - 3 = 7.
            EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
        }
    }
    // The engine is global, so the editor mode would otherwise stay on for the tests that run
    // after this one.
    gEngine->SetEditorMode(false);
}

} // namespace
} // namespace GAME
