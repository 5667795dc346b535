/*
 * Checks the lookup tables of the rules: what is read from the engine record, in which order, and
 * what the getters return for known and unknown input. One test feeds the reader an empty table
 * that notes the keys it is asked for; others mount a small record and let the GameEngine
 * constructor read it. Class and race tags, classification names, item sets and skill profiles are
 * checked without a mounted record. The last test loads profiles on a second thread while the main
 * thread looks them up.
 */
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Items/ItemSet.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillProfile.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

// An empty record that notes every key asked of it, in order.
class KeyRecordingTable : public LoadTable
{
public:
    using LoadTable::GetArrayInt;
    using LoadTable::GetFloat;
    using LoadTable::GetInt;
    using LoadTable::GetValue;

    // Each override notes the key and then defers to the base, which finds nothing in the empty
    // table. Overriding one overload hides the others of that name, so the using declarations
    // above bring them back for callers.
    const char* GetValue(const char* name, const char* defaultValue) const override
    {
        keys.push_back(name);
        return LoadTable::GetValue(name, defaultValue);
    }
    int GetInt(const char* name, int defaultValue) const override
    {
        keys.push_back(name);
        return LoadTable::GetInt(name, defaultValue);
    }
    float GetFloat(const char* name, float defaultValue) const override
    {
        keys.push_back(name);
        return LoadTable::GetFloat(name, defaultValue);
    }
    void GetArrayInt(const char* name, std::vector<int>& values) const override
    {
        keys.push_back(name);
        LoadTable::GetArrayInt(name, values);
    }

    // Mutable because the read methods are const and still have to add to the list.
    mutable std::vector<std::string> keys;
};

} // namespace

