/*
 * Tests skills that hang under another skill and act when it starts, hits or stops: radius attack,
 * instant bonus, radius buff, chain and fork lightning, pet modifier and pet spawn. A loopback
 * manager owns the skills under test; what a skill sends is kept in its lists and reaches the
 * skill again as a result, so one call shows both the message and its effect on the bodies. The
 * tests move time on by calling Update on a skill or a bolt. NotingSecondary objects hung below a
 * skill show in one shared log what is passed down the chain.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Secondary/SkillSecondary_AttackRadius.h"
#include "Game/Skills/Secondary/SkillSecondary_Bonus.h"
#include "Game/Skills/Secondary/SkillSecondary_BuffRadius.h"
#include "Game/Skills/Secondary/SkillSecondary_ChainLightning.h"
#include "Game/Skills/Secondary/SkillSecondary_ForkLightning.h"
#include "Game/Skills/Secondary/SkillSecondary_PetModifier.h"
#include "Game/Skills/Secondary/SkillSecondary_PetSpawn.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/LoopbackSkillServices.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {

// A character that notes the life of each bonus it takes.
class SecondaryTestBody : public CombatCharacter
{
    GAME_DECLARE_CLASS(SecondaryTestBody)

public:
    // The base is not called, so a bonus changes nothing on the body; the list alone shows how
    // many came and with which life points.
    void TakeBonus(const Bonus& bonus, bool, PlayStatsLifeType) override { bonuses.push_back(bonus.lifePoints); }
    std::vector<float> bonuses;
};

GAME_REGISTER_CLASS(SecondaryTestBody, CombatCharacter)

// A secondary that notes each call ("start", "hit" with the number of
// targets, "stop", each with its record's last letter) and then does what
// the base does.
class NotingSecondary : public SkillSecondary
{
    GAME_DECLARE_CLASS(NotingSecondary)

public:
    // One list for every NotingSecondary, so the order between different skills can be checked. It
    // outlives a test, which is why SetUp clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void PrimaryActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                            const WorldVec3& position) override
    {
        // Noted before the base runs, because the base passes the start on: the upper skill's
        // entry has to come before the lower one's.
        Calls().push_back("start " + Tag());
        SkillSecondary::PrimaryActivateNow(character, targetId, targets, position);
    }
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override
    {
        Calls().push_back("hit " + Tag() + " " + std::to_string(targets.size()));
        SkillSecondary::ActivateNow(character, targetId, targets, position);
    }
    void PrimaryStop(Character& character) override
    {
        Calls().push_back("stop " + Tag());
        SkillSecondary::PrimaryStop(character);
    }

private:
    // The letter before the four characters of the extension: "Records/Skills/NotingA.dbr" gives
    // "A", at size - 5. The size check keeps that index from going below zero for short names,
    // which are returned whole.
    std::string Tag() const
    {
        const std::string name = GetObjectName();
        return name.size() > 4 ? name.substr(name.size() - 5, 1) : name;
    }
};

GAME_REGISTER_CLASS(NotingSecondary, SkillSecondary)

namespace {

using Field = GameRecordWriter::Field;
const Team kSecondaryFriends(2, 0);
const Team kSecondaryFoes(3, 0);
constexpr const char* kSecondaryBody = "Records/Test/Body.dbr";
constexpr const char* kSecondaryBolt = "Records/Test/Bolt.dbr";

class SkillSecondaryTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record(kSecondaryBody, {{"Class", std::string("SecondaryTestBody")},
                               {"characterLife", 1000.0f},
                               {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kSecondaryBolt, {{"Class", std::string("Lightning")}, {"numberOfBolts", 1}, {"timeMin", 0.8f},
                                        {"timeMax", 0.8f}});
        Mount();
        MakeGameEngine();
        rules->SetUI(&ui);
        caster = Place(Vec3(0, 0, 0), kSecondaryFriends);
        owner.controlling = true;
        owner.parent = caster;
        owner.loopback.caster = caster;
        owner.mana = 100.0f;
        NotingSecondary::Calls().clear();
    }
    // ui is a member of this fixture, so the rules have to let go of it while it still exists; the
    // base is torn down last.
    void TearDown() override
    {
        rules->SetUI(nullptr);
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    SecondaryTestBody* Place(const Vec3& where, const Team& team)
    {
        auto* body = dynamic_cast<SecondaryTestBody*>(PlaceCharacter(kSecondaryBody, where));
        if (body != nullptr)
            body->SetTeam(team);
        return body;
    }
    // A skill of the class at level 1 (most values given for levels 1 and 2),
    // owned by the scripted owner.
    template <class T>
    T* Make(const std::string& path, const std::string& className, std::vector<Field> fields)
    {
        // Class and the maximum level are appended here, so callers pass only what differs. The
        // order matters: the record is mounted before the load, and the skill has its manager and
        // level before the update that enables it.
        fields.push_back({"Class", className});
        fields.push_back({"skillMaxLevel", 4});
        records.Record(path, fields);
        Mount();
        // The characters placed so far have their first update.
        Frame(10);
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill != nullptr) {
            skill->SetManager(&owner);
            skill->SetSkillLevel(1);
            // The first update finds the skill usable and enables it.
            skill->Update(*caster, 0);
        }
        return skill;
    }
    NotingSecondary* Noting(const char* letter)
    {
        return Make<NotingSecondary>(std::string("Records/Skills/Noting") + letter + ".dbr", "NotingSecondary", {});
    }
    WorldVec3 At(const Vec3& where) const { return WorldVec3(region, where); }
    // A reference to the owner's live list: element 0 is the first result sent, and the size grows
    // with each further one.
    std::vector<LoopbackSkillServices::Result>& Sent() { return owner.loopback.results; }
    // Objects given to DestroyObjectEx wait in a pending list until it is worked off; after this a
    // lookup by their id finds nothing.
    static void Flush() { ObjectManager::Get()->DestroyPendingObjects(1000); }

    RecordingGameUI ui;
    LoopbackSkillManager owner;
    SecondaryTestBody* caster = nullptr;
};

// The three walks skip ids that name no secondary; starts and stops pass down
// the chain, a hit reaches only the first, which shows its icon on the HUD.
TEST_F(SkillSecondaryTest, FiringWalksSkipWhatIsNoSecondaryAndStartsAndStopsRunDownTheChain)
{
    Skill* primary = Make<Skill>("Records/Skills/Primary.dbr", "Skill", {});
    Skill* plain = Make<Skill>("Records/Skills/Plain.dbr", "Skill", {});
    NotingSecondary* first = Noting("A");
    NotingSecondary* second = Noting("B");
    ASSERT_TRUE(primary && plain && first && second);
    primary->AddSecondarySkill(plain->GetObjectId());
    primary->AddSecondarySkill(first->GetObjectId());
    // An id that belongs to no object, to show that the walk passes over it just as it does over
    // the plain skill.
    primary->AddSecondarySkill(987654);
    first->AddSecondarySkill(second->GetObjectId());

    const std::vector<uint32_t> hits{11, 12};
    primary->PrimaryActivateSecondarySkills(*caster, 0, hits, At(Vec3(0, 0, 0)));
    primary->ActivateSecondarySkills(*caster, 0, hits, At(Vec3(0, 0, 0)));
    primary->PrimaryStopSecondarySkills(*caster);
    EXPECT_EQ(NotingSecondary::Calls(),
              (std::vector<std::string>{"start A", "start B", "hit A 2", "stop A", "stop B"}));
    EXPECT_EQ(ui.calls, std::vector<std::string>{"ShowActiveSkill " + std::to_string(first->GetObjectId())});
}

// Secondaries listed one after another in a tree hang one under the other.
TEST_F(SkillSecondaryTest, SecondariesInTreeOrderFormAChain)
{
    for (const char* name : {"Strike", "Leap"})
        records.Record(std::string("Records/Skills/") + name + ".dbr",
                       {{"Class", std::string("Skill")}, {"skillMaxLevel", 4}});
    for (const char* name : {"EchoA", "EchoB"})
        records.Record(std::string("Records/Skills/") + name + ".dbr",
                       {{"Class", std::string("NotingSecondary")}, {"skillMaxLevel", 4}});
    records.Record("Records/Test/Tree.dbr", {{"skillName1", std::string("Records/Skills/Strike.dbr")},
                                             {"skillName2", std::string("Records/Skills/EchoA.dbr")},
                                             {"skillName3", std::string("Records/Skills/EchoB.dbr")},
                                             {"skillName4", std::string("Records/Skills/Leap.dbr")}});
    Mount();
    // Strike gets EchoA, EchoA gets EchoB, and EchoB names EchoA as its base, so each secondary
    // hangs on the skill just before it and not on the first one. Leap follows EchoB but is no
    // secondary, so the chain ends there.
    SkillManager& skills = caster->GetSkillManager();
    skills.LoadSkills("Records/Test/Tree.dbr", 4);
    const std::vector<uint32_t>& ids = skills.GetSkillIds();
    ASSERT_EQ(ids.size(), 4u);
    auto get = [](uint32_t id) { return ObjectManager::Get()->GetObject<Skill>(id); };
    EXPECT_EQ(get(ids[0])->GetSecondarySkills(), std::vector<uint32_t>{ids[1]});
    EXPECT_EQ(get(ids[1])->GetSecondarySkills(), std::vector<uint32_t>{ids[2]});
    EXPECT_EQ(get(ids[2])->GetBaseSkills(), std::vector<uint32_t>{ids[1]});
    EXPECT_TRUE(get(ids[3])->GetSecondarySkills().empty()) << "an ordinary skill starts a new chain";
}

class SkillSecondaryRadiusTest : public SkillSecondaryTest
{
protected:
    // The record name carries ten times the expansion time, so a wave of 1.0 s and one of 0 s get
    // separate records, Wave10 and Wave0.
    SkillSecondary_AttackRadius* Wave(float expansionSeconds)
    {
        return Make<SkillSecondary_AttackRadius>(
            "Records/Skills/Wave" + std::to_string(static_cast<int>(expansionSeconds * 10)) + ".dbr",
            "SkillSecondary_AttackRadius",
            {{"skillTargetRadius", std::vector<float>{10.0f}},
             {"expansionTime", std::vector<float>{expansionSeconds}},
             {"skillManaCost", std::vector<float>{5.0f}},
             {"skillCooldownTime", std::vector<float>{2.0f}},
             {"offensivePhysicalMin", std::vector<float>{10.0f}},
             {"offensivePhysicalMax", std::vector<float>{10.0f}}});
    }
};

// The start broadcasts an empty result at the centre; that result pays the
// mana and starts the cooldown on every machine; while foes wait for the
// sphere the skill cannot be used.
TEST_F(SkillSecondaryRadiusTest, AStartWithoutTargetsCentresOnTheCasterPaysOnceAndHoldsTheSkill)
{
    // All three stand within the radius of 10, so it is the team and not the distance that keeps
    // the ally off the pending list.
    SecondaryTestBody* near = Place(Vec3(3, 0, 0), kSecondaryFoes);
    SecondaryTestBody* far = Place(Vec3(6, 0, 0), kSecondaryFoes);
    SecondaryTestBody* ally = Place(Vec3(2, 0, 0), kSecondaryFriends);
    SkillSecondary_AttackRadius* wave = Wave(1.0f);
    ASSERT_TRUE(near && far && ally && wave);

    // The caster pays here once: 100 - 5 = 95. The later hit result must leave the mana at 95,
    // which the last check of this test confirms.
    wave->ActivateNow(*caster, 0, {}, At(Vec3(0, 0, 0)));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(Sent()[0].targets.empty());
    EXPECT_EQ(Sent()[0].seed, 0u);
    EXPECT_EQ(Sent()[0].origin, caster->GetCoords().GetOrigin());
    EXPECT_FLOAT_EQ(owner.mana, 95.0f);
    EXPECT_TRUE(wave->IsCoolingDown());
    const std::vector<uint32_t>& pending = wave->GetPendingTargets();
    EXPECT_EQ(std::set<uint32_t>(pending.begin(), pending.end()),
              (std::set<uint32_t>{near->GetObjectId(), far->GetObjectId()}));
    EXPECT_FALSE(wave->SetAvailability(*caster, true, true)) << "held while foes wait";
    EXPECT_EQ(wave->GetReason(), Skill_UseQueryCooldown);

    // One unit a second: the near foe at 3 units is reached after 3 s.
    wave->Update(*caster, 2900);
    EXPECT_EQ(Sent().size(), 1u);
    // That makes 3.1 s in all: the sphere is past the near foe at 3 units but still short of the
    // far one at 6.
    wave->Update(*caster, 200);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].targets, std::vector<uint32_t>{near->GetObjectId()});
    EXPECT_FALSE(near->damage.empty());
    EXPECT_TRUE(far->damage.empty());
    EXPECT_FLOAT_EQ(owner.mana, 95.0f) << "hits cost nothing more";
}

TEST_F(SkillSecondaryRadiusTest, WithoutExpansionEveryPendingFoeIsHitOnTheFirstUpdateAroundTheTarget)
{
    // beside is 8 from centre and inside the radius of 10; byCaster is 19 away and outside it,
    // though it stands next to the caster. So the hits tell which point was used as the centre.
    SecondaryTestBody* centre = Place(Vec3(20, 0, 0), kSecondaryFoes);
    SecondaryTestBody* beside = Place(Vec3(28, 0, 0), kSecondaryFoes);
    SecondaryTestBody* byCaster = Place(Vec3(1, 0, 0), kSecondaryFoes);
    SkillSecondary_AttackRadius* wave = Wave(0.0f);
    NotingSecondary* after = Noting("C");
    ASSERT_TRUE(centre && beside && byCaster && wave && after);
    wave->AddSecondarySkill(after->GetObjectId());

    wave->ActivateNow(*caster, 0, {centre->GetObjectId()}, At(Vec3(0, 0, 0)));
    EXPECT_EQ(wave->GetCentre(), centre->GetCoords().GetOrigin()) << "the first listed target is the centre";
    wave->Update(*caster, 16);
    // The first result is the empty start, the second holds the hits; the noting skill below is
    // reached by the hits with their 2 targets and not by the empty start.
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(std::set<uint32_t>(Sent()[1].targets.begin(), Sent()[1].targets.end()),
              (std::set<uint32_t>{centre->GetObjectId(), beside->GetObjectId()}));
    EXPECT_TRUE(wave->GetPendingTargets().empty());
    EXPECT_TRUE(byCaster->damage.empty());
    EXPECT_EQ(NotingSecondary::Calls(), std::vector<std::string>{"hit C 2"});
}

// Each listed target that exists takes the bonus once; the chain goes on.
TEST_F(SkillSecondaryTest, AnInstantBonusGivesEachTargetOneBonus)
{
    auto* bonus = Make<SkillSecondary_Bonus>("Records/Skills/Gift.dbr", "SkillSecondary_Bonus",
                                             {{"skillLifeBonus", std::vector<float>{25.0f}}});
    NotingSecondary* after = Noting("D");
    ASSERT_TRUE(bonus && after);
    bonus->AddSecondarySkill(after->GetObjectId());
    std::vector<SecondaryTestBody*> bodies;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(Place(Vec3(static_cast<float>(2 + i), 0, 0), kSecondaryFriends));
        ASSERT_NE(bodies.back(), nullptr);
        ids.push_back(bodies.back()->GetObjectId());
    }
    // The unknown id is skipped for the bonus but stays in the list handed down, which is why the
    // next skill counts 4 targets for 3 bodies.
    ids.push_back(987654);
    bonus->ActivateNow(*caster, 0, ids, At(Vec3(0, 0, 0)));
    for (SecondaryTestBody* body : bodies)
        EXPECT_EQ(body->bonuses, std::vector<float>{25.0f});
    EXPECT_EQ(NotingSecondary::Calls(), std::vector<std::string>{"hit D 4"});
}

// The first pulse, around the caster, gives the bonus and passes its targets
// on once; later pulses come every second from the place the primary named.
TEST_F(SkillSecondaryTest, ARadiusBuffPulsesFromItsStartingPlaceAndPassesTheFirstPulseOnOnce)
{
    // The buff's own record names this second one, which holds the radius and the life bonus; the
    // skill under test reports this record's name as its own.
    records.Record("Records/Skills/Blessing.dbr", {{"Class", std::string("Skill")},
                                                   {"skillMaxLevel", 4},
                                                   {"skillTargetRadius", std::vector<float>{4.0f}},
                                                   {"skillLifeBonus", std::vector<float>{7.0f}}});
    auto* buff = Make<SkillSecondary_BuffRadius>("Records/Skills/Halo.dbr", "SkillSecondary_BuffRadius",
                                                 {{"buffSkillName", std::string("Records/Skills/Blessing.dbr")}});
    NotingSecondary* after = Noting("E");
    SecondaryTestBody* nearCaster = Place(Vec3(2, 0, 0), kSecondaryFriends);
    SecondaryTestBody* alsoNear = Place(Vec3(-2, 0, 0), kSecondaryFriends);
    SecondaryTestBody* atPlace = Place(Vec3(20, 0, 1), kSecondaryFriends);
    ASSERT_TRUE(buff && after && nearCaster && alsoNear && atPlace);
    buff->AddSecondarySkill(after->GetObjectId());
    EXPECT_STREQ(buff->GetObjectName(), "Records/Skills/Blessing.dbr");
    EXPECT_FALSE(buff->IsRepeatable());

    // The place named is 20 units from the caster, so the two centres cannot be confused: the
    // friends at 2 and -2 lie within 4 of the caster, while atPlace lies 1 from the named place.
    buff->PrimaryActivateNow(*caster, 0, {}, At(Vec3(20, 0, 0)));
    ASSERT_EQ(owner.loopback.actives.size(), 1u);
    EXPECT_TRUE(owner.loopback.actives[0].active);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(Sent()[0].useWeapon) << "the flag marks the first pulse";
    // A reference into the first sent result; it is read before the next pulse, since a growing
    // vector may move its elements.
    const std::vector<uint32_t>& first = Sent()[0].targets;
    EXPECT_NE(std::find(first.begin(), first.end(), nearCaster->GetObjectId()), first.end());
    EXPECT_EQ(std::find(first.begin(), first.end(), atPlace->GetObjectId()), first.end());
    EXPECT_EQ(nearCaster->bonuses, std::vector<float>{7.0f});
    EXPECT_EQ(alsoNear->bonuses, std::vector<float>{7.0f});
    EXPECT_EQ(NotingSecondary::Calls(),
              (std::vector<std::string>{"start E", "hit E " + std::to_string(first.size())}))
        << "one start and one hit, however many friends";

    buff->Update(*caster, 999);
    EXPECT_EQ(Sent().size(), 1u);
    // 999 + 1 makes the full 1000 ms of a period. This pulse starts from the named place, so it
    // finds atPlace alone; the friends near the caster are at least 18 units away.
    buff->Update(*caster, 1);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_FALSE(Sent()[1].useWeapon);
    EXPECT_EQ(Sent()[1].targets, std::vector<uint32_t>{atPlace->GetObjectId()});
    EXPECT_TRUE(atPlace->bonuses.empty()) << "later pulses buff rather than give";

    buff->PrimaryStop(*caster);
    EXPECT_FALSE(buff->IsActive());
    buff->Update(*caster, 5000);
    EXPECT_EQ(Sent().size(), 2u);
}

class SkillSecondaryChainTest : public SkillSecondaryTest
{
protected:
    // made gives each chain its own record, since one test builds two with different values. Up to
    // 5 steps are allowed, more than the three foes there are. Without bolts the lightningName
    // field is left out.
    SkillSecondary_ChainLightning* Chain(float chance, float gap, bool bolts)
    {
        std::vector<Field> fields{{"sparkChance", std::vector<float>{chance}},
                                  {"sparkGap", std::vector<float>{gap}},
                                  {"sparkMaxNumber", std::vector<int32_t>{5}},
                                  {"offensivePhysicalMin", std::vector<float>{10.0f}},
                                  {"offensivePhysicalMax", std::vector<float>{10.0f}}};
        if (bolts)
            fields.push_back({"lightningName", std::string(kSecondaryBolt)});
        return Make<SkillSecondary_ChainLightning>("Records/Skills/Chain" + std::to_string(made++) + ".dbr",
                                                   "SkillSecondary_ChainLightning", fields);
    }
    // Three foes three units apart along a line from the caster.
    void Line()
    {
        // The foes stand at x 3, 6 and 9. ASSERT works only in a function returning void, and on
        // failure it leaves this helper, not the test that called it.
        for (int i = 1; i <= 3; ++i) {
            foes.push_back(Place(Vec3(3.0f * static_cast<float>(i), 0, 0), kSecondaryFoes));
            ASSERT_NE(foes.back(), nullptr);
        }
    }
    std::vector<uint32_t> FoeIds() const
    {
        std::vector<uint32_t> ids;
        for (const SecondaryTestBody* foe : foes)
            ids.push_back(foe->GetObjectId());
        return ids;
    }
    static Lightning* Bolt(uint32_t id) { return ObjectManager::Get()->GetObject<Lightning>(id); }

    int made = 0;
    std::vector<SecondaryTestBody*> foes;
};

// A step whose draw fails adds nothing; with every draw failing nothing is
// sent. The first successful step that finds nobody ends the search: one
// draw, however many steps were left.
TEST_F(SkillSecondaryChainTest, FailedDrawsSendNothingAndAnEmptySearchEndsTheSteps)
{
    Line();
    ScopedGameSeed seed(7);
    SkillSecondary_ChainLightning* never = Chain(0.0f, 5.0f, false);
    ASSERT_NE(never, nullptr);
    never->ActivateNow(*caster, 0, {}, At(Vec3(0, 0, 0)));
    EXPECT_TRUE(Sent().empty());

    // The chance is 100, but with a gap of 1 and a start 40 units from the caster there is nobody
    // to find.
    SkillSecondary_ChainLightning* lonely = Chain(100.0f, 1.0f, false);
    ASSERT_NE(lonely, nullptr);
    // A copy of the game's generator makes exactly one draw of the same range; equal states
    // afterwards mean that the skill drew once, although five steps were allowed.
    RandomUniform expected;
    expected.SetState(rules->GetRandomGen().GetState());
    expected.IGenerate(0, 100);
    lonely->ActivateNow(*caster, 0, {}, At(Vec3(-40, 0, 0)));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(rules->GetRandomGen().GetState(), expected.GetState()) << "one draw, then the steps end";
}

// The chain picks foe after foe from the last one reached; one link grows a
// line per update, strikes when it arrives, and the lines fade from the start.
TEST_F(SkillSecondaryChainTest, AChainGrowsOneLinkPerUpdateAndFadesFromTheStart)
{
    Line();
    ScopedGameSeed seed(3);
    // With foes 3 apart and a gap of 4 just the next foe is in reach at each step, so the order of
    // the targets is fixed: from 0 to 3, then 6, then 9. The fourth of the five steps finds nobody
    // new.
    SkillSecondary_ChainLightning* chain = Chain(100.0f, 4.0f, true);
    ASSERT_NE(chain, nullptr);
    chain->ActivateNow(*caster, 0, {}, At(Vec3(0, 0, 0)));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].targets, FoeIds());

    const auto& links = chain->GetLinks();
    ASSERT_EQ(links.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(links[i].bolt, 0u) << i;
        EXPECT_EQ(links[i].start, i == 0 ? At(Vec3(0, 0, 0)) : links[i - 1].end) << i;
        EXPECT_FALSE(links[i].done);
        EXPECT_TRUE(foes[i]->damage.empty()) << "struck only when the line arrives";
        Lightning* bolt = Bolt(links[i].bolt);
        ASSERT_NE(bolt, nullptr);
        EXPECT_FALSE(bolt->HasReachedTarget());
        chain->Update(*caster, 16);
        EXPECT_TRUE(foes[i]->damage.empty());
        // The test moves the bolt on itself; after 200 ms it has arrived, but the foe is struck
        // only at the chain's next update, which looks at the bolt.
        static_cast<Entity*>(bolt)->Update(200);
        EXPECT_TRUE(bolt->HasReachedTarget());
        chain->Update(*caster, 16);
        EXPECT_TRUE(links[i].done);
        EXPECT_FALSE(foes[i]->damage.empty()) << i;
        if (i + 1 < 3) {
            EXPECT_EQ(links[i + 1].bolt, 0u) << "the next line waits for the next update";
            chain->Update(*caster, 16);
        }
    }
    chain->Update(*caster, 16);
    ASSERT_TRUE(chain->IsDecaying());

    // A result while the chain still shows is dropped.
    chain->TargetResult(*caster, {foes[0]->GetObjectId()}, WorldCoords::Translation(At(Vec3(0, 0, 0))), 1, 0,
                        false);
    EXPECT_EQ(links.size(), 3u);

    // The ids are copied because the links, and with them the bolt ids, are gone once the chain
    // has faded.
    std::vector<uint32_t> bolts{links[0].bolt, links[1].bolt, links[2].bolt};
    for (const uint32_t id : bolts)
        static_cast<Entity*>(Bolt(id))->Update(16);
    chain->Update(*caster, 16);
    EXPECT_FALSE(Bolt(bolts[0])->IsPaused()) << "the first line fades first";
    EXPECT_TRUE(Bolt(bolts[1])->IsPaused());
    for (const uint32_t id : bolts) {
        // A bolt lives 0.8 s, so 5 frames of 200 ms are enough to end it; Flush removes it and the
        // chain's update then lets the next one run. The bolt is looked up anew each time, as it
        // may have gone in the frame before.
        for (int frame = 0; frame < 5 && Bolt(id) != nullptr; ++frame) {
            static_cast<Entity*>(Bolt(id))->Update(200);
            Flush();
            chain->Update(*caster, 16);
        }
        EXPECT_EQ(Bolt(id), nullptr);
    }
    chain->Update(*caster, 16);
    EXPECT_TRUE(links.empty());
    EXPECT_FALSE(chain->IsDecaying());
}

// Without a bolt record a link counts as arrived and strikes at the next
// update; a link whose target vanished is passed by, and the line after it
// starts where the last line arrived.
TEST_F(SkillSecondaryChainTest, WithoutBoltsLinksStrikeAtTheNextUpdateAndAVanishedLinkIsPassedBy)
{
    Line();
    ScopedGameSeed seed(5);
    SkillSecondary_ChainLightning* chain = Chain(100.0f, 4.0f, false);
    ASSERT_NE(chain, nullptr);
    chain->ActivateNow(*caster, 0, {}, At(Vec3(0, 0, 0)));
    ASSERT_EQ(Sent().size(), 1u);
    const auto& links = chain->GetLinks();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_TRUE(foes[0]->damage.empty());
    chain->Update(*caster, 16);
    EXPECT_FALSE(foes[0]->damage.empty());

    // After the flush the id finds nothing, which is what the chain meets at its second link. The
    // pointer in foes[1] is dead from here on, so neither it nor FoeIds may be used again in this
    // test.
    world.RemoveEntity(foes[1]);
    ObjectManager::Get()->DestroyObjectEx(foes[1], __FILE__, __LINE__);
    Flush();
    // This update passes the second link without a strike; the third then starts from the end of
    // the first, at the foe at x 3, rather than from a place no line reached.
    chain->Update(*caster, 16);
    EXPECT_TRUE(links[1].done);
    EXPECT_EQ(links[2].start, links[0].end) << "the last reached end";
    chain->Update(*caster, 16);
    EXPECT_FALSE(foes[2]->damage.empty());
    // The first of these two updates starts the decay, the second clears the links, there being no
    // bolts to wait for.
    chain->Update(*caster, 16);
    chain->Update(*caster, 16);
    EXPECT_TRUE(links.empty()) << "no lines to fade: a new chain may start";
}

// One draw decides; the picks never repeat and leave out the primary's own
// targets; bolts that cannot be made count as arrived.
TEST_F(SkillSecondaryChainTest, AForkPicksEachFoeOnceAndStrikesWhenItsBoltsArrive)
{
    Line();
    // This foe is well inside the gap of 20, so only its being the primary's target keeps it out
    // of the picks. Six picks are allowed but just three foes remain, and the size check shows
    // that the free places are not filled with repeats.
    SecondaryTestBody* struck = Place(Vec3(1, 0, 1), kSecondaryFoes);
    ASSERT_NE(struck, nullptr);
    ScopedGameSeed seed(11);
    auto* fork = Make<SkillSecondary_ForkLightning>("Records/Skills/Fork.dbr", "SkillSecondary_ForkLightning",
                                                    {{"sparkChance", std::vector<float>{100.0f}},
                                                     {"sparkGap", std::vector<float>{20.0f}},
                                                     {"sparkMaxNumber", std::vector<int32_t>{6}},
                                                     {"offensivePhysicalMin", std::vector<float>{10.0f}},
                                                     {"offensivePhysicalMax", std::vector<float>{10.0f}}});
    ASSERT_NE(fork, nullptr);
    fork->ActivateNow(*caster, struck->GetObjectId(), {}, At(Vec3(0, 0, 0)));
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint32_t> foeIds = FoeIds();
    EXPECT_EQ(std::set<uint32_t>(Sent()[0].targets.begin(), Sent()[0].targets.end()),
              std::set<uint32_t>(foeIds.begin(), foeIds.end()));
    EXPECT_EQ(Sent()[0].targets.size(), 3u) << "no foe twice";
    EXPECT_EQ(fork->GetLinks().size(), 3u);
    // No lightning record is given, so all three links count as arrived, and one update strikes
    // every foe in the line and empties the list, without the one-by-one order of a chain.
    fork->Update(*caster, 16);
    EXPECT_TRUE(fork->GetLinks().empty());
    for (const SecondaryTestBody* foe : foes)
        EXPECT_FALSE(foe->damage.empty());
    EXPECT_TRUE(struck->damage.empty());
}

// The pets just spawned have the named skill raised by the modifier's level.
TEST_F(SkillSecondaryTest, APetModifierRaisesTheSpawnedPetsNamedSkill)
{
    const std::string howl = "Records/Skills/Howl.dbr";
    records.Record(howl, {{"Class", std::string("Skill")}, {"skillMaxLevel", 10}});
    records.Record("Records/Test/PetSkills.dbr",
                   {{"skillName1", howl}, {"skillLevel1", std::vector<int32_t>{1}}});
    auto* modifier = Make<SkillSecondary_PetModifier>("Records/Skills/Pack.dbr", "SkillSecondary_PetModifier",
                                                      {{"petSkillName", howl}});
    SecondaryTestBody* pet = Place(Vec3(2, 0, 0), kSecondaryFriends);
    ASSERT_TRUE(modifier && pet);
    // The pet learns the skill at level 1 from its own tree; the modifier at level 2 adds 2, so 3
    // is expected. The record allows up to 10, so the limit plays no part.
    modifier->SetSkillLevel(2);
    pet->GetSkillManager().LoadSkills("Records/Test/PetSkills.dbr", 1);
    const uint32_t skillId = pet->GetSkillManager().FindSkillId(howl);
    ASSERT_NE(skillId, 0u);
    modifier->ActivateNow(*caster, 0, {pet->GetObjectId(), 987654}, At(Vec3(0, 0, 0)));
    EXPECT_EQ(ObjectManager::Get()->GetObject<Skill>(skillId)->GetSkillLevel(), 3);
}

// Where no free points are found no pet is made and nothing is sent.
TEST_F(SkillSecondaryTest, APetSpawnWhosePointSearchFailsSendsNothing)
{
    // Spawns are kept apart from the other results, so the check looks at the loopback's spawn
    // list and not at Sent.
    auto* spawn = Make<SkillSecondary_PetSpawn>("Records/Skills/Brood.dbr", "SkillSecondary_PetSpawn",
                                                {{"petLimit", std::vector<int32_t>{2}},
                                                 {"spawnObjects", std::vector<std::string>{kSecondaryBody}}});
    ASSERT_NE(spawn, nullptr);
    spawn->PrimaryActivateNow(*caster, 0, {}, At(Vec3(0, 0, 0)));
    EXPECT_TRUE(owner.loopback.spawns.empty());
}

} // namespace
} // namespace GAME
