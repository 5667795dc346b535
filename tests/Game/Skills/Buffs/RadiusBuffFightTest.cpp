/*
 * Runs radius buffs, debuff auras and attack auras among allies and foes, and checks whom each
 * pulse reaches and when. A test learns an aura from freshly written records, places characters
 * around the hero, uses the aura and steps frames of 10 or 16 ms, so the expected results follow
 * from the time stepped. Buffs are looked up by the record of the latest aura, blows by the damage
 * the foes noted, and secondary hits by a counting skill. The last part records an aura's strikes
 * on a controlling host and replays them on a remote one, with the same object ids in both scenes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Buffs/Skill_BuffAttackRadiusDuration.h"
#include "Game/Skills/Buffs/Skill_BuffRadiusToggled.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillSecondary.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// A secondary that only notes the targets of each hit it is handed.
class RadiusBuffCountingSecondary : public SkillSecondary
{
    GAME_DECLARE_CLASS(RadiusBuffCountingSecondary)

public:
    // Adds one entry per call, holding the number of targets. One hit on three targets therefore
    // reads {3}, while three separate hits would read as three entries.
    void ActivateNow(Character& /*character*/, uint32_t /*targetId*/, const std::vector<uint32_t>& targets,
                     const WorldVec3& /*position*/) override
    {
        hits.push_back(targets.size());
    }
    std::vector<std::size_t> hits;
};

// Registration lets the echo record create this skill by name, so the class string in that record
// must match the class name.
GAME_REGISTER_CLASS(RadiusBuffCountingSecondary, SkillSecondary)

