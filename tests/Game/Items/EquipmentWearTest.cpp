/*
 * Checks what equipment built from records does to the character wearing it, and what it shows in
 * its tooltip. A test first writes the records it cares about, then Make builds an item from base,
 * prefix and relic names while Wearer places a character that is controlled here. Most tests
 * attach the item, look at the character, the game engine or the item itself, then detach it and
 * expect the effects to be gone. Records have to be written before the item that reads them is
 * made. Expected texts come from RecordingLocalization, which spells out the tag and its arguments
 * instead of a translated sentence.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/TrailEffect.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Equipment/ArmorMisc.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/WeaponArmor.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/SkillRecords.h"

namespace GAME {
namespace {

using Fields = ItemRecords::Fields;

// Equipment made from the fixture's records and worn by characters made from
// records in a world.
class EquipmentWearTest : public CharacterWorldTest
{
protected:
    // The same path is written into the augment fields and later passed to GetSkillLevelAugment,
    // so both sides must use this constant for the levels to be found.
    static constexpr const char* kSkill = "Records/Skills/Fire.dbr";
    static constexpr const char* kGranted = "Records/Skills/Granted.dbr";
    static constexpr const char* kPetBonus = "Records/Items/PetBonus.dbr";
    static constexpr const char* kRelic = "Records/Items/Relic.dbr";
    static constexpr const char* kRelicBonus = "Records/Items/RelicBonus.dbr";

    // Builds an item the way a stored identity would, from an ItemReplicaInfo. The level goes into
    // var1, which is read back as the fitted relic's level, so it matters only together with a
    // relic name. A failed build or a wrong type is reported here, but null is still returned and
    // callers have to assert before using it.
    template <class T = ItemEquipment>
    T* Make(const std::string& base, const std::string& prefix = "", const std::string& relic = "",
            const std::string& relicBonus = "", uint32_t level = 0)
    {
        items.All();
        Mount();
        ItemReplicaInfo info;
        info.baseName = base;
        info.prefixName = prefix;
        info.relicName = relic;
        info.relicBonus = relicBonus;
        info.var1 = level;
        // One fixed seed for every item, so that two items compared with each other, such as a
        // plain and a fitted sword, differ only by the names and level given.
        info.seed = 3;
        T* item = DynamicCast<T>(Item::CreateItem(info));
        EXPECT_NE(item, nullptr) << base;
        return item;
    }

    // A wearer of the body type with the record's attribute fields, placed in
    // the world and controlled here.
    // Reductions come as a buff would bring them.
    Character* Wearer(const std::string& name, const Fields& fields = {}, const Fields& buffed = {})
    {
        // The class comes first and the caller's fields are appended after it, so a test passes
        // only the attributes it is about.
        Fields all = {{"Class", CombatCharacter::RecordClass()}};
        all.insert(all.end(), fields.begin(), fields.end());
        const std::string path = "Records/Test/" + name + ".dbr";
        // Reductions get a record of their own, which the character's record points to through
        // attributePakRecord. Without any, the field is left out altogether.
        if (!buffed.empty())
        {
            Fields pak;
            // Each value is stored as a list of one number. std::get<float> accepts nothing but a
            // float, so a reduction has to be written as 25.0f and not as 25.
            for (const auto& [key, value] : buffed)
                pak.emplace_back(key, std::vector<float>{std::get<float>(value)});
            records.Record("Records/Test/" + name + "Buff.dbr", pak);
            all.emplace_back("attributePakRecord", "Records/Test/" + name + "Buff.dbr");
        }
        records.Record(path, all);
        items.All();
        Character* character = PlaceCharacter(path, Vec3(10.0f, 0.0f, 10.0f));
        EXPECT_NE(character, nullptr) << name;
        // Pet bonuses are installed only for a character controlled on this machine, so wearers
        // are marked as such by default and a test that wants a remote one clears the flag.
        if (character != nullptr)
            character->SetIsControllingCharacter(true);
        return character;
    }

    // Requirements from the records alone: the item-cost record prices
    // swords but sets none.
    void RequirementRecords() { items.ItemCost({{"weaponCostEquation", std::string("100+0")}}); }

    // Writes the bonus that a prefix and a relic can both name. The cost and the market adjustment
    // are parameters because tests look for exactly these numbers in the item that carries the
    // bonus.
    void PetBonusRecord(int cost, float adjustment)
    {
        records.Record(kPetBonus, {{"Class", std::string("PetBonus")},
                                   {"petBonusCost", cost},
                                   {"marketAdjustmentPercent", adjustment},
                                   {"characterStrength", std::vector<float>{3.0f}}});
    }

    // Holds on to the base fixture's records, which is constructed before this member, so both
    // write into the same set.
    ItemRecords items{records};
};

// Each case builds a wearer of known strength with some reductions and asks whether one item's
// strength need of 20 is met. Reductions are percentages of the need and apply only when they fit
// the kind of item.
TEST_F(EquipmentWearTest, RequirementsAreEasedByTheKindsReductions)
{
    RequirementRecords();
    // The level requirement is set to 0 so that strength alone decides the result.
    items.Sword({{"strengthRequirement", int32_t{20}}, {"levelRequirement", int32_t{0}}});
    items.Ring({{"strengthRequirement", int32_t{20}}});
    // Strength 15 against a need of 20: a reduction of 25 % brings the need to 15.
    struct Case
    {
        const char* label;
        const char* item;
        float strength;
        Fields reductions;
        bool met;
    };
    // Two reductions are summed before they are applied: 10 % and 15 % make 25 %, and 20 becomes
    // 15. In the case with the negative global value, 30 % alone brings the need to 14, which
    // strength 15 meets. Were the -10 % added, 20 % would leave a need of 16 and the case would
    // fail.
    const Case cases[] = {
        {"strong enough", ItemRecords::kSword, 20.0f, {}, true},
        {"one short", ItemRecords::kSword, 19.0f, {}, false},
        {"melee reduction", ItemRecords::kSword, 15.0f, {{"characterMeleeStrengthReqReduction", 25.0f}}, true},
        {"weapon reduction", ItemRecords::kSword, 15.0f, {{"characterWeaponStrengthReqReduction", 25.0f}}, true},
        {"reductions add", ItemRecords::kSword, 15.0f,
         {{"characterMeleeStrengthReqReduction", 10.0f}, {"characterWeaponStrengthReqReduction", 15.0f}}, true},
        {"global reduction", ItemRecords::kSword, 15.0f, {{"characterGlobalReqReduction", 25.0f}}, true},
        // A negative global reduction does not take from the kind's 30 %.
        {"negative global", ItemRecords::kSword, 15.0f,
         {{"characterMeleeStrengthReqReduction", 30.0f}, {"characterGlobalReqReduction", -10.0f}}, true},
        {"another kind's reduction", ItemRecords::kRing, 15.0f, {{"characterMeleeStrengthReqReduction", 25.0f}},
         false},
        {"jewellery reduction", ItemRecords::kRing, 15.0f, {{"characterJewelryStrengthReqReduction", 25.0f}}, true},
    };
    // Numbers the wearers, because the cases differ in strength and reductions and each needs
    // character and buff records under names of its own.
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Character* wearer = Wearer("Wearer" + std::to_string(index++),
                                   {{"characterStrength", std::vector<float>{c.strength}}}, c.reductions);
        ASSERT_NE(wearer, nullptr);
        // Makes sure that the buff record changed only the requirements: a shifted strength would
        // make the answers below meaningless.
        ASSERT_FLOAT_EQ(wearer->GetTotalCharAttribute(CharAttributeType_Strength), c.strength);
        const ItemEquipment* item = Make(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->AreRequirementsMet(wearer), c.met);
    }
    // Without a character every value is 0.
    EXPECT_FALSE(Make(ItemRecords::kSword)->AreRequirementsMet(nullptr));
}

// The wearer is chosen so that each line takes another path: strength is met only thanks to the
// reduction, dexterity is met without one, and intelligence fails even after it.
TEST_F(EquipmentWearTest, RequirementLinesShowTheReducedNeeds)
{
    // The letters after a tag are its argument types, s for a string and f for a float. An empty
    // list marks a plain word, which then appears as an argument of another text.
    RecordingLocalization texts({{"MeetsRequirement", "sf"},
                                 {"MeetsRequirementWithReduction", "sfff"},
                                 {"FailsRequirementWithReduction", "sfff"},
                                 {"FailsRequirement", "sf"},
                                 {"Strength", ""},
                                 {"Dexterity", ""},
                                 {"Intelligence", ""},
                                 {"LevelRequirement", ""}});
    RequirementRecords();
    // The level requirement of 0 produces no line, so three lines are expected for four
    // requirements.
    items.Sword({{"strengthRequirement", int32_t{20}},
                 {"dexterityRequirement", int32_t{10}},
                 {"intelligenceRequirement", int32_t{40}},
                 {"levelRequirement", int32_t{0}}});
    Character* wearer = Wearer("Reader",
                               {{"characterStrength", std::vector<float>{16.0f}},
                                {"characterDexterity", std::vector<float>{12.0f}},
                                {"characterIntelligence", std::vector<float>{1.0f}}},
                               {{"characterMeleeStrengthReqReduction", 25.0f},
                                {"characterMeleeIntelligenceReqReduction", 25.0f}});
    ASSERT_NE(wearer, nullptr);
    const ItemEquipment* sword = Make(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    std::vector<GameTextLine> lines;
    sword->GetUIRequirementText(wearer, lines);
    std::vector<std::u16string> text;
    for (const GameTextLine& line : lines)
    {
        EXPECT_EQ(line.textClass, GameTextClassItemRequirements);
        text.push_back(line.text);
    }
    // A reduced line carries the eased need, the full need and the percentage: 20 less 25 % is 15,
    // which strength 16 meets, and 40 less 25 % is 30, which intelligence 1 does not. Dexterity
    // has no reduction for its kind and uses the shorter text with the need alone.
    EXPECT_EQ(text, (std::vector<std::u16string>{u"MeetsRequirementWithReduction(Strength,15.0,20.0,25.0)",
                                                 u"MeetsRequirement(Dexterity,10.0)",
                                                 u"FailsRequirementWithReduction(Intelligence,30.0,40.0,25.0)"}));
}

// Puts on one ring that brings something of every sort: a skill augment of its own, a granted
// skill, a set, a prefix with an all-skills augment and a pet bonus, and a relic with both again.
// The item's own figures are checked first, then what arrives at the wearer, then that detaching
// takes it back.
TEST_F(EquipmentWearTest, AttachingInstallsAugmentsSetRelicAndPetBonusesAndDetachingTakesThemOff)
{
    SkillRecords(records).Skill(kGranted, "Skill_Passive");
    PetBonusRecord(40, 10.0f);
    // Prefix and relic name the same pet bonus record. That makes it visible below which sums
    // count it once and which installs count it twice.
    items.Prefix({{"augmentAllLevel", int32_t{1}}, {"petBonusName", std::string(kPetBonus)}});
    items.Ring({{"itemNameTag", std::string("tagTwinRingA")},
                {"augmentSkillLevel1", int32_t{2}},
                {"augmentSkillName1", std::string(kSkill)},
                {"itemSkillName", std::string(kGranted)},
                {"itemSkillLevel", int32_t{1}},
                {"itemSetName", std::string(ItemRecords::kSet)}},
               ItemRecords::kSetMemberA);
    items.TwoMemberSet();
    records.Record(kRelic, {{"Class", std::string("ItemRelic")},
                            {"completedRelicLevel", int32_t{1}},
                            {"augmentSkillLevel1", int32_t{1}},
                            {"augmentSkillName1", std::string(kSkill)},
                            {"petBonusName", std::string(kPetBonus)}});
    Character* wearer = Wearer("Wearer");
    ASSERT_NE(wearer, nullptr);
    // The engine holds the queue of pet bonuses, so it has to exist before the ring is attached.
    GameEngine& engine = MakeGameEngine();
    // Level 1 matches the record's completedRelicLevel of 1, so the relic counts as complete.
    auto* ring = Make(ItemRecords::kSetMemberA, ItemRecords::kPrefix, kRelic, "", 1);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->HasRelic());

    float value = 0.0f;
    ASSERT_TRUE(ring->GetDesignerVariable("skillAugmentCount", value));
    EXPECT_EQ(value, 2.0f) << "the base's skill and the prefix's all-skills augment";
    ASSERT_TRUE(ring->GetDesignerVariable("skillAugmentLevel", value));
    // The ring's 2 levels plus 1 from the prefix. The relic's own level is not part of this figure
    // and shows only once the ring is worn.
    EXPECT_EQ(value, 3.0f);
    ASSERT_TRUE(ring->GetDesignerVariable("petBonusCost", value));
    // Only the prefix's bonus is counted: with the relic's as well it would be 80. The market
    // adjustment below likewise takes the record's 10 once.
    EXPECT_EQ(value, 40.0f);
    EXPECT_FLOAT_EQ(ring->GetMarketAdjustmentPercent(), 5.0f + 10.0f);
    ASSERT_EQ(ring->GetSkillAugment().GetGrantedSkills().size(), 1u);
    EXPECT_NE(ring->GetSkillAugment().GetGrantedSkills()[0].GetSkill(), nullptr) << "the build creates the item skill";

    SkillManager& skills = wearer->GetSkillManager();
    // Levels are noted before attaching, so that the checks measure what the ring adds rather than
    // rely on the character starting from nothing.
    const uint32_t fireBefore = skills.GetSkillLevelAugment(kSkill);
    const uint32_t allBefore = skills.GetAllSkillAugment();
    ring->AttachItem(*wearer, "Finger");
    EXPECT_EQ(ring->GetCharacter(), wearer);
    EXPECT_EQ(skills.GetSkillLevelAugment(kSkill), fireBefore + 2 + 1) << "the ring's and its relic's";
    EXPECT_EQ(skills.GetAllSkillAugment(), allBefore + 1);
    EXPECT_EQ(skills.GetItemSkillIds().size(), 1u);
    EXPECT_EQ(wearer->GetItemsInSet(ItemRecords::kSet).size(), 1u);
    // Worn, the two bonuses are installed separately although both come from one record.
    EXPECT_EQ(engine.GetNumQueuedPetBonuses(), 2u) << "the prefix's and the relic's";

    // Everything must return to the noted values. A leftover here would let a character gain
    // levels by putting the same ring on again and again.
    ring->DetachItem(*wearer);
    EXPECT_EQ(ring->GetCharacter(), nullptr);
    EXPECT_EQ(skills.GetSkillLevelAugment(kSkill), fireBefore);
    EXPECT_EQ(skills.GetAllSkillAugment(), allBefore);
    EXPECT_TRUE(wearer->GetItemsInSet(ItemRecords::kSet).empty());
    EXPECT_EQ(engine.GetNumQueuedPetBonuses(), 0u);

    // Another machine's character installs no pet bonus here.
    wearer->SetIsControllingCharacter(false);
    // Attaching once more also shows that an item can be worn again after it was taken off.
    ring->AttachItem(*wearer, "Finger");
    EXPECT_EQ(engine.GetNumQueuedPetBonuses(), 0u);
    ring->DetachItem(*wearer);
}

// Make has already built the sword once, and calling InitializeItem again must replace the
// gathered lists, not append to them.
TEST_F(EquipmentWearTest, ASecondBuildKeepsOneSetOfAugmentsAndPetBonuses)
{
    PetBonusRecord(40, 10.0f);
    items.Prefix({{"augmentAllLevel", int32_t{1}}, {"petBonusName", std::string(kPetBonus)}});
    items.Sword({{"augmentSkillLevel1", int32_t{2}}, {"augmentSkillName1", std::string(kSkill)}});
    auto* sword = Make(ItemRecords::kSword, ItemRecords::kPrefix);
    ASSERT_NE(sword, nullptr);
    // Noted before the second build, because a bonus collected twice would show in the price as
    // well.
    const unsigned cost = sword->GetItemCost(false);
    sword->InitializeItem();
    // One augment, one pet bonus and a cost of 40 are expected: lists that kept their old entries
    // would give 2, 2 and 80.
    EXPECT_EQ(sword->GetSkillAugment().GetSkillAugments().size(), 1u);
    EXPECT_EQ(sword->GetSkillAugment().GetAllSkillsLevel(), 1);
    EXPECT_EQ(sword->GetPetBonuses().size(), 1u);
    EXPECT_EQ(sword->GetPetBonusCost(), 40u);
    EXPECT_FLOAT_EQ(sword->GetMarketAdjustmentPercent(), 15.0f);
    EXPECT_EQ(sword->GetItemCost(false), cost);
}

// Compares a plain sword with the same sword carrying a relic. Cost and attributes are added to
// the item's, while of two requirements the larger one holds.
TEST_F(EquipmentWearTest, AFittedRelicAddsCostRequirementsAndClassification)
{
    // Costs by level; level 2 of 3 costs 20.
    records.Record(kRelic, {{"Class", std::string("ItemRelic")},
                            {"completedRelicLevel", int32_t{3}},
                            {"itemCost", std::vector<int32_t>{10, 20, 30}},
                            {"strengthRequirement", int32_t{40}},
                            {"characterLife", std::vector<float>{5.0f, 7.0f, 9.0f}}});
    // The relic's bonus is a separate record, named by the item's identity and not by the relic's
    // record.
    records.Record(kRelicBonus, {{"characterMana", std::vector<float>{11.0f}}});
    items.Sword({{"strengthRequirement", int32_t{20}}, {"dexterityRequirement", int32_t{30}}});
    const auto* plain = Make(ItemRecords::kSword);
    // Level 2 picks the second entry of each list in the relic's record, so the cost is 20 and the
    // life is 7.
    auto* fitted = Make(ItemRecords::kSword, "", kRelic, kRelicBonus, 2);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(fitted, nullptr);
    ASSERT_TRUE(fitted->HasRelic());
    EXPECT_EQ(fitted->GetRelic()->GetRelicLevel(), 2u);
    EXPECT_EQ(fitted->GetItemClassification(), ItemClassificationRelic);
    EXPECT_EQ(fitted->GetItemCost(false), plain->GetItemCost(false) + 20u);
    // The needs are not summed: 20 on the sword and 40 on the relic make 40, not 60.
    EXPECT_EQ(fitted->GetStrengthRequirement(), 40u) << "the relic's is larger";
    EXPECT_EQ(fitted->GetDexterityRequirement(), 30u) << "the item's is larger";
    // Both swords share whatever the base record gives, so subtracting the plain one's values
    // leaves just the relic's share.
    CharAttributeAccumulator with, without;
    fitted->GetCharAttributes(with);
    plain->GetCharAttributes(without);
    EXPECT_FLOAT_EQ(with.GetValue(CharAttributeType_Life) - without.GetValue(CharAttributeType_Life), 7.0f);
    // The bonus record's 11 mana counts although the relic stands at level 2 of 3.
    EXPECT_FLOAT_EQ(with.GetValue(CharAttributeType_Mana) - without.GetValue(CharAttributeType_Mana), 11.0f);

    // The tooltip shows the relic's part after a separator, before the requirements.
    std::vector<GameTextLine> lines;
    // The text can be built without a reader, so null is passed and the requirement lines still
    // have to appear.
    fitted->GetUIDisplayText(nullptr, lines);
    const auto pieces = std::find_if(lines.begin(), lines.end(), [](const GameTextLine& line) {
        return line.textClass == GameTextClassItemRelicNumber;
    });
    ASSERT_NE(pieces, lines.end());
    // Guards the step back below: the separator sits two lines before the relic's number, with one
    // line between them.
    ASSERT_GE(pieces - lines.begin(), 2);
    EXPECT_EQ((pieces - 2)->textClass, GameTextClassDefault);
    EXPECT_EQ((pieces + 1)->textClass, GameTextClassItemRelicBonus) << "the relic's life at its level";
    EXPECT_EQ(lines.back().textClass, GameTextClassItemRequirements);

    // A second relic replaces the first, which is destroyed.
    const uint32_t first = fitted->GetRelic()->GetObjectId();
    // The new level 3 is read back from var1 further down, which shows that the identity follows
    // the replacement and does not keep the level 2 it was built with.
    fitted->AddRelic(kRelic, "", 3);
    ASSERT_TRUE(fitted->HasRelic());
    EXPECT_NE(fitted->GetRelic()->GetObjectId(), first);
    // Destruction is deferred, so the old relic can be looked up until the pending objects are
    // processed. The test kept its id and not its pointer, which would be dangling by now.
    ObjectManager::Get()->DestroyPendingObjects(1000);
    EXPECT_EQ(FindObject<ItemRelic>(first), nullptr);
    ItemReplicaInfo info;
    fitted->GetItemReplicaInfo(info);
    EXPECT_EQ(info.relicName, kRelic);
    EXPECT_EQ(info.var1, 3u);

    // A record that is no relic fits nothing, but the identity keeps its names.
    auto* odd = Make(ItemRecords::kSword, "", ItemRecords::kRing, kRelicBonus, 1);
    // The failed relic must not cost the player the item: the sword itself is still built.
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->HasRelic());
    odd->GetItemReplicaInfo(info);
    EXPECT_EQ(info.relicName, ItemRecords::kRing);
    // Only a relic that was really fitted changes the classification, so this sword stays common
    // despite the relic name in its identity.
    EXPECT_EQ(odd->GetItemClassification(), ItemClassificationCommon);
}

// Armour swaps its own mesh to suit the body, whereas a vestment hands its mesh to the wearer's
// garment manager and is not drawn itself. Both effects have to end when the item comes off.
TEST_F(EquipmentWearTest, ArmourDressesTheWearersBodyTypeUntilTakenOff)
{
    struct Case
    {
        const char* body;
        const char* armorMesh;
        const char* vestmentMesh;
    };
    // The vestment has a mesh for the female body, while the satyr and the jackal man fall back to
    // its native one. The armour has a mesh for each of the three.
    const Case cases[] = {
        {"Satyr", "Items/armorSatyrMeshName.msh", "Items/vestmentNativeMesh.msh"},
        {"Female", "Items/armorFemaleMesh.msh", "Items/vestmentFemaleMesh.msh"},
        {"JackalMan", "Items/armorJackalManMeshName.msh", "Items/vestmentNativeMesh.msh"},
        // No body type: the item's own mesh.
        {"", "", "Items/vestmentNativeMesh.msh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        // The body type is also part of the record's name, so each case gets a character record of
        // its own.
        Character* wearer = Wearer(std::string("Body") + c.body, {{"characterGenderProfile", std::string(c.body)}});
        ASSERT_NE(wearer, nullptr);
        auto* armor = Make<Armor>(ItemRecords::kBodyArmor);
        auto* vestment = Make<ArmorMisc_Vestment>(ItemRecords::kVestment);
        ASSERT_NE(armor, nullptr);
        ASSERT_NE(vestment, nullptr);
        armor->AttachItem(*wearer, "Chest");
        EXPECT_EQ(armor->GetCurrentMesh().mesh, c.armorMesh);
        // Checked before the vestment goes on, so the value can only come from the armour.
        EXPECT_FLOAT_EQ(wearer->GetBreastSupport(), 1.0f);
        vestment->AttachItem(*wearer, "Chest");
        EXPECT_EQ(wearer->GetGarmentManager().GetVestmentMesh(), c.vestmentMesh);
        EXPECT_FALSE(vestment->IsVisible()) << "a garment shows through the wearer";
        // Both items come off before the checks, which therefore show that neither leaves anything
        // behind on the wearer or on itself.
        armor->DetachItem(*wearer);
        vestment->DetachItem(*wearer);
        EXPECT_EQ(armor->GetCurrentMesh().mesh, "");
        EXPECT_FLOAT_EQ(wearer->GetBreastSupport(), 0.0f);
        EXPECT_EQ(wearer->GetGarmentManager().GetVestmentMesh(), "");
        EXPECT_TRUE(vestment->IsVisible());
    }
}

// The wielded scale is the product of the wielder's weapon scale and the weapon's own, and a
// factor that is not above 0 counts as 1.
TEST_F(EquipmentWearTest, AWeaponScalesWithItsWielderAndDropsItsScaleOnDetach)
{
    struct Case
    {
        float wielder;
        float weapon;
        float wielded;
    };
    // 2.0 times 1.5 gives 3.0. With a wielder scale of 0 or -1 the weapon's own 1.5 or 2.0
    // remains, and when both are 0 the result is 1.0, so a weapon never shrinks to nothing.
    const Case cases[] = {
        {2.0f, 1.5f, 3.0f},
        // A wielder without a weapon scale leaves the weapon's own.
        {0.0f, 1.5f, 1.5f},
        {-1.0f, 2.0f, 2.0f},
        {0.0f, 0.0f, 1.0f},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index);
        Character* wielder = Wearer("Wielder" + std::to_string(index), {{"weaponScale", c.wielder}});
        // The index rises only here, after the wielder's name has used it, so a case's wielder and
        // sword share a number. A path for each sword keeps one case's scale out of the next.
        const std::string path = "Records/Items/Scaled" + std::to_string(index++) + ".dbr";
        items.Sword({{"scale", c.weapon}}, path);
        ASSERT_NE(wielder, nullptr);
        auto* sword = Make<Weapon>(path);
        ASSERT_NE(sword, nullptr);
        sword->AttachItem(*wielder, "RightHand");
        EXPECT_FLOAT_EQ(sword->GetCurrentScale().x, c.wielded);
        sword->DetachItem(*wielder);
        // After detaching, the wielder's factor is gone: the first case falls from 3.0 back to
        // 1.5. A weapon scale of 0 again reads as 1.
        EXPECT_FLOAT_EQ(sword->GetCurrentScale().x, c.weapon > 0.0f ? c.weapon : 1.0f);
    }
}

// Follows the objects that a weapon creates while it is held. The trail comes with attaching, the
// enchantment exchanges it and adds two effects, and clearing the enchantment brings the weapon's
// own trail back.
TEST_F(EquipmentWearTest, TrailsAndEnchantmentEffectsHangOnTheWieldedWeapon)
{
    records.Record("Records/Fx/Trail.dbr", {{"Class", std::string("WeaponTrail")}});
    records.Record("Records/Fx/MagicTrail.dbr", {{"Class", std::string("WeaponTrail")}});
    records.Record("Records/Fx/Glow.dbr", {{"Class", std::string("EffectEntity")}});
    records.Record("Records/Fx/Spark.dbr", {{"Class", std::string("EffectEntity")}});
    // The enchantment names three objects: a trail that takes the place of the sword's, an effect
    // that runs all the time, and one that runs with the swings.
    records.Record("Records/Items/Enchantment.dbr", {{"weaponTrail", std::string("Records/Fx/MagicTrail.dbr")},
                                                    {"weaponEffect", std::string("Records/Fx/Glow.dbr")},
                                                    {"weaponActiveEffect", std::string("Records/Fx/Spark.dbr")}});
    items.Sword({{"weaponTrail", std::string("Records/Fx/Trail.dbr")}});
    Character* wielder = Wearer("Wielder");
    ASSERT_NE(wielder, nullptr);
    auto* sword = Make<Weapon>(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    // The trail is made on attaching, so a sword that nobody holds has none.
    EXPECT_EQ(sword->GetTrail(), nullptr);

    sword->AttachItem(*wielder, "RightHand");
    TrailEffect* trail = sword->GetTrail();
    ASSERT_NE(trail, nullptr);
    EXPECT_STREQ(trail->GetObjectName(), "Records/Fx/Trail.dbr");
    EXPECT_EQ(trail->GetParent(), sword);
    // Creating the trail does not start it. Enabling and disabling switch it while the object
    // stays the same.
    sword->EnableWeaponTrail();
    EXPECT_TRUE(trail->IsStarted());
    sword->DisableWeaponTrail();
    EXPECT_FALSE(trail->IsStarted());

    sword->SetWeaponEnchantment(*wielder, "Records/Items/Enchantment.dbr");
    // The trail is fetched again, as the enchantment has put another object in its place and the
    // earlier pointer must no longer be used.
    ASSERT_NE(sword->GetTrail(), nullptr);
    EXPECT_STREQ(sword->GetTrail()->GetObjectName(), "Records/Fx/MagicTrail.dbr");
    EffectEntity* glow = sword->GetEnchantmentEffect();
    EffectEntity* spark = sword->GetEnchantmentActiveEffect();
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(glow->GetParent(), sword);
    EXPECT_TRUE(glow->IsEmitting());
    EXPECT_FALSE(spark->IsEmitting()) << "swings start it";
    // The same call that starts the trail at a swing also starts the active effect.
    sword->EnableWeaponTrail();
    EXPECT_TRUE(spark->IsEmitting());

    // The wielder is in the world: the effects are left there to fade.
    sword->ClearWeaponEnchantment(*wielder);
    // The weapon lets go of the effect at once, yet the object lives on: the pointer kept above is
    // still usable and shows an effect without a parent that has stopped emitting.
    EXPECT_EQ(sword->GetEnchantmentEffect(), nullptr);
    EXPECT_EQ(glow->GetParent(), nullptr);
    EXPECT_FALSE(glow->IsEmitting());
    ASSERT_NE(sword->GetTrail(), nullptr);
    EXPECT_STREQ(sword->GetTrail()->GetObjectName(), "Records/Fx/Trail.dbr");

    sword->DetachItem(*wielder);
    EXPECT_EQ(sword->GetTrail(), nullptr);
    // A slot is read only if there is one. The check accepts both an empty list of attached
    // entities and a first slot that holds nothing.
    EXPECT_EQ(sword->GetNumAttachedEntities() > 0 ? sword->GetAttachedEntity(0) : nullptr, nullptr);
}

// Destroys a sword while it is still attached and enchanted, so the cleanup cannot rely on
// DetachItem or ClearWeaponEnchantment having run first.
TEST_F(EquipmentWearTest, AWeaponsOwnObjectsGoWithIt)
{
    // The basic projectile is made once so that it preloads; the trail and
    // the enchantment's effects hang on the weapon.
    records.Record("Records/Fx/Arrow.dbr", {{"Class", std::string("EffectEntity")}});
    records.Record("Records/Fx/Trail.dbr", {{"Class", std::string("WeaponTrail")}});
    records.Record("Records/Fx/Glow.dbr", {{"Class", std::string("EffectEntity")}});
    records.Record("Records/Items/Enchantment.dbr", {{"weaponEffect", std::string("Records/Fx/Glow.dbr")}});
    items.Sword({{"basicProjectileName", std::string("Records/Fx/Arrow.dbr")},
                 {"weaponTrail", std::string("Records/Fx/Trail.dbr")}});
    // Counts the live objects made from one record. Comparing names finds leftovers that no longer
    // hang on the weapon and could not be reached through it.
    const auto named = [](const char* record) {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        return std::count_if(objects.begin(), objects.end(),
                             [record](const Object* object) { return std::string(object->GetObjectName()) == record; });
    };
    Character* wielder = Wearer("Wielder");
    ASSERT_NE(wielder, nullptr);
    auto* sword = Make<Weapon>(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    // The projectile exists as soon as the sword is built, before anyone wields or preloads it.
    EXPECT_EQ(named("Records/Fx/Arrow.dbr"), 1);
    EXPECT_TRUE(sword->PreLoad(0, true));
    sword->AttachItem(*wielder, "RightHand");
    sword->SetWeaponEnchantment(*wielder, "Records/Items/Enchantment.dbr");
    ASSERT_NE(sword->GetEnchantmentEffect(), nullptr);
    // Preloads once more now that the trail and the enchantment's effect exist, so these are
    // covered by the call too.
    sword->PreLoad(0, true);
    ObjectManager::Get()->DestroyObjectEx(sword, __FILE__, __LINE__);
    // Objects marked for destruction disappear only here, so counting before this call could still
    // find them.
    ObjectManager::Get()->DestroyPendingObjects(1000);
    // Unlike after clearing an enchantment, the glow is not left in the world to fade: it has to
    // go with the weapon.
    for (const char* record : {"Records/Fx/Arrow.dbr", "Records/Fx/Trail.dbr", "Records/Fx/Glow.dbr"})
        EXPECT_EQ(named(record), 0) << record;
}

TEST_F(EquipmentWearTest, PicturesFollowTheOwnersGender)
{
    // Only the sword gets a female picture. The ring has none, which gives the fallback case at
    // the end.
    items.Sword({{"bitmapFemale", std::string("Items/Bitmaps/SwordFemale.tex")}});
    auto* sword = Make(ItemRecords::kSword);
    auto* ring = Make(ItemRecords::kRing);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(ring, nullptr);
    std::string name;
    sword->GetBitmapName(name);
    EXPECT_EQ(name, "Items/Bitmaps/tagSword.tex");
    // The gender is kept on the item, and the next call for the name follows it without a rebuild.
    sword->SetGender(Character_GenderFemale);
    sword->GetBitmapName(name);
    EXPECT_EQ(name, "Items/Bitmaps/SwordFemale.tex");
    // Without a female picture the female owner sees the plain one.
    ring->SetGender(Character_GenderFemale);
    ring->GetBitmapName(name);
    EXPECT_EQ(name, "Items/Bitmaps/tagRing.tex");
}

// Looks at the order of the tooltip's lines by their text classes and at a few exact texts, first
// for a prefixed sword, then for a worn set member, then for a shield.
TEST_F(EquipmentWearTest, TooltipsListNameStatisticsBonusesSetAndRequirementsInOrder)
{
    // Only tags listed here can appear in the expected texts. Five s stand for the five parts of
    // an item's name, and d marks a whole number.
    RecordingLocalization texts({{"CommonWeaponFormat", "sssss"},
                                 {"RandomMagicalWeaponFormat", "sssss"},
                                 {"CommonArmorFormat", "sssss"},
                                 {"SimpleStringFormat", "s"},
                                 {"tagShieldBlockInfo", "ff"},
                                 {"ItemAllSkillIncrement", "d"},
                                 {"MeetsRequirement", "sf"},
                                 {"FailsRequirement", "sf"},
                                 {"tagSword", ""},
                                 {"tagTwinRingA", ""},
                                 {"tagQualityIron", ""},
                                 {"tagStyleFine", ""},
                                 {"tagPrefixStrong", ""}});
    items.Prefix({{"augmentAllLevel", int32_t{1}}});
    items.TwoMemberSet();
    Character* wearer = Wearer("Reader");
    ASSERT_NE(wearer, nullptr);
    MakeGameEngine();

    const auto* sword = Make(ItemRecords::kSword, ItemRecords::kPrefix);
    ASSERT_NE(sword, nullptr);
    // The prefix selects the magical format and fills the fourth place, and the last one stays
    // empty. The ring further down has no prefix, so it uses the common format with two empty
    // places.
    EXPECT_EQ(sword->GetGameDescription(true, false),
              u"RandomMagicalWeaponFormat(tagSword,tagQualityIron,tagStyleFine,tagPrefixStrong,)");
    std::vector<GameTextLine> lines;
    sword->GetUIDisplayText(wearer, lines);
    // Neighbouring lines of one class are folded into a single entry, so the check is about the
    // order of the sections and not about how many lines each has.
    std::vector<GameTextClass> classes;
    for (const GameTextLine& line : lines)
        if (classes.empty() || classes.back() != line.textClass)
            classes.push_back(line.textClass);
    // Name, base damage, separator, bonuses (strength and the augment),
    // separator, the level requirement.
    EXPECT_EQ(classes, (std::vector<GameTextClass>{GameTextClassItemNameMagical, GameTextClassItemBaseStats,
                                                   GameTextClassDefault, GameTextClassItemBonuses,
                                                   GameTextClassDefault, GameTextClassItemRequirements}));
    EXPECT_EQ(lines.front().text, sword->GetGameDescription(true, false));
    EXPECT_NE(std::find(lines.begin(), lines.end(), GameTextLine(GameTextClassItemBonuses, u"ItemAllSkillIncrement(1)",
                                                                  false)),
              lines.end());

    // A set member shows the set, with the wearer's worn members.
    auto* ring = Make(ItemRecords::kSetMemberA);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetGameDescription(true, false), u"CommonArmorFormat(tagTwinRingA,tagQualityIron,tagStyleFine,,)");
    // The ring has to be worn here, because the set's lines tell members the reader wears from
    // those still lacking.
    ring->AttachItem(*wearer, "Finger");
    lines.clear();
    ring->GetUIDisplayText(wearer, lines);
    const auto setName = std::find_if(lines.begin(), lines.end(),
                                      [](const GameTextLine& line) { return line.textClass == GameTextClassItemSetName; });
    ASSERT_NE(setName, lines.end());
    // A separator opens the set's section and the members follow its name: the worn ring is shown
    // as available and the second member as not available.
    EXPECT_EQ((setName - 1)->textClass, GameTextClassDefault);
    EXPECT_EQ((setName + 1)->textClass, GameTextClassItemSetComponentAvailable);
    EXPECT_EQ((setName + 2)->textClass, GameTextClassItemSetComponentNotAvailable);
    ring->DetachItem(*wearer);

    // A shield leads with its block line.
    const auto* shield = Make(ItemRecords::kShield);
    ASSERT_NE(shield, nullptr);
    lines.clear();
    // Asks for the attribute text alone, without the name that leads the full tooltip, so the
    // block line must be the very first.
    shield->CreateUIAttributeText(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), GameTextLine(GameTextClassItemBaseStats, u"tagShieldBlockInfo(30.0,50.0)", false));
}

} // namespace
} // namespace GAME