TEST(GameEngineTablesTest, TheRecordIsReadOnceInTheOrderOfItsKeyTable)
{
    // The table is handed in directly, so the list holds the keys of this one read and nothing
    // from the construction of the engine.
    GameEngine rules;
    KeyRecordingTable table;
    GameEngineTestPeer::ReadRecord(rules, table);
    const std::vector<std::string>& keys = table.keys;

    // The keys before the two regular blocks, in reading order. A key that is added, dropped or
    // moved in the reader has to change here at the same place.
    const std::vector<std::string> head = {
        "armorDefensiveAbsorption", "meleeRange", "shortRange", "moderateRange", "longRange", "maximumRange",
        "meleeAutoTargetDistance", "meleeTargetDistance", "alertDistance", "minRotationSpeed", "maxRotationSpeed",
        "pathSlowdownLength", "minPlayerRotationSpeed", "maxPlayerRotationSpeed", "playerPathSlowdownLength",
        "RedemptionMultiplier", "marketPurchaseSound", "marketSaleSound", "experienceEquation",
        "deathPenaltyEquation", "deathPenaltyMin", "deathPenaltyMax",
        "magicalItemColor", "magicalItemSparkle", "rareItemColor", "rareItemSparkle", "epicItemColor",
        "epicItemSparkle", "legendaryItemColor", "legendaryItemSparkle", "brokenItemColor", "brokenItemSparkle",
        "potionItemColor", "potionItemSparkle", "relicItemColor", "relicItemSparkle", "questItemColor",
        "questItemSparkle", "artifactFormulaColor", "artifactFormulaSparkle", "artifactColor", "artifactSparkle",
        "scrollColor", "scrollSparkle", "itemForearmAnimationName",
        "commonMonsterColor", "championMonsterColor", "heroMonsterColor", "bossMonsterColor", "questMonsterColor",
        "CameraDistanceMin", "CameraDistanceMax", "CameraPitchMin", "CameraPitchMax", "CameraDistanceDefault",
        "CameraPitchDefault", "monsterAttributePak", "playerAttributePak", "petAttributePak",
        "UICharWindowInventorySack0DimsX", "UICharWindowInventorySack0DimsY", "UICharWindowInventorySack1DimsX",
        "UICharWindowInventorySack1DimsY", "skillMasteryTierLevel"};
    // Text classes run from 0 to 57 and have two keys each, a name and an indent: 116 keys.
    constexpr size_t kStyleKeys = 58 * 2;
    // Seven suffixes with five weights each.
    constexpr size_t kLootKeys = 35;
    // Fatal on a mismatch, because the code below indexes the list and cuts it by these sizes;
    // with fewer keys it would run past the end.
    ASSERT_EQ(keys.size(), head.size() + kStyleKeys + kLootKeys);
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(keys[i], head[i]) << "key " << i;

    // The text styles, class by class: the name, then its indent.
    const std::vector<std::string> styles(keys.begin() + head.size(), keys.begin() + head.size() + kStyleKeys);
    struct StyleCase
    {
        size_t textClass;
        const char* name;
    };
    // Samples of the 58 classes, among them the first and the last, so a class inserted or removed
    // in between shifts at least the last one.
    const StyleCase styleCases[] = {
        {0, "Default"}, {1, "ItemBanner"}, {13, "ItemNameScroll"}, {31, "SkillName"}, {37, "SkillRequirementsNotMet"},
        {57, "PetBonusNext"},
    };
    // A class owns two neighbouring entries: class 13 is found at 26 for the name and 27 for the
    // indent.
    for (const StyleCase& test : styleCases) {
        EXPECT_EQ(styles[test.textClass * 2], test.name);
        EXPECT_EQ(styles[test.textClass * 2 + 1], std::string(test.name) + "Indent");
    }

    // The loot weights: four monster classes, then three chest classes, five keys each.
    std::vector<std::string> loot;
    // The suffix is the outer loop, so the five weights of Common come first and the sixth key is
    // noPrefixNoSuffixModifierChampion. Swapping the loops would give the same keys in the wrong
    // order.
    for (const char* suffix : {"Common", "Champion", "Hero", "Boss", "CommonChest", "ChampionChest", "HeroChest"})
        for (const char* prefix : {"noPrefixNoSuffixModifier", "bothPrefixSuffixModifier", "prefixOnlyModifier",
                                   "suffixOnlyModifier", "brokenOnlyModifier"})
            loot.push_back(std::string(prefix) + suffix);
    EXPECT_EQ(std::vector<std::string>(keys.end() - kLootKeys, keys.end()), loot);

    // Sorting a copy puts equal keys side by side, where adjacent_find would see them.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "every key is read once";
}

