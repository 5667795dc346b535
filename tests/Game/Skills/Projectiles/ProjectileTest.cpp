/*
 * Checks the shared projectile rules through an arrow-like projectile: launch angle limits,
 * ballistic speed, piercing, fragments, collision filters, target reports, warnings and deletion.
 * A flight test builds an arrow from a record, gives it a ProjectileInfo with LoadInfo, adds
 * modifier sources if it needs them and then calls ProjectileGo. Frames are stepped until the
 * arrow stops or is gone, and the foes it touched are read from the recording skill whose id the
 * info and the sources carry. A source whose skill id equals the one in the info counts as the
 * arrow's own, so the info is loaded before the sources are added.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Terrain/Tile.h"
#include "Engine/Math/Sphere.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Decoration.h"
#include "Game/Creatures/FixedItemDoor.h"
#include "Game/Skills/Effects/RadiusMagic.h"
#include "Game/Skills/Projectiles/ProjectileArrowLike.h"
#include "Support/Game/BoxTargetCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingControllers.h"
#include "Support/Game/RecordingTargetSkill.h"

namespace GAME {
namespace {

constexpr const char* kArrow = "Records/Projectiles/Arrow.dbr";
// Rays meet it at its box: it stands in for a meshed monster.
constexpr const char* kTarget = "Records/Creatures/Target.dbr";

class ProjectileTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kArrow, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                                {"projectileDistance", 14.0f}, {"launchAngle", 45.0f}});
        records.Record(kTarget, {{"Class", BoxTargetCharacter::RecordClass()}, {"characterLife", 50.0f},
                                 {"unloadedBoundingBoxExtents", 0.5f}});
        hero = Spawn(kHero, Vec3(2, 0, 2));
        ASSERT_NE(hero, nullptr);
        skill = MakeSkill();
        ASSERT_NE(skill, nullptr);
    }

    RecordingTargetSkill* MakeSkill()
    {
        return DynamicCast<RecordingTargetSkill>(ObjectManager::Get()->CreateObjectFromClassName("RecordingTargetSkill"));
    }

    // Without extras the shared arrow record is used. With extras a second record is written from
    // the defaults followed by the extras, so a field can stand in the list twice, default first:
    // the warning test passes its own velocity and distance this way. launchAngle is not among the
    // defaults here and has to come from the extras if a test needs it.
    ProjectileArrowLike* MakeArrow(const std::vector<GameRecordWriter::Field>& extra = {})
    {
        if (!extra.empty()) {
            std::vector<GameRecordWriter::Field> fields{Text("Class", "ProjectileArrowLike"),
                                                        {"projectileVelocity", 20.0f}, {"projectileDistance", 14.0f}};
            fields.insert(fields.end(), extra.begin(), extra.end());
            // The path is the same on each call, so a later call replaces the earlier record;
            // Mount has to run before the load for the new fields to be read.
            records.Record("Records/Projectiles/Other.dbr", fields);
            Mount();
            return ObjectManager::Get()->CreateObjectFromFile<ProjectileArrowLike>("Records/Projectiles/Other.dbr");
        }
        Mount();
        return ObjectManager::Get()->CreateObjectFromFile<ProjectileArrowLike>(kArrow);
    }

    // Along +x at a quarter unit up from (4, 10), every character a foe.
    ProjectileInfo Info(uint32_t skillId, const Vec3& target, float piercing = 0.0f) const
    {
        ProjectileInfo info;
        info.skillId = skillId;
        info.casterId = hero->GetObjectId();
        // The height works out level with the launch: a target at y 0 is stored at -0.75, the aim
        // one unit above that is 0.25, and the launch is at 0.25 too. A flight along +x therefore
        // stays at one height and meets boxes placed on z 10.
        info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 0.25f, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
        // The straight kinds aim one unit above the target position.
        info.targetPosition = WorldVec3(region, target - Vec3(0, 0.75f, 0));
        info.team = Team(1, 0);
        info.piercingChance = piercing;
        return info;
    }

    ProjectileBase::ProjectileModifierStruct Source(uint32_t skillId, float piercing = 0.0f) const
    {
        ProjectileBase::ProjectileModifierStruct source;
        source.skillId = skillId;
        source.piercingChance = piercing;
        return source;
    }

    Character* hero = nullptr;
    RecordingTargetSkill* skill = nullptr;
};

// The -20 case comes out as 10, not 20, so a negative angle is limited like a small one rather
// than losing its sign.
TEST_F(ProjectileTest, LaunchAngleIsKeptWithinTenAndEightyDegrees)
{
    const struct {
        float record;
        float expected;
    } cases[] = {{5.0f, 10.0f}, {85.0f, 80.0f}, {45.0f, 45.0f}, {-20.0f, 10.0f}};
    for (const auto& c : cases) {
        ProjectileArrowLike* arrow = MakeArrow({{"launchAngle", c.record}});
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->GetLaunchAngle(), c.expected) << c.record;
        ObjectManager::Get()->DestroyObjectEx(arrow, __FILE__, __LINE__);
    }
}

// The plain formula divides by a·tanθ − h: on or above the launch line it
// has no answer, and the speed must then say so rather than be NaN.
TEST_F(ProjectileTest, BallisticSpeedIsFiniteOrUnreachable)
{
    const WorldVec3 origin(region, Vec3(0, 0, 0));
    const float rad45 = 45.0f * 3.14159265f / 180.0f;
    // Here a is the horizontal distance and h the height, and at 45 degrees the tangent is 1. For
    // (10, 10) the divisor is 10 - 10 = 0, and for (10, 30) it is -20, which would put a negative
    // number under the root; both must give speed 0. Flat at its own height gives 10 * 0 - 0 = 0,
    // also speed 0. Straight above, a is 0 and a tiny positive speed is expected instead.
    const struct {
        Vec3 target;
        float radians;
        float expected; // < 0: the formula's own value
    } cases[] = {
        {Vec3(10, 0, 0), rad45, -1.0f},
        {Vec3(0, 5, 0), rad45, 0.0001f},     // straight above: no horizontal distance
        {Vec3(10, 10, 0), rad45, 0.0f},      // on the launch line
        {Vec3(10, 30, 0), rad45, 0.0f},      // above it
        {Vec3(10, 0, 0), 0.0f, 0.0f},        // flat at its own height
    };
    for (const auto& c : cases) {
        const float speed = ProjectileBase::GetBallisticSpeed(origin, WorldVec3(region, c.target), c.radians);
        EXPECT_TRUE(std::isfinite(speed));
        // The negative marker takes the computed case: 100 * 9.8 / (2 * 0.5 * 10) is 98, so the
        // speed is about 9.9. The 0.5 is the squared cosine of 45 degrees.
        if (c.expected >= 0.0f)
            EXPECT_FLOAT_EQ(speed, c.expected) << c.target.x << "," << c.target.y;
        else
            EXPECT_NEAR(speed, std::sqrt(100.0f * 9.8f / (2.0f * 0.5f * 10.0f)), 1e-3f);
    }
}

TEST_F(ProjectileTest, SourcesOfOtherSkillsOnlyBringTheirFragments)
{
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(7, Vec3()), 1);
    auto own = Source(7, 30.0f);
    own.explosionRadius = 2.0f;
    own.fragmentRecord = kArrow;
    auto fragmentsOnly = Source(8, 40.0f);
    fragmentsOnly.fragmentRecord = kArrow;
    auto otherBlast = Source(9);
    otherBlast.explosionRadius = 3.0f;
    for (const auto& source : {own, fragmentsOnly, otherBlast, Source(7, 25.0f)})
        arrow->AddProjectileModifier(source);

    const auto skills = [](const std::vector<ProjectileBase::ProjectileModifierEntry*>& entries) {
        std::vector<uint32_t> ids;
        for (const auto* entry : entries)
            ids.push_back(entry->modifier.skillId);
        return ids;
    };
    // The lists keep the order of adding, and skill 7 is the arrow's own. Skill 8 has fragments
    // but no blast, so it enters the fragment list without a place on the path; skill 9 has a
    // blast and joins both the explosion and the path list. Piercing for skill 7 adds its two
    // sources, 30 + 25 = 55.
    EXPECT_EQ(skills(arrow->GetFragmentEntries()), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(skills(arrow->GetExplosionEntries()), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(skills(arrow->GetPathEntries()), (std::vector<uint32_t>{7, 9, 7}));
    EXPECT_FLOAT_EQ(arrow->GetPiercingModifier(7), 55.0f);

    arrow->ClearProjectileTracking();
    EXPECT_TRUE(arrow->GetPathEntries().empty());
    EXPECT_FLOAT_EQ(arrow->GetPiercingModifier(7), 55.0f);
    ObjectManager::Get()->DestroyObjectEx(arrow, __FILE__, __LINE__);
}

TEST_F(ProjectileTest, CollidesOnlyWithDecorationsTilesAndDoors)
{
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    const struct {
        const char* className;
        bool collides;
    } cases[] = {{"Decoration", true}, {"Tile", true},       {"FixedItemDoor", true}, {"RadiusMagic", true},
                 {"FixedItem", false}, {"Character", false}, {"ProjectileArrowLike", false}};
    for (const auto& c : cases) {
        Object* other = ObjectManager::Get()->CreateObjectFromClassName(c.className);
        // A failed cast would give a null entity, and CanCollide answers false for null, so the
        // false cases would pass without testing their class.
        ASSERT_NE(DynamicCast<Entity>(other), nullptr) << c.className;
        EXPECT_EQ(arrow->CanCollide(DynamicCast<Entity>(other)), c.collides) << c.className;
        ObjectManager::Get()->DestroyObjectEx(other, __FILE__, __LINE__);
    }
    EXPECT_FALSE(arrow->CanCollide(nullptr));
    ObjectManager::Get()->DestroyObjectEx(arrow, __FILE__, __LINE__);
}

TEST_F(ProjectileTest, AnArrowWithoutPiercingStopsAtItsFirstTarget)
{
    Character* near = Spawn(kTarget, Vec3(8, 0, 10));
    Character* far = Spawn(kTarget, Vec3(12, 0, 10));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10)), 3);
    arrow->AddProjectileModifier(Source(skill->GetObjectId()));
    arrow->ProjectileGo();
    EXPECT_EQ(arrow->GetFlightState(), ProjectileArrowLike::StateFlying);
    // The arrow is destroyed at the end of its flight, so the loop asks by id and not through the
    // pointer. 40 frames of 50 ms at 20 a second cover about 40 units, far beyond the range of 14;
    // running out of frames shows up as a failed check below.
    const uint32_t id = arrow->GetObjectId();
    for (int i = 0; i < 40 && ObjectManager::Get()->GetObject(id) != nullptr; ++i)
        StepFrames(1, 50);
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
    EXPECT_EQ(skill->FoesReported(), (std::vector<uint32_t>{near->GetObjectId()}));
}

TEST_F(ProjectileTest, PiercingAboveAHundredPassesEveryTargetOnceUntilRangeEnd)
{
    Character* near = Spawn(kTarget, Vec3(8, 0, 10));
    Character* far = Spawn(kTarget, Vec3(12, 0, 10));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    RecordingTargetSkill* second = MakeSkill();
    ASSERT_NE(second, nullptr);
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    // 60 from the info, 30 and 20 from the two own sources make 110. Without the info's share the
    // sum would be 50, and a target could stop the arrow.
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10), 60.0f), 3);
    // The own skill's two sources add up past a hundred with the info's chance.
    arrow->AddProjectileModifier(Source(skill->GetObjectId(), 30.0f));
    arrow->AddProjectileModifier(Source(skill->GetObjectId(), 20.0f));
    // The blast is what gives a source of another skill its place on the path, as with skill 9 in
    // the test of the source lists; skill 8, without one, had none.
    auto other = Source(second->GetObjectId());
    other.explosionRadius = 0.5f;
    arrow->AddProjectileModifier(other);
    arrow->ProjectileGo();
    const uint32_t id = arrow->GetObjectId();
    std::vector<float> xs;
    for (int i = 0; i < 40 && ObjectManager::Get()->GetObject(id) != nullptr; ++i) {
        // Taken before the step, since the step may destroy the arrow; the last value is thus
        // where it was one frame before its end.
        xs.push_back(arrow->GetCoords().GetOrigin().GetRegionPosition().x);
        StepFrames(1, 50);
    }
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
    // Each of the own skill's two sources reports each wolf once.
    const std::vector<uint32_t> both{near->GetObjectId(), far->GetObjectId()};
    // Two own sources times two targets give four reports. Both lists are sorted because the order
    // of the reports is not part of the rule.
    std::vector<uint32_t> expectedOwn;
    for (uint32_t wolf : both)
        expectedOwn.insert(expectedOwn.end(), {wolf, wolf});
    std::vector<uint32_t> own = skill->FoesReported();
    std::sort(own.begin(), own.end());
    std::sort(expectedOwn.begin(), expectedOwn.end());
    EXPECT_EQ(own, expectedOwn);
    std::vector<uint32_t> seconds = second->FoesReported();
    std::sort(seconds.begin(), seconds.end());
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    EXPECT_EQ(seconds.size(), second->FoesReported().size()) << "a source reported a target twice";
    ASSERT_FALSE(xs.empty());
    // Launch x 4 plus range 14 is 18. One frame covers 20 * 0.05 = 1 unit, so the last position
    // seen may lie about a unit short; 1.5 leaves some slack.
    EXPECT_GE(xs.back(), 4.0f + 14.0f - 1.5f);
}

TEST_F(ProjectileTest, AnAimWithinTwoOfTheLaunchFliesAlongTheFacing)
{
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    // An aim 1.5 to the side: too close to turn to, so it keeps its facing.
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(4, 0, 11.5f)), 3);
    arrow->AddProjectileModifier(Source(skill->GetObjectId()));
    arrow->ProjectileGo();
    StepFrames(3, 50);
    // Three frames carry it about 3 units along +x, while z and height stay put, so it did not
    // turn towards the aim at z 11.5.
    const Vec3 at = arrow->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_GT(at.x, 5.0f);
    EXPECT_NEAR(at.z, 10.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.25f, 0.01f);
}

TEST_F(ProjectileTest, FilteredTargetsAreNeverReported)
{
    Character* near = Spawn(kTarget, Vec3(8, 0, 10));
    Character* far = Spawn(kTarget, Vec3(12, 0, 10));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10)), 3);
    arrow->AddProjectileModifier(Source(skill->GetObjectId()));
    // The filtered foe is not reported and does not use up the arrow either, which has no piercing
    // and still reaches the one behind.
    arrow->SetFilteredTargets({near->GetObjectId()});
    arrow->ProjectileGo();
    const uint32_t id = arrow->GetObjectId();
    for (int i = 0; i < 40 && ObjectManager::Get()->GetObject(id) != nullptr; ++i)
        StepFrames(1, 50);
    EXPECT_EQ(skill->FoesReported(), (std::vector<uint32_t>{far->GetObjectId()}));
}

TEST_F(ProjectileTest, WaterChangesNothingAndDeletingTwiceDoesNothingMore)
{
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10)), 3);
    arrow->AddProjectileModifier(Source(skill->GetObjectId()));
    arrow->ProjectileGo();
    CollisionData water;
    water.surface = PhysicsSurface::Water;
    arrow->CollisionCallback(water);
    EXPECT_EQ(arrow->GetFlightState(), ProjectileArrowLike::StateFlying);
    EXPECT_EQ(arrow->GetPhysicsType(), PhysicsTypeRigidBody);

    CollisionData stone;
    stone.surface = PhysicsSurface::Stone;
    arrow->CollisionCallback(stone);
    EXPECT_EQ(arrow->GetFlightState(), ProjectileArrowLike::StateStopped);

    // Deleting only marks the arrow: it can still be asked after the second call, and goes away in
    // the following frames. Its id is kept for that last check.
    const uint32_t id = arrow->GetObjectId();
    arrow->DeleteProjectile();
    arrow->DeleteProjectile();
    EXPECT_TRUE(arrow->IsDeleted());
    StepFrames(2, 50);
    EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

// A launching skill hands its projectile one source from its level's
// projectile values, raised by its modifier values; none at level 0.
TEST_F(ProjectileTest, ASkillAddsItsOwnSourceAtItsLevel)
{
    skillRecords.Skill("Records/Skills/Volley.dbr", "RecordingTargetSkill",
                       {{"skillMaxLevel", 3},
                        {"projectileExplosionRadius", std::vector<float>{1.0f, 2.0f}},
                        {"explosionRadius", std::vector<float>{0.5f, 0.25f}},
                        {"projectilePiercingChance", std::vector<float>{10.0f, 20.0f}},
                        {"projectilePiercing", std::vector<float>{5.0f, 6.0f}},
                        Text("projectileFragmentsName", kArrow),
                        {"projectileFragmentsLaunchNumberMin", std::vector<int32_t>{2, 3}},
                        {"projectileFragmentsLaunchNumberMax", std::vector<int32_t>{4, 5}}});
    Mount();
    auto* volley = ObjectManager::Get()->CreateObjectFromFile<RecordingTargetSkill>("Records/Skills/Volley.dbr");
    ASSERT_NE(volley, nullptr);
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(volley->GetObjectId(), Vec3()), 1);
    volley->AddProjectileModifier(arrow);
    EXPECT_TRUE(arrow->GetModifierCopies().empty());

    volley->SetSkillLevel(2);
    volley->AddProjectileModifier(arrow);
    ASSERT_EQ(arrow->GetModifierCopies().size(), 1u);
    // Level 2 reads the second value of each list. Radius: 2.0 + 0.25 = 2.25. Piercing: 20 + 6 =
    // 26. The fragment counts have no modifier here and stay 3 and 5.
    const auto& source = arrow->GetModifierCopies().front();
    EXPECT_EQ(source.skillId, volley->GetObjectId());
    EXPECT_FLOAT_EQ(source.explosionRadius, 2.25f);
    EXPECT_FLOAT_EQ(source.piercingChance, 26.0f);
    EXPECT_EQ(source.fragmentRecord, kArrow);
    EXPECT_EQ(source.fragmentsMin, 3);
    EXPECT_EQ(source.fragmentsMax, 5);
    ObjectManager::Get()->DestroyObjectEx(arrow, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST_F(ProjectileTest, FragmentsSkipTheParentsTargetAndNeverSplit)
{
    Character* hit = Spawn(kTarget, Vec3(8, 0, 10));
    ASSERT_NE(hit, nullptr);
    ProjectileArrowLike* arrow = MakeArrow();
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10)), 3);
    auto source = Source(skill->GetObjectId());
    source.fragmentRecord = kArrow;
    source.fragmentsMin = 3;
    source.fragmentsMax = 3;
    arrow->AddProjectileModifier(source);
    arrow->ProjectileGo();
    // Stops stepping as soon as the arrow leaves the flying state, because the pointer is used
    // again below and later frames destroy a stopped arrow.
    for (int i = 0; i < 20 && arrow->GetFlightState() == ProjectileArrowLike::StateFlying; ++i)
        StepFrames(1, 50);
    ASSERT_EQ(skill->FoesReported(), (std::vector<uint32_t>{hit->GetObjectId()}));

    std::vector<Entity*> near;
    world.GetEntitiesInSphere(near, region, Sphere(Vec3(8, 1, 10), 4.0f), false, EntityListAll);
    std::vector<ProjectileBase*> fragments;
    for (Entity* entity : near)
        if (auto* fragment = DynamicCast<ProjectileBase>(entity); fragment != nullptr && fragment != arrow)
            fragments.push_back(fragment);
    ASSERT_EQ(fragments.size(), 3u);
    // The hit target is on each fragment's known list from the start, which keeps it from being
    // reported again, and without fragment entries a fragment has nothing to split into.
    for (ProjectileBase* fragment : fragments) {
        EXPECT_TRUE(fragment->GetFragmentEntries().empty());
        ASSERT_EQ(fragment->GetPathEntries().size(), 1u);
        EXPECT_EQ(fragment->GetPathEntries().front()->known, (std::vector<uint32_t>{hit->GetObjectId()}));
        EXPECT_EQ(fragment->GetInfo().casterId, hero->GetObjectId());
    }
    StepFrames(30, 50);
    EXPECT_EQ(skill->FoesReported(), (std::vector<uint32_t>{hit->GetObjectId()}));
}

TEST_F(ProjectileTest, FoesOfTheCasterAreWarnedOnTheirPeriod)
{
    Character* goblin = Spawn(kGoblin, Vec3(6, 0, 13));
    Character* friendHero = Spawn(kHero, Vec3(6, 0, 7));
    ASSERT_NE(goblin, nullptr);
    ASSERT_NE(friendHero, nullptr);
    // Humans and monsters.
    hero->SetTeam(Team(2, 0));
    friendHero->SetTeam(Team(2, 0));
    goblin->SetTeam(Team(3, 0));
    // The info puts the arrow in team 1, to which both listeners are foes; that the friend is
    // spared shows that the caster's team decides.
    ASSERT_TRUE(hero->GetTeam().IsFoe(goblin->GetTeam()));
    auto* warned = RecordingControllerBase::AttachTo(*goblin);
    auto* spared = RecordingControllerBase::AttachTo(*friendHero);
    auto* caster = RecordingControllerBase::AttachTo(*hero);
    ProjectileArrowLike* arrow = MakeArrow({{"projectileVelocity", 1.0f}, {"projectileDistance", 30.0f}});
    ASSERT_NE(arrow, nullptr);
    arrow->LoadInfo(Info(skill->GetObjectId(), Vec3(17, 0, 10)), 3);
    arrow->ProjectileGo();
    // Ten frames of 100 ms: the first frame notifies and starts 200 ms. The next two bring that to
    // 100 and 0, which is not yet below zero; the third brings -100 and notifies again. So frames
    // 1, 4, 7 and 10 notify, four in all.
    StepFrames(10, 100);
    const auto count = [](const RecordingControllerBase* controller, const std::string& call) {
        return std::count(controller->calls.begin(), controller->calls.end(), call);
    };
    const std::string notice = "ProjectileNotification(" + std::to_string(arrow->GetObjectId()) + ")";
    // The first frame with time, then whenever 200 ms have run below zero.
    EXPECT_EQ(count(warned, notice), 4);
    EXPECT_EQ(count(spared, notice), 0);

    CollisionData stone;
    stone.surface = PhysicsSurface::Stone;
    arrow->CollisionCallback(stone);
    EXPECT_EQ(std::count_if(caster->calls.begin(), caster->calls.end(),
                            [](const std::string& call) { return call.rfind("ProjectileCollisionCallback", 0) == 0; }),
              1);
}

} // namespace
} // namespace GAME
