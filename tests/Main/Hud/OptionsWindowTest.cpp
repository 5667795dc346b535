// The settings during play: the options screen inside the HUD's options window, reached from
// the exit window, over a paused game.
#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Main/App/Game.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIOptionsWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

class OptionsWindowTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_NE(EnterWorld(&clock), nullptr);
        ui = game->GetInGameUI();
        hud = ui->GetPlayerHud();
        window = hud->GetOptionsWindow();
        exitWindow = static_cast<UIWindowExit*>(hud->GetWindow(HudWindow::Exit));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(hud->GetWindow(HudWindow::Options), window);
    }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }
    // Escape opens the exit window; its Options button the options.
    void OpenFromExitWindow()
    {
        hud->ShowExitWindow();
        ASSERT_TRUE(exitWindow->IsVisible());
        exitWindow->OnButtonEvent(UIButtonListener::EventClicked, &exitWindow->GetOptionsButton());
        ASSERT_TRUE(window->IsVisible());
        ASSERT_NE(window->GetScreen(), nullptr);
    }

    FakeClock clock;
    InGameUI* ui = nullptr;
    UIPlayerHud* hud = nullptr;
    UIOptionsWindow* window = nullptr;
    UIWindowExit* exitWindow = nullptr;
};

TEST_F(OptionsWindowTest, ShownFromTheExitWindowOverAPausedGameWithAnInertToolbar)
{
    OpenFromExitWindow();
    EXPECT_FALSE(exitWindow->IsVisible());
    Frames(3);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_EQ(window->GetScreen()->GetManager(), nullptr);

    // Neither the toolbar's buttons nor the window keys open anything.
    hud->OnButtonEvent(UIButtonListener::EventPressed, hud->GetWindowButton(1));
    hud->OnButtonEvent(UIButtonListener::EventClicked, hud->GetWindowButton(1));
    hud->HandleAction(1, false, false, false);
    Frames(1);
    EXPECT_FALSE(hud->GetCharacterWindow()->IsVisible());
    EXPECT_TRUE(window->IsVisible());
}

// The screen's own close (here: nothing changed, then its close button) ends the window at the
// HUD's next update; the screen goes exactly once and the exit window comes back.
TEST_F(OptionsWindowTest, TheScreensDoneReportClosesTheWindowAtTheNextUpdate)
{
    OpenFromExitWindow();
    MenuOptionsMenu* screen = window->GetScreen();
    screen->OnButtonEvent(screen->GetCloseButton());
    ASSERT_TRUE(screen->IsDone());
    EXPECT_TRUE(window->IsVisible()) << "not before the HUD's update";
    hud->Update(0);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetScreen(), nullptr);
    EXPECT_TRUE(exitWindow->IsVisible());
    EXPECT_TRUE(IsGameTimePaused()) << "the exit window keeps the game paused";
    window->CloseWhenDone();
    Frames(2);
    EXPECT_FALSE(window->IsVisible());
}

// Keys applied in the options are the game's at once when the window closes, by Escape or by
// the screen; keys changed but not applied are not.
TEST_F(OptionsWindowTest, ClosingPutsTheAppliedKeysIntoTheGame)
{
    constexpr int kQuestWindow = 3;
    const int before = ui->GetKeyBindings().GetKey(kQuestWindow, 1);
    const struct
    {
        bool apply;
        bool byEscape;
        int key;
    } cases[] = {{true, true, 30}, {false, true, 24}, {true, false, 24}};
    int expected = before;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.key);
        OpenFromExitWindow();
        MenuOptionsMenu* screen = window->GetScreen();
        screen->GetKeyMap()->Bind(entry.key, kQuestWindow, 1);
        screen->ShowApplyButtons(true);
        if (entry.apply) {
            screen->Apply();
            expected = entry.key;
        }
        if (entry.byEscape) {
            EXPECT_TRUE(hud->HandleEscape());
        } else {
            screen->RequestClose();
            Frames(1);
        }
        EXPECT_FALSE(window->IsVisible());
        EXPECT_TRUE(exitWindow->IsVisible());
        EXPECT_EQ(ui->GetKeyBindings().GetKey(kQuestWindow, 1), expected);
        EXPECT_EQ(ui->GetKeyBindings().GetAction(expected), kQuestWindow);
        hud->HideExitWindow();
    }
}

} // namespace
} // namespace GAME
