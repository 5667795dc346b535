// The map window: dragging pans, the buttons zoom, centre and pulse the
// legend, closing forgets the pan, and the window stands aside while
// another main window is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Hud/PlayerHudFixture.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIMapWindow.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

// The map window's records: a 600 x 380 window, centred on the screen, its
// default place at the screen's right edge; a 400 x 300 pane at (16, 48);
// 20-pixel buttons, the zoom-in button inside the pane at (384, 56).
class MapWindowTest : public PlayerHudFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
        // No button shares this size, so DrawnBackground can pick the background out of the drawn
        // rectangles by 600 x 380 alone.
        WriteTexture("InGameUI/Test/Map.tex", 600, 380);
        WriteTexture("InGameUI/Test/Small.tex", 20, 20);
        const std::string dir = "Records/InGameUI/DetailMap/";
        records.Record(dir + "DetailMap.dbr", {{"windowDefaultX", 0},
                                               {"windowDefaultY", 0},
                                               {"windowDefaultExtentX", 600},
                                               {"windowDefaultExtentY", 380},
                                               {"windowScreenAlignmentX", std::string("Right")},
                                               {"windowScreenAlignmentY", std::string("Top")},
                                               {"slideTime", 1000},
                                               {"MapPaneX", 16},
                                               {"MapPaneY", 48},
                                               {"MapPaneWidth", 400},
                                               {"MapPaneHeight", 300}});
        records.Record(dir + "BackgroundImage.dbr", {{"bitmapName", std::string("InGameUI/Test/Map.tex")}});
        auto button = [this, &dir](const std::string& name, int x, int y) {
            records.Record(dir + name, {{"bitmapNameUp", std::string("InGameUI/Test/Small.tex")},
                                        {"bitmapNameDown", std::string("InGameUI/Test/Small.tex")},
                                        {"bitmapPositionX", x},
                                        {"bitmapPositionY", y}});
        };
        button("ZoomInButton.dbr", 384, 56);
        button("ZoomOutButton.dbr", 384, 84);
        button("CenterButton.dbr", 384, 112);
        button("CloseButton.dbr", 570, 10);
        button("IconButtonMerchant.dbr", 432, 234);
        ASSERT_NO_FATAL_FAILURE(Start());
        // Windows made after this begin at zoom 40, and the distances in the tests rest on it: 160
        // units over 400 pixels is 0.4 units a pixel.
        engine->GetOptions()->SetFloat(Options::mapZoom, 40.0f);
    }

    // The wheel value is a position, not a step: the window takes the movement from the difference
    // to the last event, so each event must carry a value that follows on from the one before.
    static Mouse Event(int type, float x, float y, bool held, int wheel = 0)
    {
        Mouse event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.left = held ? 1 : 0;
        event.wheel = wheel;
        return event;
    }

    // A point of the window, in window units.
    Vec2 At(UIMapWindow& window, float x, float y) const
    {
        // The rectangle is read at each call, so a point has to be taken again once the window has
        // moved.
        return Vec2(window.GetWindowRect().x + x, window.GetWindowRect().y + y);
    }

    // Where the 600 x 380 background was drawn; (-1, -1) when it was not.
    Vec2 DrawnBackground(UIMapWindow& window)
    {
        Clear();
        window.Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        for (const Rect& rect : DrawnRects())
            if (rect.width == 600.0f && rect.height == 380.0f)
                return Vec2(rect.x, rect.y);
        return Vec2(-1.0f, -1.0f);
    }

    // With the wheel value unchanged there is no wheel movement, so the presses and drags sent
    // here cannot alter the zoom through it.
    void Send(UIMapWindow& window, int type, const Vec2& point, bool held)
    {
        UIWidget* taker = nullptr;
        // The wheel stays where Open left it.
        window.HandleMouseEvent(Event(type, point.x, point.y, held, -1), Vec2(), &taker);
    }

    // A shown window at its centred place.
    void Open(UIMapWindow& window)
    {
        window.LoadFromRecord(UIMapWindow::kRecord);
        window.SetVisible(true);
        window.Update(0);
        UIWidget* taker = nullptr;
        // The wheel's first position is remembered, not turned into zoom.
        window.HandleMouseEvent(Event(Mouse::TypeState, 0, 0, false, -1), Vec2(), &taker);
    }
};

