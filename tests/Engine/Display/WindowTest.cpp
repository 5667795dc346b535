/*
 * Checks an application window against SDL's dummy video driver, so no real screen is needed. The
 * fixture opens the window, registers a counting handler and queues synthetic messages; nothing is
 * delivered until the test pumps the window, whose false result means that the run is over. Sizes,
 * frames and focus are read straight from the window, while full-screen toggles and activation
 * changes are read from the handler's counts. Two facts outlive a single window and tie tests to
 * the process: whether a screen saver is allowed, and the countdown of moves that wakes the screen
 * saver.
 */
#include "Engine/Display/EWindow.h"
#include "Engine/Display/WindowEventHandler.h"
#include "Engine/Platform/SdlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace GAME {
namespace {

// Counts the calls that the window makes. Tests clear it by assigning a fresh value in place,
// which keeps its address and so the pointer that the window was given.
struct RecordingHandler : WindowEventHandler
{
    void ToggleFullscreen() override { ++toggles; }
    void HandleDeactivate() override { ++deactivations; }
    void HandleActivate() override { ++activations; }

    int toggles = 0;
    int deactivations = 0;
    int activations = 0;
};

class WindowTest : public ::testing::Test
{
protected:
    // SDL reads this variable when its video part starts, so it must be set before a window is
    // made. The last argument overrides a driver already chosen in the environment.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // Calling this again initialises the same object anew, which several tests use to start each
    // case with a new window. A failed ASSERT leaves only this helper, so the calling test still
    // runs on.
    void Open(EWindow::Style style, void* parent = nullptr)
    {
        ASSERT_TRUE(window.Initialize("Window test", 640, 480, nullptr, style, parent));
        window.SetEventHandler(&handler);
    }

    // Queues a message without handling it: its effect shows after the next ProcessMessages. The
    // message carries the current system window, so Open has to come first.
    void Post(WindowMessageType type, uint32_t key = 0, bool alt = false, int button = 0)
    {
        WindowMessage message;
        message.type = type;
        message.window = window.GetSystemWindow();
        message.key = key;
        message.alt = alt;
        message.button = button;
        ASSERT_TRUE(SdlWindow::PostMessage(message));
    }

