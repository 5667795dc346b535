/*
 * Checks how a buff behaves on a living character: how much damage it lets through, when it asks
 * to be removed, and how it holds or hurts its host. MakeBuff writes a record for the buff and one
 * for the host, creates both, and gives the buff its manager, level, caster and time before
 * installing it. A test then drives the buff by hand through ModifyDamage, Update or a new active
 * state. Requests for removal go through the owner's services into a log that removes nothing, so
 * the test or TearDown must uninstall the buff.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Skills/Buffs/SkillBuff_BuffImmobilize.h"
#include "Game/Skills/Buffs/SkillBuff_DebufTrap.h"
#include "Game/Skills/Buffs/SkillBuff_PassiveShield.h"
#include "Game/Skills/SkillBuff.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ScriptedSkillManager.h"

namespace GAME {
namespace {

using Field = GameRecordWriter::Field;

const CombatAttributeType kPhysical = static_cast<CombatAttributeType>(2);
const CombatAttributeType kFire = static_cast<CombatAttributeType>(6);

// Services that note which buffs were asked to go.
class RemovalLog : public SkillServicesLog
{
public:
    // The request is only noted and the buff stays installed, which lets a test count repeated
    // requests from the same buff.
    void RemoveSkillBuff(const std::string& name) override { removed.push_back(name); }
    std::vector<std::string> removed;
};

class BuffOwner : public ScriptedSkillManager
{
public:
    // With controlling off there are no services to ask, so a buff whose time is up leaves no
    // entry in the log.
    SkillServicesBase* GetSkillServices() override { return controlling ? &removals : nullptr; }
    RemovalLog removals;
};

// Buffs made from records and brought to life as the host's manager does:
// state, active state at the buff's level, time to live, installation.
class SkillBuffTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        owner.controlling = true;
    }
    void TearDown() override
    {
        // This has to happen while the host and the world still exist. A test that uninstalls its
        // buff itself must set buff to null, or the buff would be uninstalled twice.
        if (buff != nullptr && host != nullptr)
            buff->UnInstall(host);
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Returns null when the buff or the host could not be created. The time left on return can be
    // shorter than timeToLive: 4000 becomes 3000 for a trap on a host with a defensiveTrap of 25.
    // Only the latest host and buff are remembered, so a caller that makes several must uninstall
    // the previous one first.
    template <class T = SkillBuff>
    T* MakeBuff(const char* className, std::vector<Field> fields, int timeToLive = 0,
                std::vector<Field> hostFields = {})
    {
        // A record of its own each time: profiles are kept by record name.
        const std::string path =
            std::string("Records/Skills/Buffs/") + className + std::to_string(made++) + ".dbr";
        fields.insert(fields.begin(), Field{"Class", std::string(className)});
        // Three levels leave room to raise the buff above the level 1 it starts with.
        fields.push_back({"skillMaxLevel", 3});
        records.Record(path, fields);
        hostFields.insert(hostFields.begin(), {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f}});
        // The counter has already moved on here, so the first buff's record ends in 0 and its
        // host's in 1.
        const std::string hostPath = "Records/Test/Host" + std::to_string(made) + ".dbr";
        records.Record(hostPath, hostFields);
        Mount();
        // The engine outlives a single call, so a test that makes several buffs sets it up only
        // once.
        if (rules == nullptr)
            MakeGameEngine();
        host = PlaceCharacter(hostPath, Vec3(0.0f, 0.0f, 0.0f));
        T* skill = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        if (skill == nullptr || host == nullptr)
            return nullptr;
        // The manager comes first and Install last, so the buff already has its level, caster and
        // time when it meets the host.
        skill->SetManager(&owner);
        skill->ReceiveStateUpdate(SkillState(1, true), true);
        skill->ReceiveActiveUpdate(*host, SkillActiveState(1, true, true), false);
        // An arbitrary id, which the debuff test expects to find again as the host's attacker.
        skill->SetCasterId(77);
        skill->SetTimeToLive(timeToLive);
        skill->Install(host);
        buff = skill;
        return skill;
    }

    int made = 0;
    BuffOwner owner;
    Character* host = nullptr;
    SkillBuff* buff = nullptr;
};

// The third case fixes the order: 80 cut by 50 percent is 40, less the flat 10 is 30, while flat
// first would give 35. Its second hit, 10, falls to 5 and then stops at 0 instead of going
// negative. The repeated 80 in the first case lets 30 through both times, so nothing is used up.
TEST_F(SkillBuffTest, AShieldCutsEachHitByItsPercentThenItsFlatCapWithoutUsingItUp)
{
    const struct
    {
        float flat;
        float percent;
        std::vector<float> hits;
        std::vector<float> through;
    } cases[] = {
        {50.0f, 0.0f, {80.0f, 30.0f, 80.0f}, {30.0f, 0.0f, 30.0f}},
        {0.0f, 25.0f, {80.0f, 40.0f}, {60.0f, 30.0f}},
        {10.0f, 50.0f, {80.0f, 10.0f}, {30.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        // The second value in each list belongs to level 2; 999 or 99 would spoil the results at
        // once if the wrong level were read.
        SkillBuff* shield =
            MakeBuff("SkillBuff", {{"damageAbsorption", std::vector<float>{c.flat, 999.0f}},
                                   {"damageAbsorptionPercent", std::vector<float>{c.percent, 99.0f}}});
        ASSERT_NE(shield, nullptr);
        for (std::size_t i = 0; i < c.hits.size(); ++i)
            EXPECT_FLOAT_EQ(shield->ModifyDamage(c.hits[i], kPhysical), c.through[i])
                << "flat " << c.flat << " percent " << c.percent << " hit " << i;
        // Uninstalled here because the next MakeBuff replaces host.
        shield->UnInstall(host);
        buff = nullptr;
    }
}

TEST_F(SkillBuffTest, OnlyQualifyingDamageIsCutWhenTheRecordListsTypes)
{
    SkillBuff* shield = MakeBuff("SkillBuff", {{"damageAbsorption", std::vector<float>{50.0f}},
                                               {"fireDamageQualifier", true}});
    ASSERT_NE(shield, nullptr);
    // Without a qualifier in the record, physical damage is cut as well, as the test above shows;
    // naming fire narrows the shield to fire.
    EXPECT_FLOAT_EQ(shield->ModifyDamage(80.0f, kPhysical), 80.0f);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(80.0f, kFire), 30.0f);
}

TEST_F(SkillBuffTest, APooledShieldAbsorbsNoMoreThanItsPoolAndEndsAtTheNextUpdate)
{
    auto* shield = MakeBuff<SkillBuff_PassiveShield>("SkillBuff_PassiveShield",
                                                     {{"damageAbsorption", std::vector<float>{50.0f}}});
    ASSERT_NE(shield, nullptr);
    // The pool holds 50. The first hit takes 30 of it, and the remaining 20 leave 10 of the second
    // hit to get through.
    EXPECT_FLOAT_EQ(shield->ModifyDamage(30.0f, kPhysical), 0.0f);
    EXPECT_FLOAT_EQ(shield->ModifyDamage(30.0f, kPhysical), 10.0f);
    EXPECT_TRUE(owner.removals.removed.empty()) << "removal waits for the update";
    // The shield has no time to live, so this request can only come from the emptied pool.
    shield->Update(*host, 1);
    ASSERT_EQ(owner.removals.removed.size(), 1u);
    EXPECT_EQ(owner.removals.removed[0], shield->GetObjectName());
}

TEST_F(SkillBuffTest, ABuffAsksForItsRemovalOnceItsTimeIsUpAndUntilItIsGone)
{
    SkillBuff* timed = MakeBuff("SkillBuff", {}, 1000);
    ASSERT_NE(timed, nullptr);
    timed->Update(*host, 1000);
    EXPECT_TRUE(owner.removals.removed.empty()) << "exactly used up is not yet past";
    // One millisecond past the 1000 brings the first request. The buff is still installed, so the
    // next update asks again, which makes two.
    timed->Update(*host, 1);
    timed->Update(*host, 500);
    EXPECT_EQ(owner.removals.removed.size(), 2u);

    // On a machine that does not control the host the command comes from elsewhere.
    owner.removals.removed.clear();
    owner.controlling = false;
    timed->Update(*host, 500);
    EXPECT_TRUE(owner.removals.removed.empty());
}

TEST_F(SkillBuffTest, ABuffWithoutATotalTimeNeverExpires)
{
    SkillBuff* lasting = MakeBuff("SkillBuff", {}, 0);
    ASSERT_NE(lasting, nullptr);
    // Half a million milliseconds pass in total, and a time to live of 0 still means no limit
    // rather than an immediate end.
    for (int i = 0; i < 5; ++i)
        lasting->Update(*host, 100000);
    EXPECT_TRUE(owner.removals.removed.empty());
}

TEST_F(SkillBuffTest, ABuffCountsAtTheLevelItWasGivenAndOnlyWhileActive)
{
    SkillBuff* given = MakeBuff("SkillBuff", {{"damageAbsorption", std::vector<float>{10.0f, 20.0f, 30.0f}}});
    ASSERT_NE(given, nullptr);
    // MakeBuff left the buff active at level 1. Moving it to level 3 must select the third value,
    // so 100 less 30 gives 70.
    given->ReceiveActiveUpdate(*host, SkillActiveState(3, true, true), true);
    EXPECT_EQ(given->GetCurrentLevel(), 3u);
    EXPECT_FLOAT_EQ(given->ModifyDamage(100.0f, kPhysical), 70.0f);
}

// Resistance takes its percentage off the time: 4000 at 25 leaves 3000, and at 50 leaves 2000. The
// second case gives a trap a freeze resistance, which must not shorten it. The updates then
// confirm that the buff really ends at the reduced time, one millisecond after it is used up.
TEST_F(SkillBuffTest, ATrapIsCutShortByItsHostsResistance)
{
    const struct
    {
        const char* className;
        const char* resistanceKey;
        float resistance;
        int lasts;
    } cases[] = {{"SkillBuff_DebufTrap", "defensiveTrap", 25.0f, 3000},
                 {"SkillBuff_DebufTrap", "defensiveFreeze", 25.0f, 4000},
                 {"SkillBuff_DebufFreeze", "defensiveFreeze", 50.0f, 2000},
                 {"SkillBuff_DebufTrap", "defensiveTrap", 0.0f, 4000}};
    for (const auto& c : cases) {
        owner.removals.removed.clear();
        SkillBuff* trap = MakeBuff(c.className, {}, 4000, {{c.resistanceKey, c.resistance}});
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->GetTimeToLive(), c.lasts) << c.className << " " << c.resistanceKey;
        trap->Update(*host, c.lasts);
        EXPECT_TRUE(owner.removals.removed.empty()) << c.className;
        trap->Update(*host, 1);
        EXPECT_EQ(owner.removals.removed.size(), 1u) << c.className;
        trap->UnInstall(host);
        buff = nullptr;
    }
}

// The hold is renewed every 100 ms for at most a quarter second, and never
// for longer than the buff has left.
TEST_F(SkillBuffTest, AHoldIsRenewedInShortStepsForNoLongerThanTheBuffHasLeft)
{
    // With 160 ms to live, the 10 ms update leaves 150, which is below the quarter second and so
    // becomes the limit.
    const struct
    {
        const char* className;
        CombatAttributeType type;
        int timeToLive;
        int firstHold;
    } cases[] = {{"SkillBuff_BuffImmobilize", static_cast<CombatAttributeType>(39), 4000, 250},
                 {"SkillBuff_BuffImmobilize", static_cast<CombatAttributeType>(39), 160, 150},
                 {"SkillBuff_DebufTrap", CombatAttributeType_Trap, 4000, 250},
                 {"SkillBuff_DebufFreeze", CombatAttributeType_Freeze, 160, 150}};
    for (const auto& c : cases) {
        SkillBuff* hold = MakeBuff(c.className, {}, c.timeToLive);
        ASSERT_NE(hold, nullptr);
        DurationDamageManager& held = host->GetDurationDamageManager();
        hold->Update(*host, 10);
        // The exact value depends on where the manager's own steps fall, so a range is accepted:
        // 150 to 250 for a long buff, 50 to 150 for the short ones.
        const int first = held.GetFixedDamageDuration(c.type);
        EXPECT_GT(first, 0) << c.className;
        EXPECT_LE(first, c.firstHold) << c.className << " " << c.timeToLive;
        // The duration manager counts in its own 100 ms steps.
        EXPECT_GE(first, c.firstHold - 100) << c.className << " " << c.timeToLive;
        hold->UnInstall(host);
        buff = nullptr;
    }
}

// Once a second, from the first update on, the debuff attacks its host on
// its caster's behalf; every tick rolls from the host's id, so every machine
// (and every tick) deals the same.
TEST_F(SkillBuffTest, ADebuffStrikesItsHostForItsCasterEverySecondWithTheHostsRoll)
{
    // A spread of 10 to 40 makes a fresh roll on each tick very likely to show up as unequal
    // losses.
    SkillBuff* poison = MakeBuff("SkillBuff_Debuf", {{"offensivePhysicalMin", std::vector<float>{10.0f}},
                                                     {"offensivePhysicalMax", std::vector<float>{40.0f}}});
    ASSERT_NE(poison, nullptr);
    std::vector<float> lost;
    float life = host->GetCurrentLife();
    // Keeps the loss of a single update, because life is read again after each one. Three strikes
    // of at most 40 cannot kill a host with 500 life.
    const auto step = [&](int ms) {
        poison->Update(*host, ms);
        lost.push_back(life - host->GetCurrentLife());
        life = host->GetCurrentLife();
    };
    step(1);
    ASSERT_GT(lost[0], 0.0f) << "the first tick comes with the first update";
    EXPECT_GE(lost[0], 10.0f);
    EXPECT_LE(lost[0], 40.0f);
    EXPECT_EQ(host->GetAttackerId(), 77u) << "struck for the caster";
    // Counted from the first strike, 999 ms is too early, one more completes the second, and the
    // full second after that brings the third strike.
    step(999);
    step(1);
    step(1000);
    EXPECT_EQ(lost, (std::vector<float>{lost[0], 0.0f, lost[0], lost[0]}));
}

} // namespace
} // namespace GAME
