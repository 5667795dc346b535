#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Loot/LootItemTableRandomizer.h"
#include "Game/Items/Loot/LootItemTable_DynWeight.h"
#include "Game/Items/Loot/LootItemTable_FixedWeight.h"
#include "Game/Items/Loot/LootTable.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/Game/LootRecords.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace LootTablesTestLocal {

// Hands out the integer and float draws it is given, in turn (the low bound
// once they run out), and notes every integer range asked.
class LootTablesScriptedRandom : public RandomUniform
{
public:
    LootTablesScriptedRandom(std::deque<int> integers, std::deque<float> floats = {})
        : integers(std::move(integers)), floats(std::move(floats))
    {
    }
    int IGenerate(int low, int high) override
    {
        asked.push_back({low, high});
        if (integers.empty())
            return low;
        const int value = integers.front();
        integers.pop_front();
        return value;
    }
    float FGenerate(float low, float /*high*/) override
    {
        if (floats.empty())
            return low;
        const float value = floats.front();
        floats.pop_front();
        return value;
    }
    std::vector<std::pair<int, int>> asked;

private:
    std::deque<int> integers;
    std::deque<float> floats;
};

struct Roll
{
    std::string item;
    std::string prefix;
    std::string suffix;
    bool operator==(const Roll&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Roll& roll)
{
    return out << "{" << roll.item << ", " << roll.prefix << ", " << roll.suffix << "}";
}

constexpr const char* kSword = "Records/Loot/Sword.dbr";
constexpr const char* kAxe = "Records/Loot/Axe.dbr";
constexpr const char* kBow = "Records/Loot/Bow.dbr";
constexpr const char* kSharp = "Records/Loot/Affixes/Sharp.dbr";
constexpr const char* kOfFire = "Records/Loot/Affixes/OfFire.dbr";
constexpr const char* kRusty = "Records/Loot/Affixes/Rusty.dbr";
constexpr const char* kPrefixes = "Records/Loot/Randomizers/Prefixes.dbr";
constexpr const char* kSuffixes = "Records/Loot/Randomizers/Suffixes.dbr";
constexpr const char* kBroken = "Records/Loot/Randomizers/Broken.dbr";
constexpr const char* kDropper = "Records/Loot/Dropper.dbr";

// Loot records written by the test and a game engine for the difficulty.
class LootTablesTest : public RulesEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RulesEngineFixture::SetUp());
        for (const char* item : {kSword, kAxe, kBow})
            loot.Item(item, 10);
        for (const char* affix : {kSharp, kOfFire, kRusty})
            loot.Affix(affix);
        loot.Randomizer(kPrefixes, {{kSharp, 1}});
        loot.Randomizer(kSuffixes, {{kOfFire, 1}});
        loot.Randomizer(kBroken, {{kRusty, 1}});
    }

    template <class T>
    T* Make(const std::string& record)
    {
        T* made = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        EXPECT_NE(made, nullptr) << record;
        return made;
    }
    static void Destroy(Object* object) { ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__); }

    GameRecordWriter records;
    LootRecords loot{records};
};

// Weights 10, 0, 30: the empty slot is skipped, the strict pick draws from
// 0 to 39 and the first entry owns draws 0 to 9.
TEST_F(LootTablesTest, AFixedWeightTablePicksByRunningSumsAndSkipsEmptySlots)
{
    loot.FixedWeight("Records/Loot/Fixed.dbr", {{kSword, 10}, {kAxe, 0}, {kBow, 30}});
    ASSERT_TRUE(records.Mount());
    auto* table = Make<LootItemTable_FixedWeight>("Records/Loot/Fixed.dbr");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetEntries().size(), 2u);
    const std::pair<int, const char*> cases[] = {{0, kSword}, {9, kSword}, {10, kBow}, {39, kBow}};
    for (const auto& [draw, expected] : cases) {
        LootTablesScriptedRandom random({draw});
        Roll roll;
        int depth = 5;
        table->GetLootName(roll.item, roll.prefix, roll.suffix, random, depth);
        EXPECT_EQ(roll.item, expected) << draw;
        ASSERT_FALSE(random.asked.empty());
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 39}));
    }
    Destroy(table);
}

