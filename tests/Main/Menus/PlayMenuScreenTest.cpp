// The play menu screen over characters on disk and a recording host: what
// construction opens, the state file on the way in and out, the difficulty
// views, the Next decision, Escape, the role panels, creation and deletion.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Menus/MenuDifficultyIndicator.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "PlayMenuSaveFixture.h"
#include "Support/MenuStateFiles.h"

namespace GAME {
namespace {

class PlayMenuScreenTest : public PlayMenuSaveFixture
{
protected:
    // The new screen is fully built before the assignment destroys the old one. A test that opens
    // twice therefore resets `screen` first; otherwise the old screen would write its state file
    // only after the new one had read it.
    MenuPlayMenu& Open(int mode = MenuPlayMenu::kModeCampaign)
    {
        screen = std::make_unique<MenuPlayMenu>(nullptr, nullptr, host, mode);
        return *screen;
    }
    std::string StatePath(bool campaign) const { return PlayMenuStateFile::GetPath(Game::GetSaveDataFolder(), campaign); }
    // A frame: the screen's update, then its drawing (headless).
    void Frame()
    {
        screen->Update();
        screen->Render(nullptr);
    }
    static InputDevice::ButtonEvent Escape()
    {
        InputDevice::ButtonEvent event;
        event.key = kKeyEscape;
        return event;
    }

