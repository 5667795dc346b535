#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Attacks/Skill_AttackInherent.h"
#include "Game/Skills/Attacks/Skill_AttackWeapon.h"
#include "Game/Skills/Attacks/Skill_AttackWeaponBlink.h"
#include "Game/Skills/Attacks/Skill_AttackWeaponCharge.h"
#include "Game/Skills/Attacks/Skill_AttackWeaponRangedSpread.h"
#include "Game/Skills/Attacks/Skill_PlayAttackAnimation.h"
#include "Game/Skills/Attacks/Skill_WPAttack_BasicAttack.h"
#include "Game/Skills/Passives/Skill_MeleeModifier.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/LoopbackSkillServices.h"
#include "Support/Game/ScopedSeeds.h"
#include "WeaponSkillFixture.h"

namespace GAME {
namespace {

constexpr uint32_t kRightHandId = 71;
constexpr uint32_t kLeftHandId = 72;

// A projectile a skill sent, as the services saw it.
struct WeaponAttackShot
{
    uint32_t targetId;
    WorldVec3 point;
    int hitIteration;
    uint32_t weaponId;
};

class ShotNotingServices : public LoopbackSkillServices
{
public:
    void SendCreateProjectile(const Skill* skill, const WorldCoords& /*origin*/, uint32_t targetId,
                              const WorldVec3& point, unsigned /*seed*/, uint32_t weaponId) override
    {
        shots.push_back({targetId, point, skill->GetHitIteration(), weaponId});
    }
    std::vector<WeaponAttackShot> shots;
};

// An owner with a weapon id in each hand, melee or ranged as the test says,
// that notes which weapon's damage each hit gathers. Its sends run at once.
class HandsOwner : public ScriptedSkillManager
{
public:
    SkillServicesBase* GetSkillServices() override { return controlling ? &sent : nullptr; }
    uint32_t GetRightHandWeapon() override { return kRightHandId; }
    uint32_t GetLeftHandWeapon() override { return kLeftHandId; }
    bool IsRangedWeapon() override { return rangedHands; }
    void CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator&) override
    {
        gathered.push_back(weaponId);
    }

    ShotNotingServices sent;
    bool rangedHands = false;
    std::vector<uint32_t> gathered;
};

class WeaponAttackSkillTest : public WeaponSkillFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpHeroAndFoes(5000.0f));
        owner.parent = hero;
        owner.controlling = true;
        owner.sent.caster = hero;
    }

    // A skill of a record of the class with the fields, at level 1 and
    // enabled, owned by the hands owner.
    template <typename T>
    T* Make(const std::string& className, const SkillRecords::Fields& fields = {})
    {
        const std::string path = "Records/Skills/Attack" + std::to_string(++made) + ".dbr";
        SkillRecords::Fields all = fields;
        all.push_back({"skillMaxLevel", 1});
        skillRecords.Skill(path, className, all);
        Mount();
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill == nullptr)
            return nullptr;
        skill->SetManager(&owner);
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        return skill;
    }
    // The same, learned by the hero's own skill manager, which controls it.
    template <typename T>
    T* Learn(const std::string& className, const SkillRecords::Fields& fields = {})
    {
        const std::string path = "Records/Skills/Learned" + std::to_string(++made) + ".dbr";
        SkillRecords::Fields all = fields;
        all.push_back({"skillMaxLevel", 1});
        skillRecords.Skill(path, className, all);
        Mount();
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill == nullptr)
            return nullptr;
        hero->GetSkillManager().SetAsControllingManager();
        hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        return skill;
    }
    unsigned Reference(const Skill& skill) const { return hero->GetSkillReferenceNumber(skill.GetObjectId()); }
    void TearDown() override
    {
        // The skills made here answer to the owner: they go before it does.
        for (uint32_t id : std::vector<uint32_t>(owner.active))
            if (Skill* skill = FindObject<Skill>(id); skill != nullptr)
                skill->SetManager(nullptr);
        WeaponSkillFixture::TearDown();
    }

    HandsOwner owner;
    int made = 0;
};

