/*
 * Checks which objects a pool decides to make: the tests write its records, make a proxy that is
 * not placed in the world, and look at the counts or names its pool ends up with. Budget, engine
 * values and rows must be written before the proxy is made, because the pool is filled while the
 * proxy is built. Names are compared in order, so the order of must-spawn, champion and ordinary
 * entries is fixed as well. The hero test instead follows one name in the game engine across
 * several proxies.
 */
#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Proxies/ProxyPool.h"
#include "Game/Creatures/Proxy.h"
#include "Support/Game/ProxyWorld.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

class ProxyPoolTest : public ProxyWorldTest
{
protected:
    // A proxy whose budget equation is the text and whose only pool holds
    // the fields; the objects its pool made.
    ProxyPool* Build(const std::string& budget, const Fields& pool)
    {
        Budget(budget);
        records.Record(kPool, pool);
        ProxyRecord(kProxy, {Text("difficultyEquationFile", kBudget), Text("pool1", kPool), {"weight1", 1}});
        Proxy* proxy = MakeProxy();
        return proxy != nullptr ? proxy->GetPool() : nullptr;
    }
    std::vector<std::string> Run(const std::string& budget, const Fields& pool)
    {
        const ProxyPool* built = Build(budget, pool);
        // This name keeps a missing pool from passing for one that made nothing, which is a valid
        // result in the table below.
        return built != nullptr ? Names(built->GetObjects()) : std::vector<std::string>{"(no pool)"};
    }
};

TEST_F(ProxyPoolTest, CountsBudgetsCutoffsAndMustSpawnLimits)
{
    // A lone number is no formula: the budgets are sums.
    struct Case
    {
        const char* what;
        const char* budget;
        Fields pool;
        std::vector<std::string> made;
    };
    const std::string imp = kImp;
    const std::string goblin = kGoblin;
    // With 10 to spend and a cost of 6, one imp leaves 4, too little for another, and spawnMin 2
    // then forces the second. Three goblins at 50 take 10 down to -140, so no imp follows although
    // spawnMax is 5. In the cutoff case the imp is barred at 11; the goblin's cost of 1 brings the
    // budget to 10, and its limit of 1 leaves the second place to the imp.
    const Case cases[] = {
        {"one affordable pick, then the floor met with the cheapest", "10+0",
         {{"spawnMin", 2}, {"spawnMax", 5}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 6}},
         {imp, imp}},
        {"a must-spawn limit of 3 beyond the budget leaves it negative", "10+0",
         {{"spawnMax", 5}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 1},
          Text("name2", kGoblin), {"difficulty2", 50}, {"limit2", 3}, {"alwaysSpawn2", true}},
         {goblin, goblin, goblin}},
        {"a must-spawn entry without a limit is made spawnMax times", "0+0",
         {{"spawnMax", 2}, Text("name1", kImp), {"alwaysSpawn1", true}},
         {imp, imp}},
        {"a negative limit reads as 0: the default limit, not without end", "0+0",
         {{"spawnMax", 4}, Text("name1", kImp), {"limit1", -1}, {"alwaysSpawn1", true}},
         {imp, imp, imp, imp}},
        {"a cutoff of 10 waits until the budget is down to 10", "11+0",
         {{"spawnMax", 2}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 1}, {"difficultyCutoff1", 10},
          Text("name2", kGoblin), {"difficulty2", 1}, {"limit2", 1}},
         {goblin, imp}},
        {"an entry dearer than the budget is never picked", "5+0",
         {{"spawnMax", 3}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 6}},
         {}},
        {"rows are read up to 30, and only with a name", "10+0",
         {{"spawnMax", 1}, Text("name30", kGoblin), {"weight30", 1}, {"difficulty30", 1}, {"weight1", 5}},
         {goblin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.budget, c.pool), c.made);
    }
}