    // Declared before the window so that it is destroyed after it; the window is given a pointer
    // to this object.
    RecordingHandler handler;
    EWindow window;
};

TEST_F(WindowTest, InitializeSizesAndCentresTheWindow)
{
    Open(EWindow::StyleWindowed);
    EXPECT_NE(window.GetSystemWindow(), nullptr);
    EXPECT_EQ(window.GetStyle(), EWindow::StyleWindowed);
    EXPECT_EQ(window.GetClientWidth(), 640);
    EXPECT_EQ(window.GetClientHeight(), 480);
    int screenWidth = 0;
    int screenHeight = 0;
    ASSERT_TRUE(SdlWindow::GetDesktopSize(window.GetSystemWindow(), screenWidth, screenHeight));
    EXPECT_EQ(window.GetX(), (screenWidth - 640) / 2);
    EXPECT_EQ(window.GetY(), (screenHeight - 480) / 2);

    window.SetSize(800, 600, EWindow::StyleResizable);
    EXPECT_EQ(window.GetStyle(), EWindow::StyleResizable);
    EXPECT_EQ(window.GetClientWidth(), 800);
    EXPECT_EQ(window.GetClientHeight(), 600);

    // A screen saver keeps the window it has.
    window.SetSize(320, 200, EWindow::StyleScreenSaver);
    EXPECT_EQ(window.GetStyle(), EWindow::StyleScreenSaver);
    EXPECT_EQ(window.GetClientWidth(), 800);

    window.Destroy();
    EXPECT_EQ(window.GetSystemWindow(), nullptr);
}

// A window asked larger than the screen is shrunk to the screen's usable area
// (the whole desktop in full screen) with its shape kept, so the picture
// shown in it is not squashed; a size that fits is kept.
TEST_F(WindowTest, AWindowLargerThanTheScreenIsShrunkToItWithItsShapeKept)
{
    Open(EWindow::StyleWindowed);
    int usableWidth = 0;
    int usableHeight = 0;
    ASSERT_TRUE(SdlWindow::GetUsableSize(window.GetSystemWindow(), usableWidth, usableHeight));
    int desktopWidth = 0;
    int desktopHeight = 0;
    ASSERT_TRUE(SdlWindow::GetDesktopSize(window.GetSystemWindow(), desktopWidth, desktopHeight));
    // The cases below use 100 as a side that fits and subtract 10 from the usable size, which
    // needs a screen clearly larger than that.
    ASSERT_GT(usableWidth, 100);
    ASSERT_GT(usableHeight, 100);

    struct Case
    {
        const char* name;
        int width;
        int height;
        EWindow::Style style;
        int expectedWidth;
        int expectedHeight;
    };
    // Both sides are scaled by the factor of the side that overflows more. Twice too wide means
    // one half, so 100 becomes 50; at full height an odd half is rounded up, as 767 / 2 gives 384.
    const Case cases[] = {
        {"twice too wide", usableWidth * 2, 100, EWindow::StyleWindowed, usableWidth, 50},
        {"twice too high", 100, usableHeight * 2, EWindow::StyleResizable, 50, usableHeight},
        {"too wide at full height: half as high", usableWidth * 2, usableHeight, EWindow::StyleWindowed, usableWidth,
         (usableHeight + 1) / 2},
        {"twice the screen", usableWidth * 2, usableHeight * 2, EWindow::StyleWindowed, usableWidth, usableHeight},
        {"full screen, twice the desktop", desktopWidth * 2, desktopHeight * 2, EWindow::StyleFullScreen,
         desktopWidth, desktopHeight},
        {"fits", usableWidth - 10, usableHeight - 10, EWindow::StyleWindowed, usableWidth - 10, usableHeight - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.SetSize(c.width, c.height, c.style);
        EXPECT_EQ(window.GetClientWidth(), c.expectedWidth);
        EXPECT_EQ(window.GetClientHeight(), c.expectedHeight);
    }

    // Made too large, it starts shrunk, of its asked shape to a pixel, and
    // centred on the screen.
    const int askedWidth = usableWidth + 300;
    const int askedHeight = usableHeight + 200;
    EWindow large;
    ASSERT_TRUE(large.Initialize("Too large", askedWidth, askedHeight, nullptr, EWindow::StyleWindowed, nullptr));
    const int width = large.GetClientWidth();
    const int height = large.GetClientHeight();
    EXPECT_LE(width, usableWidth);
    EXPECT_LE(height, usableHeight);
    EXPECT_TRUE(width == usableWidth || height == usableHeight) << width << " x " << height;
    // Compares the two shapes by cross products, without division. Rounding one side to a pixel
    // may shift the products by up to one asked side: with 1024 x 768 usable, 1324 x 968 becomes
    // 1024 x 749, and 1024 * 968 differs from 749 * 1324 by 444, below 1324.
    EXPECT_LE(std::abs(width * askedHeight - height * askedWidth), std::max(askedWidth, askedHeight))
        << width << " x " << height;
    EXPECT_GE(large.GetX(), 0);
    EXPECT_GE(large.GetY(), 0);
}

TEST_F(WindowTest, AShownWindowOfAHeadlessDriverIsActive)
{
    // No window manager hands out the focus here: the program's own window
    // has it whenever it shows.
    Open(EWindow::StyleWindowed);
    EXPECT_TRUE(window.IsActive());
    window.Show(false);
    EXPECT_FALSE(window.IsActive());
    window.Show(true);
    EXPECT_TRUE(window.IsActive());
}

TEST_F(WindowTest, EachStyleGetsItsFrame)
{
    struct Case
    {
        EWindow::Style style;
        unsigned frame;
    };
    // Windowed: title bar, fixed size. Resizable: a sizing frame. Full
    // screen: no decoration. The screen savers: borderless and topmost.
    // Other values are frame bits themselves, less the topmost bit, which
    // sizing never applies.
    const Case cases[] = {
        {EWindow::StyleWindowed, WindowFrameDecorated},
        {EWindow::StyleResizable, WindowFrameResizable},
        {EWindow::StyleFullScreen, WindowFrameBorderless},
        {EWindow::StyleScreenSaver, WindowFrameBorderless | WindowFrameTopMost},
        {static_cast<EWindow::Style>(WindowFrameBorderless | WindowFrameTopMost), WindowFrameBorderless},
        {static_cast<EWindow::Style>(WindowFrameResizable | WindowFrameTopMost), WindowFrameResizable},
    };
    for (const Case& c : cases) {
        // Each style needs a newly made window, since changing the style of the existing one would
        // leave its frame as it was under this driver.
        Open(c.style);
        // The dummy video driver cannot reframe a window once made, so this
        // shows the frame that the window was made with.
        EXPECT_EQ(window.GetFrame(), c.frame) << "style " << c.style;
        EXPECT_EQ(window.GetStyle(), c.style);
        EXPECT_EQ(window.GetClientWidth(), 640);
        EXPECT_EQ(window.GetClientHeight(), 480);
    }
}

TEST_F(WindowTest, PumpRunsUntilTheWindowCloses)
{
    Open(EWindow::StyleWindowed);
    // Pumped twice, because an empty queue must keep the loop running however often it is asked.
    EXPECT_TRUE(window.ProcessMessages());
    EXPECT_TRUE(window.ProcessMessages());

    Post(WindowMessageType::Close);
    EXPECT_FALSE(window.ProcessMessages());
    EXPECT_NE(window.GetSystemWindow(), nullptr) << "closing ends the loop, the program destroys the window";

    // Initialising again starts a new run.
    Open(EWindow::StyleWindowed);
    EXPECT_TRUE(window.ProcessMessages());
    // Asking the window directly must end the run just as the posted Close message did above.
    window.Close();
    EXPECT_FALSE(window.ProcessMessages());
}

TEST_F(WindowTest, AltEnterTogglesFullScreen)
{
    struct Case
    {
        uint32_t key;
        bool alt;
        int toggles;
    };
    // Codes 28 and 106 toggle only together with alt: 28 alone gives 0 toggles, and so do 56 and
    // 30 with alt held.
    const Case cases[] = {{28, true, 1}, {106, true, 1}, {28, false, 0}, {56, true, 0}, {30, true, 0}};
    for (const Case& c : cases) {
        Open(EWindow::StyleWindowed);
        handler = RecordingHandler();
        Post(WindowMessageType::KeyDown, c.key, c.alt);
        EXPECT_TRUE(window.ProcessMessages());
        EXPECT_EQ(handler.toggles, c.toggles) << c.key << " alt " << c.alt;
    }
}

TEST_F(WindowTest, WindowChangesReachTheHandler)
{
    struct Case
    {
        WindowMessageType type;
        int deactivations;
        int activations;
    };
    // Minimizing is the one change here that deactivates. Restoring, maximizing, moving and
    // resizing each activate once, and losing the focus calls neither method for a normal window.
    const Case cases[] = {
        {WindowMessageType::Minimized, 1, 0}, {WindowMessageType::Restored, 0, 1},
        {WindowMessageType::Maximized, 0, 1}, {WindowMessageType::Moved, 0, 1},
        {WindowMessageType::Resized, 0, 1},   {WindowMessageType::FocusLost, 0, 0},
    };
    Open(EWindow::StyleWindowed);
    for (const Case& c : cases) {
        handler = RecordingHandler();
        Post(c.type);
        EXPECT_TRUE(window.ProcessMessages());
        EXPECT_EQ(handler.deactivations, c.deactivations) << static_cast<int>(c.type);
        EXPECT_EQ(handler.activations, c.activations) << static_cast<int>(c.type);
    }

    // Without a handler the messages are still handled.
    window.SetEventHandler(nullptr);
    Post(WindowMessageType::Minimized);
    Post(WindowMessageType::KeyDown, 28, true);
    EXPECT_TRUE(window.ProcessMessages());
}

TEST_F(WindowTest, OnlyFullScreenKeepsTheScreenSaverAway)
{
    Open(EWindow::StyleWindowed);
    EXPECT_TRUE(SdlWindow::IsScreenSaverAllowed());
    Open(EWindow::StyleFullScreen);
    EXPECT_FALSE(SdlWindow::IsScreenSaverAllowed());
    // Leaves full screen by resizing the existing window, so the permission has to follow a change
    // of style as well as a new window.
    window.SetSize(640, 480, EWindow::StyleResizable);
    EXPECT_TRUE(SdlWindow::IsScreenSaverAllowed());
}

TEST_F(WindowTest, ScreenSaverClosesOnTheTwentyFifthMoveOfTheProcess)
{
    // No other test of this program moves over a screen saver, so the
    // process's count is whole here.
    Open(EWindow::StyleScreenSaver);
    // The whole trace depends on this start: 25 less 22 moves less one lost focus leaves 2. The
    // next move leaves 1 and keeps the window open, and the one after it closes the window.
    ASSERT_EQ(EWindow::GetScreenSaverWakeCountdown(), 25);
    for (int i = 0; i < 22; ++i)
        Post(WindowMessageType::MouseMove);
    // Losing the focus counts as a move.
    Post(WindowMessageType::FocusLost);
    EXPECT_TRUE(window.ProcessMessages());
    EXPECT_EQ(EWindow::GetScreenSaverWakeCountdown(), 2);

    // A new screen saver does not start the count again.
    Open(EWindow::StyleScreenSaver);
    EXPECT_EQ(EWindow::GetScreenSaverWakeCountdown(), 2);
    Post(WindowMessageType::MouseMove);
    EXPECT_TRUE(window.ProcessMessages());
    Post(WindowMessageType::MouseMove);
    EXPECT_FALSE(window.ProcessMessages());
}

TEST_F(WindowTest, ScreenSaverClosesOnAnyKeyOrButton)
{
    struct Case
    {
        WindowMessageType type;
        uint32_t key;
        int button;
        bool closes;
    };
    // Buttons 0, 1 and 2 close the screen saver while 3 does not, and a key closes it when
    // pressed, not when released.
    const Case cases[] = {
        {WindowMessageType::KeyDown, 30, 0, true},        {WindowMessageType::MouseButtonDown, 0, 0, true},
        {WindowMessageType::MouseButtonDown, 0, 1, true}, {WindowMessageType::MouseButtonDown, 0, 2, true},
        {WindowMessageType::MouseButtonDown, 0, 3, false}, {WindowMessageType::KeyUp, 30, 0, false},
    };
    for (const Case& c : cases) {
        Open(EWindow::StyleScreenSaver);
        Post(c.type, c.key, false, c.button);
        EXPECT_EQ(window.ProcessMessages(), !c.closes) << static_cast<int>(c.type) << " " << c.button;
    }
}

TEST_F(WindowTest, PreviewCoversItsParentAndClosesOnNothing)
{
    EWindow parent;
    ASSERT_TRUE(parent.Initialize("Parent", 300, 200, nullptr, EWindow::StyleWindowed, nullptr));
    Open(EWindow::StyleScreenSaverPreview, parent.GetSystemWindow());
    EXPECT_EQ(window.GetClientWidth(), 300);
    EXPECT_EQ(window.GetClientHeight(), 200);
    EXPECT_EQ(window.GetX(), 0);
    EXPECT_EQ(window.GetY(), 0);

    // Thirty moves exceed the 25 that close a full screen saver, so a preview that counted them
    // would end here. The key and button that follow would also close a full one.
    for (int i = 0; i < 30; ++i)
        Post(WindowMessageType::MouseMove);
    Post(WindowMessageType::KeyDown, 30);
    Post(WindowMessageType::MouseButtonDown);
    EXPECT_TRUE(window.ProcessMessages());

    // A direct request to close is still obeyed, so the program that shows the preview can end it.
    Post(WindowMessageType::Close);
    EXPECT_FALSE(window.ProcessMessages());
}

} // namespace
} // namespace GAME
