#include <algorithm>
#include <numeric>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/GoldGenerator.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/Game/LootRecords.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace GoldGeneratorTestLocal {

constexpr const char* kCoins = "Records/Items/Loot/Coins.dbr";
constexpr const char* kPurse = "Records/Items/Loot/Purse.dbr";

// Gold generator records written by the test; the game engine's generator
// draws, pinned per test.
class GoldGeneratorTest : public RulesEngineFixture
{
protected:
    // Amounts of the piles of `runs` runs of the record's generator.
    std::vector<std::vector<int>> Run(const std::string& record, int runs)
    {
        GoldGenerator gold;
        EXPECT_TRUE(gold.LoadFromDatabase(record)) << record;
        std::vector<std::vector<int>> result;
        for (int n = 0; n < runs; ++n) {
            std::vector<ItemReplicaInfo> piles;
            gold.RunGenerator(piles);
            std::vector<int> amounts;
            for (const ItemReplicaInfo& pile : piles) {
                EXPECT_TRUE(pile.prefixName.empty() && pile.suffixName.empty() && pile.relicName.empty());
                amounts.push_back(static_cast<int>(pile.var1));
            }
            result.push_back(amounts);
        }
        return result;
    }

    GameRecordWriter records;
    LootRecords loot{records};
};

// Equations giving 80 and 30 clamped into [10, 50]: amounts from 30 to 50,
// both ends reached. One equation fixes both bounds, so after clamping the
// amount is fixed; none clamps 0 to the least value.
TEST_F(GoldGeneratorTest, TheEquationsBoundTheAmountInsideTheRecordsRange)
{
    loot.GoldGenerator("Records/Gold/Two.dbr", "80+0", "30+0", 10, 50, 1, 1, 0, {kCoins});
    loot.GoldGenerator("Records/Gold/One.dbr", "80+0", "", 10, 50, 1, 1, 0, {kCoins});
    loot.GoldGenerator("Records/Gold/None.dbr", "", "", 10, 50, 1, 1, 0, {kCoins});
    ASSERT_TRUE(records.Mount());
    ScopedGameSeed seed(99);
    struct Case
    {
        const char* record;
        int least;
        int greatest;
    };
    const Case cases[] = {{"Records/Gold/Two.dbr", 30, 50}, {"Records/Gold/One.dbr", 50, 50}, {"Records/Gold/None.dbr", 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        int least = 1 << 30;
        int greatest = -1;
        for (const std::vector<int>& piles : Run(c.record, 200)) {
            ASSERT_EQ(piles.size(), 1u);
            least = std::min(least, piles[0]);
            greatest = std::max(greatest, piles[0]);
        }
        EXPECT_EQ(least, c.least);
        EXPECT_EQ(greatest, c.greatest);
    }
}

// The equations see the players' information and the generator's own
// levels by their exact names.
TEST_F(GoldGeneratorTest, TheEquationsSeeThePlayersAndTheGenerator)
{
    rulesOwned->ImplantStatisticRunGameInfo(2, 7);
    struct Case
    {
        const char* equation;
        int amount;
    };
    const Case cases[] = {
        {"averagePlayerLevel*10", 70}, {"minPlayerLevel*10", 70},  {"maxPlayerLevel*10", 70},
        {"numberOfPlayers*10", 10},    {"gameDifficulty*10", 20},   {"currentPlayerLevel*10", 30},
        {"generatorLevel*10", 40},     {"monsterExperience+5", 5}, {"GeneratorLevel+5", 5},
    };
    int n = 0;
    for (const Case& c : cases)
        loot.GoldGenerator("Records/Gold/Var" + std::to_string(n++) + ".dbr", c.equation, "", 0, 1000, 1, 1, 0,
                           {kCoins});
    ASSERT_TRUE(records.Mount());
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        GoldGenerator gold;
        ASSERT_TRUE(gold.LoadFromDatabase("Records/Gold/Var" + std::to_string(n++) + ".dbr"));
        gold.SetPlayerLevel(3.9f);
        gold.SetGeneratorLevel(4.2f);
        gold.SetMonsterExperience(500.0f);
        std::vector<ItemReplicaInfo> piles;
        gold.RunGenerator(piles);
        ASSERT_EQ(piles.size(), 1u);
        EXPECT_EQ(static_cast<int>(piles[0].var1), c.amount);
    }
}

