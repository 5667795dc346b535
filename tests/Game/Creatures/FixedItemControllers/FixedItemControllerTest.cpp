/*
 * Exercises the controllers that decide what chests, doors and shrines do, from a touch to the
 * states, loot, bonuses and skill firings that follow. A test writes its records, starts a game
 * engine whose drops go into a recorder, places a ControlledFixedItem, then touches it and feeds
 * it animation events or time. The item installs the controller its record names and keeps what
 * that controller tells it to do, which the test compares with what it expects. The last tests
 * replay the recorded packets on an item without a controller and check in which roles a
 * controller exists.
 */
#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemControllers/FixedItemContainerController.h"
#include "Game/Creatures/FixedItemControllers/FixedItemDoorController.h"
#include "Game/Creatures/FixedItemControllers/FixedItemShrineController.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/ActorConfigCommand.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/ChestRecords.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/LootRecords.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/EngineFixture.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/GameRecordWriter.h"
#include "Support/PacketBytes.h"

namespace GAME {
namespace {

// A fixed item whose record names its controller ("controllerKind":
// "container", "door" or "shrine") and its default state, and which shows
// every state it is given at once. "autoClose" and "hasSkill" switch on what
// the real kinds decide for themselves.
class ControlledFixedItem : public FixedItem
{
    GAME_DECLARE_CLASS(ControlledFixedItem)

public:
    // One recorded call of SetFixedItemState, without its instant flag. The defaulted comparison
    // lets whole lists be checked at once, and PrintTo is what gtest calls to show an entry when
    // they differ.
    struct StateChange
    {
        FixedItem_State state;
        uint32_t target;
        bool doSound;
        bool operator==(const StateChange&) const = default;
        friend void PrintTo(const StateChange& change, std::ostream* out)
        {
            *out << "{" << change.state << ", " << change.target << ", " << change.doSound << "}";
        }
    };

    // A record without "controllerKind" leaves kind empty, and the item then installs no
    // controller. The replay test makes its passive copy that way.
    void Load(const LoadTable& table) override
    {
        FixedItem::Load(table);
        kind = table.GetValue("controllerKind", "");
        defaultState = static_cast<FixedItem_State>(table.GetInt("defaultState", 0));
        autoClose = table.GetBool("autoClose", false);
        hasSkill = table.GetBool("hasSkill", false);
    }
    // Sets the default state before installing the controller, so the controller meets an item
    // that already shows open or closed. A state the item already has is kept. The default goes
    // through SetFixedItemState and is recorded like any other change, which is why tests clear
    // changes after placing an item.
    void InitialUpdate() override
    {
        FixedItem::InitialUpdate();
        if (GetFixedItemState() == FixedItemState_None)
            SetFixedItemState(defaultState, 0, true, false);
        // Asks for a controller in whatever role the engine has. The role test shows that
        // GetController still gives null afterwards on a network client and in the editor.
        if (kind == "container")
            InstallController(std::make_unique<FixedItemContainerController>());
        else if (kind == "door")
            InstallController(std::make_unique<FixedItemDoorController>());
        else if (kind == "shrine")
            InstallController(std::make_unique<FixedItemShrineController>());
    }
    // Makes the state current at once and plays nothing, so no animation will ever report back by
    // itself. Tests send the events of the animation by hand through AnimationCallback.
    void SetFixedItemState(FixedItem_State state, uint32_t target, bool /*instant*/, bool doSound) override
    {
        changes.push_back({state, target, doSound});
        SetCurrentState(state);
    }
    // Keeps the targets and still lets the base class do its work, unlike the skill override
    // below, which only records.
    void UseOnTarget(uint32_t primary, const std::vector<uint32_t>& targets) override
    {
        uses.push_back(targets);
        FixedItem::UseOnTarget(primary, targets);
    }
    // Leaves out the base class, so a test can count firings without a real skill in its records.
    void UseSkillOnTargets(uint32_t primary, const std::vector<uint32_t>& /*targets*/) override
    {
        skillFirings.push_back(primary);
    }
    // Every command the controller queues is kept as the packet it travels
    // in, then runs here as on a machine of its own.
    bool Enqueue(ActorConfigCommand* command) override
    {
        // The packet is made before LocalEnqueue is given the command, and the command is not
        // touched after that call. A command without a packet still runs but leaves nothing in
        // sent.
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        if (packet != nullptr)
            sent.push_back({packet->GetPacketType(), BytesOf(*packet)});
        return LocalEnqueue(command);
    }
    bool IsAutoCloseEnabled() const override { return autoClose; }
    bool HasSkill() const override { return hasSkill; }

