/*
 * Tests the scrolling widgets: the three-part bar, the scroll window with its bar and the
 * self-scrolling text. Most tests call Fill to get a loaded window with one child of a chosen
 * height, then drive it through its methods or through pointer events and time steps. They compare
 * the content's offset with the thumb's, since the window and its bar have to stay in step
 * whichever of them is moved. Drawing is checked through the calls the headless device records.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/Scrolling/UIThreePartBar.h"
#include "ScrollFixture.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

// A child of a given rectangle that remembers where it was last drawn.
class ScrollTestChild : public UIWidget
{
public:
    explicit ScrollTestChild(const Rect& rect) : rect(rect) {}
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& /*canvas*/, const Vec2& offset, float /*alpha*/) override
    {
        // The offset arrives with the scrolling already applied, so a test can read the child's
        // displacement from it.
        drawnAt = offset;
        ++renders;
    }
    Rect GetRect() override { return rect; }

    Rect rect;
    Vec2 drawnAt;
    int renders = 0;
};

class ScrollWindowTest : public ScrollFixture
{
protected:
    static constexpr const char* kBareWindow = "Records/UI/Scroll/Bare.dbr";
    // The bar begins where the content ends: the window's x of 10 plus its 200 without the bar.
    static constexpr float kBarX = 10.0f + 200.0f;
    static constexpr float kTop = 20.0f;

    void AddRecords() override
    {
        // No width and no scroll bar, for the case in which the window draws nothing.
        records.Record(kBareWindow, {{"positionX", 10}, {"positionY", 20}, {"width", 0}, {"height", 200}});
    }

    // A loaded window with one child reaching down to `bottom`, updated once.
    ScrollTestChild* Fill(UIScrollWindow& window, float bottom)
    {
        window.LoadFromRecord(kWindow);
        auto* child = new ScrollTestChild(Rect(0.0f, 0.0f, 50.0f, bottom));
        window.AddWidget(child);
        // The tests read the range and the thumb after this update; its 0 ms let no button delay
        // or repeat run.
        window.Update(0);
        return child;
    }
};

// The two ends keep their size and the middle takes what is left, so 17 leaves a middle of 1,
// while 10 is raised to 8 + 8 = 16. The raised length has to appear in the return value, in the
// out parameter and in the rectangle alike.
TEST_F(ScrollWindowTest, ThreePartBarStretchesItsMiddleButNeverBelowItsEnds)
{
    struct Case
    {
        int length;
        int reported;
    };
    // Ends 8 and 8.
    const Case cases[] = {{10, 16}, {16, 16}, {17, 17}, {200, 200}};
    for (const Case& c : cases) {
        UIVerticalThreePartBar bar;
        bar.LoadFromRecord(kTrack);
        // A value no length can have, so an out parameter left unwritten would show.
        int end = -1;
        EXPECT_EQ(bar.SetLength(c.length, end), c.reported) << c.length;
        EXPECT_EQ(end, c.reported) << c.length;
        EXPECT_EQ(bar.GetRect(), Rect(0.0f, 0.0f, 16.0f, static_cast<float>(c.reported))) << c.length;
    }

    // Drawn top to bottom; a middle of no length is left out.
    UIVerticalThreePartBar bar;
    bar.LoadFromRecord(kTrack);
    int end = 0;
    bar.SetLength(10, end);
    Clear();
    bar.Render(Canvas(), Vec2(3.0f, 4.0f), 1.0f);
    ASSERT_EQ(Shapes().size(), 2u);
    EXPECT_EQ(RectOf(Shapes()[0]), Rect(3.0f, 4.0f, 16.0f, 8.0f));
    EXPECT_EQ(RectOf(Shapes()[1]), Rect(3.0f, 12.0f, 16.0f, 8.0f));
    bar.SetLength(30, end);
    Clear();
    bar.Render(Canvas(), Vec2(3.0f, 4.0f), 1.0f);
    ASSERT_EQ(Shapes().size(), 3u);
    // 30 - 16 leaves 14 for the middle, which starts below the first end at 4 + 8 = 12 and puts
    // the last end at 12 + 14 = 26.
    EXPECT_EQ(RectOf(Shapes()[1]), Rect(3.0f, 12.0f, 16.0f, 14.0f));
    EXPECT_EQ(RectOf(Shapes()[2]), Rect(3.0f, 26.0f, 16.0f, 8.0f));
}

