#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Attacks/Skill_WPAttack_BasicAttack.h"
#include "Game/Skills/Attacks/Skill_WeaponPool_BasicAttack.h"
#include "Game/Skills/Attacks/Skill_WeaponPool_ChargedFinale.h"
#include "Game/Skills/Attacks/Skill_WeaponPool_ChargedLinear.h"
#include "Game/Skills/Attacks/Skill_WeaponPool_Default.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScriptedSkillManager.h"
#include "WeaponSkillFixture.h"

namespace GAME {
namespace {

constexpr const char* kPoolFoe = "Records/Creatures/PoolFoe.dbr";
// The paths the skill manager loads its default attack and pool attack from.
constexpr const char* kPoolDefaultAttack = "Records/Skills/Default/DefaultWeaponAttack.dbr";
constexpr const char* kPoolDefaultPoolAttack = "Records/Skills/Default/DefaultWPBasicAttack.dbr";

// A hero whose default attack is a pool of the class under test, drawing its
// one pool attack, fighting a foe ahead of it in the harness world. Every
// use runs as in the game: start, hit event, the target result sent and run,
// the charge sent as the skill's sub level and received.
class WeaponPoolSkillTest : public WeaponSkillFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpHeroAndFoes(50000.0f));
        skillRecords.Skill(kPoolDefaultPoolAttack, "Skill_WPAttack_BasicAttack",
                           {{"skillMaxLevel", 1},
                            {"offensivePhysicalMin", std::vector<float>{20.0f}},
                            {"offensivePhysicalMax", std::vector<float>{20.0f}}});
    }

    // The hero's default attack becomes a pool of the class with the fields.
    template <typename T>
    T* LoadPool(const std::string& className, SkillRecords::Fields fields)
    {
        fields.push_back({"skillMaxLevel", 1});
        skillRecords.Skill(kPoolDefaultAttack, className, fields);
        Mount();
        SkillManager& skills = hero->GetSkillManager();
        skills.SetAsControllingManager();
        T* pool = FindObject<T>(skills.LoadDefaultSkills());
        if (pool != nullptr)
            StepFrames(1, 16);
        return pool;
    }
    // One whole use of the pool at the foe (or at the empty place ahead).
    bool Use(const Skill& pool, const Character* foe, uint16_t seed = 5)
    {
        const unsigned reference = hero->GetSkillReferenceNumber(pool.GetObjectId());
        const uint32_t target = foe != nullptr ? foe->GetObjectId() : 0;
        WorldVec3 at = hero->GetCoords().GetOrigin();
        at.TranslateInRegion(hero->GetCoords().GetZAxis() * 1.5f);
        if (foe != nullptr)
            at = foe->GetCoords().GetOrigin();
        hero->GetAnimationSet()->Cancel();
        if (!hero->StartSkill(reference, target, at, seed))
            return false;
        hero->HandleSkillAnimationCallback(Name::Create("RightHandHit"), reference, target, at);
        hero->HandleSkillAnimationCallback(Name::Create("End"), reference, target, at);
        // The foe takes the blow in its own next frame.
        StepFrames(1, 16);
        return true;
    }
    static float Lent(Skill& skill)
    {
        CombatAttributeAccumulator defense;
        skill.CollectPassiveDefenseAttributes(defense);
        return defense.GetTotalDefenseType(CombatAttributeType_Trap);
    }
};

