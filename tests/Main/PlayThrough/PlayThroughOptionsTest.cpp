// The play-through's options step inside the test's own process: in the world, Escape opens
// the game menu, its Options button the settings; on the key page the character window's first
// key is clicked and A pressed; Apply closes the settings, Escape the menu, and A then opens the
// character window. Keyboard and mouse go through SDL's own queue.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "Engine/Display/EWindow.h"
#include "Main/App/Game.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/UIOptionsWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MenuKeyBindingList.h"
#include "Main/Menus/MenuOptionsMenu.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/PlayThrough/InProcessPlay.h"

namespace GAME {
namespace {

constexpr int kOptionsStepCharacterAction = 1;
constexpr int kOptionsStepKeyA = 30;

class PlayThroughOptionsTest : public InProcessPlayTest
{
protected:
    static Vec2 Middle(const Rect& rect) { return Vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f); }
    // Waits a few frames at most for the condition.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = 20)
    {
        for (int frame = 0; frame < limit && !condition(); ++frame)
            Frame();
        return condition();
    }
};

TEST_F(PlayThroughOptionsTest, AKeyBoundOnTheOptionsScreenOpensTheCharacterWindow)
{
    ASSERT_NE(EnterWorld(&clock), nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    Frames(3);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    UIWindowCharacter* character = hud->GetCharacterWindow();
    auto* exitWindow = static_cast<UIWindowExit*>(hud->GetWindow(HudWindow::Exit));
    UIOptionsWindow* options = hud->GetOptionsWindow();

    TypeKey(SDL_SCANCODE_A);
    ASSERT_FALSE(character->IsVisible()) << "A is nobody's key yet";

    TypeKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return exitWindow->IsVisible(); })) << "Escape opened no game menu";
    UITextButton& optionsButton = exitWindow->GetOptionsButton();
    const Vec2 corner = optionsButton.GetScreenPosition(false);
    Click(Vec2(corner.x + optionsButton.GetSize().x / 2, corner.y + optionsButton.GetSize().y / 2));
    ASSERT_TRUE(FramesUntil([&] { return options->IsVisible(); })) << "the Options button opened nothing";

    MenuOptionsMenu* screen = options->GetScreen();
    ASSERT_NE(screen, nullptr);
    Click(Middle(screen->GetTabButton(MenuOptionsMenu::kKeyBindingPage)->GetPosition()));
    ASSERT_EQ(screen->GetCurrentPage(), screen->GetPage(MenuOptionsMenu::kKeyBindingPage));
    // The first key cell of the character window's row (the first row).
    const Rect& rows = screen->GetKeyList()->GetRowsRect();
    Click(Vec2(rows.x + MenuKeyBindingList::kActionWidth + MenuKeyBindingList::kKeyWidth * 0.5f,
               rows.y + 3.0f + 9.0f));
    ASSERT_TRUE(FramesUntil([&] { return screen->GetActiveMessageBox() != nullptr; })) << "no capture box";
    TypeKey(SDL_SCANCODE_A);
    ASSERT_TRUE(FramesUntil([&] { return !screen->IsCapturingKey(); }));
    EXPECT_EQ(screen->GetKeyMap()->GetKey(kOptionsStepCharacterAction, 0), kOptionsStepKeyA);

    ASSERT_TRUE(screen->AreApplyButtonsShown());
    Click(Middle(screen->GetApplyButton()->GetPosition()));
    ASSERT_TRUE(FramesUntil([&] { return !options->IsVisible(); })) << "Apply did not close the settings";
    EXPECT_TRUE(exitWindow->IsVisible()) << "the game menu comes back";

    TypeKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !exitWindow->IsVisible(); }));
    TypeKey(SDL_SCANCODE_A);
    EXPECT_TRUE(FramesUntil([&] { return character->IsVisible(); }, 5)) << "the new key opened nothing";
}

} // namespace
} // namespace GAME
