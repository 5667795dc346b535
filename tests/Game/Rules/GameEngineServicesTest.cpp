/*
 * Tests the services GameEngine offers to the interface: queues for notifications, party answers
 * and chat, tutorial pages, detail map markers, market requests, the caravan's stash and transfer
 * sacks, cell size and map name. The first tests need only a bare engine, with players known from
 * cached network data. Later ones use fixtures that add item records, a small screen or a running
 * world. Texts come from the global LocalizationManager, filled and destroyed by a scoped helper.
 * Where objects are created, they are destroyed before the surroundings they depend on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionId.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/GameRecordWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

using Notification = GameEngine::UINotification;

// The floating texts sent while it lives.
class FloatingTextListener : public EventHandlerInterface
{
public:
    FloatingTextListener() { EventManager::Get()->Register(kFloatingTextEventId, this); }
    ~FloatingTextListener() override { EventManager::Get()->UnRegister(kFloatingTextEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // Stores a copy, because the event belongs to its sender and may be gone once the handler
        // returns.
        texts.push_back(*static_cast<const GameEvent_FloatingText*>(event));
    }
    const char* GetHandlerTypeName() const override { return "FloatingTextListener"; }

    std::vector<GameEvent_FloatingText> texts;
};

// Localized texts for one test.
class ScopedTexts
{
public:
    // Each line has the form tag=text, with placeholders such as %d0 for values filled in later.
    explicit ScopedTexts(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            LocalizationManager::Instance()->AddTagToMap(line, "test", false);
    }
    // The whole manager goes, not just these lines, so two of these should not overlap.
    ~ScopedTexts() { LocalizationManager::Destroy(); }
};

// Builds the data a network update would bring. No character object is made, so the engine has
// only this cached name, party and place to go by.
PlayerNetBasicInfo CachedPlayer(uint32_t id, const std::u16string& name, int32_t party, const Vec3& position,
                                Region* region)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.heartbeat.partyId = party;
    info.heartbeat.position = WorldVec3(region, position);
    info.name = name;
    return info;
}

} // namespace

TEST(GameEngineServicesTest, ARepeatedNotificationIsQueuedOnce)
{
    // A new entry is compared only with the last one queued. Of the six additions the second and
    // the fifth repeat their predecessor, which leaves four; the last one is kept because another
    // entry lies between it and its equal.
    GameEngine rules;
    rules.AddUINotification(6, u"Saved", false);
    rules.AddUINotification(6, u"Saved", false); // the same again
    rules.AddUINotification(5, u"Saved", false); // another type
    rules.AddUINotificationTag(5, "tagSaved", false);
    // A list with one tag counts as equal to the single tag before it.
    rules.AddUINotificationTag(5, std::vector<std::string>{"tagSaved"}, false);
    rules.AddUINotification(6, u"Saved", false); // again after a different one
    ASSERT_EQ(rules.GetNumNotifications(), 4);

    // Takes the oldest entry out of the queue, so the order below is the order of arrival.
    const Notification first = rules.TakeTopNotification();
    EXPECT_EQ(first.type, 6);
    EXPECT_EQ(first.texts, std::vector<std::u16string>{u"Saved"});
    EXPECT_EQ(rules.TakeTopNotification().type, 5);
    EXPECT_EQ(rules.TakeTopNotification().tags, std::vector<std::string>{"tagSaved"});
    EXPECT_EQ(rules.TakeTopNotification().type, 6);
    EXPECT_EQ(rules.GetNumNotifications(), 0);
    EXPECT_EQ(rules.TakeTopNotification(), Notification()) << "nothing waits";

    rules.AddUINotification(6, std::vector<std::u16string>{u"a", u"b"}, false);
    // The last argument empties the queue before the new entry goes in, so a and b are lost.
    rules.AddUINotification(6, std::vector<std::u16string>{u"c"}, true);
    ASSERT_EQ(rules.GetNumNotifications(), 1) << "clear first empties the queue";
    EXPECT_EQ(rules.TakeTopNotification().texts, std::vector<std::u16string>{u"c"});
    // The earlier c has been taken out, so this one is no repeat and is queued.
    rules.AddUINotification(6, u"c", false);
    rules.AddUINotification(6, u"c", true);
    EXPECT_EQ(rules.GetNumNotifications(), 1) << "a cleared queue has nothing to repeat";
}

TEST(GameEngineServicesTest, BonusExperienceIsQueuedAndFloatsOverTheMainPlayer)
{
    ScopedTexts texts{"xtagHeroXPShort=+%d0 hero", "xtagHeroXPLong01=A hero falls", "xtagHeroXPLong02=%d0 bonus",
                      "xtagBossXPShort=+%d0 boss", "xtagBossXPLong01=A boss falls", "xtagBossXPLong02=%d0 more",
                      "SimpleStringFormat=%s0"};
    // Declared before the engine and the player so that it outlives both; their positions refer to
    // it.
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(100, 100, 100)), IntVec3(), RegionId(), 0, 0);
    GameEngine rules;
    ScopedGameEngine current(rules);
    FloatingTextListener listener;

    // No main player: the texts are queued, nothing floats.
    rules.HandleExperienceNotification(1, 0, 250);
    ASSERT_EQ(rules.GetNumNotifications(), 1);
    EXPECT_EQ(rules.TakeTopNotification(),
              (Notification{{}, {u"A boss falls", u"250 more"}, 6}));
    EXPECT_TRUE(listener.texts.empty());

    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    // Places the player directly, without loading a world, so that the floating text has a
    // position to take.
    EntityTestPeer::SetCoords(*player, WorldCoords::Translation(WorldVec3(&region, Vec3(4, 5, 6))));
    rules.SetPlayer(player);
    // Without this waiting entry, the count of 1 below could not show that the queue is cleared
    // first.
    rules.AddUINotification(6, u"older", false);
    rules.HandleExperienceNotification(1, 1, 40);
    ASSERT_EQ(rules.GetNumNotifications(), 1) << "queued with clear first";
    EXPECT_EQ(rules.TakeTopNotification(), (Notification{{}, {u"A hero falls", u"40 bonus"}, 6}));
    ASSERT_EQ(listener.texts.size(), 1u);
    EXPECT_EQ(listener.texts[0].text, u"+40 hero");
    EXPECT_EQ(listener.texts[0].objectId, player->GetObjectId());
    // The text floats at the origin of the player's own coordinates.
    EXPECT_EQ(listener.texts[0].position, WorldVec3(&region, Vec3(4, 5, 6)));
    EXPECT_EQ(listener.texts[0].textStyle, "Records/ZIrad/UI/TextStyles/ExperiencePopup.dbr");

    rules.HandleExperienceNotification(1, 1, 0);
    EXPECT_EQ(rules.GetNumNotifications(), 0) << "no amount, nothing";
    // Kind 7 has no texts. The entry is still queued, but no second text floats.
    rules.HandleExperienceNotification(1, 7, 40);
    ASSERT_EQ(rules.GetNumNotifications(), 1);
    EXPECT_EQ(rules.TakeTopNotification(), (Notification{{}, {}, 6})) << "an unknown kind queues an empty one";
    EXPECT_EQ(listener.texts.size(), 1u);

    // The engine lets go of the player before the player is destroyed.
    rules.SetPlayer(nullptr);
    DestroyAllObjects();
}

TEST(GameEngineServicesTest, PartyAnswersChatAndTheCaravanAreHandedOverOnce)
{
    GameEngine rules;
    rules.RegisterPartyRequestResponse(7, true);
    rules.RegisterPartyRequestResponse(9, false);
    ASSERT_EQ(rules.GetNumPartyRequestResponses(), 2);
    // Despite its name the call also removes the answer, which is why the next one returns player
    // 9.
    const GameEngine::PartyRequestResponse first = rules.GetTopPartyRequestResponse();
    EXPECT_EQ(first.player, 7u);
    EXPECT_TRUE(first.answer);
    const GameEngine::PartyRequestResponse second = rules.GetTopPartyRequestResponse();
    EXPECT_EQ(second.player, 9u);
    EXPECT_FALSE(second.answer);
    EXPECT_EQ(rules.GetNumPartyRequestResponses(), 0);
    // An empty queue gives player 0 instead of failing.
    EXPECT_EQ(rules.GetTopPartyRequestResponse().player, 0u) << "none left";

    rules.AddChatMessage(u"Ana", u"hello", 2);
    // Starts with one line already there, to show that the pending ones are added behind it and
    // replace nothing.
    std::vector<GameEngine::ChatMessage> chat{{u"old", u"kept", 0}};
    rules.RemovePendingMessages(chat);
    ASSERT_EQ(chat.size(), 2u) << "appended";
    EXPECT_EQ(chat[1].text, u"hello");
    // The first call emptied the pending list, so a second one adds nothing.
    rules.RemovePendingMessages(chat);
    EXPECT_EQ(chat.size(), 2u);

    rules.DisplayCaravanWindow(44);
    rules.CaravanGoodbye();
    // An id of 0 means that no caravan is open.
    EXPECT_EQ(rules.GetCaravanId(), 0u) << "the caravan is forgotten";
}

TEST(GameEngineServicesTest, AllTutorialsUnlockEveryPageOnce)
{
    GameEngine rules;
    // Unlocked by hand first. Page 3 therefore stays at the front, and unlocking all must skip it:
    // a second entry would make the list one longer than the number of pages.
    rules.UnlockTutorialPage(3, false);
    rules.UnlockAllTutorials();
    ASSERT_EQ(rules.GetTutorialUnlockList().size(), GameEngine::kNumTutorialPages);
    EXPECT_EQ(rules.GetTutorialUnlockList().front(), 3);
    EXPECT_EQ(rules.GetTutorialUnlockList().back(), 40);
}

TEST(GameEngineServicesTest, DetailMapMarksTheGraveAndEveryCachedPlayer)
{
    ScopedTexts texts{"xtagGrave01=Grave of %t0"};
    Region region(nullptr, 0, "region", ABBox(Vec3(), Vec3(100, 100, 100)), IntVec3(), RegionId(), 0, 0);
    GameEngine rules;
    ScopedGameEngine current(rules);
    PlayerManagerClient* players = rules.GetPlayerManagerClient();
    // Ana and Bo share party 5, Cy is in party 6 and Di in none. None of them has a character
    // object in the world.
    players->HandlePlayerUpdate({CachedPlayer(1, u"Ana", 5, Vec3(1, 0, 1), &region),
                                 CachedPlayer(2, u"Bo", 5, Vec3(2, 0, 2), &region),
                                 CachedPlayer(3, u"Cy", 6, Vec3(3, 0, 3), &region),
                                 CachedPlayer(4, u"Di", 0, Vec3(4, 0, 4), &region)});
    players->SetMainPlayer(1);
    // The grave stores the id of its player; the name in its text is found through the player
    // list, so the update above has to come first.
    rules.CreateGravestoneNetHook(WorldCoords::Translation(WorldVec3(&region, Vec3(9, 0, 9))), 1, 77);

    std::vector<MinimapGameNugget> nuggets;
    rules.GetDetailMapData(nuggets, WorldFrustum());
    EXPECT_TRUE(nuggets.empty()) << "a view in no region shows nothing";

    rules.GetDetailMapData(nuggets, WorldFrustum(&region, Frustum()));
    // One grave and four players, with the grave first.
    ASSERT_EQ(nuggets.size(), 5u);
    EXPECT_EQ(nuggets[0].kind, 12);
    EXPECT_EQ(nuggets[0].text, u"Grave of Ana");
    EXPECT_EQ(nuggets[0].position, WorldVec3(&region, Vec3(9, 0, 9)));
    // The grave was placed without any rotation, yet its marker points along negative z, opposite
    // to the players' markers.
    EXPECT_EQ(nuggets[0].direction, Vec3(0, 0, -1));
    struct Expected
    {
        const char16_t* name;
        int32_t kind;
        bool flag;
    };
    // The main player is no member of its own party; another party or none is 0.
    const Expected expected[] = {{u"Ana", 0, true}, {u"Bo", 1, false}, {u"Cy", 0, false}, {u"Di", 0, false}};
    for (size_t i = 0; i < 4; ++i) {
        // Skips the grave at index 0.
        const MinimapGameNugget& nugget = nuggets[i + 1];
        EXPECT_EQ(nugget.text, expected[i].name);
        EXPECT_EQ(nugget.kind, expected[i].kind) << i;
        EXPECT_EQ(nugget.flag, expected[i].flag) << i;
        EXPECT_EQ(nugget.value, 0);
        EXPECT_EQ(nugget.direction, Vec3(0, 0, 1)) << "not in the world: the cached place";
    }
    EXPECT_EQ(nuggets[2].position, WorldVec3(&region, Vec3(2, 0, 2)));
}

TEST(GameEngineServicesTest, MarketRequestsNeedTheMarketsClient)
{
    GameEngine rules;
    std::vector<GameTextLine> lines;
    Market_TypeEnum type = Market_TypeArmor;
    // Until a client exists for market 3, each request must come back with null, false or no
    // effect.
    EXPECT_EQ(rules.GetMarketInventorySack(3, Market_TypeArmor), nullptr);
    EXPECT_FALSE(rules.GetMarketIsItemAffordable(3, 1));
    EXPECT_FALSE(rules.PlayerPurchaseRequest(3, 1));
    EXPECT_FALSE(rules.PlayerSaleRequest(3, 1, true));
    rules.OpenMarket(3, type, Vec2());
    rules.CloseMarket(3);
    rules.CreateUIPlayerBuyText(3, 1, lines);
    rules.CreateUIPlayerSellText(3, 1, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(rules.GetMarketItemStatus(3, 1), MarketItemStatusNotInMarket);
    rules.PlayMarketPurchaseSound(); // no sounds made: nothing plays
    rules.PlayMarketSaleSound();

    rules.CreateMarketClient(3);
    MarketClient* market = rules.GetClientServices()->FindMarket(3);
    ASSERT_NE(market, nullptr);
    // Compares addresses: the engine hands out the client's own sack, not a copy.
    EXPECT_EQ(rules.GetMarketInventorySack(3, Market_TypeArmor), &market->GetInventorySack(Market_TypeArmor));
    // A type outside the known ones falls back to the default sack instead of reading past the
    // others.
    EXPECT_EQ(rules.GetMarketInventorySack(3, static_cast<Market_TypeEnum>(9)),
              &market->GetInventorySack(Market_TypeDefault));
    // Makes sure that known types do not all end up in that fallback.
    EXPECT_NE(rules.GetMarketInventorySack(3, Market_TypeOther), rules.GetMarketInventorySack(3, Market_TypeArmor));
    rules.OpenMarket(3, type, Vec2());
    EXPECT_TRUE(market->IsOpen());
    rules.CloseMarket(3);
    EXPECT_FALSE(market->IsOpen());
    // Creating a client for market 3 opens nothing for market 4.
    EXPECT_EQ(rules.GetMarketInventorySack(4, Market_TypeArmor), nullptr) << "another market";
}

// The caravan sacks take copies of items made from their records; each has
// an inventory picture, without which no sack takes it.
class CaravanSackTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base would only leave the base's own SetUp; the wrapper stops
        // this one as well.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        WriteData("Items/Cell.tex", WriteTex(0, {WriteSolidDds(32, 32, 1, 2, 3, 255, false)}));
        const GameRecordWriter::Field picture{"bitmap", std::string("Items/Cell.tex")};
        records.Record(kPotion, {{"Class", std::string("OneShot_Potion")}, picture});
        // Same class and picture as the potion, so only the record name can keep the two from
        // stacking.
        records.Record(kElixir, {{"Class", std::string("OneShot_Potion")}, picture});
        // No potion, so it gets an entry of its own and serves the tests where nothing may merge.
        records.Record(kRing, {{"Class", std::string("OneShot")}, picture});
        ASSERT_TRUE(records.Mount());
    }
    void TearDown() override
    {
        // Items go while the engine from the base fixture is still running.
        DestroyAllObjects();
        InitializedEngineFixture::TearDown();
    }

    // Creates the item through the game's own factory, which picks the class from the record. The
    // object manager keeps the result, so callers do not delete it.
    Item* Make(const char* record)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        return Item::CreateItem(info);
    }
    // Objects that are still registered: queued ones are gone.
    static unsigned Live() { return ObjectManager::Get()->GetNumObjects(); }

    static constexpr const char* kPotion = "Records/Test/Potion.dbr";
    static constexpr const char* kElixir = "Records/Test/Elixir.dbr";
    static constexpr const char* kRing = "Records/Test/Ring.dbr";
    GameRecordWriter records;
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so its sacks
    // outlive the items destroyed there.
    GameEngine rules;
};

TEST_F(CaravanSackTest, ACopyGoesInUnderANewIdAndTheOriginalStays)
{
    Item* ring = Make(kRing);
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(rules.AddItemToStash(Vec2(), 987654, false)) << "no such item";
    // Counting live objects shows whether a call left a copy behind or destroyed one.
    const unsigned before = Live();
    ASSERT_TRUE(rules.AddItemToStash(Vec2(32, 64), ring->GetObjectId(), true));
    // Exactly one more object: the copy. The original is neither moved nor used up.
    EXPECT_EQ(Live(), before + 1);
    const auto& stash = rules.GetPlayerStash().GetInventory();
    ASSERT_EQ(stash.size(), 1u);
    // The sack maps an item's id to its position.
    const uint32_t copy = stash.begin()->first;
    EXPECT_NE(copy, ring->GetObjectId());
    EXPECT_STREQ(ObjectManager::Get()->GetObject<Item>(copy)->GetObjectName(), ring->GetObjectName());
    EXPECT_EQ(stash.begin()->second.x, 32.0f);
    EXPECT_EQ(stash.begin()->second.y, 64.0f);
    // Stash and transfer are separate sacks; filling one leaves the other empty.
    EXPECT_TRUE(rules.GetPlayerTransfer().GetInventory().empty());

    // The transfer sack likewise; taking out remembers the id until cleared.
    ASSERT_TRUE(rules.AddItemToTransfer(Vec2(), ring->GetObjectId(), false));
    const uint32_t moved = rules.GetPlayerTransfer().GetInventory().begin()->first;
    EXPECT_TRUE(rules.IsItemInTransfer(moved));
    EXPECT_TRUE(rules.RemoveItemFromTransfer(moved));
    EXPECT_FALSE(rules.IsItemInTransfer(moved));
    EXPECT_EQ(rules.GetLastRemovedTransferItem(), moved);
    rules.ClearTransferRefundList();
    // 0 means that no removed item is remembered.
    EXPECT_EQ(rules.GetLastRemovedTransferItem(), 0u);
    EXPECT_TRUE(rules.RemoveItemFromStash(copy));
    // The id is gone after the first removal, so the second finds nothing.
    EXPECT_FALSE(rules.RemoveItemFromStash(copy));
}

TEST_F(CaravanSackTest, APotionMergesIntoAStackOfItsKindAndLeavesNoObjectBehind)
{
    auto* stack = static_cast<OneShot_Potion*>(Make(kPotion));
    auto* potion = static_cast<OneShot_Potion*>(Make(kPotion));
    auto* elixir = static_cast<OneShot_Potion*>(Make(kElixir));
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(potion, nullptr);
    ASSERT_NE(elixir, nullptr);
    // Goes straight into the sack, not through the engine, so no copy is made and this pointer is
    // the stored item itself. The counts below can therefore be read from it.
    ASSERT_TRUE(rules.GetPlayerStash().AddItem(Vec2(), stack, true));
    stack->SetStackCount(2);

    // Taken after the setup, so that only objects made by the engine's calls change the count.
    const unsigned before = Live();
    EXPECT_TRUE(rules.AddItemToStash(Vec2(), potion->GetObjectId(), false));
    EXPECT_EQ(rules.GetPlayerStash().GetInventory().size(), 1u) << "no new entry";
    // The single potion joins the two already there: 2 + 1 = 3.
    EXPECT_EQ(stack->GetNumberInStack(), 3u);
    EXPECT_EQ(Live(), before) << "the merged copy is destroyed";

    // Another record gets its own entry.
    EXPECT_TRUE(rules.AddItemToStash(Vec2(32, 0), elixir->GetObjectId(), false));
    EXPECT_EQ(rules.GetPlayerStash().GetInventory().size(), 2u);
    EXPECT_EQ(Live(), before + 1);

    // A stack standing for four more takes no more: the copy lies beside it.
    stack->SetStackCount(4);
    EXPECT_TRUE(rules.AddItemToStash(Vec2(64, 0), potion->GetObjectId(), false));
    // The stack, the elixir and the potion that found no room.
    EXPECT_EQ(rules.GetPlayerStash().GetInventory().size(), 3u);
    EXPECT_EQ(stack->GetNumberInStack(), 4u);
}

TEST_F(CaravanSackTest, TheTransferCostLineIsOnlyForItemsOutsideTheSack)
{
    ScopedTexts texts{"xtagTransferCost=Cost %d0"};
    Item* ring = Make(kRing);
    ASSERT_NE(ring, nullptr);
    std::vector<GameTextLine> lines;
    rules.CreateUIPlayerTransferText(ring->GetObjectId(), lines);
    // The ring's record sets no price, so the cost filled into the text is 0.
    EXPECT_EQ(lines, (std::vector<GameTextLine>{{GameTextClassItemBanner, u"Cost 0", false}}));
    ASSERT_TRUE(rules.AddItemToTransfer(Vec2(), ring->GetObjectId(), false));
    lines.clear();
    // Asks about the copy in the sack; the ring itself is still outside and would get the line
    // again.
    rules.CreateUIPlayerTransferText(rules.GetPlayerTransfer().GetInventory().begin()->first, lines);
    EXPECT_TRUE(lines.empty());
}

// An engine on a screen smaller than the interface was drawn for.
class SmallScreenTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        GraphicsEngineSettings graphics;
        graphics.deviceName = "Null";
        // Both sides lie below the 1024 by 768 the interface is measured against, so both
        // directions have to shrink.
        graphics.width = 900;
        graphics.height = 700;
        ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    }
};

TEST_F(SmallScreenTest, InventoryCellsShrinkWithTheScreen)
{
    // Checks the precondition first: the sizes below make sense only when the interface is being
    // scaled down.
    ASSERT_TRUE(engine->GetGraphicsEngine()->IsDownsizing());
    GameEngine rules;
    float width = 0.0f;
    float height = 0.0f;
    rules.GetInventoryCellSize(width, height);
    // 28.125 is cut to 28 and 29.17 to 29. Width and height are scaled separately, so a cell is no
    // longer square.
    EXPECT_EQ(width, 28.0f);  // floor(900 / 1024 * 32)
    EXPECT_EQ(height, 29.0f); // floor(700 / 768 * 32)
}

TEST_F(SmallScreenTest, TheMapIsNamedAfterTheModAndTheLevelsLastPart)
{
    ScopedTexts texts{"tagDefaultMap=Vorlund", "SimpleStringFormat=%s0"};
    GameEngine rules;
    struct Case
    {
        const char* mod;
        const char* level;
        const char16_t* name;
    };
    // Without a mod the default map text is used and the level ignored. With one, the part after
    // the last slash follows the mod's name: the whole level name if it has no slash, nothing if
    // it ends in one.
    const Case cases[] = {
        {"", "Levels/World/cave01", u"Vorlund"},
        {"Mod", "Levels/World/cave01", u"Mod ~ cave01"},
        {"Mod", "cave01", u"Mod ~ cave01"},
        {"Mod", "Levels/", u"Mod ~ "},
    };
    for (const Case& c : cases) {
        // Mod and level live in the shared engine, so both are set anew for each case.
        engine->GetGameInfo().SetModName(std::string(c.mod));
        engine->GetGameInfo().SetLevelName(c.level);
        EXPECT_EQ(rules.GetMapName(), c.name) << c.mod << " " << c.level;
    }
}

// Markers of things in the world: what the entities in view append, and a
// player standing there.
class DetailMapWorldTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The markers are found through the current world, so the fixture's own world has to be
        // made current before the engine is used.
        World::SetCurrent(&world);
        records.Record("Records/Test/Idol.dbr", {{"Class", std::string("Character")}, {"DisplayAsQuestItem", true}});
        records.Record("Records/Test/Hero.dbr", {{"Class", std::string("Player")}});
        MakeGameEngine();
    }
    void TearDown() override
    {
        // Cleared before the base tears down the world, so the global does not outlive it.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }
};

TEST_F(DetailMapWorldTest, EntitiesInViewAndPlayersInTheWorldMarkWhereTheyStand)
{
    Character* idol = PlaceCharacter("Records/Test/Idol.dbr", Vec3(5, 0, 0));
    // Same record as the near one, so only its place can keep it off the map.
    Character* far = PlaceCharacter("Records/Test/Idol.dbr", Vec3(40, 0, 0));
    auto* hero = static_cast<Player*>(PlaceCharacter("Records/Test/Hero.dbr", Vec3(6, 0, 2)));
    ASSERT_NE(idol, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(hero, nullptr);
    hero->SetPlayerName(u"Ana");
    Frame(10);
    PlayerManagerClient* players = rules->GetPlayerManagerClient();
    // Cached name and position differ from the character's on purpose. A marker showing Ana at (6,
    // 0, 2) can only come from the object in the world.
    players->HandlePlayerUpdate({CachedPlayer(hero->GetObjectId(), u"cached name", 0, Vec3(), region)});
    players->SetMainPlayer(hero->GetObjectId());

    // A box 4 wide around x = 5, from z = -5 to z = 5.
    Frustum box;
    // Starts at z = -5 and reaches 10 along z. The idol at x = 5 is inside, the one at x = 40 far
    // outside.
    box.SetFromCoords(Coords::FromOrigin(Vec3(5, 0, -5)), 4, 4, 4, 4, 10);
    std::vector<MinimapGameNugget> nuggets;
    rules->GetDetailMapData(nuggets, WorldFrustum(region, box));
    // The idol's marker comes first, then the player's. There is no grave in this test.
    ASSERT_EQ(nuggets.size(), 2u);
    EXPECT_EQ(nuggets[0].kind, 8) << "the quest marker in view; the far one is not";
    EXPECT_EQ(nuggets[0].position, idol->GetCoords().GetOrigin());
    EXPECT_TRUE(nuggets[1].flag);
    EXPECT_EQ(nuggets[1].text, u"Ana");
    EXPECT_EQ(nuggets[1].position, hero->GetCoords().GetOrigin());
    // A player in the world faces along its own z axis; one known only from the cache gets the
    // fixed direction (0, 0, 1).
    EXPECT_EQ(nuggets[1].direction, hero->GetCoords().GetZAxis());
}

} // namespace GAME
