// The play menu's game setup panel while hosting: what a new panel shows and
// clears, what each control writes into the game information, the auto
// party and PvP exclusion with the PvP warning, and that a password never
// reaches the state file.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Game/Items/Player.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/MenuPvpPopup.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "MenuManagerFixture.h"
#include "PlayMenuSaveFixture.h"
#include "Support/LoopbackPorts.h"
#include "Support/MenuStateFiles.h"

namespace GAME {
namespace {

// Drives a play menu by calling the handlers its controls would call, then compares the controls
// with the GameInfo that a recording host holds. Open builds the menu, choosing role 2 creates the
// setup panel with its boxes, and Type, Toggle and the drop box events carry edits into host.info.
// The boxes exist only while that role is chosen, so a test must enter it before using them. The
// last test runs the whole program instead, from the menus to a server that holds its UDP port.
class HostPanelTest : public PlayMenuSaveFixture
{
protected:
    MenuPlayMenu& Open(int mode)
    {
        // The character is written before the menu is constructed, so it is already on disk when
        // the constructor runs. The flag is true only for campaign mode.
        Write("Ava", mode == MenuPlayMenu::kModeCampaign);
        screen = std::make_unique<MenuPlayMenu>(nullptr, nullptr, host, mode);
        return *screen;
    }
    // Popups are looked up only after a frame: the PvP test runs one between the event that opens
    // or closes the warning and its look at the active message box.
    void Frame()
    {
        screen->Update();
        screen->Render(nullptr);
    }
    // What a click on a check box does: it flips, then tells the screen.
    void Toggle(MenuToggleButton* toggle)
    {
        // A fatal assertion leaves only this helper. The calling test carries on with its next
        // line, so a missing toggle can bring further failures after this one.
        ASSERT_NE(toggle, nullptr);
        toggle->SetChecked(!toggle->IsChecked());
        screen->OnButtonEvent(toggle);
    }
    // What a box tells its listeners after the player changed its text.
    void Type(MenuEditBox* box, const std::u16string& text)
    {
        ASSERT_NE(box, nullptr);
        box->SetText(text);
        // All three edit boxes report through this one handler, and the menu tells them apart by
        // the pointer it is given.
        screen->OnEditBoxEvent(box);
    }