// Master tables share one depth of five: five of them still reach the item
// table below, a sixth finds the depth spent and nothing drops.
TEST_F(LootTablesTest, AChainOfMasterTablesEndsAtTheSixth)
{
    loot.FixedWeight("Records/Loot/Leaf.dbr", {{kSword, 1}});
    for (int level = 1; level <= 6; ++level) {
        const std::string below = level == 1 ? "Records/Loot/Leaf.dbr"
                                             : "Records/Loot/Master" + std::to_string(level - 1) + ".dbr";
        loot.Master("Records/Loot/Master" + std::to_string(level) + ".dbr", {{below, 1}});
    }
    ASSERT_TRUE(records.Mount());
    for (const auto& [masters, expected] : {std::pair{5, kSword}, {6, ""}}) {
        SCOPED_TRACE(masters);
        LootTablesScriptedRandom random({});
        const std::string top = "Records/Loot/Master" + std::to_string(masters) + ".dbr";
        auto* master = Make<LootBase>(top);
        ASSERT_NE(master, nullptr);
        Roll roll;
        int depth = LootLoader::kMaxDepth;
        master->GetLootName(roll.item, roll.prefix, roll.suffix, random, depth);
        EXPECT_EQ(roll.item, expected);
        Destroy(master);
    }
}

// A dropper naming LootTable records: the loader follows six of them, and
// what the sixth chooses stands even when it is another table.
TEST_F(LootTablesTest, TheLoaderFollowsSixLootTablesAndKeepsTheSixthsChoice)
{
    for (int n = 1; n <= 6; ++n) {
        const std::string next = "Records/Loot/Table" + std::to_string(n + 1) + ".dbr";
        loot.Table("Records/Loot/Table" + std::to_string(n) + ".dbr", {{n == 6 ? std::string(kAxe) : next, 1}});
    }
    loot.Table("Records/Loot/Seven.dbr", {{"Records/Loot/Table1.dbr", 1}});
    records.Record(kDropper, {{"chanceToEquipHeadItem1", 1},
                              {"lootHeadItem1", std::vector<std::string>{"Records/Loot/Table1.dbr"}},
                              {"chanceToEquipHeadItem2", 1},
                              {"lootHeadItem2", std::vector<std::string>{"Records/Loot/Seven.dbr"}}});
    ASSERT_TRUE(records.Mount());
    const LoadTable* dropper = ObjectManager::Get()->LoadTableFile(kDropper);
    ASSERT_NE(dropper, nullptr);
    LootLoader loader;
    loader.Load(*dropper, LootLoader::Head, 2, 0);
    // Draw 0 reaches Table1 (six tables to the axe); draw 2 reaches Seven,
    // whose chain is one longer: its sixth table (Table5) names Table6.
    const std::pair<int, const char*> cases[] = {{0, kAxe}, {2, "Records/Loot/Table6.dbr"}};
    for (const auto& [draw, expected] : cases) {
        LootTablesScriptedRandom random({draw});
        Roll roll;
        loader.GetLootName(roll.item, roll.prefix, roll.suffix, random);
        EXPECT_EQ(roll.item, expected) << draw;
    }
}

