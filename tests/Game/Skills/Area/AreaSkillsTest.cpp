/*
 * Casts area skills from a hero in a small test world and checks what they bring about:
 * projectiles with their target points and lifetimes, markers that switch to active, or commands
 * logged by turrets. A test writes its skill records, calls Begin, learns the skill, places
 * markers or creatures if it needs them, casts, and then reads the results back. The fixture
 * supplies the shared records and the placing and sorting helpers, and fixes the random seed.
 * Expected distances are counted from the caster at (5, 5).
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/OrmenosDropZone.h"
#include "Game/Skills/Area/AreaMarkers.h"
#include "Game/Skills/Area/Skill_CerberusGeysers.h"
#include "Game/Skills/Area/Skill_DropProjectileTelekinesis.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/CerberusGeyserMarker.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/CommandLogTurret.h"
#include "Support/Game/ScopedSeeds.h"
#include "../Launchers/LauncherWorld.h"

namespace GAME {
namespace {

constexpr const char* kAreaSkill = "Records/Skills/Area.dbr";
constexpr const char* kPool = "Records/Projectiles/Pool.dbr";
constexpr const char* kRockA = "Records/Projectiles/RockA.dbr";
constexpr const char* kRockB = "Records/Projectiles/RockB.dbr";
constexpr const char* kDropZone = "Records/Markers/DropZone.dbr";

// Adds the records and helpers shared by the area skill tests to the launcher world. The helpers
// that place things return null on failure, so a test has to assert the pointer before using it.
class AreaSkillsTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base only returns from the base, so without this wrapper the
        // set-up would carry on with a half-built world.
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        for (const char* pool : {kPool, kRockA, kRockB})
            records.Record(pool, {Text("Class", "ProjectileAreaEffect"), {"targetInterval", 500}});
        // The radius of 2 is the reach the drop test expects around a zone.
        records.Record(kDropZone, {Text("Class", "OrmenosDropZone"), {"radius", 2.0f}});
    }
    // An object of the class or record placed at the position.
    template <typename T>
    T* Place(const std::string& classOrRecord, const Vec3& at)
    {
        // Mounted on each call because a record may have been written just before, as Geyser does
        // after the test has begun.
        Mount();
        ObjectManager& objects = *ObjectManager::Get();
        // A slash marks a record path; a bare name such as "LightOfRaMarker" is created straight
        // from its class, without a record.
        Object* made = classOrRecord.find('/') != std::string::npos ? objects.CreateObjectFromFile(classOrRecord)
                                                                    : objects.CreateObjectFromClassName(classOrRecord);
        auto* typed = DynamicCast<T>(made);
        if (typed == nullptr || !world.AddEntity(typed, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        return typed;
    }
    // The record path is built from the id and the size cut to a whole number, for example
    // Geyser1_2 and Geyser2_8. Markers with equal values share a path, so sizes that differ only
    // after the decimal point, like 2.0 and 2.5, would write to the same record.
    CerberusGeyserMarker* Geyser(const Vec3& at, int markerId, float size = 2.0f)
    {
        const std::string path = "Records/Markers/Geyser" + std::to_string(markerId) + "_" +
                                 std::to_string(static_cast<int>(size)) + ".dbr";
        records.Record(path, {Text("Class", "CerberusGeyserMarker"), {"targetInterval", 500}, {"sizeX", size},
                              {"sizeY", size}, {"sizeZ", size}, {"markerId", markerId}});
        return Place<CerberusGeyserMarker>(path, at);
    }
    static std::vector<Vec3> Targets(const std::vector<ProjectileBase*>& made)
    {
        std::vector<Vec3> at;
        for (const ProjectileBase* projectile : made)
            at.push_back(projectile->GetInfo().targetPosition.GetRegionPosition());
        // Sorted by x so that tests don't depend on the order in which a skill visits its markers.
        // Targets with equal x have no fixed order, so markers compared this way need different x
        // values.
        std::sort(at.begin(), at.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
        return at;
    }

    // Brings a path to lower case with backslashes, so that a record name written here can be
    // compared with the name an object reports.
    static std::string Normal(std::string name)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char& c : name)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    // Built anew with the fixture for each test, so the draws do not depend on which tests ran
    // before.
    ScopedRand15Seed seed{11};
};

// The duration of 2.7 is cut to 2, not rounded to 3. The frame steps confirm it: 120 frames of 16
// ms are 1.92 s, and ten more make 2.08 s, when a projectile living the full 2.7 s would still be
// there.
TEST_F(AreaSkillsTest, AreaProjectilesLiveForTheWholeSecondsOfTheActiveDurationAndMarkTheFirst)
{
    WriteSkill(kAreaSkill, "Skill_AttackProjectileAreaEffect",
               {{"skillProjectileName", std::vector<std::string>{kPool}},
                {"skillActiveDuration", std::vector<float>{2.7f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Skill* skill = Learn(kAreaSkill);
    ASSERT_NE(skill, nullptr);
    Cast(*skill, 0, At(8.0f, 9.0f));
    const std::vector<ProjectileBase*> made = Projectiles(*skill);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetInfo().duration, 2);
    EXPECT_EQ(made[0]->GetInfo().weaponId, 0u) << "the first-projectile mark is not a weapon";
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f);
    StepFrames(120, 16);
    EXPECT_EQ(Projectiles(*skill).size(), 1u) << "still there after 1.9 s";
    StepFrames(10, 16);
    EXPECT_TRUE(Projectiles(*skill).empty()) << "gone after 2 s";
}

// The empty name in the list is dropped, which leaves RockA at 0 and RockB at 1. The object id
// modulo the two kept names picks the record, so id 7 gives RockB; with the empty entry counted,
// the divisor would be 3.
TEST_F(AreaSkillsTest, EachDropTakesTheKeptNameOfItsObjectIdAndFallsAroundTheCasterOrAZone)
{
    WriteSkill(kAreaSkill, "Skill_DropProjectileTelekinesis",
               {{"skillProjectileName", std::vector<std::string>{kRockA, "", kRockB}},
                {"numProjectiles", 3},
                {"dropOffset", 3.0f},
                {"dropHeight", 5.0f},
                {"dropHeightDeviation", 1.0f},
                {"skillActiveDuration", std::vector<float>{5.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* drop = LearnAs<Skill_DropProjectileTelekinesis>(kAreaSkill);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetNumProjectiles(), 3);

    // The pass without a zone has to come first, because the zone placed in the second pass stays
    // in the world and draws the drops to itself.
    for (bool zone : {false, true}) {
        SCOPED_TRACE(zone);
        Vec3 centre = hero->GetCoords().GetOrigin().GetRegionPosition();
        float reach = 3.0f;
        if (zone) {
            OrmenosDropZone* placed = Place<OrmenosDropZone>(kDropZone, Vec3(15.0f, 0.0f, 15.0f));
            ASSERT_NE(placed, nullptr);
            centre = Vec3(15.0f, 0.0f, 15.0f);
            reach = 2.0f;
        }
        // Rocks of the first pass may still be alive at the second cast. Their number is noted so
        // that only the new ones are examined.
        const size_t before = Projectiles(*drop).size();
        Cast(*drop, 0, At(8.0f, 9.0f));
        std::vector<ProjectileBase*> made = Projectiles(*drop);
        ASSERT_EQ(made.size(), before + 3);
        // Relies on Projectiles listing older ones first. The size check above also keeps the
        // erased range within the vector.
        made.erase(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(before));
        for (const ProjectileBase* rock : made) {
            // Taken from each rock's own id and not from its place in the list, since ids need not
            // start at an even number.
            const std::string expected = rock->GetObjectId() % 2 == 0 ? kRockA : kRockB;
            EXPECT_EQ(Normal(rock->GetObjectName()), Normal(expected)) << rock->GetObjectId();
            const Vec3 from = rock->GetInfo().launchCoords.GetOrigin().GetRegionPosition();
            // The two centres are 10 apart on each axis and the reaches are 3 and 2, so a rock
            // dropped around the wrong centre fails here.
            EXPECT_LE(std::abs(from.x - centre.x), reach);
            EXPECT_LE(std::abs(from.z - centre.z), reach);
            // The drop height of 5 is the lower bound; the deviation of 1 only adds to it.
            EXPECT_GE(from.y - centre.y, 5.0f);
            EXPECT_LE(from.y - centre.y, 6.0f);
        }
    }
}

TEST_F(AreaSkillsTest, CharonFiresAllMarkersWithinFortyOrTheNearestOnes)
{
    // A count of -1 fires every marker in range, a positive count with findClosest takes the
    // nearest, and a record without the count fires none. The expected x values are in ascending
    // order because Targets sorts them.
    const struct
    {
        const char* name;
        SkillRecords::Fields fields;
        std::vector<float> xs;
    } cases[] = {
        {"all", {{"numGeysersToFire", -1}}, {7.0f, 12.0f, 35.0f}},
        {"nearest two", {{"numGeysersToFire", 2}, {"findClosest", true}}, {7.0f, 12.0f}},
        {"key left out", {}, {}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SkillRecords::Fields fields = cases[c].fields;
        fields.push_back({"skillProjectileName", std::vector<std::string>{kPool}});
        fields.push_back({"skillActiveDuration", std::vector<float>{3.0f}});
        WriteSkill("Records/Skills/Charon" + std::to_string(c) + ".dbr", "Skill_CharonGeysers", fields);
    }
    ASSERT_NO_FATAL_FAILURE(Begin());
    // Three within 40 of the caster at (5, 5), one beyond.
    for (float x : {35.0f, 12.0f, 7.0f, 48.0f})
        ASSERT_NE(Place<CharonGeyserMarker>("CharonGeyserMarker", Vec3(x, 0.0f, 5.0f)), nullptr);
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        Skill* skill = Learn("Records/Skills/Charon" + std::to_string(c) + ".dbr");
        ASSERT_NE(skill, nullptr);
        Cast(*skill, 0, At(8.0f, 9.0f));
        const std::vector<Vec3> at = Targets(Projectiles(*skill));
        // Asserted because the loop below indexes the expected values by the same count.
        ASSERT_EQ(at.size(), cases[c].xs.size());
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i].x, cases[c].xs[i], 0.01f);
    }
}

TEST_F(AreaSkillsTest, LightOfRaStrikesEveryMarkerNearAndWithoutOneSendsAndChargesNothing)
{
    WriteSkill(kAreaSkill, "Skill_AktaiosLightOfRa",
               {{"skillProjectileName", std::vector<std::string>{kPool}},
                {"skillActiveDuration", std::vector<float>{3.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Skill* skill = Learn(kAreaSkill);
    ASSERT_NE(skill, nullptr);
    // The first cast finds no marker. Even though it is given a valid point, it falls back to
    // nothing and leaves the mana at 100.
    Cast(*skill, 0, At(8.0f, 9.0f));
    EXPECT_TRUE(Projectiles(*skill).empty());
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 100.0f);

    for (float x : {9.0f, 16.0f})
        ASSERT_NE(Place<LightOfRaMarker>("LightOfRaMarker", Vec3(x, 0.0f, 12.0f)), nullptr);
    // The same cast again, so only the new markers can explain the difference. The projectiles go
    // to the markers and not to the point at (8, 9); paying once per marker would leave 80 mana.
    Cast(*skill, 0, At(8.0f, 9.0f));
    const std::vector<Vec3> at = Targets(Projectiles(*skill));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, 9.0f, 0.01f);
    EXPECT_NEAR(at[1].x, 16.0f, 0.01f);
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f) << "one payment for all markers";
}

// Here the count of 1 means one group of markers sharing an id, not one marker. No projectile
// record is named: the placed markers themselves turn active, strike and return to idle, so the
// same three objects serve cast after cast.
TEST_F(AreaSkillsTest, CerberusFiresWholeGroupsHitsWhoeverIsInTheBoxAndReusesItsMarkers)
{
    WriteSkill(kAreaSkill, "Skill_CerberusGeysers",
               {{"numGeysersToFire", 1},
                {"skillActiveDuration", std::vector<float>{2.0f}},
                // Far smaller than the foe's distance from its marker: the box decides.
                {"projectileExplosionRadius", std::vector<float>{0.5f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_CerberusGeysers>(kAreaSkill);
    ASSERT_NE(skill, nullptr);
    // Group 1 has two markers, group 2 one wide box around a foe 3 units
    // from its marker.
    CerberusGeyserMarker* a1 = Geyser(Vec3(4.0f, 0.0f, 14.0f), 1);
    CerberusGeyserMarker* a2 = Geyser(Vec3(8.0f, 0.0f, 14.0f), 1);
    CerberusGeyserMarker* b = Geyser(Vec3(14.0f, 0.0f, 8.0f), 2, 8.0f);
    ASSERT_TRUE(a1 != nullptr && a2 != nullptr && b != nullptr);
    Character* foe = Foe(Vec3(14.0f, 0.0f, 11.0f));
    ASSERT_NE(foe, nullptr);
    // Outside the editor a marker's shape is hidden, not what hangs from it: its steam.
    for (const CerberusGeyserMarker* marker : {a1, a2, b}) {
        EXPECT_FALSE(marker->IsVisible());
        EXPECT_EQ(marker->GetVisibility(), VisibilityAttachmentsOnly);
    }

    bool sawGroup1 = false;
    bool sawGroup2 = false;
    // Which group fires varies from cast to cast, so the test repeats until it has seen both, at
    // most eight times.
    for (int cast = 0; cast < 8 && !(sawGroup1 && sawGroup2); ++cast) {
        SCOPED_TRACE(cast);
        // Read afresh for each cast, because the foe keeps the damage of earlier ones.
        const float life = foe->GetCurrentLife();
        Cast(*skill, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        // Group 1 is read from its first marker; the next two checks then demand the same state of
        // its partner and the opposite of group 2.
        const bool one = a1->GetState() == ProjectileAreaEffect::StateActive;
        EXPECT_EQ(a2->GetState() == ProjectileAreaEffect::StateActive, one) << "a group fires whole";
        EXPECT_NE(b->GetState() == ProjectileAreaEffect::StateActive, one) << "exactly one group";
        sawGroup1 |= one;
        sawGroup2 |= !one;
        // 150 frames of 16 ms are 2.4 s, longer than the active duration of 2 s, so the markers
        // are idle before the next cast.
        StepFrames(150, 16);
        if (!one) {
            // The box of size 8 reaches 4 units from its marker and so holds the foe 3 units away,
            // which the explosion radius of 0.5 would miss.
            EXPECT_GE(life - foe->GetCurrentLife(), 30.0f) << "hit at every tick in the box";
        } else {
            EXPECT_EQ(life, foe->GetCurrentLife());
        }
        for (const CerberusGeyserMarker* marker : {a1, a2, b}) {
            EXPECT_EQ(marker->GetState(), ProjectileAreaEffect::StateIdle) << "back to idle, kept";
            EXPECT_FALSE(marker->IsVisible());
            EXPECT_EQ(marker->GetVisibility(), VisibilityAttachmentsOnly);
        }
    }
    EXPECT_TRUE(sawGroup1 && sawGroup2);
}

TEST_F(AreaSkillsTest, TurretFireControlAimsTheChosenTurretsAtTheLocalPlayersTargetPoint)
{
    // The numbers in fired are places in the turret list built below. Turret 3 is out of range and
    // turret 4 is hostile, so neither appears in any case.
    const struct
    {
        const char* name;
        SkillRecords::Fields fields;
        std::vector<size_t> fired;
    } cases[] = {
        {"nearest two at the player", {{"numToFire", 2}, {"findClosest", true}, {"targetPlayer", true}}, {0, 1}},
        {"all ahead", {{"numToFire", -1}}, {0, 1, 2}},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
        WriteSkill("Records/Skills/Turrets" + std::to_string(c) + ".dbr", "Skill_TurretFireControl", cases[c].fields);
    records.Record("Records/Creatures/Turret.dbr", {Text("Class", "CommandLogTurret"), {"characterLife", 50.0f},
                                                    {"unloadedBoundingBoxExtents", 0.5f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    ASSERT_NE(rules->GetPlayerManagerClient(), nullptr);
    // The case with targetPlayer aims at the main player known to this client, so the hero has to
    // be registered before the cast.
    rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    // Three of the caster's team within 20 (nearest first), one beyond, and a foe turret.
    std::vector<CommandLogTurret*> turrets;
    for (const Vec3& at : {Vec3(7.0f, 0.0f, 5.0f), Vec3(5.0f, 0.0f, 10.0f), Vec3(16.0f, 0.0f, 16.0f),
                           Vec3(5.0f, 0.0f, 29.0f), Vec3(3.0f, 0.0f, 5.0f)}) {
        auto* turret = Place<CommandLogTurret>("Records/Creatures/Turret.dbr", at);
        ASSERT_NE(turret, nullptr);
        // The size is read before the push, so it is the index of the turret being set up. The
        // fifth stands 2 units from the caster, just like the first, and only its team keeps it
        // from being chosen.
        turret->SetTeam(turrets.size() < 4 ? hero->GetTeam() : TeamManager::DefaultMonsterTeam());
        turrets.push_back(turret);
    }
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        // The turrets and their logs outlive a case, so orders from the previous one would
        // otherwise be counted again.
        for (CommandLogTurret* turret : turrets)
            turret->commands.clear();
        Skill* skill = Learn("Records/Skills/Turrets" + std::to_string(c) + ".dbr");
        ASSERT_NE(skill, nullptr);
        Cast(*skill, 0, At(8.0f, 9.0f));
        for (size_t t = 0; t < turrets.size(); ++t) {
            SCOPED_TRACE(t);
            const auto orders = turrets[t]->Commands<ActivateSkillConfigCmd>();
            const bool fires = std::find(cases[c].fired.begin(), cases[c].fired.end(), t) != cases[c].fired.end();
            ASSERT_EQ(orders.size(), fires ? 1u : 0u);
            if (!fires)
                continue;
            EXPECT_EQ(orders[0]->callbackPoint, "RightHandHit");
            EXPECT_EQ(orders[0]->skillNumber, 0u);
            if (c == 0) {
                EXPECT_EQ(orders[0]->targetId, hero->GetObjectId());
                // The aim is the hero's "Target" attachment point, not the origin of the hero's
                // coordinates.
                const Vec3 aim = hero->GetAttachedCoords(Name::Create("Target")).GetOrigin().GetRegionPosition();
                EXPECT_NEAR((orders[0]->targetPoint.GetRegionPosition() - aim).Length(), 0.0f, 1e-4f);
            } else {
                // Without targetPlayer the order names no target, and each turret aims at a point
                // 5 units along its own z axis.
                EXPECT_EQ(orders[0]->targetId, 0u);
                const WorldCoords& at = turrets[t]->GetCoords();
                const Vec3 ahead = at.GetOrigin().GetRegionPosition() + at.GetZAxis() * 5.0f;
                EXPECT_NEAR((orders[0]->targetPoint.GetRegionPosition() - ahead).Length(), 0.0f, 1e-4f);
            }
        }
    }
}

} // namespace
} // namespace GAME
