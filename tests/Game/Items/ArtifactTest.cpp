/*
 * Checks artifacts and the formulas that make them: what a formula passes on to its artifact, how
 * reagents are matched against a hero's belongings, and what attributes, prices, tooltips and drop
 * tallies come out. The fixture writes the records, mounts them and makes one hero; Make builds
 * items from a base, prefix, bonus and seed, and Carry puts them into the hero's inventory. Tests
 * that need further records add them and mount again before making the item. Tooltip tests swap in
 * a recording localization that shows the tag and its arguments in place of real text.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/ItemArtifactFormula.h"
#include "Game/Items/SimulationInformation.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/LootRecords.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

using Fields = ItemRecords::Fields;

// A formula for an artifact with two bonuses of equal weight; its reagents
// are a sword of any or the strong prefix, a ring without affixes, and a
// helm. A hero made from a record carries and wears what a test gives it.
class ArtifactTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kArtifact = "Records/Items/Artifacts/Crown.dbr";
    static constexpr const char* kFormula = "Records/Items/Artifacts/CrownFormula.dbr";
    static constexpr const char* kTwoReagents = "Records/Items/Artifacts/TwoReagents.dbr";
    static constexpr const char* kBonusTable = "Records/Items/Artifacts/Bonuses.dbr";
    static constexpr const char* kBonusMana = "Records/Items/Artifacts/BonusMana.dbr";
    static constexpr const char* kBonusLife = "Records/Items/Artifacts/BonusLife.dbr";
    static constexpr const char* kPetBonus = "Records/Items/Artifacts/PetBonus.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        items.Item(kArtifact, "ItemArtifact",
                   {{"artifactClassification", std::string("Divine")},
                    {"artifactBitmap", std::string("Items/Crown.tex")},
                    {"characterStrength", std::vector<float>{9.0f}},
                    {"itemCost", int32_t{1000}},
                    {"itemCostScalePercent", 10.0f},
                    {"petBonusName", std::string(kPetBonus)}});
        // Both formulas share these fields. The copy with a helm added needs three reagents; the
        // plain one leaves the third place empty, which the tooltip test relies on.
        const Fields reagents = {
            {"artifactName", std::string(kArtifact)},
            {"artifactBonusTableName", std::string(kBonusTable)},
            {"artifactCreationCost", int32_t{1250}},
            {"reagent1BaseName", std::vector<std::string>{ItemRecords::kSword}},
            {"reagent1PrefixName", std::vector<std::string>{ItemRecords::kPrefix}},
            {"reagent2BaseName", std::vector<std::string>{ItemRecords::kAmulet, ItemRecords::kRing}},
        };
        Fields three = reagents;
        three.emplace_back("reagent3BaseName", std::vector<std::string>{ItemRecords::kHelm});
        items.Item(kFormula, "ItemArtifactFormula", three);
        items.Item(kTwoReagents, "ItemArtifactFormula", reagents);
        // Equal weights let both bonuses turn up within a few draws.
        LootRecords(records).Randomizer(kBonusTable, {{kBonusMana, 1}, {kBonusLife, 1}});
        records.Record(kBonusMana, {{"characterMana", std::vector<float>{11.0f}}});
        records.Record(kBonusLife, {{"characterLife", std::vector<float>{7.0f}}});
        records.Record(kPetBonus, {{"Class", std::string("PetBonus")},
                                   {"petBonusCost", int32_t{200}},
                                   {"marketAdjustmentPercent", 40.0f}});
        records.Record("Records/Test/Hero.dbr", {{"Class", CombatCharacter::RecordClass()}});
        items.All();
        Mount();
        MakeGameEngine();
        hero = MakeCharacter("Records/Test/Hero.dbr");
        ASSERT_NE(hero, nullptr);
    }

    // Builds an item the way a replicated one is built, from an ItemReplicaInfo. An item of
    // another class than T comes back as null; the EXPECT reports that without stopping the test,
    // so callers that go on to use the pointer assert on it first.
    template <class T = Item>
    T* Make(const std::string& base, const std::string& prefix = "", const std::string& bonus = "",
            uint32_t seed = 31)
    {
        ItemReplicaInfo info;
        info.baseName = base;
        info.prefixName = prefix;
        info.relicBonus = bonus;
        info.seed = seed;
        T* item = DynamicCast<T>(Item::CreateItem(info));
        EXPECT_NE(item, nullptr) << base;
        return item;
    }

    // Returns the new item's object id, or 0 when it could not be made, so a test can later move
    // the same item from the inventory to a worn place.
    unsigned Carry(const std::string& base, const std::string& prefix = "")
    {
        Item* item = Make(base, prefix);
        if (item == nullptr)
            return 0;
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        return item->GetObjectId();
    }

    ItemRecords items{records};
    Character* hero = nullptr;
};

// The formula's own seed goes into each artifact unchanged, while the bonus is drawn afresh.
// GetArtifactInfo writes base name, seed and bonus, and the prefix and object id set beforehand
// show that it does not reset the rest.
TEST_F(ArtifactTest, TheFormulaGivesItsArtifactItsSeedAndABonusFromTheRunningGenerator)
{
    auto* formula = Make<ItemArtifactFormula>(kFormula, "", "", 1234);
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->GetItemClassification(), ItemClassificationArtifactFormula);
    EXPECT_EQ(formula->GetCreationCost(), 1250);

    ScopedGameSeed seed(99);
    std::set<std::string> bonuses;
    // With two equal weights, the chance that 24 draws miss one of them is 2 x 0.5^24, about one
    // in eight million. The fixed seed also makes the outcome the same on each run.
    for (int draw = 0; draw < 24; ++draw)
    {
        ItemReplicaInfo info;
        info.prefixName = "kept";
        info.objectId = 42;
        formula->GetArtifactInfo(info);
        EXPECT_EQ(info.baseName, kArtifact);
        EXPECT_EQ(info.seed, 1234u);
        EXPECT_EQ(info.prefixName, "kept") << "other fields are left as they were";
        EXPECT_EQ(info.objectId, 42u);
        bonuses.insert(info.relicBonus);
    }
    // One formula, one seed, yet both bonuses come up.
    EXPECT_EQ(bonuses, (std::set<std::string>{kBonusMana, kBonusLife}));

    // A table that names nothing gives no bonus.
    items.Item("Records/Items/Artifacts/NoTable.dbr", "ItemArtifactFormula",
               {{"artifactName", std::string(kArtifact)},
                {"artifactBonusTableName", std::string("Records/Items/Artifacts/Missing.dbr")}});
    Mount();
    ItemReplicaInfo info;
    // A leftover value shows that the field is really cleared and not just left alone when no
    // bonus is found.
    info.relicBonus = "stale";
    Make<ItemArtifactFormula>("Records/Items/Artifacts/NoTable.dbr")->GetArtifactInfo(info);
    EXPECT_TRUE(info.relicBonus.empty());
}

TEST_F(ArtifactTest, AnArtifactAddsItsOwnAndItsBonusAttributesAndPricesItsPetBonus)
{
    auto* plain = Make<ItemArtifact>(kArtifact);
    // Same base and seed as the plain one, so any difference in attributes comes from the bonus
    // record.
    auto* blessed = Make<ItemArtifact>(kArtifact, "", kBonusMana);
    ASSERT_TRUE(plain && blessed);
    EXPECT_EQ(blessed->GetItemClassification(), ItemClassificationArtifact);
    EXPECT_EQ(blessed->GetItemType(), Item_TypeArtifact);
    EXPECT_STREQ(blessed->GetHintTag(), "xtagArtifactReagentTypeArtifact");
    std::string picture;
    blessed->GetBitmapName(picture);
    EXPECT_EQ(picture, "Items/Crown.tex");

    CharAttributeAccumulator own, both;
    plain->GetCharAttributes(own);
    blessed->GetCharAttributes(both);
    EXPECT_FLOAT_EQ(own.GetValue(CharAttributeType_Strength), 9.0f);
    // The plain artifact has no mana of its own, so the 11 found on the other must come from its
    // bonus, added beside the base's 9 strength.
    EXPECT_FLOAT_EQ(own.GetValue(CharAttributeType_Mana), 0.0f);
    EXPECT_FLOAT_EQ(both.GetValue(CharAttributeType_Strength), 9.0f);
    EXPECT_FLOAT_EQ(both.GetValue(CharAttributeType_Mana), 11.0f);

    // (1000 + 200) + 1200 x (40 + 10) % = 1800, truncated, not rounded.
    EXPECT_EQ(plain->GetItemCost(false), 1800u);

    // It goes into the artifact place and nowhere else.
    EquipmentCtrl gear;
    EXPECT_TRUE(gear.CanItemBePlaced_Artifact(blessed->GetObjectId(), true));
    EXPECT_FALSE(gear.CanItemBePlaced_Neck(blessed->GetObjectId(), true));
    // The other direction: an amulet is refused in the artifact place.
    EXPECT_FALSE(gear.CanItemBePlaced_Artifact(Make(ItemRecords::kAmulet)->GetObjectId(), true));
}

// Only the exact words Divine and Greater choose classes 03 and 02. Other text falls back to class
// 01, as the lower-case "divine" shows by ending up with the same line as "Lesser".
TEST_F(ArtifactTest, TheClassLineComesFromTheExactClassificationText)
{
    // The second string gives the kinds of arguments a tag takes. A result reads as the tag with
    // its arguments in brackets, so the expected lines show which tag was chosen.
    RecordingLocalization texts({{"SimpleStringFormat", "s"},
                                 {"xtagArtifactClass01", ""},
                                 {"xtagArtifactClass02", ""},
                                 {"xtagArtifactClass03", ""}});
    const std::pair<const char*, const char16_t*> cases[] = {
        {"Divine", u"SimpleStringFormat(xtagArtifactClass03)"},
        {"Greater", u"SimpleStringFormat(xtagArtifactClass02)"},
        {"divine", u"SimpleStringFormat(xtagArtifactClass01)"},
        {"Lesser", u"SimpleStringFormat(xtagArtifactClass01)"},
    };
    int index = 0;
    for (const auto& [classification, line] : cases)
    {
        // A path of its own for each case, so that no case can be answered from a record that was
        // read for an earlier one.
        const std::string path = "Records/Items/Artifacts/Class" + std::to_string(index++) + ".dbr";
        items.Item(path, "ItemArtifact", {{"artifactClassification", std::string(classification)}});
        Mount();
        auto* artifact = Make<ItemArtifact>(path);
        ASSERT_NE(artifact, nullptr);
        std::vector<GameTextLine> lines;
        artifact->GetUIDisplayText(hero, lines);
        // The class line is expected second, so there must be two lines before the index is used.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], GameTextLine(GameTextClassArtifactClass, line, false)) << classification;
    }
}

// Reagent 1 asks for a prefix, so a plain sword fails. Reagent 2 names no affixes, which means
// that an item must have none, not that any will do.
TEST_F(ArtifactTest, ReagentsAreFoundCarriedOrWornByBaseAndAffixes)
{
    auto* formula = Make<ItemArtifactFormula>(kFormula);
    ASSERT_NE(formula, nullptr);
    EXPECT_FALSE(formula->IsReagent1Avalable(*hero));
    EXPECT_FALSE(formula->IsReagent2Avalable(*hero));
    EXPECT_EQ(formula->GetNeededReagentCount(), 3u);

    // A plain sword is not the strong one the list asks for.
    Carry(ItemRecords::kSword);
    EXPECT_FALSE(formula->IsReagent1Avalable(*hero));
    Carry(ItemRecords::kSword, ItemRecords::kPrefix);
    EXPECT_TRUE(formula->IsReagent1Avalable(*hero));
    EXPECT_EQ(formula->GetReagent1Count(*hero), 1);

    // Any base of the list, carried or worn, and counted over every base.
    const unsigned ring = Carry(ItemRecords::kRing);
    Carry(ItemRecords::kAmulet);
    // Wearing the ring takes it out of the inventory. The assert below makes sure of that, so the
    // ring can then be found only among the worn items.
    hero->AttachItemAction(ring, EquipLocations_Finger);
    ASSERT_FALSE(hero->GetInventory().IsItemInInventory(ring));
    EXPECT_TRUE(formula->IsReagent2Avalable(*hero));
    // One worn ring and one carried amulet make 2: the count adds up the bases in the list and
    // both places.
    EXPECT_EQ(formula->GetReagent2Count(*hero), 2);
    // The ring with an affix would not count.
    Carry(ItemRecords::kRing, ItemRecords::kPrefix);
    EXPECT_EQ(formula->GetReagent2Count(*hero), 2);
    // No helm was given to the hero, so the third reagent stays missing whatever the other two
    // find.
    EXPECT_FALSE(formula->IsReagent3Avalable(*hero));

    std::vector<std::string> bases, prefixes, suffixes;
    formula->GetReagent1(bases, prefixes, suffixes);
    EXPECT_EQ(bases, std::vector<std::string>{ItemRecords::kSword});
    EXPECT_EQ(prefixes, std::vector<std::string>{ItemRecords::kPrefix});
    // The record has no suffix field for this reagent, and that comes back as an empty list.
    EXPECT_TRUE(suffixes.empty());
}

// The hero owns one of two reagents and is one coin short of the price, so a single tooltip shows
// both the available and the unavailable style.
TEST_F(ArtifactTest, TheFormulaTooltipCountsReagentsAndStylesWhatIsHadAndAffordable)
{
    RecordingLocalization texts({{"SimpleStringFormat", "s"},
                                 {"CommonWeaponFormat", "sssss"},
                                 {"RandomMagicalWeaponFormat", "sssss"},
                                 {"CommonArmorFormat", "sssss"},
                                 {"xtagArtifactReagents", "dd"},
                                 {"xtagArtifactCost", "t"},
                                 {"xtagArtifactReagentTypeJewelry", ""},
                                 {"tagQualityIron", ""},
                                 {"tagStyleFine", ""},
                                 {"tagSword", ""},
                                 {"tagRing", ""},
                                 {"tagAmulet", ""}});
    auto* formula = Make<ItemArtifactFormula>(kTwoReagents);
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->GetNeededReagentCount(), 2u);
    // A missing third reagent gives a single space for its name and bitmap, not an empty string.
    // The tooltip keeps a line for it too.
    EXPECT_EQ(formula->GetReagent3DisplayName(true), u" ");
    EXPECT_EQ(formula->GetReagent3BitmapName(), " ");
    // The record lists the amulet before the ring, and the first base stands for the reagent in
    // name and picture. Passing true adds the line with the kind of reagent.
    EXPECT_EQ(formula->GetReagent2DisplayName(false), u"CommonArmorFormat(tagAmulet,tagQualityIron,tagStyleFine,,)");
    EXPECT_EQ(formula->GetReagent2DisplayName(true),
              u"CommonArmorFormat(tagAmulet,tagQualityIron,tagStyleFine,,)"
              u"SimpleStringFormat(xtagArtifactReagentTypeJewelry)");
    EXPECT_EQ(formula->GetReagent2BitmapName(), "Items/Bitmaps/tagAmulet.tex");

    Carry(ItemRecords::kRing);
    // One less than the creation cost of 1250.
    hero->AddMoney(1249);
    std::vector<GameTextLine> lines;
    formula->GetUIDisplayText(hero, lines);
    // Finds the first line of a class, or the end if there is none. It captures the vector by
    // reference, so it also works on the lines of the later calls. An iterator it returned must
    // not be used once the vector has been cleared.
    const auto at = [&](GameTextClass textClass) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const GameTextLine& line) { return line.textClass == textClass; });
    };
    const auto reagents = at(GameTextClassArtifactFormulaReagents);
    ASSERT_NE(reagents, lines.end());
    EXPECT_EQ(reagents->text, u"xtagArtifactReagents(1,2)");
    // The heading and three reagent lines must be there before the offsets below are used.
    ASSERT_GE(lines.end() - reagents, 4);
    // The sword is missing and the ring is there, so the styles follow the order of the reagents.
    // The empty third place is styled as not available, yet it is left out of the "1,2" in the
    // heading.
    EXPECT_EQ((reagents + 1)->textClass, GameTextClassArtifactFormulaReagentNotAvailable);
    EXPECT_EQ((reagents + 2)->textClass, GameTextClassArtifactFormulaReagentAvailable);
    EXPECT_EQ(*(reagents + 3), GameTextLine(GameTextClassArtifactFormulaReagentNotAvailable, u" ", false));
    ASSERT_NE(at(GameTextClassArtifactFormulaCostNotAvailable), lines.end());
    // The comma in 1,250 separates the thousands; the tag takes a single argument.
    EXPECT_EQ(at(GameTextClassArtifactFormulaCostNotAvailable)->text, u"xtagArtifactCost(1,250)");
    // The artifact it makes follows, with its class line.
    EXPECT_NE(at(GameTextClassArtifactClass), lines.end());

    // Now 1249 + 1 = 1250: having exactly the price is enough.
    hero->AddMoney(1);
    // Emptied first, so that lines from the previous call cannot satisfy the search.
    lines.clear();
    formula->GetUIDisplayText(hero, lines);
    EXPECT_NE(at(GameTextClassArtifactFormulaCostAvailable), lines.end());
    // Nothing without a character.
    lines.clear();
    formula->GetUIDisplayText(nullptr, lines);
    EXPECT_TRUE(lines.empty());
}

// Runs the normal and the bound tooltip for a bonus that has something to show and for one that
// has nothing, since both must follow the same rule about the title.
TEST_F(ArtifactTest, ArtifactBonusTitleIsDroppedWhenNothingFollowsIt)
{
    RecordingLocalization texts({{"SimpleStringFormat", "s"}, {"xtagArtifactBonus", ""}});
    // The record exists but holds just an item level, so the bonus is found and still yields no
    // line. That is a different case from a bonus that is missing.
    records.Record("Records/Items/Artifacts/EmptyBonus.dbr", {{"itemLevel", int32_t{1}}});
    Mount();
    for (const auto& [bonus, titled] : {std::pair{kBonusMana, true},
                                        std::pair{"Records/Items/Artifacts/EmptyBonus.dbr", false}})
    {
        auto* artifact = Make<ItemArtifact>(kArtifact, "", bonus);
        ASSERT_NE(artifact, nullptr);
        for (bool bound : {false, true})
        {
            std::vector<GameTextLine> lines;
            if (bound)
                artifact->GetBoundUIDisplayText(hero, lines);
            else
                artifact->GetUIDisplayText(hero, lines);
            const auto title = std::find_if(lines.begin(), lines.end(), [](const GameTextLine& line) {
                return line.textClass == GameTextClassArtifactBonusTitle;
            });
            EXPECT_EQ(title != lines.end(), titled) << bonus << " bound " << bound;
            if (title != lines.end())
            {
                EXPECT_EQ(title->text, u"SimpleStringFormat(xtagArtifactBonus)");
                // A title is never the last line, so the one after it can be read, and it must
                // belong to the bonus.
                EXPECT_EQ((title + 1)->textClass, GameTextClassArtifactBonus);
            }
        }
    }
}

TEST_F(ArtifactTest, TheDropTallyNamesArtifactsByTheirClass)
{
    TempFolder folder;
    // Kept so that the directory can be put back; it belongs to the whole process, and later tests
    // would otherwise start in a folder that is gone.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path(""));
    SimulationInformation information;
    information.SetCurrentLevelFile("Levels/drops.lvl");
    information.AddItemInformation(Make(kArtifact)->GetObjectId());
    information.ExportInformation();
    // The relative name is resolved when the file is opened, so this has to come before the old
    // directory is restored.
    std::ifstream in("drops.csv");
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::current_path(previous);
    // One artifact was added, hence the count of 1 at the end of the line. The comparison covers
    // the whole file, so a heading or a second row would fail it.
    EXPECT_EQ(text.str(), std::string("ARTIFACT,") + kArtifact + " , , ,1\n");
}

} // namespace
} // namespace GAME
