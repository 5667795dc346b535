// The notification box in the program on the demo data set: "Journal updated" and the like show
// above the portrait, never over the life and mana bars.
#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIBar.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/ProgramFixture.h"

namespace GAME {
namespace {

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class DemoNotificationTest : public ProgramFixture
{
protected:
    FakeClock clock;
};

TEST_F(DemoNotificationTest, TheJournalsNoticeLeavesTheLifeAndManaBarsClear)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    // As the quest window queues it when the journal changes.
    gGameEngine->AddUINotificationTag(1, "tagHudQuestButton", true);
    for (int frame = 0; frame < 10; ++frame) {
        clock.Advance(100);
        game->RunPass();
    }
    UIWindow* notice = hud->GetWindow(HudWindow::Notification);
    ASSERT_NE(notice, nullptr);
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->ClearCalls();
    notice->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    const std::vector<NullDeviceCall> pieces = control->GetCalls("DrawTexturedRect");
    ASSERT_FALSE(pieces.empty()) << "the notice is drawn";
    const Rect life = hud->GetHealthBar().GetBarRect();
    const Rect mana = hud->GetManaBar().GetBarRect();
    ASSERT_GT(life.width, 0.0f);
    for (const NullDeviceCall& piece : pieces) {
        const Rect drawn = RectOf(piece);
        EXPECT_FALSE(Overlap(drawn, life)) << "over the life bar at " << drawn.x << ", " << drawn.y;
        EXPECT_FALSE(Overlap(drawn, mana)) << "over the mana bar at " << drawn.x << ", " << drawn.y;
    }
}

} // namespace
} // namespace GAME