// The hit event names the hand: each weapon kind strikes in melee with that
// hand's weapon, any other event with none; the bare-body attack never asks
// for a weapon's damage. The foe takes each blow through combat.
TEST_F(WeaponAttackSkillTest, AHitStrikesWithTheWeaponItsEventNames)
{
    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    const SkillRecords::Fields damage = {{"offensivePhysicalMin", std::vector<float>{30.0f}},
                                         {"offensivePhysicalMax", std::vector<float>{30.0f}}};
    const struct
    {
        const char* kind;
        const char* event;
        std::vector<uint32_t> gathered;
    } cases[] = {
            {"Skill_AttackWeapon", "RightHandHit", {kRightHandId}},
            {"Skill_AttackWeapon", "LeftHandHit", {kLeftHandId}},
            {"Skill_AttackWeapon", "Hit", {0}},
            {"Skill_AttackWeapon", "RightHandSwipe", {0}},
            {"Skill_AttackWeaponCharge", "LeftHandHit", {kLeftHandId}},
            {"Skill_WPAttack_BasicAttack", "RightHandHit", {kRightHandId}},
            {"Skill_WPAttack_BasicAttack", "Hit", {0}},
            {"Skill_AttackInherent", "RightHandHit", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + c.event);
        auto* skill = Make<SkillActivated>(c.kind, damage);
        ASSERT_NE(skill, nullptr);
        owner.gathered.clear();
        owner.sent.results.clear();
        const std::size_t before = foe->damage.size();
        skill->ActivateNow(*hero, Name::Create(c.event), foe->GetObjectId(), foe->GetCoords().GetOrigin());
        StepFrames(1, 16);
        ASSERT_EQ(owner.sent.results.size(), 1u) << "one melee result";
        EXPECT_TRUE(owner.sent.results[0].useWeapon);
        EXPECT_EQ(owner.sent.results[0].targets, std::vector<uint32_t>{foe->GetObjectId()});
        EXPECT_EQ(owner.gathered, c.gathered);
        EXPECT_GT(foe->damage.size(), before) << "the foe took the blow";
        EXPECT_TRUE(owner.sent.shots.empty()) << "melee hands shoot nothing";
    }
}

