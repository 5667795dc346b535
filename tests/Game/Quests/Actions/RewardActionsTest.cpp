/*
 * Fires quest reward actions at a hero and checks what is received, which notices and journal
 * records appear, and what stays away when there is no amount, no item or no hero. Each test
 * writes its records with WriteRecords, loads an action from quest keys, opens an event log and
 * then fires. The log is opened after loading, just before the firing, so it counts the events of
 * that firing. Created items and the sound state at their creation are gathered in calls, which
 * lasts for the whole test and has to be cleared between table rows.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "RewardActionScene.h"
#include "Support/Game/LootRecords.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

constexpr const char* kRewardSword = "Records/Loot/Sword.dbr";
constexpr const char* kRewardAxe = "Records/Loot/Axe.dbr";
constexpr const char* kRewardSharp = "Records/Loot/Affixes/Sharp.dbr";
constexpr const char* kRewardOfFire = "Records/Loot/Affixes/OfFire.dbr";
constexpr const char* kRewardTable = "Records/Loot/Reward.dbr";
constexpr const char* kRewardWhirl = "Records/Skills/Whirl.dbr";

// Holds the records shared by the tests. Nothing is written or mounted until a test calls
// WriteRecords, so that call has to come before loading an action that names one of them.
class RewardActionsTest : public RewardActionScene
{
protected:
    // The ASSERT macros only return from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test too. Records are written first, then mounted, and
    // only then can the hero's level table be loaded.
    void WriteRecords()
    {
        for (const char* item : {kRewardSword, kRewardAxe})
            loot.Item(item, 10);
        loot.Affix(kRewardSharp);
        loot.Affix(kRewardOfFire);
        loot.Randomizer("Records/Loot/Prefixes.dbr", {{kRewardSharp, 1}});
        loot.Randomizer("Records/Loot/Suffixes.dbr", {{kRewardOfFire, 1}});
        LootRecords::Affixes affixes;
        // Only the weight for both affixes is set, and each randomizer lists a single record, so
        // the tests can count on Sharp and OfFire coming together.
        affixes.both = 1;
        affixes.prefixes = {{"Records/Loot/Prefixes.dbr", 1}};
        affixes.suffixes = {{"Records/Loot/Suffixes.dbr", 1}};
        // Sword and axe weigh the same, so a roll may give either one. Tests that use this table
        // have to accept both base names.
        loot.FixedWeight(kRewardTable, {{kRewardSword, 1}, {kRewardAxe, 1}}, affixes);
        records.Record(kRewardWhirl, {Text("Class", "Skill_Attack"),
                                      Text("skillDisplayName", "tagSkillWhirl")});
        // Levels far apart, so that experience stays as it is given.
        records.Record("Records/Heroes/Me.dbr", {Text("levelFileName", "Records/Heroes/Levels.dbr")});
        // The equation gives 100000 for playerLevel 1, while the largest reward expected in these
        // tests is 200 points.
        records.Record("Records/Heroes/Levels.dbr",
                       {{"maxPlayerLevel", int32_t(50)}, Text("experienceLevelEquation", "playerLevel*100000")});
        ASSERT_TRUE(records.Mount());
        const LoadTable* hero = ObjectManager::Get()->LoadTableFile("Records/Heroes/Me.dbr");
        ASSERT_NE(hero, nullptr);
        // Loaded by hand from the mounted hero record. The maximum of 50 checked next comes from
        // Levels.dbr, which shows that levelFileName was followed.
        Hero().GetLevelControl().Load(*hero);
        ASSERT_EQ(Hero().GetLevelControl().GetMaxLevel(), 50u);
    }
    // Spreads three amounts over the indexed keys of the difficulties: Triple("moneyAmount", 100,
    // 200, 300) gives moneyAmount[0] = 100, moneyAmount[1] = 200 and moneyAmount[2] = 300.
    static QuestKeys Triple(const std::string& key, int normal, int epic, int legendary)
    {
        return {{key + "[0]", normal}, {key + "[1]", epic}, {key + "[2]", legendary}};
    }
    // Appends to its own copy of the first list, so the caller's lists stay unchanged. Keys are
    // not merged: a name found in both lists would appear twice.
    static QuestKeys With(QuestKeys keys, const QuestKeys& more)
    {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    }

    GameRecordWriter records;
    // Built from records, so it must stay declared after it; members are initialized in the order
    // of their declaration.
    LootRecords loot{records};
};

// One kind of counted reward. The held function reads the hero's present total of it, which lets
// one loop check money, experience, attribute points and skill points alike.
struct RewardAmountCase
{
    const char* className;
    const char* key;
    std::u16string notice;
    std::function<unsigned(const Character&)> held;
};

// The current difficulty picks the amount; the hero gets it once, the
// notice shows it with the localized word, and a loaded game gives nothing
// again.
TEST_F(RewardActionsTest, TheHeroGetsTheAmountOfTheCurrentDifficultyOnce)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    // Epic reads index 1, so of the 100, 200 and 300 written for each row only the 200 may arrive.
    Rules().SetGameDifficulty(GameDifficultyEpic);
    const std::vector<RewardAmountCase> cases = {
            {"Action_GiveMoney", "moneyAmount", u"200 Gold", [](const Character& c) { return c.GetCurrentMoney(); }},
            {"Action_GiveExp", "experiencePts", u"200 Experience",
             [](const Character& c) { return c.GetExperiencePoints(); }},
            {"Action_GiveAttributePoints", "attributeAmount", u"200 Attribute Points",
             [](const Character& c) { return c.GetModifierPoints(); }},
            {"Action_GiveSkillPoints", "skillAmount", u"200 Skill Points",
             [](const Character& c) { return c.GetSkillPoints(); }},
    };
    for (const RewardAmountCase& row : cases) {
        SCOPED_TRACE(row.className);
        // Both tags are given because the row also expects one journal record; a location tag
        // alone would not say where that record gets its title.
        Trigger* trigger = LoadActionTrigger(row.className, With(Triple(row.key, 100, 200, 300),
                                                                 {{"locationTag", std::string("tagLoc")},
                                                                  {"titleTag", std::string("tagTitle")}}));
        TriggerAction* action = trigger->GetActionAtIdx(0);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->WaitForDialog());
        // All rows share one hero, so the total is taken before the firing and compared as a
        // difference.
        const unsigned before = row.held(Hero());
        RewardActionEventLog log;
        action->Fire(0, false);
        EXPECT_EQ(row.held(Hero()), before + 200);
        ASSERT_EQ(log.notices.size(), 1u);
        EXPECT_EQ(log.notices[0], row.notice);
        EXPECT_EQ(log.records, 1u);

        // The same log stays open over the re-fire, so a second notice would raise its count to 2.
        trigger->ReFire(0); // what loading a saved game does
        EXPECT_EQ(row.held(Hero()), before + 200) << "never given again";
        EXPECT_EQ(log.notices.size(), 1u);
    }
}

TEST_F(RewardActionsTest, SkillPointsGoUnspentOrIntoTheNamedSkill)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    struct Case
    {
        const char* name;
        int amount;
        std::string skill;
        unsigned unspent;
        std::vector<uint32_t> announced;
        std::vector<std::u16string> notices;
    };
    // In the second row the points are meant for Whirl: the unspent total does not move, no holder
    // is announced, and the notice is the skill's localized name without the amount.
    const std::vector<Case> cases = {
            {"unspent points light the skills button", 3, "", 3, {me}, {u"3 Skill Points"}},
            {"a named skill shows only its name", 3, kRewardWhirl, 0, {}, {u"Whirlwind"}},
            {"nothing at all for 0", 0, "", 0, {}, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const unsigned before = Hero().GetSkillPoints();
        // Index 0 is the one expected to be read here. The 9s at the other two indexes would show
        // up in the unspent points or the notice if another one were picked.
        auto& action = LoadAction<Action_GiveSkillPoints>(
                "Action_GiveSkillPoints", With(Triple("skillAmount", row.amount, 9, 9), {{"skill", row.skill}}));
        RewardActionEventLog log;
        action.Fire(0, false);
        // The subtraction is unsigned, so a total that fell would wrap to a huge number and fail
        // the check instead of passing unnoticed.
        EXPECT_EQ(Hero().GetSkillPoints() - before, row.unspent);
        EXPECT_EQ(log.skillPointHolders, row.announced);
        EXPECT_EQ(log.notices, row.notices);
    }
}

// One roll of the loot table serves every item of the gift; each item has a
// seed of its own from the game's seed range (never 0) and its own notice.
TEST_F(RewardActionsTest, AnItemGiftRollsItsTableOnceAndSeedsEachItem)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    auto& gift = LoadAction<Action_GiveItem>("Action_GiveItem", With({{"item[0]", std::string(kRewardTable)}},
                                                                      {{"num[0]", 6}}));
    RewardActionEventLog log;
    gift.Fire(0, false);
    ASSERT_EQ(calls.createdItems.size(), 6u);
    // Which base item was rolled cannot be known, so the first item is checked against both names
    // and the others are then compared with the first.
    const ItemReplicaInfo& first = calls.createdItems[0].item;
    EXPECT_TRUE(first.baseName == kRewardSword || first.baseName == kRewardAxe) << first.baseName;
    EXPECT_EQ(first.prefixName, kRewardSharp);
    EXPECT_EQ(first.suffixName, kRewardOfFire);
    // The set drops duplicates. Two of the six seeds may be equal by chance, so the check after
    // the loop asks for more than one distinct value, not for six.
    std::set<uint32_t> seeds;
    for (const auto& made : calls.createdItems) {
        EXPECT_EQ(made.characterId, me);
        EXPECT_EQ(made.item.objectId, 0u);
        EXPECT_EQ(made.item.baseName, first.baseName);
        EXPECT_EQ(made.item.prefixName, first.prefixName);
        EXPECT_EQ(made.item.suffixName, first.suffixName);
        EXPECT_GE(made.item.seed, 1u);
        EXPECT_LE(made.item.seed, 0x7fffu);
        seeds.insert(made.item.seed);
    }
    EXPECT_GT(seeds.size(), 1u) << "each item rolls its own values";
    EXPECT_EQ(log.notices.size(), 6u);
}

TEST_F(RewardActionsTest, AnItemGiftAnnouncesAsItsRegionAndTagsSayOrGivesNothing)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    struct Case
    {
        const char* name;
        QuestKeys keys;
        size_t items;
        size_t notices;
        size_t records;
    };
    // Rows that leave out a key also pin its default: without num[0] one item is given, and
    // without region the item is heard and announced. The row with item[1] alone fills an index
    // that is not read at this difficulty, so it gives nothing.
    const std::vector<Case> cases = {
            {"a plain item record is the item", {{"item[0]", std::string(kRewardSword)}, {"num[0]", 2}}, 2, 2, 0},
            {"region 0 is silent", {{"item[0]", std::string(kRewardSword)}, {"region", 0},
                                    {"locationTag", std::string("tagLoc")}, {"titleTag", std::string("tagTitle")}},
             1, 0, 0},
            {"a location without a title: a notice only",
             {{"item[0]", std::string(kRewardSword)}, {"locationTag", std::string("tagLoc")}}, 1, 1, 0},
            {"both tags: a journal record too",
             {{"item[0]", std::string(kRewardSword)}, {"locationTag", std::string("tagLoc")},
              {"titleTag", std::string("tagTitle")}},
             1, 1, 1},
            {"no item for this difficulty", {{"item[1]", std::string(kRewardSword)}}, 0, 0, 0},
            {"a count of 0", {{"item[0]", std::string(kRewardSword)}, {"num[0]", 0}}, 0, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // These lists last across rows, unlike the log. Without clearing, the second row would
        // find 3 items, 2 of them from the first row, instead of its own 1.
        calls.createdItems.clear();
        calls.soundsOnAtCreate.clear();
        auto& gift = LoadAction<Action_GiveItem>("Action_GiveItem", row.keys);
        RewardActionEventLog log;
        gift.Fire(0, false);
        ASSERT_EQ(calls.createdItems.size(), row.items);
        // Region 0 makes its items unheard; the sound is back on afterwards.
        const bool silent = std::string(row.name) == "region 0 is silent";
        // One flag is kept per created item, taken at its creation: the first row expects {true,
        // true}, the region 0 row {false}, and rows that give nothing an empty list.
        EXPECT_EQ(calls.soundsOnAtCreate, std::vector<bool>(row.items, !silent));
        ASSERT_NE(gEngine->GetSoundManager(), nullptr);
        EXPECT_TRUE(gEngine->GetSoundManager()->Is2DEnabled());
        EXPECT_TRUE(gEngine->GetSoundManager()->Is3DEnabled());
        for (const auto& made : calls.createdItems) {
            EXPECT_EQ(made.item.baseName, kRewardSword);
            EXPECT_TRUE(made.item.prefixName.empty());
        }
        EXPECT_EQ(log.notices.size(), row.notices);
        EXPECT_EQ(log.records, row.records);
    }
}

TEST_F(RewardActionsTest, WithoutAHeroNothingIsGivenOrShown)
{
    ASSERT_NO_FATAL_FAILURE(WriteRecords());
    Trigger* money = LoadActionTrigger("Action_GiveMoney", Triple("moneyAmount", 50, 50, 50));
    Trigger* items = LoadActionTrigger("Action_GiveItem", {{"item[0]", std::string(kRewardSword)}});
    // Both triggers are loaded while the hero still exists, so only the firing happens without
    // one. Hero() must not be used after this point in the test.
    ObjectManager::Get()->DestroyObjectEx(&Hero(), __FILE__, __LINE__);
    RewardActionEventLog log;
    money->GetActionAtIdx(0)->Fire(0, false);
    items->GetActionAtIdx(0)->Fire(0, false);
    EXPECT_TRUE(log.notices.empty());
    EXPECT_TRUE(calls.createdItems.empty());
}

} // namespace
} // namespace GAME
