/*
 * Drives a manager of damage over time through attacks, clock steps and replicas, and checks what
 * its entries hold and what reaches the victim. An attack is split into slots of a tenth of a
 * second: damage slots are dealt to the victim as time passes, while fixed slots such as stun or
 * slow hold a strength. The calls run SetAttacker, BeginNewAttack, additions, EndAttack, then
 * Update; results are read from the manager or from the lists the two characters record. The
 * replica tests carry entries between managers, partly through a binary writer and reader, and the
 * managers created for that have no character assigned.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/OverTimeCharacter.h"

namespace GAME {
namespace {

// Turns a slot list into a vector, so that tests can compare it with expected values built by
// size, such as 20 slots of 5.
std::vector<float> Slots(const std::list<float>& list)
{
    return {list.begin(), list.end()};
}

// Damage over time on a character made from a record, with a second
// character as the attacker who gets leeched life and mana back.
class DurationDamageTest : public CharacterWorldTest
{
protected:
    // The records must exist before the characters are made from them, and the null checks must
    // come before manager(), which dereferences victim. A failed ASSERT here makes GoogleTest skip
    // the test body, so the tests use both pointers unchecked.
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Victim.dbr", {{"Class", OverTimeCharacter::RecordClass()},
                                                   {"characterLife", 100.0f},
                                                   {"characterMana", 50.0f}});
        records.Record("Records/Test/Attacker.dbr", {{"Class", OverTimeCharacter::RecordClass()}});
        // The cast relies on the record's Class being the one OverTimeCharacter names for itself.
        // A null result stays null through it and is caught below.
        victim = static_cast<OverTimeCharacter*>(MakeCharacter("Records/Test/Victim.dbr"));
        attacker = static_cast<OverTimeCharacter*>(MakeCharacter("Records/Test/Attacker.dbr"));
        ASSERT_NE(victim, nullptr);
        ASSERT_NE(attacker, nullptr);
        manager().AssignParents(victim, &victim->GetCombatManager());
        // Brings the bio to its starting values without letting time pass; the leech test reads
        // current life and mana right after SetUp and requires both to be above 0.
        victim->GetCharacterBio().InitialUpdate(*victim);
        victim->GetCharacterBio().Update(*victim, 0);
    }

    DurationDamageManager& manager() { return victim->GetDurationDamageManager(); }

    // One attack by the attacker of that id: additions between its begin and end.
    template <class Additions>
    void Attack(uint32_t attackerId, int style, Additions additions)
    {
        // Set before the additions, because a duration entry is filed under its attacker. The id
        // need not belong to an existing character.
        manager().SetAttacker(attackerId);
        // Begin and end decide how amounts combine. Within one pair they add up, so slows of 20
        // and 30 make 50; between pairs the larger slot wins, so 5 and 8 leave 8. Splitting one
        // attack over two calls therefore changes the result.
        manager().BeginNewAttack(style);
        additions(manager());
        manager().EndAttack();
    }

    // The amounts the victim was dealt since the last call.
    std::vector<float> TakeDamage()
    {
        std::vector<float> amounts;
        for (const auto& d : victim->damage)
            amounts.push_back(d.amount);
        // Without this the next call would report old amounts again. The leech test reads
        // victim->damage directly and so sees the list grow.
        victim->damage.clear();
        return amounts;
    }

    OverTimeCharacter* victim = nullptr;
    OverTimeCharacter* attacker = nullptr;
};

TEST_F(DurationDamageTest, SlotsOfATenthSecondApplyAsTimePasses)
{
    struct Case
    {
        // In milliseconds. Must be as long as dealt, since both are read with the same index.
        std::vector<int> updates;
        std::vector<float> dealt; // per update, 0 for nothing
    };
    // A burn of 50 a second for 2 seconds: 20 slots of 5.
    const Case cases[] = {
        {{250, 250}, {10, 15}},
        // Exactly 100 ms is not yet a slot.
        {{100, 100}, {0, 10}},
        {{2000, 100}, {100, 0}},
    };
    // Time adds up until it exceeds 100 ms; then as many whole slots as fit are dealt in one sum
    // and the rest is kept. For 250 and 250, 2 slots deal 10 and leave 50 ms, then 300 ms make 3
    // slots and 15. For 100 and 100, the first step waits and the second has 200 ms, 2 slots and
    // 10.
    for (const Case& c : cases)
    {
        // Removes what the case before left running, or the new burn would merge with it: the
        // first case uses just 5 of its 20 slots.
        manager().ImDead();
        TakeDamage();
        Attack(attacker->GetObjectId(), 1, [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Fire, 50, 2); });
        ASSERT_EQ(manager().GetDurationEntries().size(), 1u);
        EXPECT_EQ(Slots(manager().GetDurationEntries()[0].GetActive()), std::vector<float>(20, 5.0f));
        for (std::size_t i = 0; i < c.updates.size(); ++i)
        {
            manager().Update(c.updates[i]);
            const std::vector<float> dealt = TakeDamage();
            // An update deals the slots of an entry as one amount, so the list holds one element
            // or none; the size check below catches a split into several.
            const float total = dealt.empty() ? 0.0f : dealt[0];
            EXPECT_NEAR(total, c.dealt[i], 1e-4f) << c.updates[0] << " update " << i;
            EXPECT_LE(dealt.size(), 1u);
        }
    }
    // The last slot applied removes the entry.
    EXPECT_TRUE(manager().GetDurationEntries().empty());
}

TEST_F(DurationDamageTest, AttacksSumWithinAndTakeTheLargerSlotBetween)
{
    const uint32_t first = attacker->GetObjectId();
    Attack(first, 1, [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Fire, 50, 2); });
    // The same attacker burns again at 80 for a second: the first 10 slots become 8.
    Attack(first, 1, [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Fire, 80, 1); });
    std::vector<float> expected(10, 8.0f);
    expected.resize(20, 5.0f);
    // Type and attacker match, so there is still one entry. The stronger burn does not replace the
    // weaker one, whose tail outlasts it: max(5, 8) is 8 for 10 slots, then 5 for the other 10.
    ASSERT_EQ(manager().GetDurationEntries().size(), 1u);
    EXPECT_EQ(Slots(manager().GetDurationEntries()[0].GetActive()), expected);

    // Another attacker keeps an entry of its own; both apply.
    Attack(first + 1000, 1, [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Fire, 10, 1); });
    ASSERT_EQ(manager().GetDurationEntries().size(), 2u);
    // 150 ms make one slot and leave 50 ms. The entries deal separately, in the order they were
    // made: 80 / 10 = 8 and 10 / 10 = 1.
    manager().Update(150);
    const std::vector<float> dealt = TakeDamage();
    ASSERT_EQ(dealt.size(), 2u);
    EXPECT_FLOAT_EQ(dealt[0], 8);
    EXPECT_FLOAT_EQ(dealt[1], 1);

    // Two slows of one attack add up for their common slots.
    Attack(first, 1, [](DurationDamageManager& m) {
        m.AddFixedDamage(CombatAttributeType_RunSpeed, 20, 1);
        m.AddFixedDamage(CombatAttributeType_RunSpeed, 30, 2);
    });
    // Fixed amounts are strengths and are not divided over the slots: the first 10 slots hold 20 +
    // 30 = 50, the other 10 hold 30. The duration is that of the longer slow, 20 slots of 100 ms.
    EXPECT_FLOAT_EQ(manager().GetFixedDamage(CombatAttributeType_RunSpeed), 50);
    EXPECT_EQ(manager().GetFixedDamageDuration(CombatAttributeType_RunSpeed), 2000);
    manager().Update(150);
    // The flag is up after an update that uses slow slots and down after the next one, whose 50 ms
    // complete no slot. It has to be read after each update, or the change is missed.
    EXPECT_TRUE(manager().GetSpeedUpdate());
    manager().Update(50);
    EXPECT_FALSE(manager().GetSpeedUpdate());
}

TEST_F(DurationDamageTest, NothingIsAddedForNothingOrToTheInvincible)
{
    // Pairs of value and seconds. One of them at zero or below is enough to drop the addition, for
    // damage and fixed damage alike, and no empty entry stays behind.
    const std::tuple<float, float> nothing[] = {{0, 2}, {-5, 2}, {5, 0}, {5, -1}};
    for (const auto& [value, seconds] : nothing)
    {
        Attack(1, 1, [value, seconds](DurationDamageManager& m) {
            m.AddDamage(CombatAttributeType_Fire, value, seconds);
            m.AddFixedDamage(CombatAttributeType_Stun, value, seconds);
        });
    }
    EXPECT_TRUE(manager().GetDurationEntries().empty());
    EXPECT_TRUE(manager().GetFixedEntries().empty());
    // The values that follow are valid ones, so the empty lists come from the invincibility. The
    // effects list, checked last, covers the loop above as well: a dropped addition starts no
    // effect.
    victim->SetInvincible(true);
    Attack(1, 1, [](DurationDamageManager& m) {
        m.AddDamage(CombatAttributeType_Fire, 5, 2);
        m.AddFixedDamage(CombatAttributeType_Stun, 1, 2);
    });
    EXPECT_TRUE(manager().GetDurationEntries().empty());
    EXPECT_TRUE(manager().GetFixedEntries().empty());
    EXPECT_TRUE(victim->effects.empty());
}

TEST_F(DurationDamageTest, InvoluntaryStatesByPriorityAndInfluencesAfterThem)
{
    // Stunned for 2 s and frozen for 1 s: freeze shows, then stun.
    Attack(1, 1, [](DurationDamageManager& m) {
        m.AddFixedDamage(CombatAttributeType_Stun, 1, 2);
        m.AddFixedDamage(CombatAttributeType_Freeze, 1, 1);
        m.AddFixedDamage(CombatAttributeType_Fear, 1, 3);
    });
    // Stun, freeze and fear start with 20, 10 and 30 slots. The steps of 150, 950, 50, 900 and 50
    // ms use 1, 10, 0, 9 and 0 of them, so freeze ends in the second step and stun in the fourth,
    // which leaves fear 30 - 20 = 10 slots, or 1000 ms. An update picks the state before it takes
    // its slots, which is why a state still shows in the update that ends it.
    manager().Update(150);
    EXPECT_EQ(manager().GetInvoluntaryState(), CombatAttributeType_Freeze);
    // The update that applies the last freeze slot still shows it; the next shows the stun.
    manager().Update(950);
    EXPECT_EQ(manager().GetInvoluntaryState(), CombatAttributeType_Freeze);
    // Too short to complete a slot, but the state is chosen anew even so.
    manager().Update(50);
    EXPECT_EQ(manager().GetInvoluntaryState(), CombatAttributeType_Stun);
    // Fear waits for the stun to end, then is exerted once with what is left of it.
    manager().Update(900);
    EXPECT_TRUE(victim->influences.empty());
    // Brings the clock to exactly 100 ms, which is not yet a slot, so fear is handed over with its
    // 10 slots untouched.
    manager().Update(50);
    EXPECT_EQ(manager().GetInvoluntaryState(), CombatAttributeType_Unknown);
    const std::vector<std::pair<CombatAttributeType, int>> feared = {{CombatAttributeType_Fear, 1000}};
    EXPECT_EQ(victim->influences, feared);
    // Takes 3 more slots of fear; the influence is not exerted again while its entry runs on.
    manager().Update(200);
    EXPECT_EQ(victim->influences, feared);

    // Each type's damage effect started once and stopped when its entry went.
    using Effect = std::pair<bool, CombatAttributeType>;
    // Starts follow the order of the additions, stops the order in which entries ran out. Fear has
    // no stop yet, with 7 slots left.
    const std::vector<Effect> effects = {{true, CombatAttributeType_Stun},    {true, CombatAttributeType_Freeze},
                                         {true, CombatAttributeType_Fear},    {false, CombatAttributeType_Freeze},
                                         {false, CombatAttributeType_Stun}};
    EXPECT_EQ(victim->effects, effects);
}

TEST_F(DurationDamageTest, ConfusionBeatsFear)
{
    Attack(1, 1, [](DurationDamageManager& m) {
        m.AddFixedDamage(CombatAttributeType_Fear, 1, 2);
        m.AddFixedDamage(CombatAttributeType_Confusion, 1, 1);
    });
    manager().Update(150);
    // Fear was added first and lasts longer, so neither order nor length decides. The influence
    // gets the full 1000 ms although this update also takes a slot, as it is chosen before the
    // slots are used.
    const std::vector<std::pair<CombatAttributeType, int>> confused = {{CombatAttributeType_Confusion, 1000}};
    EXPECT_EQ(victim->influences, confused);
}

TEST_F(DurationDamageTest, SleepEndsWithAnyAttackButRetaliationAndStyleFour)
{
    const std::pair<int, bool> cases[] = {{3, true}, {4, true}, {1, false}, {2, false}, {5, false}};
    for (const auto& [style, asleep] : cases)
    {
        // Style 1 ends sleep, yet this attack leaves the victim asleep: waking affects what was
        // held before the attack, not what the attack itself adds.
        Attack(1, 1, [](DurationDamageManager& m) { m.AddFixedDamage(CombatAttributeType_Sleep, 1, 5); });
        // An attack without additions, so that its style alone decides.
        manager().BeginNewAttack(style);
        manager().EndAttack();
        EXPECT_EQ(manager().GetFixedDamage(CombatAttributeType_Sleep) > 0, asleep) << style;
        // Removes the sleep that styles 3 and 4 leave in place, so that the next case starts
        // without it.
        manager().ImDead();
    }
}

TEST_F(DurationDamageTest, LeechReturnsNoMoreThanTheVictimHad)
{
    const uint32_t id = attacker->GetObjectId();
    // Read before the attack, because the return is limited by what the victim had when the slot
    // was dealt.
    const float life = victim->GetCurrentLife();
    const float mana = victim->GetCurrentMana();
    ASSERT_GT(life, 0);
    ASSERT_GT(mana, 0);
    // A second's worth of each in one slot: 10 × life (more than the victim
    // has) and 10 × mana a second.
    Attack(id, 1, [life, mana](DurationDamageManager& m) {
        // 20 × life a second for 0.1 s is one slot of 2 × life, twice what the victim has. The
        // mana leech makes one slot of 10 × 0.1 = 1.
        m.AddDamage(CombatAttributeType_LifeLeach, life * 20, 0.1f);
        m.AddDamage(CombatAttributeType_ManaLeach, 10, 0.1f);
    });
    manager().Update(150);
    // One bonus for each leech, life first as it was added first. 2 × life was due, but the bonus
    // stops at life.
    ASSERT_EQ(attacker->bonuses.size(), 2u);
    EXPECT_FLOAT_EQ(attacker->bonuses[0].lifePoints, life);
    EXPECT_FLOAT_EQ(attacker->bonuses[1].manaPoints, 1);
    EXPECT_FLOAT_EQ(attacker->bonuses[1].lifePoints, 0);
    // Mana leech takes mana and deals no damage.
    ASSERT_EQ(victim->damage.size(), 1u);
    EXPECT_EQ(victim->damage[0].type, CombatAttributeType_LifeLeach);
    EXPECT_FLOAT_EQ(victim->GetCurrentMana(), mana - 1);

    // A leech whose attacker is gone still hurts but gives nothing back.
    attacker->bonuses.clear();
    Attack(id + 12345, 1, [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_LifeLeach, 10, 0.1f); });
    manager().Update(150);
    EXPECT_TRUE(attacker->bonuses.empty());
    // The damage of the first leech was not cleared, so 2 means one new amount.
    EXPECT_EQ(victim->damage.size(), 2u);
}

TEST_F(DurationDamageTest, ReplicasRunLengthEncodeAndRestoreOnAnotherMachine)
{
    // An info is a value and a number of slots: {5, 3} and {8, 1} stand for the slots 5, 5, 5, 8.
    // Attacker 77 is a plain id; no such character has to exist.
    const std::vector<DurationDamageReplication> burn = {
        {CombatAttributeType_Fire, 77, {{5, 3}, {8, 1}}},
    };
    const std::vector<FixedDurationDamageReplication> slow = {{CombatAttributeType_RunSpeed, {{30, 2}}}};
    ASSERT_TRUE(manager().SetDamageReplica(burn));
    ASSERT_TRUE(manager().SetFixedDamageReplica(slow));
    EXPECT_EQ(Slots(manager().GetDurationEntries()[0].GetActive()), (std::vector<float>{5, 5, 5, 8}));

    std::vector<DurationDamageReplication> out;
    std::vector<FixedDurationDamageReplication> fixedOut;
    manager().GetDamageReplica(out);
    manager().GetFixedDamageReplica(fixedOut);
    // Equal neighbouring slots are packed into runs again, so what comes out equals what was set.
    EXPECT_EQ(out, burn);
    EXPECT_EQ(fixedOut, slow);

    // Through the wire form and into a manager of its own.
    BinaryWriter writer(64u);
    WriteDamageReplica(writer, out[0]);
    WriteFixedDamageReplica(writer, fixedOut[0]);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Counted in words of 4 bytes: type, attacker and count for the burn plus two infos of 2
    // words, then type and count for the slow plus one info, 28 + 16 = 44 bytes. Fixed damage
    // carries no attacker.
    EXPECT_EQ(bytes.size(), 4u * (3 + 4) + 4u * (2 + 2));
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DurationDamageReplication back;
    FixedDurationDamageReplication fixedBack;
    // Nothing on the wire tells the two kinds of replica apart, so they must be read in the order
    // they were written.
    ASSERT_TRUE(ReadDamageReplica(reader, back));
    ASSERT_TRUE(ReadFixedDamageReplica(reader, fixedBack));
    EXPECT_TRUE(reader.IsAtEnd());
    DurationDamageManager client;
    ASSERT_TRUE(client.SetDamageReplica({back}));
    ASSERT_TRUE(client.SetFixedDamageReplica({fixedBack}));
    ASSERT_EQ(client.GetDurationEntries().size(), 1u);
    EXPECT_EQ(client.GetDurationEntries()[0].GetAttacker(), 77u);
    EXPECT_FLOAT_EQ(client.GetFixedDamage(CombatAttributeType_RunSpeed), 30);

    // Runs of 0 or less do not travel.
    DurationDamageManager zeros;
    // The pairs are value, then run: the values 0 and -1 are what drops an info here.
    // SetDamageReplica still accepts them, whereas a negative run makes it refuse the whole list.
    ASSERT_TRUE(zeros.SetDamageReplica({{CombatAttributeType_Fire, 1, {{0, 2}, {4, 1}, {-1, 3}}}}));
    std::vector<DurationDamageReplication> trimmed;
    zeros.GetDamageReplica(trimmed);
    ASSERT_EQ(trimmed.size(), 1u);
    EXPECT_EQ(trimmed[0].infos, (std::vector<DurationDamageInfo>{{4, 1}}));
}

// What a sender holds after an attack, through its replicas and the wire into
// a receiver of its own: the receiver takes all of it, slot for slot.
TEST(DurationDamageReplicaTest, EverythingASenderHoldsReachesAReceiverWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        // Called between the sender's begin and end, so the additions of a case sum up as one
        // attack.
        std::function<void(DurationDamageManager&)> additions;
        std::vector<std::size_t> senderSlots; // per entry, duration entries first
        // Duration and fixed replicas together; an entry with too many runs for one replica takes
        // several.
        std::size_t replicas;
    };
    // A run holds at most 600 slots, so long entries are cut up: 610 equal slots need two infos,
    // and 1250 need three, such as 600 + 600 + 50. A thousand seconds would be 10000 slots and is
    // held to 6000, the most a receiver accepts for one entry.
    const Case cases[] = {
        {"a slow of 61 s", [](DurationDamageManager& m) { m.AddFixedDamage(CombatAttributeType_AttackSpeed, 20, 61); },
         {610}, 1},
        {"a burn of 125 s", [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Fire, 50, 125); }, {1250}, 1},
        {"a poison of 1000 s lasts ten minutes",
         [](DurationDamageManager& m) { m.AddDamage(CombatAttributeType_Poison, 5, 1000); }, {6000}, 1},
        {"300 steps of stun",
         [](DurationDamageManager& m) {
             // Step i covers the first i slots, so the slots sum to 300, 299 and so on down to 1.
             // These are 300 different values and as many runs, more than the 256 infos one
             // replica may carry, hence two replicas. The extra 0.01 s keeps float rounding from
             // costing a slot without adding another.
             for (int i = 1; i <= 300; ++i)
                 m.AddFixedDamage(CombatAttributeType_Stun, 1, 0.1f * static_cast<float>(i) + 0.01f);
         },
         {300}, 2},
        {"burns past the largest float",
         [](DurationDamageManager& m) {
             // One burn gives a slot 3e37, and 20 of them would be 6e38, above the float limit of
             // about 3.4e38. The sum has to stay finite, since a receiver refuses an infinite
             // value.
             for (int i = 0; i < 20; ++i)
                 m.AddDamage(CombatAttributeType_Fire, 3e38f, 1);
         },
         {10}, 1},
        {"additions that are not finite",
         [nan, inf](DurationDamageManager& m) {
             // A value or a time that is not finite drops its addition, so the sender has no entry
             // and nothing to send.
             m.AddDamage(CombatAttributeType_Fire, nan, 1);
             m.AddDamage(CombatAttributeType_Fire, inf, 1);
             m.AddDamage(CombatAttributeType_Fire, 5, inf);
             m.AddFixedDamage(CombatAttributeType_Stun, 1, nan);
         },
         {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DurationDamageManager sender;
        sender.SetAttacker(7);
        sender.BeginNewAttack(1);
        c.additions(sender);
        sender.EndAttack();
        std::vector<std::size_t> held;
        for (const DurationDamageEntry& entry : sender.GetDurationEntries())
            held.push_back(entry.GetActive().size());
        for (const FixedDamageEntry& entry : sender.GetFixedEntries())
            held.push_back(entry.GetActive().size());
        EXPECT_EQ(held, c.senderSlots);

        std::vector<DurationDamageReplication> durations;
        std::vector<FixedDurationDamageReplication> fixed;
        sender.GetDamageReplica(durations);
        sender.GetFixedDamageReplica(fixed);
        EXPECT_EQ(durations.size() + fixed.size(), c.replicas);
        BinaryWriter writer(256u);
        for (const DurationDamageReplication& replica : durations)
            WriteDamageReplica(writer, replica);
        for (const FixedDurationDamageReplication& replica : fixed)
            WriteFixedDamageReplica(writer, replica);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // The number of replicas is not on the wire, so the lists to read take their sizes from
        // the sender.
        std::vector<DurationDamageReplication> durationsIn(durations.size());
        std::vector<FixedDurationDamageReplication> fixedIn(fixed.size());
        for (DurationDamageReplication& replica : durationsIn)
            ASSERT_TRUE(ReadDamageReplica(reader, replica));
        for (FixedDurationDamageReplication& replica : fixedIn)
            ASSERT_TRUE(ReadFixedDamageReplica(reader, replica));

        DurationDamageManager receiver;
        ASSERT_TRUE(receiver.SetDamageReplica(durationsIn));
        ASSERT_TRUE(receiver.SetFixedDamageReplica(fixedIn));
        ASSERT_EQ(receiver.GetDurationEntries().size(), sender.GetDurationEntries().size());
        // Entries are compared, not replicas: the 300 steps of stun arrive as two replicas, which
        // the receiver has to join into one entry in the right order.
        ASSERT_EQ(receiver.GetFixedEntries().size(), sender.GetFixedEntries().size());
        for (std::size_t i = 0; i < sender.GetDurationEntries().size(); ++i)
        {
            EXPECT_EQ(receiver.GetDurationEntries()[i].GetAttacker(), 7u);
            EXPECT_EQ(Slots(receiver.GetDurationEntries()[i].GetActive()),
                      Slots(sender.GetDurationEntries()[i].GetActive()));
        }
        for (std::size_t i = 0; i < sender.GetFixedEntries().size(); ++i)
            EXPECT_EQ(Slots(receiver.GetFixedEntries()[i].GetActive()), Slots(sender.GetFixedEntries()[i].GetActive()));
    }
}

TEST_F(DurationDamageTest, ReplicasPastTheBoundsAreRefusedWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Infos = std::vector<DurationDamageInfo>;
    // Runs of 1 keep the slot total far below 6000, so the number of infos alone decides.
    const std::vector<DurationDamageInfo> many(257, DurationDamageInfo{1, 1});
    const std::vector<DurationDamageInfo> justEnough(256, DurationDamageInfo{1, 1});
    const std::tuple<const char*, Infos, bool> cases[] = {
        {"negative run", {{5, 2}, {5, -1}}, false},
        {"run not finite", {{5, nan}}, false},
        {"run infinite", {{5, inf}}, false},
        {"value not finite", {{nan, 2}}, false},
        {"run above 600", {{5, 601}}, false},
        {"run of 600", {{5, 600}}, true},
        {"257 infos", many, false},
        {"256 infos", justEnough, true},
        {"6000 slots", Infos(10, DurationDamageInfo{1, 600}), true},
    };
    for (const auto& [name, infos, accepted] : cases)
    {
        DurationDamageManager m;
        // Something already runs; a refused replica leaves it as it was.
        ASSERT_TRUE(m.SetFixedDamageReplica({{CombatAttributeType_Stun, {{1, 3}}}}));
        // The first replica is valid by itself. When the second is refused, the first must not
        // stay either, so the list is taken or refused as a whole.
        EXPECT_EQ(m.SetDamageReplica({{CombatAttributeType_Fire, 1, {{2, 1}}}, {CombatAttributeType_Fire, 2, infos}}),
                  accepted)
            << name;
        EXPECT_EQ(m.SetFixedDamageReplica({{CombatAttributeType_Freeze, infos}}), accepted) << name;
        // Attackers 1 and 2 differ, so an accepted list makes two entries. Below, the freeze joins
        // the stun that was already there.
        EXPECT_EQ(m.GetDurationEntries().size(), accepted ? 2u : 0u) << name;
        EXPECT_EQ(m.GetFixedEntries().size(), accepted ? 2u : 1u) << name;
    }
    // More than 6000 slots for one entry, spread over two replicas or added
    // to what the entry already holds.
    DurationDamageManager m;
    const Infos sixThousand(10, DurationDamageInfo{1, 600});
    // Same type and attacker mean one entry, so the slots of both replicas count together: 6000 +
    // 1 is refused though either replica would pass alone.
    EXPECT_FALSE(m.SetDamageReplica({{CombatAttributeType_Fire, 3, sixThousand}, {CombatAttributeType_Fire, 3, {{1, 1}}}}));
    EXPECT_TRUE(m.GetDurationEntries().empty());
    ASSERT_TRUE(m.SetDamageReplica({{CombatAttributeType_Fire, 3, sixThousand}}));
    // A further call adds to the entry instead of replacing it, so this too would make 6001 slots.
    EXPECT_FALSE(m.SetDamageReplica({{CombatAttributeType_Fire, 3, {{1, 1}}}}));
    EXPECT_EQ(m.GetDurationEntries()[0].GetActive().size(), 6000u);

    // The reader refuses a count above 256 before reading on, and data that ends early.
    BinaryWriter writer(16u);
    writer.WriteInt32(CombatAttributeType_Fire);
    writer.WriteUInt32(257);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FixedDurationDamageReplication replica;
    EXPECT_FALSE(ReadFixedDamageReplica(reader, replica));
    // 14 bytes: the head of type, attacker and count takes 12, and the 2 left are fewer than the 8
    // of one info.
    const std::vector<uint8_t> shortBytes = {6, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    BinaryReader shortReader(shortBytes.data(), static_cast<uint32_t>(shortBytes.size()));
    DurationDamageReplication cut;
    EXPECT_FALSE(ReadDamageReplica(shortReader, cut));
}

TEST_F(DurationDamageTest, DeathEndsEverything)
{
    Attack(1, 1, [](DurationDamageManager& m) {
        m.AddDamage(CombatAttributeType_Poison, 5, 2);
        m.AddFixedDamage(CombatAttributeType_Stun, 1, 2);
    });
    manager().Update(150);
    EXPECT_TRUE(manager().IsPoisoned());
    // One slot of 20 is used, so both entries are still running and it is this call, not the
    // clock, that ends them. No Update follows, so the state and the poison must be reset by the
    // call itself.
    manager().ImDead();
    EXPECT_FALSE(manager().IsPoisoned());
    EXPECT_TRUE(manager().GetDurationEntries().empty());
    EXPECT_TRUE(manager().GetFixedEntries().empty());
    EXPECT_EQ(manager().GetInvoluntaryState(), CombatAttributeType_Unknown);
    EXPECT_FALSE(manager().HasDamageEffect(CombatAttributeType_Poison));
    EXPECT_GT(manager().CalculateAllocatedMemory(), 0u);
}

} // namespace
} // namespace GAME
