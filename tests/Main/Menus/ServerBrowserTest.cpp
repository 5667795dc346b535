// The internet game list over a scripted matchmaking service: nothing asked
// before Refresh, the filter strings, the search text escaped, the local
// filters that need no new query, the advanced search's clause and skip
// flag, a refused update, a stopped one, and the players read per server.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "JoinPanelFixture.h"
#include "Main/App/Game.h"
#include "Main/Menus/AdvancedSearchFile.h"
#include "Main/Menus/MenuAdvancedSearch.h"
#include "Main/Menus/MenuServerBrowser.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuProgressBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "Support/LoopbackPorts.h"
#include "Support/ScriptedMatchmakingKit.h"

namespace GAME {
namespace {

// Plays both sides of a game search: a test presses the panel's buttons, Answer queues the replies
// on the scripted service, and Frames runs the updates in which the panel takes them in. Open has
// to come first, since the other helpers work on the panel it makes. The recorded requests show
// what was asked of the service, and Names shows what was left after the panel's own filtering.
// Much of the checking compares the two, to tell a new query from a mere narrowing of the results
// already held.
constexpr const char16_t* kCampaignFilter = u"(mapname = 'Levels/World/World01.map')";

// The defaults describe a campaign game that no filter in these tests removes: one of four places
// taken, unlocked, ping 50. A case therefore spells out only what should make its game differ, in
// field order.
struct ListedGame
{
    const char16_t* name;
    const char16_t* map = u"Levels/World/World01.map";
    const char16_t* mod = u"";
    int players = 1;
    int maxPlayers = 4;
    bool locked = false;
    int ping = 50;
};

class ServerBrowserTest : public JoinPanelFixture
{
protected:
    void SetUp() override
    {
        // A failed assertion in the base set-up returns only from that function; the wrapper makes
        // this one stop too, before it touches the engine.
        ASSERT_NO_FATAL_FAILURE(JoinPanelFixture::SetUp());
        kit.availabilityAnswer = MatchmakingAvailable;
        engine->SetAsNetworkClient();
        // A port found free at run time keeps the test from clashing with another program or a
        // test running alongside.
        engine->GetNetworkConnectionManager()->SetListeningPort(FindFreeUdpPort());
    }
    void TearDown() override
    {
        // The panel goes first, while the network and the base fixture's objects it was built on
        // still exist.
        panel.reset();
        engine->ShutdownNetwork();
        JoinPanelFixture::TearDown();
    }
    MenuServerBrowser& Open(int mode = MenuJoinPanel::kModeCampaign)
    {
        panel = std::make_unique<MenuServerBrowser>(nullptr, nullptr, host, mode);
        // Sorting by name makes the row order independent of the order in which the service
        // answers, so tests can compare whole lists.
        panel->GetList()->SetSortColumn(MenuJoinPanel::ColumnName);
        Frames(2);
        return *panel;
    }
    void Frames(int count, int milliseconds = 50)
    {
        // The clock moves after the update, so the last step of one call is first seen by the
        // next. Frames(4) updates at 0, 50, 100 and 150 ms from where the clock stood.
        for (int i = 0; i < count; ++i) {
            UpdateTime();
            panel->Update();
            clock.Advance(milliseconds);
        }
    }
    ScriptedServerBrowser& Service()
    {
        ScriptedServerBrowser* browser = kit.GetBrowser();
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    // The service answers the running query with these games.
    void Answer(const std::vector<ListedGame>& games, bool complete = true)
    {
        ScriptedServerBrowser& service = Service();
        for (const ListedGame& game : games) {
            ScriptedServer* server = service.ListServer();
            server->SetPublicAddress("10.0.0.7");
            server->ping = game.ping;
            // The keys are the ones the panel reads back. The 20 and 5 give the level range 15 to
            // 25 that the joining test relies on.
            server->keys = {{"hostname", game.name},
                            {"mapname", game.map},
                            {"kvz50", game.mod},
                            {"hostport", u"27016"},
                            {"numplayers", Utf8ToUtf16(std::to_string(game.players))},
                            {"maxplayers", Utf8ToUtf16(std::to_string(game.maxPlayers))},
                            {"kvz53", game.locked ? u"1" : u"0"},
                            {"kvz54", u"20"},
                            {"kvz55", u"5"}};
            // Per-player keys end in the player's index, such as player_0 and player_1. The names
            // differ by index while the other values are the same for each player.
            for (int p = 0; p < game.players; ++p) {
                const std::string index = "_" + std::to_string(p);
                server->keys["player" + index] = Utf8ToUtf16("Hero" + std::to_string(p));
                server->keys["kvz56" + index] = u"Tunics/Blue.tex";
                server->keys["kvz59" + index] = u"tagWarrior";
                server->keys["kvz61" + index] = u"9";
                server->keys["kvz63" + index] = u"tagCave";
            }
            // Nothing reaches the panel yet: the callbacks wait until a later frame. Without the
            // closing UpdateComplete the query stays running, which is how a test gets a
            // half-finished one.
            service.QueueCallback(ServerListReason::ServerAdded, server);
        }
        if (complete)
            service.QueueCallback(ServerListReason::UpdateComplete, nullptr);
    }
    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        for (int row = 0; row < panel->GetList()->GetNumRows(); ++row)
            names.push_back(panel->GetList()->GetCellText(row, MenuJoinPanel::ColumnName));
        return names;
    }
    // The dash stands for "no request yet"; it matches no expected filter and avoids calling
    // back() on an empty vector.
    std::u16string LastFilter() { return Service().updateRequests.empty() ? u"-" : Service().updateRequests.back().filter; }
    void Search(const std::u16string& text)
    {
        // Setting the text is followed by the event by hand, so the panel handles it as typed
        // input.
        panel->GetSearchBox()->SetText(text);
        panel->OnEditBoxEvent(panel->GetSearchBox());
    }
    // The advanced search opened from its button, these rows hidden, Search.
    void AdvancedSearch(const std::vector<int>& hidden, const char16_t* maxPlayers = u"", const char16_t* ping = u"")
    {
        panel->OnButtonEvent(panel->GetAdvancedButton());
        MenuAdvancedSearch* search = panel->GetAdvancedSearch();
        ASSERT_NE(search, nullptr);
        EXPECT_FALSE(panel->IsInteractive());
        // Only the event is sent for a row, with no SetChecked before it, unlike the quick filter
        // toggles, so each row listed here must start out shown.
        for (int row : hidden)
            search->OnButtonEvent(search->GetRow(row)->GetHideToggle());
        search->GetMaxPlayersBox()->SetText(maxPlayers);
        search->GetPingBox()->SetText(ping);
        search->OnButtonEvent(search->GetSearchButton());
        // The search is expected to be gone after one frame; the caller can then look at the query
        // it started.
        Frames(1);
        EXPECT_EQ(panel->GetAdvancedSearch(), nullptr);
    }

