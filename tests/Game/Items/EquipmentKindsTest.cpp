/*
 * Builds weapons, armor and jewelry from records and checks what each kind fixes in code and what
 * the records, affixes, cost equations and seed add to it. A test first writes the records it
 * wants changed; the first Make fills in the rest and mounts them, so changes to records have to
 * come before it. The build sums up the rolled attributes, and the equations read those sums by
 * name to give cost and requirements. Several tests make the same item twice or build it a second
 * time, because equal input has to give an equal item.
 */
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Equipment/ArmorMisc.h"
#include "Game/Items/WeaponArmor.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ItemRecords.h"

namespace GAME {
namespace {

// Equipment made through the object manager from the fixture's records.
class EquipmentKindsTest : public CharacterWorldTest
{
protected:
    // T narrows the result: an item of another class comes back as null and is reported here.
    // Tests still check the pointer before using it, because EXPECT does not stop them.
    template <class T = ItemEquipment>
    T* Make(const std::string& base, const std::string& prefix = "", const std::string& suffix = "",
            uint32_t seed = 1)
    {
        // Done once per test, on the first call. Values a test has set before, such as its own
        // sword or prefix fields, still hold after All, which the equation tests depend on.
        if (!mounted)
        {
            items.All();
            Mount();
        }
        ItemReplicaInfo info;
        info.baseName = base;
        info.prefixName = prefix;
        info.suffixName = suffix;
        info.seed = seed;
        T* item = DynamicCast<T>(Item::CreateItem(info));
        EXPECT_NE(item, nullptr) << base;
        return item;
    }

