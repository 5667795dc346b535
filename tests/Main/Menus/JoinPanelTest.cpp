// The common part of the game lists: the join checks and their refusals,
// the names a server may hand over, the password prompt, the delay before
// Next, the six player slots, the chosen player, the summary and the mode
// filter, driven through a panel whose servers the test lists.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Net/Matchmaking/ServerInfo.h"
#include "JoinPanelFixture.h"
#include "Main/Menus/MenuJoinPanel.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuInputBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Feeds a join panel with servers the test makes up and checks what the panel does with them.
// JoinServer describes a game, List keeps a copy and adds it to the panel, and TryJoin then leads
// to a refusal, a password prompt or an entry in the panel's list of connections. Requested menu
// states and the information of the joined game collect in host. Frame lets the panel see the
// current fake time and only then advances the clock, so a step takes effect in the following
// frame.
constexpr const char* kJoinWorldMap = "Levels/World/World01.map";

GameInfoPlayer JoinHero(const char16_t* name, const char* location = "")
{
    GameInfoPlayer player;
    player.name = name;
    player.tunicTexture = "Tunics/Red.tex";
    player.attachedItems = {GameInfoAttachedInventoryItem("Records/Items/Sword.dbr", 8)};
    player.isMale = true;
    // The fixture's texts turn this tag into "Warrior". With class level 7 the label of the chosen
    // player reads "Warrior - Level 7".
    player.classTag = "tagWarrior";
    player.classLevel = 7;
    player.cinematicStringTag = location;
    return player;
}

// A game of four with one player, levels 12 to 30.
ServerInfo JoinServer(const std::string& level = kJoinWorldMap, const std::string& mod = "")
{
    ServerInfo server;
    server.port = 27016;
    server.game.SetGameName(std::string("Evening"));
    server.game.SetLevelName(level);
    server.game.SetModName(mod);
    server.game.SetMaxPlayers(4);
    // This count is separate from the player list, and the check for a full game goes by the
    // count: the "full" case sets it to 4 while only Ann is listed. A test that changes the list
    // has to set the count too.
    server.game.SetNumOfPlayers(1);
    server.game.SetPlayerLevel(21);
    // The admitted levels lie this far to either side of the player level: 21 - 9 = 12 and 21 + 9
    // = 30, both ends included.
    server.game.SetLevelRange(9);
    server.game.SetPvP(true);
    server.game.SetAutoParty(true);
    server.game.GetPlayers().push_back(JoinHero(u"Ann"));
    return server;
}

class JoinPanelTest : public JoinPanelFixture
{
protected:
    void TearDown() override
    {
        // The panel goes first, while the engine and the application object still exist. The base
        // class then takes both away.
        panel.reset();
        JoinPanelFixture::TearDown();
    }
    ListedJoinPanel& Open(int mode = MenuJoinPanel::kModeCampaign)
    {
        // The reference returned is valid only until the next Open or a reset of panel.
        panel = std::make_unique<ListedJoinPanel>(nullptr, nullptr, host, mode);
        return *panel;
    }
    // A frame of the panel, then the clock moves on.
    void Frame(int milliseconds = 50)
    {
        UpdateTime();
        panel->Update();
        // Advancing last means the panel has not yet seen this time. After Frame(499) it still
        // knows only the moment before the step.
        clock.Advance(milliseconds);
    }
    std::u16string RefusalText() const
    {
        // Only formatted refusals open a dialog. Plain ones are queued as a tag and are read with
        // GetQueuedMessage, so a test has to look at both places.
        MenuMessageBox* box = panel->GetPendingDialog();
        return box != nullptr ? box->GetText() : std::u16string();
    }

    std::unique_ptr<ListedJoinPanel> panel;
};