// Maximum 3 with durations 5, 4 and 3 s: three hits give 3, shown against the
// maximum and lending the third level's defence; without further hits the
// charge falls to 2 after 3 s, to 1 after 4 s more and to 0 after 5 s more.
TEST_F(WeaponPoolSkillTest, ALinearChargeRisesPerHitAndFallsOneLevelPerItsDuration)
{
    auto* pool = LoadPool<Skill_WeaponPool_ChargedLinear>(
            "Skill_WeaponPool_ChargedLinear",
            {{"skillChargeLevel", std::vector<int>{3}},
             {"skillChargeDuration", std::vector<float>{5.0f, 4.0f, 3.0f}},
             {"defensiveTrap", std::vector<float>{10.0f, 20.0f, 30.0f}}});
    ASSERT_NE(pool, nullptr);
    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    EXPECT_FALSE(pool->IsTrackable(hero->GetObjectId()));
    EXPECT_FLOAT_EQ(Lent(*pool), 0.0f);

    for (int hit = 1; hit <= 4; ++hit) {
        ASSERT_TRUE(Use(*pool, foe)) << hit;
        EXPECT_EQ(pool->GetActiveState().subLevel, std::min(hit, 3)) << "hit " << hit << ": at most the maximum";
    }
    EXPECT_EQ(foe->damage.size(), 4u) << "every hit struck";
    EXPECT_TRUE(pool->IsTrackable(hero->GetObjectId()));
    EXPECT_EQ(pool->TrackableRemainingTime(hero->GetObjectId()), 3);
    EXPECT_EQ(pool->TrackableTotalTime(hero->GetObjectId()), 3);
    EXPECT_FLOAT_EQ(Lent(*pool), 30.0f);

    // Checked a little before and after each fall: the frames are 100 ms
    // long, and the hits' own frames are shorter.
    const struct
    {
        int frames;
        int level;
    } timeline[] = {{28, 3}, {5, 2}, {35, 2}, {6, 1}, {44, 1}, {7, 0}, {20, 0}};
    int elapsed = 0;
    for (const auto& step : timeline) {
        StepFrames(step.frames, 100);
        elapsed += step.frames * 100;
        EXPECT_EQ(pool->GetActiveState().subLevel, step.level) << "after " << elapsed << " ms";
    }
    EXPECT_FLOAT_EQ(Lent(*pool), 0.0f);
    EXPECT_FALSE(pool->IsTrackable(hero->GetObjectId()));
}

// A hit that finds nobody raises no charge and costs neither mana nor the
// cooldown; a hit on a foe does all three.
TEST_F(WeaponPoolSkillTest, AHitWithoutTargetsChangesNoChargeAndCostsNothing)
{
    auto* pool = LoadPool<Skill_WeaponPool_ChargedLinear>(
            "Skill_WeaponPool_ChargedLinear",
            {{"skillChargeLevel", std::vector<int>{3}}, {"skillChargeDuration", std::vector<float>{5.0f}}});
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(Use(*pool, nullptr));
    EXPECT_EQ(pool->GetActiveState().subLevel, 0);
    EXPECT_EQ(pool->GetChargeCount(), 0);

    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    ASSERT_TRUE(Use(*pool, foe));
    EXPECT_EQ(pool->GetActiveState().subLevel, 1);

    // The costs: each charge kind's report of a hit pays its mana and starts
    // its cooldown only for a hit on someone.
    ScriptedSkillManager payer;
    payer.parent = hero;
    payer.mana = 100.0f;
    const struct
    {
        const char* kind;
        bool withTarget;
        float manaAfter;
        int cooldownAfter;
    } cases[] = {{"Skill_WeaponPool_ChargedLinear", false, 100.0f, 0},
                 {"Skill_WeaponPool_ChargedLinear", true, 96.0f, 500},
                 {"Skill_WeaponPool_ChargedFinale", false, 100.0f, 0},
                 {"Skill_WeaponPool_ChargedFinale", true, 96.0f, 500}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.withTarget ? " on a foe" : " on nobody"));
        const std::string path = "Records/Skills/Paying" + std::to_string(n++) + ".dbr";
        skillRecords.Skill(path, c.kind, {{"skillMaxLevel", 1},
                                          {"skillManaCost", std::vector<float>{4.0f}},
                                          {"skillCooldownTime", std::vector<float>{0.5f}}});
        Mount();
        auto* paying = ObjectManager::Get()->CreateObjectFromFile<SkillActivatedWeaponPool>(path);
        ASSERT_NE(paying, nullptr);
        paying->SetManager(&payer);
        paying->SetSkillLevel(1);
        payer.mana = 100.0f;
        paying->WPAttackCallback(*hero, c.withTarget ? std::vector<uint32_t>{foe->GetObjectId()}
                                                     : std::vector<uint32_t>{});
        EXPECT_FLOAT_EQ(payer.mana, c.manaAfter);
        EXPECT_EQ(paying->GetCooldownRemaining(), c.cooldownAfter);
        paying->SetManager(nullptr);
    }
}