    // Tests call this directly to change single fields or add records before the first Make.
    ItemRecords items{records};
};

TEST_F(EquipmentKindsTest, EveryKindCarriesItsConstants)
{
    // One row per class. The values are constants of the class, as the records made below name
    // only the class and set none of them.
    struct Case
    {
        const char* className;
        Item_Type itemType;
        int market;
        // Each value other than 0 is a single bit. Sword, axe and mace share 2 and 1, and no other
        // kind uses a bit that they or another kind have.
        uint32_t right, left;
        int weaponType; // -1 for armour
        const char* costKey;
        const char* strengthKey;
        const char* levelKey;
        int reduction; // primary strength reduction; dexterity and intelligence follow
        int region;
        int enchantment; // -1 for armour
    };
    // The same item type does not mean the same constants: bracelet and protective forearm piece
    // are both of the forearm type but differ in market type, cost equation, reductions and
    // region. The one-handed ranged weapon shares its strength and level equations with the bow.
    const Case cases[] = {
        {"ArmorJewelry_Ring", Item_TypeFinger, 4, 0, 0, -1, "jewelryCostEquation", "ringStrengthEquation",
         "ringLevelEquation", 41, 0, -1},
        {"ArmorJewelry_Bracelet", Item_TypeForearm, 4, 0, 0, -1, "jewelryCostEquation", "braceletStrengthEquation",
         "braceletLevelEquation", 41, 0, -1},
        {"ArmorJewelry_Amulet", Item_TypeNeck, 4, 0, 0, -1, "jewelryCostEquation", "amuletStrengthEquation",
         "amuletLevelEquation", 41, 0, -1},
        {"ArmorMisc_Vestment", Item_TypeUpperBody, 1, 0, 0, -1, "armorCostEquation", "", "", 38, 0, -1},
        {"ArmorMisc_Clothing", Item_TypeClothing, 1, 0, 0, -1, "armorCostEquation", "", "", 38, 0, -1},
        {"ArmorProtective_Head", Item_TypeHead, 1, 0, 0, -1, "armorCostEquation", "headStrengthEquation",
         "headLevelEquation", 38, 2, -1},
        {"ArmorProtective_UpperBody", Item_TypeUpperBody, 1, 0, 0, -1, "armorCostEquation",
         "upperBodyStrengthEquation", "upperBodyLevelEquation", 38, 3, -1},
        {"ArmorProtective_LowerBody", Item_TypeLowerBody, 1, 0, 0, -1, "armorCostEquation",
         "lowerBodyStrengthEquation", "lowerBodyLevelEquation", 38, 5, -1},
        {"ArmorProtective_Forearm", Item_TypeForearm, 1, 0, 0, -1, "armorCostEquation", "forearmStrengthEquation",
         "forearmLevelEquation", 38, 4, -1},
        {"WeaponArmor_Shield", Item_TypeShield, 1, 0, 32, 9, "shieldCostEquation", "shieldStrengthEquation",
         "shieldLevelEquation", 35, 0, 0},
        {"WeaponHunting_Bow", Item_TypeWeapon, 3, 0, 4, 6, "weaponRangedCostEquation", "bowStrengthEquation",
         "bowLevelEquation", 29, 0, 2},
        {"WeaponHunting_Spear", Item_TypeWeapon, 3, 8, 0, 5, "weaponCostEquation", "spearStrengthEquation",
         "spearLevelEquation", 29, 0, 1},
        {"WeaponHunting_RangedOneHand", Item_TypeWeapon, 3, 128, 64, 10, "weaponRangedCostEquation",
         "bowStrengthEquation", "bowLevelEquation", 29, 0, 0},
        {"WeaponMagical_Staff", Item_TypeWeapon, 3, 0, 16, 7, "weaponRangedCostEquation", "staffStrengthEquation",
         "staffLevelEquation", 32, 0, 3},
        {"WeaponMelee_Sword", Item_TypeWeapon, 2, 2, 1, 3, "weaponCostEquation", "swordStrengthEquation",
         "swordLevelEquation", 26, 0, 1},
        {"WeaponMelee_Axe", Item_TypeWeapon, 2, 2, 1, 2, "weaponCostEquation", "axeStrengthEquation",
         "axeLevelEquation", 26, 0, 1},
        {"WeaponMelee_Mace", Item_TypeWeapon, 2, 2, 1, 4, "weaponCostEquation", "maceStrengthEquation",
         "maceLevelEquation", 26, 0, 1},
    };
    // A loop of its own, because the first Make in the next loop mounts the records, and each
    // kind's record must be there by then.
    for (const Case& c : cases)
        items.Item(std::string("Records/Kinds/") + c.className + ".dbr", c.className);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const auto* item = Make(std::string("Records/Kinds/") + c.className + ".dbr");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemType(), c.itemType);
        EXPECT_EQ(static_cast<int>(item->GetItemMarketType()), c.market);
        EXPECT_EQ(item->GetRightHandType(), c.right);
        EXPECT_EQ(item->GetLeftHandType(), c.left);
        EXPECT_STREQ(item->GetEquationKey(ItemEquipment::EquationCost), c.costKey);
        EXPECT_STREQ(item->GetEquationKey(ItemEquipment::EquationStrength), c.strengthKey);
        EXPECT_STREQ(item->GetEquationKey(ItemEquipment::EquationLevel), c.levelKey);
        // The three reductions are consecutive numbers, so a row stores only the first: 26 for a
        // sword means 26, 27 and 28.
        for (unsigned which = 0; which < 3; ++which)
            EXPECT_EQ(item->GetPrimaryReduction(which), c.reduction + static_cast<int>(which));
        EXPECT_EQ(item->GetDefenseRegion(), c.region);
        // A shield passes this cast and so counts as a weapon, not as armor, although its market
        // type is the one the armor pieces have.
        const auto* weapon = DynamicCast<Weapon>(item);
        EXPECT_EQ(item->IsArmor(), weapon == nullptr);
        // Armour rows leave here, so their -1 entries are never compared.
        if (weapon == nullptr)
            continue;
        EXPECT_EQ(weapon->GetWeaponType(), c.weaponType);
        EXPECT_EQ(weapon->GetEnchantmentKind(), c.enchantment);
        // Every weapon and shield also takes the general weapon reductions.
        for (unsigned which = 0; which < 3; ++which)
            EXPECT_EQ(item->GetSecondaryReduction(which), 23 + static_cast<int>(which));
    }
}