// The content is 300 high in a window of 200, so it can scroll by 100, and the thumb gets the
// visible share of its track, 168 * 200 / 300 = 112. That leaves the thumb a travel of 56, which
// stands for the whole 100: a fraction of 0.5 means 50 for the content and 28 for the thumb.
TEST_F(ScrollWindowTest, ChildrenTallerThanTheWindowGiveTheRangeAndTheThumb)
{
    UIScrollWindow window;
    Fill(window, 300.0f);
    UIScrollBar& bar = window.GetScrollBar();
    EXPECT_EQ(window.GetWindowRect(), Rect(10.0f, 20.0f, 200.0f, 200.0f));
    EXPECT_EQ(window.GetRect(), Rect(10.0f, 20.0f, 216.0f, 200.0f));
    ASSERT_EQ(bar.GetUsableLength(), 168);
    EXPECT_TRUE(window.IsBarShown());
    EXPECT_EQ(window.GetMaximumOffset(), 100);
    EXPECT_EQ(bar.GetThumbLength(), 168 * 2 / 3);

    bar.MoveThumbDown(1000);
    EXPECT_EQ(bar.GetThumbOffset(), 168 - 112) << "clamped to its travel";
    EXPECT_EQ(window.GetScrollOffset(), 100);
    bar.ScrollToTop();
    EXPECT_EQ(window.GetScrollOffset(), 0);

    window.SetScrollFraction(0.5f);
    EXPECT_EQ(window.GetScrollOffset(), 50);
    EXPECT_EQ(bar.GetThumbOffset(), 28) << "the thumb follows the window";
}

TEST_F(ScrollWindowTest, TheBarShowsOnlyForContentBelowTheWindowThatTheOwnerHasNotCalledFitting)
{
    struct Case
    {
        float bottom;
        int contentHeight;
        bool shown;
    };
    // A content height of -1 leaves the decision to the children, where 200 just fits and 200.5
    // already does not, so the bottom must not be rounded first. Any other value given here
    // overrides the children: 0 and 150 hide the bar over a child 300 high, 400 keeps it.
    const Case cases[] = {
        {200.0f, -1, false}, {200.5f, -1, true}, {300.0f, 0, false}, {300.0f, -1, true}, {300.0f, 150, false},
        {300.0f, 400, true},
    };
    for (const Case& c : cases) {
        UIScrollWindow window;
        Fill(window, c.bottom);
        window.SetContentHeight(c.contentHeight);
        EXPECT_EQ(window.IsBarShown(), c.shown) << c.bottom << ", content " << c.contentHeight;
    }
}

TEST_F(ScrollWindowTest, AThumbThatFillsItsTrackHasNoTravel)
{
    UIScrollWindow window;
    Fill(window, 300.0f);
    UIScrollBar& bar = window.GetScrollBar();
    // A thumb as long as the track leaves it nowhere to go: no offset, no
    // division by a travel of 0.
    bar.SetThumbFraction(1.0f);
    ASSERT_EQ(bar.GetThumbLength(), bar.GetUsableLength());
    bar.MoveThumbDown(10);
    EXPECT_EQ(bar.GetThumbOffset(), 0);
    EXPECT_EQ(bar.GetThumbFraction(), 0.0f);
    EXPECT_EQ(window.GetScrollOffset(), 0);
    // Here the window is asked to move instead of the bar; the thumb, which follows it, still has
    // to stay at 0.
    window.SetScrollFraction(1.0f);
    EXPECT_EQ(bar.GetThumbOffset(), 0);
}