// A finale whose maximum is 0 is the finale at every start: the pool plays
// its own attack, draws nothing and strikes the foe itself.
TEST_F(WeaponPoolSkillTest, AFinaleWithMaximumZeroIsTheFinaleAtEveryStart)
{
    auto* pool = LoadPool<Skill_WeaponPool_ChargedFinale>(
            "Skill_WeaponPool_ChargedFinale", {{"offensivePhysicalMin", std::vector<float>{500.0f}},
                                               {"offensivePhysicalMax", std::vector<float>{500.0f}}});
    ASSERT_NE(pool, nullptr);
    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        ASSERT_TRUE(Use(*pool, foe));
        EXPECT_TRUE(pool->IsFinaleRunning());
        EXPECT_EQ(pool->GetChosenAttackId(), 0u);
        EXPECT_EQ(pool->GetChargeCount(), 0);
        EXPECT_EQ(pool->GetActiveState().subLevel, 0);
    }
    ASSERT_EQ(foe->damage.size(), 3u);
}

// Below the maximum the pool draws its attack, whose hits build the charge;
// at the maximum the next use is the finale, whose hit spends it. Charge not
// renewed within its duration is lost at once.
TEST_F(WeaponPoolSkillTest, AFinaleFollowsTheBuiltChargeAndSpendsIt)
{
    auto* pool = LoadPool<Skill_WeaponPool_ChargedFinale>(
            "Skill_WeaponPool_ChargedFinale",
            {{"skillChargeLevel", std::vector<int>{2}},
             {"skillChargeDuration", std::vector<float>{1.0f, 1.0f}},
             {"offensivePhysicalMin", std::vector<float>{500.0f}},
             {"offensivePhysicalMax", std::vector<float>{500.0f}}});
    ASSERT_NE(pool, nullptr);
    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    const uint32_t drawn = hero->GetSkillManager().GetDefaultWPSkillId();

    for (const int expected : {1, 2}) {
        ASSERT_TRUE(Use(*pool, foe));
        EXPECT_FALSE(pool->IsFinaleRunning());
        EXPECT_EQ(pool->GetChosenAttackId(), drawn);
        EXPECT_EQ(pool->GetActiveState().subLevel, expected);
    }
    EXPECT_EQ(pool->TrackableRemainingTime(hero->GetObjectId()), 2);
    EXPECT_EQ(pool->TrackableTotalTime(hero->GetObjectId()), 2);
    ASSERT_TRUE(Use(*pool, foe));
    EXPECT_TRUE(pool->IsFinaleRunning());
    EXPECT_EQ(pool->GetActiveState().subLevel, 0) << "the finale's hit spends the charge";
    EXPECT_EQ(foe->damage.size(), 3u);

    ASSERT_TRUE(Use(*pool, foe));
    EXPECT_EQ(pool->GetActiveState().subLevel, 1);
    StepFrames(11, 100);
    EXPECT_EQ(pool->GetActiveState().subLevel, 0) << "lost when the duration passes";
}