TEST(GameEngineTablesTest, ClassificationStyleAndLootTablesComeFromTheRecord)
{
    GameRecordWriter records;
    // Fills a few entries and leaves their neighbours out, so the test sees both a value that was
    // read and the default of a missing key. The reals for the weights have fractions on purpose,
    // and the scroll colour is longer than the rules keep.
    records.Record(GameEngine::kRecordPath, {{"magicalItemColor", std::string("^b")},
                                             {"rareItemSparkle", std::string("Records/Fx/RareSparkle.dbr")},
                                             {"scrollColor", std::string(600, 'w')},
                                             {"bossMonsterColor", std::string("^r")},
                                             {"questMonsterColor", std::string("^y")},
                                             {"ItemNameRare", std::string("RareStyle")},
                                             {"ItemNameRareIndent", 4},
                                             {"SkillName", std::string("SkillStyle")},
                                             {"noPrefixNoSuffixModifierBoss", 2.9f},
                                             {"brokenOnlyModifierBoss", -3.7f},
                                             {"prefixOnlyModifierChampion", 40.0f},
                                             {"suffixOnlyModifierHeroChest", 7.5f}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;

    // Items: colour, sparkle and the class of the name's line.
    EXPECT_EQ(rules.GetItemColorText(ItemClassificationMagical), u"^b");
    EXPECT_EQ(rules.GetItemSparkleName(ItemClassificationRare), "Records/Fx/RareSparkle.dbr");
    EXPECT_EQ(rules.GetItemColorText(ItemClassificationScroll), std::u16string(511, u'w')) << "cut to 511";
    EXPECT_EQ(rules.GetItemTextClass(ItemClassificationScroll), GameTextClassItemNameScroll);
    EXPECT_EQ(rules.GetItemTextClass(ItemClassificationArtifactFormula), GameTextClassItemNameArtifactFormula);
    // Common items have no entry.
    EXPECT_TRUE(rules.GetItemColorText(ItemClassificationCommon).empty());
    EXPECT_TRUE(rules.GetItemSparkleName(ItemClassificationCommon).empty());
    EXPECT_EQ(rules.GetItemTextClass(ItemClassificationCommon), GameTextClassItemNameCommon);

    EXPECT_EQ(rules.GetMonsterColorText(MonsterClassificationBoss), u"^r");
    EXPECT_EQ(rules.GetMonsterColorText(MonsterClassificationQuest), u"^y");
    EXPECT_TRUE(rules.GetMonsterColorText(MonsterClassificationHero).empty());

    EXPECT_EQ(rules.GetGameTextStyleName(GameTextClassItemNameRare), "RareStyle");
    // The record holds the indent as an integer, and the getter gives it back as a float.
    EXPECT_EQ(rules.GetGameTextStyleIndent(GameTextClassItemNameRare), 4.0f);
    EXPECT_EQ(rules.GetGameTextStyleName(GameTextClassSkillName), "SkillStyle");
    EXPECT_EQ(rules.GetGameTextStyleIndent(GameTextClassSkillName), 0.0f) << "no SkillNameIndent";
    EXPECT_TRUE(rules.GetGameTextStyleName(GameTextClassPetBonusNext).empty());

    // Loot weights are whole: reals cut toward zero; quest monsters drop as bosses.
    RandomizerWeightModifiers boss;
    rules.GetMonsterLootWeightModifiers(MonsterClassificationBoss, boss);
    // The weights stand in the order of their keys: no affix, both, prefix, suffix, broken.
    // Cutting toward zero turns 2.9 into 2 and -3.7 into -3, where rounding down would give -4;
    // the three missing keys give 0.
    EXPECT_EQ(boss, (RandomizerWeightModifiers{2, 0, 0, 0, -3}));
    RandomizerWeightModifiers quest;
    rules.GetMonsterLootWeightModifiers(MonsterClassificationQuest, quest);
    // No loot key ends in Quest, so the boss weights are the ones handed out.
    EXPECT_EQ(quest, boss);
    RandomizerWeightModifiers champion;
    rules.GetMonsterLootWeightModifiers(MonsterClassificationChampion, champion);
    EXPECT_EQ(champion, (RandomizerWeightModifiers{0, 0, 40, 0, 0}));
    RandomizerWeightModifiers heroChest;
    rules.GetChestLootWeightModifiers(ChestClassificationHero, heroChest);
    // Chest weights have keys of their own: 7.5 under HeroChest is cut to 7, and the monster key
    // ending in Hero plays no part.
    EXPECT_EQ(heroChest, (RandomizerWeightModifiers{0, 0, 0, 7, 0}));
    // A classification without an entry leaves the argument as it was.
    RandomizerWeightModifiers untouched{1, 2, 3, 4, 5};
    rules.GetChestLootWeightModifiers(static_cast<ChestClassification>(3), untouched);
    EXPECT_EQ(untouched, (RandomizerWeightModifiers{1, 2, 3, 4, 5}));
}

// A name that doesn't match falls back to Common, so a caller can't tell a misspelt name from an
// ordinary item by the result.
TEST(GameEngineTablesTest, ClassificationNamesResolveOnlyWhenExact)
{
    struct ItemCase
    {
        const char* name;
        ItemClassification expected;
    };
    // Case and trailing spaces count. Scroll falls back to Common even though the classification
    // exists and has its own colour, so a scroll can't be recognised through this name.
    const ItemCase items[] = {
        {"Magical", ItemClassificationMagical}, {"magical", ItemClassificationCommon},
        {"Quest", ItemClassificationQuest},     {"ArtifactFormula", ItemClassificationArtifactFormula},
        {"Artifact", ItemClassificationArtifact}, {"Relic", ItemClassificationRelic},
        {"Potion", ItemClassificationPotion},   {"Scroll", ItemClassificationCommon},
        {"Rare ", ItemClassificationCommon},    {"", ItemClassificationCommon},
    };
    for (const ItemCase& c : items)
        EXPECT_EQ(GameEngine::ResolveItemClassificationEnum(c.name), c.expected) << '"' << c.name << '"';

    EXPECT_EQ(GameEngine::ResolveMonsterClassificationEnum("Boss"), MonsterClassificationBoss);
    EXPECT_EQ(GameEngine::ResolveMonsterClassificationEnum("Quest"), MonsterClassificationQuest);
    EXPECT_EQ(GameEngine::ResolveMonsterClassificationEnum("boss"), MonsterClassificationCommon);
    EXPECT_EQ(GameEngine::ResolveChestClassificationEnum("Hero"), ChestClassificationHero);
    // Boss is a monster class and no chest class, so the same word resolves differently in the two
    // functions.
    EXPECT_EQ(GameEngine::ResolveChestClassificationEnum("Boss"), ChestClassificationCommon);
}

// Beast and Beastman both being found shows that the whole name is compared, not its beginning. An
// unknown race gets one fixed tag, the same for singular and plural, never an empty string.
TEST(GameEngineTablesTest, RaceTagsAreFoundByTheExactRaceName)
{
    GameEngine rules;
    struct Case
    {
        const char* race;
        const char* singular;
        const char* plural;
    };
    const Case cases[] = {
        {"Plant", "tagRace01", "tagRace01P"},       {"Beast", "tagRace03", "tagRace03P"},
        {"Beastman", "tagRace04", "tagRace04P"},    {"Device", "tagRace12", "tagRace12P"},
        {"Olympian", "xtagRace01", "xtagRace01P"},  {"undead", "noTagUnknownRace", "noTagUnknownRace"},
        {"Undead ", "noTagUnknownRace", "noTagUnknownRace"}, {"", "noTagUnknownRace", "noTagUnknownRace"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.GetMonsterRaceTagSingular(c.race), c.singular) << c.race;
        EXPECT_EQ(rules.GetMonsterRaceTagPlural(c.race), c.plural) << c.race;
    }
}

// Walks all 81 ordered pairs of nine masteries. Paired with itself a mastery gives 9 tags, and two
// different ones give 36 however they are ordered, which makes the 45 expected.
TEST(GameEngineTablesTest, ClassTagsNameEveryPairOfMasteriesOnceWhateverTheOrder)
{
    GameEngine rules;
    std::set<std::string> distinct;
    for (unsigned i = 0; i < 9; ++i)
        for (unsigned j = 0; j < 9; ++j) {
            EXPECT_FALSE(rules.GetClassTag(i, j).empty()) << i << ", " << j;
            EXPECT_EQ(rules.GetClassTag(i, j), rules.GetClassTag(j, i)) << i << ", " << j;
            // The set drops the repeats that come from asking for a pair in both orders; two pairs
            // sharing a tag would bring the count below 45.
            distinct.insert(rules.GetClassTag(i, j));
        }
    EXPECT_EQ(distinct.size(), 45u) << "one tag per unordered pair";

    // Fixed samples, since the loop above would also pass if the tags were unique but assigned to
    // the wrong pairs.
    EXPECT_EQ(rules.GetClassTag(7, 0), "tagCClass09");
    EXPECT_EQ(rules.GetClassTag(0, 7), "tagCClass09");
    EXPECT_EQ(rules.GetClassTag(5, 3), "tagCClass25");
    EXPECT_EQ(rules.GetClassTag(8, 1), "xtagCharacterClass08");
    // With a single argument the tag is that of the one mastery, counted from zero: index 1 gives
    // the tag ending in 02.
    EXPECT_EQ(rules.GetClassTag(1), "tagCClass02");
    EXPECT_EQ(rules.GetClassTag(8), "xtagCharacterClass01");
    // Nine is the first index past the table, and the answer is an empty tag.
    EXPECT_TRUE(rules.GetClassTag(9, 0).empty()) << "outside the table";
}

TEST(GameEngineTablesTest, MasteryPointsReachTheirTierAndStayAtTheLast)
{
    GameRecordWriter records;
    records.Record(GameEngine::kRecordPath, {{"skillMasteryTierLevel", std::vector<int32_t>{1, 4, 8, 12, 16}}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    // Points count tiers from one: 2 points give the second entry, 4, and 5 points the last, 16.
    // More points stay at 16, and none give 0.
    const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 1}, {2, 4}, {5, 16}, {6, 16}, {100, 16}};
    for (const auto& [points, tier] : cases)
        EXPECT_EQ(rules.GetSkillMasteryLevel(points), tier) << points << " points";

    // The constructor has already read the five tiers from the mounted record. Reading an empty
    // table afterwards has to replace them, so 7 points give 0 and not 16.
    GameEngine noTiers;
    GameEngineTestPeer::ReadRecord(noTiers, LoadTable());
    EXPECT_EQ(noTiers.GetSkillMasteryLevel(7), 0u);
}

TEST(GameEngineTablesTest, ItemSetsAreLoadedOnceAndFoundByName)
{
    GameEngine rules;
    const std::string record = "Records/Item/Sets/BronzeSet.dbr";
    // Asking for a set doesn't load it; LoadItemSet has to come first.
    EXPECT_EQ(rules.GetItemSet(record), nullptr);
    rules.LoadItemSet(record);
    const ItemSet* set = rules.GetItemSet(record);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetRecordName(), record);
    rules.LoadItemSet(record);
    // Comparing the address shows that the second load keeps the object, so pointers handed out
    // earlier stay valid.
    EXPECT_EQ(rules.GetItemSet(record), set) << "kept, not loaded again";
    EXPECT_EQ(rules.GetItemSet("records/item/sets/bronzeset.dbr"), nullptr) << "names compare exactly";
}

// The resource loader thread fills the skill profiles while the main thread
// reads them: every read sees either the null profile or a whole one.
TEST(GameEngineTablesTest, SkillProfilesLoadOnOneThreadWhileAnotherReads)
{
    GameEngine rules;
    constexpr int kProfiles = 300;
    // All names are made before the thread starts, so the two threads share nothing but the
    // finished list and the profiles in the rules.
    std::vector<Name> names;
    for (int i = 0; i < kProfiles; ++i)
        names.push_back(Name::Create(("Records/Skills/Skill" + std::to_string(i) + ".dbr").c_str()));
    const LoadTable table;
    // Atomic because the loader writes it while the main thread polls it. It is set after the last
    // profile is stored.
    std::atomic<bool> done{false};
    // The thread uses the locals by reference, so it has to be joined before they go out of scope.
    std::thread loader([&] {
        for (const Name& name : names)
            rules.LoadSkillResource(name, table);
        done = true;
    });
    // Results are gathered in a flag and checked after the join. A fatal assertion in the loop
    // would leave the function with the thread still joinable, and its destructor would end the
    // program.
    bool allWhole = true;
    while (!done)
        for (const Name& name : names) {
            // The null profile stands for "not there yet", so lookups never need a null check. If
            // the loader finishes first this loop may not run at all; the checks after the join
            // still hold.
            const SkillProfile* profile = rules.GetSkillResource(name);
            allWhole = allWhole && (profile == rules.GetNullSkillResource() || profile->IsLoaded());
        }
    loader.join();
    EXPECT_TRUE(allWhole) << "a profile is stored only once it is loaded";
    for (const Name& name : names) {
        const SkillProfile* profile = rules.GetSkillResource(name);
        ASSERT_NE(profile, rules.GetNullSkillResource());
        // Loading a name again returns the stored profile, as the address shows.
        EXPECT_EQ(rules.LoadSkillResource(name, table), profile);
    }
}

} // namespace GAME
