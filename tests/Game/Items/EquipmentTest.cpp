/*
 * Checks how an EquipManager sorts a character's worn items by location, and how PlayStats adds up
 * what happens in combat. The fixture writes one record for each weapon type, a shield and a chest
 * piece, makes a wearer and binds the manager to it. Tests then create items through ObjectManager
 * and pass them on by object id, with 0 standing for no item. The hand state is derived from
 * whatever is attached at the moment of the call, so items must be attached before it is read and
 * taken off before the next combination. The PlayStats test needs no world and works on a plain
 * object.
 */
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Armor.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/WeaponArmor.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {
namespace {

// Items made from records, worn by a character made from a record.
class EquipmentTest : public CharacterWorldTest
{
protected:
    // The base fixture has to be set up first, as the records and MakeCharacter come from it. The
    // wearer's record must exist before the wearer is made, and the manager gets its parent last,
    // once the wearer is known not to be null.
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Wearer.dbr", {{"Class", CombatCharacter::RecordClass()}});
        for (int type = 1; type <= 10; ++type)
            records.Record(WeaponRecord(type), {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", type}});
        // The recovery time is deliberately no whole number of milliseconds: 1.2345 s is 1234.5
        // ms, so the block value test can tell that the fraction is dropped.
        records.Record("Records/Test/Shield.dbr", {{"Class", std::string("WeaponArmor_Shield")},
                                                  {"defensiveBlockChance", 30.0f},
                                                  {"defensiveBlock", 40.0f},
                                                  {"blockAbsorption", 50.0f},
                                                  {"blockRecoveryTime", 1.2345f}});
        records.Record("Records/Test/Chest.dbr", {{"Class", std::string("Armor")}});
        wearer = MakeCharacter("Records/Test/Wearer.dbr");
        ASSERT_NE(wearer, nullptr);
        equipment.AttachParent(wearer);
    }

    static std::string WeaponRecord(int type) { return "Records/Test/Weapon" + std::to_string(type) + ".dbr"; }

    // Returns 0 when creation fails. The failed expectation does not stop the test, so later
    // checks then run with an id that stands for no item.
    unsigned Make(const std::string& record)
    {
        Object* item = ObjectManager::Get()->CreateObjectFromFile(record);
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }

    Character* wearer = nullptr;
    EquipManager equipment;
};

TEST_F(EquipmentTest, HandStateFollowsTheWeaponsHeld)
{
    // Weapon kinds: 2 axe, 3 sword, 4 mace, 5 spear, 6 bow, 7 staff, 10 one-handed ranged; 9 a shield.
    struct Case
    {
        // An empty optional leaves that hand bare, and the label prints it as 0: a lone sword on
        // the left reads "0/3".
        std::optional<int> right;
        std::optional<int> left;
        EquipManager_HandState state;
    };
    // Each row gives the right hand's type, the left hand's type and the expected state. A type 1
    // weapon alone still counts as unarmed, and so does a lone shield. With a mace, {4, 9}, the
    // shield changes nothing and the mace decides.
    const Case cases[] = {
        {{}, {}, EquipManager_HandStateUnarmed},
        {1, {}, EquipManager_HandStateUnarmed},
        {3, {}, EquipManager_HandStateSingleHanded},
        {8, {}, EquipManager_HandStateSingleHanded},
        // A lone sword in the left hand shows and counts in the right.
        {{}, 3, EquipManager_HandStateSingleHanded},
        {3, 2, EquipManager_HandStateDualWield},
        {{}, 6, EquipManager_HandStateBow},
        {5, {}, EquipManager_HandStateSpear},
        {7, {}, EquipManager_HandStateStaff},
        {3, 7, EquipManager_HandStateStaff},
        {10, {}, EquipManager_HandStateRangedOneHand},
        {3, 10, EquipManager_HandStateDualRanged},
        // The left hand is asked first.
        {7, 10, EquipManager_HandStateDualRanged},
        {{}, 9, EquipManager_HandStateUnarmed},
        {4, 9, EquipManager_HandStateSingleHanded},
    };
    // All cases share the fixture's one manager, so each must leave it empty or its items would
    // count in the next case.
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.right.value_or(0)) + "/" + std::to_string(c.left.value_or(0));
        std::vector<unsigned> ids;
        // Type 9 takes the shield record instead of its numbered weapon record, because the shield
        // getter is checked as well.
        const auto make = [this](int type) { return Make(type == 9 ? "Records/Test/Shield.dbr" : WeaponRecord(type)); };
        if (c.right)
        {
            ids.push_back(make(*c.right));
            equipment.AttachItemAction(ids.back(), EquipLocations_RightHand);
        }
        if (c.left)
        {
            ids.push_back(make(*c.left));
            equipment.AttachItemAction(ids.back(), EquipLocations_LeftHand);
        }
        EXPECT_EQ(equipment.GetHandState(), c.state) << label;
        // An empty optional never equals 9, so a bare left hand expects 0. The left item is pushed
        // last, which makes ids.back() the shield, and the condition keeps back() from being
        // called on an empty vector in the bare-handed case.
        const bool shield = c.left == 9;
        EXPECT_EQ(equipment.GetLeftHandShield(), shield ? ids.back() : 0u) << label;
        for (unsigned id : ids)
            equipment.DetachItemAction(id);
        EXPECT_TRUE(equipment.GetAttachedItems().empty()) << label;
    }
}

TEST_F(EquipmentTest, AttachedItemsByLocation)
{
    const unsigned sword = Make(WeaponRecord(3));
    const unsigned chest = Make("Records/Test/Chest.dbr");
    const unsigned shield = Make("Records/Test/Shield.dbr");
    equipment.AttachItemAction(sword, EquipLocations_RightHand);
    // Attaching the same id to the same place again must not add a second entry.
    equipment.AttachItemAction(sword, EquipLocations_RightHand);
    equipment.AttachItemAction(chest, EquipLocations_UpperBody);
    equipment.AttachItemAction(shield, EquipLocations_LeftHand);
    // Not an item: nothing is attached.
    equipment.AttachItemAction(wearer->GetObjectId(), EquipLocations_Head);
    // Five calls leave three entries: the repeated sword and the wearer's own id add nothing.
    ASSERT_EQ(equipment.GetAttachedItems().size(), 3u);
    EXPECT_EQ(equipment.GetBodyArmor(), chest);
    EXPECT_EQ(equipment.GetRightHandWeapon(), sword);
    // A shield is reported as the left hand's weapon too, which is why it is absent from the
    // non-weapons below.
    EXPECT_EQ(equipment.GetLeftHandWeapon(), shield);
    std::vector<unsigned> all, nonWeapons;
    equipment.GetAllAttachedItems(all);
    equipment.GetAllNonWeapons(nonWeapons);
    // The list keeps the order of attaching, not an order of locations: the chest piece stands
    // before the shield because it was put on first.
    EXPECT_EQ(all, (std::vector<unsigned>{sword, chest, shield}));
    EXPECT_EQ(nonWeapons, std::vector<unsigned>{chest});
    EXPECT_TRUE(equipment.HasItem(chest));
    // Detaching needs only the id. Both the membership test and the lookup by location must forget
    // the item.
    equipment.DetachItemAction(chest);
    EXPECT_FALSE(equipment.HasItem(chest));
    EXPECT_EQ(equipment.GetBodyArmor(), 0u);
}

TEST_F(EquipmentTest, ShieldReadsItsBlockValues)
{
    const unsigned id = Make("Records/Test/Shield.dbr");
    const auto* shield = ObjectManager::Get()->GetObject<WeaponArmor_Shield>(id);
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->GetShieldBlockChance(), 30);
    EXPECT_FLOAT_EQ(shield->GetShieldDefense(), 40);
    EXPECT_FLOAT_EQ(shield->GetShieldAbsorption(), 50);
    // Seconds held as milliseconds, truncated.
    EXPECT_EQ(shield->GetShieldRecoveryTime(), 1234);
    EXPECT_EQ(shield->GetWeaponType(), Weapon_TypeShield);
    // Without sound paks playing does nothing.
    shield->PlayBlockSound(WorldVec3());
    const auto* chest = ObjectManager::Get()->GetObject<Armor>(Make("Records/Test/Chest.dbr"));
    ASSERT_NE(chest, nullptr);
    chest->PlayImpactSound(WorldVec3());
}

