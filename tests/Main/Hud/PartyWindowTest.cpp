// The party window: players sorted into the ungrouped and three groups, invitations, the
// buttons each player may use, leaving a party one is alone in, handing a party over, and the
// game's elapsed time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Main/Hud/UIPartyWindow.h"
#include "SocialWindowFixture.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

// Drives a party window through its public methods and checks what it shows and what it sends. The
// fixture writes one record, loads the window from it and keeps that window for the test. A test
// then fills the player list with SetPlayers, acts on the window or advances its time with Update,
// and reads either the window's getters or the party calls the test network recorded. A party is
// named by its leader's player id cast to a signed number, and 0 means no party.
constexpr uint32_t kMe = 0x00000001;
constexpr const char* kPartyRecord = "Records/Test/Social/Party.dbr";

// The shift binds tighter than the or, so host 2 gives 0x20000001 and host 8 gives 0x80000001.
// Only hosts 1 to 15 give ids distinct from each other and from kMe, which is the value for host
// 0; higher bits are shifted out.
uint32_t PartyTestPlayer(uint32_t host)
{
    return host << 28 | 1;
}

class PartyWindowTest : public SocialWindowFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so without this macro
        // the rest would run on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(SocialWindowFixture::SetUp());
        for (int icon = 0; icon < 8; ++icon)
            WriteTexture("InGameUI/Test/Icon" + std::to_string(icon) + ".tex", 16, 16);
        // The layout numbers are the source of the expected rectangles in the sorting test: rows
        // start at x 10, step by 20 from y 40 and measure 380 by 18. Changing one here means
        // changing those sums too.
        records.Record(kPartyRecord, {{"windowDefaultX", 100},
                                      {"windowDefaultY", 50},
                                      {"windowDefaultExtentX", 400},
                                      {"windowDefaultExtentY", 500},
                                      {"TextStyle", std::string(kStyle)},
                                      {"GroupStartX", 10},
                                      {"GroupStartY", 40},
                                      {"NameXOffset", 20},
                                      {"ClassXOffset", 200},
                                      {"IconXOffset", 0},
                                      {"LevelXOffset", 300},
                                      {"ItemSpacing", 20},
                                      {"ItemWidth", 380},
                                      {"ItemHeight", 18},
                                      {"PartyIconStateUngroupedMe", std::string("InGameUI/Test/Icon0.tex")},
                                      {"PartyIconStateUngrouped", std::string("InGameUI/Test/Icon1.tex")}});
        // The record has to be mounted before the window loads from it.
        ASSERT_TRUE(records.Mount());
        window = std::make_unique<UIPartyWindow>();
        window->LoadFromRecord(kPartyRecord);
    }
    void TearDown() override
    {
        // The window goes first, while everything the base fixture set up is still there.
        window.reset();
        // The engine may be missing when SetUp failed early. The flag is put back because the
        // button test changes it on the engine's game info, not on the window.
        if (gEngine != nullptr)
            gEngine->GetGameInfo().SetAutoParty(false);
        SocialWindowFixture::TearDown();
    }

    // The party calls sent since the last take ("AddPlayerToParty 2 1", "InvitePlayerToParty 2 1").
    std::vector<std::string> TakePartyCalls()
    {
        std::vector<std::string> party;
        // Finding the name at position 0 is a prefix test, so calls of other kinds are passed
        // over.
        for (const std::string& call : network.calls)
            if (call.rfind("AddPlayerToParty", 0) == 0 || call.rfind("InvitePlayerToParty", 0) == 0)
                party.push_back(call);
        // This drops the other calls as well, so each take sees only what was sent after the one
        // before.
        network.calls.clear();
        return party;
    }
    // Builds the text to compare with a recorded call: Call("AddPlayerToParty", kMe, 0) gives
    // "AddPlayerToParty 1 0". The player is printed unsigned and the party signed.
    static std::string Call(const char* name, uint32_t player, int32_t party)
    {
        return std::string(name) + " " + std::to_string(player) + " " + std::to_string(party);
    }

    using Listed = std::vector<std::pair<uint32_t, UIPartyWindow::Icon>>;
    // Turns rows into pairs of player and icon kind, which can be compared with a table. A row
    // holds only a pointer to its icon, so the kind is found by comparing addresses with the
    // window's own icons; the rows must therefore come from the current window.
    Listed ListedOf(const std::vector<PartyRow>& rows)
    {
        Listed listed;
        for (const PartyRow& row : rows) {
            int icon = 0;
            // A row whose icon matches none ends at IconCount, which no expected list contains, so
            // the comparison fails instead of reading past the icons.
            while (icon < UIPartyWindow::IconCount &&
                   row.icon != &window->GetIcon(static_cast<UIPartyWindow::Icon>(icon)))
                ++icon;
            listed.emplace_back(row.player, static_cast<UIPartyWindow::Icon>(icon));
        }
        return listed;
    }

    std::unique_ptr<UIPartyWindow> window;
};