    ScriptedMatchmakingKit kit;
    std::unique_ptr<MenuServerBrowser> panel;
};

TEST_F(ServerBrowserTest, NothingIsAskedBeforeRefreshWhichListsTheAnswers)
{
    MenuServerBrowser& browser = Open();
    EXPECT_TRUE(browser.IsNoticeShown());
    EXPECT_TRUE(Service().updateRequests.empty());
    EXPECT_EQ(browser.GetList()->GetNumRows(), 0);

    browser.OnButtonEvent(browser.GetRefreshButton());
    EXPECT_FALSE(browser.IsNoticeShown());
    ASSERT_EQ(Service().updateRequests.size(), 1u);
    EXPECT_EQ(LastFilter(), kCampaignFilter);
    EXPECT_TRUE(browser.IsUpdating());
    ASSERT_NE(browser.GetProgressBox(), nullptr);
    EXPECT_FALSE(browser.IsInteractive());
    // Buttons wait for the query.
    browser.OnButtonEvent(browser.GetRefreshButton());
    browser.OnButtonEvent(browser.GetBackButton());
    EXPECT_EQ(Service().updateRequests.size(), 1u);
    EXPECT_TRUE(host.states.empty());

    // The scripted service does not apply the filter string, so the Isles game arrives as well and
    // the panel itself has to leave it out. Bravo is sent before Alpha to show the sorting.
    Answer({{u"Bravo"}, {u"Alpha"}, {u"Isles game", u"Levels/Isles.map", u"Isles"}});
    Frames(1);
    EXPECT_FALSE(browser.IsUpdating());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Alpha", u"Bravo"})) << "the campaign lists its own games";
    // The first frame above handled the end of the query. These three run 50, 100 and 150 ms
    // later, enough to pass the 100 ms for which the progress box lingers.
    Frames(3);
    EXPECT_EQ(browser.GetProgressBox(), nullptr) << "gone 100 ms after the end";
    EXPECT_TRUE(browser.IsInteractive());

    // The selected game's players come from the service.
    browser.GetList()->SetSelectedRow(0);
    Frames(1);
    ASSERT_TRUE(browser.GetSlot(0)->IsOccupied());
    EXPECT_EQ(browser.GetSlot(0)->GetPlayerName(), u"Hero0");
    EXPECT_EQ(browser.GetSlot(0)->GetDressedAs().tunicTexture, "Tunics/Blue.tex");
    EXPECT_EQ(browser.GetSlot(0)->GetLocationTag(), "tagCave");
    EXPECT_FALSE(browser.GetSlot(1)->IsOccupied());
    // Levels 15 to 25: a level-20 hero joins, through the service's addresses.
    browser.TryJoin();
    EXPECT_EQ(browser.GetQueuedMessage(), "");
    EXPECT_EQ(host.states, std::vector<int>{8});
}

TEST_F(ServerBrowserTest, TheFilterStringNamesTheMapTheEscapedSearchTextAndTheAdvancedClause)
{
    struct Case {
        const char* what;
        int mode;
        std::u16string search;
        std::vector<int> hidden;
        std::u16string filter;
    };
    const int campaign = MenuJoinPanel::kModeCampaign;
    const Case cases[] = {
        {"campaign", campaign, u"", {}, kCampaignFilter},
        {"custom", MenuJoinPanel::kModeCustom, u"", {}, u"(mapname <> 'Levels/World/World01.map')"},
        {"search text", campaign, u"ab", {}, u"(mapname = 'Levels/World/World01.map') and (hostname like '%ab%')"},
        {"quote and percent escaped", campaign, u"it's 100%\\", {},
         u"(mapname = 'Levels/World/World01.map') and (hostname like '%it\\'s 100\\%\\\\%')"},
        {"full games hidden", campaign, u"", {0}, u"(mapname = 'Levels/World/World01.map') and (numplayers != maxplayers)"},
        {"locked and the first language hidden", campaign, u"", {1, 4},
         u"(mapname = 'Levels/World/World01.map') and (kvz53 != 1) and (kvz58_ != 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The advanced search has a file of its own in the save folder. Deleting it keeps rows
        // hidden in one case from being hidden already in the next, where the same event would
        // show them again.
        std::filesystem::remove(AdvancedSearchFile::GetPath(Game::GetSaveDataFolder()));
        MenuServerBrowser& browser = Open(c.mode);
        const std::size_t before = Service().updateRequests.size();
        Search(c.search);
        EXPECT_EQ(Service().updateRequests.size(), before) << "typing asks nothing";
        // The advanced search's own button starts the query, so Refresh is pressed only when no
        // rows are hidden.
        if (c.hidden.empty())
            browser.OnButtonEvent(browser.GetRefreshButton());
        else
            AdvancedSearch(c.hidden);
        EXPECT_EQ(LastFilter(), c.filter);
        // The clause serves one query; Refresh forgets it.
        Answer({});
        // Buttons are ignored while a query runs, so it has to end and its progress box go before
        // Refresh can work again.
        Frames(4);
        browser.OnButtonEvent(browser.GetRefreshButton());
        EXPECT_EQ(LastFilter().find(u"kvz53"), std::u16string::npos);
        EXPECT_EQ(LastFilter().find(u"numplayers"), std::u16string::npos);
        // The old panel is destroyed here; otherwise the next Open would build its successor while
        // this one still existed.
        panel.reset();
    }
}

TEST_F(ServerBrowserTest, QuickFiltersAndTheSearchTextNarrowTheResultsWithoutAQuery)
{
    // Read once, when the browser opens.
    host.customMaps = {{"Isles", "Levels/Isles.map"}};
    MenuServerBrowser& browser = Open(MenuJoinPanel::kModeCustom);
    browser.OnButtonEvent(browser.GetRefreshButton());
    Answer({{u"Open isles", u"Levels/Isles.map", u"Isles"},
            {u"Full isles", u"Levels/Isles.map", u"Isles", 4, 4},
            {u"Locked dunes", u"Levels/Dunes.map", u"Dunes", 1, 4, true},
            {u"Far dunes", u"Levels/Dunes.map", u"Dunes", 1, 6, false, 400}});
    Frames(4);
    ASSERT_EQ(Names().size(), 4u);
    // The count is taken after the first results are in; the toggles and searches that follow must
    // leave it unchanged.
    const std::size_t queries = Service().updateRequests.size();

    // Each toggle is set and then announced, and the filters add up: hiding full games drops the 4
    // of 4, hiding locked ones drops Locked dunes, and installed maps drops Far dunes.
    browser.GetHideFullToggle()->SetChecked(true);
    browser.OnButtonEvent(browser.GetHideFullToggle());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Far dunes", u"Locked dunes", u"Open isles"}));
    browser.GetHideLockedToggle()->SetChecked(true);
    browser.OnButtonEvent(browser.GetHideLockedToggle());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Far dunes", u"Open isles"}));
    // Installed maps are only the isles: the full one stays hidden too.
    ASSERT_NE(browser.GetInstalledMapsToggle(), nullptr);
    browser.GetInstalledMapsToggle()->SetChecked(true);
    browser.OnButtonEvent(browser.GetInstalledMapsToggle());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Open isles"}));
    // No events are sent for these three; the next Search filters again and picks up their new
    // state.
    browser.GetInstalledMapsToggle()->SetChecked(false);
    browser.GetHideLockedToggle()->SetChecked(false);
    browser.GetHideFullToggle()->SetChecked(false);

    // Typed text matches the game's name or only its map text; tabs and
    // leading spaces go.
    Search(u"\t DUNES.map");
    EXPECT_EQ(browser.GetSearchBox()->GetText(), u"DUNES.map");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Far dunes", u"Locked dunes"}));
    Search(u"open");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Open isles"}));
    Search(u"");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_EQ(Service().updateRequests.size(), queries) << "no query for any of it";

    // The advanced search's limits filter the next answers here.
    AdvancedSearch({}, u"4", u"100");
    EXPECT_EQ(browser.GetMaxPlayersLimit(), 4);
    EXPECT_EQ(browser.GetPingLimit(), 100);
    // Both limits are inclusive or nearly so: Open isles has exactly 4 places and stays, while a
    // ping of 101 is already over 100. Far dunes fails on both counts.
    Answer({{u"Open isles", u"Levels/Isles.map", u"Isles"},
            {u"Far dunes", u"Levels/Dunes.map", u"Dunes", 1, 6, false, 400},
            {u"Slow isles", u"Levels/Isles.map", u"Isles", 1, 4, false, 101}});
    Frames(4);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Open isles"}));
}

TEST_F(ServerBrowserTest, HidingAllTwelveKindsClearsTheListWithoutAQuery)
{
    MenuServerBrowser& browser = Open();
    browser.OnButtonEvent(browser.GetRefreshButton());
    Answer({{u"Alpha"}});
    Frames(4);
    ASSERT_EQ(Names().size(), 1u);
    // Rows 0 to 11 are all the kinds, so no game could match. The request count stays at the 1
    // from the first Refresh, and Alpha is removed from the list.
    AdvancedSearch({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(Service().updateRequests.size(), 1u);
    EXPECT_EQ(browser.GetList()->GetNumRows(), 0);
    EXPECT_FALSE(browser.IsUpdating());
    // The next Refresh asks again.
    browser.OnButtonEvent(browser.GetRefreshButton());
    EXPECT_EQ(Service().updateRequests.size(), 2u);
}

TEST_F(ServerBrowserTest, ARefusedUpdateSaysSoAndAStoppedOneListsWhatArrived)
{
    MenuServerBrowser& browser = Open();
    // The service is set to refuse before Refresh is pressed. The panel must then halt the service
    // and be idle at once, with no frame run in between.
    Service().updateResult = SBErrorConnect;
    browser.OnButtonEvent(browser.GetRefreshButton());
    EXPECT_EQ(browser.GetQueuedMessage(), "tagMenuError14");
    EXPECT_EQ(Service().haltCount, 1);
    EXPECT_EQ(browser.GetProgressBox(), nullptr);
    EXPECT_FALSE(browser.IsUpdating());
    // Clears the error so that the second attempt starts without the first one's message.
    browser.QueueMessage(nullptr);

    Service().updateResult = SBErrorNone;
    browser.OnButtonEvent(browser.GetRefreshButton());
    // One game arrives but no end of the query, so the panel is still updating when Cancel is
    // pressed.
    Answer({{u"Alpha"}}, false);
    Frames(1);
    EXPECT_TRUE(browser.IsUpdating());
    ASSERT_NE(browser.GetProgressBox(), nullptr);
    browser.GetProgressBox()->OnButtonEvent(browser.GetProgressBox()->GetCancelButton());
    Frames(1);
    // The count is 2 because the refused update already halted the service once. A further frame
    // is allowed for the panel to finish and list the game that had arrived.
    EXPECT_EQ(Service().haltCount, 2);
    Frames(1);
    EXPECT_FALSE(browser.IsUpdating());
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Alpha"});
}

} // namespace
} // namespace GAME