TEST_F(ScrollWindowTest, AHeldDownButtonScrollsAtOnceThenRepeatsAfterItsDelay)
{
    UIScrollWindow window;
    // A range of 1000 - 200 = 800, far more than the presses below use up, so the end of the
    // content never stops the scrolling.
    Fill(window, 1000.0f);
    // The down button's top is the track's bottom less its 16.
    PointerTo(window, kBarX + 4.0f, kTop + 200.0f - 10.0f, LeftDown);
    EXPECT_EQ(window.GetScrollOffset(), 5) << "at once";

    std::vector<int> repeatedAt;
    int previous = window.GetScrollOffset();
    // Steps of 50 ms divide both the delay of 300 and the interval of 100, so each repeat falls
    // exactly on a step.
    for (int now = 50; now <= 650; now += 50) {
        window.Update(50);
        if (window.GetScrollOffset() != previous)
            repeatedAt.push_back(now);
        previous = window.GetScrollOffset();
    }
    EXPECT_EQ(repeatedAt, (std::vector<int>{300, 400, 500, 600}));
    // The press and the four repeats, 5 each.
    EXPECT_EQ(window.GetScrollOffset(), 25);

    PointerTo(window, kBarX + 4.0f, kTop + 200.0f - 10.0f, LeftUp);
    // Long enough for several repeats if the button still counted as held.
    window.Update(1000);
    EXPECT_EQ(window.GetScrollOffset(), 25) << "released";

    PointerTo(window, kBarX + 4.0f, kTop + 5.0f, LeftDown);
    EXPECT_EQ(window.GetScrollOffset(), 20) << "the up button";
    PointerTo(window, kBarX + 4.0f, kTop + 5.0f, LeftUp);
}

// A release puts the delay back to 300 ms and leaves the repeat interval where it was: after a
// hold let go before its first repeat the next repeats at 300 ms; after one let go 50 ms past a
// repeat, 50 of the 100 are left, and the next hold's first repeat comes 49 ms after its delay
// ran out (the update that ends the delay counts down the interval too).
TEST_F(ScrollWindowTest, EachHoldWaitsTheWholeDelayAndTheIntervalRunsOn)
{
    UIScrollWindow window;
    Fill(window, 1000.0f);
    // The same point on the down button for every hold: 10 above the window's bottom, within the
    // button's 16.
    const float x = kBarX + 4.0f, y = kTop + 200.0f - 10.0f;
    // Milliseconds into the hold at which it scrolled, the press itself at 0.
    const auto hold = [&](int forMs) {
        std::vector<int> scrolledAt;
        int previous = window.GetScrollOffset();
        PointerTo(window, x, y, LeftDown);
        if (window.GetScrollOffset() != previous)
            scrolledAt.push_back(0);
        previous = window.GetScrollOffset();
        // Steps of 1 ms, because coarser ones would hide the 349 of the third hold.
        for (int now = 1; now <= forMs; ++now) {
            window.Update(1);
            if (window.GetScrollOffset() != previous)
                scrolledAt.push_back(now);
            previous = window.GetScrollOffset();
        }
        PointerTo(window, x, y, LeftUp);
        return scrolledAt;
    };
    EXPECT_EQ(hold(250), (std::vector<int>{0}));
    EXPECT_EQ(hold(650), (std::vector<int>{0, 300, 400, 500, 600}));
    // The hold before ended at 650, 50 ms after its repeat at 600. The update at 300 takes the
    // remaining 50 to 49, and 49 more reach 349; from there the full interval of 100 applies.
    EXPECT_EQ(hold(650), (std::vector<int>{0, 349, 449, 549, 649}));
}

