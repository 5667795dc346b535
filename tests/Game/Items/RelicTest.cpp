/*
 * Checks relics and charms through their whole life: combining pieces, drawing a bonus on
 * completion, fitting into equipment, and the cost, texts and requirements that follow. The
 * fixture writes the records, mounts them and makes a game engine; tests then create items through
 * Make and read their saved identity back with InfoOf. A piece count moves between two places, the
 * relic object and the identity of the item holding it, and many checks compare the two. Sounds
 * and dialogs are collected in lists that outlive a single call, so they are cleared before they
 * are counted.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemArtifact.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Rules/DialogManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/LootRecords.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

using Fields = ItemRecords::Fields;

// Relics and charms made from records written here: a relic complete at three
// pieces whose bonus table holds two bonus records of equal weight.
class RelicTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kRelic = "Records/Items/Relics/Relic.dbr";
    static constexpr const char* kOtherRelic = "Records/Items/Relics/Other.dbr";
    static constexpr const char* kCharm = "Records/Items/Relics/Charm.dbr";
    static constexpr const char* kBonusTable = "Records/Items/Relics/BonusTable.dbr";
    static constexpr const char* kBonusMana = "Records/Items/Relics/BonusMana.dbr";
    static constexpr const char* kBonusLife = "Records/Items/Relics/BonusLife.dbr";
    static constexpr const char* kCombineSound = "Records/Sounds/RelicCombine.dbr";
    static constexpr const char* kFitSound = "Records/Sounds/RelicFit.dbr";
    static constexpr const char* kCompleteSound = "Records/Sounds/RelicComplete.dbr";
    static constexpr const char* kRareRing = "Records/Items/RareRing.dbr";
    static constexpr const char* kEpicRing = "Records/Items/EpicRing.dbr";
    static constexpr const char* kLegendaryRing = "Records/Items/LegendaryRing.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        for (const char* sound : {kCombineSound, kFitSound, kCompleteSound})
            records.Record(sound, {{"Class", std::string("RecordingSoundPak")}});
        // Strength and cost hold one element per piece count, so a relic of two pieces gives 4
        // strength and a base cost of 21. Three pieces complete it, and "ring" is the one
        // equipment kind allowed here.
        const Fields relic = {{"completedRelicLevel", int32_t{3}},
                              {"bonusTableName", std::string(kBonusTable)},
                              {"ring", true},
                              {"characterStrength", std::vector<float>{2.0f, 4.0f, 6.0f}},
                              {"itemCost", std::vector<int32_t>{10, 21, 33}},
                              {"itemCostScalePercent", 50.0f},
                              {"relicBitmap", std::string("Items/Relic.tex")},
                              {"shardBitmap", std::string("Items/Shard.tex")},
                              {"itemOverlayBitmap", std::string("Items/RelicOverlay.tex")},
                              {"relicToRelicSound", std::string(kCombineSound)},
                              {"relicToItemSound", std::string(kFitSound)},
                              {"relicCompleteSound", std::string(kCompleteSound)}};
        items.Item(kRelic, "ItemRelic", relic);
        // The other relic shares every field with the first. When the two refuse each other, the
        // record path is the sole difference that can explain it.
        items.Item(kOtherRelic, "ItemRelic", relic);
        items.Item(kCharm, "ItemCharm", relic);
        LootRecords(records).Randomizer(kBonusTable, {{kBonusMana, 1}, {kBonusLife, 1}});
        records.Record(kBonusMana, {{"characterMana", std::vector<float>{11.0f}}});
        records.Record(kBonusLife, {{"characterLife", std::vector<float>{7.0f}}});
        records.Record(kPebble, {{"Class", std::string("Item")}});
        items.Ring({{"itemClassification", std::string("Rare")}}, kRareRing);
        items.Ring({{"itemClassification", std::string("Epic")}}, kEpicRing);
        items.Ring({{"itemClassification", std::string("Legendary")}}, kLegendaryRing);
        items.All();
        // Mounting comes after all records above are written. A test that adds records later has
        // to mount again before it uses them.
        Mount();
        MakeGameEngine();
        // The list of played sounds is shared between tests, so it starts empty here.
        RecordingSoundPak::Played().clear();
    }

    // For a relic, var1 is its number of pieces; for equipment with a relic name, it is the number
    // of pieces in the relic it holds. The default seed 5 matters wherever a bonus is drawn. A
    // failed creation is reported but null is still returned, because a fatal assertion cannot be
    // used in a function that returns a value; callers therefore check the pointer themselves.
    template <class T = Item>
    T* Make(const std::string& base, uint32_t var1 = 0, uint32_t seed = 5, const std::string& relic = "")
    {
        ItemReplicaInfo info;
        info.baseName = base;
        info.relicName = relic;
        info.var1 = var1;
        info.seed = seed;
        T* item = DynamicCast<T>(Item::CreateItem(info));
        EXPECT_NE(item, nullptr) << base;
        return item;
    }

    // The identity is what a save would keep, so making an item from it again stands in for a
    // reload.
    static ItemReplicaInfo InfoOf(const Item& item)
    {
        ItemReplicaInfo info;
        item.GetItemReplicaInfo(info);
        return info;
    }

    // A fresh accumulator for each call means the value is this item's share alone, without a
    // wearer or earlier items.
    static float Strength(const Item& item)
    {
        CharAttributeAccumulator accumulator;
        item.GetCharAttributes(accumulator);
        return accumulator.GetValue(CharAttributeType_Strength);
    }

    // The writer belongs to the base fixture, which is constructed before this member.
    ItemRecords items{records};
};

TEST_F(RelicTest, ShardsCombineUpToTheCompletedLevelAndTheOverflowStaysInTheSource)
{
    auto* target = Make<ItemRelic>(kRelic, 2, 5);
    // Both hold two of three pieces. The target has room for one, so it ends at 3 and the source
    // keeps 2 - 1 = 1. The differing seeds, 5 and 9, make it visible whose seed decides the bonus.
    auto* source = Make<ItemRelic>(kRelic, 2, 9);
    ASSERT_TRUE(target && source);
    EXPECT_EQ(target->GetItemClassification(), ItemClassificationRelic);
    EXPECT_FLOAT_EQ(Strength(*target), 4.0f) << "the attributes of two pieces";

    ASSERT_TRUE(source->UseRelicOn(target, true));
    EXPECT_EQ(target->GetRelicLevel(), 3u);
    EXPECT_TRUE(target->IsComplete());
    // Drawn from the table with the target's own seed 5.
    EXPECT_EQ(InfoOf(*target).relicBonus, kBonusMana);
    EXPECT_FLOAT_EQ(Strength(*target), 6.0f);
    EXPECT_EQ(source->GetRelicLevel(), 1u);
    // Completing plays the completion sound alone; the combining sound is not added to it.
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kCompleteSound});

    // What is left of the source is saved with it: a reload has one piece, so
    // no piece is counted twice.
    EXPECT_EQ(InfoOf(*source).var1, 1u);
    auto* reloaded = DynamicCast<ItemRelic>(Item::CreateItem(InfoOf(*source)));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetRelicLevel(), 1u);
    // The completed relic reloads complete with its bonus.
    auto* completed = DynamicCast<ItemRelic>(Item::CreateItem(InfoOf(*target)));
    ASSERT_NE(completed, nullptr);
    EXPECT_TRUE(completed->IsComplete());
    CharAttributeAccumulator bonus;
    completed->GetCharAttributes(bonus);
    // The 11 mana comes from the drawn bonus record, so a relic made from its identity applies the
    // bonus as well as its own attributes.
    EXPECT_FLOAT_EQ(bonus.GetValue(CharAttributeType_Mana), 11.0f);

    // The bonus follows from the seed alone: another seed, another bonus;
    // the same seed, the same one.
    for (const auto& [seed, expected] : {std::pair{5u, kBonusMana}, std::pair{6u, kBonusLife}})
    {
        auto* again = Make<ItemRelic>(kRelic, 1, seed);
        // One piece plus two is exactly three, so nothing is left over. The source has seed 77 in
        // both rounds, which leaves the target's seed as the only thing that can change the bonus.
        auto* pieces = Make<ItemRelic>(kRelic, 2, 77);
        ASSERT_TRUE(again && pieces);
        ASSERT_TRUE(pieces->UseRelicOn(again, false));
        EXPECT_EQ(InfoOf(*again).relicBonus, expected) << seed;
        EXPECT_EQ(pieces->GetRelicLevel(), 0u) << "used up exactly";
    }
}

TEST_F(RelicTest, CompleteRelicsAndOtherRecordsRefuseShards)
{
    auto* complete = Make<ItemRelic>(kRelic, 3);
    auto* shard = Make<ItemRelic>(kRelic, 1);
    auto* other = Make<ItemRelic>(kOtherRelic, 1);
    auto* ring = Make(kRareRing);
    ASSERT_TRUE(complete && shard && other && ring);
    // Starts as true so that the false below must have been written by the call.
    bool fits = true;
    EXPECT_FALSE(shard->CanRelicBeUsedOn(complete, fits, true));
    EXPECT_FALSE(fits);
    EXPECT_FALSE(shard->UseRelicOn(complete, true));
    EXPECT_FALSE(complete->CanRelicBeUsedOn(shard, fits, false)) << "a complete relic goes into no relic";
    EXPECT_FALSE(other->UseRelicOn(shard, true)) << "another record";
    EXPECT_FALSE(shard->UseRelicOn(shard, true)) << "itself";
    EXPECT_FALSE(shard->UseRelicOn(nullptr, true));
    // A refusal has no side effects: both piece counts stay as they were and no sound is played.
    EXPECT_EQ(shard->GetRelicLevel(), 1u);
    EXPECT_EQ(complete->GetRelicLevel(), 3u);
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
}

TEST_F(RelicTest, FittingIntoEquipmentFollowsTheAllowedKindsAndRefusesEpicAndLegendaryItems)
{
    struct Case
    {
        const char* label;
        const char* item;
        bool showError;
        bool fitted;
        bool dialog;
    };
    // The relic's record allows rings, so the sword is refused quietly by kind. The epic and
    // legendary rings are of an allowed kind and are refused for their classification, which
    // raises a dialog when errors are to be shown.
    const Case cases[] = {
        {"allowed rare ring", kRareRing, true, true, false},
        {"kind not allowed", ItemRecords::kSword, true, false, false},
        {"epic", kEpicRing, true, false, true},
        {"legendary", kLegendaryRing, true, false, true},
        {"legendary, errors not shown", kLegendaryRing, false, false, false},
    };
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Dialogs and sounds would otherwise carry over from the case before and spoil the counts.
        dialogs.Clear();
        RecordingSoundPak::Played().clear();
        auto* relic = Make<ItemRelic>(kRelic, 2, 5);
        auto* item = Make<ItemEquipment>(c.item);
        ASSERT_TRUE(relic && item);
        bool fits = false;
        // Two answers come back. The return value says whether the relic may be used at all, while
        // fits says that the target has room for it; an epic ring without a relic gives false with
        // fits true.
        EXPECT_EQ(relic->CanRelicBeUsedOn(item, fits, c.showError), c.fitted);
        EXPECT_TRUE(fits) << "equipment without a relic";
        // Fatal on purpose, since the next check looks at the top dialog and needs one to be
        // there.
        ASSERT_EQ(dialogs.GetNumDialog(), c.dialog ? 1 : 0);
        if (c.dialog)
        {
            EXPECT_EQ(dialogs.PeekTopDialog().type, 12);
        }
        // Using never shows the error itself.
        EXPECT_EQ(relic->UseRelicOn(item, true), c.fitted);
        EXPECT_EQ(dialogs.GetNumDialog(), c.dialog ? 1 : 0);
        const ItemReplicaInfo info = InfoOf(*item);
        if (!c.fitted)
        {
            // A refused relic leaves no trace in the item's identity and keeps its own two pieces.
            EXPECT_TRUE(info.relicName.empty());
            EXPECT_EQ(relic->GetRelicLevel(), 2u);
            continue;
        }
        EXPECT_EQ(info.relicName, kRelic);
        EXPECT_EQ(info.var1, 2u);
        // Two of three pieces are fitted, so no bonus has been drawn yet.
        EXPECT_TRUE(info.relicBonus.empty());
        // The ring was Rare before; holding a relic, even an incomplete one, changes its
        // classification.
        EXPECT_EQ(item->GetItemClassification(), ItemClassificationRelic);
        ASSERT_TRUE(item->HasRelic());
        EXPECT_EQ(item->GetRelic()->GetRelicLevel(), 2u);
        EXPECT_EQ(relic->GetRelicLevel(), 0u) << "used up";
        EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kFitSound});
    }
    // Not equipment at all.
    auto* relic = Make<ItemRelic>(kRelic, 1);
    bool fits = true;
    EXPECT_FALSE(relic->CanRelicBeUsedOn(Make(kPebble), fits, true));
    EXPECT_FALSE(fits);
}

TEST_F(RelicTest, ShardsCombineIntoTheIncompleteRelicAnItemHolds)
{
    // The relic name together with a var1 of 1 makes the ring with a one-piece relic already
    // inside.
    auto* ring = Make<ItemEquipment>(kRareRing, 1, 5, kRelic);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->HasRelic());
    // While incomplete, a held relic shows a common overlay instead of the one in its record; the
    // record's own appears on completion, as checked further down.
    EXPECT_EQ(ring->GetRelic()->GetOverlayBitmapName(), "ZIrad/UI/Inventory/PartialRelicOverlay.tex");

    auto* other = Make<ItemRelic>(kOtherRelic, 1);
    bool fits = true;
    EXPECT_FALSE(other->CanRelicBeUsedOn(ring, fits, false)) << "another record's relic";
    EXPECT_FALSE(fits);

    auto* shard = Make<ItemRelic>(kRelic, 1);
    ASSERT_TRUE(shard->UseRelicOn(ring, true));
    EXPECT_EQ(shard->GetRelicLevel(), 0u);
    // The held relic and the identity must change together. If the identity stayed at 1, a reload
    // would lose the piece just added.
    EXPECT_EQ(InfoOf(*ring).var1, 2u) << "the item's identity follows its relic";
    EXPECT_EQ(ring->GetRelic()->GetRelicLevel(), 2u);

    // Completing the held relic: the overflow stays, the bonus is drawn from
    // the held relic's seed and goes into the item's identity.
    auto* pieces = Make<ItemRelic>(kRelic, 2);
    ASSERT_TRUE(pieces->UseRelicOn(ring, true));
    // The held relic has two pieces and takes one of the two offered, so one is left, in the
    // object and in its identity alike.
    EXPECT_EQ(pieces->GetRelicLevel(), 1u);
    EXPECT_EQ(InfoOf(*pieces).var1, 1u);
    const ItemReplicaInfo info = InfoOf(*ring);
    EXPECT_EQ(info.var1, 3u);
    EXPECT_FALSE(info.relicBonus.empty());
    EXPECT_EQ(ring->GetRelic()->GetOverlayBitmapName(), "Items/RelicOverlay.tex");
    EXPECT_FALSE(Make<ItemRelic>(kRelic, 1)->UseRelicOn(ring, true)) << "complete now";

    // An identity naming a relic not made yet is added to, not replaced.
    auto* named = Make<ItemEquipment>(kRareRing);
    ItemReplicaInfo naming = InfoOf(*named);
    naming.relicName = kRelic;
    naming.var1 = 2;
    named->SetItemReplicaInfo(naming);
    // Setting the identity does not create the relic object, so the ring names a relic of two
    // pieces without holding one. Adding a piece must give 2 + 1 = 3; an identity that was
    // overwritten would show 1.
    ASSERT_FALSE(named->HasRelic());
    ASSERT_TRUE(Make<ItemRelic>(kRelic, 1)->UseRelicOn(named, false));
    EXPECT_EQ(InfoOf(*named).var1, 3u);

    // The item made again from its identity holds the same complete relic.
    auto* copy = DynamicCast<ItemEquipment>(Item::CreateItem(info));
    ASSERT_TRUE(copy && copy->HasRelic());
    EXPECT_TRUE(copy->GetRelic()->IsComplete());
    // The bonus is kept by the ring's identity and by the relic object inside it, and both have to
    // name the same record.
    EXPECT_EQ(InfoOf(*copy->GetRelic()).relicBonus, info.relicBonus);
}

TEST_F(RelicTest, CostIsTheLevelsElementScaledAndTruncated)
{
    // "itemCost" 10, 21, 33 with +50 %: no rounding, level 0 takes the last.
    const std::pair<uint32_t, unsigned> cases[] = {{1, 15}, {2, 31}, {3, 49}, {0, 49}};
    // With the 50 % added, 10 gives 15, 21 gives 31.5 cut to 31, and 33 gives 49.5 cut to 49.
    for (const auto& [level, cost] : cases)
    {
        auto* relic = Make<ItemRelic>(kRelic, 1);
        ASSERT_NE(relic, nullptr);
        // The level is set directly, which reaches 0 without using pieces up.
        relic->SetRelicLevel(level);
        EXPECT_EQ(relic->GetItemCost(false), cost) << level;
    }
    // Beyond the list the last element holds.
    auto* many = Make<ItemRelic>(kRelic, 7);
    EXPECT_EQ(many->GetItemCost(false), 49u);
}

TEST_F(RelicTest, PicturesTextsAndTagsFollowCompletenessAndKind)
{
    // Each tag is paired with the kinds of its arguments, s for a text and d for a number. The
    // recorder returns the tag and its arguments instead of a translation, so "sdd" yields
    // tagRelicRatio(tagRelicShard,2,3), and a tag with no arguments yields its bare name.
    RecordingLocalization texts({{"SimpleStringFormat", "s"},
                                 {"IntFormat", "d"},
                                 {"tagRelicRatio", "sdd"},
                                 {"tagAnimalPartRatio", "sdd"},
                                 {"tagRelicShard", ""},
                                 {"tagAnimalPart", ""},
                                 {"tagRelicComplete", ""},
                                 {"tagRelicBonus", ""},
                                 {"tagRelicError", ""},
                                 {"tagRelicDirections", ""}});
    auto* shard = Make<ItemRelic>(kRelic, 2);
    auto* charm = Make<ItemCharm>(kCharm, 1);
    auto* complete = Make<ItemRelic>(kRelic, 3);
    ASSERT_TRUE(shard && charm && complete);

    std::u16string text;
    shard->GetUIBitmapText(text);
    EXPECT_EQ(text, u"IntFormat(2)");
    // Cleared so that the count of the shard cannot remain and be taken for text of the complete
    // relic.
    text.clear();
    complete->GetUIBitmapText(text);
    EXPECT_TRUE(text.empty());
    std::string name;
    shard->GetBitmapName(name);
    EXPECT_EQ(name, "Items/Relic.tex") << "the name is always the relic's";

    EXPECT_STREQ(shard->GetHintTag(), "xtagArtifactReagentTypeRelic");
    EXPECT_STREQ(charm->GetHintTag(), "xtagArtifactReagentTypeCharm");

    const auto linesOf = [](const ItemRelic& relic) {
        std::vector<GameTextLine> lines;
        relic.GetUIDisplayText(nullptr, lines);
        return lines;
    };
    // The result points into the vector passed in, so the lines are kept in named variables rather
    // than searched in a temporary.
    const auto find = [](const std::vector<GameTextLine>& lines, GameTextClass textClass) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const GameTextLine& line) { return line.textClass == textClass; });
    };
    const std::vector<GameTextLine> shardLines = linesOf(*shard);
    ASSERT_NE(find(shardLines, GameTextClassItemRelicNumber), shardLines.end());
    // The numbers are the pieces held and the pieces needed. A charm uses the same layout with
    // tags of its own.
    EXPECT_EQ(find(shardLines, GameTextClassItemRelicNumber)->text, u"tagRelicRatio(tagRelicShard,2,3)");
    EXPECT_EQ(find(shardLines, GameTextClassItemRelicCompleteTitle), shardLines.end());
    // A relic needing nothing tells how to use it.
    EXPECT_EQ(shardLines.back(),
              GameTextLine(GameTextClassItemDirections, u"SimpleStringFormat(tagRelicDirections)", false));

    const std::vector<GameTextLine> charmLines = linesOf(*charm);
    ASSERT_NE(find(charmLines, GameTextClassItemRelicNumber), charmLines.end());
    EXPECT_EQ(find(charmLines, GameTextClassItemRelicNumber)->text, u"tagAnimalPartRatio(tagAnimalPart,1,3)");

    // A complete relic without a bonus drawn shows no empty bonus title.
    const std::vector<GameTextLine> completeLines = linesOf(*complete);
    EXPECT_EQ(find(completeLines, GameTextClassItemRelicNumber)->text, u"SimpleStringFormat(tagRelicComplete)");
    EXPECT_EQ(find(completeLines, GameTextClassItemRelicCompleteTitle), completeLines.end());
    // Once drawn, the title heads the bonus lines.
    auto* pieces = Make<ItemRelic>(kRelic, 1);
    // Two pieces added to one complete the relic and draw its bonus. A relic created with three
    // pieces, like the one above, is complete without a draw, which is why it has no title.
    ASSERT_TRUE(Make<ItemRelic>(kRelic, 2)->UseRelicOn(pieces, false));
    const std::vector<GameTextLine> bonusLines = linesOf(*pieces);
    const auto title = find(bonusLines, GameTextClassItemRelicCompleteTitle);
    ASSERT_NE(title, bonusLines.end());
    EXPECT_EQ(title->text, u"SimpleStringFormat(tagRelicBonus)");
    // The bonus line has to follow its title directly, so the order counts as well as the
    // presence.
    EXPECT_EQ((title + 1)->textClass, GameTextClassItemRelicBonus);

    // Suppressed directions leave the usage line out.
    shard->SuppressTextDirections(true);
    const std::vector<GameTextLine> quiet = linesOf(*shard);
    EXPECT_EQ(find(quiet, GameTextClassItemDirections), quiet.end());
}

TEST_F(RelicTest, RelicsAndArtifactsAreEasedOnlyByAPositiveGlobalReduction)
{
    static constexpr const char* kArtifact = "Records/Items/Artifacts/Needy.dbr";
    items.Item(kArtifact, "ItemArtifact", {{"strengthRequirement", int32_t{20}}});
    items.Item("Records/Items/Relics/Needy.dbr", "ItemRelic", {{"strengthRequirement", int32_t{20}}});
    struct Case
    {
        const char* label;
        float strength;
        float global;
        float melee;
        bool met;
    };
    // The requirement is 20. A global reduction of 25 % lowers it to 20 * 0.75 = 15, which a
    // strength of 15 just meets. Applied as it stands, -50 % would raise it to 30, yet a strength
    // of 20 still passes, so a negative value is ignored.
    const Case cases[] = {
        {"strong enough", 20.0f, 0.0f, 0.0f, true},
        {"one short", 19.0f, 0.0f, 0.0f, false},
        {"global 25 %", 15.0f, 25.0f, 0.0f, true},
        {"negative global", 20.0f, -50.0f, 0.0f, true},
        {"a kind's reduction does not count", 15.0f, 0.0f, 25.0f, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case gets record names of its own, so no wearer can pick up the record of an
        // earlier case.
        const std::string name = "Records/Test/Wearer" + std::to_string(index++);
        const std::string path = name + ".dbr";
        records.Record(name + "Buff.dbr", {{"characterGlobalReqReduction", std::vector<float>{c.global}},
                                       {"characterMeleeStrengthReqReduction", std::vector<float>{c.melee}}});
        records.Record(path, {{"Class", CombatCharacter::RecordClass()},
                              {"characterStrength", std::vector<float>{c.strength}},
                              {"attributePakRecord", name + "Buff.dbr"}});
        // Makes the wearer's records available, and in the first round also the artifact and relic
        // added at the top of this test.
        Mount();
        Character* wearer = PlaceCharacter(path, Vec3(10.0f, 0.0f, 10.0f));
        ASSERT_NE(wearer, nullptr);
        // Makes sure the wearer has exactly the strength of the case; any extra from elsewhere
        // would blur the border between 19 and 20.
        ASSERT_FLOAT_EQ(wearer->GetTotalCharAttribute(CharAttributeType_Strength), c.strength);
        EXPECT_EQ(Make(kArtifact)->AreRequirementsMet(wearer), c.met);
        EXPECT_EQ(Make("Records/Items/Relics/Needy.dbr")->AreRequirementsMet(wearer), c.met);
    }
}

} // namespace
} // namespace GAME
