// The notices above the toolbar on the headless device, over the HUD of the
// HUD tests' layout with the notice box's pieces of our own.
#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UINotificationWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "PlayerHudFixture.h"
#include "Support/NullCanvas.h"
#include "Support/TestFont.h"

namespace GAME {
namespace {

class NotificationWindowTest : public PlayerHudFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
        WriteTexture("InGameUI/NotificationPointer.tex", 16, 24);
        WriteTexture("InGameUI/NotificationBottom01.tex", 280, 10);
        WriteTexture("InGameUI/NotificationMiddle01.tex", 280, 20);
        WriteTexture("InGameUI/NotificationTop01.tex", 280, 12);
        records.Record("Records/Test/Notice/Style.dbr", TestFontStyle(16));
        records.Record(UINotificationWindow::kTextRecord, {{"style", std::string("Records/Test/Notice/Style.dbr")}});
        records.Record(UINotificationWindow::kRecord, {{"windowDefaultX", 300},
                                                       {"windowDefaultY", 600},
                                                       {"windowDefaultExtentX", 280},
                                                       {"windowDefaultExtentY", 40}});
        ASSERT_NO_FATAL_FAILURE(StartWithHero());
        LocalizationManager::Instance()->AddTagToMap(std::u16string(u"SimpleStringFormat=%s0"), "test", false);
        LocalizationManager::Instance()->AddTagToMap(std::u16string(u"tagBraced={^y}Level {up}"), "test", false);
        hud = std::make_unique<UIPlayerHud>();
        hud->LoadLayout();
        window = static_cast<UINotificationWindow*>(hud->GetWindow(HudWindow::Notification));
        ASSERT_NE(window, nullptr);
        hud->SetWindow(HudWindow::Skills, &skills);
    }
    void TearDown() override
    {
        if (hud)
            hud->SetWindow(HudWindow::Skills, nullptr);
        hud.reset();
        PlayerHudFixture::TearDown();
    }

    void Draw()
    {
        Clear();
        window->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    }
    // The drawn rectangles of the pointer's size.
    int PointersDrawn() const
    {
        int count = 0;
        for (const Rect& rect : DrawnRects())
            if (rect.width == 16.0f && rect.height == 24.0f)
                ++count;
        return count;
    }
    InputDevice::MouseEvent Press(float x, float y) const
    {
        InputDevice::MouseEvent event;
        event.type = InputDevice::MouseEvent::TypeLeftDown;
        event.x = x;
        event.y = y;
        return event;
    }

    std::unique_ptr<UIPlayerHud> hud;
    UINotificationWindow* window = nullptr;
    UIWindow skills;
};

// The text and pointer fade in over 250 ms, stay until 10 s and fade out
// by 11 s; the box itself stays opaque throughout.
TEST_F(NotificationWindowTest, ANoticeFadesInHoldsAndFadesOutWhileTheBoxStaysOpaque)
{
    rules->AddUINotification(1, u"hello", false);
    window->Update(0);
    ASSERT_TRUE(window->IsShowing());
    struct Step
    {
        int advance;
        float alpha;
    };
    const Step steps[] = {{100, 0.4f}, {150, 1.0f}, {9750, 1.0f}, {500, 0.5f}, {500, 0.0f}};
    for (const Step& step : steps) {
        window->Update(step.advance);
        SCOPED_TRACE(window->GetElapsed());
        EXPECT_NEAR(window->GetAlpha(), step.alpha, 0.01f);
        if (step.alpha > 0.0f) {
            Draw();
            int opaquePieces = 0;
            for (const NullDeviceCall& call : Shapes())
                if (RectOf(call).width == 280.0f && ColorOf(call).alpha == 1.0f)
                    ++opaquePieces;
            EXPECT_EQ(opaquePieces, 3);
        }
    }
    window->Update(1);
    EXPECT_FALSE(window->IsShowing());
}

// A click on a skills notice opens the skills window and the next notice
// starts at once; a kind-6 notice has no pointer and a click only dismisses
// it; nor does kind 4, which belongs to no button, point anywhere.
TEST_F(NotificationWindowTest, AClickOpensTheNoticesWindowAndTheNextStarts)
{
    rules->AddUINotification(5, u"skills", false);
    rules->AddUINotification(6, u"experience", false);
    rules->AddUINotification(4, u"four", false);
    window->Update(0);
    window->Update(300);
    Draw();
    EXPECT_EQ(PointersDrawn(), 1);
    EXPECT_TRUE(window->HandleMouseEvent(Press(310.0f, 595.0f), Vec2(), nullptr));
    EXPECT_TRUE(skills.IsVisible()) << "the skills window opened";
    window->Update(0);
    ASSERT_TRUE(window->IsShowing());
    EXPECT_EQ(window->GetKind(), 6);
    window->Update(300);
    Draw();
    EXPECT_EQ(PointersDrawn(), 0);
    skills.SetVisible(false);
    EXPECT_TRUE(window->HandleMouseEvent(Press(310.0f, 595.0f), Vec2(), nullptr));
    EXPECT_FALSE(skills.IsVisible());
    EXPECT_FALSE(window->IsShowing());

    window->Update(0);
    EXPECT_EQ(window->GetKind(), 4);
    window->Update(300);
    Draw();
    EXPECT_EQ(PointersDrawn(), 0);
    EXPECT_FALSE(window->HandleMouseEvent(Press(10.0f, 10.0f), Vec2(), nullptr)) << "outside the box";
}

// Braces never show, and each line wraps at 250 pixels (31 characters of
// the test font).
TEST_F(NotificationWindowTest, BracesAreRemovedAndLinesWrapAt250Pixels)
{
    rules->AddUINotificationTag(1, "tagBraced", false);
    window->Update(0);
    EXPECT_EQ(window->BuildLines(), (std::vector<std::u16string>{u"^yLevel up"}));
    window->Dismiss();
    window->Update(0);
    rules->AddUINotification(1, u"aaaa bbbb cccc dddd eeee ffff gggg hhhh", false);
    window->Update(0);
    const std::vector<std::u16string> lines = window->BuildLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], u"gggg hhhh");
}

} // namespace
} // namespace GAME