TEST_F(ScrollWindowTest, DraggingTheThumbMovesItAndTheContentByTheSameShare)
{
    UIScrollWindow window;
    Fill(window, 300.0f);
    UIScrollBar& bar = window.GetScrollBar();
    // The thumb starts under the up button.
    const float grabY = kTop + 16.0f + 5.0f;
    PointerTo(window, kBarX + 4.0f, grabY, LeftDown);
    ASSERT_TRUE(bar.IsDragging());
    PointerTo(window, kBarX + 4.0f, grabY + 10.0f);
    EXPECT_EQ(bar.GetThumbOffset(), 10);
    // The thumb's 10 of 56 applied to the range of 100, in integers: 1000 / 56 gives 17.
    EXPECT_EQ(window.GetScrollOffset(), 10 * 100 / 56);
    // Far below the window, and the drag goes on: once grabbed, the thumb follows the pointer
    // outside the bar too and stops at its travel.
    PointerTo(window, kBarX + 4.0f, grabY + 500.0f);
    EXPECT_EQ(bar.GetThumbOffset(), 56) << "clamped";
    EXPECT_EQ(window.GetScrollOffset(), 100);
    PointerTo(window, kBarX + 4.0f, grabY + 500.0f, LeftUp);
    EXPECT_FALSE(bar.IsDragging());
    // A plain move back over the thumb; without a new press it must not drag.
    PointerTo(window, kBarX + 4.0f, grabY);
    EXPECT_EQ(bar.GetThumbOffset(), 56) << "no longer dragged";
}

TEST_F(ScrollWindowTest, ChildrenAreDrawnClippedToTheWindowAndMovedUpByTheOffset)
{
    UIScrollWindow window;
    ScrollTestChild* child = Fill(window, 300.0f);
    window.SetScrollOffset(40, true);
    Clear();
    window.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    // The window's (10, 20) plus the drawing offset (5, 6) gives (15, 26), and the scroll offset
    // of 40 lifts the child to y = -14, partly above the clipping rectangle.
    EXPECT_EQ(child->drawnAt, Vec2(15.0f, 26.0f - 40.0f));
    const std::vector<NullDeviceCall> clips = control->GetCalls("SetClippingRect");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(RectOf(clips[0]), Rect(15.0f, 26.0f, 200.0f, 200.0f)) << "the window without its bar";
    EXPECT_EQ(RectOf(clips[1]), Rect(0.0f, 0.0f, 1024.0f, 768.0f)) << "cleared after the children";
    // The bar after the clipping: track pieces, buttons and thumb pieces.
    EXPECT_GE(Shapes().size(), 5u);

    UIScrollWindow bare;
    bare.LoadFromRecord(kBareWindow);
    // The child has a size of its own, so it is the window's width of 0 that keeps it from being
    // drawn.
    auto* hidden = new ScrollTestChild(Rect(0.0f, 0.0f, 10.0f, 10.0f));
    bare.AddWidget(hidden);
    bare.Update(0);
    Clear();
    bare.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(hidden->renders, 0) << "a window 0 wide draws nothing";
    EXPECT_TRUE(control->GetCalls("SetClippingRect").empty());
}

TEST_F(ScrollWindowTest, AutomaticScrollRunsForItsDurationAndStops)
{
    UIScrollingText text;
    text.StartAutoScroll(10.0f, 1.0f);
    // Updates count in milliseconds and the duration in seconds: five of 1000 ms are half of the
    // 10 seconds.
    for (int i = 0; i < 5; ++i)
        text.Update(1000);
    EXPECT_FLOAT_EQ(text.GetAutoScrollProgress(), 0.5f);
    EXPECT_TRUE(text.IsAutoScrolling());
    // Six more make 11 seconds, one past the end, so the progress has to be held at 1 and the
    // scrolling has to stop by itself.
    for (int i = 0; i < 6; ++i)
        text.Update(1000);
    EXPECT_FLOAT_EQ(text.GetAutoScrollProgress(), 1.0f);
    EXPECT_FALSE(text.IsAutoScrolling());

    // A duration of 0 starts no scrolling at all, not even until the next update.
    text.StartAutoScroll(0.0f, 1.0f);
    EXPECT_FALSE(text.IsAutoScrolling());
}

} // namespace
} // namespace GAME
