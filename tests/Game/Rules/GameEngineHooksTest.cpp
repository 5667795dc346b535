/*
 * Drives a GameEngine through its direct calls and through its inbound network interface, then
 * checks the lists, dialogs and market clients those calls leave behind. State runs one way in the
 * tests: a call or message goes in, and a getter such as GetPetBonusList or GetTeleportInfoList
 * shows the result. Where a message is handed on to a manager, CallTrace collects the names of the
 * traced engine calls instead. Order matters for pet bonuses, since InstallPetBonus queues them
 * until EnableGameEngine has run. The last test needs no engine and works on a DialogManager
 * alone.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/EngineCallTrace.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/PetBonus.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

// The trace callback is a plain function that receives just a name, so the place to store it has
// to be a global. It points into the live CallTrace and is null when there is none.
std::vector<std::string>* gCalls = nullptr;

// Stores the name as a std::string, so the list does not depend on how long the caller's
// characters live.
void RecordCall(const char* call)
{
    if (gCalls != nullptr)
        gCalls->push_back(call);
}

// The calls traced while it lives.
struct CallTrace
{
    // Aims the global at this object's own list before installing the callback, so the first
    // traced call already has somewhere to go. The address of calls is kept, so the object has to
    // stay where it was built.
    CallTrace()
    {
        gCalls = &calls;
        SetEngineCallTrace(&RecordCall);
    }
    // Undoes the constructor in reverse: the callback goes first, then the list it writes to. Use
    // one scope at a time, because ending an inner one would also stop the outer one's recording.
    ~CallTrace()
    {
        SetEngineCallTrace(nullptr);
        gCalls = nullptr;
    }
    std::vector<std::string> calls;
};

// A comparable copy of the three values a test looks at in a pet bonus. The defaulted equality
// lets EXPECT_EQ compare whole vectors, so a wrong order fails as well as a wrong value.
struct BonusEntry
{
    uint32_t owner;
    std::string record;
    uint32_t level;
    bool operator==(const BonusEntry&) const = default;
};

// Copies the engine's list in its own order, without sorting, so that tests can check the order of
// installation.
std::vector<BonusEntry> Entries(const GameEngine& rules)
{
    std::vector<BonusEntry> entries;
    for (const auto& entry : rules.GetPetBonusList())
        entries.push_back({entry.owner, entry.record, entry.level});
    return entries;
}

// Ids of players of network hosts 1 and 2.
constexpr uint32_t kHost1Player = 0x10000005;
// The leading hexadecimal digit tells the hosts apart: 0x10000005 and 0x10000009 start with 1,
// 0x20000005 with 2. Two players share host 1 so that a test can see both of them go when that
// host leaves.
constexpr uint32_t kHost1Other = 0x10000009;
constexpr uint32_t kHost2Player = 0x20000005;

} // namespace

// Follows bonuses from the queue into the list and out again by each of the three ways of removal:
// by exact entry, by a leaving host and by a purge.
TEST(GameEngineHooksTest, PetBonusesReachEveryMachineOnceTheEngineIsEnabled)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    rules.InstallPetBonus(kHost1Player, "records/pets/wolf.dbr", 1);
    rules.InstallPetBonus(kHost2Player, "records/pets/bear.dbr", 2);
    rules.InstallPetBonus(kHost1Other, "records/pets/wolf.dbr", 3);
    // The hawk is installed and withdrawn while the engine is still disabled, so it must not turn
    // up in the list after enabling.
    rules.InstallPetBonus(kHost1Player, "records/pets/hawk.dbr", 1);
    rules.UninstallPetBonus(kHost1Player, "records/pets/hawk.dbr", 1);
    EXPECT_TRUE(rules.GetPetBonusList().empty()) << "queued while disabled";

    rules.EnableGameEngine();
    EXPECT_EQ(Entries(rules), (std::vector<BonusEntry>{{kHost1Player, "records/pets/wolf.dbr", 1},
                                                       {kHost2Player, "records/pets/bear.dbr", 2},
                                                       {kHost1Other, "records/pets/wolf.dbr", 3}}))
        << "in the order installed";

    // Removal matches the record's exact name.
    rules.UninstallPetBonus(kHost2Player, "Records/Pets/Bear.dbr", 2);
    // Still three, because the name asked for differs from the stored one in its capitals,
    // although owner and level match.
    EXPECT_EQ(rules.GetPetBonusList().size(), 3u);
    rules.UninstallPetBonus(kHost2Player, "records/pets/bear.dbr", 2);
    EXPECT_EQ(rules.GetPetBonusList().size(), 2u);

    // A leaving host takes all of its players' bonuses.
    rules.InstallPetBonus(kHost2Player, "records/pets/bear.dbr", 2);
    // Takes the host number, not a player id. The wolves of 0x10000005 and 0x10000009 both go, and
    // the bear put back just before stays because its owner belongs to host 2.
    rules.RemovePlayerFromGame(1);
    EXPECT_EQ(Entries(rules), (std::vector<BonusEntry>{{kHost2Player, "records/pets/bear.dbr", 2}}));
    // Also takes a host number: 2 covers the bear owned by 0x20000005.
    rules.PurgePetBonus(2);
    EXPECT_TRUE(rules.GetPetBonusList().empty());
}

// Loads one bonus from a record written for the test and one from a record that does not exist,
// then asks both which pets they apply to.
TEST(GameEngineHooksTest, APetBonusReadsItsRecordAndAppliesToItsPetTypes)
{
    GameRecordWriter records;
    records.Record("records/pets/wolfbonus.dbr",
                   {{"petTypeNames", std::vector<std::string>{"Wolf", "Hound"}},
                    {"marketAdjustmentPercent", 12.5f},
                    {"petBonusCost", 40}});
    // The record has to be mounted before Load can find it. If that fails, the checks below would
    // say nothing about PetBonus, so the test stops here.
    ASSERT_TRUE(records.Mount());
    PetBonus bonus;
    bonus.Load("records/pets/wolfbonus.dbr");
    EXPECT_EQ(bonus.GetAttributePak().GetRecordName(), "records/pets/wolfbonus.dbr");
    EXPECT_EQ(bonus.GetMarketAdjustmentPercent(), 12.5f);
    EXPECT_EQ(bonus.GetPetBonusCost(), 40);

    // Loading a name without a record leaves no pet types to restrict the bonus, and such a bonus
    // applies even to a Boar.
    PetBonus anyPet;
    anyPet.Load("records/pets/missing.dbr");
    struct Case
    {
        const PetBonus* bonus;
        std::vector<std::string> petTypes;
        bool applies;
    };
    // One matching type is enough: Boar and Wolf together pass through Wolf, while Boar alone
    // fails. Case is ignored, so wolf matches Wolf. A pet with no types at all is accepted, even
    // by a bonus that names some.
    const Case cases[] = {
        {&bonus, {"Hound"}, true},      {&bonus, {"Boar", "Wolf"}, true}, {&bonus, {"Boar"}, false},
        {&bonus, {"wolf"}, true},       {&bonus, {}, true},               {&anyPet, {"Boar"}, true},
    };
    // The failure message shows the first pet type. The empty case needs its own branch because
    // front() on an empty vector is undefined.
    for (const Case& test : cases)
        EXPECT_EQ(test.bonus->AppliesToPetTypes(test.petTypes), test.applies)
            << (test.petTypes.empty() ? "" : test.petTypes.front());
}

// Fills each kind of play state once, leaves play, and checks that it is all gone except the
// gravestone.
TEST(GameEngineHooksTest, LeavingPlayForgetsPetsProxiesPortalsAndPetBonuses)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    rules.RegisterLocalPet(40);
    rules.RegisterLocalPet(40);
    rules.RegisterLocalPet(41);
    EXPECT_EQ(rules.GetLocalPetList(), (std::vector<uint32_t>{40, 41})) << "no duplicates";
    rules.RegisterProxyHeroBoss("Records/Proxies/Hydra.dbr");
    // The lookup is by exact name: the boss was registered with capitals, so the lower-case
    // spelling is not found. The check after leaving play uses the registered spelling, which is
    // the one that could still match.
    EXPECT_FALSE(rules.IsProxyHeroBossInGame("records/proxies/hydra.dbr"));
    rules.CreateFixedItemTeleportNetHook(WorldCoords(), 7, 100, "tagVale");
    rules.CreateGravestoneNetHook(WorldCoords(), 7, 200);
    // The engine is never enabled here, so the installed bonus waits in the queue while the set
    // one needs no enabling. Leaving play has to empty both places.
    rules.SetPetBonus(7, "records/pets/wolf.dbr", 1);
    rules.InstallPetBonus(8, "records/pets/bear.dbr", 1);

    rules.ExitPlayingMode();
    EXPECT_TRUE(rules.GetLocalPetList().empty());
    EXPECT_FALSE(rules.IsProxyHeroBossInGame("Records/Proxies/Hydra.dbr"));
    EXPECT_TRUE(rules.GetTeleportInfoList().empty());
    EXPECT_TRUE(rules.GetPetBonusList().empty());
    EXPECT_EQ(rules.GetNumQueuedPetBonuses(), 0u);
    EXPECT_EQ(rules.GetGraveOwner(200), 7u) << "gravestones outlive play";
}

// Covers the keys of both lists: a portal is known by its object id and by its owner, and a new
// portal or gravestone displaces the one its owner had.
TEST(GameEngineHooksTest, OnePortalAndOneGravestonePerPlayer)
{
    GameEngine rules;
    rules.CreateFixedItemTeleportNetHook(WorldCoords(), 7, 100, "tagVale");
    rules.CreateFixedItemTeleportNetHook(WorldCoords(), 8, 100, "tagCave");
    ASSERT_EQ(rules.GetTeleportInfoList().size(), 1u) << "an id already known is ignored";
    // Player 8 offered the known id 100, so the entry keeps its first owner, 7.
    EXPECT_EQ(rules.GetTeleportInfoList()[0].owner, 7u);
    rules.CreateFixedItemTeleportNetHook(WorldCoords(), 7, 101, "tagCave");
    rules.CreateFixedItemTeleportNetHook(WorldCoords(), 8, 102, "tagCave");
    ASSERT_EQ(rules.GetTeleportInfoList().size(), 2u);
    // Portal 100 of player 7 gave way to 101, and 102 of player 8 came after it. The size is 2,
    // not 3.
    EXPECT_EQ(rules.GetTeleportInfoList()[0].objectId, 101u) << "the owner's new portal replaces the old";
    // One call accepts either key. 8 is the owner of portal 102, and 101 is the object id of
    // player 7's portal, so the two calls empty the list.
    rules.DestroyFixedItemTeleportNetHook(8); // by owner
    rules.DestroyFixedItemTeleportNetHook(101); // by object id
    EXPECT_TRUE(rules.GetTeleportInfoList().empty());

    rules.CreateGravestoneNetHook(WorldCoords(), 7, 200);
    rules.CreateGravestoneNetHook(WorldCoords(), 7, 201);
    // Gravestone 200 stopped being valid when the same player got 201.
    EXPECT_FALSE(rules.ValidateGravestone(200));
    EXPECT_EQ(rules.GetGraveOwner(201), 7u);
    rules.RemoveGravestone(201);
    // An unknown gravestone has owner 0, so 0 can't serve as the id of a real owner.
    EXPECT_EQ(rules.GetGraveOwner(201), 0u);
}

// Sends messages straight into the inbound interface and checks where they end up: first by traced
// name, then by the state they change.
TEST(GameEngineHooksTest, TheInboundInterfaceHandsEachMessageToItsRules)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    GameEngineNetworkInterface* inbound = rules.GetInboundNetworkInterface();
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* traced;
    };
    // The lambdas below capture this by reference, so it has to live as long as the cases do.
    std::vector<uint32_t> data = {1, 2};
    const Case cases[] = {
        {"trade initiate", [&] { inbound->TradeInitiate(1, 2); }, "TradeManager::HandleInitiateTradeInbound"},
        {"trade cancel", [&] { inbound->TradeCancel(3, 2); }, "TradeManager::HandleCancelTradeInbound"},
        {"trade finalize", [&] { inbound->TradeFinalize(1, 2, 3); }, "TradeManager::HandleFinalizeTradeInbound"},
        {"trade add", [&] { inbound->TradeAddItem(1, 2, Vec2(), ItemReplicaInfo()); },
         "TradeManager::HandleAddItemInbound"},
        {"trade remove", [&] { inbound->TradeRemoveItem(1, 2, 3); }, "TradeManager::HandleRemoveItemInbound"},
        {"trade gold", [&] { inbound->TradeSetGoldAmount(1, 2, 3); }, "TradeManager::HandleSetGoldAmountInbound"},
        {"quest condition", [&] { inbound->HandleQuestMessagePacket(1, true, data, 2); },
         "QuestRepository::RecvConditionSet"},
        {"quest message", [&] { inbound->HandleQuestMessagePacket(1, false, data, 2); },
         "QuestRepository::RecvNetMsg"},
        {"party invitation", [&] { inbound->InvitePlayerToParty(1, 2); }, "PartyManager::HandlePartyInvite"},
    };
    for (const Case& test : cases) {
        // Built anew for each case, so names from an earlier message can't leak into the next
        // comparison.
        CallTrace trace;
        test.call();
        // The whole list is compared, so a second traced call fails the case just as a missing one
        // does.
        EXPECT_EQ(trace.calls, std::vector<std::string>{test.traced}) << test.name;
    }
    // The trade request waits for the person's yes or no (the cancel came from another player).
    ASSERT_EQ(rules.GetDialogManager().GetNumDialog(), 1);
    // Empties the queue so that the count of 1 further down can come from the welcome message
    // alone.
    rules.GetDialogManager().Clear();

    inbound->HandleChatMessage(u"Ana", u"hello", 3, {});
    inbound->HandleChatMessage(u"Bo", u"hi", 1, {});
    std::vector<GameEngine::ChatMessage> chat;
    rules.RemovePendingMessages(chat);
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0].sender, u"Ana");
    EXPECT_EQ(chat[0].channel, 3);
    EXPECT_EQ(chat[1].text, u"hi");
    // Emptied first, so whatever the next call left here would be a message handed over twice.
    chat.clear();
    rules.RemovePendingMessages(chat);
    EXPECT_TRUE(chat.empty()) << "handed over once";

    // A bubble is a notification; otherwise a dialog that waits for no one.
    inbound->DisplayWMessageRemote(1, true, u"Bo was banned");
    inbound->DisplayWMessageRemote(1, false, u"Welcome");
    ASSERT_EQ(rules.GetUINotifications().size(), 1u);
    EXPECT_EQ(rules.GetUINotifications()[0].texts, std::vector<std::u16string>{u"Bo was banned"});
    ASSERT_EQ(rules.GetDialogManager().GetNumDialog(), 1);
    const DialogManager::Dialog& dialog = rules.GetDialogManager().PeekTopDialog();
    EXPECT_EQ(dialog.text, u"Welcome");
    // The same 12 that GetTopInterestedParty gives for an empty queue, meaning no one.
    EXPECT_EQ(dialog.party, 12);
    EXPECT_EQ(dialog.type, 0);

    // The engine is not enabled in this test, yet the bonus is in the list at once: a bonus from
    // the network does not wait in the queue.
    inbound->SetPetBonus(7, "records/pets/wolf.dbr", 2);
    EXPECT_EQ(rules.GetPetBonusList().size(), 1u);
    inbound->RemovePetBonus(7, "records/pets/wolf.dbr", 2);
    EXPECT_TRUE(rules.GetPetBonusList().empty());

    inbound->CreateGravestone(WorldCoords(), 7, 200);
    EXPECT_EQ(rules.GetGraveOwner(200), 7u);
    inbound->DestroyGravestone(200);
    EXPECT_FALSE(rules.ValidateGravestone(200));
}

// Shows that the market id in a message picks the client, and that a message whose id has no
// client is dropped.
TEST(GameEngineHooksTest, MarketMessagesReachTheMarketClientOfTheirId)
{
    GameEngine rules;
    ScopedGameEngine current(rules);
    GameEngineClientServicesModule* services = rules.GetClientServices();
    GameEngineNetworkInterface* inbound = rules.GetInboundNetworkInterface();
    // Messages for a market without a client change nothing.
    inbound->S2C_MarketUpdate(4, "Smith", 3, 99, {1});
    EXPECT_EQ(services->FindMarket(4), nullptr);

    rules.CreateMarketClient(4);
    MarketClient* market = services->FindMarket(4);
    ASSERT_NE(market, nullptr);
    rules.CreateMarketClient(4);
    // The second creation returns to the same object, so the market's data and pointers to it
    // survive a repeated call.
    EXPECT_EQ(services->FindMarket(4), market) << "one client per id";

    inbound->S2C_MarketUpdate(4, "Smith", 3, 99, {1, 5});
    inbound->S2C_MarketPurchaseConfirmation(4, 2, 7);
    inbound->S2C_MarketItemStatusUpdate(4, 6, static_cast<MarketItemStatus>(2));
    // Market 5 has no client, so this must leave no mark on market 4.
    inbound->S2C_MarketPurchaseDenied(5, 6, 7, static_cast<MarketItemStatus>(3)); // another market
    EXPECT_EQ(market->GetMarketName(), "Smith");
    EXPECT_EQ(market->GetLevel(), 3u);
    EXPECT_EQ(market->GetSeed(), 99u);
    EXPECT_EQ(market->GetSoldItemIndexes(), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(market->GetConfirmedPurchases(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 7}}));
    // Statuses belong to shown items: an id the market does not show has none.
    EXPECT_EQ(market->GetItemStatus(6), MarketItemStatusNotInMarket);

    {
        // The frame updates the market clients before the player list.
        CallTrace trace;
        services->Update(16);
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"GameEngineClientServicesModule::Update",
                                                         "MarketClient::Update"}));
    }
    // After this the id finds nothing, so the market pointer from above is not used again.
    rules.DestroyMarketClient(4);
    EXPECT_EQ(services->FindMarket(4), nullptr);
}

// Checks the queue order and where the flags of both AddDialog overloads end up.
TEST(GameEngineHooksTest, DialogsQueueOldestFirstWithTheirTexts)
{
    DialogManager dialogs;
    EXPECT_EQ(dialogs.GetTopInterestedParty(), 12) << "no one, when empty";
    dialogs.RemoveTopDialog(); // nothing to remove
    // The flags land in argument order: true before the text is first, then true and false after
    // it are second and third.
    dialogs.AddDialog(1, true, 6, u"Join?", true, false);
    dialogs.AddDialog(0, false, 13, std::string("tagMissing"), false, 0, true);
    ASSERT_EQ(dialogs.GetNumDialog(), 2);
    // The dialog for 6 was added first, so it is on top, and the one for 13 shows after its
    // removal.
    EXPECT_EQ(dialogs.GetTopInterestedParty(), 6);
    EXPECT_TRUE(dialogs.PeekTopDialog().first);
    EXPECT_TRUE(dialogs.PeekTopDialog().second);
    EXPECT_FALSE(dialogs.PeekTopDialog().third);
    dialogs.RemoveTopDialog();
    EXPECT_EQ(dialogs.GetTopInterestedParty(), 13);
    EXPECT_FALSE(dialogs.PeekTopDialog().text.empty()) << "the tag's text through SimpleStringFormat";
    EXPECT_TRUE(dialogs.PeekTopDialog().third);
}

} // namespace GAME
