// The application's reactions to game events, sent through the event
// manager as the engine and the rules send them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Net/Connections/DisconnectEvent.h"
#include "Game/Rules/GameEvents.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

class EventHandlerTest : public ProgramFixture
{
protected:
    static void Send(const GameEvent& event) { EventManager::Get()->Send(&event, event.eventId); }
};

TEST_F(EventHandlerTest, ADisconnectionLeavesForTheMenusWithTheFirstReason)
{
    StartGame();
    Send(GameEvent_Disconnect("tagMenuError15"));
    EXPECT_TRUE(game->IsExitToMainMenuRequested());
    // A second disconnection before the teardown keeps the first tag.
    Send(GameEvent_Disconnect("tagMenuError16"));
    game->RunPass();
    EXPECT_FALSE(game->IsExitToMainMenuRequested());
    {
        MenuMessageBox* shown = game->GetMenuManager()->GetMenuWindow().GetActiveMessageBox();
        ASSERT_NE(shown, nullptr) << "the reason is shown on the main menu";
        EXPECT_EQ(shown->GetText(), MenuMessageBox(nullptr, nullptr, "tagMenuError15", false).GetText());
    }
}

TEST_F(EventHandlerTest, AScreenFadeNeedsTheInGameInterface)
{
    StartGame();
    GameEvent_ScreenFade fade;
    fade.fadeMilliseconds = 1500;
    fade.blackoutMilliseconds = 250;
    fade.color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // In the menus nothing fades, and nothing breaks.
    Send(fade);

    auto* ui = new InGameUI(game->GetCursorSet());
    game->SetInGameUI(ui);
    Send(fade);
    ASSERT_EQ(ui->GetScreenFadeCount(), 1);
    const InGameUI::ScreenFade& started = ui->GetLastScreenFade();
    EXPECT_EQ(started.fadeMilliseconds, 1500);
    EXPECT_EQ(started.blackoutMilliseconds, 250);
    EXPECT_FLOAT_EQ(started.color.green, 0.2f);
    EXPECT_TRUE(started.fadeIn);
}

} // namespace
} // namespace GAME