    // Declared before screen and so destroyed after it, because the menu works on this object for
    // as long as it lives.
    RecordingPlayMenuHost host;
    std::unique_ptr<MenuPlayMenu> screen;
};

TEST_F(HostPanelTest, ThePanelFollowsTheHostRoleAndShowsTheGameInformation)
{
    struct Case {
        const char* what;
        int mode;
        bool pvpToggle;
    };
    const Case cases[] = {
        {"campaign", MenuPlayMenu::kModeCampaign, false},
        {"custom", MenuPlayMenu::kModeCustom, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlayMenu& menu = Open(c.mode);
        EXPECT_EQ(menu.GetGameSetupPanel(), nullptr);
        // The values are set while no panel exists, so whatever the new panel shows must come from
        // the game information. Auto party, PvP and the password get values other than the
        // expected ones, otherwise the checks for clearing would prove nothing.
        host.info.SetGameName(std::string("Evening game"));
        host.info.SetMaxPlayers(5);
        host.info.SetLevelRange(12);
        host.info.SetAutoParty(true);
        host.info.SetPvP(true);
        host.info.SetPassword(u"left over");

        menu.OnButtonEvent(menu.GetRoleToggle(2));
        ASSERT_NE(menu.GetGameSetupPanel(), nullptr);
        EXPECT_EQ(menu.GetGameNameBox()->GetText(), u"Evening game");
        EXPECT_EQ(menu.GetGameNameBox()->GetMaxLength(), 24);
        // The five entries stand for 2 to 6 players, so the 5 set above is the entry at index 3.
        EXPECT_EQ(menu.GetMaxPlayersBox()->GetItemCount(), 5);
        EXPECT_EQ(menu.GetMaxPlayersBox()->GetSelectedText(), u"5");
        EXPECT_EQ(menu.GetLevelRangeBox()->GetText(), u"12");
        EXPECT_EQ(menu.GetLevelRangeBox()->GetMaxLength(), 2);
        EXPECT_TRUE(menu.GetPasswordBox()->GetText().empty());
        EXPECT_TRUE(menu.GetPasswordBox()->IsMasked());
        // The box and the information are checked separately: an empty box over a password still
        // held in the information would hide it from the player.
        EXPECT_TRUE(host.info.GetPassword().empty());
        EXPECT_FALSE(host.info.GetAutoParty());
        EXPECT_FALSE(host.info.GetPvP());
        EXPECT_FALSE(menu.GetAutoPartyToggle()->IsChecked());
        // The getter returns null in campaign mode, so code that serves both modes has to test the
        // pointer.
        EXPECT_EQ(menu.GetPvpToggle() != nullptr, c.pvpToggle);
        // The panel lies below the game panel.
        EXPECT_FLOAT_EQ(menu.GetGameSetupPanel()->GetPosition().y, 84.0f + 195.0f + 4.0f);
        EXPECT_FLOAT_EQ(menu.GetGameSetupPanel()->GetPosition().height, 140.0f);

        // Leaving the role destroys the panel and its getters return null again. Pointers fetched
        // earlier must not be used after this.
        menu.OnButtonEvent(menu.GetRoleToggle(0));
        EXPECT_EQ(menu.GetGameSetupPanel(), nullptr);
        EXPECT_EQ(menu.GetGameNameBox(), nullptr);
        EXPECT_EQ(menu.GetLevelRangeBox(), nullptr);
        // Open builds the new menu before its assignment destroys the old one. Closing here keeps
        // the two cases from overlapping.
        screen.reset();
    }
}

TEST_F(HostPanelTest, HostJoinHostClearsAutoPartyPvPAndPasswordButKeepsTheRest)
{
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCustom);
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    Type(menu.GetGameNameBox(), u"Tonight");
    Type(menu.GetPasswordBox(), u"hunter2");
    Type(menu.GetLevelRangeBox(), u"20");
    // Index 2 in a list that starts at 2 players means 4, the number expected after the role
    // changes.
    menu.GetMaxPlayersBox()->SetSelectedIndex(2);
    menu.OnDropBoxEvent(menu.GetMaxPlayersBox());
    Toggle(menu.GetAutoPartyToggle());
    // These two assertions make sure the values really arrived. Without them the later checks for
    // cleared values could pass on an edit that never worked.
    ASSERT_TRUE(host.info.GetAutoParty());
    ASSERT_EQ(host.info.GetPassword(), u"hunter2");

    menu.OnButtonEvent(menu.GetRoleToggle(1));
    EXPECT_EQ(menu.GetGameSetupPanel(), nullptr);
    // This opening builds new controls, which is why the checks below fetch each box again instead
    // of reusing one from before the role change.
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    ASSERT_NE(menu.GetGameSetupPanel(), nullptr);
    EXPECT_FALSE(host.info.GetAutoParty());
    EXPECT_FALSE(host.info.GetPvP());
    EXPECT_TRUE(host.info.GetPassword().empty());
    EXPECT_TRUE(menu.GetPasswordBox()->GetText().empty());
    EXPECT_FALSE(menu.GetAutoPartyToggle()->IsChecked());
    EXPECT_STREQ(host.info.GetGameName(), "Tonight");
    EXPECT_EQ(menu.GetGameNameBox()->GetText(), u"Tonight");
    EXPECT_EQ(host.info.GetMaxPlayers(), 4u);
    EXPECT_EQ(menu.GetMaxPlayersBox()->GetSelectedText(), u"4");
    EXPECT_EQ(host.info.GetLevelRange(), 20u);
    EXPECT_EQ(menu.GetLevelRangeBox()->GetText(), u"20");
}

TEST_F(HostPanelTest, EditsWriteTheGameInformation)
{
    struct Case {
        const char* what;
        // A getter rather than a box pointer, since the table is built before the host role is
        // chosen and the boxes do not exist yet.
        MenuEditBox* (MenuPlayMenu::*box)() const;
        std::u16string typed;
        std::u16string shown;  // what the box holds afterwards
    };
    // The rows run in this order on one menu, so later rows overwrite earlier ones. In the first,
    // the tabs in "\tMy\tgame " turn into spaces in the box, giving " My game ", while the outer
    // spaces are dropped only in the game information, giving "My game".
    const Case cases[] = {
        {"tabs become spaces, ends trimmed", &MenuPlayMenu::GetGameNameBox, u"\tMy\tgame ", u" My game "},
        {"level range kept", &MenuPlayMenu::GetLevelRangeBox, u"12", u"12"},
        {"level range cut to 74", &MenuPlayMenu::GetLevelRangeBox, u"99", u"74"},
        {"empty level range is 0", &MenuPlayMenu::GetLevelRangeBox, u"", u"0"},
        {"password as typed", &MenuPlayMenu::GetPasswordBox, u" se cret ", u" se cret "},
    };
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCampaign);
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuEditBox* box = (menu.*c.box)();
        Type(box, c.typed);
        EXPECT_EQ(box->GetText(), c.shown);
    }
    EXPECT_STREQ(host.info.GetGameName(), "My game");
    // The empty text was the last of the three level range rows, so its 0 replaces the 12 and the
    // 74 written before it.
    EXPECT_EQ(host.info.GetLevelRange(), 0u);
    // Unlike the game name, the password keeps its outer spaces, since trimming would change what
    // a joining player has to type.
    EXPECT_EQ(host.info.GetPassword(), u" se cret ");

