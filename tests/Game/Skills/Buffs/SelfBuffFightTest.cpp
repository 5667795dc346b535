/*
 * Casts self buffs on a hero in a small test world and checks what each kind does to its caster:
 * cost, cooldown, life, attribute totals, absorbed damage, invulnerability, scale and rooting. In
 * the first part a case writes its own skill record, has a new hero learn it, uses it, and steps
 * frames of fixed length before it reads the state back. A secondary hooked to the buff notes each
 * firing. The last part runs one scene twice, first on a deciding host whose commands are
 * collected, then on a remote host that replays them, and compares the two outcomes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Character/CharAttributeType.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Buffs/Skill_BuffSelfColossus.h"
#include "Game/Skills/Buffs/Skill_BuffSelfImmobilize.h"
#include "Game/Skills/Buffs/Skill_BuffSelfInvulnerable.h"
#include "Game/Skills/Buffs/Skill_BuffSelfShield.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillSecondary.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {

// A secondary that only counts the hits it is handed.
class SelfBuffCountingSecondary : public SkillSecondary
{
    GAME_DECLARE_CLASS(SelfBuffCountingSecondary)

public:
    void ActivateNow(Character& /*character*/, uint32_t /*targetId*/, const std::vector<uint32_t>& targets,
                     const WorldVec3& /*position*/) override
    {
        // The whole target list is kept for each firing, so the size of hits is the number of
        // firings and an entry shows who was hit by that one.
        hits.push_back(targets);
    }
    std::vector<std::vector<uint32_t>> hits;
};

GAME_REGISTER_CLASS(SelfBuffCountingSecondary, SkillSecondary)

namespace {

constexpr const char* kSelfBuffSecondary = "Records/Skills/SelfBuffEcho.dbr";

// A hero of 500 life with the buff learnt, and a counting secondary on it.
class SelfBuffFightTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record(kHero, {{"Class", std::string("Player")}, {"characterLife", 500.0f},
                               {"characterMana", 100.0f}, {"unloadedBoundingBoxExtents", 0.5f}});
        skillRecords.Skill(kSelfBuffSecondary, "SelfBuffCountingSecondary", {{"skillMaxLevel", 1}});
    }

    // Writes the record before Begin, then learns the skill and hooks the echo to it by object id.
    // The result is null when the hero or the skill could not be made, so callers assert on it
    // first. A further call replaces the hero and the echo, so values taken from the earlier ones
    // no longer describe the current case.
    template <typename T>
    T* Buff(const std::string& className, SkillRecords::Fields fields)
    {
        // A record and a hero of their own for each case.
        const std::string path = "Records/Skills/SelfBuff" + std::to_string(made++) + ".dbr";
        WriteSkill(path, className, fields);
        Begin();
        if (hero == nullptr)
            return nullptr;
        T* buff = LearnAs<T>(path);
        echo = ObjectManager::Get()->CreateObjectFromFile<SelfBuffCountingSecondary>(kSelfBuffSecondary);
        // A missing echo does not fail here; a test that reads its hits has to assert on echo
        // itself.
        if (buff != nullptr && echo != nullptr)
            buff->AddSecondarySkill(echo->GetObjectId());
        return buff;
    }
    // The use, then frames enough for its state to come back.
    void Use(Skill& buff)
    {
        Cast(buff, 0, hero->GetCoords().GetOrigin());
        StepFrames(2, 16);
    }
    void Wound(float amount)
    {
        PlayStatsDamageType type;
        hero->SubtractLife(amount, type, false);
    }
    // Returns the life really lost, so absorption shows as a smaller number: a hit of 100 of which
    // 50 are absorbed gives 50. The hero needs enough life left for the whole hit to be measured.
    float Hit(float amount)
    {
        const float before = hero->GetCurrentLife();
        PlayStatsDamageType type;
        hero->ApplyDamage(amount, type, CombatAttributeType_Physical);
        return before - hero->GetCurrentLife();
    }

    SelfBuffCountingSecondary* echo = nullptr;
    int made = 0;
};