// Engine counts are added: 1 + 2 and 2 + 1 both give 3. Modifiers are percentages: 150 percent of
// 2 is 3, while -50 leaves the minimum at 1. The 9s sit in element 1 and must not show up at
// Normal.
TEST_F(ProxyPoolTest, GameEngineCountsAndModifiersJoinThePoolsOwn)
{
    struct Case
    {
        Fields engine;
        int spawnMin;
        int spawnMax;
    };
    // Normal difficulty reads element 0.
    const Case cases[] = {
        {{}, 1, 2},
        {{{"spawnMin", std::vector<float>{2.0f, 9.0f}}, {"spawnMax", std::vector<float>{1.0f, 9.0f}}}, 3, 3},
        {{{"spawnMaxModifier", std::vector<float>{150.0f}}}, 1, 3},
        {{{"spawnMinModifier", std::vector<float>{-50.0f}}}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnMax);
        // Has to come before Build, as the pool works out its counts while it is built.
        EngineValues(c.engine);
        const ProxyPool* pool = Build("0+0", {{"spawnMin", 1}, {"spawnMax", 2}});
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->GetSpawnMin(), c.spawnMin);
        EXPECT_EQ(pool->GetSpawnMax(), c.spawnMax);
    }
}

TEST_F(ProxyPoolTest, ChampionsComeFirstAndTheirUnusedBudgetReturnsUnlessAFloorWasMet)
{
    struct Case
    {
        const char* what;
        Fields pool;
        std::vector<std::string> made;
    };
    const std::string imp = kImp;
    const std::string goblin = kGoblin;
    // In the first case the goblin costs 2 of 10, and the imp needs all 8 that return. In the
    // second no champion is affordable at 100, so championMin forces one; the imp costs exactly 10
    // and its absence shows that nothing came back. In the third, limitChampion1 gives two goblins
    // although championMax is 1.
    const Case cases[] = {
        {"chance 0 considers champions every time; the rest of their budget returns",
         {{"championMax", 1}, Text("nameChampion1", kGoblin), {"weightChampion1", 1}, {"difficultyChampion1", 2},
          {"spawnMax", 2}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 8}},
         {goblin, imp}},
        {"championMin with no affordable champion: the cheapest, and its budget is lost",
         {{"championMin", 1}, {"championMax", 1}, Text("nameChampion1", kGoblin), {"weightChampion1", 1}, {"difficultyChampion1", 100},
          {"spawnMax", 2}, Text("name1", kImp), {"weight1", 1}, {"difficulty1", 10}},
         {goblin}},
        {"a must-spawn champion is made before any pick",
         {{"championMax", 1}, Text("nameChampion1", kGoblin), {"limitChampion1", 2},
          {"alwaysSpawnChampion1", true}},
         {goblin, goblin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run("10+0", c.pool), c.made);
    }
}

TEST_F(ProxyPoolTest, AHeroFromOnePoolNeverSpawnsFromAnotherUntilItsUnplacedPoolGoes)
{
    const Fields pool{{"spawnMax", 1}, Text("name1", kChief), {"weight1", 1}};
    Budget("0+0");
    records.Record(kPool, pool);
    ProxyRecord(kProxy, {Text("difficultyEquationFile", kBudget), Text("pool1", kPool), {"weight1", 1}});
    // Made but not put in the world, so its hero stays unplaced; that is why destroying the proxy
    // can free the name later.
    Proxy* first = MakeProxy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Names(first->GetPool()->GetObjects()), std::vector<std::string>{kChief});
    EXPECT_TRUE(gGameEngine->IsProxyHeroBossInGame(kChief));

    Proxy* second = MakeProxy();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->GetPool()->GetObjects().empty()) << "the hero is already in the game";

    // Both proxies go and a frame passes before the name is checked, so the third proxy starts
    // with no pool holding the hero.
    ObjectManager::Get()->DestroyObjectEx(first, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyObjectEx(second, __FILE__, __LINE__);
    StepFrames(1, 10);
    EXPECT_FALSE(gGameEngine->IsProxyHeroBossInGame(kChief)) << "the unplaced hero left with its pool";
    Proxy* third = MakeProxy();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Names(third->GetPool()->GetObjects()), std::vector<std::string>{kChief});
}

} // namespace
} // namespace GAME