TEST_F(MapWindowTest, DraggingPansByTheMouseMovementInWorldUnitsAndReleasingKeepsIt)
{
    UIMapWindow window;
    Open(window);
    // On a screen 1024 wide the centred window begins at (1024 - 600) / 2 = 212.
    ASSERT_EQ(window.GetWindowRect().x, 212.0f);
    ASSERT_EQ(window.GetMap().GetZoom(), 40.0f);

    // 400 pixels show 160 units across, 300 pixels 120 units down.
    Send(window, Mouse::TypeLeftDown, At(window, 100, 100), true);
    EXPECT_TRUE(window.IsDragging());
    // 100 pixels right and 30 down, at 0.4 units a pixel, make a drag of 40 and 12.
    Send(window, Mouse::TypeState, At(window, 200, 130), true);
    EXPECT_FLOAT_EQ(window.GetDrag().x, 40.0f);
    EXPECT_FLOAT_EQ(window.GetDrag().z, 12.0f);
    // Update hands the map the movement while the button is still held; the release then moves it
    // from the drag into the window's pan and leaves the drag at 0.
    window.Update(16);
    EXPECT_FLOAT_EQ(window.GetMap().GetPan().x, 40.0f);
    Send(window, Mouse::TypeLeftUp, At(window, 200, 130), false);
    EXPECT_FALSE(window.IsDragging());
    EXPECT_FLOAT_EQ(window.GetPan().x, 40.0f);
    EXPECT_FLOAT_EQ(window.GetPan().z, 12.0f);
    EXPECT_EQ(window.GetDrag().x, 0.0f);

    // A second drag adds to the first.
    Send(window, Mouse::TypeLeftDown, At(window, 100, 100), true);
    // No move event comes between press and release, so the release itself must count the
    // movement: 50 pixels left is -20, and 40 - 20 = 20.
    Send(window, Mouse::TypeLeftUp, At(window, 50, 100), false);
    EXPECT_FLOAT_EQ(window.GetPan().x, 20.0f);

    // A press outside the pane drags nothing.
    Send(window, Mouse::TypeLeftDown, At(window, 500, 100), true);
    EXPECT_FALSE(window.IsDragging());
}

TEST_F(MapWindowTest, ButtonsInsideThePaneZoomWithoutDraggingAndTheWheelZoomsToo)
{
    UIMapWindow window;
    Open(window);
    // 40 + 30 = 70. A zoom-in press then takes 15 off, to 55, and a zoom-out press puts it back.
    window.GetMap().ZoomBy(30.0f);
    ASSERT_EQ(window.GetMap().GetTargetZoom(), 70.0f);

    // The point lies in the button and also in the pane, which spans 16 to 416 across and 48 to
    // 348 down, so the button must get the press first or a drag would start.
    Send(window, Mouse::TypeLeftDown, At(window, 394, 66), true);
    EXPECT_FALSE(window.IsDragging());
    EXPECT_EQ(window.GetMap().GetTargetZoom(), 55.0f);
    Send(window, Mouse::TypeLeftUp, At(window, 394, 66), false);
    Send(window, Mouse::TypeLeftDown, At(window, 394, 94), true);
    EXPECT_FALSE(window.IsDragging());
    EXPECT_EQ(window.GetMap().GetTargetZoom(), 70.0f);
    Send(window, Mouse::TypeLeftUp, At(window, 394, 94), false);

    // The wheel's position fell by 250: zoom out by 5.
    UIWidget* taker = nullptr;
    // 50 of wheel position make one unit of zoom: from -1 to -251 is 250, and 70 + 250 / 50 = 75.
    window.HandleMouseEvent(Event(Mouse::TypeWheelDown, 0, 0, false, -251), Vec2(), &taker);
    EXPECT_FLOAT_EQ(window.GetMap().GetTargetZoom(), 75.0f);
    // A hidden window only remembers where the wheel is.
    window.SetVisible(false);
    window.HandleMouseEvent(Event(Mouse::TypeWheelDown, 0, 0, false, -1000), Vec2(), &taker);
    window.SetVisible(true);
    // Only the 50 from -1000 to -1050 count, which gives 76. Measured from -251 instead, the
    // movement would be 799 and the zoom nearly 91.
    window.HandleMouseEvent(Event(Mouse::TypeWheelUp, 0, 0, false, -1050), Vec2(), &taker);
    EXPECT_FLOAT_EQ(window.GetMap().GetTargetZoom(), 76.0f);
}

TEST_F(MapWindowTest, TheLegendPulsesItsKindForASecondAndCentringOrClosingForgetsThePan)
{
    UIMapWindow window;
    Open(window);
    // The number passed in and the kind returned agree only in part: 7 stays 7, but 9 gives 10 and
    // 11 gives 13, so one must not be used for the other.
    EXPECT_EQ(UIMapWindow::LegendKind(7), 7);
    EXPECT_EQ(UIMapWindow::LegendKind(9), 10);
    EXPECT_EQ(UIMapWindow::LegendKind(11), 13);

    // This point is on the merchant button at (432, 234) and right of the pane, so the click
    // starts the pulse of kind 7 and no drag.
    Send(window, Mouse::TypeLeftDown, At(window, 440, 240), true);
    Send(window, Mouse::TypeLeftUp, At(window, 440, 240), false);
    EXPECT_EQ(window.GetPulseTimer(7), 1000);
    window.Update(300);
    EXPECT_EQ(window.GetPulseTimer(7), 700);
    // 300 + 800 runs 100 past the end; the timer stops at 0 instead of going to -100.
    window.Update(800);
    EXPECT_EQ(window.GetPulseTimer(7), 0);
    EXPECT_EQ(window.GetPulseTimer(2), 0);

    // Each call leaves a pan to be forgotten. A failed assertion in the lambda leaves only the
    // lambda, so the test itself would go on.
    auto drag = [&] {
        Send(window, Mouse::TypeLeftDown, At(window, 100, 100), true);
        Send(window, Mouse::TypeLeftUp, At(window, 150, 100), false);
        ASSERT_NE(window.GetPan().x, 0.0f);
    };
    drag();
    EXPECT_FALSE(window.HandleAction(27, false, false, false));
    EXPECT_TRUE(window.HandleAction(UIMapWindow::kCenterMapAction, false, false, false));
    EXPECT_EQ(window.GetPan().x, 0.0f);

    drag();
    EXPECT_TRUE(window.HandleEscape());
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.GetPan().x, 0.0f);
    EXPECT_FALSE(window.HandleEscape());
    // The window's own pan is already 0; showing and updating it again checks that the map
    // receives that 0 and not the old pan.
    window.SetVisible(true);
    window.Update(16);
    EXPECT_EQ(window.GetMap().GetPan().x, 0.0f);
}