TEST_F(SelfBuffFightTest, SwitchingOnPaysGivesTheBonusAndFiresTheSecondariesOnceAndTheCooldownStartsByKind)
{
    const struct
    {
        const char* kind;
        bool coolingWhileOn;
    } cases[] = {{"Skill_BuffSelfToggled", false},
                 {"Skill_BuffSelfDuration", true},
                 {"Skill_BuffSelfColossus", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The three kinds are handled through one pointer type and get the same fields, so the
        // differences checked below come from the kind alone.
        auto* buff = Buff<Skill_BuffSelfToggled>(
                c.kind, {{"skillLifeBonus", std::vector<float>{5.0f}}, {"skillCooldownTime", std::vector<float>{9.0f}},
                         {"skillActiveDuration", std::vector<float>{0.5f}}, {"actorScale", 1.5f},
                         {"actorScaleTime", 0.1f}});
        ASSERT_NE(buff, nullptr);
        ASSERT_NE(echo, nullptr);
        // From 500 down to 400, so that the bonus of 5 has room below the maximum and shows as
        // 405.
        Wound(100.0f);
        const float life = hero->GetCurrentLife();
        Use(*buff);
        EXPECT_TRUE(buff->GetActiveState().active);
        EXPECT_TRUE(buff->IsTrackable(hero->GetObjectId()));
        EXPECT_NEAR(hero->GetCurrentLife(), life + 5.0f, 0.01f);
        EXPECT_NEAR(hero->GetCurrentMana(), 90.0f, 0.01f) << "paid once";
        ASSERT_EQ(echo->hits.size(), 1u);
        EXPECT_EQ(echo->hits[0], std::vector<uint32_t>{hero->GetObjectId()}) << "the caster is the only target";
        // Either sign of cooling counts, the flag or a remaining time. For the toggled kind both
        // must be missing while it is on; for the timed kinds one of them is enough.
        EXPECT_EQ(buff->IsCoolingDown() || buff->GetCooldownRemaining() > 0, c.coolingWhileOn);

        // A toggled stance ends by its second use, the others by their time.
        if (!c.coolingWhileOn)
            Use(*buff);
        else
            StepFrames(50, 16);
        // For the timed kinds, 50 frames of 16 ms are 800 ms: past the 0.5 s of active time, yet
        // far short of the 9 s cooldown, which therefore must still be running.
        EXPECT_FALSE(buff->GetActiveState().active);
        EXPECT_GT(buff->GetCooldownRemaining(), 0);
        EXPECT_NEAR(hero->GetCurrentLife(), life + 5.0f, 0.01f) << "no bonus when it switches off";
        EXPECT_EQ(echo->hits.size(), 1u) << "no secondaries when it switches off";
    }
}

// The stance's attributes reach the hero's own totals while it is on, and leave with it: the
// totals the hero fights and is shown by, not only the skill's collectors.
TEST_F(SelfBuffFightTest, AStanceThatIsOnRaisesTheHerosTotalsAndSwitchedOffTakesItBack)
{
    auto* stance = Buff<Skill_BuffSelfToggled>("Skill_BuffSelfToggled",
                                               {{"characterStrength", std::vector<float>{12.0f}},
                                                {"characterLife", std::vector<float>{40.0f}}});
    ASSERT_NE(stance, nullptr);
    StepFrames(20, 16);
    const float strength = hero->GetTotalCharAttribute(CharAttributeType_Strength);
    const float life = hero->GetTotalCharAttribute(CharAttributeType_Life);
    const struct
    {
        const char* step;
        float strength;
        float life;
    } steps[] = {{"on", strength + 12.0f, life + 40.0f}, {"off", strength, life}};
    // The same Use switches the stance on in the first step and off in the second, so the order of
    // the steps matters. The second step expects the first readings again, which fails if the 12
    // strength or the 40 life is taken back only in part.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Use(*stance);
        StepFrames(20, 16);
        EXPECT_FLOAT_EQ(hero->GetTotalCharAttribute(CharAttributeType_Strength), step.strength);
        EXPECT_FLOAT_EQ(hero->GetTotalCharAttribute(CharAttributeType_Life), step.life);
    }
}