    std::vector<StateChange> changes;
    std::vector<std::vector<uint32_t>> uses;
    std::vector<uint32_t> skillFirings;
    std::vector<std::pair<PACKET_TYPE, std::vector<uint8_t>>> sent;

private:
    std::string kind;
    FixedItem_State defaultState = FixedItemState_None;
    bool autoClose = false;
    bool hasSkill = false;
};

// Keeps every item the rules create, whole.
class ChestDrops : public RecordingInboundInterface
{
public:
    void CreateItem(uint32_t, const WorldCoords&, const ItemReplicaInfo& item, std::u16string*) override
    {
        items.push_back(item);
    }
    // Keeps the order of creation, so a comparison with a list also checks which item dropped
    // first.
    std::vector<std::string> Bases() const
    {
        std::vector<std::string> bases;
        for (const ItemReplicaInfo& item : items)
            bases.push_back(item.baseName);
        return bases;
    }
    std::vector<ItemReplicaInfo> items;
};

constexpr const char* kChestLevelEquation = "Records/Loot/ChestLevel.dbr";
constexpr const char* kChestGold = "Records/Loot/Gold.dbr";
constexpr const char* kChestGoldPile = "Records/Items/GoldPile.dbr";
constexpr const char* kChestKey = "Records/Items/QuestKey.dbr";

// Fixed items on the movement world's floor, a game engine over the records
// and the items it drops kept whole.
class FixedItemControllerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on with a world that was never built.
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        // The target and doorway queries ask the current world.
        World::SetCurrent(&world);
        // Table n holds item n, so the name of a dropped item tells which table was read.
        for (int index = 0; index < 4; ++index) {
            loot.Item(Item(index));
            chests.LootOf(Table(index), Item(index));
        }
        loot.Item(kChestKey);
        loot.GoldGenerator(kChestGold, "10", "", 10, 10, 1, 1, 1, {kChestGoldPile});
        records.Record("Records/Sounds/Locked.dbr", {Text("Class", "RecordingSoundPak")});
        // The list is reached through a static function and outlives a single test, so sounds of
        // an earlier test would otherwise be counted here.
        RecordingSoundPak::Played().clear();
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture and is gone before the base class is, so the
        // engine has to give up its pointer here. The check covers a test that ended before Start
        // made the engine.
        if (rules != nullptr)
            GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
        MovementWorldTest::TearDown();
    }

    static std::string Item(int index) { return "Records/Items/Loot" + std::to_string(index) + ".dbr"; }
    static std::string Table(int index) { return "Records/Loot/Table" + std::to_string(index) + ".dbr"; }

    // The engine over what is written so far; its drops are kept.
    void Start()
    {
        // This makes the engine that rules points to, so the recorder can only be plugged in
        // afterwards. Tests write their records before they call Start.
        MakeGameEngine();
        GameEngineTestPeer::SetNetworkInterface(*rules, &drops);
    }

    // The item of that record on the floor, after its first update.
    ControlledFixedItem* Place(const std::string& record, const Vec3& position = Vec3(10, 0, 10))
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<ControlledFixedItem>(record, 0, true);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // noted here and null is handed back. Callers stop on it with their own ASSERT.
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return nullptr;
        EXPECT_TRUE(world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(position)), true));
        // This first update is what leads to InitialUpdate, so the item has its default state and
        // its controller by the time a test touches it.
        item->Update(1);
        return item;
    }

    // Opens a container and plays its open animation's events.
    void OpenWithEvents(ControlledFixedItem& chest, uint32_t user, std::initializer_list<const char*> events)
    {
        // The touch has to come before the events, because the loot belongs to the opening that
        // the touch begins.
        chest.RequestToUse(user);
        for (const char* event : events)
            chest.AnimationCallback(0, Name::Create(event));
    }

    LootRecords loot{records};
    ChestRecords chests{records};
    ChestDrops drops;
};