// Levels 5, 10, 15, 20 around the dropper's level: the window picks the
// valid entries; an empty window falls back to the nearest lower level, or
// to the first entry when no level (above 0) lies below it.
TEST_F(LootTablesTest, ADynamicTableFallsBackToTheNearestLowerLevel)
{
    struct Case
    {
        const char* name;
        std::vector<int> levels;
        unsigned parentLevel;
        std::vector<bool> valid;
    };
    const Case cases[] = {
        {"in the window", {5, 10, 15, 20}, 10, {false, true, false, false}},
        {"nearest lower", {5, 10, 15, 20}, 17, {false, false, true, false}},
        {"ties take the first", {15, 10, 15, 30}, 17, {true, false, false, false}},
        {"none lower: the first", {20, 0, 30}, 15, {true, false, false}},
    };
    int table = 0;
    for (const Case& c : cases) {
        std::vector<std::string> items;
        for (int level : c.levels) {
            items.push_back("Records/Loot/Level" + std::to_string(table) + "_" + std::to_string(items.size()) + ".dbr");
            loot.Item(items.back(), level);
        }
        loot.DynWeight("Records/Loot/Dyn" + std::to_string(table++) + ".dbr", items, 10.0f, {}, "parentLevel+0",
                       "parentLevel+2", "parentLevel+0");
    }
    ASSERT_TRUE(records.Mount());
    table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dyn = Make<LootItemTable_DynWeight>("Records/Loot/Dyn" + std::to_string(table++) + ".dbr");
        ASSERT_NE(dyn, nullptr);
        dyn->SetLevel(c.parentLevel, 1);
        dyn->Process();
        std::vector<bool> valid;
        for (const auto& entry : dyn->GetEntries())
            valid.push_back(entry.valid);
        EXPECT_EQ(valid, c.valid);
        // Without a bell slope the draw is IGenerate(0, -1) and the first
        // valid entry drops.
        LootTablesScriptedRandom random({});
        Roll roll;
        int depth = 5;
        dyn->GetLootName(roll.item, roll.prefix, roll.suffix, random, depth);
        ASSERT_FALSE(random.asked.empty());
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, -1}));
        size_t first = 0;
        while (first < c.valid.size() && !c.valid[first])
            ++first;
        EXPECT_EQ(roll.item, dyn->GetEntries()[first].record);
        Destroy(dyn);
    }
}

// bellSlope (100, 50) around target 10: the target keeps its weight, one
// level away half of it, two levels away the default weight.
TEST_F(LootTablesTest, TheBellSlopeWeighsByDistanceFromTheTarget)
{
    const std::vector<std::string> items = {"Records/Loot/L10.dbr", "Records/Loot/L11.dbr", "Records/Loot/L12.dbr",
                                            "Records/Loot/L9.dbr"};
    const int levels[] = {10, 11, 12, 9};
    for (size_t n = 0; n < items.size(); ++n)
        loot.Item(items[n], levels[n]);
    loot.DynWeight("Records/Loot/Bell.dbr", items, 40.0f, {100.0f, 50.0f}, "parentLevel-5", "parentLevel+5",
                   "parentLevel+0");
    ASSERT_TRUE(records.Mount());
    auto* dyn = Make<LootItemTable_DynWeight>("Records/Loot/Bell.dbr");
    ASSERT_NE(dyn, nullptr);
    dyn->SetLevel(10, 1);
    dyn->Process();
    EXPECT_EQ(dyn->GetTargetLevel(), 10);
    std::vector<uint32_t> weights;
    for (const auto& entry : dyn->GetEntries())
        weights.push_back(entry.weight);
    EXPECT_EQ(weights, (std::vector<uint32_t>{40, 20, 40, 20}));
    EXPECT_EQ(dyn->GetTotalWeight(), 120u);
    // Running sums 40, 60, 100, 120: draw 59 is the second entry.
    LootTablesScriptedRandom random({59});
    Roll roll;
    int depth = 5;
    dyn->GetLootName(roll.item, roll.prefix, roll.suffix, random, depth);
    EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 119}));
    EXPECT_EQ(roll.item, items[1]);
    Destroy(dyn);
}