// The 30 points and 20 percent of the full hit both come off: 100 - 30 - 20 = 50. A percentage of
// the remaining 70 would leave 56 instead. For the shield the 30 points are a store that the first
// hit empties, so the second hit costs 100 - 20 = 80, while the stance still leaves 50.
TEST_F(SelfBuffFightTest, AQualifyingHitOf100Leaves50AndOnlyTheShieldUsesItsAbsorptionUp)
{
    const struct
    {
        const char* kind;
        float secondHit;
        bool onAfter;
    } cases[] = {{"Skill_BuffSelfToggled", 50.0f, true}, {"Skill_BuffSelfShield", 80.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* buff = Buff<Skill_BuffSelfToggled>(c.kind, {{"damageAbsorption", std::vector<float>{30.0f}},
                                                          {"damageAbsorptionPercent", std::vector<float>{20.0f}}});
        ASSERT_NE(buff, nullptr);
        EXPECT_NEAR(Hit(100.0f), 100.0f, 0.01f) << "nothing while off";
        Use(*buff);
        ASSERT_TRUE(buff->GetActiveState().active);
        EXPECT_NEAR(Hit(100.0f), 50.0f, 0.01f);
        EXPECT_NEAR(Hit(100.0f), c.secondHit, 0.01f);
        // A spent shield ends in an update and not within the hit that empties it, which is why
        // its percentage still worked on the second hit. Frames have to pass before its state is
        // read.
        StepFrames(3, 16);
        EXPECT_EQ(buff->GetActiveState().active, c.onAfter);
        EXPECT_NEAR(Hit(100.0f), c.onAfter ? 50.0f : 100.0f, 0.01f);
    }
}

TEST_F(SelfBuffFightTest, AShieldWithoutAbsorptionEndsOnTheFirstUpdateAfterItStarts)
{
    auto* shield = Buff<Skill_BuffSelfShield>("Skill_BuffSelfShield", {});
    ASSERT_NE(shield, nullptr);
    Use(*shield);
    StepFrames(2, 16);
    EXPECT_FALSE(shield->GetActiveState().active);
    EXPECT_FALSE(shield->IsOn());
}

// Without a list the ward holds against everyone, even an attacker with no race. With a list one
// race in common is enough, so a Beast is held off by Undead and Beast, but an attacker without a
// race is not held off by Undead.
TEST_F(SelfBuffFightTest, InvulnerabilityHoldsOnlyWhileActiveAndOnlyAgainstTheListedRaces)
{
    const struct
    {
        std::vector<std::string> listed;
        std::vector<std::string> attacker;
        bool blocked;
    } cases[] = {{{}, {}, true},
                 {{}, {"Undead"}, true},
                 {{"Undead", "Beast"}, {"Beast"}, true},
                 {{"Undead"}, {"Human"}, false},
                 {{"Undead"}, {}, false}};
    for (const auto& c : cases) {
        SkillRecords::Fields fields = {{"skillActiveDuration", std::vector<float>{5.0f}}};
        if (!c.listed.empty())
            fields.push_back({"racialProfile", c.listed});
        auto* ward = Buff<Skill_BuffSelfInvulnerable>("Skill_BuffSelfInvulnerable", fields);
        ASSERT_NE(ward, nullptr);
        const std::string trace = c.listed.empty() ? "any race" : c.listed[0];
        EXPECT_FALSE(ward->ProvidesInvulnerability(c.attacker)) << trace << ": inactive";
        Use(*ward);
        EXPECT_EQ(ward->ProvidesInvulnerability(c.attacker), c.blocked) << trace;
    }
}

TEST_F(SelfBuffFightTest, AColossusGrowsOverItsTimeWithoutAttributesThenTakesLargeExtentsAndShrinksBack)
{
    auto* colossus = Buff<Skill_BuffSelfColossus>(
            "Skill_BuffSelfColossus", {{"skillActiveDuration", std::vector<float>{2.0f}}, {"actorScale", 2.0f},
                                       {"actorScaleTime", 0.8f}, {"characterStrength", std::vector<float>{7.0f}}});
    ASSERT_NE(colossus, nullptr);
    const float radius = hero->GetRadius();
    Use(*colossus);
    // Use has already stepped 32 ms, so this is 352 of the 800 ms of growth. Even growth from 1 to
    // 2 would stand at about 1.44, inside the wide window of 1.2 to 1.8.
    StepFrames(20, 16);
    const float half = hero->GetCurrentScale().x;
    EXPECT_GT(half, 1.2f);
    EXPECT_LT(half, 1.8f);
    EXPECT_TRUE(colossus->IsSuppressed()) << "no attributes while growing";
    EXPECT_FLOAT_EQ(hero->GetRadius(), radius);
    // Another 640 ms make 992 ms, past the growth and still within the 2 s of active time.
    StepFrames(40, 16);
    EXPECT_FLOAT_EQ(hero->GetCurrentScale().x, 2.0f);
    EXPECT_FALSE(colossus->IsSuppressed());
    EXPECT_FLOAT_EQ(hero->GetRadius(), radius + 1.0f) << "large extents once grown";
    EXPECT_EQ(hero->GetSize(), 2);
    // Another 2080 ms make 3072 ms, enough for 2 s of active time and 0.8 s of shrinking, 2800 ms
    // together.
    StepFrames(130, 16);
    EXPECT_FALSE(colossus->GetActiveState().active);
    EXPECT_FLOAT_EQ(hero->GetCurrentScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hero->GetRadius(), radius) << "small extents once shrunk back";

    // A restored or replicated state snaps to the scale at once.
    colossus->ReceiveActiveUpdate(*hero, SkillActiveState(0, true, false), true);
    // No frame is stepped after the update, so scale and extents must have been set within the
    // call itself.
    EXPECT_FLOAT_EQ(hero->GetCurrentScale().x, 2.0f);
    EXPECT_FALSE(colossus->IsScaling());
    EXPECT_FLOAT_EQ(hero->GetRadius(), radius + 1.0f);
}

TEST_F(SelfBuffFightTest, ImmobilizeRootsInSlicesThatNeverOutlastTheBuff)
{
    auto* root = Buff<Skill_BuffSelfImmobilize>("Skill_BuffSelfImmobilize",
                                                {{"skillActiveDuration", std::vector<float>{0.6f}}});
    ASSERT_NE(root, nullptr);
    // Cast and not Use, since Use would step two frames before the loop could look at them.
    Cast(*root, 0, hero->GetCoords().GetOrigin());
    DurationDamageManager& durations = hero->GetDurationDamageManager();
    // The caster's own machine counts the time; the root ends with it.
    int rootedFrames = 0;
    int onFrames = 0;
    // Waits for the buff to start, then follows it until it is off. The 60 frames of 20 ms bound
    // the wait to 1200 ms if either does not happen.
    for (int i = 0; i < 60 && (onFrames == 0 || root->IsOn()); ++i) {
        StepFrames(1, 20);
        // Slots are whole tenths: the last tenth of the time may go unrooted.
        if (root->GetActiveState().active && root->GetRemainingTime() >= 150) {
            ++onFrames;
            rootedFrames += durations.GetFixedDamage(CombatAttributeType_Immobilize) > 0.0f ? 1 : 0;
        }
    }
    // Keeps the next check from passing on zero frames. The 600 ms less the last 150 are 450 ms,
    // about 22 frames of 20 ms, so a limit of 15 leaves room for a late start.
    EXPECT_GT(onFrames, 15);
    EXPECT_EQ(rootedFrames, onFrames) << "rooted from the first update on";
    StepFrames(2, 20);
    EXPECT_EQ(durations.GetFixedDamage(CombatAttributeType_Immobilize), 0.0f)
            << "the last slice is cut to the time left";
}

// ---- One host decides, the other replays ----

constexpr uint32_t kSelfBuffMirrorHero = 0x00000d01u;
// The ids are fixed because both runs must create the same objects under the same ids: Take looks
// them up by id after each run. The order matches kSelfBuffMirrorRecords, with the stance at 0 and
// the shield at 1.
constexpr uint32_t kSelfBuffMirrorSkills[] = {0x00000d11u, 0x00000d12u};
constexpr const char* kSelfBuffMirrorRecords[] = {"Records/Skills/MirrorStance.dbr",
                                                  "Records/Skills/MirrorShield.dbr"};

class SelfBuffReplayTest : public SelfBuffFightTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SelfBuffFightTest::SetUp());
        WriteSkill(kSelfBuffMirrorRecords[0], "Skill_BuffSelfToggled",
                   {{"skillLifeBonus", std::vector<float>{15.0f}},
                    {"damageAbsorptionPercent", std::vector<float>{50.0f}}});
        WriteSkill(kSelfBuffMirrorRecords[1], "Skill_BuffSelfShield",
                   {{"damageAbsorption", std::vector<float>{30.0f}}});
        Mount();
    }
    // Returns void so that the ASSERT macros can leave it early. They leave only this function, so
    // a caller wraps it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        hero = objects.CreateObjectFromFile<Character>(kHero, kSelfBuffMirrorHero);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        hero->SetCurrentMana(100.0f);
        for (int i = 0; i < 2; ++i) {
            auto* skill = objects.CreateObjectFromFile<Skill>(kSelfBuffMirrorRecords[i], kSelfBuffMirrorSkills[i]);
            ASSERT_NE(skill, nullptr);
            hero->GetSkillManager().AddSkillId(skill->GetObjectId());
            skill->SetSkillLevel(1);
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        StepFrames(1, 16);
    }
    static std::vector<uint32_t> Ids()
    {
        return {kSelfBuffMirrorHero, kSelfBuffMirrorSkills[0], kSelfBuffMirrorSkills[1]};
    }
    struct Outcome
    {
        float life;
        float mana;
        bool stance;
        bool shield;
        // The floats are compared exactly: the remote host has to reach the very same life and
        // mana, not values close to them.
        bool operator==(const Outcome&) const = default;
    };
    Outcome Take() const
    {
        auto* found = ObjectManager::Get()->GetObject<Character>(kSelfBuffMirrorHero);
        auto* stance = ObjectManager::Get()->GetObject<Skill>(kSelfBuffMirrorSkills[0]);
        auto* shield = ObjectManager::Get()->GetObject<Skill>(kSelfBuffMirrorSkills[1]);
        // Missing objects give an outcome of zeros and false. The deciding run is required to show
        // both buffs on, so such an outcome cannot pass as a match.
        if (found == nullptr || stance == nullptr || shield == nullptr)
            return {};
        return {found->GetCurrentLife(), found->GetCurrentMana(), stance->GetActiveState().active,
                shield->GetActiveState().active};
    }
};