TEST_F(EquipmentKindsTest, SameInfoBuildsTheSameItemAndTheSeedDecidesTheRoll)
{
    // A jitter of 50 % on the suffix's life makes the roll depend on the seed.
    items.Suffix({{"lootRandomizerJitter", 50.0f}});
    // Finds the life attribute among the rolled ones. An item without it gives -1, which the lower
    // bound of 10 at the end of the test turns into a failure.
    auto life = [](const ItemEquipment& item) {
        for (const auto& attribute : item.GetCharStore().GetAttributes())
            if (attribute->GetType() == CharAttributeType_Life)
                return attribute->GetValue(1);
        return -1.0f;
    };
    const auto* first = Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, 7);
    const auto* second = Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, 7);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The values are compared for exact equality and not within a tolerance, as both items must
    // come from the same sequence of rolls.
    EXPECT_EQ(life(*first), life(*second));
    EXPECT_EQ(first->GetItemCost(false), second->GetItemCost(false));
    EXPECT_EQ(first->GetStrengthRequirement(), second->GetStrengthRequirement());
    bool differs = false;
    // Two seeds may give the same roll by chance, so up to 32 of them, 8 to 39, are tried and the
    // loop ends at the first that differs from seed 7.
    for (uint32_t seed = 8; seed < 40 && !differs; ++seed)
        differs = life(*Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, seed)) != life(*first);
    EXPECT_TRUE(differs) << "the seed never changed the roll";
    // The bounds lie 50 % to either side of 20, which is the range the jitter allows.
    EXPECT_GE(life(*first), 10.0f);
    EXPECT_LE(life(*first), 30.0f);
}

// Every summary value the equations see, as the bits of its float, with the
// cost and the four requirements: one text that pins an identity's build.
std::string PinnedBuild(const ItemEquipment& item)
{
    // The order of the names is the order of the lines in the pinned text, so adding, removing or
    // moving one means changing that text as well.
    static const char* const kVariables[] = {
        "charPrimaryAtt", "charPrimaryAttCount", "charSecondaryAtt", "charSecondaryAttCount", "charBonus",
        "charBonusCount", "charPrimaryMod", "charPrimaryModCount", "charSecondaryMod", "charSecondaryModCount",
        "charBonusMod", "charBonusModCount", "charAttackSpeed", "charAttackSpeedCount", "charOtherSpeed",
        "charOtherSpeedCount", "charAttackSpeedMod", "charAttackSpeedModCount", "charOtherSpeedMod",
        "charOtherSpeedModCount", "skillAttrBase", "skillAttrBonus", "skillAttrModifier", "skillAttrBonusCount",
        "defenseAttrArmor", "defenseAttrBase", "defenseAttrBaseDuration", "defenseAttrMod", "defenseAttrModDuration",
        "defenseAttrCount", "damageAvgBase", "damageAvgPierceRatio", "damageAvgBonus", "damageAvgOverTime",
        "damageMod", "damageModDur", "damageCount", "retaliationAvgBonus", "retaliationAvgOverTime",
        "retaliationMod", "retaliationModDur", "retaliationCount", "skillAugmentLevel", "skillAugmentCount",
        "totalAttCount"};
    std::string text;
    char buffer[64];
    for (const char* name : kVariables)
    {
        // Set anew for each name: if the call fills in nothing, the line shows bf800000, the bits
        // of -1, and not the value of the name before.
        float value = -1.0f;
        item.GetDesignerVariable(name, value);
        // Printing the bits keeps differences that a decimal print would round away. 1.0 appears
        // as 3f800000, padded to eight digits.
        std::snprintf(buffer, sizeof(buffer), "%s=%08x\n", name, std::bit_cast<uint32_t>(value));
        text += buffer;
    }
    // With five numbers of ten digits each this text takes 63 characters, which with the closing
    // zero just fills the buffer. Anything more would be cut off by snprintf without notice.
    std::snprintf(buffer, sizeof(buffer), "cost=%u req=%u/%u/%u/%u", item.GetItemCost(false),
                  item.GetStrengthRequirement(), item.GetDexterityRequirement(), item.GetIntelligenceRequirement(),
                  item.GetLevelRequirement());
    return text + buffer;
}

