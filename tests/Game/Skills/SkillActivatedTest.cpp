/*
 * Checks whom an activated skill hits and what it sends. Two table tests call the target and
 * damage rules directly, while the fixture tests run melee, radius and ranged attacks with
 * characters placed in a world. The skill gets its services from SendingOwner, and SendLog keeps
 * what arrives there for the test to read. Records are written and mounted before objects are made
 * from them, and a frame runs between placing the characters and the attack.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillActivated.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;
using Ids = std::vector<uint32_t>;

// Services that note the target results and projectile creations sent.
class SendLog : public SkillServicesLog
{
public:
    void SendTargetResult(const Skill*, const Ids& targets, const WorldCoords&, unsigned, uint32_t weaponId,
                          bool useWeapon) override
    {
        results.push_back({targets, weaponId, useWeapon});
    }
    void SendCreateProjectile(const Skill*, const WorldCoords&, uint32_t targetId, const WorldVec3& point, unsigned,
                              uint32_t) override
    {
        projectiles.push_back({targetId, point});
    }
    struct Result
    {
        Ids targets;
        uint32_t weaponId;
        bool useWeapon;
    };
    struct Projectile
    {
        uint32_t targetId;
        WorldVec3 point;
    };
    std::vector<Result> results;
    std::vector<Projectile> projectiles;
};

class SendingOwner : public ScriptedSkillManager
{
public:
    // Without services the attacks must give up and return false. The log lives in the owner, so
    // results add up over the attacks of a test until it is cleared.
    SkillServicesBase* GetSkillServices() override { return controlling ? &sent : nullptr; }
    SendLog sent;
};

TEST(SkillActivatedTargets, AMeleeSwingTakesTheGivenTargetAndTheConeAsAngleAndCountSay)
{
    // 99 is not in the cone. The results are compared as vectors, so order counts too: with count
    // 3 and target 99 the cone gives 11 and 12, and the given target takes the last place.
    const Ids cone = {11, 12, 13, 14};
    const struct
    {
        float angle;
        int count;
        uint32_t target;
        Ids expected;
    } cases[] = {
        {90.0f, 3, 99, {11, 12, 99}},     // two from the cone plus the given one
        {90.0f, 3, 0, {11, 12, 13}},      // no given target: count from the cone
        {90.0f, 1, 99, {99}},             // one target and it is given
        {90.0f, 0, 99, {11, 12, 13, 14, 99}}, // no count: all of the cone
        {90.0f, 6, 99, {11, 12, 13, 14, 99}}, // fewer than the count found
        {0.0f, 3, 99, {99}},              // no angle: the given target alone
        {0.0f, 3, 0, {11}},               // no angle, no target: the first ahead only
    };
    for (const auto& c : cases) {
        Ids out;
        SkillActivated::ChooseMeleeTargets(c.angle, c.count, c.target, cone, out);
        EXPECT_EQ(out, c.expected) << "angle " << c.angle << " count " << c.count << " target " << c.target;
    }
    // With an empty cone there is no first one ahead to take, so the list must stay empty.
    Ids none;
    SkillActivated::ChooseMeleeTargets(0.0f, 0, 0, {}, none);
    EXPECT_TRUE(none.empty());
}

TEST(SkillActivatedTargets, BareHandsShareTheDamageInWholePercents)
{
    // One hundred is divided by the number of targets and the fraction dropped: 100 / 3 gives 33,
    // and 100 / 7 = 14.28 gives 14. No target and one target both give 0.
    const struct
    {
        std::size_t targets;
        float percent;
    } cases[] = {{0, 0.0f}, {1, 0.0f}, {2, 50.0f}, {3, 33.0f}, {7, 14.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SkillActivated::InherentDamagePercent(c.targets), c.percent) << c.targets;
}

// Characters on the two sides of a fight and a skill of the record.
class SkillActivatedTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        owner.controlling = true;
    }
    // The global pointer is cleared before the base takes its own parts down.
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Writes the record, mounts it and then makes the skill, in that order, because the object is
    // read from the file. The class and a top level of 1 are added here, so callers pass just the
    // fields they test. The result is null when creation fails.
    SkillActivated* MakeSkill(std::vector<Field> fields)
    {
        fields.insert(fields.begin(), Field{"Class", std::string("SkillActivated")});
        fields.push_back({"skillMaxLevel", 1});
        records.Record("Records/Skills/Strike.dbr", fields);
        Ready();
        auto* skill = ObjectManager::Get()->CreateObjectFromFile<SkillActivated>("Records/Skills/Strike.dbr");
        if (skill != nullptr) {
            skill->SetManager(&owner);
            skill->SetSkillLevel(1);
        }
        return skill;
    }
    // Mounts again after a new record so that it can be read; the engine is made just while rules
    // is null.
    void Ready()
    {
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
    }
    Character* Place(const std::string& name, const Vec3& where, bool foe)
    {
        const std::string path = "Records/Test/" + name + ".dbr";
        records.Record(path, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 100.0f}});
        Ready();
        Character* placed = PlaceCharacter(path, where);
        if (placed != nullptr)
            placed->SetTeam(foe ? TeamManager::DefaultMonsterTeam() : TeamManager::DefaultPlayerTeam());
        return placed;
    }
    WorldVec3 At(const Vec3& where) const { return WorldVec3(region, where); }

    SendingOwner owner;
};

TEST_F(SkillActivatedTest, NothingIsSentWhereTheCharacterIsNotControlled)
{
    SkillActivated* skill = MakeSkill({{"skillTargetRadius", std::vector<float>{5.0f}}});
    Character* hero = Place("Hero", Vec3(1, 0, 1), false);
    Character* wolf = Place("Wolf", Vec3(2, 0, 1), true);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(wolf, nullptr);
    Frame(1);
    // Skill, wolf and point stay the same in both halves, so the owner's switch alone explains why
    // the first three attacks fail and the last one succeeds.
    owner.controlling = false;
    EXPECT_FALSE(skill->ExecuteMeleeAttack(*hero, wolf->GetObjectId(), At(Vec3(2, 0, 1)), 0));
    EXPECT_FALSE(skill->ExecuteRadiusAttack(*hero, wolf->GetObjectId(), At(Vec3(2, 0, 1))));
    EXPECT_FALSE(skill->ExecuteRangedAttack(*hero, hero->GetCoords(), wolf->GetObjectId(), At(Vec3(2, 0, 1)), 0));
    EXPECT_TRUE(owner.sent.results.empty());
    EXPECT_TRUE(owner.sent.projectiles.empty());

    owner.controlling = true;
    EXPECT_TRUE(skill->ExecuteMeleeAttack(*hero, wolf->GetObjectId(), At(Vec3(2, 0, 1)), 0));
    ASSERT_EQ(owner.sent.results.size(), 1u);
    EXPECT_EQ(owner.sent.results[0].targets, Ids{wolf->GetObjectId()});
    EXPECT_TRUE(owner.sent.results[0].useWeapon);
}

TEST_F(SkillActivatedTest, ARadiusAttackTakesTheFoesAroundItsPointAndDropsAFarTarget)
{
    // With a radius of 3 around (6, 0, 1), Near1 is at distance 0, Friend at 1, Near2 at about
    // 1.41 and Far at 24. Friend is within reach but on the hero's side; Far is dropped although
    // it is the target handed in.
    SkillActivated* skill = MakeSkill({{"skillTargetRadius", std::vector<float>{3.0f}}});
    Character* hero = Place("Hero", Vec3(1, 0, 1), false);
    Character* near1 = Place("Near1", Vec3(6, 0, 1), true);
    Character* near2 = Place("Near2", Vec3(7, 0, 2), true);
    Character* friendly = Place("Friend", Vec3(6, 0, 2), false);
    Character* far = Place("Far", Vec3(30, 0, 1), true);
    ASSERT_NE(skill, nullptr);
    ASSERT_TRUE(hero && near1 && near2 && friendly && far);
    Frame(1);

    EXPECT_TRUE(skill->ExecuteRadiusAttack(*hero, far->GetObjectId(), At(Vec3(6, 0, 1))));
    ASSERT_EQ(owner.sent.results.size(), 1u);
    // Both lists are sorted because the order in which the search finds the foes is not part of
    // the rule.
    Ids got = owner.sent.results[0].targets;
    std::sort(got.begin(), got.end());
    Ids want = {near1->GetObjectId(), near2->GetObjectId()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "the far target and the friend are left out";
    EXPECT_FALSE(owner.sent.results[0].useWeapon);

    // A point out of reach finds nobody around it.
    owner.sent.results.clear();
    // Far stands on this very point, 29 away from the hero, and is still not hit.
    EXPECT_FALSE(skill->ExecuteRadiusAttack(*hero, 0, At(Vec3(30, 0, 1))));
    EXPECT_TRUE(owner.sent.results.empty());
}

TEST_F(SkillActivatedTest, AVolleyWithNobodyAroundScattersTheLaterShotsCloseToThePoint)
{
    SkillActivated* skill = MakeSkill({{"skillProjectileNumber", 3}});
    Character* hero = Place("Hero", Vec3(1, 0, 1), false);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(hero, nullptr);
    Frame(1);
    SeedRand15(5);

    const Vec3 point(21, 0, 1);
    EXPECT_TRUE(skill->ExecuteRangedAttack(*hero, hero->GetCoords(), 0, At(point), 0));
    ASSERT_EQ(owner.sent.projectiles.size(), 3u);
    EXPECT_EQ(owner.sent.projectiles[0].point.GetRegionPosition(), point) << "the first flies to the point";
    // Later shots may miss the point by up to 2 on x and z and sink by up to 0.8, but not rise.
    // Height is left out of the scatter check, so merely sinking is not enough.
    for (std::size_t i = 1; i < 3; ++i) {
        const Vec3 off = owner.sent.projectiles[i].point.GetRegionPosition() - point;
        EXPECT_LE(std::fabs(off.x), 2.0f);
        EXPECT_LE(std::fabs(off.z), 2.0f);
        EXPECT_LE(off.y, 0.0f);
        EXPECT_GE(off.y, -0.8f);
        EXPECT_GT(std::fabs(off.x) + std::fabs(off.z), 0.0f) << "shot " << i << " scattered";
        EXPECT_EQ(owner.sent.projectiles[i].targetId, 0u);
    }
}

} // namespace
} // namespace GAME