// The chest's level comes from its formula over the players, rounded half up and never below
// 0; it picks the loot record of that index in "tables", the last one past the end.
TEST_F(FixedItemControllerTest, TheChestLevelPicksItsLootTable)
{
    const struct
    {
        const char* name;
        std::string formula;
        int tables;
        // Rounding half up turns 1.49 into 1 and 1.5 into 2. A level of 9 with two tables lies
        // past index 1, so table 1 is used, while 0-3 gives -3 and counts as 0. A formula that
        // cannot be parsed also ends at table 0.
        int expected; // the table whose item drops
    } cases[] = {
        {"1.49 rounds down", "1.49+0", 4, 1},
        {"1.5 rounds up", "1.5+0", 4, 2},
        {"the players' level in the formula", "averagePlayerLevel-4", 4, 3},
        {"past the last entry", "9+0", 2, 1},
        {"negative counts as 0", "0-3", 4, 0},
        {"a formula that does not parse", "(((", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = std::string("Records/Chests/") + c.name + ".dbr";
        std::vector<std::string> tables;
        for (int index = 0; index < c.tables; ++index)
            tables.push_back(Table(index));
        // Each case gets an equation and a chest of its own, named after the case, because the
        // records are written before the engine starts.
        chests.LevelEquation(std::string(kChestLevelEquation) + c.name, c.formula);
        chests.Chest(record, "ControlledFixedItem", std::string(kChestLevelEquation) + c.name, tables,
                     {Text("controllerKind", "container"), {"defaultState", 1}});
    }
    Start();
    // The 7 is the players' level, so "averagePlayerLevel-4" comes to 3 and picks the last of the
    // four tables.
    rules->ImplantStatisticRunGameInfo(0, 7);
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drops.items.clear();
        ControlledFixedItem* chest = Place(std::string("Records/Chests/") + c.name + ".dbr");
        ASSERT_NE(chest, nullptr);
        OpenWithEvents(*chest, hero->GetObjectId(), {"lootGen", "End"});
        EXPECT_EQ(drops.Bases(), std::vector<std::string>{Item(c.expected)});
        // The chest leaves the world before it is destroyed, so the world is not left holding a
        // dead object, and the next case can place its chest on the same spot.
        world.RemoveEntity(chest);
        ObjectManager::Get()->DestroyObjectEx(chest, __FILE__, __LINE__);
    }
}

// "numberWeights" gives the count when neither formula is there: the first index whose running
// sum reaches the roll wins, so with [0, 5] a roll of 0 drops nothing and any other one item.
TEST_F(FixedItemControllerTest, NumberWeightsCountTheItemsFromTheRoll)
{
    const struct
    {
        const char* name;
        std::vector<int32_t> weights;
        // With [3, 0, 2] the running sums are 3, 3 and 5. Rolls from 0 to 3 stop at index 0 and
        // higher ones go on to index 2. Index 1 can never win, since any roll its sum reaches has
        // already been taken by index 0.
        std::set<int> counts; // what some rolls give
    } cases[] = {
        {"[0, 5]", {0, 5}, {0, 1}},
        {"[3, 0, 2]", {3, 0, 2}, {0, 2}},
        {"none", {}, {0}},
    };
    for (const auto& c : cases)
        chests.Loot(std::string("Records/Loot/Weights") + c.name + ".dbr", 0, ChestRecords::Count{c.weights, "", ""},
                    {});
    Start();
    // This controller is not installed on an item. Choosing the count takes only the table and the
    // game's random numbers.
    FixedItemContainerController controller;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(std::string("Records/Loot/Weights") + c.name + ".dbr");
        ASSERT_NE(table, nullptr);
        int sum = 0;
        for (int weight : c.weights)
            sum += weight;
        std::set<int> seen;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            // A second generator with the same seed foretells the roll. This works only while
            // SelectLootNumber makes the same draw, from 0 to the sum of the weights, as its first
            // one. Another draw put before it would make the forecast wrong.
            RandomUniform copy;
            copy.Seed(seed);
            const int roll = copy.IGenerate(0, sum);
            ScopedGameSeed scoped(seed);
            const int count = controller.SelectLootNumber(*table);
            seen.insert(count);
            // The index whose running sum first reaches the roll.
            int expected = 0;
            // With no weights the loop body does not run and expected stays 0, which is the count
            // wanted from an empty list.
            for (int index = 0, running = 0; index < static_cast<int>(c.weights.size()); ++index) {
                running += c.weights[index];
                if (running >= roll) {
                    expected = index;
                    break;
                }
            }
            EXPECT_EQ(count, expected) << "roll " << roll;
            if (c.weights == std::vector<int32_t>{0, 5}) {
                EXPECT_EQ(count == 0, roll == 0) << "roll " << roll;
            }
        }
        // The sets must match exactly, so the sixty seeds have to bring up each listed count at
        // least once and no other.
        EXPECT_EQ(seen, c.counts);
    }
}