TEST_F(EquipmentKindsTest, AnIdentityPinsEveryRolledValueToTheBit)
{
    // Jitter on both affixes and values in the character, damage and
    // retaliation stores (a sword has no defense of its own): one generator
    // seeded by the identity feeds them in a fixed order, so a change of
    // seed, order or rolling shows here.
    items.Prefix({{"lootRandomizerJitter", 40.0f},
                  {"offensiveFireMin", 6.0f},
                  {"offensiveFireMax", 9.0f},
                  {"retaliationFireMin", 4.0f},
                  {"offensiveFireModifier", 12.0f}});
    items.Suffix({{"lootRandomizerJitter", 30.0f},
                  {"defensiveProtection", 14.0f},
                  {"retaliationPhysicalMin", 3.0f},
                  {"retaliationPhysicalMax", 5.0f}});
    // The pinned sums can be followed through these equations. damageAvgBase is 41800000, or 16,
    // so the cost is 16 x 40 = 640, and 15 % from the affixes makes 736. damageAvgBonus is 10.5,
    // so strength is 31.5, which becomes 32. retaliationAvgBonus is 10, so intelligence is 50. No
    // armor is summed, so dexterity is 0.
    items.ItemCost({{"weaponCostEquation", std::string("(damageAvgBase*40)+(charBonus*7)")},
                    {"swordStrengthEquation", std::string("damageAvgBonus*3")},
                    {"swordDexterityEquation", std::string("defenseAttrArmor*2")},
                    {"swordIntelligenceEquation", std::string("retaliationAvgBonus*5")},
                    {"swordLevelEquation", std::string("totalAttCount*2")}});
    const auto* item = Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, 0x2345);
    ASSERT_NE(item, nullptr);
    // Written down from a build: any change to it changes every item in play.
    const std::string golden =
        "charPrimaryAtt=41700000\n"
        "charPrimaryAttCount=3f800000\n"
        "charSecondaryAtt=41900000\n"
        "charSecondaryAttCount=3f800000\n"
        "charBonus=00000000\n"
        "charBonusCount=00000000\n"
        "charPrimaryMod=00000000\n"
        "charPrimaryModCount=00000000\n"
        "charSecondaryMod=00000000\n"
        "charSecondaryModCount=00000000\n"
        "charBonusMod=00000000\n"
        "charBonusModCount=00000000\n"
        "charAttackSpeed=3f800000\n"
        "charAttackSpeedCount=3f800000\n"
        "charOtherSpeed=00000000\n"
        "charOtherSpeedCount=00000000\n"
        "charAttackSpeedMod=00000000\n"
        "charAttackSpeedModCount=00000000\n"
        "charOtherSpeedMod=00000000\n"
        "charOtherSpeedModCount=00000000\n"
        "skillAttrBase=00000000\n"
        "skillAttrBonus=00000000\n"
        "skillAttrModifier=00000000\n"
        "skillAttrBonusCount=00000000\n"
        "defenseAttrArmor=00000000\n"
        "defenseAttrBase=00000000\n"
        "defenseAttrBaseDuration=00000000\n"
        "defenseAttrMod=00000000\n"
        "defenseAttrModDuration=00000000\n"
        "defenseAttrCount=00000000\n"
        "damageAvgBase=41800000\n"
        "damageAvgPierceRatio=00000000\n"
        "damageAvgBonus=41280000\n"
        "damageAvgOverTime=00000000\n"
        "damageMod=41200000\n"
        "damageModDur=00000000\n"
        "damageCount=40400000\n"
        "retaliationAvgBonus=41200000\n"
        "retaliationAvgOverTime=00000000\n"
        "retaliationMod=00000000\n"
        "retaliationModDur=00000000\n"
        "retaliationCount=40000000\n"
        "skillAugmentLevel=00000000\n"
        "skillAugmentCount=00000000\n"
        "totalAttCount=41000000\n"
        "cost=736 req=32/0/50/6";
    EXPECT_EQ(PinnedBuild(*item), golden);
    // A fresh item of the same identity must give the same text, so nothing may carry over from
    // the first build into the rolls.
    EXPECT_EQ(PinnedBuild(*Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, 0x2345)), golden);
    // One step in the seed is enough to change the text; without this, a build that ignored the
    // seed would pass the checks above.
    EXPECT_NE(PinnedBuild(*Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix, 0x2346)), golden);
}

