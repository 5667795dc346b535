/*
 * Follows a modifier's damage from a skill's arrow to the creature it hits. The fixture links
 * flame to volley as a modifier, and Launch lets volley put its sources on an arrow before the
 * arrow flies. The tests look at those sources, at the life lost and the effects left after a real
 * flight, and at TargetInformation called directly without an arrow.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Passives/Skill_ProjectileModifier.h"
#include "Game/Skills/Projectiles/ProjectileArrowLike.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/BoxTargetCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingTargetSkill.h"

namespace GAME {
namespace {

constexpr const char* kShaft = "Records/Projectiles/Shaft.dbr";
constexpr const char* kVolley = "Records/Skills/Volley.dbr";
constexpr const char* kFlame = "Records/Skills/FlameTips.dbr";
constexpr const char* kBurst = "Records/Effects/Burst.dbr";
constexpr const char* kWolf = "Records/Creatures/Wolf.dbr";

// A projectile modifier rides on the arrows of the skill it modifies: its
// own source reports the wolves the arrow reaches, and the modifier strikes
// them as a hit of its own, sent through the caster's machine.
class ProjectileModifierTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kShaft, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                                {"projectileDistance", 14.0f}});
        records.Record(kWolf, {{"Class", BoxTargetCharacter::RecordClass()}, {"characterLife", 50.0f},
                               {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kBurst, {Text("Class", "Decoration")});
        skillRecords.Skill(kVolley, "RecordingTargetSkill", {{"skillMaxLevel", 1}});
        // Minimum and maximum are both 12, so a hit has one possible value and the tests can
        // compare life lost exactly.
        skillRecords.Skill(kFlame, "Skill_ProjectileModifier",
                           {{"skillMaxLevel", 1},
                            {"offensivePhysicalMin", std::vector<float>{12.0f}},
                            {"offensivePhysicalMax", std::vector<float>{12.0f}},
                            {"projModImpactFxPakName", std::vector<std::string>{kBurst}}});
        Mount();
        hero = Spawn(kHero, Vec3(2, 0, 2));
        ASSERT_NE(hero, nullptr);
        // Hits are sent from the caster's machine, so the hero's manager is made the controlling
        // one here.
        hero->GetSkillManager().SetAsControllingManager();
        volley = ObjectManager::Get()->CreateObjectFromFile<RecordingTargetSkill>(kVolley);
        flame = ObjectManager::Get()->CreateObjectFromFile<Skill_ProjectileModifier>(kFlame);
        ASSERT_NE(volley, nullptr);
        ASSERT_NE(flame, nullptr);
        // The order is register, learn, enable, link: both skills get a manager entry and a level,
        // and flame is switched on before volley takes it as a modifier.
        hero->GetSkillManager().AddSkillId(volley->GetObjectId());
        hero->GetSkillManager().AddSkillId(flame->GetObjectId());
        volley->SetSkillLevel(1);
        flame->SetSkillLevel(1);
        flame->ReceiveStateUpdate(SkillState(1, true), true);
        volley->AddModifier(flame->GetObjectId());
    }

    // Returns null when the arrow cannot be created, so callers assert on it. The arrow is already
    // in flight on return.
    ProjectileArrowLike* Launch(const Vec3& aim)
    {
        auto* arrow = ObjectManager::Get()->CreateObjectFromFile<ProjectileArrowLike>(kShaft);
        if (arrow == nullptr)
            return nullptr;
        ProjectileInfo info;
        info.skillId = volley->GetObjectId();
        info.casterId = hero->GetObjectId();
        info.weaponId = 0;
        info.launchCoords = WorldCoords::LookIn(WorldVec3(region, Vec3(4, 0.25f, 10)), Vec3(1, 0, 0), Vec3(0, 1, 0));
        // An aim at height 0 becomes -0.75, one unit below the launch height of 0.25.
        info.targetPosition = WorldVec3(region, aim - Vec3(0, 0.75f, 0));
        info.team = Team(1, 0);
        arrow->LoadInfo(info, 3);
        // The sources go on after LoadInfo and before ProjectileGo, so the arrow carries them from
        // its first moment of flight.
        volley->AddProjectileModifier(arrow);
        arrow->ProjectileGo();
        return arrow;
    }

    // Goes through the manager's whole object list and compares names by content, so it counts the
    // objects that exist at the time of the call.
    static int CountNamed(const char* record)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [record](const Object* object) {
            return std::string(object->GetObjectName()) == record;
        }));
    }

    Character* hero = nullptr;
    RecordingTargetSkill* volley = nullptr;
    Skill_ProjectileModifier* flame = nullptr;
};

TEST_F(ProjectileModifierTest, ItsOwnSourceRidesOnTheModifiedSkillsProjectiles)
{
    ProjectileArrowLike* arrow = Launch(Vec3(17, 0, 10));
    ASSERT_NE(arrow, nullptr);
    std::vector<uint32_t> sources;
    for (const auto& source : arrow->GetModifierCopies())
        sources.push_back(source.skillId);
    // The order is part of the check: the skill's own source comes first, then the modifier's.
    EXPECT_EQ(sources, (std::vector<uint32_t>{volley->GetObjectId(), flame->GetObjectId()}));

    // The modifier stays linked to volley; its level of 0 alone keeps its source off the next
    // arrow.
    flame->SetSkillLevel(0);
    ProjectileArrowLike* bare = Launch(Vec3(17, 0, 10));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetModifierCopies().size(), 1u) << "an unlearned modifier brings nothing";
}

TEST_F(ProjectileModifierTest, TheTargetsItsSourceReachesAreStruckAsItsOwnHit)
{
    Character* wolf = Spawn(kWolf, Vec3(8, 0, 10));
    ASSERT_NE(wolf, nullptr);
    const float life = wolf->GetCurrentLife();
    ProjectileArrowLike* arrow = Launch(Vec3(17, 0, 10));
    ASSERT_NE(arrow, nullptr);
    // The arrow goes away during the loop, so its id is kept and looked up instead of touching the
    // pointer again.
    const uint32_t id = arrow->GetObjectId();
    for (int i = 0; i < 40 && ObjectManager::Get()->GetObject(id) != nullptr; ++i)
        StepFrames(1, 50);

    EXPECT_EQ(volley->FoesReported(), std::vector<uint32_t>{wolf->GetObjectId()}) << "the skill's own source";
    // The wolf has 50 life and survives the hit. A second strike would show here as 24.
    EXPECT_FLOAT_EQ(life - wolf->GetCurrentLife(), 12.0f) << "the modifier's hit, once";
    EXPECT_EQ(flame->GetHitIteration(), 0) << "a report is a hit of its own, paying nothing";
    EXPECT_EQ(CountNamed(kBurst), 1) << "its impact effect where the arrow struck";
}

TEST_F(ProjectileModifierTest, OnlyTheCastersMachineSendsTheHitButEveryMachineShowsTheImpact)
{
    Character* wolf = Spawn(kWolf, Vec3(8, 0, 10));
    ASSERT_NE(wolf, nullptr);
    ProjectileInfo info;
    info.skillId = volley->GetObjectId();
    info.casterId = hero->GetObjectId();
    const WorldCoords at = wolf->GetCoords();

    // A hit needs both a caster that can be found and a target. The id 0xDEAD serves as a caster
    // that is not there.
    const struct
    {
        bool casterThere;
        std::vector<uint32_t> targets;
        bool struck;
    } cases[] = {{true, {wolf->GetObjectId()}, true}, {true, {}, false}, {false, {wolf->GetObjectId()}, false}};
    // Runs on across the cases, as earlier effects are still counted: 1, 2, then 3, also where
    // nobody was struck.
    int impacts = 0;
    for (const auto& c : cases) {
        const float life = wolf->GetCurrentLife();
        info.casterId = c.casterThere ? hero->GetObjectId() : 0xDEADu;
        flame->TargetInformation(info, at, c.targets);
        EXPECT_EQ(wolf->GetCurrentLife() < life, c.struck) << c.casterThere << " " << c.targets.size();
        EXPECT_EQ(CountNamed(kBurst), ++impacts);
    }
}

} // namespace
} // namespace GAME