    // Declared before `screen` and so destroyed after it: a closing screen still needs the host's
    // choices and game information to write its state file.
    RecordingPlayMenuHost host;
    std::unique_ptr<MenuPlayMenu> screen;
};

// The creation window opens by itself only when both conditions hold, campaign mode and no
// character. Each of the other two rows breaks one of them.
TEST_F(PlayMenuScreenTest, AnEmptyCampaignOpensTheCreationWindowAtOnce)
{
    struct Case {
        const char* what;
        bool character;
        int mode;
        bool window;
    };
    // The rows share one save folder and nothing is removed between them, so the row that writes a
    // character has to come last.
    const Case cases[] = {
        {"campaign, no character", false, MenuPlayMenu::kModeCampaign, true},
        {"custom, no character", false, MenuPlayMenu::kModeCustom, false},
        {"campaign with a character", true, MenuPlayMenu::kModeCampaign, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.character)
            Write("Ava");
        MenuPlayMenu& menu = Open(c.mode);
        EXPECT_EQ(menu.GetNewCharacterWindow() != nullptr, c.window);
        EXPECT_EQ(host.choices.campaign, c.mode == MenuPlayMenu::kModeCampaign);
        // The Delete button follows the presence of a character, whatever the mode: it is hidden
        // in both of the first two rows.
        EXPECT_EQ(menu.GetDeleteButton()->IsVisible(), c.character);
        screen.reset();
    }
}

TEST_F(PlayMenuScreenTest, TheStateFileIsReadOnOpeningAndWrittenOnClosing)
{
    Write("Ann");
    Write("Bob");
    // Each stored value differs from what an opening without a file would give, so a field that
    // was not read shows up below. The defaults are role 0, internet 1 and the first character,
    // Ann.
    PlayMenuStateFields stored;
    stored.networkRole = 2;
    stored.internet = 0;
    stored.playerName = u"Bob";
    stored.maxPlayers = 9;
    ASSERT_TRUE(MenuStateFiles::WritePlayMenu(StatePath(true), stored));

    MenuPlayMenu& menu = Open();
    EXPECT_EQ(host.choices.networkRole, 2);
    EXPECT_EQ(host.choices.internet, 0);
    // The stored 9 is above the upper limit and is clamped to 6 while the file is read.
    EXPECT_EQ(host.info.GetMaxPlayers(), 6u);
    ASSERT_TRUE(menu.GetCharacters().HasSelection());
    // The stored name moves the selection from Ann, the first in the list, to Bob, and the host's
    // game information takes the name of the selected character.
    EXPECT_EQ(menu.GetCharacters().GetSelected()->name, u"Bob");
    EXPECT_EQ(host.info.GetPlayerName(), u"Bob");
    EXPECT_TRUE(menu.GetRoleToggle(2)->IsChecked());
    ASSERT_NE(menu.GetNetworkPanel(), nullptr);
    EXPECT_TRUE(menu.GetNetworkToggle(0)->IsChecked());
    EXPECT_FALSE(menu.GetNetworkToggle(1)->IsChecked());

    // The choice of this visit is what the file holds afterwards; the
    // custom mode's file is another.
    menu.OnButtonEvent(menu.GetRoleToggle(1));
    // Destroying the screen is what writes the file; no call to save comes before it.
    screen.reset();
    PlayMenuChoices reread;
    GameInfo rereadInfo;
    ASSERT_EQ(PlayMenuStateFile::Load(StatePath(true), reread, rereadInfo), PlayMenuStateFile::LoadResult::Complete);
    EXPECT_EQ(reread.networkRole, 1);
    EXPECT_EQ(rereadInfo.GetPlayerName(), u"Bob");
    EXPECT_FALSE(std::filesystem::exists(StatePath(false)));
}

// The stored name is compared exactly. Were case ignored, "BOB" would match Bob at index 1 instead
// of leaving Ann at index 0.
TEST_F(PlayMenuScreenTest, AStoredNameOfAnotherCaseLeavesTheFirstCharacterSelected)
{
    Write("Ann");
    Write("Bob");
    PlayMenuStateFields stored;
    stored.playerName = u"BOB";
    ASSERT_TRUE(MenuStateFiles::WritePlayMenu(StatePath(true), stored));
    MenuPlayMenu& menu = Open();
    EXPECT_EQ(menu.GetCharacters().GetSelectedIndex(), 0);

    // A file ending after the internet flag keeps the selection too.
    screen.reset();
    stored.playerName = u"Bob";
    // Only the role and the internet flag reach the file now, so the name set on the line above is
    // not in it and cannot select Bob.
    stored.fieldCount = 2;
    // This has to follow the reset: closing the first screen writes the same file and would
    // overwrite these contents.
    ASSERT_TRUE(MenuStateFiles::WritePlayMenu(StatePath(true), stored));
    EXPECT_EQ(Open().GetCharacters().GetSelectedIndex(), 0);
}

// Mode and role choose the view: 0 for joining in the campaign, 1 for joining in a custom game, 2
// for a custom game played alone, and 3 for the campaign played alone or hosted. The difficulty
// each row ends with depends on the view as well as on the stored value.
TEST_F(PlayMenuScreenTest, DifficultyViewsFollowModeRoleAndCompletedDifficulty)
{
    Write("Ava");
    struct Case {
        const char* what;
        int mode;
        int role;
        int completed;
        unsigned storedDifficulty;
        int view;
        unsigned difficulty;
        bool indicators[3];      // checked (views 0 and 1)
        bool buttonsVisible[3];  // views 2 and 3
    };
    const int campaign = MenuPlayMenu::kModeCampaign;
    const int custom = MenuPlayMenu::kModeCustom;
    // In the campaign the completed difficulty counts. Joining with 1 completed raises the stored
    // 0 to 1, and playing alone with 0 completed lowers the stored 2 to 0 and shows one button.
    // Custom games keep the stored 2 although nothing is completed, and show all three buttons.
    const Case cases[] = {
        {"campaign join", campaign, 1, 1, 0, 0, 1, {true, true, false}, {}},
        {"custom join", custom, 1, 0, 2, 1, 2, {true, true, true}, {}},
        {"custom single", custom, 0, 0, 2, 2, 2, {}, {true, true, true}},
        {"campaign single, lowered", campaign, 0, 0, 2, 3, 0, {}, {true, false, false}},
        {"campaign host, unlocked", campaign, 2, 1, 1, 3, 1, {}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlayMenu& menu = Open(c.mode);
        // Opening fills the host from the state file, which earlier rows may have written, so the
        // row's values are set afterwards and Refresh applies them.
        host.choices.networkRole = c.role;
        host.choices.greatestDifficultyCompleted = c.completed;
        host.info.SetDifficulty(c.storedDifficulty);
        menu.Refresh();
        EXPECT_EQ(menu.GetDifficultyView(), c.view);
        EXPECT_EQ(host.info.GetDifficulty(), c.difficulty);
        const float gameY = 84.0f;
        // Both panels exist in every view. The one in use stands 121 below gameY, and the other is
        // told by its position, with a y under -900, not by a visibility flag.
        if (c.view <= 1) {
            EXPECT_FLOAT_EQ(menu.GetIndicatorPanel()->GetPosition().y, gameY + 121.0f);
            EXPECT_LT(menu.GetDifficultyPanel()->GetPosition().y, -900.0f);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(menu.GetDifficultyIndicator(i)->IsChecked(), c.indicators[i]) << i;
            // Clicking an indicator changes nothing.
            InputDevice::MouseEvent click;
            click.type = InputDevice::MouseEvent::TypeLeftDown;
            const Rect& at = menu.GetDifficultyIndicator(2)->GetPosition();
            // One unit in from the corner puts the click inside the indicator, so it is not
            // ignored merely for missing it.
            click.x = at.x + 1.0f;
            click.y = at.y + 1.0f;
            menu.GetDifficultyIndicator(2)->HandleMouseEvent(click);
            EXPECT_EQ(menu.GetDifficultyIndicator(2)->IsChecked(), c.indicators[2]);
        } else {
            EXPECT_LT(menu.GetIndicatorPanel()->GetPosition().y, -900.0f);
            EXPECT_FLOAT_EQ(menu.GetDifficultyPanel()->GetPosition().y, gameY + 121.0f);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(menu.GetDifficultyButton(i)->IsVisible(), c.buttonsVisible[i]) << i;
                // The buttons mark just the current difficulty, unlike the indicators, which are
                // checked from 0 up to it: difficulty 1 gives one checked button but two checked
                // indicators.
                EXPECT_EQ(menu.GetDifficultyButton(i)->IsChecked(), static_cast<unsigned>(i) == c.difficulty) << i;
            }
            // A hidden difficulty button does nothing.
            for (int i = 0; i < 3; ++i)
                if (!c.buttonsVisible[i]) {
                    // The event goes straight to the menu, past any mouse handling that would skip
                    // a hidden button, so the menu itself has to refuse it.
                    menu.OnButtonEvent(menu.GetDifficultyButton(i));
                    EXPECT_EQ(host.info.GetDifficulty(), c.difficulty);
                }
        }
        screen.reset();
    }
}

// Refresh uses up the completed-level flag: it raises the difficulty one step, copies the result
// to the host and clears the flag, so that a later Refresh does not raise it again.
TEST_F(PlayMenuScreenTest, ACompletedLevelRaisesTheGameDifficultyOnce)
{
    Write("Ava");
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCustom);
    ASSERT_NE(gGameEngine, nullptr);
    struct Case {
        GameDifficulty before, after;
    };
    // Epic moves up to Legendary. Legendary is the top and stays, but the flag is cleared all the
    // same.
    for (const Case c : {Case{GameDifficultyEpic, GameDifficultyLegendary},
                         Case{GameDifficultyLegendary, GameDifficultyLegendary}}) {
        gGameEngine->SetGameDifficulty(c.before);
        // The difficulty is held both by the engine and by the host's game information. They start
        // equal here, and both must show the new value after the refresh.
        host.info.SetDifficulty(static_cast<unsigned>(c.before));
        gGameEngine->SetPlayerCompletedLevel(true);
        menu.Refresh();
        EXPECT_EQ(gGameEngine->GetGameDifficulty(), c.after);
        EXPECT_EQ(host.info.GetDifficulty(), static_cast<unsigned>(c.after));
        EXPECT_FALSE(gGameEngine->GetPlayerCompletedLevel());
    }
}

// Playing alone or hosting over LAN asks the host for state 8, and joining over LAN asks for state
// 4. The internet flag counts only when the role is not 0, as the first row shows.
TEST_F(PlayMenuScreenTest, NextGoesWhereRoleAndNetworkSay)
{
    Write("Ava");
    struct Case {
        const char* what;
        int role, internet;
        std::vector<int> states;
        const char* message;
        bool multiPlayer;
    };
    const Case cases[] = {
        {"single, internet flag ignored", 0, 1, {8}, "", false},
        {"host over LAN", 2, 0, {8}, "", true},
        {"join over LAN", 1, 0, {4}, "", false},
        // No matchmaking service here: both internet paths fail at once.
        {"join over the internet", 1, 1, {}, "tagMenuError13", false},
        {"host over the internet", 2, 1, {}, "tagMenuError13", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlayMenu& menu = Open();
        // The host is shared by all rows, so the states and flags left by the previous row are
        // cleared; a true flag below can then only come from this row's Next.
        host.states.clear();
        host.info.SetIsMultiPlayer(false);
        host.info.SetIsServer(false);
        host.choices.networkRole = c.role;
        host.choices.internet = c.internet;
        menu.Refresh();
        Frame();
        ASSERT_TRUE(menu.GetNextButton()->IsVisible());
        menu.OnButtonEvent(menu.GetNextButton());
        // A failed internet start must queue its message without asking for any state, so the
        // player stays on this menu.
        EXPECT_EQ(host.states, c.states);
        EXPECT_EQ(menu.GetQueuedMessage(), c.message);
        // Nothing may be left waiting: null is expected on the LAN paths and also after an
        // internet start that failed.
        EXPECT_EQ(menu.GetInternetStart(), nullptr);
        // The server flags are checked only for playing alone and hosting, so multiPlayer in the
        // two join rows is not looked at. Hosting over the internet expects both flags to be set
        // even though the start itself failed.
        if (c.role != 1) {
            EXPECT_TRUE(host.info.GetIsServer());
            EXPECT_EQ(host.info.GetIsMultiPlayer(), c.multiPlayer);
        }
        screen.reset();
    }
}

TEST_F(PlayMenuScreenTest, NextNeedsASelectedCharacter)
{
    // Custom mode is used because an empty campaign would open the creation window over the screen
    // at once.
    MenuPlayMenu& menu = Open(MenuPlayMenu::kModeCustom);
    Frame();
    EXPECT_FALSE(menu.GetNextButton()->IsVisible());
    // The button is hidden, but the event is sent to the menu directly: without a selected
    // character it must ask for no state.
    menu.OnButtonEvent(menu.GetNextButton());
    EXPECT_TRUE(host.states.empty());
}

// Three presses peel off one layer each: the focus of the name box, then the creation window, then
// the menu itself. The empty campaign supplies the open window.
TEST_F(PlayMenuScreenTest, EscapeClosesTheCreationWindowElseGoesBack)
{
    MenuPlayMenu& menu = Open();
    ASSERT_NE(menu.GetNewCharacterWindow(), nullptr);
    // The focused name box takes the first press: it only lets go.
    ASSERT_TRUE(menu.GetNameBox()->HasFocus());
    EXPECT_TRUE(menu.HandleKeyEvent(Escape()));
    ASSERT_NE(menu.GetNewCharacterWindow(), nullptr);
    EXPECT_FALSE(menu.GetNameBox()->HasFocus());
    EXPECT_TRUE(menu.HandleKeyEvent(Escape()));
    EXPECT_EQ(menu.GetNewCharacterWindow(), nullptr);
    // The press that closed the window must not also leave the menu, and closing it creates no
    // character.
    EXPECT_TRUE(host.states.empty());
    EXPECT_EQ(menu.GetCharacters().GetCount(), 0);
    EXPECT_TRUE(menu.HandleKeyEvent(Escape()));
    // With no window left, Escape asks for state 1, and it is the only state asked for in the
    // whole test.
    EXPECT_EQ(host.states, std::vector<int>{1});
}

// The network panel exists only while the role calls for it. When it is gone the getter returns
// null, so code that uses the panel has to check for that.
TEST_F(PlayMenuScreenTest, RoleChangesBuildAndRemoveTheNetworkPanel)
{
    Write("Ava");
    MenuPlayMenu& menu = Open();
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    EXPECT_EQ(host.choices.networkRole, 2);
    ASSERT_NE(menu.GetNetworkPanel(), nullptr);
    // The two network toggles exclude each other: pressing 0 stores internet 0 and unchecks 1.
    menu.OnButtonEvent(menu.GetNetworkToggle(0));
    EXPECT_EQ(host.choices.internet, 0);
    EXPECT_TRUE(menu.GetNetworkToggle(0)->IsChecked());
    EXPECT_FALSE(menu.GetNetworkToggle(1)->IsChecked());
    menu.OnButtonEvent(menu.GetRoleToggle(0));
    EXPECT_EQ(menu.GetNetworkPanel(), nullptr);
    // Just one role toggle stays checked, so going from role 2 to role 0 has to uncheck toggle 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(menu.GetRoleToggle(i)->IsChecked(), i == 0);
}

TEST_F(PlayMenuScreenTest, CreatingThroughTheWindowSelectsTheNewCharacter)
{
    Write("Ann");
    MenuPlayMenu& menu = Open();
    // With a single character there is nothing to step to, and the button is absent (null), not
    // merely hidden.
    EXPECT_EQ(menu.GetPreviousCharacterButton(), nullptr);
    menu.OnButtonEvent(menu.GetNewButton());
    ASSERT_NE(menu.GetNewCharacterWindow(), nullptr);
    // The name is still empty, and Create stays hidden until something has been typed.
    EXPECT_FALSE(menu.GetCreateButton()->IsVisible());

    // A taken name in another case: the message, the window stays.
    // What the box tells its listeners after a change.
    auto type = [&](const std::u16string& text) {
        menu.GetNameBox()->SetText(text);
        menu.OnEditBoxEvent(menu.GetNameBox());
    };
    // The name is taken, since Ann exists and case does not count here, yet Create appears: the
    // clash is found only when the button is pressed.
    type(u"ANN");
    EXPECT_TRUE(menu.GetCreateButton()->IsVisible());
    menu.OnButtonEvent(menu.GetCreateButton());
    EXPECT_EQ(menu.GetQueuedMessage(), "tagMenuError38");
    ASSERT_NE(menu.GetNewCharacterWindow(), nullptr);

    // The name is cleaned in two steps. The box turns the tab into a space, giving " Mia ", and
    // creation then trims both ends, giving "Mia".
    type(u"\tMia ");
    EXPECT_EQ(menu.GetNameBox()->GetText(), u" Mia ");
    menu.OnButtonEvent(menu.GetGenderToggle(1));
    EXPECT_TRUE(host.info.GetGender());
    menu.OnButtonEvent(menu.GetCreateButton());
    EXPECT_EQ(menu.GetNewCharacterWindow(), nullptr);
    // Ann and Mia: the refused "ANN" added nothing to the list.
    ASSERT_EQ(menu.GetCharacters().GetCount(), 2);
    EXPECT_EQ(menu.GetCharacters().GetSelected()->name, u"Mia");
    EXPECT_EQ(host.info.GetPlayerName(), u"Mia");
    // Two characters: the previous and next buttons are there.
    EXPECT_NE(menu.GetPreviousCharacterButton(), nullptr);
    EXPECT_NE(menu.GetNextCharacterButton(), nullptr);

    // Reopened: the name is empty again, the gender stays.
    menu.OnButtonEvent(menu.GetNewButton());
    EXPECT_TRUE(menu.GetNameBox()->GetText().empty());
    // The typed name is also kept apart from the edit box, so both copies have to be emptied when
    // the window opens again.
    EXPECT_TRUE(menu.GetNewCharacter().GetTypedName().empty());
    EXPECT_TRUE(menu.GetGenderToggle(1)->IsChecked());
    EXPECT_FALSE(menu.GetGenderToggle(0)->IsChecked());
}

// Delete only asks. The character goes after the question's own OK button has been pressed, and
// the frames in between let the menu show the question and act on the answer.
TEST_F(PlayMenuScreenTest, DeletingTheOnlyCharacterAfterAYesLeavesNoSelection)
{
    Write("Ava");
    MenuPlayMenu& menu = Open();
    menu.OnButtonEvent(menu.GetDeleteButton());
    Frame();
    auto* question = menu.GetActiveMessageBox();
    ASSERT_NE(question, nullptr);
    question->OnButtonEvent(question->GetOkButton());
    Frame();
    Frame();
    EXPECT_EQ(menu.GetCharacters().GetCount(), 0);
    EXPECT_FALSE(menu.GetCharacters().HasSelection());
    EXPECT_FALSE(menu.GetDeleteButton()->IsVisible());
    EXPECT_FALSE(menu.GetNextButton()->IsVisible());
    // The character's folder must be gone from disk too, not just its entry from the list.
    EXPECT_FALSE(std::filesystem::exists(Game::GetCharacterFolder("Ava", true)));
    // Without a character there is no figure to turn, and the rotate button is absent instead of
    // hidden.
    EXPECT_EQ(menu.GetRotateLeftButton(), nullptr);
}

} // namespace
} // namespace GAME