// The randomizer's outcome weights: raised by their modifiers
// (w + w * m / 100), the broken weight moved to the no-affix outcome after
// that, and with every weight 0 the draw IGenerate(0, 0) rolls both affixes.
TEST_F(LootTablesTest, ModifiersRaiseOutcomeWeightsAndNoBrokenMovesTheBrokenWeight)
{
    LootRecords::Affixes affixes;
    affixes.both = 30;
    affixes.none = 10;
    affixes.prefixOnly = 20;
    affixes.suffixOnly = 7;
    affixes.broken = 40;
    affixes.prefixes = {{kPrefixes, 1}};
    affixes.suffixes = {{kSuffixes, 1}};
    affixes.brokenAffixes = {{kBroken, 1}};
    loot.FixedWeight("Records/Loot/Weighted.dbr", {{kSword, 1}}, affixes);
    loot.FixedWeight("Records/Loot/Zero.dbr", {{kSword, 1}},
                     LootRecords::Affixes{100.0f, 100.0f, 100.0f, 0, 0, 0, 0, 0, {{kPrefixes, 1}}, {{kSuffixes, 1}}, {}});
    ASSERT_TRUE(records.Mount());

    using Weights = LootItemTableRandomizer::Weights;
    struct Case
    {
        const char* name;
        RandomizerWeightModifiers modifiers;
        bool noBroken;
        Weights expected; // both, none, prefix only, suffix only, broken
    };
    RandomizerWeightModifiers half;
    half.bothPrefixSuffix = 50;
    half.brokenOnly = 50;
    half.suffixOnly = 0;
    const Case cases[] = {
        {"as read", {}, false, {30, 10, 20, 7, 40}},
        {"raised by half", half, false, {45, 10, 20, 7, 60}},
        {"no broken after the modifiers", half, true, {45, 70, 20, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LootItemTableRandomizer randomizer;
        ASSERT_TRUE(randomizer.LoadFromDatabase("Records/Loot/Weighted.dbr"));
        randomizer.SetWeightModifiers(c.modifiers);
        if (c.noBroken)
            randomizer.SetNoBrokenItems();
        EXPECT_EQ(randomizer.GetWeights(), c.expected);
    }

    // Outcome draws over both 30, prefix 20, suffix 7, broken 40, none 10:
    // 30 is both, 50 prefix only, 57 suffix only, 97 broken, 98 none.
    const std::pair<int, Roll> outcomes[] = {{30, {"", kSharp, kOfFire}},
                                             {50, {"", kSharp, ""}},
                                             {57, {"", "", kOfFire}},
                                             {97, {"", kRusty, ""}},
                                             {98, {"", "", ""}}};
    for (const auto& [draw, expected] : outcomes) {
        LootItemTableRandomizer randomizer;
        ASSERT_TRUE(randomizer.LoadFromDatabase("Records/Loot/Weighted.dbr"));
        LootTablesScriptedRandom random({draw});
        Roll roll;
        randomizer.GetRandomizerNames(roll.prefix, roll.suffix, random);
        EXPECT_EQ(roll, expected) << draw;
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 107}));
    }

    LootItemTableRandomizer zero;
    ASSERT_TRUE(zero.LoadFromDatabase("Records/Loot/Zero.dbr"));
    LootTablesScriptedRandom random({});
    Roll roll;
    zero.GetRandomizerNames(roll.prefix, roll.suffix, random);
    EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(roll, (Roll{"", kSharp, kOfFire}));
}

// An affix list naming an affix record itself, not a randomizer table: an
// item table gives no prefix, a LootTable keeps the name as it is.
TEST_F(LootTablesTest, AnAffixNamedDirectlyIsDroppedByItemTablesButKeptByLootTables)
{
    LootRecords::Affixes direct;
    direct.both = 1;
    direct.prefixes = {{kSharp, 1}};
    loot.FixedWeight("Records/Loot/Direct.dbr", {{kSword, 1}}, direct);
    loot.Table("Records/Loot/DirectTable.dbr", {{kSword, 1}}, 100.0f, {{kSharp, 1}});
    ASSERT_TRUE(records.Mount());

    auto* fixed = Make<LootItemTable_FixedWeight>("Records/Loot/Direct.dbr");
    ASSERT_NE(fixed, nullptr);
    LootTablesScriptedRandom first({});
    Roll roll;
    int depth = 5;
    fixed->GetLootName(roll.item, roll.prefix, roll.suffix, first, depth);
    EXPECT_EQ(roll, (Roll{kSword, "", ""}));
    Destroy(fixed);

    LootTable table;
    ASSERT_TRUE(table.ManualLoad("Records/Loot/DirectTable.dbr"));
    EXPECT_FALSE(table.ManualLoad("Records/Loot/Direct.dbr")) << "only its own class";
    ASSERT_TRUE(table.ManualLoad("Records/Loot/DirectTable.dbr"));
    LootTablesScriptedRandom second({});
    Roll kept;
    table.GetLootName(kept.item, kept.prefix, kept.suffix, second);
    EXPECT_EQ(kept, (Roll{kSword, kSharp, ""}));
}