// The six groups are picked by their running chances; with all six at 0 the roll is 0 and
// group 1 is loaded. The table's record at the game difficulty is the item.
TEST_F(FixedItemControllerTest, TheChanceGroupsPickTheTable)
{
    // Each group has a single entry, so choosing the group settles the item. The names stand in
    // order of difficulty: 0 takes the first and 1 the second.
    const auto group = [](float chance, const std::string& normal, const std::string& epic) {
        return ChestRecords::Group{chance, {{1, {normal, epic, epic}}}};
    };
    const struct
    {
        const char* name;
        std::vector<float> chances;
        unsigned difficulty;
        // Chances of 0, 0, 50 lead to the third group, which gives item 2 at difficulty 0. The
        // same chances at difficulty 1 give item 3, so only the difficulty makes the difference
        // there.
        std::set<std::string> expected;
    } cases[] = {
        {"all 0 loads group 1", {0, 0, 0, 0, 0, 0}, 0, {Item(0)}},
        {"only the third", {0, 0, 50, 0, 0, 0}, 0, {Item(2)}},
        {"the sixth", {0, 0, 0, 0, 0, 10}, 0, {Item(3)}},
        {"the difficulty's entry", {0, 0, 50, 0, 0, 0}, 1, {Item(3)}},
        {"two groups", {10, 10, 0, 0, 0, 0}, 0, {Item(0), Item(1)}},
    };
    for (const auto& c : cases) {
        std::vector<ChestRecords::Group> groups;
        // Groups four to six share item 3, so the case of the sixth group shows that one of the
        // last three was taken but not which.
        const std::string items[] = {Item(0), Item(1), Item(2), Item(3), Item(3), Item(3)};
        for (int index = 0; index < 6; ++index)
            groups.push_back(group(c.chances[index], items[index], Item(3)));
        const std::string table = std::string("Records/Loot/Groups") + c.name + ".dbr";
        // Both count formulas come to 1, so one load of the loot drops one item whatever the seed.
        chests.Loot(table, 0, ChestRecords::Count{{}, "1+0", "1+0"}, groups);
        chests.Chest(std::string("Records/Chests/Groups") + c.name + ".dbr", "ControlledFixedItem", "", {table},
                     {Text("controllerKind", "container"), {"defaultState", 1}});
    }
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The difficulty has to be set before the loot is loaded, because it decides which of the
        // entry's names is used.
        rules->ImplantStatisticRunGameInfo(c.difficulty, 1);
        ControlledFixedItem* chest = Place(std::string("Records/Chests/Groups") + c.name + ".dbr");
        ASSERT_NE(chest, nullptr);
        ASSERT_NE(chest->GetController(), nullptr);
        drops.items.clear();
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            ScopedGameSeed scoped(seed);
            // Called directly, without a touch or an animation, so that one chest can drop its
            // loot forty times. Opened the normal way it would drop only once.
            chest->GetController()->LoadDropLoot();
        }
        const std::vector<std::string> bases = drops.Bases();
        // One item for each of the 40 seeds means that no roll ends without a group, not even when
        // the chances are all 0.
        EXPECT_EQ(bases.size(), 40u);
        EXPECT_EQ(std::set<std::string>(bases.begin(), bases.end()), c.expected);
        world.RemoveEntity(chest);
        ObjectManager::Get()->DestroyObjectEx(chest, __FILE__, __LINE__);
    }
}

