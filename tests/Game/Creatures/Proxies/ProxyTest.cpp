/*
 * Follows a proxy from the records it loads to the objects it places. Loading picks a pool and an
 * accessory pool by difficulty or group, works out the budget and creates the objects; a run then
 * announces the proxy, places those objects around it and disables it, so it happens at most once.
 * The tests check each stage through the proxy's getters, the announcement event, the placed
 * monsters and the saved bytes. Two helpers support this: an entity that can hold a load open, and
 * a handler that records what the announcement sees. The last test uses the first to check that a
 * run on one thread waits for a load on another.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxies/ProxyAccessoryPool.h"
#include "Game/Creatures/Proxies/ProxyPool.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/ProxyWorld.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {

// An entity whose load waits at a gate the test opens: it holds a proxy's
// load open while another thread tries to run the proxy.
class ProxyTestGatedEntity : public Entity
{
    GAME_DECLARE_CLASS(ProxyTestGatedEntity)

public:
    // Runs on the loading thread. It reports through inside that the load has got this far, then
    // sleeps until the test sets open.
    void Load(const LoadTable& table) override
    {
        Entity::Load(table);
        std::unique_lock<std::mutex> hold(mutex);
        inside = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the test take it to read inside and set open.
        // After ten seconds the load goes on anyway, so a failed test does not hang here.
        changed.wait_for(hold, std::chrono::seconds(10), [] { return open; });
    }

    // Static because the pool creates the entity from its record and the test has no pointer to
    // it. The mutex guards both flags.
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool inside;
    static bool open;
};

std::mutex ProxyTestGatedEntity::mutex;
std::condition_variable ProxyTestGatedEntity::changed;
bool ProxyTestGatedEntity::inside = false;
bool ProxyTestGatedEntity::open = false;

// Registered under the name that the gated record gives as its Class, so that loading the record
// creates this type.
GAME_REGISTER_CLASS(ProxyTestGatedEntity, Entity)

namespace {

using Fields = std::vector<GameRecordWriter::Field>;

// Collects what the proxy's run announcement sees.
class ProxyTestAnnouncements : public EventHandlerInterface
{
public:
    // Must be constructed before the proxy runs, or the announcement is missed. The destructor
    // unregisters the same pointer, so the event manager does not keep a handler that is gone.
    ProxyTestAnnouncements() { EventManager::Get()->Register(kGenericEntityInitialUpdateEventId, this); }
    ~ProxyTestAnnouncements() override
    {
        EventManager::Get()->UnRegister(kGenericEntityInitialUpdateEventId, this);
    }
    // Reads the proxy during the event itself, because the primary objects leave its pool once
    // they are placed.
    void HandleEvent(const GameEvent* event) override
    {
        // The cast holds because the handler is registered for this one event id.
        const auto* announced = static_cast<const GameEvent_GenericEntity*>(event);
        const Proxy* proxy = ObjectManager::Get()->GetObject<Proxy>(announced->objectId);
        std::vector<uint32_t> ids;
        if (proxy != nullptr) {
            proxy->GetPrimaryObjects(ids);
            proxy->GetAccessoryObjects(accessories);
        }
        // One entry per event, and 0 if the announced object is no proxy, so comparing the whole
        // vector also catches extra announcements. Accessory ids, in contrast, pile up across
        // events.
        primaries.push_back(ids.size());
    }
    const char* GetHandlerTypeName() const override { return "ProxyTestAnnouncements"; }

    std::vector<size_t> primaries;
    std::vector<uint32_t> accessories;
};

class ProxyTest : public ProxyWorldTest
{
protected:
    // Three imps and, always, one chest around a proxy of the given fields.
    void ThreeImpsAndAChest(const Fields& proxyFields)
    {
        // Equal least and greatest counts fix the number at three, and an accessory chance of 100
        // covers every draw from 0 to 100. A complete run therefore places four objects.
        records.Record(kPool, {{"spawnMin", 3}, {"spawnMax", 3}, Text("name1", kImp), {"weight1", 1}});
        records.Record(kAccessories, {{"fixedItemChance", 100}, Text("fixedItemName1", kChest), {"fixedItemWeight1", 1}});
        Fields fields{Text("pool1", kPool), {"weight1", 1}, Text("accessory1", kAccessories)};
        fields.insert(fields.end(), proxyFields.begin(), proxyFields.end());
        ProxyRecord(kProxy, fields);
    }
};

TEST_F(ProxyTest, PoolsFallBackFromLegendaryToEpicToNormal)
{
    struct Case
    {
        const char* what;
        unsigned difficulty;
        Fields keys;
        const char* pool;
        const char* accessory;
    };
    // The file names tell which key was read, so this test writes no records for them. The keys
    // use different row numbers, such as poolEpic3 and poolLegendary6, to show that a lone
    // candidate is found in whatever row it stands. The search goes down only: at Epic, the
    // Legendary keys are passed over and pool1 is used.
    const Case cases[] = {
        {"Legendary with Epic keys only", 2,
         {Text("poolEpic3", "E.dbr"), Text("pool1", "N.dbr"), Text("accessoryEpic1", "AE.dbr"),
          Text("accessory1", "AN.dbr")},
         "E.dbr", "AE.dbr"},
        {"Legendary with neither", 2, {Text("pool2", "N.dbr"), Text("accessory1", "AN.dbr")}, "N.dbr", "AN.dbr"},
        {"Legendary with its own", 2,
         {Text("poolLegendary6", "L.dbr"), Text("poolEpic1", "E.dbr"), Text("accessoryLegendary1", "AL.dbr")},
         "L.dbr", "AL.dbr"},
        {"Epic never reads the Legendary keys", 1,
         {Text("poolLegendary1", "L.dbr"), Text("pool1", "N.dbr"), Text("accessoryLegendary1", "AL.dbr")},
         "N.dbr", nullptr},
        {"Normal reads only its own", 0, {Text("poolEpic1", "E.dbr"), Text("pool4", "N.dbr")}, "N.dbr", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The difficulty has to be set before the proxy is made, since it decides which keys the
        // load reads.
        rules->ImplantStatisticRunGameInfo(c.difficulty, 1);
        ProxyRecord(kProxy, c.keys);
        Proxy* proxy = MakeProxy();
        ASSERT_NE(proxy, nullptr);
        ASSERT_NE(proxy->GetPool(), nullptr);
        EXPECT_EQ(proxy->GetPool()->GetFileName(), c.pool);
        // A null accessory in the table means that the proxy must have no accessory pool at all,
        // not an empty one.
        if (c.accessory == nullptr) {
            EXPECT_EQ(proxy->GetAccessoryPool(), nullptr);
        } else {
            ASSERT_NE(proxy->GetAccessoryPool(), nullptr);
            EXPECT_EQ(proxy->GetAccessoryPool()->GetFileName(), c.accessory);
        }
    }
}

TEST_F(ProxyTest, TheBudgetComesFromTheEquationTheModifierAndTheLevelLimits)
{
    static constexpr const char* kLimits = "Records/Proxy/Limits.dbr";
    struct Case
    {
        const char* what;
        const char* equation;
        float modifier;
        unsigned level;
        Fields limits;
        int budget;
        unsigned effectiveLevel;
    };
    // The limits act on the level before the equation uses it. Level 5 is raised to 4*2 = 8 and
    // gives 8*2 = 16; level 20 is held to 4*3 = 12 and gives 24. With only Epic limits at Normal
    // difficulty, 20 stays and gives 40. Without limits, 3.6 rounds to 4, and 150 percent of 10 is
    // 15.
    const Case cases[] = {
        {"the equation rounded", "3.6+0", 0.0f, 1, {}, 4, 1},
        {"a modifier of 150 percent", "10+0", 150.0f, 1, {}, 15, 1},
        {"a modifier of 0 or less is none", "10+0", -20.0f, 1, {}, 10, 1},
        {"no parse, no budget", "10+", 0.0f, 1, {}, 0, 1},
        {"the level over the players' average", "averagePlayerLevel*2", 0.0f, 5, {}, 10, 5},
        {"raised to the least level", "averagePlayerLevel*2", 0.0f, 5,
         {Text("minPlayerLevelEquationNormal", "4*2"), Text("maxPlayerLevelEquationNormal", "4*3")}, 16, 8},
        {"held to the greatest level", "averagePlayerLevel*2", 0.0f, 20,
         {Text("minPlayerLevelEquationNormal", "4*2"), Text("maxPlayerLevelEquationNormal", "4*3")}, 24, 12},
        {"another difficulty's limits do not count", "averagePlayerLevel*2", 0.0f, 20,
         {Text("maxPlayerLevelEquationEpic", "4*3")}, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules->ImplantStatisticRunGameInfo(0, c.level);
        // Written in every case, with an unused field when there are no limits, so that the limits
        // of an earlier case do not carry over.
        records.Record(kLimits, c.limits.empty() ? Fields{{"unused", 0}} : c.limits);
        Budget(c.equation);
        EngineValues({{"difficultyModifier", std::vector<float>{c.modifier}}});
        ProxyRecord(kProxy, {Text("difficultyEquationFile", kBudget), Text("difficultyLimitsFile", kLimits)});
        Proxy* proxy = MakeProxy();
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetBudget(), c.budget);
        EXPECT_EQ(proxy->GetEffectiveLevel(), c.effectiveLevel);
    }
}

TEST_F(ProxyTest, GroupsShareOnePoolIndexOrOneChosenProxy)
{
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // Ties each group type to the class it may hold; the groups made below get one of these two
    // types.
    groups->AddGroupAffiliation("Unified Proxies", &Proxy::GetStaticClassInfo());
    groups->AddGroupAffiliation("Unique Proxies", &Proxy::GetStaticClassInfo());
    records.Record(kPool, {{"spawnMax", 1}, Text("name1", kImp), {"weight1", 1}});
    records.Record("Records/Proxy/Other.dbr", {{"spawnMax", 1}, Text("name1", kGoblin), {"weight1", 1}});
    ProxyRecord("Records/Proxy/First.dbr", {Text("pool1", kPool), {"weight1", 1}});
    // Its own weights all but always choose the second candidate.
    ProxyRecord("Records/Proxy/Second.dbr",
                {Text("pool1", "Records/Proxy/Other.dbr"), {"weight1", 0}, Text("pool2", kPool), {"weight2", 1000}});
    // The records must be mounted by hand here, before the objects are created from their files.
    Mount();
    // Members join their group before they load, as a level's do.
    const auto member = [&](InstanceGroup* group, const char* path) {
        // The last argument keeps the object from loading at once, which leaves time to add it to
        // its group first.
        Proxy* proxy = DynamicCast<Proxy>(ObjectManager::Get()->CreateObjectFromFile(path, 0, false));
        group->AddEntity(proxy);
        return proxy;
    };
    const auto group = [&](const char* type, const char* name) {
        InstanceGroup* made = groups->CreateNewGroup();
        made->SetType(type);
        made->SetName(name);
        return made;
    };

    InstanceGroup* unified = group("Unified Proxies", "Camp");
    Proxy* first = member(unified, "Records/Proxy/First.dbr");
    Proxy* second = member(unified, "Records/Proxy/Second.dbr");
    // The order matters: the first member to load picks the index for the group. It has only
    // pool1, so the index is 0, and the second must take its own row at index 0 although that
    // row's weight is 0 against 1000.
    first->Load(ObjectManager::Get()->GetLoadTable("Records/Proxy/First.dbr"));
    second->Load(ObjectManager::Get()->GetLoadTable("Records/Proxy/Second.dbr"));
    ASSERT_TRUE(first->GetPool() != nullptr && second->GetPool() != nullptr);
    EXPECT_EQ(second->GetPool()->GetFileName(), "Records/Proxy/Other.dbr") << "the first proxy's index 0";

    InstanceGroup* unique = group("Unique Proxies", "Ambushers");
    // All four join before any of them loads, so the choice is made among the whole group.
    std::vector<Proxy*> proxies;
    for (int i = 0; i < 4; ++i)
        proxies.push_back(member(unique, "Records/Proxy/First.dbr"));
    int withPools = 0;
    for (Proxy* proxy : proxies) {
        proxy->Load(ObjectManager::Get()->GetLoadTable("Records/Proxy/First.dbr"));
        // Which proxy is chosen is left open; the test counts the pools and expects exactly one.
        withPools += proxy->GetPool() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(withPools, 1);
    // Drops the groups made here, so that later tests start without them.
    InstanceGroupManager::Destroy();
}

TEST_F(ProxyTest, AnAccessoryIsMadeWhenTheDrawIsWithinTheChance)
{
    // Seeds whose first draw in 0..100 is 0, and is 100.
    uint32_t drawsZero = 0;
    uint32_t drawsHundred = 0;
    // Seed 0 stands for "not found yet", so the search starts at 1; it ends as soon as both seeds
    // are known. The probe draws from the same range, 0 to 100 with both ends included, as the
    // accessory chance.
    for (uint32_t seed = 1; seed < 200000 && (drawsZero == 0 || drawsHundred == 0); ++seed) {
        RandomUniform probe;
        probe.Seed(seed);
        const int draw = probe.IGenerate(0, 100);
        if (draw == 0 && drawsZero == 0)
            drawsZero = seed;
        if (draw == 100 && drawsHundred == 0)
            drawsHundred = seed;
    }
    ASSERT_TRUE(drawsZero != 0 && drawsHundred != 0);
    struct Case
    {
        int chance;
        uint32_t seed;
        size_t made;
    };
    // The accessory is made when the draw is not above the chance. A draw of 100 passes at chance
    // 100 and fails at 99, and a draw of 0 passes even at chance 0.
    const Case cases[] = {{100, drawsHundred, 1}, {0, drawsZero, 1}, {0, drawsHundred, 0}, {99, drawsHundred, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        records.Record(kAccessories,
                       {{"fixedItemChance", c.chance}, Text("fixedItemName2", kChest), {"fixedItemWeight2", 3}});
        ProxyRecord(kProxy, {Text("accessory1", kAccessories)});
        Mount();
        // Seeded after mounting and right before the proxy is made, because the case relies on the
        // chance draw being the first one after the seed.
        ScopedGameSeed seed(c.seed);
        Proxy* proxy = MakeProxy();
        ASSERT_TRUE(proxy != nullptr && proxy->GetAccessoryPool() != nullptr);
        EXPECT_EQ(Names(proxy->GetAccessoryPool()->GetObjects()), std::vector<std::string>(c.made, kChest));
    }
}

TEST_F(ProxyTest, ARunPlacesEveryObjectAroundTheProxyAndHandsItsNameOver)
{
    ThreeImpsAndAChest({});
    // Has to exist before the proxy is placed, because the run happens during placement.
    ProxyTestAnnouncements announcements;
    Proxy* proxy = PlaceProxy(kProxy, Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(announcements.primaries, std::vector<size_t>{3}) << "announced while the pool held them all";
    EXPECT_EQ(announcements.accessories.size(), 1u);
    EXPECT_TRUE(proxy->IsDisabled()) << "a proxy runs once";
    EXPECT_FALSE(proxy->IsVisible());

    std::vector<uint32_t> placed;
    proxy->GetPlacedObjects(placed);
    EXPECT_EQ(Names(placed), (std::vector<std::string>{kChest, kImp, kImp, kImp})) << "the accessory first";
    EXPECT_TRUE(proxy->GetPrimaryObjects().empty());
    std::vector<Vec3> spots;
    // Each spot is compared with those before it, which covers every pair once.
    for (uint32_t id : placed) {
        const Entity* entity = ObjectManager::Get()->GetObject<Entity>(id);
        ASSERT_NE(entity, nullptr);
        ASSERT_EQ(entity->GetRegion(), region) << "in the world";
        const Vec3 at = entity->GetCoords().GetOrigin().GetRegionPosition();
        EXPECT_LT((at - Vec3(10.0f, 0.0f, 10.0f)).Length(), 15.0f);
        for (const Vec3& other : spots)
            EXPECT_GE((at - other).Length(), 2.5f) << "reserved places never overlap";
        spots.push_back(at);
        // The chest is no monster, so the cast skips it; only the imps carry the proxy's name. The
        // sibling count of 3 includes the monster itself.
        if (const Monster* monster = DynamicCast<Monster>(entity)) {
            EXPECT_EQ(monster->GetProxyParent(), kProxy);
            EXPECT_EQ(monster->GetProxyNumSiblings(), 3u);
        }
    }

    // Once run, it stays run.
    proxy->DelayedRun();
    EXPECT_EQ(proxy->GetPlacedObjects().size(), 4u);
    EXPECT_EQ(announcements.primaries.size(), 1u);
}

TEST_F(ProxyTest, APoolIsPlacedWholeOrNotAtAll)
{
    // Off the path floor neither pool finds its places.
    ThreeImpsAndAChest({});
    Proxy* proxy = PlaceProxy(kProxy, Vec3(40.0f, 0.0f, 40.0f));
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->IsDisabled());
    EXPECT_TRUE(proxy->GetPlacedObjects().empty());
    EXPECT_EQ(proxy->GetPrimaryObjects().size(), 3u) << "left unplaced, destroyed with the pool";
    // The ids are copied, because they are looked up again after the proxy has been destroyed.
    std::vector<uint32_t> left = proxy->GetPrimaryObjects();
    for (uint32_t id : left)
        EXPECT_EQ(ObjectManager::Get()->GetObject<Entity>(id)->GetRegion(), nullptr);
    // Failed placement must give back the places it had reserved, or they would stay blocked for
    // whoever looks for a spot next.
    EXPECT_TRUE(finder->GetFillAgents().empty()) << "reservations released";

    ObjectManager::Get()->DestroyObjectEx(proxy, __FILE__, __LINE__);
    StepFrames(1, 10);
    for (uint32_t id : left)
        EXPECT_EQ(ObjectManager::Get()->GetObject(id), nullptr);
}

TEST_F(ProxyTest, DelayedRunDisableAndTheRunChanceDecideWhetherItRuns)
{
    struct Case
    {
        const char* what;
        Fields fields;
        bool disableFirst;
        size_t atStart;
        size_t afterDelayedRun;
    };
    // The counts are 4 for three imps and a chest, or 0. A chance of 0 means no chance test, so
    // the proxy runs at once, whereas 0.0001 is a real chance that the draw under the fixed seed
    // misses.
    const Case cases[] = {
        {"chance 0 always runs", {{"chanceToRun", 0.0f}}, false, 4, 4},
        {"delayed waits for its start", {{"delayedRun", true}}, false, 0, 4},
        {"disabled before its start never runs", {{"delayedRun", true}}, true, 0, 0},
        {"a chance below every draw never runs", {{"chanceToRun", 0.0001f}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeImpsAndAChest(c.fields);
        ScopedGameSeed seed(7);
        Proxy* proxy = PlaceProxy(kProxy, Vec3(10.0f, 0.0f, 10.0f));
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->GetPlacedObjects().size(), c.atStart);
        if (c.disableFirst)
            proxy->Disable();
        // Called twice, so that a second run would show up as extra objects. In the third case
        // Disable comes first and must block both calls.
        proxy->DelayedRun();
        proxy->DelayedRun();
        EXPECT_EQ(proxy->GetPlacedObjects().size(), c.afterDelayedRun);
        ObjectManager::Get()->DestroyObjectEx(proxy, __FILE__, __LINE__);
        StepFrames(1, 10);
    }
}

TEST_F(ProxyTest, PlacedMonstersLearnTheProxyThroughTheirController)
{
    // The delayed run leaves a gap between making the monsters and placing them, in which the test
    // can give each one a controller.
    ThreeImpsAndAChest({{"delayedRun", true}});
    Proxy* proxy = PlaceProxy(kProxy, Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(proxy, nullptr);
    std::vector<ControllerMonster*> controllers;
    for (uint32_t id : proxy->GetPrimaryObjects()) {
        Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
        ASSERT_NE(monster, nullptr);
        controllers.push_back(AttachAs<ControllerMonster>(*monster, "ControllerMonster"));
        ASSERT_NE(controllers.back(), nullptr);
    }
    proxy->DelayedRun();
    // Placement must pass the proxy's id on to a controller that is already attached.
    for (const ControllerMonster* controller : controllers)
        EXPECT_EQ(controller->GetProxyId(), proxy->GetUniqueID());
}

// The monsters come without controllers: each attaches its record's at its
// first update, after the proxy placed it, and must still walk the round of
// the proxy's patrollers group.
TEST_F(ProxyTest, MonstersPlacedByTheProxyWalkItsRound)
{
    const char* const kPatroller = "Records/Proxy/Patroller.dbr";
    const char* const kPatrolAI = "Records/Proxy/PatrolAI.dbr";
    const char* const kPost = "Records/Proxy/Post.dbr";
    // The patroller's record names this controller, so the monster can attach it without help from
    // the test.
    controllerRecords.Controller(kPatrolAI, "ControllerMonster");
    records.Record(kPatroller, {{"Class", std::string("Monster")}, {"characterLife", 50.0f},
                                {"unloadedBoundingBoxExtents", 0.5f}, Text("controller", kPatrolAI),
                                Text("monsterClassification", "Common")});
    records.Record(kPost, {{"Class", std::string("PatrolPoint")}});
    records.Record(kPool, {{"spawnMin", 2}, {"spawnMax", 2}, Text("name1", kPatroller), {"weight1", 1}});
    ProxyRecord(kProxy, {Text("pool1", kPool), {"weight1", 1}});

    // Made but not yet in the world, so the groups below can be complete before it runs.
    Proxy* proxy = MakeProxy();
    ASSERT_NE(proxy, nullptr);
    std::vector<Entity*> posts;
    for (const Vec3& at : {Vec3(6.0f, 0.0f, 6.0f), Vec3(14.0f, 0.0f, 6.0f), Vec3(10.0f, 0.0f, 15.0f)}) {
        posts.push_back(ObjectManager::Get()->CreateObjectFromFile<Entity>(kPost));
        ASSERT_NE(posts.back(), nullptr);
        ASSERT_TRUE(world.AddEntity(posts.back(), WorldCoords(region, Coords::FromOrigin(at)), true));
    }
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    groups->AddGroupAffiliation("ProxyPatrollers", &Proxy::GetStaticClassInfo());
    groups->AddGroupAffiliation("Patrol Points", &Entity::GetStaticClassInfo());
    // The patrollers group holds the proxy as a member and the group of points as a child; that
    // link is how the proxy's monsters come to the round.
    InstanceGroup* patrollers = groups->CreateNewGroup();
    patrollers->SetType("ProxyPatrollers");
    patrollers->AddEntity(proxy);
    InstanceGroup* round = groups->CreateNewGroup();
    round->SetType("Patrol Points");
    for (Entity* post : posts)
        round->AddEntity(post);
    patrollers->AddChild(*round);
    // Ids in the order the posts joined their group; the controllers must keep this order, as the
    // vectors are compared element by element.
    std::vector<UniqueId> expected;
    for (Entity* post : posts)
        expected.push_back(post->GetUniqueID());

    // Into the world only now: its first update runs it.
    ASSERT_TRUE(world.AddEntity(proxy, WorldCoords(region, Coords::FromOrigin(Vec3(10.0f, 0.0f, 10.0f))), true));
    proxy->Update(0);
    const std::vector<uint32_t> placed = proxy->GetPlacedObjects();
    ASSERT_EQ(placed.size(), 2u);
    // Gives the monsters their first updates. Their controllers do not exist before that, so they
    // must get the proxy and the round after the placement is over.
    StepFrames(2, 50);
    for (uint32_t id : placed) {
        const Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
        ASSERT_NE(monster, nullptr);
        const ControllerMonster* controller = monster->GetMonsterController();
        ASSERT_NE(controller, nullptr) << "attached at its first update";
        EXPECT_EQ(controller->GetProxyId(), proxy->GetUniqueID());
        EXPECT_EQ(controller->GetPatrolPoints(), expected);
    }
    InstanceGroupManager::Destroy();
}

TEST_F(ProxyTest, ALevelSaveKeepsWhetherItRanAndWhetherItWaits)
{
    ThreeImpsAndAChest({});
    Proxy* ran = PlaceProxy(kProxy, Vec3(10.0f, 0.0f, 10.0f));
    ASSERT_NE(ran, nullptr);
    BinaryWriter writer(256u);
    ran->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Guards the step back by eight from the end in the next check.
    ASSERT_GE(bytes.size(), 8u);
    // The save ends with two 32-bit flags, low byte first: 1 for having run, then 0 for not
    // waiting on a delayed start.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));

    // Restored before its first update, the proxy places nothing.
    Proxy* restored = MakeProxy();
    ASSERT_NE(restored, nullptr);
    BinaryReader reader(bytes);
    restored->RestoreState(reader);
    EXPECT_TRUE(reader.IsValid() && reader.IsAtEnd());
    ASSERT_TRUE(world.AddEntity(restored, WorldCoords(region, Coords::FromOrigin(Vec3(12.0f, 0.0f, 12.0f))), true));
    restored->Update(0);
    EXPECT_TRUE(restored->GetPlacedObjects().empty());
    // The restored proxy had already built its pool when it was made, so the three imps exist but
    // stay unplaced.
    EXPECT_EQ(restored->GetPrimaryObjects().size(), 3u);
}

TEST_F(ProxyTest, ARunWaitsForALoadOnTheLevelLoadingThread)
{
    records.Record("Records/Proxy/Gated.dbr", {{"Class", std::string("ProxyTestGatedEntity")}});
    records.Record(kPool, {{"spawnMax", 1}, Text("name1", "Records/Proxy/Gated.dbr"), {"weight1", 1}});
    ProxyRecord(kProxy, {Text("pool1", kPool), {"weight1", 1}});
    Mount();
    // Created without loading, so that the load can take place on a thread of its own.
    Proxy* proxy = DynamicCast<Proxy>(ObjectManager::Get()->CreateObjectFromFile(kProxy, 0, false));
    ASSERT_NE(proxy, nullptr);
    const LoadTable& table = ObjectManager::Get()->GetLoadTable(kProxy);
    // The flags are static, so they are reset before the loader thread starts.
    ProxyTestGatedEntity::inside = false;
    ProxyTestGatedEntity::open = false;

    std::thread loader([&] { proxy->Load(table); });
    {
        // Goes on only once the load is known to be stuck inside the pool's entity; otherwise the
        // runner might start before the load and prove nothing.
        std::unique_lock<std::mutex> hold(ProxyTestGatedEntity::mutex);
        ASSERT_TRUE(ProxyTestGatedEntity::changed.wait_for(hold, std::chrono::seconds(10),
                                                           [] { return ProxyTestGatedEntity::inside; }));
    }
    ProxyTestAnnouncements announcements;
    // Atomic, because the runner thread writes it while this thread reads it.
    std::atomic<bool> ran{false};
    std::thread runner([&] {
        proxy->InitialUpdate();
        ran = true;
    });
    // Gives the runner time to get through if nothing held it back. The pause is far shorter than
    // the gate's ten seconds, so the load is still open at the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(ran) << "the run waits while the pools are being built";
    {
        // Set under the mutex that the gate waits with, so the change cannot slip in between its
        // test of open and its sleep and be missed.
        std::lock_guard<std::mutex> hold(ProxyTestGatedEntity::mutex);
        ProxyTestGatedEntity::open = true;
    }
    ProxyTestGatedEntity::changed.notify_all();
    // Both threads are joined before the announcements are read, so nothing is still writing to
    // them.
    loader.join();
    runner.join();
    EXPECT_TRUE(ran);
    // The single entry of 1 means one announcement with the gated entity already in the pool; a
    // run over a half-built pool would have seen 0.
    EXPECT_EQ(announcements.primaries, std::vector<size_t>{1}) << "it ran over the finished pool";
}

} // namespace
} // namespace GAME