// A ranged spread of three at a foe: the first at the foe, the second and
// third drifted to opposite sides and forward by the record's drift, a little
// down at most. The drift comes from the game's generator alone.
TEST_F(WeaponAttackSkillTest, ARangedSpreadAimsItsFirstShotAtTheFoeAndDriftsTheOthersToEitherSide)
{
    CombatCharacter* foe = PlaceFoe(8.0f);
    ASSERT_NE(foe, nullptr);
    owner.rangedHands = true;
    auto* spread = Make<Skill_AttackWeaponRangedSpread>(
            "Skill_AttackWeaponRangedSpread",
            {{"driftMin", 1.0f}, {"driftMax", 1.0f}, {"skillProjectileNumber", std::vector<int>{3}}});
    ASSERT_NE(spread, nullptr);
    EXPECT_FLOAT_EQ(spread->GetDriftMin(), 1.0f);

    const WorldCoords& coords = hero->GetCoords();
    const WorldVec3 at = foe->GetCoords().GetOrigin();
    std::vector<WeaponAttackShot> first;
    for (const unsigned rand15 : {3u, 9001u}) {
        ScopedGameSeed seed(17);
        ScopedRand15Seed other(rand15);
        owner.sent.shots.clear();
        spread->IncHitIteration();
        spread->ActivateNow(*hero, Name::Create("RightHandHit"), foe->GetObjectId(), WorldVec3());
        const std::vector<WeaponAttackShot>& shots = owner.sent.shots;
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(shots[0].targetId, foe->GetObjectId());
        EXPECT_LT((shots[0].point - at).Length(), 1e-4f);
        EXPECT_GT(shots[0].hitIteration, 0) << "the first shot keeps the use's count";
        const float sides[] = {0.0f, 1.0f, -1.0f};
        for (std::size_t k = 1; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(shots[k].targetId, 0u);
            EXPECT_EQ(shots[k].hitIteration, 0) << "each further shot counts afresh";
            EXPECT_EQ(shots[k].weaponId, kRightHandId);
            const Vec3 drift = shots[k].point - at;
            EXPECT_NEAR(drift.Dot(coords.GetXAxis()), sides[k], 1e-4f);
            EXPECT_NEAR(drift.Dot(coords.GetZAxis()), 1.0f, 1e-4f);
            EXPECT_LE(drift.y, 1e-4f);
            EXPECT_GE(drift.y, -0.5f - 1e-4f);
        }
        if (first.empty()) {
            first = shots;
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_LT((shots[k].point - first[k].point).Length(), 1e-5f) << "shot " << k;
    }

    // Where the hero is not controlled it sends nothing.
    owner.controlling = false;
    owner.sent.shots.clear();
    EXPECT_FALSE(spread->ExecuteRangedAttack(*hero, coords, foe->GetObjectId(), at, 0));
    EXPECT_TRUE(owner.sent.shots.empty());
}

// A point closer to the user than twice its launch offset is aimed that far
// straight ahead and one unit up; a farther point is aimed at as it is.
TEST_F(WeaponAttackSkillTest, ASpreadAtAPointTooCloseIsAimedTwiceTheLaunchOffsetAhead)
{
    auto* spread = Make<Skill_AttackWeaponRangedSpread>("Skill_AttackWeaponRangedSpread");
    ASSERT_NE(spread, nullptr);
    const WorldCoords& coords = hero->GetCoords();
    WorldCoords launch = coords;
    launch.Translate(Vec3(0.0f, 1.5f, 0.0f));
    const struct
    {
        float ahead;
        float expectedAhead;
        float expectedUp;
    } cases[] = {{1.0f, 3.0f, 1.0f}, {2.9f, 3.0f, 1.0f}, {3.5f, 3.5f, 0.0f}, {10.0f, 10.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        owner.sent.shots.clear();
        WorldVec3 point = coords.GetOrigin();
        point.TranslateInRegion(coords.GetZAxis() * c.ahead);
        ASSERT_TRUE(spread->ExecuteRangedAttack(*hero, launch, 0, point, 0));
        ASSERT_EQ(owner.sent.shots.size(), 1u);
        const Vec3 aimed = owner.sent.shots[0].point - coords.GetOrigin();
        EXPECT_NEAR(aimed.Dot(coords.GetZAxis()), c.expectedAhead, 1e-4f);
        EXPECT_NEAR(aimed.y, c.expectedUp, 1e-4f);
    }
}

// The warm-up lends the user the skill's defences while it runs; a blink
// hides the user through it. A cancel after a warm-up shows the user again
// and starts the cooldown. A profile that forbids the warm-up lends nothing,
// hides nothing and costs no cooldown.
TEST_F(WeaponAttackSkillTest, AWarmUpLendsDefencesAndABlinkHidesTheUserUntilTheCancel)
{
    const struct
    {
        const char* kind;
        bool allowed;
        bool hides;
    } cases[] = {
            {"Skill_AttackWeapon", true, false},
            {"Skill_AttackWeaponCharge", true, false},
            {"Skill_AttackWeaponBlink", true, true},
            {"Skill_AttackWeaponBlink", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.allowed ? " allowed" : " forbidden"));
        auto* skill = Learn<Skill_AttackWeapon>(c.kind, {{"skillAllowsWarmUp", c.allowed},
                                                         {"defensiveTrap", std::vector<float>{10.0f}},
                                                         {"skillCooldownTime", std::vector<float>{2.0f}}});
        ASSERT_NE(skill, nullptr);
        const unsigned reference = Reference(*skill);
        const auto lent = [&] {
            CombatAttributeAccumulator defense;
            skill->CollectPassiveDefenseAttributes(defense);
            return defense.GetTotalDefenseType(CombatAttributeType_Trap);
        };
        EXPECT_FLOAT_EQ(lent(), 0.0f);

        hero->SkillWarmUp(reference, 0);
        EXPECT_EQ(skill->IsWarmUpOn(), c.allowed);
        EXPECT_EQ(skill->GetWarmUpWasActive(), c.allowed);
        EXPECT_FLOAT_EQ(lent(), c.allowed ? 10.0f : 0.0f);
        EXPECT_EQ(hero->IsVisible(), !c.hides);

        hero->CancelSkillAction(reference);
        EXPECT_TRUE(hero->IsVisible());
        EXPECT_FALSE(skill->GetWarmUpWasActive());
        EXPECT_EQ(skill->GetCooldownRemaining(), c.allowed ? 2000 : 0);
        skill->EndCooldown(0);

        // The warm-up's end also shows the user, ends the lending and starts the cooldown.
        hero->SkillWarmUp(reference, 0);
        hero->SkillWarmUp(reference, 1);
        EXPECT_TRUE(hero->IsVisible());
        EXPECT_FLOAT_EQ(lent(), 0.0f);
        EXPECT_EQ(skill->GetCooldownRemaining(), c.allowed ? 2000 : 0);
        skill->EndCooldown(0);
        hero->CancelSkillAction(reference);
    }
}

// While a charge warms up the hero's own totals gather its character and retaliation
// attributes and its defences, with its modifier's share of each family; its damage never joins
// them, and with the warm-up over all of it is gone again.
TEST_F(WeaponAttackSkillTest, AChargesWarmUpLendsTheHeroItsCharacterAndDefencesButNotItsDamage)
{
    auto* charge = Learn<Skill_AttackWeaponCharge>(
            "Skill_AttackWeaponCharge", {{"skillAllowsWarmUp", true},
                                         {"characterStrength", std::vector<float>{20.0f}},
                                         {"defensiveTrap", std::vector<float>{10.0f}},
                                         {"retaliationPhysicalMin", std::vector<float>{7.0f}},
                                         {"retaliationPhysicalMax", std::vector<float>{7.0f}},
                                         {"offensivePhysicalMin", std::vector<float>{30.0f}},
                                         {"offensivePhysicalMax", std::vector<float>{30.0f}}});
    // The modifier answers to the hands owner: only through the charge does it reach the hero.
    auto* modifier = Make<Skill_Modifier>("Skill_Modifier", {{"characterDexterity", std::vector<float>{5.0f}},
                                                             {"defensivePoison", std::vector<float>{4.0f}}});
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(modifier, nullptr);
    charge->AddModifier(modifier->GetObjectId());
    SkillManager& skills = hero->GetSkillManager();
    const unsigned reference = Reference(*charge);

    // The retaliation and the damage by their packets: unrolled, a packet holds its range.
    struct Lent
    {
        float strength, dexterity, trap, poison;
        size_t retaliation, damage;
    };
    const auto lent = [&] {
        CharAttributeAccumulator character;
        skills.GetCharAttributes(character);
        CombatAttributeAccumulator defense;
        skills.GetDefenseAttributes(defense);
        CombatAttributeAccumulator retaliation;
        skills.GetRetaliationAttributes(retaliation);
        CombatAttributeAccumulator offense;
        skills.GetOffensiveDamageAttributes(offense);
        return Lent{character.GetValue(CharAttributeType_Strength), character.GetValue(CharAttributeType_Dexterity),
                    defense.GetTotalDefenseType(CombatAttributeType_Trap),
                    defense.GetTotalDefenseType(CombatAttributeType_Poison), retaliation.GetDamage().size(),
                    offense.GetDamage().size()};
    };
    const auto expectNothing = [&](const char* when) {
        SCOPED_TRACE(when);
        const Lent none = lent();
        EXPECT_FLOAT_EQ(none.strength, 0.0f);
        EXPECT_FLOAT_EQ(none.dexterity, 0.0f);
        EXPECT_FLOAT_EQ(none.trap, 0.0f);
        EXPECT_FLOAT_EQ(none.poison, 0.0f);
        EXPECT_EQ(none.retaliation, 0u);
        EXPECT_EQ(none.damage, 0u);
    };
    expectNothing("before the warm-up");

    hero->SkillWarmUp(reference, 0);
    ASSERT_TRUE(charge->IsWarmUpOn());
    const Lent during = lent();
    EXPECT_FLOAT_EQ(during.strength, 20.0f);
    EXPECT_FLOAT_EQ(during.dexterity, 5.0f) << "the modifier's share";
    EXPECT_FLOAT_EQ(during.trap, 10.0f);
    EXPECT_FLOAT_EQ(during.poison, 4.0f) << "the modifier's share";
    EXPECT_GE(during.retaliation, 1u);
    EXPECT_EQ(during.damage, 0u) << "the charge's damage is its hit's, never the hero's";

    hero->SkillWarmUp(reference, 1);
    expectNothing("after the warm-up");
}

// A charge's melee modifiers strike only on a hit that follows a warm-up: the
// sweep reaches the foe behind the hero then, and not on a plain swing.
TEST_F(WeaponAttackSkillTest, AChargeFiresItsMeleeModifiersOnlyAfterAWarmUp)
{
    CombatCharacter* ahead = PlaceFoe(1.5f);
    CombatCharacter* behind = PlaceFoe(-2.0f);
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(behind, nullptr);
    const SkillRecords::Fields damage = {{"offensivePhysicalMin", std::vector<float>{30.0f}},
                                         {"offensivePhysicalMax", std::vector<float>{30.0f}}};
    auto* charge = Learn<Skill_AttackWeaponCharge>("Skill_AttackWeaponCharge",
                                                   {{"skillAllowsWarmUp", true}, damage[0], damage[1]});
    auto* sweep = Learn<Skill_MeleeModifierRadius>("Skill_MeleeModifierRadius", {damage[0], damage[1]});
    ASSERT_NE(charge, nullptr);
    ASSERT_NE(sweep, nullptr);
    charge->AddModifier(sweep->GetObjectId());
    const unsigned reference = Reference(*charge);
    const Name hit = Name::Create("RightHandHit");

    hero->ActivateSkill(reference, hit, ahead->GetObjectId(), ahead->GetCoords().GetOrigin());
    StepFrames(1, 16);
    EXPECT_FALSE(ahead->damage.empty()) << "the swing reached the foe ahead";
    EXPECT_TRUE(behind->damage.empty()) << "no warm-up, no sweep";

    hero->SkillWarmUp(reference, 0);
    hero->SkillWarmUp(reference, 1);
    ASSERT_TRUE(charge->GetWarmUpWasActive());
    hero->ActivateSkill(reference, hit, ahead->GetObjectId(), ahead->GetCoords().GetOrigin());
    StepFrames(1, 16);
    EXPECT_FALSE(behind->damage.empty()) << "the sweep after the charge";
    EXPECT_FALSE(charge->GetWarmUpWasActive()) << "the hit's result ends the warm-up's part";
}

// Who falls back to the default attack, who counts as a primary skill, and
// the animation-only skill, which has one level, costs nothing and strikes
// nothing.
TEST_F(WeaponAttackSkillTest, TheKindsFlagsAndTheAnimationOnlySkill)
{
    const struct
    {
        const char* kind;
        const char* label;
        bool primary;
    } cases[] = {
            {"Skill_AttackWeapon", "^bWeapon Attack", true},
            {"Skill_AttackWeaponCharge", "^bMelee Weapon Attack with Charge", true},
            {"Skill_AttackWeaponBlink", "^bMelee Weapon Attack with Charge and Blink", true},
            {"Skill_AttackWeaponRangedSpread", "^bWeapon Attack - Ranged Spread", true},
            {"Skill_AttackInherent", "^bMelee Attack non weapon", true},
            {"Skill_PlayAttackAnimation", "^bPlay Attack Animation", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* skill = Make<SkillActivated>(c.kind, {{"skillManaCost", std::vector<float>{50.0f}}});
        ASSERT_NE(skill, nullptr);
        EXPECT_STREQ(skill->GetRTTIClassInfo().GetName(), c.kind);
        EXPECT_EQ(skill->IsPrimary(), c.primary);
        EXPECT_EQ(skill->IsSecondary(), c.primary);
    }

    // Out of mana: the plain and spread attacks fall back to the default
    // attack; the charges and the bare-body attack wait instead.
    owner.mana = 0.0f;
    const struct
    {
        const char* kind;
        bool fallsBack;
    } fallbacks[] = {{"Skill_AttackWeapon", true},
                     {"Skill_AttackWeaponRangedSpread", true},
                     {"Skill_AttackWeaponCharge", false},
                     {"Skill_AttackWeaponBlink", false},
                     {"Skill_AttackInherent", false}};
    for (const auto& f : fallbacks) {
        SCOPED_TRACE(f.kind);
        auto* skill = Make<SkillActivated>(f.kind, {{"skillManaCost", std::vector<float>{50.0f}}});
        ASSERT_NE(skill, nullptr);
        EXPECT_FALSE(skill->SetAvailability(*hero, false, false));
        EXPECT_EQ(skill->UseDefaultWhenUnavailable(), f.fallsBack);
    }

    CombatCharacter* foe = PlaceFoe(1.5f);
    ASSERT_NE(foe, nullptr);
    auto* show = Make<Skill_PlayAttackAnimation>("Skill_PlayAttackAnimation",
                                                 {{"skillManaCost", std::vector<float>{50.0f}}});
    ASSERT_NE(show, nullptr);
    show->ReceiveStateUpdate(SkillState(4, false), true);
    EXPECT_EQ(show->GetCurrentLevel(), 1u) << "whatever level is stored";
    show->Update(*hero, 16);
    EXPECT_TRUE(show->IsSkillEnabled()) << "it ignores mana";
    EXPECT_EQ(show->GetReason(), Skill_UseQueryUsable);
    hero->GetAnimationSet()->Cancel();
    ASSERT_TRUE(show->StartAction(*hero, foe->GetObjectId(), foe->GetCoords().GetOrigin(), 3, TargetLeadingData()));
    EXPECT_EQ(hero->GetAnimationSet()->GetCurrentType(), AnimationSet_TypeAttack);
    show->HitAction(*hero, Name::Create("RightHandHit"), foe->GetObjectId(), foe->GetCoords().GetOrigin());
    EXPECT_TRUE(owner.sent.results.empty()) << "it strikes nothing";
    EXPECT_TRUE(foe->damage.empty());
    EXPECT_TRUE(show->EndAction(*hero));
}

} // namespace
} // namespace GAME