// Splitting: n drawn between the split bounds; below two one pile, else up
// to n piles of at least the least size while the rest allows it.
TEST_F(GoldGeneratorTest, SplittingKeepsTheAmountAndTheLeastPileSize)
{
    loot.GoldGenerator("Records/Gold/Three.dbr", "", "", 0, 0, 3, 3, 10, {kCoins});
    loot.GoldGenerator("Records/Gold/Single.dbr", "", "", 0, 0, 0, 1, 10, {kCoins});
    ASSERT_TRUE(records.Mount());
    GoldGenerator three;
    ASSERT_TRUE(three.LoadFromDatabase("Records/Gold/Three.dbr"));
    // Two piles drawn in turn (the first from [10, 90]), the rest a third;
    // a second pile that finds 20 or less left takes it all.
    size_t mostPiles = 0;
    for (uint32_t pinned = 1; pinned <= 40; ++pinned) {
        ScopedGameSeed seed(pinned);
        std::vector<int> piles;
        three.SplitGold(100, piles);
        ASSERT_GE(piles.size(), 2u) << pinned;
        ASSERT_LE(piles.size(), 3u) << pinned;
        mostPiles = std::max(mostPiles, piles.size());
        EXPECT_EQ(std::accumulate(piles.begin(), piles.end(), 0), 100);
        EXPECT_LE(piles[0], 90);
        EXPECT_GE(*std::min_element(piles.begin(), piles.end()), 10) << pinned;
        if (piles.size() == 2) {
            EXPECT_LE(piles[1], 20) << "only a small rest is taken whole";
        }
    }
    EXPECT_EQ(mostPiles, 3u);
    struct Case
    {
        const char* record;
        int amount;
        std::vector<int> piles;
    };
    const Case cases[] = {
        {"Records/Gold/Three.dbr", 15, {15}}, // the first pile takes it all
        {"Records/Gold/Three.dbr", 0, {}},
        {"Records/Gold/Single.dbr", 55, {55}},
    };
    for (const Case& c : cases) {
        GoldGenerator gold;
        ASSERT_TRUE(gold.LoadFromDatabase(c.record));
        ScopedGameSeed seed(5);
        std::vector<int> piles;
        gold.SplitGold(c.amount, piles);
        EXPECT_EQ(piles, c.piles) << c.record << " " << c.amount;
    }
}

// Piles need a gold actor: without one nothing drops; with several each
// pile takes one at random. A chance of 0 always runs, a missing record
// drops nothing.
TEST_F(GoldGeneratorTest, PilesTakeAGoldActorAndNoneDropWithout)
{
    loot.GoldGenerator("Records/Gold/NoActors.dbr", "", "", 40, 40, 2, 2, 5, {});
    loot.GoldGenerator("Records/Gold/TwoActors.dbr", "", "", 40, 40, 1, 1, 0, {kCoins, kPurse});
    ASSERT_TRUE(records.Mount());
    ScopedGameSeed seed(3);
    EXPECT_EQ(Run("Records/Gold/NoActors.dbr", 1), std::vector<std::vector<int>>(1));

    GoldGenerator two;
    ASSERT_TRUE(two.LoadFromDatabase("Records/Gold/TwoActors.dbr"));
    int coins = 0;
    int purses = 0;
    for (int n = 0; n < 100; ++n) {
        std::vector<ItemReplicaInfo> piles;
        two.RunGenerator(piles);
        ASSERT_EQ(piles.size(), 1u);
        (piles[0].baseName == kCoins ? coins : purses) += 1;
    }
    EXPECT_GT(coins, 10);
    EXPECT_GT(purses, 10);

    two.SetChance(0.0f);
    std::vector<ItemReplicaInfo> always;
    two.RunGenerator(always);
    EXPECT_EQ(always.size(), 1u) << "a chance of 0 is not asked";

    GoldGenerator missing;
    missing.LoadFromDatabase("Records/Gold/Missing.dbr");
    std::vector<ItemReplicaInfo> none;
    missing.RunGenerator(none);
    EXPECT_TRUE(none.empty()) << "a missing record drops nothing";
}

// One seeded run, pinned: amount, split and actors draw in the Part's order.
TEST_F(GoldGeneratorTest, ASeededRunIsPinned)
{
    loot.GoldGenerator("Records/Gold/Golden.dbr", "generatorLevel*20", "generatorLevel*5", 0, 500, 2, 4, 10,
                       {kCoins, kPurse});
    ASSERT_TRUE(records.Mount());
    GoldGenerator gold;
    ASSERT_TRUE(gold.LoadFromDatabase("Records/Gold/Golden.dbr"));
    gold.SetGeneratorLevel(10.0f);
    ScopedGameSeed seed(2024);
    std::vector<ItemReplicaInfo> piles;
    gold.RunGenerator(piles);
    std::vector<std::pair<std::string, int>> got;
    for (const ItemReplicaInfo& pile : piles)
        got.push_back({pile.baseName, static_cast<int>(pile.var1)});
    // Bounds 200 and 50, then 3 piles drawn from [2, 4], then an actor per pile.
    const std::vector<std::pair<std::string, int>> pinned = {{kPurse, 50}, {kPurse, 19}, {kCoins, 32}};
    EXPECT_EQ(got, pinned);
}

} // namespace GoldGeneratorTestLocal
} // namespace GAME