// The kinds' flags: which fall back to the default attack and when, which
// lend their resources to the attacks they draw, and the default attack,
// which is enabled from the start and usable whatever its user holds.
TEST_F(WeaponPoolSkillTest, ThePoolKindsFlagsAndTheAlwaysUsableDefault)
{
    const struct
    {
        const char* kind;
        bool lends;
        bool fallsBackWhileCooling;
        bool isDefault;
    } cases[] = {
            {"Skill_WeaponPool_BasicAttack", true, false, false},
            {"Skill_WeaponPool_Default", true, false, true},
            {"Skill_WeaponPool_ChargedLinear", true, true, false},
            {"Skill_WeaponPool_ChargedFinale", false, true, false},
    };
    ScriptedSkillManager owner;
    owner.parent = hero;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = "Records/Skills/PoolKind" + std::to_string(n++) + ".dbr";
        skillRecords.Skill(path, c.kind, {{"skillMaxLevel", 1}, {"skillCooldownTime", std::vector<float>{3.0f}}});
        Mount();
        auto* pool = ObjectManager::Get()->CreateObjectFromFile<SkillActivatedWeaponPool>(path);
        ASSERT_NE(pool, nullptr);
        EXPECT_STREQ(pool->GetRTTIClassInfo().GetName(), c.kind);
        EXPECT_EQ(pool->GetSkillState().enabled, c.isDefault) << "enabled from construction";
        EXPECT_TRUE(pool->IsPrimary());
        EXPECT_TRUE(pool->IsSecondary());
        EXPECT_EQ(pool->ShouldWpUseParentResources(), c.lends);
        EXPECT_EQ(pool->IsDefaultSkill(), c.isDefault);
        pool->SetManager(&owner);
        pool->SetSkillLevel(1);
        pool->StartCooldown();
        EXPECT_EQ(pool->SetAvailability(*hero, true, false), c.isDefault);
        EXPECT_EQ(pool->UseDefaultWhenUnavailable(), c.fallsBackWhileCooling);
        pool->SetManager(nullptr);
    }

    // The default answers usable even with no level, no mana and a weapon
    // its record does not take.
    skillRecords.Skill("Records/Skills/PickyDefault.dbr", "Skill_WeaponPool_Default",
                       {{"skillMaxLevel", 1},
                        {"skillManaCost", std::vector<float>{50.0f}},
                        {"Bow", true}});
    Mount();
    auto* picky = ObjectManager::Get()->CreateObjectFromFile<Skill_WeaponPool_Default>("Records/Skills/PickyDefault.dbr");
    ASSERT_NE(picky, nullptr);
    picky->SetManager(&owner);
    EXPECT_TRUE(picky->SetAvailability(*hero, false, false));
    EXPECT_EQ(picky->GetReason(), Skill_UseQueryUsable);
    picky->SetManager(nullptr);
}