// Players are listed in cache order: a player alone in a party of his own counts as
// ungrouped; a fourth party's members join the ungrouped with their party icons.
TEST_F(PartyWindowTest, PlayersAreSortedIntoTheUngroupedAndThreeGroups)
{
    using W = UIPartyWindow;
    const uint32_t p2 = PartyTestPlayer(2), p3 = PartyTestPlayer(3), p4 = PartyTestPlayer(4),
                   p5 = PartyTestPlayer(5), p6 = PartyTestPlayer(6), p7 = PartyTestPlayer(7),
                   p8 = PartyTestPlayer(8);
    const auto party = [](uint32_t id) { return static_cast<int32_t>(id); };
    struct Case
    {
        const char* name;
        std::vector<PlayerNetBasicInfo> players;
        Listed ungrouped;
        std::vector<Listed> groups;
    };
    // In the last case the parties of kMe, p3 and p5 take the three groups, so p7 and p8 end up
    // among the ungrouped.
    const std::vector<Case> cases = {
        {"alone in my own party",
         {Entry(kMe, u"Me", party(kMe)), Entry(p2, u"Two")},
         {{kMe, W::IconUngroupedMe}, {p2, W::IconUngrouped}},
         {}},
        {"a member of another's party",
         {Entry(kMe, u"Me", party(p2)), Entry(p2, u"Two", party(p2)), Entry(p3, u"Three")},
         {{p3, W::IconUngrouped}},
         {{{kMe, W::IconGroupedMe}, {p2, W::IconGroupLeader}}}},
        {"four parties of two",
         {Entry(kMe, u"Me", party(kMe)), Entry(p2, u"Two", party(kMe)), Entry(p3, u"Three", party(p3)),
          Entry(p4, u"Four", party(p3)), Entry(p5, u"Five", party(p5)), Entry(p6, u"Six", party(p5)),
          Entry(p7, u"Seven", party(p7)), Entry(p8, u"Eight", party(p7))},
         {{p7, W::IconOtherGroupLeader}, {p8, W::IconOtherGroup}},
         {{{kMe, W::IconGroupLeaderMe}, {p2, W::IconGrouped}},
          {{p3, W::IconOtherGroupLeader}, {p4, W::IconOtherGroup}},
          {{p5, W::IconOtherGroupLeader}, {p6, W::IconOtherGroup}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPlayers(c.players);
        window->RebuildLists();
        EXPECT_EQ(ListedOf(window->GetUngroupedRows()), c.ungrouped);
        for (int group = 0; group < UIPartyWindow::kGroups; ++group) {
            // Groups the case does not list are expected to be empty, so leftovers from the case
            // before would be noticed.
            const Listed expected = group < static_cast<int>(c.groups.size()) ? c.groups[group] : Listed();
            EXPECT_EQ(ListedOf(window->GetGroupRows(group)), expected) << "group " << group;
            // The party id must be 0 exactly when the group has no rows.
            EXPECT_EQ(window->GetGroupParty(group) != 0, !expected.empty());
        }
    }
    // Each heading and each row takes one step of 20 below GroupStartY.
    const std::vector<PartyRow>& ungrouped = window->GetUngroupedRows();
    EXPECT_EQ(ungrouped[0].rect, Rect(10.0f, 40.0f + 20.0f + 20.0f, 380.0f, 18.0f));
    EXPECT_EQ(ungrouped[1].rect.y, 40.0f + 60.0f);
    EXPECT_EQ(window->GetGroupRows(0)[0].rect.y, 40.0f + 100.0f) << "after the group's heading";
    EXPECT_EQ(window->GetGroupRows(0)[0].level, u"3");
}

// Two presses within 700 ms send one invitation, and a pending player is not invited again
// until the answer comes.
TEST_F(PartyWindowTest, InvitationsWaitForTheDelayAndTheAnswer)
{
    const uint32_t p2 = PartyTestPlayer(2);
    SetPlayers({Entry(kMe, u"Me"), Entry(p2, u"Two")});
    window->SelectPlayer(p2);
    window->InviteSelected();
    window->InviteSelected();
    // The party sent is 1, kMe's own id, although neither entry names a party.
    EXPECT_EQ(TakePartyCalls(), std::vector<std::string>{Call("InvitePlayerToParty", p2, 1)});
    window->Update(699);
    window->InviteSelected();
    EXPECT_TRUE(TakePartyCalls().empty());
    // 699 + 1 reaches the full 700 ms, so from here only the unanswered invitation holds the press
    // back.
    window->Update(1);
    window->InviteSelected();
    EXPECT_TRUE(TakePartyCalls().empty()) << "still pending";
    rules->RegisterPartyRequestResponse(p2, false);
    // The answer went to the rules, and the window's pending list is checked after an update. A
    // full 700 ms also keeps the delay from blocking the next press.
    window->Update(700);
    EXPECT_TRUE(window->GetPendingInvitations().empty());
    window->InviteSelected();
    EXPECT_EQ(TakePartyCalls(), std::vector<std::string>{Call("InvitePlayerToParty", p2, 1)});
    window->SelectPlayer(kMe);
    // Lets the delay of the last invitation run out, so that the empty result comes from selecting
    // oneself.
    window->Update(700);
    window->InviteSelected();
    EXPECT_TRUE(TakePartyCalls().empty()) << "never oneself";
}

// Which buttons a player sees: an automatic-party game hides invite, leave and remove; ban is
// offered on the server only.
TEST_F(PartyWindowTest, ButtonsFollowTheSelectionPartiesAndGame)
{
    const uint32_t p2 = PartyTestPlayer(2), p3 = PartyTestPlayer(3);
    const auto party = [](uint32_t id) { return static_cast<int32_t>(id); };
    struct Case
    {
        const char* name;
        bool autoParty;
        bool client;
        uint32_t selected;
        bool invite, remove, leave, ban;
    };
    // The last four values are the expected visibility of invite, remove, leave and ban. kMe
    // always leads a party with p2 in it, so leave is hidden only by automatic parties.
    const Case cases[] = {
        {"an ungrouped other", false, false, p3, true, false, true, true},
        {"my member", false, false, p2, false, true, true, true},
        {"myself", false, false, kMe, false, false, true, false},
        {"automatic parties", true, false, p2, false, false, false, true},
        {"on a client", false, true, p3, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop turns the rules back from a client, so the client case has to stay
        // last.
        if (c.client) {
            rules->SetAsNetworkClient();
            GameEngineTestPeer::SetNetworkInterface(*rules, &network);
        }
        gEngine->GetGameInfo().SetAutoParty(c.autoParty);
        SetPlayers({Entry(kMe, u"Me", party(kMe)), Entry(p2, u"Two", party(kMe)), Entry(p3, u"Three")});
        // A new window for each case keeps selection and button state from carrying over.
        window = std::make_unique<UIPartyWindow>();
        window->LoadFromRecord(kPartyRecord);
        window->SetVisible(true);
        window->SelectPlayer(c.selected);
        window->Update(10);
        EXPECT_EQ(!window->GetInviteButton().IsHidden(), c.invite);
        EXPECT_EQ(!window->GetRemoveButton().IsHidden(), c.remove);
        EXPECT_EQ(!window->GetLeaveButton().IsHidden(), c.leave);
        EXPECT_EQ(!window->GetBanButton().IsHidden(), c.ban);
    }
}

// Left alone in a party, the local player leaves it after more than 2200 ms, counting at most
// 200 ms an update, while the window is hidden too; alone in another's party as well.
TEST_F(PartyWindowTest, APlayerLeftAloneLeavesThePartyAfterTwoSeconds)
{
    const uint32_t gone = PartyTestPlayer(2);
    const auto party = [](uint32_t id) { return static_cast<int32_t>(id); };
    for (int32_t own : {party(kMe), party(gone)}) {
        SCOPED_TRACE(own);
        // Three is listed but belongs to no party, so he is no company. In the second pass the
        // party is named after a player who is not in the list.
        SetPlayers({Entry(kMe, u"Me", own), Entry(PartyTestPlayer(3), u"Three")});
        ASSERT_FALSE(window->IsVisible());
        // Each update of 1000 ms counts as 200, so eleven make exactly 2200, which is not yet
        // enough; the single millisecond after them makes 2201 and sends the call.
        for (int update = 0; update < 11; ++update)
            window->Update(1000);
        EXPECT_EQ(window->GetAloneTimer(), 2200);
        EXPECT_TRUE(TakePartyCalls().empty());
        window->Update(1);
        EXPECT_EQ(TakePartyCalls(), std::vector<std::string>{Call("AddPlayerToParty", kMe, 0)});
        EXPECT_EQ(window->GetAloneTimer(), 0);
    }
    // With company the timer does not run.
    SetPlayers({Entry(kMe, u"Me", party(kMe)), Entry(gone, u"Two", party(kMe))});
    // Had the timer run, it would now stand at 200.
    window->Update(200);
    EXPECT_EQ(window->GetAloneTimer(), 0);
}

// A leader who leaves hands the party to the last other member in cache order.
TEST_F(PartyWindowTest, ALeaderLeavingHandsThePartyOver)
{
    const uint32_t p2 = PartyTestPlayer(2), p3 = PartyTestPlayer(3), p4 = PartyTestPlayer(4);
    const int32_t mine = static_cast<int32_t>(kMe);
    // Four stands between the members but has no party, so Two is the last other member and
    // becomes the leader.
    SetPlayers({Entry(kMe, u"Me", mine), Entry(p3, u"Three", mine), Entry(p4, u"Four"), Entry(p2, u"Two", mine)});
    window->SetVisible(true);
    window->Update(10);
    ASSERT_FALSE(window->GetLeaveButton().IsHidden());
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetLeaveButton());
    // The order matters: the members, the new leader included, move to the party named after p2
    // before the old leader goes to party 0.
    EXPECT_EQ(TakePartyCalls(),
              (std::vector<std::string>{Call("AddPlayerToParty", p3, static_cast<int32_t>(p2)),
                                        Call("AddPlayerToParty", p2, static_cast<int32_t>(p2)),
                                        Call("AddPlayerToParty", kMe, 0)}));
}

TEST_F(PartyWindowTest, ElapsedTimeShowsOnlyTheUnitsItHas)
{
    // Seconds are shown even at zero, while larger units appear only when they are not zero. So
    // 3605000 ms, one hour and five seconds, gives "01:05" with no minutes between, and 90061000
    // ms gives one each of day, hour, minute and second.
    const std::pair<int64_t, std::u16string> cases[] = {
        {0, u"00"},           {59000, u"59"},          {61000, u"01:01"},          {3605000, u"01:05"},
        {3725000, u"01:02:05"}, {90061000, u"01:01:01:01"}};
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(UIPartyWindow::FormatElapsedTime(milliseconds), text) << milliseconds;

    // The subtraction is unsigned and wraps, so a clock reading below 61000 still gives a start 61
    // seconds back.
    gEngine->GetGameInfo().SetGameStartTime(static_cast<uint32_t>(GetMachineTime()) - 61000u);
    window->Update(0);
    EXPECT_EQ(window->GetElapsedText().GetText(), u"Time: 01:01");
    EXPECT_EQ(window->GetPingText().GetText(), u"Ping: 0");
}

} // namespace
} // namespace GAME