TEST_F(JoinPanelTest, TheJoinChecksRefuseWithTheirMessageOrConnect)
{
    struct Case {
        const char* what;
        int mode;
        std::string level;
        std::string mod;
        int characterLevel;
        unsigned difficulty;
        unsigned players;
        // A vanished server still has its row, but looking the server up by that row gives null.
        bool vanished;
        // Pairs of mod name and level name, in the order in which the recording host hands them
        // out. Both must match the server's, apart from case: Dunes with the right level does not
        // count as Isles.
        std::vector<std::pair<std::string, std::string>> installed;
        std::string gameName;
        const char* tag;        // a plain refusal
        const char16_t* text;   // a formatted one
    };
    const int campaign = MenuJoinPanel::kModeCampaign;
    const int custom = MenuJoinPanel::kModeCustom;
    // Rows with a bad mod or level name also list that very name as installed. The lookup of
    // installed maps would therefore accept them, and the refusal can only come from the check of
    // the name itself. In the formatted message the map appears as mod name and bare file name,
    // "Isles ~ Isles.map", without the Levels folder.
    const Case cases[] = {
        {"full", campaign, kJoinWorldMap, "", 20, 0, 4, false, {}, "Evening", "tagMenuError22", nullptr},
        {"level 10 below 12 to 30", campaign, kJoinWorldMap, "", 10, 0, 1, false, {}, "Evening", "", u"Levels 12 to 30"},
        {"level 31 above 12 to 30", campaign, kJoinWorldMap, "", 31, 0, 1, false, {}, "Evening", "", u"Levels 12 to 30"},
        {"level 12 joins", campaign, kJoinWorldMap, "", 12, 0, 1, false, {}, "Evening", "", nullptr},
        {"level 30 joins", campaign, kJoinWorldMap, "", 30, 0, 1, false, {}, "Evening", "", nullptr},
        {"campaign difficulty above the completed one", campaign, kJoinWorldMap, "", 20, 1, 1, false, {}, "Evening",
         "tagMenuError19", nullptr},
        {"custom games ignore the completed difficulty", custom, "Levels/Isles.map", "Isles", 20, 2, 1, false,
         {{"Isles", "Levels/Isles.map"}}, "Evening", "", nullptr},
        {"vanished server", campaign, kJoinWorldMap, "", 20, 0, 1, true, {}, "Evening", "tagMenuError08", nullptr},
        {"custom map not installed", custom, "Levels/Isles.map", "Isles", 20, 0, 1, false, {{"Dunes", "Levels/Isles.map"}},
         "Evening", "", u"Map Isles ~ Isles.map is not installed"},
        {"installed map matched without regard to case", custom, "Levels/Isles.map", "Isles", 20, 0, 1, false,
         {{"isles", "LEVELS/isles.map"}}, "Evening", "", nullptr},
        // Names the server sent that would lead out of the custom maps' folder.
        {"mod name climbing out", custom, "Levels/Isles.map", "..", 20, 0, 1, false, {{"..", "Levels/Isles.map"}},
         "Evening", "tagMenuError08", nullptr},
        {"mod name with a separator", custom, "Levels/Isles.map", "a/b", 20, 0, 1, false, {{"a/b", "Levels/Isles.map"}},
         "Evening", "tagMenuError08", nullptr},
        {"level name climbing out", custom, "../../Settings/x.map", "Isles", 20, 0, 1, false,
         {{"Isles", "../../Settings/x.map"}}, "Evening", "tagMenuError08", nullptr},
        {"absolute level name", custom, "/etc/x.map", "Isles", 20, 0, 1, false, {{"Isles", "/etc/x.map"}}, "Evening",
         "tagMenuError08", nullptr},
        {"game name with a control character", campaign, kJoinWorldMap, "", 20, 0, 1, false, {}, "Eve\nning",
         "tagMenuError08", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, so a panel left over from a refused row still refers to a living
        // object until Open replaces it. The fresh value drops the states and the game information
        // of the row before.
        host = RecordingJoinHost();
        host.choices.characterLevel = c.characterLevel;
        host.customMaps = c.installed;
        ListedJoinPanel& list = Open(c.mode);
        ServerInfo server = JoinServer(c.level, c.mod);
        server.game.SetGameName(c.gameName);
        server.game.SetDifficulty(c.difficulty);
        server.game.SetNumOfPlayers(c.players);
        server.ping = 40;
        list.List(server);
        ASSERT_EQ(list.GetList()->GetNumRows(), 1);
        // Set only after the server was listed, since the case is about a row whose server
        // disappears between listing and joining.
        list.vanished = c.vanished;
        list.TryJoin();

        // A row without a tag and without a text expects a connection, and the checks below branch
        // on this.
        const bool refused = std::string(c.tag) != "" || c.text != nullptr;
        EXPECT_EQ(list.GetQueuedMessage(), c.tag);
        EXPECT_EQ(RefusalText(), c.text != nullptr ? std::u16string(c.text) : std::u16string());
        EXPECT_EQ(list.connected.size(), refused ? 0u : 1u);
        EXPECT_EQ(list.IsConnecting(), !refused);
        if (refused) {
            // A refusal must leave the player in the list, so no change of state may have been
            // asked for.
            EXPECT_TRUE(host.states.empty());
            continue;
        }
        EXPECT_EQ(host.states, std::vector<int>{8});
        EXPECT_EQ(host.info.GetLevelName(), c.level);
        EXPECT_EQ(host.info.GetModName(), c.mod);
        EXPECT_EQ(host.info.GetDifficulty(), c.difficulty);
        EXPECT_FALSE(host.info.GetIsServer());
        EXPECT_TRUE(host.info.GetIsMultiPlayer());
        // PvP and auto party are on in JoinServer, so these two values must have been taken over
        // from the server's announcement.
        EXPECT_TRUE(host.info.GetJoinedGameIsPvP());
        EXPECT_TRUE(host.info.GetAutoParty());
        // The path is put together from two names the server sent, for example
        // CustomMaps/Isles/Resources/Levels/Isles.map. This is why names that climb out of the
        // folder are refused before it is built.
        EXPECT_EQ(host.info.GetLocalMapPath(),
                  Game::GetMyGamesFolder() + "CustomMaps/" + c.mod + "/Resources/" + c.level);
        // Buttons do nothing while connecting.
        list.OnButtonEvent(list.GetBackButton());
        // A Back press that got through would have added a second state to the 8 already recorded.
        EXPECT_EQ(host.states.size(), 1u);
        panel.reset();
    }
}

TEST_F(JoinPanelTest, APasswordIsAskedMaskedAndTheMapIsStillCheckedAfterIt)
{
    struct Case {
        const char* what;
        bool installed;
        bool accept;
        const char16_t* refusal;
        bool connects;
    };
    // The second row shows the order of the checks: the missing map does not stop the prompt from
    // appearing, and its refusal comes only after the password was accepted.
    const Case cases[] = {
        {"accepted, map installed", true, true, nullptr, true},
        {"accepted, map missing", false, true, u"Map Isles ~ Isles.map is not installed", false},
        {"declined", true, false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = RecordingJoinHost();
        host.choices.characterLevel = 20;
        if (c.installed)
            host.customMaps = {{"Isles", "Levels/Isles.map"}};
        ListedJoinPanel& list = Open(MenuJoinPanel::kModeCustom);
        ServerInfo server = JoinServer("Levels/Isles.map", "Isles");
        server.locked = true;
        list.List(server);
        list.TryJoin();
        MenuInputBox* prompt = list.GetPasswordPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->GetEditBox()->IsMasked());
        EXPECT_TRUE(list.connected.empty()) << "nothing before the answer";
        // The text is entered in the declined case as well, so that the check below can show that
        // declining discards it.
        prompt->GetEditBox()->SetText(u"s3cret");
        prompt->OnButtonEvent(c.accept ? prompt->GetOkButton() : prompt->GetSecondButton());
        // The panel is given a frame to act on the answer. After it the prompt must be gone,
        // whichever button was pressed.
        Frame();
        EXPECT_EQ(list.GetPasswordPrompt(), nullptr);
        EXPECT_EQ(RefusalText(), c.refusal != nullptr ? std::u16string(c.refusal) : std::u16string());
        EXPECT_EQ(list.connected.size(), c.connects ? 1u : 0u);
        // The password is stored on acceptance, before the map check, so it is there even in the
        // row that then refuses to connect.
        EXPECT_EQ(host.info.GetPassword(), c.accept ? u"s3cret" : u"");
        panel.reset();
    }
}

TEST_F(JoinPanelTest, NextShowsOnlyWithASelectedRowAndAfterHalfASecond)
{
    ListedJoinPanel& list = Open();
    // The panel updates at 0 ms here, at 499 ms in the next frame and at 500 ms in the one after.
    // Next appears in the last of these, so the delay counts as over at exactly 500 ms.
    Frame(499);
    EXPECT_FALSE(list.GetNextButton()->IsVisible()) << "no rows";
    list.List(JoinServer());
    // The first server listed is selected without a click, so from here on only the delay keeps
    // Next hidden.
    EXPECT_EQ(list.GetList()->GetSelectedRow(), 0);
    Frame(1);
    EXPECT_FALSE(list.GetNextButton()->IsVisible()) << "499 ms after opening";
    Frame();
    EXPECT_TRUE(list.GetNextButton()->IsVisible());
    // A press while hidden does nothing.
    list.GetList()->Clear();
    Frame();
    EXPECT_FALSE(list.GetNextButton()->IsVisible());
    // The handler is called directly, which a hidden button would not allow a player to do. With
    // no row selected it must not even queue a refusal.
    list.OnButtonEvent(list.GetNextButton());
    EXPECT_EQ(list.GetQueuedMessage(), "");
}

// On a 1024 x 768 screen the list is 0.5846 of the screen high at (7, 60), the details'
// backgrounds are drawn 28 and 56 below it, and the six slots share the panel's width but
// 340, 10 apart from x 250.
TEST_F(JoinPanelTest, TheListTakesItsShareOfTheScreenAndTheSlotsTheWidthLeft)
{
    ListedJoinPanel& list = Open();
    const float listHeight = 0.5846f * 768.0f;
    const Rect& at = list.GetList()->GetPosition();
    EXPECT_FLOAT_EQ(at.y, 60.0f);
    EXPECT_FLOAT_EQ(at.height, listHeight);
    // (1024 - 340) / 6 gives 114 per slot. With the gaps of 10 the slots start at 250, 374, 498
    // and so on up to 870, and the last one ends at 984, inside the screen.
    const float slotWidth = (1024.0f - 340.0f) / 6.0f;
    for (int i = 0; i < MenuJoinPanel::kSlotCount; ++i) {
        const Rect& slot = list.GetSlot(i)->GetPosition();
        EXPECT_FLOAT_EQ(slot.x, 250.0f + (slotWidth + 10.0f) * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(slot.width, slotWidth) << i;
        EXPECT_FLOAT_EQ(slot.y, 60.0f + listHeight + 28.0f) << i;
    }

    NullDeviceControl* device = GetNullDevice();
    // Forgets what was drawn earlier, so that only the shapes of the one Render below are
    // searched.
    device->ClearCalls();
    list.Render(gEngine->GetGraphicsEngine()->GetCanvas());
    // The backgrounds are recognised by colour alone. Both sides are packed to ARGB first, so that
    // they are compared in the same rounded form.
    std::vector<Rect> details;
    for (const NullDeviceCall& call : ShapesOf(device))
        if (ColorToArgb(ColorOf(call)) == ColorToArgb(Color(0.4f, 0.3f, 0.25f, 0.75f)))
            details.push_back(RectOf(call));
    ASSERT_FALSE(details.empty());
    // Filled a pixel inside the background's edge, to whole pixels.
    const Rect drawn = details.back();
    // The expected rectangle is 230 x 21 at (8, 537.97). The tolerance of half a pixel allows for
    // the rounding, which puts the top edge at 538.
    EXPECT_NEAR(drawn.x, 7.0f + 1.0f, 0.5f);
    EXPECT_NEAR(drawn.y, 60.0f + listHeight + 28.0f + 1.0f, 0.5f);
    EXPECT_NEAR(drawn.width, 232.0f - 2.0f, 0.5f);
    EXPECT_NEAR(drawn.height, 23.0f - 2.0f, 0.5f);
}

TEST_F(JoinPanelTest, SlotsShowThePlayersBorderTheFreePlacesAndNeverMoreThanSix)
{
    struct Case {
        const char* what;
        unsigned maxPlayers;
        int players;
        int occupied;
        int bordered;
    };
    // Occupied is the number of listed players and bordered the maximum number of players, each
    // cut at the six slots: a server that reports eight of eight fills and borders six.
    const Case cases[] = {
        {"two of four", 4, 2, 2, 4},
        {"none of two", 2, 0, 0, 2},
        {"six of six", 6, 6, 6, 6},
        {"eight reported", 8, 8, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListedJoinPanel& list = Open();
        ServerInfo server = JoinServer();
        server.game.SetMaxPlayers(c.maxPlayers);
        server.game.GetPlayers().clear();
        // The players are named A, B, C and so on, so a slot that shows the wrong player is
        // noticed by its name.
        for (int i = 0; i < c.players; ++i)
            server.game.GetPlayers().push_back(JoinHero(std::u16string(1, static_cast<char16_t>(u'A' + i)).c_str(), "tagCave"));
        server.game.SetNumOfPlayers(static_cast<unsigned>(c.players));
        list.List(server);
        Frame();
        int occupied = 0;
        int bordered = 0;
        for (int i = 0; i < MenuJoinPanel::kSlotCount; ++i) {
            MenuPlayerSlot* slot = list.GetSlot(i);
            occupied += slot->IsOccupied() ? 1 : 0;
            bordered += slot->IsBordered() ? 1 : 0;
            // Occupied slots come first, each dressed as its player.
            EXPECT_EQ(slot->IsOccupied(), i < c.occupied);
            if (!slot->IsOccupied()) {
                // A free slot must carry no equipment, even though it may have a border.
                EXPECT_TRUE(slot->GetDressedAs().attachedItems.empty());
                continue;
            }
            // The index stays inside the list, because a slot is occupied only when a player with
            // that number exists.
            const GameInfoPlayer& player = server.game.GetPlayers()[i];
            EXPECT_EQ(slot->GetPlayerName(), player.name);
            EXPECT_EQ(slot->GetDressedAs().tunicTexture, player.tunicTexture);
            EXPECT_EQ(slot->GetDressedAs().attachedItems.size(), 1u);
            EXPECT_EQ(slot->GetDressedAs().attachedItems[0].baseRecordName, "Records/Items/Sword.dbr");
            EXPECT_TRUE(slot->GetDressedAs().isMale);
            EXPECT_EQ(slot->GetLocationTag(), "tagCave");
        }
        EXPECT_EQ(occupied, c.occupied);
        EXPECT_EQ(bordered, c.bordered);
        // The index just past the last slot yields null, so callers can rely on a null test there.
        EXPECT_EQ(list.GetSlot(MenuJoinPanel::kSlotCount), nullptr);
        panel.reset();
    }
}

TEST_F(JoinPanelTest, TheChosenPlayerFollowsClicksAndAChoicePastTheListShowsNoOne)
{
    ListedJoinPanel& list = Open();
    ServerInfo four = JoinServer();
    four.game.GetPlayers() = {JoinHero(u"Ann"), JoinHero(u"Bob"), JoinHero(u"Cid"), JoinHero(u"Dan")};
    // Dan has no class tag, so his label must drop the separator along with the class name.
    four.game.GetPlayers()[3].classTag.clear();
    four.game.SetNumOfPlayers(4);
    // Six places for four players leave slots 4 and 5 free but bordered. The later press on slot 5
    // therefore hits an open place in the game, not an unused slot.
    four.game.SetMaxPlayers(6);
    list.List(four);
    ServerInfo two = JoinServer();
    two.game.GetPlayers() = {JoinHero(u"Eve"), JoinHero(u"Fay")};
    two.game.SetNumOfPlayers(2);
    list.List(two);
    Frame();
    EXPECT_EQ(list.GetChosenPlayer(), 0);
    EXPECT_TRUE(list.GetSlot(0)->IsHighlighted());
    EXPECT_EQ(list.GetChosenPlayerLabel()->GetText(), u"Warrior - Level 7");

    // Sends a left press at the middle of the slot straight to that slot, then runs a frame so
    // that the highlight and the label can follow the new choice.
    auto press = [&](int slot) {
        const Rect& at = list.GetSlot(slot)->GetPosition();
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.x = at.x + at.width / 2.0f;
        event.y = at.y + at.height / 2.0f;
        list.GetSlot(slot)->HandleMouseEvent(event);
        Frame();
    };
    press(3);
    EXPECT_EQ(list.GetChosenPlayer(), 3);
    EXPECT_TRUE(list.GetSlot(3)->IsHighlighted());
    EXPECT_FALSE(list.GetSlot(0)->IsHighlighted());
    EXPECT_EQ(list.GetSlot(3)->GetLightColor().green, 0.8f);
    EXPECT_EQ(list.GetChosenPlayerLabel()->GetText(), u"Level 7") << "no class tag, no class part";
    press(5);
    EXPECT_EQ(list.GetChosenPlayer(), 3) << "an empty slot keeps the choice";

    // The other game has two players: the fourth shows no one.
    list.GetList()->SetSelectedRow(1);
    // The choice is kept as a slot number, not as a player. Number 3 lies past the end of a list
    // of two, so the label is empty instead of falling back to someone else.
    Frame();
    EXPECT_EQ(list.GetChosenPlayer(), 3);
    EXPECT_EQ(list.GetChosenPlayerLabel()->GetText(), u"");
    EXPECT_TRUE(list.GetSlot(1)->IsOccupied());
    EXPECT_FALSE(list.GetSlot(2)->IsOccupied());
}

TEST_F(JoinPanelTest, TheSummaryAddsTheFirstNumberOfBracedAndPlainPlayerCells)
{
    struct Case {
        const char16_t* cell;
        int first;
    };
    // The count is the first number in the cell, with or without braces, and 0 when the cell holds
    // no digits.
    const Case cases[] = {{u"{3} / {6}", 3}, {u"2 / 4", 2}, {u"", 0}, {u"none", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuJoinPanel::ParseFirstPlayerCount(c.cell), c.first) << Utf16ToUtf8(c.cell);

    ListedJoinPanel& list = Open();
    list.List(JoinServer());
    list.List(JoinServer());
    Frame();
    EXPECT_EQ(list.GetList()->GetCellText(0, MenuJoinPanel::ColumnPlayers), u"1 / 4");
    // Only the cell changes, the server behind the row still reports one player. The total of 3 +
    // 1 = 4 shows that the summary adds up the cells' texts.
    list.GetList()->SetCellText(0, MenuJoinPanel::ColumnPlayers, u"{3} / {6}");
    Frame();
    EXPECT_EQ(list.GetSummaryLabel()->GetText(), u"2 games, 4 players");
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    // The sum is 7,509,999 ms. After 2 hours and 5 minutes 9,999 ms remain, which gives 9 seconds,
    // since the rest is cut off and not rounded.
    MenuJoinPanel::SplitElapsedTime(2 * 3600000 + 5 * 60000 + 9999, hours, minutes, seconds);
    EXPECT_EQ(hours, 2);
    EXPECT_EQ(minutes, 5);
    EXPECT_EQ(seconds, 9);
}

TEST_F(JoinPanelTest, EachModeListsOnlyItsOwnGames)
{
    struct Case {
        const char* level;
        const char* mod;
        bool campaignLists;
        bool customLists;
    };
    // The campaign list takes the world map without a mod, and the custom list takes another map
    // with a mod. The two mixed pairs belong to neither list.
    const Case cases[] = {
        {kJoinWorldMap, "", true, false},
        {kJoinWorldMap, "Isles", false, false},
        {"Levels/Isles.map", "Isles", false, true},
        {"Levels/Isles.map", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " / " + c.mod);
        for (int mode : {MenuJoinPanel::kModeCampaign, MenuJoinPanel::kModeCustom}) {
            ListedJoinPanel& list = Open(mode);
            list.List(JoinServer(c.level, c.mod));
            EXPECT_EQ(list.GetList()->GetNumRows(),
                      (mode == MenuJoinPanel::kModeCampaign ? c.campaignLists : c.customLists) ? 1 : 0);
            panel.reset();
        }
    }
}

TEST_F(JoinPanelTest, BackAndEscapeReturnToThePlayMenuOfTheMode)
{
    for (int mode : {MenuJoinPanel::kModeCampaign, MenuJoinPanel::kModeCustom}) {
        // The host is shared by both modes, so the states of the first would otherwise be counted
        // with those of the second.
        host.states.clear();
        ListedJoinPanel& list = Open(mode);
        list.OnButtonEvent(list.GetBackButton());
        InputDevice::ButtonEvent escape;
        escape.key = kKeyEscape;
        // The true result tells the caller that the key was handled here.
        EXPECT_TRUE(list.HandleKeyEvent(escape));
        const int expected = mode == MenuJoinPanel::kModeCampaign ? 2 : 6;
        // Both ways back ask for the same state, and the first does not stop the second from being
        // recorded. The parentheses are needed because the macro would split its arguments at the
        // comma inside the braces.
        EXPECT_EQ(host.states, (std::vector<int>{expected, expected}));
        panel.reset();
    }
}

} // namespace
} // namespace GAME