TEST_F(SelfBuffReplayTest, AStanceAndAShieldUsedOnTheControllingHostEndTheSameOnTheRemoteHost)
{
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), true);
    hero->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    // 500 - 200 = 300, and the stance's bonus of 15 makes the 315 expected below. The remote run
    // takes the same wound before its replay, so both start level.
    Wound(200.0f);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            mirror.Collect();
            mirror.LoopBack();
            StepFrames(1, 16);
        }
    };
    {
        ScopedGameSeed seed(5);
        for (const uint32_t id : kSelfBuffMirrorSkills) {
            hero->ActivateSkill(hero->GetSkillReferenceNumber(id), Name::Create("Hit"), 0,
                                hero->GetCoords().GetOrigin());
            frames(3);
        }
        frames(3);
        // A pass of frames collects before it steps, so whatever the last step issued needs this
        // further collect to be part of the replay.
        mirror.Collect();
    }
    const Outcome decided = Take();
    EXPECT_TRUE(decided.stance);
    EXPECT_TRUE(decided.shield);
    EXPECT_NEAR(decided.life, 315.0f, 0.01f) << "the stance's bonus once";

    // The first scene has to go before Scene can create objects under the same fixed ids again;
    // the frames give the removal time to happen.
    mirror.TearDownScene(Ids());
    StepFrames(2, 16);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), false);
    Wound(200.0f);
    {
        // A seed other than the deciding run's 5, so a replay that rolled for itself instead of
        // following the commands could end differently.
        ScopedGameSeed seed(77);
        mirror.Replay();
        StepFrames(6, 16);
    }
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    const Outcome replayed = Take();
    EXPECT_EQ(replayed, decided) << "life " << replayed.life << " mana " << replayed.mana;
}

} // namespace
} // namespace GAME