namespace {

constexpr const char* kRadiusBuffEcho = "Records/Skills/RadiusEcho.dbr";
constexpr const char* kRadiusBuffSword = "Records/Items/RadiusSword.dbr";

// The hero with 500 life beside allies and foes that have skill services of
// their own, so that the buffs handed to them take.
class RadiusBuffFightTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        // Leaves room for the 100 points FirstPulseThenBuffs takes off: at 400, a bonus of 5 is
        // not cut short by the maximum.
        records.Record(kHero, {{"Class", std::string("Player")}, {"characterLife", 500.0f},
                               {"characterMana", 100.0f}, {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kRadiusBuffSword, {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", 3}});
        skillRecords.Skill(kRadiusBuffEcho, "RadiusBuffCountingSecondary", {{"skillMaxLevel", 1}});
    }

    // A radius buff of the kind handing out the buff record written with
    // the fields (the profile the skill goes by).
    template <typename T>
    T* Aura(const std::string& className, const std::string& buffClass, SkillRecords::Fields buffFields)
    {
        // A number of its own gives each aura new record paths, so a test that loops does not
        // reuse the records of its previous round.
        const std::string tag = std::to_string(made++);
        // Kept in the fixture because Buffed asks for this path; after another Aura call it refers
        // to the newer buff.
        buffRecord = "Records/Skills/RadiusWard" + tag + ".dbr";
        WriteSkill(buffRecord, buffClass, buffFields);
        const std::string aura = "Records/Skills/RadiusAura" + tag + ".dbr";
        // The aura's own record holds nothing but the name of the buff record. Radius, duration
        // and bonus are written to the buff.
        skillRecords.Skill(aura, className, {{"buffSkillName", buffRecord}});
        Begin();
        if (hero == nullptr)
            return nullptr;
        T* skill = LearnAs<T>(aura);
        echo = ObjectManager::Get()->CreateObjectFromFile<RadiusBuffCountingSecondary>(kRadiusBuffEcho);
        // Attached before the first use, so that the first pulse can already fire it. Tests that
        // read the hits assert that echo is not null.
        if (skill != nullptr && echo != nullptr)
            skill->AddSecondarySkill(echo->GetObjectId());
        return skill;
    }
    // An attack aura of its own record.
    Skill_BuffAttackRadiusToggled* AttackAura(const std::string& className, SkillRecords::Fields fields)
    {
        // Unlike Aura, the fields go straight into the skill's own record, as there is no separate
        // buff to hand out.
        const std::string path = "Records/Skills/RadiusStrike" + std::to_string(made++) + ".dbr";
        WriteSkill(path, className, fields);
        Begin();
        return hero != nullptr ? LearnAs<Skill_BuffAttackRadiusToggled>(path) : nullptr;
    }
    // Spawns a foe and, for an ally, moves it to the players' team, so both kinds share one record
    // and differ by team alone.
    Character* Other(const Vec3& position, bool ally)
    {
        Character* other = Foe(position);
        if (other == nullptr)
            return nullptr;
        if (ally)
            other->SetTeam(TeamManager::DefaultPlayerTeam());
        other->GetSkillManager().SetAsControllingManager();
        return other;
    }
    // True only for the buff of the latest Aura call, so a buff left from an earlier round is not
    // mistaken for it.
    bool Buffed(Character& character) const
    {
        return character.GetSkillManager().IsSkillBuffActive(buffRecord);
    }
    // Casts at the hero's own position with no target, then steps 32 ms so the use and its first
    // pulse can run. For a toggled aura, a second call switches it off.
    void Use(Skill& skill)
    {
        Cast(skill, 0, hero->GetCoords().GetOrigin());
        StepFrames(2, 16);
    }
    // The downcast is unchecked, so pass only characters made by Other. The hero is recorded as a
    // Player and has no damage list to read.
    static std::size_t Struck(const Character& foe)
    {
        return static_cast<const CombatCharacter&>(foe).damage.size();
    }

    // The friendly radius buff's first pulse and the next, at the radius; with
    // radius 0 the first search finds no one, the caster included.
    void FirstPulseThenBuffs(float radius, bool reached)
    {
        // The allies stand 3 units from the hero: inside radius 6, outside radius 0. With reached
        // true the first pulse adds 5 life and one secondary hit on three targets; with false it
        // adds neither.
        auto* aura = Aura<Skill_BuffRadius>("Skill_BuffRadius", "SkillBuff",
                                            {{"skillActiveDuration", std::vector<float>{10.0f}},
                                             {"skillTargetRadius", std::vector<float>{radius}},
                                             {"skillLifeBonus", std::vector<float>{5.0f}}});
        ASSERT_NE(aura, nullptr);
        ASSERT_NE(echo, nullptr);
        Character* ally = Other(Vec3(8, 0, 5), true);
        Character* other = Other(Vec3(5, 0, 8), true);
        ASSERT_NE(ally, nullptr);
        ASSERT_NE(other, nullptr);
        PlayStatsDamageType type;
        // Wounded first, since a bonus on a character at full life could not show.
        for (Character* wounded : {hero, ally})
            wounded->SubtractLife(100.0f, type, false);
        const float heroLife = hero->GetCurrentLife();
        const float allyLife = ally->GetCurrentLife();
        Use(*aura);
        const float bonus = reached ? 5.0f : 0.0f;
        EXPECT_NEAR(hero->GetCurrentLife(), heroLife + bonus, 0.01f) << "the caster is among the first targets";
        EXPECT_NEAR(ally->GetCurrentLife(), allyLife + bonus, 0.01f);
        EXPECT_FALSE(Buffed(*hero)) << "the first pulse gives the bonus only";
        EXPECT_FALSE(Buffed(*ally));
        // Once for the use with all three, not once per target.
        EXPECT_EQ(echo->hits, reached ? std::vector<std::size_t>{3u} : std::vector<std::size_t>{});
        // These 1.12 s take in the second pulse but stay far below the 10 s duration.
        StepFrames(70, 16);
        EXPECT_TRUE(Buffed(*hero)) << "a friendly pulse always keeps its caster";
        EXPECT_EQ(Buffed(*ally), reached);
        EXPECT_NEAR(hero->GetCurrentLife(), heroLife + bonus, 0.01f) << "no bonus on later pulses";
        EXPECT_EQ(echo->hits.size(), reached ? 1u : 0u);
    }

    // Belongs to the latest Aura call and is not owned by the fixture.
    RadiusBuffCountingSecondary* echo = nullptr;
    std::string buffRecord;
    int made = 0;
};

// Radius 6 takes in the caster and both allies, which gives the bonus of 5 and the single entry of
// 3.
TEST_F(RadiusBuffFightTest, TheFirstPulseGivesTheBonusAndFiresTheSecondariesOnceThenTheBuffFollows)
{
    ASSERT_NO_FATAL_FAILURE(FirstPulseThenBuffs(6.0f, true));
}

// With radius 0 the first pulse gives no bonus and fires no secondary, yet after the second pulse
// the hero must be buffed and the ally not.
TEST_F(RadiusBuffFightTest, AtRadiusZeroLaterPulsesStillBuffTheCaster)
{
    ASSERT_NO_FATAL_FAILURE(FirstPulseThenBuffs(0.0f, false));
}

// Measures from the pulse that buffed the ally. The caster stays in reach and is buffed again by
// later pulses, so its buff outlives the ally's.
TEST_F(RadiusBuffFightTest, TheBuffLapsesAboutASecondAndAHalfAfterTheLastPulseThatReachedIt)
{
    auto* aura = Aura<Skill_BuffRadius>("Skill_BuffRadius", "SkillBuff",
                                        {{"skillActiveDuration", std::vector<float>{10.0f}},
                                         {"skillTargetRadius", std::vector<float>{6.0f}}});
    ASSERT_NE(aura, nullptr);
    Character* ally = Other(Vec3(8, 0, 5), true);
    ASSERT_NE(ally, nullptr);
    Use(*aura);
    int frames = 0;
    // Steps of 10 ms fix the moment of the pulse to within one frame. The limit of 100 frames ends
    // the wait after a second if no buff arrives.
    while (!Buffed(*ally) && frames++ < 100)
        StepFrames(1, 10);
    ASSERT_TRUE(Buffed(*ally));
    // Out of reach: no later pulse finds it.
    ally->TeleportToLocation(WorldCoords(region, Coords::FromOrigin(Vec3(40, 0, 5))));
    // The ally is now 35 units away against a radius of 6. Looking at 1.3 s and again at 1.7 s
    // encloses the lapse from both sides.
    StepFrames(130, 10);
    EXPECT_TRUE(Buffed(*ally)) << "kept 1.3 s after the pulse";
    StepFrames(40, 10);
    EXPECT_FALSE(Buffed(*ally)) << "gone 1.7 s after it";
    EXPECT_TRUE(Buffed(*hero)) << "while the caster's own buff goes on";
}

// Runs one toggled aura with a debuff and one with a plain buff. The foe 3 units away must get the
// first and not the second, the hero the reverse.
TEST_F(RadiusBuffFightTest, ADebuffAuraReachesFoesNeverItsCasterAndShowsItsIconWhileOn)
{
    const struct
    {
        const char* buffClass;
        bool debuff;
    } cases[] = {{"SkillBuff_Debuf", true}, {"SkillBuff", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffClass);
        SkillRecords::Fields fields = {{"skillTargetRadius", std::vector<float>{6.0f}}};
        // The flag goes into the buff's record, and the aura is expected to report itself a debuff
        // because of it.
        if (c.debuff)
            fields.push_back({"debufSkill", true});
        auto* aura = Aura<Skill_BuffRadiusToggled>("Skill_BuffRadiusToggled", c.buffClass, fields);
        ASSERT_NE(aura, nullptr);
        Character* foe = Other(Vec3(8, 0, 5), false);
        ASSERT_NE(foe, nullptr);
        EXPECT_EQ(aura->IsDebuff(), c.debuff);
        EXPECT_FALSE(aura->HasIconDisplay(hero->GetObjectId()));
        Use(*aura);
        EXPECT_EQ(aura->HasIconDisplay(hero->GetObjectId()), c.debuff);
        // 2.24 s leave time for several pulses, so a buff that is missing afterwards was withheld
        // and not merely late.
        StepFrames(140, 16);
        EXPECT_TRUE(aura->GetActiveState().active) << "no time limit";
        EXPECT_EQ(Buffed(*foe), c.debuff);
        EXPECT_EQ(Buffed(*hero), !c.debuff);
        // The second use of a toggled aura turns it off, and the icon has to go with it.
        Use(*aura);
        EXPECT_FALSE(aura->IsOn());
        EXPECT_FALSE(aura->HasIconDisplay(hero->GetObjectId()));
    }
}

// Both kinds are handled through Skill_BuffRadius, so one body covers the timed and the toggled
// aura.
TEST_F(RadiusBuffFightTest, DroppingTheQualifyingWeaponEndsEitherRadiusBuffOnTheNextUpdate)
{
    for (const char* kind : {"Skill_BuffRadius", "Skill_BuffRadiusToggled"}) {
        SCOPED_TRACE(kind);
        // The Sword field makes the buff depend on the weapon in hand. The frames of a round add
        // up to about 0.3 s, so the 10 s duration cannot be what ends the aura.
        auto* aura = Aura<Skill_BuffRadius>(kind, "SkillBuff",
                                            {{"skillActiveDuration", std::vector<float>{10.0f}},
                                             {"skillTargetRadius", std::vector<float>{6.0f}},
                                             {"Sword", true}});
        ASSERT_NE(aura, nullptr);
        Object* sword = ObjectManager::Get()->CreateObjectFromFile(kRadiusBuffSword);
        ASSERT_NE(sword, nullptr);
        // Equipped before the use, with two frames for it to take effect, because the aura needs
        // its weapon from the start.
        hero->AttachItemAction(sword->GetObjectId(), EquipLocations_RightHand);
        StepFrames(2, 16);
        Use(*aura);
        StepFrames(10, 16);
        EXPECT_TRUE(aura->IsOn()) << "on while the sword is held";
        hero->DetachItemAction(sword->GetObjectId());
        StepFrames(2, 16);
        EXPECT_FALSE(aura->IsOn());
        // The aura is already off, but its active state is checked after a few more frames, as it
        // may end later than the switch.
        StepFrames(3, 16);
        EXPECT_FALSE(aura->GetActiveState().active);
    }
}

// Switching an aura off and on must not win an extra strike, so the countdown has to survive the
// switch.
TEST_F(RadiusBuffFightTest, AnAttackAuraSwitchedOffAndOnStrikesOnlyWhenTheOldCountdownRunsOut)
{
    auto* aura = AttackAura("Skill_BuffAttackRadiusToggled", {{"skillTargetRadius", std::vector<float>{6.0f}}});
    ASSERT_NE(aura, nullptr);
    Character* foe = Other(Vec3(8, 0, 5), false);
    ASSERT_NE(foe, nullptr);
    Use(*aura);
    EXPECT_EQ(Struck(*foe), 1u) << "a fresh aura strikes at once";
    // 400 ms, well inside the second between two strikes.
    StepFrames(25, 16);
    Use(*aura);
    EXPECT_FALSE(aura->IsOn());
    Use(*aura);
    ASSERT_TRUE(aura->IsOn());
    EXPECT_EQ(Struck(*foe), 1u) << "not at once: the old countdown still runs";
    const int left = aura->GetCountdown();
    EXPECT_GT(left, 400);
    // Stops 40 to 55 ms short of the strike, as the division rounds down. With 520 left this is 30
    // frames, or 480 ms, and the 8 frames below add 128 ms to carry it past the end.
    StepFrames((left - 40) / 16, 16);
    EXPECT_EQ(Struck(*foe), 1u);
    StepFrames(8, 16);
    EXPECT_EQ(Struck(*foe), 2u) << "when it runs out";
}

// With one strike at once and one each second, a duration of 1.5 s leaves room for two.
TEST_F(RadiusBuffFightTest, ATimedAttackAuraEndsAfterItsDurationAndLendsNoOffence)
{
    auto* aura = AttackAura("Skill_BuffAttackRadiusDuration", {{"skillTargetRadius", std::vector<float>{6.0f}},
                                                               {"skillActiveDuration", std::vector<float>{1.5f}}});
    ASSERT_NE(aura, nullptr);
    Character* foe = Other(Vec3(8, 0, 5), false);
    ASSERT_NE(foe, nullptr);
    Use(*aura);
    EXPECT_TRUE(aura->TrackableTimed(hero->GetObjectId()));
    // With the 32 ms from Use this makes 1.95 s, past the duration; a third strike would have been
    // due at two seconds.
    StepFrames(120, 16);
    EXPECT_FALSE(aura->GetActiveState().active);
    EXPECT_EQ(Struck(*foe), 2u) << "at once and a second later";
    EXPECT_GT(aura->GetCooldownRemaining(), -1);
}

// ---- One host decides, the other replays ----

constexpr uint32_t kRadiusMirrorHero = 0x00000e01u;
// Fixed ids, because the recorded commands must find the same objects again when the scene is
// built a second time.
constexpr uint32_t kRadiusMirrorFoes[] = {0x00000e02u, 0x00000e03u};
constexpr uint32_t kRadiusMirrorSkill = 0x00000e11u;
constexpr const char* kRadiusMirrorRecord = "Records/Skills/RadiusMirrorAura.dbr";

// Builds one scene twice under the same ids, first to decide the strikes and then to replay them,
// and reads off what the foes took.
class RadiusBuffReplayTest : public RadiusBuffFightTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RadiusBuffFightTest::SetUp());
        // The wide range from 5 to 25 makes the damage depend on the random rolls, so a remote
        // host that rolled for itself would show a difference.
        WriteSkill(kRadiusMirrorRecord, "Skill_BuffAttackRadiusToggled",
                   {{"skillTargetRadius", std::vector<float>{6.0f}},
                    {"offensivePhysicalMin", std::vector<float>{5.0f}},
                    {"offensivePhysicalMax", std::vector<float>{25.0f}}});
        Mount();
    }
    // Places the hero, two foes at 3 and 4 units, and the aura, which has radius 6. A previous
    // scene must be torn down first, since the ids are the same.
    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        hero = objects.CreateObjectFromFile<Character>(kHero, kRadiusMirrorHero);
        ASSERT_NE(hero, nullptr);
        ASSERT_TRUE(world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        hero->SetCurrentMana(100.0f);
        const Vec3 places[] = {Vec3(8, 0, 5), Vec3(5, 0, 9)};
        for (int i = 0; i < 2; ++i) {
            auto* foe = objects.CreateObjectFromFile<Character>(kFoe, kRadiusMirrorFoes[i]);
            ASSERT_NE(foe, nullptr);
            ASSERT_TRUE(world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(places[i])), true));
            foe->SetTeam(TeamManager::DefaultMonsterTeam());
        }
        auto* skill = objects.CreateObjectFromFile<Skill>(kRadiusMirrorRecord, kRadiusMirrorSkill);
        ASSERT_NE(skill, nullptr);
        hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->SetSkillLevel(1);
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        StepFrames(1, 16);
    }
    static std::vector<uint32_t> Ids()
    {
        return {kRadiusMirrorHero, kRadiusMirrorFoes[0], kRadiusMirrorFoes[1], kRadiusMirrorSkill};
    }
    // Returns copies in the order of the foe ids, so the result outlives the scene. A foe that is
    // missing gives an empty list.
    static std::vector<std::vector<CombatCharacter::Damage>> Take()
    {
        std::vector<std::vector<CombatCharacter::Damage>> taken;
        for (const uint32_t id : kRadiusMirrorFoes) {
            auto* foe = ObjectManager::Get()->GetObject<CombatCharacter>(id);
            taken.push_back(foe != nullptr ? foe->damage : std::vector<CombatCharacter::Damage>{});
        }
        return taken;
    }
};