// Everything a chest holds drops at its open animation's "lootGen": its items, its gold through
// the gold generator, and one per-party-member item for each member of the opener's party,
// each with its own seed. An animation without "lootGen" drops nothing.
TEST_F(FixedItemControllerTest, AChestDropsItsLootGoldAndOneItemPerPartyMember)
{
    // A gold chance of 100 makes the gold certain and 0 rules it out, so the expected lists hold
    // without a fixed seed.
    const auto chest = [&](const char* path, float goldChance) {
        chests.Chest(path, "ControlledFixedItem", "", {Table(0)},
                     {Text("controllerKind", "container"), {"defaultState", 1}, {"goldGeneratorChance", goldChance},
                      Text("goldGenerator", kChestGold), Text("perPartyMemberDropItemName", kChestKey)});
    };
    chest("Records/Chests/Gold.dbr", 100.0f);
    chest("Records/Chests/NoGold.dbr", 0.0f);
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    const uint32_t heroId = hero->GetObjectId();

    const struct
    {
        const char* name;
        const char* record;
        // The opener counts as a member too. With the hero and two others in party 7 and a fourth
        // player in party 9, three keys drop. Party 0 stands for no party, so the loner gets a
        // single key although another player is listed.
        std::vector<std::pair<uint32_t, int32_t>> cache; // the player list: (id, party)
        std::vector<const char*> events;
        std::vector<std::string> expected;
    } cases[] = {
        {"a party of three", "Records/Chests/Gold.dbr", {{heroId, 7}, {0x20000002u, 7}, {0x30000003u, 7}, {0x40000004u, 9}},
         {"lootGen", "End"}, {Item(0), kChestGoldPile, kChestKey, kChestKey, kChestKey}},
        {"a loner", "Records/Chests/NoGold.dbr", {{heroId, 0}, {0x20000002u, 7}}, {"lootGen", "End"}, {Item(0), kChestKey}},
        {"no lootGen event", "Records/Chests/Gold.dbr", {{heroId, 7}}, {"End"}, {}},
        {"a second lootGen after End", "Records/Chests/Gold.dbr", {{heroId, 0}}, {"End", "lootGen"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlayerNetBasicInfo> list;
        for (const auto& [id, party] : c.cache) {
            PlayerNetBasicInfo info;
            info.heartbeat.playerId = id;
            info.heartbeat.partyId = party;
            list.push_back(info);
        }
        // The members of the party are taken from this list, so it has to be in place before the
        // chest drops its loot.
        rules->GetPlayerManagerClient()->HandlePlayerUpdate(list);
        drops.items.clear();
        ControlledFixedItem* item = Place(c.record);
        ASSERT_NE(item, nullptr);
        // With an empty event list this is only the touch. The helper takes an initializer list
        // and the case holds a vector, so the events are sent by the loop below.
        OpenWithEvents(*item, heroId, {});
        for (const char* event : c.events)
            item->AnimationCallback(0, Name::Create(event));
        // The order matters as well: the loot of the table comes first, then the gold, then the
        // keys.
        EXPECT_EQ(drops.Bases(), c.expected);
        // Two keys with the same seed would fall together in the set and leave it smaller than the
        // number of keys expected.
        std::set<uint32_t> keySeeds;
        for (const ItemReplicaInfo& dropped : drops.items) {
            EXPECT_EQ(dropped.objectId, 0u) << "the machine that makes it gives it its id";
            if (dropped.baseName == kChestKey)
                keySeeds.insert(dropped.seed);
        }
        EXPECT_EQ(keySeeds.size(), static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), kChestKey)))
            << "every copy its own seed";
        world.RemoveEntity(item);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
}