// Test mode walks the entries in turn, wrapping, without drawing for the
// item; its overridden outcome weights (both 100, broken 100) give both
// affixes on a low draw.
TEST_F(LootTablesTest, OverrideTestWalksTheEntriesWithBothAffixes)
{
    LootRecords::Affixes affixes;
    affixes.none = 100;
    affixes.prefixChance = 0.0f;
    affixes.prefixes = {{kPrefixes, 1}};
    affixes.suffixes = {{kSuffixes, 1}};
    loot.FixedWeight("Records/Loot/Cursor.dbr", {{kSword, 5}, {kAxe, 0}, {kBow, 5}}, affixes);
    ASSERT_TRUE(records.Mount());
    auto* table = Make<LootBase>("Records/Loot/Cursor.dbr");
    ASSERT_NE(table, nullptr);
    std::vector<Roll> rolls;
    for (int n = 0; n < 3; ++n) {
        LootTablesScriptedRandom random({});
        Roll roll;
        table->OverrideTest(roll.item, roll.prefix, roll.suffix, random);
        rolls.push_back(roll);
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{0, 200})) << "the outcome is the first draw";
    }
    EXPECT_EQ(rolls, (std::vector<Roll>{{kSword, kSharp, kOfFire}, {kBow, kSharp, kOfFire}, {kSword, kSharp, kOfFire}}));
    Destroy(table);
}

// One seeded generator through the loader over each kind of table: the
// sequence of rolls is pinned, so a change in the order or number of draws
// shows.
TEST_F(LootTablesTest, SeededRollSequencesArePinned)
{
    LootRecords::Affixes affixes;
    affixes.prefixChance = 60.0f;
    affixes.suffixChance = 40.0f;
    affixes.both = 10;
    affixes.none = 40;
    affixes.prefixOnly = 20;
    affixes.suffixOnly = 20;
    affixes.broken = 10;
    affixes.prefixes = {{kPrefixes, 1}};
    affixes.suffixes = {{kSuffixes, 1}};
    affixes.brokenAffixes = {{kBroken, 1}};
    loot.FixedWeight("Records/Loot/GoldenFixed.dbr", {{kSword, 10}, {kAxe, 20}, {kBow, 30}}, affixes);
    loot.Master("Records/Loot/GoldenMaster.dbr", {{"Records/Loot/GoldenFixed.dbr", 3}, {"Records/Loot/GoldenTable.dbr", 1}});
    loot.Table("Records/Loot/GoldenTable.dbr", {{kSword, 1}, {kBow, 2}}, 50.0f, {{kPrefixes, 1}}, 50.0f,
               {{kSuffixes, 1}}, 1, 1, 1, 1);
    records.Record(kDropper, {{"chanceToEquipHeadItem1", 2},
                              {"lootHeadItem1", std::vector<std::string>{"Records/Loot/GoldenMaster.dbr"}},
                              {"chanceToEquipHeadItem2", 1},
                              {"lootHeadItem2", std::vector<std::string>{"Records/Loot/GoldenTable.dbr"}}});
    ASSERT_TRUE(records.Mount());
    const LoadTable* dropper = ObjectManager::Get()->LoadTableFile(kDropper);
    ASSERT_NE(dropper, nullptr);
    LootLoader loader;
    loader.Load(*dropper, LootLoader::Head, 2, 0);
    RandomUniform random;
    random.Seed(12345);
    std::vector<Roll> rolls;
    for (int n = 0; n < 8; ++n) {
        Roll roll;
        loader.GetLootName(roll.item, roll.prefix, roll.suffix, random);
        rolls.push_back(roll);
    }
    // The empty rolls are the master table choosing the LootTable record: a
    // master table makes only LootBase tables, so nothing drops.
    const std::vector<Roll> pinned = {{kBow, "", ""},  {kAxe, "", ""},   {kBow, "", kOfFire}, {"", "", ""},
                                      {"", "", ""},    {kBow, "", ""},   {kSword, "", ""},    {kSword, kSharp, ""}};
    EXPECT_EQ(rolls, pinned);
}

} // namespace LootTablesTestLocal
} // namespace GAME
