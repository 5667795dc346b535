/*
 * Drives the HUD's trade window on a null render device and checks what it sends, draws and does
 * to saving. SetUp writes the layout records, makes this machine a client and builds the UI;
 * BeginTrade then brings a trade up to the visible window, and the tests start from there. Button
 * events, typed text and delivered partner packets change the trade, and the results are read from
 * the window, the trade manager and the packets sent. Take empties the list of sent packets, so
 * each check sees only what was sent since the last take.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Rules/DialogManager.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIMapWindow.h"
#include "Main/Windows/UITradeWindow.h"
#include "NetworkedHeroFixture.h"
#include "Plugins/RenderNull/NullDeviceControl.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

const uint32_t kTradePartner = HostPlayerId(3, 1);
// AcceptedOverlays finds the overlays by exact match with this colour, so it has to equal the
// window's own fill in all four components.
const Color kAcceptedFill(0.0f, 1.0f, 0.0f, 0.5f);

// The hero of host 4 trading with the player of host 3 through the HUD's own
// trade window: what the window sends goes to the server for the partner,
// and the partner's steps arrive as the server passes them on.
class TradeWindowTest : public NetworkedHeroTest
{
protected:
    static constexpr const char* kWindowRecord = "Records/Test/TradeWindow.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkedHeroTest::SetUp());
        // The offers: 128 x 96 grids at (20, 300) and (220, 300).
        for (const auto& [record, x] : {std::pair{UITradeWindow::kMyOfferRecord, 20}, {UITradeWindow::kHisOfferRecord, 220}})
            records.Record(record, {{"inventoryX", x}, {"inventoryY", 300}, {"inventoryXSize", 128},
                                    {"inventoryYSize", 96}});
        // The window record below names this record as its gold edit box, so the two names have to
        // agree.
        records.Record("Records/Test/TradeGold.dbr", {{"LocationX", 20}, {"LocationY", 420}, {"Width", 80}, {"Height", 20}});
        records.Record(kWindowRecord, {{"windowDefaultX", 10}, {"windowDefaultY", 10}, {"windowDefaultExtentX", 400},
                                       {"windowDefaultExtentY", 500},
                                       {"MyGoldEditBox", std::string("Records/Test/TradeGold.dbr")}});
        Mount();
        ASSERT_NE(MakeRemotePlayer(kTradePartner), nullptr);
        BecomeClient(4);
        SetLocalPlayer(hero->GetObjectId());
        // This is the limit for the gold tests: 1000 can be offered, 1001 cannot.
        hero->AddMoney(1000);
        // Saving is allowed by these settings before a trade begins, so the tests can watch the
        // trade switch IsSaveEnabled off and on again.
        rules->SetAutoSave(true);
        rules->SetGameLoading(false);
        trades = rules->GetTradeManager();
        ASSERT_NE(trades, nullptr);
        // The window belongs to the HUD inside this screen. The raw pointer is good only until
        // TearDown resets the screen.
        screen = std::make_unique<InGameUI>(&cursors);
        window = screen->GetPlayerHud()->GetTradeWindow();
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord(kWindowRecord);
    }
    void TearDown() override
    {
        // The UI is destroyed while the engine and rules of the base fixture are still up.
        screen.reset();
        NetworkedHeroTest::TearDown();
    }

    // The partner asks, the person says yes, and the HUD follows the trade.
    void BeginTrade()
    {
        TradeInitiatePacket ask;
        ask.senderId = kTradePartner;
        ask.receiverId = hero->GetObjectId();
        Deliver(ask, 0);
        // The yes is only queued here; the trade manager takes it in its Update, which opens the
        // trade.
        rules->GetDialogManager().AddResponse({TradeManager::kDialogParty, true});
        trades->Update();
        ASSERT_TRUE(trades->GetIsTradeActive());
        // The window is not shown by the trade manager. The HUD sees the running trade in its own
        // update and opens the window.
        Hud().Update(16);
        ASSERT_TRUE(window->IsVisible());
        // Drops the answer to the request and the first offer of 0 gold, and the next line drops
        // the recorded UI calls, so that tests count only what follows the opening.
        Take();
        ui.calls.clear();
    }
    UIPlayerHud& Hud() { return *screen->GetPlayerHud(); }
    // The gold amounts the window offered the partner since the last take.
    std::vector<uint32_t> GoldSent()
    {
        // Take hands over packets of every type, and those that are not gold offers are lost here.
        // A test that needs another type has to call Take itself.
        std::vector<uint32_t> amounts;
        for (const MachineSend& sent : Take())
            if (sent.type == TradeSetGoldPacket::kType) {
                const auto packet = Read<TradeSetGoldPacket>(sent);
                EXPECT_EQ(packet->receiverId, kTradePartner);
                amounts.push_back(packet->goldAmount);
            }
        return amounts;
    }
    int AcceptedOverlays()
    {
        NullDeviceControl* device = GetNullDevice();
        // The device keeps its calls from earlier renders, so they are cleared to count the shapes
        // of this one alone. The result is 2 when both sides show as accepted and 0 when neither
        // does.
        device->ClearCalls();
        window->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        int count = 0;
        for (const NullDeviceCall& call : ShapesOf(device))
            count += ColorOf(call) == kAcceptedFill ? 1 : 0;
        return count;
    }
    // The partner accepts an offer this side never showed, so the trade stays open.
    void PartnerAccepts()
    {
        TradeFinalizePacket accept;
        accept.senderId = kTradePartner;
        accept.receiverId = hero->GetObjectId();
        accept.revisions = 0x7777;
        Deliver(accept, 0);
    }

    // Declared before the screen, which holds a pointer to it, so that it is destroyed after the
    // screen.
    UICursorSet cursors;
    std::unique_ptr<InGameUI> screen;
    UITradeWindow* window = nullptr;
    TradeManager* trades = nullptr;
};

TEST_F(TradeWindowTest, OpeningShowsTheCharacterWindowBesideItAndStopsSaving)
{
    // A fatal failure inside a helper only returns from the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(BeginTrade());
    EXPECT_TRUE(Hud().IsWindowVisible(HudWindow::Character));
    EXPECT_FALSE(rules->IsSaveEnabled());
    EXPECT_EQ(window->GetGoldEditBox().GetText(), u"0");
    EXPECT_EQ(window->GetLastGoldValue(), 0) << "the 0 was read and offered as the window opened";
    // The text is still 0, the value already offered at opening, so a further update sends
    // nothing.
    window->Update(16);
    EXPECT_TRUE(GoldSent().empty());
}

TEST_F(TradeWindowTest, TheTypedGoldIsOfferedOnlyWhenThePlayerHasItAndTheTradeButtonIsRefusedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(BeginTrade());
    window->Update(16);
    Take();
    struct Case
    {
        const char16_t* typed;
        uint32_t offered;
        bool error;
    };
    // The hero has 1000 gold.
    for (const Case& c : {Case{u"1500", 0, true}, Case{u"150", 150, false}, Case{u"", 0, false},
                          Case{u"1000", 1000, false}, Case{u"-5", 0, true}, Case{u"1001", 0, true}}) {
        // Copying char16_t to char one by one is enough for the trace, as the typed texts are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        window->GetGoldEditBox().SetText(c.typed);
        window->Update(16);
        // A refused text withdraws the offer by sending 0. The packet goes out even when the
        // amount stays the same: 1001 after -5 sends 0 a second time.
        EXPECT_EQ(GoldSent(), (std::vector<uint32_t>{c.offered}));
        EXPECT_EQ(trades->GetMyTradeState().GetGoldAmount(), c.offered);
        EXPECT_EQ(window->GetGoldEditBox().IsError(), c.error);
        window->Update(16);
        EXPECT_TRUE(GoldSent().empty()) << "sent once until the text changes";

        window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetTradeButton());
        const std::vector<MachineSend> sent = Take();
        const bool finalized = std::any_of(sent.begin(), sent.end(),
                                           [](const MachineSend& s) { return s.type == TradeFinalizePacket::kType; });
        EXPECT_EQ(finalized, !c.error);
        // The -5 case follows an accepted offer of 1000, so false here also shows that the new
        // text took that acceptance back.
        EXPECT_EQ(trades->GetMyTradeState().GetFinalized(), !c.error);
    }
}

TEST_F(TradeWindowTest, AnyChangeOfEitherOfferClearsBothAcceptanceOverlays)
{
    ASSERT_NO_FATAL_FAILURE(BeginTrade());
    window->Update(16);
    // Brings both overlays back before each kind of change. The partner accepts first and with
    // revisions that do not match, so the own acceptance that follows does not complete the trade.
    auto acceptBoth = [&] {
        PartnerAccepts();
        window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetTradeButton());
        ASSERT_TRUE(trades->GetIsTradeActive());
    };
    ASSERT_NO_FATAL_FAILURE(acceptBoth());
    EXPECT_EQ(AcceptedOverlays(), 2);

    window->GetGoldEditBox().SetText(u"20");
    window->Update(16);
    EXPECT_EQ(AcceptedOverlays(), 0) << "a change of the own gold";

    ASSERT_NO_FATAL_FAILURE(acceptBoth());
    // An empty cell of the own offer, at the window's place.
    const Rect& place = window->GetWindowRect();
    UIWidget* taker = nullptr;
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    // The own offer's grid starts at (20, 300) in the window and is 128 x 96, so 40 further in
    // each direction is inside it. The window's place is added because the handler is given that
    // place as its offset.
    press.x = place.x + 20 + 40;
    press.y = place.y + 300 + 40;
    EXPECT_TRUE(window->GetMyOffer().HandleMouseEvent(press, Vec2(place.x, place.y), &taker));
    EXPECT_EQ(AcceptedOverlays(), 0) << "a click on the own offer";

    ASSERT_NO_FATAL_FAILURE(acceptBoth());
    TradeSetGoldPacket his;
    his.senderId = kTradePartner;
    his.receiverId = hero->GetObjectId();
    his.goldAmount = 75;
    Deliver(his, 0);
    // The delivered packet alone clears the overlays, before the window is updated. The gold text
    // follows only with the update below.
    EXPECT_EQ(AcceptedOverlays(), 0) << "a change of the partner's gold";
    window->Update(16);
    EXPECT_EQ(window->GetHisGoldText().GetText(), u"75");
}

TEST_F(TradeWindowTest, CloseCancelAndEscapeEachCancelTheTradeForBothAndSave)
{
    struct Case
    {
        const char* name;
        int how;
    };
    // The same window and trade manager serve all three cases, so each pass also shows that a new
    // trade can begin after the last one was cancelled. Escape closes the window although
    // HandleEscape returns false.
    for (const Case& c : {Case{"close", 0}, Case{"cancel", 1}, Case{"Escape", 2}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(BeginTrade());
        if (c.how == 0)
            window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetCloseButton());
        else if (c.how == 1)
            window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetCancelButton());
        else
            EXPECT_FALSE(window->HandleEscape());
        EXPECT_FALSE(window->IsVisible());
        EXPECT_FALSE(trades->GetIsTradeActive());
        const std::vector<MachineSend> sent = Take();
        // The list must hold this one packet: hiding the window must not send a second cancel.
        ASSERT_EQ(TypesOf(sent), (std::vector<int>{TradeCancelPacket::kType}));
        EXPECT_EQ(Read<TradeCancelPacket>(sent[0])->receiverId, kTradePartner);
        EXPECT_TRUE(rules->IsSaveEnabled());
        // BeginTrade cleared the recorded calls, so this save comes from the closing just done.
        EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "SaveGame"), ui.calls.end());
        // The HUD keeps it closed now that no trade runs.
        Hud().Update(16);
        EXPECT_FALSE(window->IsVisible());
    }
}

// The trade window's showing stops the map window's slide and its hiding starts it over from
// its beginning, as for the character window (opening the trade closes the map, so the map is
// opened beside the trade here).
TEST_F(TradeWindowTest, ShowingStopsTheMapsSlideAndHidingStartsItOver)
{
    ASSERT_NO_FATAL_FAILURE(BeginTrade());
    Hud().ShowWindow(HudWindow::Map, true);
    UIMapWindow* map = Hud().GetMapWindow();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->IsVisible());
    ASSERT_TRUE(window->IsVisible());
    map->StartSlide();
    map->Update(100);
    ASSERT_EQ(map->GetSlideRemaining(), map->GetSlideTime() - 100);
    // Called directly because the window is already visible. A remaining time of -1 means that no
    // slide is running, unlike 0 or more.
    window->OnShow();
    EXPECT_EQ(map->GetSlideRemaining(), -1) << "stopped";
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetCloseButton());
    ASSERT_FALSE(window->IsVisible());
    // The full slide time is back, not the part that was left when the slide was stopped.
    EXPECT_EQ(map->GetSlideRemaining(), map->GetSlideTime()) << "started over";
}

TEST_F(TradeWindowTest, APartnerWhoCancelsClosesTheWindowWithoutAnAnswer)
{
    ASSERT_NO_FATAL_FAILURE(BeginTrade());
    TradeCancelPacket cancel;
    cancel.senderId = kTradePartner;
    cancel.receiverId = hero->GetObjectId();
    Deliver(cancel, 0);
    // The packet ends the trade, and this update lets the HUD notice it and hide the window.
    Hud().Update(16);
    EXPECT_FALSE(window->IsVisible());
    // BeginTrade emptied the list, so a packet here could only be a reply to the partner's cancel.
    EXPECT_TRUE(Take().empty()) << "nothing sent back";
    EXPECT_TRUE(rules->IsSaveEnabled());
}

} // namespace
} // namespace GAME