    // Each of the five entries sets its count of players.
    for (int entry = 0; entry < 5; ++entry) {
        menu.GetMaxPlayersBox()->SetSelectedIndex(entry);
        menu.OnDropBoxEvent(menu.GetMaxPlayersBox());
        EXPECT_EQ(host.info.GetMaxPlayers(), static_cast<unsigned>(entry + 2));
    }
}

TEST_F(HostPanelTest, AutoPartyAndPvPExcludeEachOtherAndPvPWarnsOnce)
{
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCustom);
    // Custom mode is needed here because the campaign panel has no PvP toggle.
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    Toggle(menu.GetAutoPartyToggle());
    EXPECT_TRUE(host.info.GetAutoParty());

    // First PvP: auto party goes, the warning comes.
    Toggle(menu.GetPvpToggle());
    EXPECT_TRUE(host.info.GetPvP());
    EXPECT_FALSE(host.info.GetAutoParty());
    EXPECT_FALSE(menu.GetAutoPartyToggle()->IsChecked());
    Frame();
    // The cast yields null both when no box is active and when the active one is of another type,
    // so the assertion below covers both.
    auto* warning = dynamic_cast<MenuPvpPopup*>(menu.GetActiveMessageBox());
    ASSERT_NE(warning, nullptr);
    // Never again, then closed.
    warning->GetCheckBox()->SetChecked(true);
    // The check box reports before OK is pressed, so the choice is known by the time the popup
    // closes.
    warning->OnButtonEvent(warning->GetCheckBox());
    warning->OnButtonEvent(warning->GetOkButton());
    Frame();
    EXPECT_EQ(menu.GetActiveMessageBox(), nullptr);

    // Auto party takes PvP off again.
    Toggle(menu.GetAutoPartyToggle());
    EXPECT_TRUE(host.info.GetAutoParty());
    EXPECT_FALSE(host.info.GetPvP());
    EXPECT_FALSE(menu.GetPvpToggle()->IsChecked());

    // PvP again: no warning this time.
    Toggle(menu.GetPvpToggle());
    EXPECT_TRUE(host.info.GetPvP());
    Frame();
    // The silence follows from the box ticked in the first warning. That PvP was switched on once
    // before is not what suppresses it.
    EXPECT_EQ(menu.GetActiveMessageBox(), nullptr);
    // Unchecking PvP turns it off without touching auto party.
    Toggle(menu.GetPvpToggle());
    EXPECT_FALSE(host.info.GetPvP());
    EXPECT_FALSE(host.info.GetAutoParty());
}