TEST_F(MapWindowTest, TheWindowStandsAsideWhileAnotherMainWindowIsOpenAndSlidesBackAfter)
{
    UIPlayerHud hud;
    hud.LoadLayout();
    UIMapWindow* window = hud.GetMapWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(hud.GetWindow(HudWindow::Map), window);
    hud.ShowWindow(HudWindow::Map, true);
    // A slide still running would keep the window away from its centre, so it is ended before the
    // position is read.
    window->StopSlide();
    window->Update(0);
    const Vec2 centred = window->GetCentredPosition();
    EXPECT_EQ(centred, Vec2(212, 194));
    EXPECT_EQ(window->GetWindowRect().x, 212.0f);

    EXPECT_EQ(DrawnBackground(*window), Vec2(212, 194));

    hud.ShowWindow(HudWindow::Quest, true);
    ASSERT_TRUE(hud.IsAnyWindowOpen());
    // The place aside is the record's default, right and top: 1024 - 600 = 424 across and 0 down.
    window->Update(16);
    EXPECT_EQ(window->GetWindowRect().x, 424.0f);
    EXPECT_EQ(window->GetWindowRect().y, 0.0f);
    EXPECT_EQ(DrawnBackground(*window), Vec2(424, 0)) << "drawn where it stands aside";

    hud.ShowWindow(HudWindow::Quest, false);
    hud.SlideMapWindow(true);
    // A quarter of the 1000 ms has passed, so three quarters of the way is left: 212 + 159 = 371
    // across, and 48.5 of the 194 down.
    window->Update(250);
    EXPECT_FLOAT_EQ(window->GetWindowRect().x, 212.0f + 0.75f * 212.0f);
    EXPECT_FLOAT_EQ(window->GetWindowRect().y, 194.0f * 0.25f);
    const Vec2 sliding = DrawnBackground(*window);
    // Half a pixel of tolerance allows for drawing at whole pixels, such as 48.5 at 48 or 49.
    EXPECT_NEAR(sliding.x, 212.0f + 0.75f * 212.0f, 0.5f);
    EXPECT_NEAR(sliding.y, 194.0f * 0.25f, 0.5f);
    window->Update(750);
    EXPECT_FLOAT_EQ(window->GetWindowRect().x, 212.0f);
    // The slide ended after 250 + 750 ms; a further update must not carry the window past its
    // centre.
    window->Update(16);
    EXPECT_FLOAT_EQ(window->GetWindowRect().x, 212.0f);
}

// The journal and the party window, like the trade window, stop the map's slide while they
// are shown and start it over from its beginning when they are hidden.
TEST_F(MapWindowTest, TheJournalAndThePartyWindowStopTheSlideAndStartItOverWhenHidden)
{
    UIPlayerHud hud;
    hud.LoadLayout();
    UIMapWindow* window = hud.GetMapWindow();
    ASSERT_NE(window, nullptr);
    for (HudWindow other : {HudWindow::Quest, HudWindow::Party}) {
        SCOPED_TRACE(static_cast<int>(other));
        ASSERT_NE(hud.GetWindow(other), nullptr);
        hud.ShowWindow(HudWindow::Map, true);
        window->StartSlide();
        // Using up 100 ms first tells starting over from going on: a resumed slide would have 100
        // less than the full time left.
        window->Update(100);
        ASSERT_EQ(window->GetSlideRemaining(), window->GetSlideTime() - 100);
        hud.ShowWindow(other, true);
        ASSERT_TRUE(hud.GetWindow(other)->IsVisible());
        // Here -1 means that no slide is running.
        EXPECT_EQ(window->GetSlideRemaining(), -1) << "stopped while shown";
        hud.ShowWindow(other, false);
        EXPECT_EQ(window->GetSlideRemaining(), window->GetSlideTime()) << "started over when hidden";
        hud.ShowWindow(HudWindow::Map, false);
    }
}

} // namespace
} // namespace GAME