// A chest opens once, for an unlocked touch while closed: the open state goes out with its
// sound and the toucher; a locked chest only plays its locked sound; a chest shown open (a
// restored level) ignores touches and drops nothing.
TEST_F(FixedItemControllerTest, AContainerOpensOnceAndNeverWhileLocked)
{
    // The locked sound is named in the open and closed records too, so whether it plays depends on
    // the locked flag and not on a missing sound.
    const auto chest = [&](const char* path, int state, bool locked) {
        chests.Chest(path, "ControlledFixedItem", "", {Table(0)},
                     {Text("controllerKind", "container"), {"defaultState", state}, {"locked", locked},
                      Text("lockedSound", "Records/Sounds/Locked.dbr")});
    };
    chest("Records/Chests/Closed.dbr", FixedItemState_Closed, false);
    chest("Records/Chests/Locked.dbr", FixedItemState_Closed, true);
    chest("Records/Chests/Open.dbr", FixedItemState_Open, false);
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    const uint32_t heroId = hero->GetObjectId();
    using Change = ControlledFixedItem::StateChange;
    const struct
    {
        const char* record;
        std::vector<Change> changes; // after the first update's default
        int phase;
        // The locked chest is touched twice, once in OpenWithEvents and once after it, and each
        // touch plays the sound, which makes 2.
        std::size_t lockedSounds;
        std::size_t dropped;
    } cases[] = {
        {"Records/Chests/Closed.dbr", {{FixedItemState_Open, heroId, true}}, FixedItemContainerController::PhaseOpened,
         0, 1},
        {"Records/Chests/Locked.dbr", {}, FixedItemContainerController::PhaseClosed, 2, 0},
        {"Records/Chests/Open.dbr", {}, FixedItemContainerController::PhaseOpened, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        drops.items.clear();
        RecordingSoundPak::Played().clear();
        ControlledFixedItem* item = Place(c.record);
        ASSERT_NE(item, nullptr);
        // Placing the item has already recorded its default state. Clearing the list leaves only
        // what the touches bring about.
        item->changes.clear();
        OpenWithEvents(*item, heroId, {"lootGen", "End"});
        // A second touch and a second "lootGen" after the opening has finished. Neither may change
        // the state or drop the loot again.
        item->RequestToUse(heroId);
        item->AnimationCallback(0, Name::Create("lootGen"));
        EXPECT_EQ(item->changes, c.changes);
        auto* controller = dynamic_cast<FixedItemContainerController*>(item->GetController());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetPhase(), c.phase);
        EXPECT_EQ(RecordingSoundPak::Played().size(), c.lockedSounds);
        EXPECT_EQ(drops.items.size(), c.dropped);
        world.RemoveEntity(item);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
}

// A touch arms the item's skill: it fires once, after the skill delay, at the toucher.
TEST_F(FixedItemControllerTest, TheSkillFiresOnceAfterItsDelay)
{
    chests.Chest("Records/Chests/Trapped.dbr", "ControlledFixedItem", "", {},
                 {Text("controllerKind", "container"), {"defaultState", 1}, {"hasSkill", true}, {"skillDelay", 0.25f}});
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    ControlledFixedItem* chest = Place("Records/Chests/Trapped.dbr");
    ASSERT_NE(chest, nullptr);
    // The record gives the delay in seconds and the item keeps it in milliseconds, so 0.25 becomes
    // 250.
    EXPECT_EQ(chest->GetSkillDelay(), 250u);
    chest->RequestToUse(hero->GetObjectId());
    // The two updates add up to exactly 250: after 249 the skill still waits, and 1 more makes it
    // fire on reaching the delay, not some time past it. The update made while placing the chest
    // came before the touch and does not count.
    chest->Update(249);
    EXPECT_TRUE(chest->skillFirings.empty());
    chest->Update(1);
    EXPECT_EQ(chest->skillFirings, std::vector<uint32_t>{hero->GetObjectId()});
    // Four more delays pass without a new touch, which shows that firing also disarms the skill.
    chest->Update(1000);
    EXPECT_EQ(chest->skillFirings.size(), 1u);
}

// A door opens on a touch while closed and closes on one while open, unless it opens only; an
// auto-closing door stays open while a living, visible player stands in its doorway.
TEST_F(FixedItemControllerTest, DoorsOpenCloseAndCloseThemselves)
{
    const auto door = [&](const char* path, bool openOnly, bool autoClose) {
        chests.Chest(path, "ControlledFixedItem", "", {},
                     {Text("controllerKind", "door"), {"defaultState", 9}, {"openOnly", openOnly},
                      {"autoClose", autoClose}});
    };
    door("Records/Doors/Plain.dbr", false, false);
    door("Records/Doors/OpenOnly.dbr", true, false);
    door("Records/Doors/Auto.dbr", false, true);
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    const uint32_t heroId = hero->GetObjectId();
    using Change = ControlledFixedItem::StateChange;
    const Change open{FixedItemState_DoorOpen, heroId, true};
    // An opening names the toucher, but a closing carries 0 even when a touch caused it.
    const Change close{FixedItemState_DoorClosed, 0, true};

    const struct
    {
        const char* record;
        std::vector<Change> changes;
    } cases[] = {
        {"Records/Doors/Plain.dbr", {open, close}},
        {"Records/Doors/OpenOnly.dbr", {open}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ControlledFixedItem* item = Place(c.record);
        ASSERT_NE(item, nullptr);
        item->changes.clear();
        item->RequestToUse(heroId);
        // The end of the animation and an update come after each touch, so the door has finished
        // moving before it is touched again.
        item->AnimationCallback(0, Name::Create("End"));
        item->Update(10);
        item->RequestToUse(heroId);
        item->AnimationCallback(0, Name::Create("End"));
        item->Update(10);
        EXPECT_EQ(item->changes, c.changes);
        world.RemoveEntity(item);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }

    // The hero stands in the doorway.
    ControlledFixedItem* item = Place("Records/Doors/Auto.dbr");
    ASSERT_NE(item, nullptr);
    item->changes.clear();
    item->RequestToUse(heroId);
    item->AnimationCallback(0, Name::Create("End"));
    // The hero stands at 8 on the x axis and the door at 10, and two units away still counts as in
    // the doorway. Several updates show that a door held open does not send its state again.
    for (int frame = 0; frame < 3; ++frame)
        item->Update(10);
    EXPECT_EQ(item->changes, std::vector<Change>{open}) << "kept open while the hero stands there";
    // The hero does not move, so the closing can only come from his no longer being counted.
    hero->SetObserverCheatMode(true);
    item->Update(10);
    EXPECT_EQ(item->changes, (std::vector<Change>{open, close})) << "a hiding hero does not hold it";

    hero->SetObserverCheatMode(false);
    item->changes.clear();
    // This ends the closing that the hidden hero allowed, so that the next touch finds a closed
    // door and opens it.
    item->AnimationCallback(0, Name::Create("End"));
    item->RequestToUse(heroId);
    // No "End" is sent for this opening. The door still stays open for the living hero and closes
    // below once he is dead.
    item->Update(10);
    EXPECT_EQ(item->changes, std::vector<Change>{open});
    hero->SetLifeState(Character_LifeStateDead);
    item->Update(10);
    EXPECT_EQ(item->changes, (std::vector<Change>{open, close})) << "nor does a dead one";
    world.RemoveEntity(item);
    ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
}

// A shrine activates on a touch while ready, gives its bonus to the allies near it once per
// sample time, then lies dormant for its dormant time and is ready again, unless it is used
// once.
TEST_F(FixedItemControllerTest, AShrineActivatesSamplesAndRests)
{
    const auto shrine = [&](const char* path, float active, bool oneTime) {
        chests.Chest(path, "ControlledFixedItem", "", {},
                     {Text("controllerKind", "shrine"), {"defaultState", 3}, {"oneTimeUse", oneTime},
                      {"shrineActiveTime", active}, {"shrineDormantTime", 1.0f}, {"shrineSampleTime", 0.3f},
                      {"shrineRadius", 5.0f}});
    };
    shrine("Records/Shrines/Zero.dbr", 0.0f, false);
    shrine("Records/Shrines/Once.dbr", 1.0f, true);
    shrine("Records/Shrines/Again.dbr", 1.0f, false);
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    const uint32_t heroId = hero->GetObjectId();
    using Change = ControlledFixedItem::StateChange;
    const Change activate{FixedItemState_IdleToActive, heroId, true};
    // Changes brought about by time alone carry 0 as their target. Only the activation names the
    // toucher.
    const Change rest{FixedItemState_ActiveToDormant, 0, true};
    const Change ready{FixedItemState_DormantToIdle, 0, true};

    const struct
    {
        const char* record;
        // Thirty frames make 3 seconds, which is more than the 1 second active and 1 second
        // dormant. The shrine used once has therefore had time enough to become ready again and
        // must not have done so.
        int frames; // of 100 ms after the touch
        std::vector<Change> changes;
        // Samples 0.3 seconds apart fit four times into an active second, at 0, 0.3, 0.6 and 0.9
        // counted from the first one. An active time of 0 still gives that first sample before the
        // shrine rests.
        std::size_t samples;
    } cases[] = {
        {"Records/Shrines/Zero.dbr", 1, {activate, rest}, 1},
        {"Records/Shrines/Once.dbr", 30, {activate, rest}, 4},
        {"Records/Shrines/Again.dbr", 30, {activate, rest, ready}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ControlledFixedItem* item = Place(c.record);
        ASSERT_NE(item, nullptr);
        item->changes.clear();
        item->RequestToUse(heroId);
        item->RequestToUse(heroId); // active already: ignored
        for (int frame = 0; frame < c.frames; ++frame)
            item->Update(100);
        EXPECT_EQ(item->changes, c.changes);
        ASSERT_EQ(item->uses.size(), c.samples);
        // The hero is two units away, within the radius of 5, and no other character was spawned,
        // so each sample names him alone.
        for (const auto& targets : item->uses)
            EXPECT_EQ(targets, std::vector<uint32_t>{heroId});
        world.RemoveEntity(item);
        ObjectManager::Get()->DestroyObjectEx(item, __FILE__, __LINE__);
    }
}

// What a controller decides reaches another machine as the three fixed item packets: replayed
// on a copy of the item under the same id that decides nothing itself (as on a network
// client), they show the same states, bonuses and skill firings.
TEST_F(FixedItemControllerTest, TheDecisionsReplayOnAnotherMachine)
{
    chests.Chest("Records/Shrines/Trapped.dbr", "ControlledFixedItem", "", {},
                 {Text("controllerKind", "shrine"), {"defaultState", 3}, {"shrineActiveTime", 0.5f},
                  {"shrineDormantTime", 1.0f}, {"shrineSampleTime", 0.2f}, {"shrineRadius", 5.0f},
                  {"hasSkill", true}, {"skillDelay", 0.1f}});
    // Without a "controllerKind" this item has no controller, so whatever it shows must have come
    // from the packets. Its default state is the same as the first shrine's.
    chests.Chest("Records/Shrines/Copy.dbr", "ControlledFixedItem", "", {}, {{"defaultState", 3}, {"hasSkill", true}});
    Start();
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_NE(hero, nullptr);
    ControlledFixedItem* shrine = Place("Records/Shrines/Trapped.dbr");
    ASSERT_NE(shrine, nullptr);
    // The commands find their item by its id. The copy has to take over this very id, which is
    // free only once the first shrine has been destroyed.
    const uint32_t id = shrine->GetObjectId();
    shrine->changes.clear();
    shrine->RequestToUse(hero->GetObjectId());
    // Twenty frames make 2 seconds, enough for 0.5 active, 1 dormant and the skill delay of 0.1,
    // so the whole round is recorded.
    for (int frame = 0; frame < 20; ++frame)
        shrine->Update(100);
    std::set<PACKET_TYPE> types;
    // These are copies, not references, because the shrine that owns the lists is destroyed before
    // they are compared.
    const auto changes = shrine->changes;
    const auto uses = shrine->uses;
    const auto firings = shrine->skillFirings;
    const auto sent = shrine->sent;
    // Two empty lists would compare equal below and prove nothing, so the shrine must have given a
    // bonus and fired its skill.
    ASSERT_FALSE(uses.empty());
    ASSERT_FALSE(firings.empty());
    world.RemoveEntity(shrine);
    ObjectManager::Get()->DestroyObjectEx(shrine, __FILE__, __LINE__);

    auto* copy = ObjectManager::Get()->CreateObjectFromFile<ControlledFixedItem>("Records/Shrines/Copy.dbr", id, true);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(world.AddEntity(copy, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
    copy->Update(1);
    // Drops the copy's own default state, as was done for the first shrine, so that both lists
    // start from the touch.
    copy->changes.clear();
    // The packets are replayed in the order they were sent, since the lists of states, uses and
    // firings are compared in order.
    for (const auto& [type, bytes] : sent) {
        types.insert(type);
        std::unique_ptr<ConfigCmdPacket> received(CreateConfigCmdPacket(type));
        ASSERT_NE(received, nullptr) << type;
        // The packet starts out empty and knows only its type. Everything the command is built
        // from has to come out of the recorded bytes, so a field lost on the way would show up
        // below.
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(received->IsComplete());
        std::unique_ptr<ActorConfigCommand> command(received->BuildCommand());
        ASSERT_NE(command, nullptr);
        command->Execute();
    }
    // Each of the three types has to turn up, or one kind of decision would have gone untested
    // without notice.
    EXPECT_EQ(types, (std::set<PACKET_TYPE>{static_cast<PACKET_TYPE>(124), static_cast<PACKET_TYPE>(125),
                                            static_cast<PACKET_TYPE>(126)}));
    EXPECT_EQ(copy->changes, changes);
    EXPECT_EQ(copy->uses, uses);
    EXPECT_EQ(copy->skillFirings, firings);
    world.RemoveEntity(copy);
    ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
}

// Runs on a bare engine instead of the movement world, because the role is set on the engine and
// these chests need no floor.
class FixedItemControllerRoleTest : public InitializedEngineFixture
{
};

// Only the machine that owns the rules decides: on a network client and in the editor a fixed
// item gets no controller, and touches change nothing there.
TEST_F(FixedItemControllerRoleTest, OnlyTheDecidingMachineHasAController)
{
    GameRecordWriter records;
    records.Record("Records/Chests/Chest.dbr",
                   {Text("Class", "ControlledFixedItem"), Text("controllerKind", "container"), {"defaultState", 1}});
    ASSERT_TRUE(records.Mount());
    const struct
    {
        const char* name;
        void (*role)(Engine&);
        bool decides;
    } cases[] = {
        {"single player", [](Engine&) {}, true},
        {"editor", [](Engine& e) { e.SetEditorMode(true); }, false},
        {"network client", [](Engine& e) {
             // The cases share one engine and run in order, so the editor mode left on by the case
             // before has to be taken back first. Otherwise the missing controller could be due to
             // the editor and not to the client role.
             e.SetEditorMode(false);
             e.SetAsNetworkClient();
         },
         false},
    };
    // The ids are given by hand and go up with each case, so no chest takes the id of an earlier
    // one.
    uint32_t id = 0x00000c01u;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.role(*engine);
        auto* chest = ObjectManager::Get()->CreateObjectFromFile<ControlledFixedItem>("Records/Chests/Chest.dbr", id++);
        ASSERT_NE(chest, nullptr);
        // The chest is in no world and gets no update here, so the step that installs the
        // controller is called directly.
        chest->InitialUpdate();
        EXPECT_EQ(chest->GetController() != nullptr, c.decides);
        chest->changes.clear();
        // The test makes no object for this id. A chest with a controller changes its state for it
        // all the same, so the touch alone is enough to tell the roles apart.
        chest->RequestToUse(0x10000001u);
        EXPECT_EQ(chest->changes.empty(), !c.decides);
        ObjectManager::Get()->DestroyObjectEx(chest, __FILE__, __LINE__);
    }
}

} // namespace

// Lets the object manager make this class from records whose "Class" is "ControlledFixedItem",
// which is how the tests create their items.
GAME_REGISTER_CLASS(ControlledFixedItem, FixedItem)

} // namespace GAME