// The skill window describes a linear charge by its full charge: the title
// names the maximum charge level of the skill's level, the next level's title
// the maximum of the next, and a level without charge says nothing.
TEST_F(WeaponPoolSkillTest, TheWindowDescribesALinearChargeAtItsMaximumLevel)
{
    RecordingLocalization texts{{"tagCurrentLevel", "d"}, {"tagNextLevel", "d"}};
    skillRecords.Skill("Records/Skills/Told.dbr", "Skill_WeaponPool_ChargedLinear",
                       {{"skillMaxLevel", 3}, {"skillChargeLevel", std::vector<int>{0, 3, 5}}});
    Mount();
    auto* pool = ObjectManager::Get()->CreateObjectFromFile<Skill_WeaponPool_ChargedLinear>("Records/Skills/Told.dbr");
    ASSERT_NE(pool, nullptr);
    const auto title = [](const std::vector<GameTextLine>& lines) {
        return lines.empty() ? std::string()
                             : std::to_string(lines[0].textClass) + ":" +
                                       std::string(lines[0].text.begin(), lines[0].text.end());
    };
    const struct
    {
        int level;
        std::string now;
        std::string next;
    } cases[] = {{1, "", "33:tagNextLevel(3)"}, {2, "33:tagCurrentLevel(3)", "33:tagNextLevel(5)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        pool->SetSkillLevel(static_cast<unsigned>(c.level));
        std::vector<GameTextLine> now;
        pool->CreateUIParameterText(now);
        EXPECT_EQ(title(now), c.now);
        std::vector<GameTextLine> next;
        pool->CreateUINextParameterText(next);
        EXPECT_EQ(title(next), c.next);
    }
}

constexpr uint32_t kPoolReplayHeroId = 0x00000c01u;
constexpr uint32_t kPoolReplayFoeId = 0x00000c02u;
constexpr uint32_t kPoolReplaySkillId = 0x00000c11u;
constexpr const char* kPoolReplaySkill = "Records/Skills/ReplayCharge.dbr";

// The charge decided on the host that controls the hero reaches a remote
// host only as the skill's sub level: there it lends the same defence and
// shows the same level, though that host counts nothing itself.
class WeaponPoolReplayTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        records.Record(kPoolFoe, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f},
                                  {"unloadedBoundingBoxExtents", 0.5f}});
        skillRecords.Skill(kPoolReplaySkill, "Skill_WeaponPool_ChargedLinear",
                           {{"skillMaxLevel", 1},
                            {"skillChargeLevel", std::vector<int>{3}},
                            {"skillChargeDuration", std::vector<float>{5.0f, 4.0f, 3.0f}},
                            {"defensiveTrap", std::vector<float>{10.0f, 20.0f, 30.0f}}});
        Mount();
    }
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* hero = objects.CreateObjectFromFile<Character>(kHero, kPoolReplayHeroId);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        auto* foe = objects.CreateObjectFromFile<Character>(kPoolFoe, kPoolReplayFoeId);
        ASSERT_NE(foe, nullptr);
        ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 6.5f))), true));
        foe->SetTeam(TeamManager::DefaultMonsterTeam());
        auto* pool = objects.CreateObjectFromFile<Skill_WeaponPool_ChargedLinear>(kPoolReplaySkill, kPoolReplaySkillId);
        ASSERT_NE(pool, nullptr);
        hero->GetSkillManager().AddSkillId(pool->GetObjectId());
        pool->ReceiveStateUpdate(SkillState(1, true), true);
        StepFrames(1, 16);
    }
    static Skill_WeaponPool_ChargedLinear* Pool()
    {
        return ObjectManager::Get()->GetObject<Skill_WeaponPool_ChargedLinear>(kPoolReplaySkillId);
    }
    static float LentDefence()
    {
        CombatAttributeAccumulator defense;
        Pool()->CollectPassiveDefenseAttributes(defense);
        return defense.GetTotalDefenseType(CombatAttributeType_Trap);
    }
};

TEST_F(WeaponPoolReplayTest, TheRemoteHostFollowsTheChargeThroughTheSubLevel)
{
    const std::vector<uint32_t> ids = {kPoolReplayHeroId, kPoolReplayFoeId, kPoolReplaySkillId};
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(ids, true);
    auto* hero = ObjectManager::Get()->GetObject<Character>(kPoolReplayHeroId);
    hero->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    // Three pool hits on the foe, then 3 s without one: the charge falls to 2.
    for (int hit = 0; hit < 3; ++hit) {
        Pool()->WPAttackCallback(*hero, {kPoolReplayFoeId});
        mirror.Collect();
        mirror.LoopBack();
        StepFrames(1, 16);
    }
    EXPECT_EQ(Pool()->GetActiveState().subLevel, 3);
    for (int frame = 0; frame < 32; ++frame) {
        StepFrames(1, 100);
        mirror.Collect();
        mirror.LoopBack();
    }
    ASSERT_EQ(Pool()->GetActiveState().subLevel, 2);
    EXPECT_EQ(Pool()->GetChargeCount(), 2);
    EXPECT_FLOAT_EQ(LentDefence(), 20.0f);

    mirror.TearDownScene(ids);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(ids, false);
    mirror.Replay();
    StepFrames(2, 16);
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    EXPECT_EQ(Pool()->GetActiveState().subLevel, 2);
    EXPECT_EQ(Pool()->GetChargeCount(), 0) << "only the controlling host counts";
    EXPECT_TRUE(Pool()->IsTrackable(kPoolReplayHeroId));
    EXPECT_FLOAT_EQ(LentDefence(), 20.0f);
}

} // namespace
} // namespace GAME
