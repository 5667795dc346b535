// The in-game menu: pausing, its buttons, the exit question and its answer.
// Saving for real is in the program's own tests below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Support/FakeClock.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

class WindowExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnpauseGameTime();
        LocalizationManager::Instance()->AddTagToMap(std::u16string(u"tagGameSaveFailed=Not saved: %t0"), "test",
                                                     false);
        exit = static_cast<UIWindowExit*>(hud.GetWindow(HudWindow::Exit));
        ASSERT_NE(exit, nullptr);
        hud.SetWindow(HudWindow::ItemSpawn, &itemCodes);
    }
    void TearDown() override
    {
        hud.SetWindow(HudWindow::ItemSpawn, nullptr);
        UnpauseGameTime();
    }

    void Click(UITextButton& button) { exit->OnButtonEvent(UIButtonListener::EventClicked, &button); }
    DialogManager& Dialogs() { return rules.GetDialogManager(); }

    GameEngine rules;
    ScopedGameEngine current{rules};
    UIPlayerHud hud;
    UIWindowExit* exit = nullptr;
    UIWindow itemCodes;
};

// Shown over a single-player game it pauses game time; resuming, Escape or
// the HUD hiding it go on with it.
TEST_F(WindowExitTest, ShowingPausesTheGameAndResumingGoesOn)
{
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        exit->SetVisible(true);
        ASSERT_TRUE(exit->IsVisible());
        EXPECT_TRUE(IsGameTimePaused());
        EXPECT_TRUE(hud.IsPaused());
        if (way == 0)
            Click(exit->GetResumeButton());
        else if (way == 1)
            EXPECT_TRUE(exit->HandleEscape());
        else
            hud.HideExitWindow();
        EXPECT_FALSE(exit->IsVisible());
        EXPECT_FALSE(IsGameTimePaused());
    }
    EXPECT_FALSE(exit->HandleEscape()) << "hidden: Escape is not its";
}

// Exit asks first, on the top layer, for party 8, and the window stays; No
// (or closing the question) leaves the game paused under the window.
TEST_F(WindowExitTest, ExitAsksAndNoLeavesTheWindowOpen)
{
    exit->SetVisible(true);
    Click(exit->GetExitButton());
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    const DialogManager::Dialog& question = Dialogs().PeekTopDialog();
    EXPECT_EQ(question.type, 1);
    EXPECT_EQ(question.party, UIWindowExit::kPartyExitGame);
    EXPECT_TRUE(question.first) << "top layer";
    EXPECT_TRUE(question.second) << "modal";
    EXPECT_TRUE(exit->IsVisible());

    Dialogs().RemoveTopDialog();
    Dialogs().AddResponse({UIWindowExit::kPartyExitGame, false});
    exit->Update(16);
    EXPECT_EQ(Dialogs().GetNumResponsesFor(UIWindowExit::kPartyExitGame), 0) << "the answer was taken";
    EXPECT_TRUE(exit->IsVisible());
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_FALSE(exit->IsExiting());
}

// Without a game to save, saving tells the player it failed instead of
// saying it saved; a yes to the exit question then keeps the player in.
TEST_F(WindowExitTest, AFailedSaveIsToldAndKeepsThePlayerIn)
{
    exit->SetVisible(true);
    Click(exit->GetSaveButton());
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    EXPECT_EQ(Dialogs().PeekTopDialog().party, UIWindowExit::kPartyGameSaved);
    EXPECT_EQ(Dialogs().PeekTopDialog().text, u"Not saved: Player.chr");
    Dialogs().RemoveTopDialog();

    Dialogs().AddResponse({UIWindowExit::kPartyExitGame, true});
    exit->Update(16);
    EXPECT_TRUE(exit->IsVisible()) << "not left with the progress unsaved";
    EXPECT_FALSE(exit->IsExiting());
    EXPECT_EQ(Dialogs().GetNumDialog(), 1);
}

// Import shows the item-code window, which then gets the mouse; hiding the
// menu hides it too. The options button hides the menu and opens the options.
TEST_F(WindowExitTest, ImportAndOptionsOpenTheirWindows)
{
    exit->SetVisible(true);
    Click(exit->GetImportButton());
    EXPECT_TRUE(itemCodes.IsVisible());
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    EXPECT_FALSE(exit->HandleMouseEvent(press, Vec2(), nullptr)) << "the item codes get the mouse";
    itemCodes.SetVisible(false);
    EXPECT_TRUE(exit->HandleMouseEvent(press, Vec2(), nullptr)) << "the menu takes every click while shown";
    Click(exit->GetImportButton());
    Click(exit->GetResumeButton());
    EXPECT_FALSE(itemCodes.IsVisible());

    exit->SetVisible(true);
    Click(exit->GetOptionsButton());
    EXPECT_FALSE(exit->IsVisible());
    EXPECT_TRUE(hud.IsOptionsWindowShown());
    EXPECT_TRUE(IsGameTimePaused()) << "the options keep the game paused";
}