TEST_F(EquipmentKindsTest, EquationsGiveCostAndRequirementsUnderTheRecordsAndAffixes)
{
    items.ItemCost({{"weaponCostEquation", std::string("100+0")},
                    {"swordStrengthEquation", std::string("33+0")},
                    {"swordDexterityEquation", std::string("0-5")},
                    {"swordIntelligenceEquation", std::string("itemPrefixCost/10")},
                    {"swordLevelEquation", std::string("25+0")}});
    // The record's strength of 20 is kept against the 33 of the equation, while its level of 0
    // counts as not set and lets the equation's 25 through.
    items.Sword({{"strengthRequirement", int32_t{20}}, {"levelRequirement", int32_t{0}}});
    // Set above the 25 of the level equation, so that the two sources can be told apart on the
    // magic sword.
    items.Prefix({{"levelRequirement", int32_t{30}}});
    const auto* plain = Make(ItemRecords::kSword);
    const auto* magic = Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(magic, nullptr);
    EXPECT_EQ(plain->GetStrengthRequirement(), 20u) << "a record value stays";
    EXPECT_EQ(plain->GetDexterityRequirement(), 0u) << "a negative equation gives 0";
    EXPECT_EQ(plain->GetLevelRequirement(), 25u);
    EXPECT_EQ(plain->GetItemCost(false), 100u);
    EXPECT_EQ(plain->GetItemClassification(), ItemClassificationCommon);
    EXPECT_EQ(magic->GetLevelRequirement(), 30u) << "the prefix's level beats the equation";
    // The prefix costs 100, and 100 / 10 = 10. The affix costs must therefore be known before the
    // requirement equations run.
    EXPECT_EQ(magic->GetIntelligenceRequirement(), 10u) << "the equations see the prefix's cost";
    // 100 + 100 x (5 + 10) % + 0.5, truncated.
    EXPECT_EQ(magic->GetItemCost(false), 115u);
    // The affixes alone raise the class from common to magical, as both swords come from the same
    // base record.
    EXPECT_EQ(magic->GetItemClassification(), ItemClassificationMagical);
    EXPECT_EQ(magic->GetPrefixNameTag(), "tagPrefixStrong");
    EXPECT_EQ(magic->GetSuffixNameTag(), "tagSuffixOfTheBear");
}

TEST_F(EquipmentKindsTest, WithoutACostEquationOrBelowNothingTheItemCostsNothing)
{
    struct Case {
        const char* name;
        const char* costEquation; // nullptr: the cost record has no cost equation
        unsigned cost;
    };
    const Case cases[] = {
        {"only a strength equation", nullptr, 0u},
        {"an empty cost equation", "", 0u},
        {"an equation below nothing", "0-40", 0u},
        {"zero", "0+0", 0u},
        {"a price", "60+0", 60u},
    };
    // One cost record and one sword priced 500 by its record per case.
    auto costPath = [](std::size_t i) { return "Records/Game/Cost" + std::to_string(i) + ".dbr"; };
    // The index ties the two together: sword i names cost record i in its itemCostName.
    auto swordPath = [](std::size_t i) { return "Records/Items/Priced" + std::to_string(i) + ".dbr"; };
    // The records of all cases are written before any sword is made, since the first Make mounts
    // them. Hence two loops over the same table.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ItemRecords::Fields equations = {{"swordStrengthEquation", std::string("33+0")}};
        // For a null entry the key is left out of the record altogether, which is a different case
        // from a key that is there and gives no price.
        if (cases[i].costEquation != nullptr)
            equations.push_back({"weaponCostEquation", std::string(cases[i].costEquation)});
        items.ItemCost(equations, costPath(i));
        // The 500 must never come back as the price. A strength requirement in the record holds
        // against its equation, but a cost in the record does not stand in for a missing one.
        items.Sword({{"itemCost", int32_t{500}}, {"itemCostName", costPath(i)}}, swordPath(i));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto* sword = Make(swordPath(i));
        ASSERT_NE(sword, nullptr);
        EXPECT_EQ(sword->GetItemCost(false), c.cost);
        // The flag must make no difference here: both calls give the price of the case.
        EXPECT_EQ(sword->GetItemCost(true), c.cost);
    }
}