TEST_F(RadiusBuffReplayTest, AnAttackAurasStrikesDecidedOnTheControllingHostLandAlikeOnTheRemoteHost)
{
    ReplayMirror mirror(*gEngine);
    // The role is chosen before the scene is built, in both halves of the test.
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), true);
    hero->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    // What was sent is collected and looped back before each frame, so the deciding host also runs
    // its own commands.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            mirror.Collect();
            mirror.LoopBack();
            StepFrames(1, 16);
        }
    };
    {
        ScopedGameSeed seed(41);
        hero->ActivateSkill(hero->GetSkillReferenceNumber(kRadiusMirrorSkill), Name::Create("Hit"), 0,
                            hero->GetCoords().GetOrigin());
        // 150 frames are 2.4 s: strikes at once, after one second and after two, with the next due
        // only at three.
        frames(150);
        // Picks up what the last frame sent, which the loop would otherwise leave out of the
        // recording.
        mirror.Collect();
    }
    // Copied now, because the foes holding these lists go with the scene below.
    const auto decided = Take();
    for (const auto& hits : decided)
        EXPECT_EQ(hits.size(), 3u) << "at once, then each second";

    mirror.TearDownScene(Ids());
    StepFrames(2, 16);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    mirror.SetControlledHere(Ids(), false);
    {
        // A different seed from the first half: equal damage must then come from the recorded
        // commands and not from equal rolls.
        ScopedGameSeed seed(902);
        mirror.Replay();
        // 160 ms is too short for the aura to strike three times by its own countdown, so the
        // three hits must come from the replay.
        StepFrames(10, 16);
    }
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    // Compares whole damage entries per foe, not just how many there were.
    EXPECT_EQ(Take(), decided);
}

} // namespace
} // namespace GAME
