/*
 * Gives buffs to characters in three ways, by the skill manager's own command, by an offer to the
 * host and by a cast skill, and checks what the host then has: the buff object, its modifiers, its
 * share of resistance and skill bonus, and its list entry. After a new cast, level 0, spent time,
 * death or a dispel the tests ask whether the buff is gone again. The contagion test adds the
 * spread from one host to others. Time is moved by explicit Update and Frame calls, so limits can
 * be checked to the millisecond.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeAccumulator.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Buffs/SkillBuff_Contageous.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

constexpr const char* kWard = "Records/Skills/Buffs/Ward.dbr";
constexpr const char* kWardPlus = "Records/Skills/Buffs/WardPlus.dbr";
constexpr const char* kWardMore = "Records/Skills/Buffs/WardMore.dbr";
constexpr const char* kStrike = "Records/Skills/Buffs/Strike.dbr";

// Buffs as their hosts' skill managers keep them: made from records by the
// replicated command, found by name, counted in the host's attributes and
// taken away again by a new cast, by level 0, by time, by dispels or death.
class SkillBuffHostTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        // The values differ by level, so a total tells which level is at work: level 2 gives 20
        // trap resistance and 2 to all skills.
        records.Record(kWard, {{"Class", std::string("SkillBuff")},
                               {"skillMaxLevel", 3},
                               {"allSkillEnhancement", std::vector<int32_t>{1, 2, 3}},
                               {"defensiveTrap", std::vector<float>{10.0f, 20.0f, 30.0f}}});
        records.Record(kWardPlus, {{"Class", std::string("Skill_Modifier")},
                                   {"skillMaxLevel", 3},
                                   {"defensiveTrap", std::vector<float>{5.0f, 6.0f, 7.0f}}});
        // A value of 50 lies far from the other modifier's 5 to 7, so a total also shows which
        // modifier is attached.
        records.Record(kWardMore, {{"Class", std::string("Skill_Modifier")},
                                   {"skillMaxLevel", 3},
                                   {"defensiveTrap", std::vector<float>{50.0f}}});
        records.Record(kStrike, {{"Class", std::string("SkillActivated")}, {"skillMaxLevel", 3}});
    }
    void TearDown() override
    {
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Writes the character's record, mounts it and places the character. With controlled false the
    // manager is not made the controlling one, so the character stands for one that another
    // machine decides. The result can be null, and callers assert on it.
    Character* Host(const std::string& name, const Vec3& where, bool controlled = true)
    {
        const std::string path = "Records/Test/" + name + ".dbr";
        records.Record(path, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f}});
        Mount();
        // Made with the first host and kept for later ones, since a test may place several.
        if (rules == nullptr)
            MakeGameEngine();
        Character* host = PlaceCharacter(path, where);
        if (host != nullptr && controlled)
            host->GetSkillManager().SetAsControllingManager();
        return host;
    }

    static float TrapResistance(const Character& host)
    {
        // A new accumulator for each reading, so no earlier sum is carried into the next total.
        CombatAttributeAccumulator defense;
        host.GetSkillManager().GetDefenseAttributes(defense);
        return defense.GetTotalDefenseType(CombatAttributeType_Trap);
    }

    static SkillBuffTransfer Transfer(const std::string& name, unsigned level, int ttl, uint32_t caster)
    {
        SkillBuffTransfer transfer;
        transfer.skillName = name;
        transfer.level = level;
        transfer.timeToLive = ttl;
        transfer.casterId = caster;
        return transfer;
    }

    static bool Exists(uint32_t id) { return ObjectManager::Get()->GetObject(id) != nullptr; }
};

TEST_F(SkillBuffHostTest, ASecondCastReplacesTheFirstAndLevelZeroRemovesIt)
{
    Character* host = Host("Host", Vec3(1, 0, 1));
    ASSERT_NE(host, nullptr);
    SkillManager& skills = host->GetSkillManager();
    // A bonus from elsewhere shows whether the buff's own one is taken back
    // exactly once.
    skills.SetAllSkillAugment(5, "Records/Items/Ring.dbr");

    // After the name come the buff's level, two pairs of modifier and modifier level, the time to
    // live in milliseconds and the caster's id. An empty name leaves a modifier place unused. The
    // caster id 77 is only stored and read back; no such object is made here.
    skills.CreateRemoveSkillBuff(0, kWard, 1, kWardPlus, 1, "", 0, 5000, 77);
    ASSERT_TRUE(skills.IsSkillBuffActive("records\\skills\\buffs\\WARD.dbr")) << "any case, either separator";
    const uint32_t first = skills.FindSkillId(kWard);
    auto* firstBuff = ObjectManager::Get()->GetObject<SkillBuff>(first);
    ASSERT_NE(firstBuff, nullptr);
    ASSERT_EQ(firstBuff->GetModifiers().size(), 1u);
    // The ids are kept because the next cast destroys both objects. After it firstBuff must not be
    // used, and only a lookup by id can tell that they are gone.
    const uint32_t firstModifier = firstBuff->GetModifiers()[0];
    EXPECT_EQ(firstBuff->GetCurrentLevel(), 1u);
    EXPECT_EQ(firstBuff->GetTimeToLive(), 5000);
    EXPECT_EQ(firstBuff->GetCasterId(), 77u);
    EXPECT_EQ(skills.GetUITempSkillList(), std::vector<uint32_t>{first});
    EXPECT_EQ(skills.GetAllSkillAugment(), 6u);
    EXPECT_FLOAT_EQ(TrapResistance(*host), 15.0f) << "the buff's share and its modifier's";

    // The same record at level 2 with the other modifier: 20 + 50 = 70 resistance, and 5 + 2 = 7
    // for all skills. If the first buff's bonus were not taken back, the second figure would be 8.
    skills.CreateRemoveSkillBuff(0, kWard, 2, kWardMore, 1, "", 0, 8000, 78);
    const uint32_t second = skills.FindSkillId(kWard);
    auto* secondBuff = ObjectManager::Get()->GetObject<SkillBuff>(second);
    ASSERT_NE(secondBuff, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(firstModifier));
    EXPECT_EQ(skills.GetUITempSkillList(), std::vector<uint32_t>{second}) << "one entry per record";
    EXPECT_EQ(secondBuff->GetCurrentLevel(), 2u);
    EXPECT_EQ(secondBuff->GetTimeToLive(), 8000);
    EXPECT_EQ(secondBuff->GetCasterId(), 78u);
    EXPECT_EQ(skills.GetAllSkillAugment(), 7u);
    EXPECT_FLOAT_EQ(TrapResistance(*host), 70.0f);

    // Level 0 turns the same command into a removal. The ring's 5 must survive it, while the
    // buff's 2 and the whole 70 of resistance go.
    skills.CreateRemoveSkillBuff(0, kWard, 0, "", 0, "", 0, 0, 78);
    EXPECT_FALSE(skills.IsSkillBuffActive(kWard));
    EXPECT_EQ(skills.FindSkillId(kWard), 0u);
    EXPECT_TRUE(skills.GetUITempSkillList().empty());
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(skills.GetAllSkillAugment(), 5u);
    EXPECT_FLOAT_EQ(TrapResistance(*host), 0.0f);
}

// Names come from other machines: only a plain database record of a buff
// kind becomes an object, and a modifier only of a modifier kind.
TEST_F(SkillBuffHostTest, OnlyAPlainDatabaseRecordOfABuffKindBecomesABuff)
{
    const char* kClimbing = "Records/Skills/../Skills/Buffs/Climb.dbr";
    const char* kRooted = "/Records/Skills/Buffs/Rooted.dbr";
    const char* kDrive = "C:/Records/Skills/Buffs/Drive.dbr";
    // These records really exist, so it is the form of the path that gets them refused and not a
    // failed lookup. The climbing path even leads back into the same folder and is refused all the
    // same.
    for (const char* path : {kClimbing, kRooted, kDrive})
        records.Record(path, {{"Class", std::string("SkillBuff")}, {"skillMaxLevel", 3}});
    Character* host = Host("Host", Vec3(1, 0, 1));
    ASSERT_NE(host, nullptr);
    SkillManager& skills = host->GetSkillManager();

    const struct
    {
        const char* record;
        const char* why;
    } dropped[] = {{kClimbing, "climbs the tree"},
                   {kRooted, "absolute"},
                   {kDrive, "names a drive"},
                   {kStrike, "not a buff kind"},
                   {kWardPlus, "a modifier, not a buff"},
                   {"Records/Skills/Buffs/Nowhere.dbr", "not in the database"},
                   {"", "no name"}};
    for (const auto& c : dropped) {
        // The number of objects is compared as well, which would show an object that was made
        // first and then left behind after the refusal.
        const unsigned before = ObjectManager::Get()->GetNumObjects();
        skills.CreateRemoveSkillBuff(0, c.record, 1, "", 0, "", 0, 0, 1);
        EXPECT_FALSE(skills.IsSkillBuffActive(c.record)) << c.why;
        EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before) << c.why << ": nothing made";
    }

    // A modifier of the wrong kind leaves its place empty; the buff stays.
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    // The wrong kind sits in the first modifier place and the right one in the second, to show
    // that a refused first modifier does not stop the second.
    skills.CreateRemoveSkillBuff(0, kWard, 1, kStrike, 1, kWardPlus, 2, 0, 1);
    auto* ward = ObjectManager::Get()->GetObject<SkillBuff>(skills.FindSkillId(kWard));
    ASSERT_NE(ward, nullptr);
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before + 2) << "the buff and the one modifier";
    ASSERT_EQ(ward->GetModifiers().size(), 1u);
    // The accepted modifier stands at index 0 though it was passed second, so the list has no gap
    // for the refused one.
    EXPECT_EQ(std::string(ObjectManager::Get()->GetObject(ward->GetModifiers()[0])->GetObjectName()), kWardPlus);
}

// Offered through the host's controlling machine, a buff runs out there and
// asks for its own removal, which every machine then executes.
TEST_F(SkillBuffHostTest, ABuffOfferedToItsHostLivesItsTimeAndGoesWithItsHostsDeath)
{
    Character* host = Host("Host", Vec3(1, 0, 1));
    Character* elsewhere = Host("Elsewhere", Vec3(3, 0, 1), false);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    SkillManager& skills = host->GetSkillManager();

    // This host was placed with controlled false, so the offer must have no effect on it.
    elsewhere->ControllerAddSkillBuff(Transfer(kWard, 1, 1000, 5), {}, false);
    EXPECT_FALSE(elsewhere->IsSkillBuffActive(kWard)) << "its own machine decides";

    host->ControllerAddSkillBuff(Transfer(kWard, 1, 1000, 5), {}, false);
    ASSERT_TRUE(host->IsSkillBuffActive(kWard));
    // The buff is removed only once its time is exceeded: 1000 ms bring it to the limit, and the
    // single millisecond after that ends it.
    skills.Update(1000);
    EXPECT_TRUE(host->IsSkillBuffActive(kWard)) << "exactly used up is not yet past";
    skills.Update(1);
    EXPECT_FALSE(host->IsSkillBuffActive(kWard));
    EXPECT_TRUE(skills.GetUITempSkillList().empty());

    // No ring is worn in this test, so the 2 checked below is the level 2 buff's own bonus, and
    // death must bring it back to 0.
    host->ControllerAddSkillBuff(Transfer(kWard, 2, 0, 5), {}, false);
    const uint32_t lasting = skills.FindSkillId(kWard);
    ASSERT_NE(lasting, 0u);
    EXPECT_EQ(skills.GetAllSkillAugment(), 2u);
    skills.ImDead();
    EXPECT_FALSE(host->IsSkillBuffActive(kWard));
    EXPECT_FALSE(Exists(lasting));
    EXPECT_EQ(skills.GetAllSkillAugment(), 0u);
    EXPECT_FLOAT_EQ(TrapResistance(*host), 0.0f);
}

TEST_F(SkillBuffHostTest, DispelsTakeTheirOwnKindUnlessTheRecordForbidsIt)
{
    // Each dispel takes one class: the buff dispel SkillBuff_Passive, the debuff dispel
    // SkillBuff_Debuf. The crossed pairs leave the buff in place, as does notDispelable, and a
    // plain SkillBuff is not taken by the buff dispel.
    const struct
    {
        const char* className;
        bool notDispelable;
        bool debuffDispel;
        bool removed;
    } cases[] = {{"SkillBuff_Passive", false, false, true}, {"SkillBuff_Passive", true, false, false},
                 {"SkillBuff_Passive", false, true, false}, {"SkillBuff_Debuf", false, true, true},
                 {"SkillBuff_Debuf", true, true, false},    {"SkillBuff_Debuf", false, false, false},
                 {"SkillBuff", false, false, false}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string record = "Records/Skills/Buffs/Dispel" + std::to_string(n) + ".dbr";
        records.Record(record, {{"Class", std::string(c.className)},
                                {"skillMaxLevel", 1},
                                {"notDispelable", c.notDispelable}});
        // The record above and the host share one number, so n is raised only here, after both
        // names are built. A new host for each row keeps buffs left by earlier rows out of the
        // result.
        Character* host = Host("Dispelled" + std::to_string(n++), Vec3(1, 0, 1));
        ASSERT_NE(host, nullptr);
        host->ControllerAddSkillBuff(Transfer(record, 1, 0, 5), {}, false);
        ASSERT_TRUE(host->IsSkillBuffActive(record)) << c.className;
        if (c.debuffDispel)
            host->DispelSkillDeBuffs();
        else
            host->DispelSkillBuffs();
        EXPECT_EQ(!host->IsSkillBuffActive(record), c.removed)
            << c.className << (c.notDispelable ? " not dispelable" : "")
            << (c.debuffDispel ? " by the debuff dispel" : " by the buff dispel");
    }
}

// Limit 2 and one spread: the first spread infects two valid allies, then
// the contagion spreads no more; each infected host is immune for three
// times the infection and four seconds more.
TEST_F(SkillBuffHostTest, AContagionInfectsUpToItsLimitOnceAndLeavesItsHostsImmune)
{
    const char* kPlague = "Records/Skills/Buffs/Plague.dbr";
    records.Record(kPlague, {{"Class", std::string("SkillBuff_Contageous")},
                             {"skillMaxLevel", 1},
                             {"contagionInterval", std::vector<float>{1.0f}},
                             {"contagionRadius", std::vector<float>{10.0f}},
                             {"contagionLimit", std::vector<int32_t>{2}},
                             {"contagionMaxSpread", std::vector<int32_t>{1}},
                             {"skillActiveDuration", std::vector<float>{5.0f}}});
    // The four allies stand 1 from the sick host and the foe about 1.4, all within the radius of
    // 10; Far is 35 away. Each of Immune, Foe and Far thus has one reason of its own to be passed
    // over.
    Character* host = Host("Sick", Vec3(5, 0, 5));
    Character* immune = Host("Immune", Vec3(6, 0, 5));
    Character* first = Host("First", Vec3(5, 0, 6));
    Character* second = Host("Second", Vec3(4, 0, 5));
    Character* third = Host("Third", Vec3(5, 0, 4));
    Character* foe = Host("Foe", Vec3(6, 0, 6));
    Character* far = Host("Far", Vec3(40, 0, 5));
    for (Character* c : {host, immune, first, second, third, foe, far}) {
        ASSERT_NE(c, nullptr);
        c->SetTeam(c == foe ? TeamManager::DefaultMonsterTeam() : TeamManager::DefaultPlayerTeam());
    }
    immune->SetImmuneToPlagueTime(60000);
    Frame(1);

    // The caster id 99 differs from the host's own id, so the check further down can tell whether
    // a passed-on buff names the host that spread it or the first caster.
    host->GetSkillManager().CreateRemoveSkillBuff(0, kPlague, 1, "", 0, "", 0, 5000, 99);
    ASSERT_TRUE(host->IsSkillBuffActive(kPlague));
    EXPECT_TRUE(host->IsImmuneToPlague());

    // Only the sick host's manager is moved on: 999 ms stay just below the interval of 1.0 s, and
    // the 1 ms further down reaches it. The others get no Update, so a caught buff still has its
    // full 5000 ms.
    host->GetSkillManager().Update(999);
    std::vector<Character*> infected;
    for (Character* c : {immune, first, second, third, foe, far})
        if (c->IsSkillBuffActive(kPlague))
            infected.push_back(c);
    EXPECT_TRUE(infected.empty()) << "not before its interval";

    host->GetSkillManager().Update(1);
    // Starts from the list that was just found empty, so its size is the number infected in this
    // one spread.
    for (Character* c : {immune, first, second, third, foe, far})
        if (c->IsSkillBuffActive(kPlague))
            infected.push_back(c);
    // Only the number is fixed by the limit. Which two of First, Second and Third catch it is left
    // open, so the checks go by the list and not by names.
    ASSERT_EQ(infected.size(), 2u) << "two of the three valid allies";
    for (Character* c : infected) {
        EXPECT_NE(c, immune);
        EXPECT_NE(c, foe);
        EXPECT_NE(c, far);
        auto* caught = ObjectManager::Get()->GetObject<SkillBuff>(c->GetSkillManager().FindSkillId(kPlague));
        ASSERT_NE(caught, nullptr);
        EXPECT_EQ(caught->GetCasterId(), host->GetObjectId()) << "passed on by its host";
        EXPECT_EQ(caught->GetTimeToLive(), 5000) << "the record's active duration";
    }

    // Everyone is uninfected again, yet the first host spreads no more.
    for (Character* c : infected)
        c->GetSkillManager().CreateRemoveSkillBuff(0, kPlague, 0, "", 0, "", 0, 0, 0);
    // Several intervals pass at once. The ally passed over at first gained no immunity from this
    // plague, so it is the one on which a second spread would show.
    host->GetSkillManager().Update(5000);
    for (Character* c : {first, second, third})
        EXPECT_FALSE(c->IsSkillBuffActive(kPlague)) << "its spreads are used up";

    // 3 × 5000 + 4000 = 19000 ms. The frames add up to 18000 and then 19100, one reading on either
    // side of that limit.
    EXPECT_EQ(SkillBuff_Contageous::ImmunityTime(5000), 19000);
    Frame(18000);
    EXPECT_TRUE(infected[0]->IsImmuneToPlague());
    Frame(1100);
    EXPECT_FALSE(infected[0]->IsImmuneToPlague()) << "immune for 19 s";
}

// A cast gives the target the buff at the casting skill's level with the
// caster's two modifiers of that skill, through the target's own machine;
// a caster cannot force a buff whose hands do not qualify.
TEST_F(SkillBuffHostTest, ASkillGivesItsBuffAtItsLevelWithItsModifiersToTheTarget)
{
    const char* kBlessing = "Records/Skills/Blessing.dbr";
    const char* kTwinBlessing = "Records/Skills/TwinBlessing.dbr";
    records.Record(kBlessing, {{"Class", std::string("SkillActivated")}, {"skillMaxLevel", 3}});
    records.Record(kTwinBlessing,
                   {{"Class", std::string("SkillActivated")}, {"skillMaxLevel", 3}, {"dualWieldOnly", true}});
    Character* caster = Host("Priest", Vec3(1, 0, 1));
    Character* target = Host("Knight", Vec3(2, 0, 1));
    ASSERT_NE(caster, nullptr);
    ASSERT_NE(target, nullptr);
    // The first two rows differ only in the debuff flag and must give the same result. In the
    // third the skill asks for two wielded weapons, which this caster was not given, so the target
    // must stay without the buff.
    const struct
    {
        const char* skillRecord;
        bool debuff;
        bool given;
    } cases[] = {{kBlessing, false, true}, {kBlessing, true, true}, {kTwinBlessing, false, false}};
    for (const auto& c : cases) {
        auto* blessing = ObjectManager::Get()->CreateObjectFromFile<SkillActivated>(c.skillRecord);
        auto* plus = ObjectManager::Get()->CreateObjectFromFile<Skill>(kWardPlus);
        auto* more = ObjectManager::Get()->CreateObjectFromFile<Skill>(kWardMore);
        ASSERT_NE(blessing, nullptr);
        ASSERT_NE(plus, nullptr);
        ASSERT_NE(more, nullptr);
        // The cast gives the list a single pointer type; without it SkillActivated and Skill
        // pointers would be mixed and the loop would not compile.
        for (Skill* skill : {static_cast<Skill*>(blessing), plus, more})
            caster->GetSkillManager().AddSkillId(skill->GetObjectId());
        // Three different levels, 2 for the skill, 3 and 1 for the modifiers, so a level taken
        // from the wrong skill would show in the checks below.
        blessing->SetSkillLevel(2);
        plus->SetSkillLevel(3);
        more->SetSkillLevel(1);
        blessing->AddModifier(plus->GetObjectId());
        blessing->AddModifier(more->GetObjectId());

        blessing->ApplyBuffOnTarget(*caster, *target, kWard, 3000, c.debuff);
        ASSERT_EQ(target->IsSkillBuffActive(kWard), c.given) << c.skillRecord << " debuff " << c.debuff;
        // A refused buff leaves nothing to inspect or to take off, so the rest of the round is
        // skipped.
        if (!c.given)
            continue;
        auto* ward = ObjectManager::Get()->GetObject<SkillBuff>(target->GetSkillManager().FindSkillId(kWard));
        ASSERT_NE(ward, nullptr);
        EXPECT_EQ(ward->GetCurrentLevel(), 2u);
        EXPECT_EQ(ward->GetTimeToLive(), 3000);
        EXPECT_EQ(ward->GetCasterId(), caster->GetObjectId());
        ASSERT_EQ(ward->GetModifiers().size(), 2u);
        std::string name;
        unsigned level = 0;
        // Index 0 is the modifier that was added first. Name and level are written into the two
        // variables, which are used again for index 1, so the result is asserted before they are
        // read.
        ASSERT_TRUE(ward->GetModifierInfo(0, name, level));
        EXPECT_EQ(name, kWardPlus);
        EXPECT_EQ(level, 3u);
        ASSERT_TRUE(ward->GetModifierInfo(1, name, level));
        EXPECT_EQ(name, kWardMore);
        EXPECT_EQ(level, 1u);
        // Taken off as the target's machine does, so it may be given again.
        target->GetSkillManager().GetSkillServices()->RemoveSkillBuff(kWard);
        ASSERT_FALSE(target->IsSkillBuffActive(kWard));
    }
}

} // namespace
} // namespace GAME