TEST_F(EquipmentKindsTest, TheCostDumpListsIdentitySummariesCountAndCost)
{
    // With a prefix cost of 100 this gives 100 x 2 + 0.25 = 200.25. The quarter makes the
    // calculated and the rounded figure in the dump differ. The dump shows the plain result of the
    // equation, without the affixes' percentage that GetItemCost adds.
    items.ItemCost({{"weaponCostEquation", std::string("(itemPrefixCost*2)+0.25")}});
    const auto* sword = Make(ItemRecords::kSword, ItemRecords::kPrefix);
    ASSERT_NE(sword, nullptr);
    const std::string dump = sword->DumpCostAttributes();
    // Only parts of the text are looked for, so other lines may be added to the dump without
    // breaking the test.
    for (const char* part : {"  Prefix:      Records/Items/Prefix_Strong.dbr\n", "Character Cost Attributes\n",
                             "Damage Cost Attributes\n", "Total Attr Count ",
                             "^bCalculated Cost: 200.250000, Rounded Cost: 200.000000\n"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    // The loop above has to find the count line first: if it were missing, find would return npos,
    // the largest value, and this check would pass.
    EXPECT_LT(dump.find("Character Cost"), dump.find("Total Attr Count"));
}

TEST_F(EquipmentKindsTest, ATextThatDoesNotParseLeavesNoEquation)
{
    // The broken cost text stands beside a good level equation, to show that one failed parse does
    // not take the other equations with it.
    items.ItemCost({{"weaponCostEquation", std::string("((((")}, {"swordLevelEquation", std::string("7+0")}});
    const auto* sword = Make(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    EXPECT_FALSE(sword->HasEquation(ItemEquipment::EquationCost));
    EXPECT_TRUE(sword->HasEquation(ItemEquipment::EquationLevel));
}

TEST_F(EquipmentKindsTest, DesignerVariablesKnowTheirNamesOnly)
{
    auto* sword = Make(ItemRecords::kSword, ItemRecords::kPrefix, ItemRecords::kSuffix);
    ASSERT_NE(sword, nullptr);
    float value = -1.0f;
    // These names are known and answer with true, but their value is 0 even on a sword with both
    // affixes.
    for (const char* zero : {"charAttrBase", "charAttrBonus", "charAttrModifier", "charAttrSpeed",
                             "charAttrBonusCount", "petBonusCost"})
    {
        // Starting from -1 proves that the call itself writes the zero and does not merely leave
        // the variable alone.
        value = -1.0f;
        EXPECT_TRUE(sword->GetDesignerVariable(zero, value)) << zero;
        EXPECT_EQ(value, 0.0f) << zero;
    }
    const std::pair<const char*, float> known[] = {
        {"itemPrefixCost", 100.0f}, {"itemSuffixCost", 50.0f}, {"itemBaseCost", 100.0f}, {"itemAttrScale", 0.0f}};
    for (const auto& [name, expected] : known)
    {
        EXPECT_TRUE(sword->GetDesignerVariable(name, value)) << name;
        EXPECT_FLOAT_EQ(value, expected) << name;
    }
    // Names are matched with case, so the lower-case spelling of itemPrefixCost is as unknown as a
    // made-up one.
    for (const char* unknown : {"itemprefixcost", "nothing", ""})
        EXPECT_FALSE(sword->GetDesignerVariable(unknown, value)) << unknown;
}

TEST_F(EquipmentKindsTest, ASecondBuildAddsNothingTwice)
{
    // Prefix and sword both carry a bonus against the same race, which gives two entries that add
    // up: 10 + 5 = 15.
    items.Prefix({{"racialBonusRace", std::string("Beast")}, {"racialBonusPercentDamage", 10.0f}});
    items.Sword({{"racialBonusRace", std::string("Beast")}, {"racialBonusPercentDamage", 5.0f}});
    auto* sword = Make(ItemRecords::kSword, ItemRecords::kPrefix);
    ASSERT_NE(sword, nullptr);
    // Starts at zero because the sword contributes to a struct handed in by the caller. The second
    // reading gets a struct of its own, so the first result cannot be part of it.
    RacialBonus_Damage once{};
    sword->ContributeRacialBonusDamage({"Beast"}, once);
    const unsigned cost = sword->GetItemCost(false);
    const std::size_t attributes = sword->GetCharStore().GetAttributes().size();
    // Runs the build again on the finished sword. It must first drop what the earlier run
    // collected; otherwise there would be four bonuses with 30 %, and more attributes in the store
    // than before.
    sword->InitializeItem();
    RacialBonus_Damage twice{};
    sword->ContributeRacialBonusDamage({"Beast"}, twice);
    EXPECT_EQ(sword->GetRacialBonuses().size(), 2u);
    EXPECT_FLOAT_EQ(twice.percent, once.percent);
    EXPECT_FLOAT_EQ(once.percent, 15.0f);
    EXPECT_EQ(sword->GetItemCost(false), cost);
    EXPECT_EQ(sword->GetCharStore().GetAttributes().size(), attributes);
}

TEST_F(EquipmentKindsTest, ShieldModifiersFollowTheEquations)
{
    items.ItemCost({{"shieldCostEquation", std::string("shieldBlockChance*10")}});
    // The two chance modifiers are added before they are applied: 30 x (1 + 0.20 + 0.10) = 39. The
    // defense has one modifier: 50 x 1.5 = 75.
    items.Prefix({{"shieldBlockChanceModifier", 20.0f}, {"shieldBlockModifier", 50.0f}});
    items.Suffix({{"shieldBlockChanceModifier", 10.0f}});
    auto* shield = Make<WeaponArmor_Shield>(ItemRecords::kShield, ItemRecords::kPrefix, ItemRecords::kSuffix);
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->GetShieldBlockChance(), 39.0f);
    EXPECT_FLOAT_EQ(shield->GetShieldDefense(), 75.0f);
    // 300 from the loaded chance plus the affixes' 15 % market adjustment.
    EXPECT_EQ(shield->GetItemCost(false), 345u);
    // A rebuild has to start from the loaded chance of 30 again. Applying the 30 % to the finished
    // 39 would give 50.7.
    shield->InitializeItem();
    EXPECT_FLOAT_EQ(shield->GetShieldBlockChance(), 39.0f) << "a rebuild does not compound";
}

TEST_F(EquipmentKindsTest, MeshesFollowTheBodyType)
{
    const auto* armor = Make<Armor>(ItemRecords::kBodyArmor);
    const auto* vestment = Make<ArmorMisc_Vestment>(ItemRecords::kVestment);
    ASSERT_NE(armor, nullptr);
    ASSERT_NE(vestment, nullptr);
    // The paths in the test records repeat the names of their fields, so a result shows which
    // field was read. Armor has a mesh of its own for body types 1 to 6, while a vestment knows
    // only male, female and native and uses the native one from type 3 on.
    const struct
    {
        int body;
        const char* armorMesh;
        const char* vestmentMesh;
    } cases[] = {
        {1, "Items/armorMaleMesh.msh", "Items/vestmentMaleMesh.msh"},
        {2, "Items/armorFemaleMesh.msh", "Items/vestmentFemaleMesh.msh"},
        {3, "Items/armorNativeMesh.msh", "Items/vestmentNativeMesh.msh"},
        {4, "Items/armorSatyrMeshName.msh", "Items/vestmentNativeMesh.msh"},
        {5, "Items/armorJackalManMeshName.msh", "Items/vestmentNativeMesh.msh"},
        {6, "Items/armorTigermanMeshName.msh", "Items/vestmentNativeMesh.msh"},
        {7, "", "Items/vestmentNativeMesh.msh"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(armor->GetMeshForBodyType(c.body).mesh, c.armorMesh) << c.body;
        EXPECT_EQ(vestment->GetGarmentFor(c.body).mesh, c.vestmentMesh) << c.body;
    }
    // The textures must come from the same body type as the mesh; type 4 is checked because it
    // uses fields of its own.
    EXPECT_EQ(armor->GetMeshForBodyType(4).baseTexture, "Items/armorSatyrBaseTextureName.msh");
    EXPECT_EQ(armor->GetMeshForBodyType(4).bumpTexture, "Items/armorSatyrBumpTextureName.msh");
    EXPECT_EQ(vestment->GetGarmentFor(2).bumpTexture, "Items/vestmentFemaleBumpTexture.msh");
}

TEST_F(EquipmentKindsTest, EnchantmentsLoadByTheWeaponsKind)
{
    // The enchantment offers a trail, a projectile and a tint, and the kind of weapon decides
    // which of them it takes. A red of 51 on the scale to 255 becomes 0.2.
    records.Record("Records/Items/Enchantment.dbr", {{"Class", std::string("WeaponEnchantment")},
                                                    {"weaponTrail", std::string("Records/Fx/Trail.dbr")},
                                                    {"projectileName", std::string("Records/Fx/Arrow.dbr")},
                                                    {"useWeaponTint", true},
                                                    {"weaponTintRed", 51.0f}});
    // The projectile "own" marks the weapon's own value, so it can be seen whether the enchantment
    // replaced it.
    items.Item("Records/Items/Spear.dbr", "WeaponHunting_Spear", {{"basicProjectileName", std::string("own")}});
    items.Item("Records/Items/Bow.dbr", "WeaponHunting_Bow", {{"basicProjectileName", std::string("own")}});
    Character* wielder = nullptr;
    records.Record("Records/Items/Wielder.dbr", {{"Class", CombatCharacter::RecordClass()}});
    // Called here by hand because the wielder is made before any weapon, and Make writes the
    // remaining records only while nothing is mounted.
    items.All();
    wielder = MakeCharacter("Records/Items/Wielder.dbr");
    ASSERT_NE(wielder, nullptr);
    // The spear takes trail and tint but keeps its own projectile, and the bow takes all three.
    // The shield takes neither trail nor tint, so its red stays at 1.
    const struct
    {
        const char* record;
        const char* trail;
        const char* projectile;
        float red;
    } cases[] = {
        {"Records/Items/Spear.dbr", "Records/Fx/Trail.dbr", "own", 0.2f},
        {"Records/Items/Bow.dbr", "Records/Fx/Trail.dbr", "Records/Fx/Arrow.dbr", 0.2f},
        {ItemRecords::kShield, "", "", 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.record);
        auto* weapon = Make<Weapon>(c.record);
        ASSERT_NE(weapon, nullptr);
        weapon->SetWeaponEnchantment(*wielder, "Records/Items/Enchantment.dbr");
        // Holds for the shield too: it keeps an enchantment object although nothing of it shows.
        ASSERT_NE(weapon->GetWeaponEnchantment(), nullptr);
        EXPECT_EQ(weapon->GetWeaponEnchantment()->GetRecordName(), "Records/Items/Enchantment.dbr");
        EXPECT_EQ(weapon->GetWeaponEnchantment()->GetTrailName(), c.trail);
        EXPECT_EQ(weapon->GetCurrentTrailName(), c.trail);
        EXPECT_FLOAT_EQ(weapon->GetTintColor().red, c.red);
        // Clearing must also undo the tint, not just drop the object, so the red returns to 1 for
        // each of the three.
        weapon->ClearWeaponEnchantment(*wielder);
        EXPECT_EQ(weapon->GetWeaponEnchantment(), nullptr);
        EXPECT_FLOAT_EQ(weapon->GetTintColor().red, 1.0f);
    }
    // A new bow rather than the one from the loop, so that its projectile is known to be untouched
    // before the enchantment is set.
    auto* bow = Make<Weapon>("Records/Items/Bow.dbr");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->GetProjectileName(), "own");
    bow->SetWeaponEnchantment(*wielder, "Records/Items/Enchantment.dbr");
    EXPECT_EQ(bow->GetProjectileName(), "Records/Fx/Arrow.dbr");
}

} // namespace
} // namespace GAME