// The real program on the demo: Escape, Save, then Exit and Yes.
class WindowExitProgramTest : public ProgramFixture
{
protected:
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(50);
            game->RunPass();
        }
    }
    UIWindowExit* ExitWindow()
    {
        InGameUI* screen = game->GetInGameUI();
        return screen != nullptr ? static_cast<UIWindowExit*>(screen->GetPlayerHud()->GetWindow(HudWindow::Exit))
                                 : nullptr;
    }

    FakeClock clock;
};

// Save writes the character and says so; two saves say it twice. Exit and
// Yes save the character and the quests and leave for the main menu.
TEST_F(WindowExitProgramTest, SaveThenExitLeavesForTheMainMenuWithTheGameSaved)
{
    InstallDemo();
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    const std::filesystem::path character = Game::GetPlayerFolder(hero) + "Player.chr";
    UIWindowExit* exit = ExitWindow();
    ASSERT_NE(exit, nullptr);
    game->GetInGameUI()->GetPlayerHud()->ShowExitWindow();
    ASSERT_TRUE(exit->IsVisible());
    std::filesystem::remove(character);

    DialogManager& dialogs = gGameEngine->GetDialogManager();
    dialogs.Clear();
    exit->OnButtonEvent(UIButtonListener::EventClicked, &exit->GetSaveButton());
    exit->OnButtonEvent(UIButtonListener::EventClicked, &exit->GetSaveButton());
    EXPECT_TRUE(std::filesystem::exists(character));
    ASSERT_EQ(dialogs.GetNumDialog(), 2);
    EXPECT_EQ(dialogs.PeekTopDialog().party, UIWindowExit::kPartyGameSaved);
    dialogs.Clear();

    std::filesystem::remove(character);
    exit->OnButtonEvent(UIButtonListener::EventClicked, &exit->GetExitButton());
    dialogs.RemoveTopDialog();
    dialogs.AddResponse({UIWindowExit::kPartyExitGame, true});
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(character)) << "saved on the way out";
    EXPECT_FALSE(exit->IsVisible());
    for (int frame = 0; frame < 40 && game->GetInGameUI() != nullptr; ++frame)
        Frames(1);
    EXPECT_EQ(game->GetInGameUI(), nullptr) << "back in the menus";
    ASSERT_NE(game->GetMenuManager(), nullptr);
    EXPECT_FALSE(IsGameTimePaused()) << "the menus' clocks run again after the paused exit menu";
}

// A character file that cannot be replaced (a folder in its place): the
// player is told which file, and a confirmed exit stays in the game.
TEST_F(WindowExitProgramTest, AnUnwritableSaveKeepsThePlayerInTheGame)
{
    InstallDemo();
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    const std::filesystem::path character = Game::GetPlayerFolder(hero) + "Player.chr";
    std::filesystem::remove(character);
    std::filesystem::create_directories(character / "blocked");
    std::ofstream(character / "blocked" / "file") << "x";

    UIWindowExit* exit = ExitWindow();
    ASSERT_NE(exit, nullptr);
    game->GetInGameUI()->GetPlayerHud()->ShowExitWindow();
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    dialogs.Clear();
    exit->OnButtonEvent(UIButtonListener::EventClicked, &exit->GetSaveButton());
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    const std::u16string told = dialogs.PeekTopDialog().text;
    EXPECT_NE(told.find(u"Player.chr"), std::u16string::npos) << std::string(told.begin(), told.end());
    EXPECT_EQ(told.find(u"saved."), std::u16string::npos) << "not the saved message";
    dialogs.Clear();

    exit->OnButtonEvent(UIButtonListener::EventClicked, &exit->GetExitButton());
    dialogs.RemoveTopDialog();
    dialogs.AddResponse({UIWindowExit::kPartyExitGame, true});
    Frames(5);
    EXPECT_NE(game->GetInGameUI(), nullptr) << "still playing";
    EXPECT_TRUE(exit->IsVisible());
    EXPECT_FALSE(game->IsExitToMainMenuRequested());
    std::filesystem::remove_all(character);
}

} // namespace
} // namespace GAME