TEST(PlayStatsTest, TalliesByKindAndType)
{
    PlayStats stats;
    // Fire of kind 1 occurs twice, to show that equal keys add up, and fire of kind 2 shows that
    // the kind separates tallies of one type.
    const std::tuple<int32_t, CombatAttributeType, float> hits[] = {
        {1, CombatAttributeType_Fire, 10},
        {1, CombatAttributeType_Fire, 5},
        {2, CombatAttributeType_Fire, 7},
        {4, CombatAttributeType_Unknown, 3},
    };
    for (const auto& [kind, type, amount] : hits)
    {
        stats.TallyDamageInflicted(amount, {kind, type});
        // Received damage is doubled so that a mix-up of the two tallies would show: kind 1 fire
        // gives 15 inflicted but 30 received.
        stats.TallyDamageReceived(amount * 2, {kind, type});
    }
    EXPECT_FLOAT_EQ(stats.GetDamageInflicted({1, CombatAttributeType_Fire}), 15);
    EXPECT_FLOAT_EQ(stats.GetDamageInflicted({2, CombatAttributeType_Fire}), 7);
    EXPECT_FLOAT_EQ(stats.GetDamageInflicted({4, CombatAttributeType_Unknown}), 3);
    // A pair that was never tallied reads as 0.
    EXPECT_FLOAT_EQ(stats.GetDamageInflicted({1, CombatAttributeType_Cold}), 0);
    EXPECT_FLOAT_EQ(stats.GetDamageReceived({1, CombatAttributeType_Fire}), 30);
    // Without a key the getters sum over all pairs: 10 + 5 + 7 + 3 = 25 inflicted, and twice that
    // received.
    EXPECT_FLOAT_EQ(stats.GetDamageInflicted(), 25);
    EXPECT_FLOAT_EQ(stats.GetDamageReceived(), 50);

    // Reductions add up within their type: 6 + 1 = 7 for type 5, while type 0 keeps its 4.
    stats.TallyDamageReduction(4, static_cast<PlayStatsDamageReductionType>(0));
    stats.TallyDamageReduction(6, static_cast<PlayStatsDamageReductionType>(5));
    stats.TallyDamageReduction(1, static_cast<PlayStatsDamageReductionType>(5));
    EXPECT_FLOAT_EQ(stats.GetDamageReduction(static_cast<PlayStatsDamageReductionType>(0)), 4);
    EXPECT_FLOAT_EQ(stats.GetDamageReduction(static_cast<PlayStatsDamageReductionType>(5)), 7);
    stats.GainLife(20, static_cast<PlayStatsLifeType>(0));
    stats.GainLife(5, static_cast<PlayStatsLifeType>(1));
    EXPECT_FLOAT_EQ(stats.GetLifeGained(static_cast<PlayStatsLifeType>(1)), 5);
    // The total spans both life types, 20 + 5.
    EXPECT_FLOAT_EQ(stats.GetLifeGained(), 25);

    stats.ReceiveHit();
    stats.ReceiveHit();
    stats.IMissed();
    stats.IWasMissed();
    stats.InflictCriticalHit();
    stats.ReceiveCriticalHit();
    stats.IncrementLevel();
    stats.GainExperience(300);
    stats.UseMana(12);
    // Two plain hits and one critical hit were received, and 2 is expected: a critical hit goes to
    // its own counter and does not raise this one.
    EXPECT_EQ(stats.GetHitsReceived(), 2);
    EXPECT_EQ(stats.GetMisses(), 1);
    EXPECT_EQ(stats.GetMissedBy(), 1);
    EXPECT_EQ(stats.GetCriticalHitsInflicted(), 1);
    EXPECT_EQ(stats.GetCriticalHitsReceived(), 1);
    EXPECT_EQ(stats.GetLevels(), 1);
    EXPECT_EQ(stats.GetExperience(), 300u);
    EXPECT_FLOAT_EQ(stats.GetManaUsed(), 12);
}

} // namespace
} // namespace GAME