TEST_F(HostPanelTest, APasswordIsNeverSaved)
{
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCampaign);
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    Type(menu.GetPasswordBox(), u"zq7Secret");
    // The menu is destroyed before the file is read, so that anything it writes while closing is
    // included in the search.
    screen.reset();

    const std::string path = PlayMenuStateFile::GetPath(Game::GetSaveDataFolder(), true);
    std::ifstream in(path, std::ios::binary);
    // A file that failed to open would give an empty byte vector, and the search below would then
    // pass without having looked at anything.
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string narrow = "zq7Secret";
    // The same text as little-endian UTF-16: each of the 9 characters is followed by a zero byte,
    // which makes 18 bytes. The narrow search alone would miss a password stored as wide text.
    std::string wide;
    for (char c : narrow) {
        wide += c;
        wide += '\0';
    }
    for (const std::string& needle : {narrow, wide})
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end());
}

// The program on the demo: Play, Host, LAN, a name and a player count, Next;
// the game starts as a LAN server listening on the user's port.
using HostPanelProgramTest = MenuManagerFixture;

TEST_F(HostPanelProgramTest, HostingOverLanStartsTheGameAsItsServer)
{
    const int port = FindFreeUdpPort();
    {
        // The options stream lives in its own block, so it is flushed and closed before the
        // program starts and reads its settings.
        std::filesystem::create_directories(Game::GetSettingsFolder());
        std::ofstream options(Game::GetSettingsFolder() + "options.txt");
        options << "networkListeningPort = " << port << "\n"
                << "networkFirstLinkPort = " << FindFreeUdpPort() << "\n";
    }
    StartOnMenus();
    ASSERT_TRUE(game->CreateNewCharacter(u"Rowan", PlayerCharacterClassWarrior, GetDefaultMapName(), "", 0,
                                         GameDifficultyNormal));
    menus->SetMenuState(MenuManager::kCampaignPlayMenuState);
    // The state change is followed by a pass before the play menu is fetched and checked.
    Pass();
    MenuPlayMenu* menu = menus->GetPlayMenu();
    ASSERT_NE(menu, nullptr);
    auto click = [&](MenuButton* button) {
        button->SetChecked(!button->IsChecked());
        menu->OnButtonEvent(button);
    };
    click(menu->GetRoleToggle(2));
    ASSERT_NE(menu->GetNetworkToggle(0), nullptr);
    click(menu->GetNetworkToggle(0));
    ASSERT_NE(menu->GetGameNameBox(), nullptr);
    menu->GetGameNameBox()->SetText(u"Evening");
    menu->OnEditBoxEvent(menu->GetGameNameBox());
    menu->GetMaxPlayersBox()->SetSelectedIndex(2);
    menu->OnDropBoxEvent(menu->GetMaxPlayersBox());
    Pass();
    ASSERT_TRUE(menu->GetNextButton()->IsVisible());
    menu->OnButtonEvent(menu->GetNextButton());
    // Starting the game takes several passes. The assertion after the wait ends the test before it
    // reads engine state that a failed start would not have set up.
    PassUntil([this] { return !MenusShown(); });

    ASSERT_FALSE(MenusShown()) << "the game did not start";
    const GameInfo& info = gEngine->GetGameInfo();
    EXPECT_TRUE(info.GetIsServer());
    EXPECT_TRUE(info.GetIsMultiPlayer());
    EXPECT_STREQ(info.GetGameName(), "Evening");
    EXPECT_EQ(info.GetMaxPlayers(), 4u);
    EXPECT_TRUE(gEngine->IsNetworkServer());
    ConnectionManager* connection = gEngine->GetNetworkConnectionManager();
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->IsInitialized());
    EXPECT_EQ(connection->GetListeningPort(), port);
    // The port is taken: the server listens on it.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(probe, 0);
    const sockaddr_in address = LoopbackAddress(port);
    // A UDP socket without reuse options cannot bind a port that another socket holds, so a
    // successful bind would mean that no one listens there. The check is not fatal, so the probe
    // is closed either way.
    EXPECT_NE(bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(probe);
    ASSERT_NE(game->GetPlayer(), nullptr);
    EXPECT_EQ(game->GetPlayer()->GetPlayerName(), u"Rowan");
}

} // namespace
} // namespace GAME
