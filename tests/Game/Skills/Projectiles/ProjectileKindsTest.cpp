/*
 * Checks how several kinds of projectile launch, go off and end: lobs, grenades, area effects,
 * geyser markers and fireballs. Make writes the wanted kind to a shared record and creates it, and
 * Launch loads it, gives it one source and sends it off. That source names a recording skill, so
 * whatever the projectile reaches ends up in the skill's reports, which the tests read after
 * stepping frames. Tests that launch repeatedly clear the reports in between.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Projectiles/CerberusGeyserMarker.h"
#include "Game/Skills/Projectiles/ProjectileAreaEffect.h"
#include "Game/Skills/Projectiles/ProjectileExploding.h"
#include "Game/Skills/Projectiles/ProjectileFireballLike.h"
#include "Game/Skills/Projectiles/ProjectileGrenade.h"
#include "Support/Game/BoxTargetCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingTargetSkill.h"

namespace GAME {
namespace {

constexpr const char* kTarget = "Records/Creatures/Target.dbr";
constexpr const char* kProjectile = "Records/Projectiles/Kind.dbr";
constexpr float kDegrees = 3.14159265f / 180.0f;

class ProjectileKindsTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kTarget, {{"Class", BoxTargetCharacter::RecordClass()}, {"characterLife", 50.0f},
                                 {"unloadedBoundingBoxExtents", 0.5f}});
        hero = Spawn(kHero, Vec3(2, 0, 2));
        ASSERT_NE(hero, nullptr);
        // The skill is created from its class name and needs no record. The cast gives null for
        // another type, which the assert below catches.
        skill = DynamicCast<RecordingTargetSkill>(
            ObjectManager::Get()->CreateObjectFromClassName("RecordingTargetSkill"));
        ASSERT_NE(skill, nullptr);
    }

    // Each call overwrites the same record path, so it must be mounted again before the object is
    // created. The result may be null, and callers assert on it.
    template <typename T>
    T* Make(const std::string& className, std::vector<GameRecordWriter::Field> fields)
    {
        fields.insert(fields.begin(), {"Class", className});
        records.Record(kProjectile, fields);
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<T>(kProjectile);
    }

    // From (4, 0.25, 10) facing +x, every character a foe, one own source.
    void Launch(ProjectileBase& projectile, const Vec3& target, float radius = 0.0f, int duration = 0)
    {
        ProjectileInfo info;
        info.skillId = skill->GetObjectId();
        info.casterId = hero->GetObjectId();
        info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 0.25f, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
        info.targetPosition = WorldVec3(region, target);
        info.team = Team(1, 0);
        info.duration = duration;
        // The info is loaded first and the source added before the start, because some area
        // effects report during ProjectileGo itself.
        projectile.LoadInfo(info, 5);
        ProjectileBase::ProjectileModifierStruct own;
        // The source names the recording skill, and that is how reports find their way to
        // skill->reports. A radius of 0 is the default.
        own.skillId = skill->GetObjectId();
        own.explosionRadius = radius;
        projectile.AddProjectileModifier(own);
        projectile.ProjectileGo();
    }

    // Asks by id, so it can still be used when the object is gone and a pointer to it would
    // dangle.
    bool Exists(uint32_t id) const { return ObjectManager::Get()->GetObject(id) != nullptr; }

    Character* hero = nullptr;
    RecordingTargetSkill* skill = nullptr;
};

// Launch speeds of lobs: aimed at its own spot it lands its range ahead; a
// shot too short for the speed floor goes nearly flat.
TEST_F(ProjectileKindsTest, LobsLandAheadOrGoFlat)
{
    const struct {
        Vec3 target;
        float radians;
        float horizontalRange;
    } cases[] = {
        {Vec3(4, 0.25f, 10), 45.0f * kDegrees, 8.0f},  // its own position: the range ahead
        {Vec3(4.5f, 0.25f, 10), 0.1f * kDegrees, 0.5f}, // half a unit: flat
    };
    for (const auto& c : cases) {
        auto* bomb = Make<ProjectileExploding>("ProjectileExploding",
                                               {{"projectileVelocity", 20.0f}, {"projectileDistance", 8.0f},
                                                {"launchAngle", 45.0f}});
        ASSERT_NE(bomb, nullptr);
        Launch(*bomb, c.target);
        // Read right after the launch, before a frame passes, so this is the launch velocity
        // itself.
        const Vec3 v = bomb->GetVelocity();
        // The first case has no horizontal distance at all, where a careless division would give
        // infinity or NaN.
        ASSERT_TRUE(std::isfinite(v.Length()));
        const float flat = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_GT(v.x, 0.0f);
        // The elevation is the angle between the vertical speed and the horizontal speed.
        EXPECT_NEAR(std::atan2(v.y, flat), c.radians, 1e-3f) << c.target.x;
        // The range of a lob from and to the launch height.
        const float speed = v.Length();
        // On level ground a lob carries speed squared times sin(2 x angle) / 9.8. For 45 degrees
        // and a range of 8 the squared speed is 78.4, a speed of about 8.85.
        EXPECT_NEAR(speed * speed * std::sin(2.0f * c.radians) / 9.8f, c.horizontalRange, 0.05f) << c.target.x;
        ObjectManager::Get()->DestroyObjectEx(bomb, __FILE__, __LINE__);
        StepFrames(1, 0);
    }
}

TEST_F(ProjectileKindsTest, AnAimAboveTheLaunchLineStillFlies)
{
    // The aim rises 2.75 over 4 units, about 34.5 degrees, so no speed at the record's 10 degrees
    // can reach it.
    auto* bomb = Make<ProjectileExploding>("ProjectileExploding",
                                           {{"projectileVelocity", 12.0f}, {"projectileDistance", 8.0f},
                                            {"launchAngle", 10.0f}});
    ASSERT_NE(bomb, nullptr);
    // Steeper than 10 degrees: the steepest angle below 80 reaches it.
    Launch(*bomb, Vec3(8, 3, 10));
    const Vec3 v = bomb->GetVelocity();
    // Solving for the speed at too flat an angle takes the root of a negative number, so a NaN
    // here would mean that the angle was not raised.
    ASSERT_TRUE(std::isfinite(v.Length()));
    EXPECT_GT(v.y, 0.0f);
    EXPECT_GT(v.Length(), 0.0f);
}

TEST_F(ProjectileKindsTest, AHarmlessGrenadeExplodesOnlyAfterItsFirstBounce)
{
    for (const bool harmless : {true, false}) {
        skill->reports.clear();
        // Stands at x 6, between the launch at 4 and the target at 10, so the grenade has to meet
        // it on its way.
        Character* foe = Spawn(kTarget, Vec3(6, 0, 10));
        ASSERT_NE(foe, nullptr);
        auto* grenade = Make<ProjectileGrenade>(
            "ProjectileGrenade", {{"projectileVelocity", 1.0f}, {"projectileDistance", 8.0f},
                                  {"launchAngle", 10.0f}, {"harmlessInFlight", harmless}});
        ASSERT_NE(grenade, nullptr);
        Launch(*grenade, Vec3(10, 0, 10), 3.0f);
        const uint32_t id = grenade->GetObjectId();
        // Reads through the grenade pointer, so the loop below asks IsDeleted before it calls
        // this.
        const auto x = [&] { return grenade->GetCoords().GetOrigin().GetRegionPosition().x; };
        // Over the foe and past it.
        for (int i = 0; i < 40 && !grenade->IsDeleted() && x() < 7.0f; ++i)
            StepFrames(1, 20);
        // In the harmless round the grenade must have passed the foe without a report; otherwise
        // it has gone off on it and the foe is the first one reported.
        if (!harmless) {
            EXPECT_TRUE(grenade->IsDeleted());
            EXPECT_EQ(skill->FoesReported().front(), foe->GetObjectId());
        } else {
            ASSERT_FALSE(grenade->IsDeleted());
            EXPECT_TRUE(skill->FoesReported().empty());
            // The bounces are fed in by hand, so the test does not depend on where the grenade
            // lands. Water leaves it flying, while dirt counts as the first bounce.
            CollisionData water;
            water.surface = PhysicsSurface::Water;
            grenade->CollisionCallback(water);
            EXPECT_EQ(grenade->GetFlightState(), ProjectileGrenade::StateFlying);
            CollisionData ground;
            ground.surface = PhysicsSurface::Dirt;
            grenade->CollisionCallback(ground);
            EXPECT_EQ(grenade->GetFlightState(), ProjectileGrenade::StateBounced);
            // Bounced, it goes off on the next character in its way.
            Character* next = Spawn(kTarget, Vec3(x() + 1.0f, 0, 10));
            ASSERT_NE(next, nullptr);
            for (int i = 0; i < 40 && !grenade->IsDeleted(); ++i)
                StepFrames(1, 20);
            EXPECT_TRUE(grenade->IsDeleted());
            // Looks for the new character anywhere in the list, since the blast radius of 3 may
            // take in the first foe as well.
            const std::vector<uint32_t> reported = skill->FoesReported();
            EXPECT_NE(std::find(reported.begin(), reported.end(), next->GetObjectId()), reported.end());
            next->SubtractLife(next->GetCurrentLife(), PlayStatsDamageType{}, true);
        }
        // IsDeleted marks a grenade that can still be read; a step without time then removes it
        // from the manager.
        StepFrames(1, 0);
        EXPECT_FALSE(Exists(id));
        // The next round spawns its foe on the same spot, so this one is killed and given frames
        // to finish.
        foe->SubtractLife(foe->GetCurrentLife(), PlayStatsDamageType{}, true);
        StepFrames(3, 50);
    }
}

TEST_F(ProjectileKindsTest, AreaEffectsTickOnTheirIntervalWithAFloorOf400)
{
    // An interval below 400 is raised to 400. Where the interval is at least as long as the
    // lifetime, as with 5000 or 2000 against 2 seconds, one tick comes at the launch, as waiting
    // would bring none.
    const struct {
        int interval;
        int duration;
        int effectiveInterval;
        int ticksAtOnce;
    } cases[] = {{300, 3, 400, 0}, {1000, 3, 1000, 0}, {5000, 2, 5000, 1}, {2000, 2, 2000, 1}};
    for (const auto& c : cases) {
        auto* area = Make<ProjectileAreaEffect>("ProjectileAreaEffect", {{"targetInterval", c.interval}});
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetInterval(), c.effectiveInterval);
        skill->reports.clear();
        Launch(*area, Vec3(12, 0, 12), 2.0f, c.duration);
        EXPECT_EQ(area->GetState(), ProjectileAreaEffect::StateActive);
        EXPECT_EQ(static_cast<int>(skill->reports.size()), c.ticksAtOnce) << c.interval;
        EXPECT_EQ(area->GetTickCountdown(), c.ticksAtOnce ? c.effectiveInterval : c.effectiveInterval) << c.interval;
        const uint32_t id = area->GetObjectId();
        // At most 100 steps of 100 ms, 10 seconds in all, well past the longest lifetime of 3
        // seconds. The bound keeps a projectile that fails to end from hanging the test.
        for (int i = 0; i < 100 && Exists(id); ++i)
            StepFrames(1, 100);
        EXPECT_FALSE(Exists(id));
        // Every tick reports, empty or not, until the lifetime ends.
        const int expected = c.ticksAtOnce ? 1 : (c.duration * 1000 - 1) / c.effectiveInterval;
        // Three seconds at 400 give 2999 / 400 = 7 ticks, and at 1000 give 2. Taking 1 off leaves
        // out a tick that would fall exactly on the end of the lifetime.
        EXPECT_EQ(static_cast<int>(skill->reports.size()), expected) << c.interval;
    }
}

// Each tick also tells every source with a radius of the caster's friends
// within it; a source without one hears of none.
TEST_F(ProjectileKindsTest, AnAreaEffectTellsItsSourcesOfTheFriendsWithinTheirRadius)
{
    // Around the centre at (12, 0, 12), the first friend and the foe are 1 unit away and the
    // second friend is 10 away, against a radius of 2.
    const struct
    {
        Vec3 where;
        bool friendly;
    } placed[] = {{Vec3(13, 0, 12), true}, {Vec3(12, 0, 13), false}, {Vec3(12, 0, 2), true}};
    std::vector<uint32_t> ids;
    for (const auto& p : placed) {
        Character* character = Spawn(kTarget, p.where);
        ASSERT_NE(character, nullptr);
        character->SetTeam(p.friendly ? TeamManager::DefaultPlayerTeam() : TeamManager::DefaultMonsterTeam());
        ids.push_back(character->GetObjectId());
    }
    // A second recording skill, so that the reports for the source without a radius can be told
    // from those with one.
    auto* silent = DynamicCast<RecordingTargetSkill>(
        ObjectManager::Get()->CreateObjectFromClassName("RecordingTargetSkill"));
    ASSERT_NE(silent, nullptr);
    // The interval of 5000 is longer than the 2-second lifetime, so the single tick happens at the
    // launch and no frames need stepping.
    auto* area = Make<ProjectileAreaEffect>("ProjectileAreaEffect", {{"targetInterval", 5000}});
    ASSERT_NE(area, nullptr);

    ProjectileInfo info;
    info.skillId = skill->GetObjectId();
    info.casterId = hero->GetObjectId();
    info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 0.25f, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
    info.targetPosition = WorldVec3(region, Vec3(12, 0, 12));
    // Friends are judged by the projectile's team, so it is set to the player team that the two
    // friends were given.
    info.team = TeamManager::DefaultPlayerTeam();
    info.duration = 2;
    area->LoadInfo(info, 5);
    ProjectileBase::ProjectileModifierStruct wide;
    wide.skillId = skill->GetObjectId();
    wide.explosionRadius = 2.0f;
    ProjectileBase::ProjectileModifierStruct none;
    none.skillId = silent->GetObjectId();
    area->AddProjectileModifier(wide);
    area->AddProjectileModifier(none);
    area->ProjectileGo();

    std::vector<std::vector<uint32_t>> friends;
    // Foes and friends are reported to the same skill; the flag picks out the friend reports.
    for (const RecordingTargetSkill::Report& report : skill->reports)
        if (report.friends)
            friends.push_back(report.targets);
    EXPECT_EQ(friends, (std::vector<std::vector<uint32_t>>{{ids[0]}}))
        << "one tick: the near friend, not the foe beside it nor the friend out of reach";
    for (const RecordingTargetSkill::Report& report : silent->reports)
        EXPECT_FALSE(report.friends);
}

// A geyser marker stays in its level hidden, hurts who stands in its box
// (however far from its radius) while active, and goes back to idle.
TEST_F(ProjectileKindsTest, AGeyserMarkerHitsItsBoxWhileActiveAndStaysForTheNextActivation)
{
    // The marker's box of 4 is centred on (12, 0, 12) and ends at z 14. This character is 1.5 from
    // the centre, inside the box but beyond the launch radius of 0.5; the one at z 16 is outside
    // both.
    Character* inside = Spawn(kTarget, Vec3(12, 0, 13.5f));
    Character* outside = Spawn(kTarget, Vec3(12, 0, 16));
    ASSERT_TRUE(inside && outside);
    auto* marker = Make<CerberusGeyserMarker>(
        "CerberusGeyserMarker",
        {{"sizeX", 4.0f}, {"sizeY", 4.0f}, {"sizeZ", 4.0f}, {"markerId", 3}, {"targetInterval", 500}});
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetMarkerId(), 3);
    EXPECT_FALSE(marker->IsVisible()) << "hidden outside the editor";
    // The marker is placed in the level by hand, and that position has to hold through the
    // launches below.
    ASSERT_TRUE(world.AddEntity(marker, WorldCoords(region, Coords::FromOrigin(Vec3(12, 0, 12))), true));
    const uint32_t id = marker->GetObjectId();

    // Two rounds on the same object show that returning to idle leaves the marker fit for another
    // launch.
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE("activation " + std::to_string(activation));
        skill->reports.clear();
        marker->ClearProjectileTracking();
        // Launch position and target both lie away from the marker, so a marker that followed
        // either would fail the position check.
        Launch(*marker, Vec3(30, 0, 30), 0.5f, 1);
        EXPECT_EQ(marker->GetState(), ProjectileAreaEffect::StateActive);
        EXPECT_EQ(marker->GetCoords().GetOrigin().GetRegionPosition(), Vec3(12, 0, 12)) << "it stays where it stands";
        for (int i = 0; i < 30 && marker->GetState() == ProjectileAreaEffect::StateActive; ++i)
            StepFrames(1, 100);
        EXPECT_EQ(marker->GetState(), ProjectileAreaEffect::StateIdle);
        ASSERT_TRUE(Exists(id)) << "never deleted";
        EXPECT_FALSE(marker->IsVisible());
        const std::vector<uint32_t> hit = skill->FoesReported();
        EXPECT_FALSE(hit.empty());
        // A character may be reported more than once, so the test checks who was hit and not how
        // often.
        for (const uint32_t target : hit)
            EXPECT_EQ(target, inside->GetObjectId());
    }
}

TEST_F(ProjectileKindsTest, AFireballGoesTheUpdateAfterItStops)
{
    Character* foe = Spawn(kTarget, Vec3(7, 0, 10));
    ASSERT_NE(foe, nullptr);
    auto* fireball = Make<ProjectileFireballLike>("ProjectileFireballLike",
                                                  {{"projectileVelocity", 20.0f}, {"projectileDistance", 14.0f}});
    ASSERT_NE(fireball, nullptr);
    // The target lies one unit below the launch height of 0.25, as for the arrows in the modifier
    // tests.
    Launch(*fireball, Vec3(17, -0.75f, 10));
    const uint32_t id = fireball->GetObjectId();
    // At speed 20 a step of 50 ms covers 1 unit. The foe is 3 units ahead, so 20 steps are ample.
    for (int i = 0; i < 20 && fireball->GetFlightState() == ProjectileFireballLike::StateFlying; ++i)
        StepFrames(1, 50);
    // The stopped fireball must still exist at this point, since its state is read through the
    // pointer; after the steps below it is looked up by id.
    ASSERT_EQ(fireball->GetFlightState(), ProjectileFireballLike::StateStopped);
    EXPECT_EQ(skill->FoesReported(), (std::vector<uint32_t>{foe->GetObjectId()}));
    StepFrames(2, 50);
    EXPECT_FALSE(Exists(id));
}

} // namespace
} // namespace GAME
