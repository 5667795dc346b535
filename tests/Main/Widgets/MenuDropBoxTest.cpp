/*
 * Tests the drop box and the scroll bar by sending them mouse events and reading back their
 * values, their rectangles and the shapes they draw. A press opens the drop box, a render gives
 * its list a height, moves set the hovered row and the next press picks that row and tells the
 * listener. The scroll bar keeps a value between zero and a maximum worked out from range, page
 * and step; its buttons, wheel, track and thumb are different ways to change that value. Recorded
 * calls are cleared before a render whose shapes are counted.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlDataFixture.h"
#include "Main/Widgets/MenuDropBox.h"
#include "Main/Widgets/MenuListeners.h"
#include "Main/Widgets/MenuScrollList.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

// Asks the box for its index during the callback, so the recorded numbers also show that the
// selection is updated before listeners are told.
struct PickCounter : MenuDropBoxListener
{
    void OnDropBoxEvent(MenuDropBox* box) override { picked.push_back(box->GetSelectedIndex()); }
    std::vector<int> picked;
};

const Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Color kFrameFill(0.18f, 0.1f, 0.024f, 1.0f);

// A drop box at (100, 100), 150 × 20 with its button beside it, inside a
// panel at (0, 0) inside a screen.
class MenuDropBoxTest : public ControlDataFixture
{
protected:
    // Without a parent the rectangles are screen coordinates. The counter is a member of the
    // fixture and so outlives the boxes that tests hold locally.
    std::unique_ptr<MenuDropBox> MakeBox(const char* skin = "DropBoxSkin.uis")
    {
        auto box = std::make_unique<MenuDropBox>(nullptr, Rect(100, 100, 150, 20), "Menu/DropBoxButton.tex",
                                                 Rect(250, 100, 20, 20), nullptr, skin);
        for (const char* item : {"low", "medium", "high"})
            box->AddItem(item);
        box->AddListener(&counter);
        return box;
    }

    bool Press(MenuControl& target, float x, float y)
    {
        return target.HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, x, y));
    }

    PickCounter counter;
};

// An open list reaches past its box, so the box moves to the end of its panel and the panel to the
// end of the screen, where they are drawn last and asked for input first. This reordering happens
// while the screen is still passing on the press, so the passing loop must put up with a changed
// child list.
TEST_F(MenuDropBoxTest, OpeningBringsTheBoxAndItsPanelToTheFront)
{
    MenuControl screen(nullptr);
    auto* panel = new MenuControl(&screen);
    auto* other = new MenuControl(&screen);
    screen.AddChild(panel);
    screen.AddChild(other);
    auto* box = new MenuDropBox(panel, Rect(100, 100, 150, 20), "Menu/DropBoxButton.tex", Rect(250, 100, 20, 20),
                                nullptr, "DropBoxSkin.uis");
    auto* sibling = new MenuControl(panel);
    // The box goes in before its sibling, and the panel before the other one, so that both have
    // something to overtake.
    panel->AddChild(box);
    panel->AddChild(sibling);

    EXPECT_TRUE(Press(screen, 255, 105)) << "the button opens it too";
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(panel->GetChildren(), (std::vector<MenuControl*>{sibling, box}));
    EXPECT_EQ(screen.GetChildren(), (std::vector<MenuControl*>{other, panel}));
    EXPECT_TRUE(Press(screen, 120, 110)) << "closing is taken too";
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(MenuDropBoxTest, ARowIsPickedFromTheLastHoverAndAClickOutsidePassesOn)
{
    std::unique_ptr<MenuDropBox> box = MakeBox();
    // Starting at index 2 shows that the first pick of row 0 comes from the hover state and not
    // from the old selection.
    box->SetSelectedIndex(2);
    // The list starts below the box; row k's text at 120 + 7 + 15k.
    const auto rowY = [&](int row) { return 120.0f + box->GetTextInsetY() + 15.0f * static_cast<float>(row) + 7.0f; };

    // The list takes its height when it is drawn.
    const auto open = [&] {
        ASSERT_TRUE(Press(*box, 120, 110));
        box->Render(Canvas());
    };
    open();
    // The press lands on row 2 but picks row 0: the row comes from the last move, not from the
    // press position. Code that opens the list has to pass moves on, or the wrong item is chosen.
    EXPECT_TRUE(Press(*box, 120, rowY(2))) << "no move yet: row 0";
    EXPECT_EQ(counter.picked, (std::vector<int>{0}));
    EXPECT_FALSE(box->IsOpen());

    open();
    EXPECT_TRUE(box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeState, 120, rowY(1))));
    EXPECT_TRUE(Press(*box, 120, rowY(1)));
    EXPECT_EQ(counter.picked, (std::vector<int>{0, 1}));

    open();
    // A click elsewhere closes the list and keeps the selection, but returns false so that it
    // still reaches what was clicked. Once closed, the area where the list was takes no moves.
    EXPECT_FALSE(Press(*box, 600, 400)) << "the control below gets the click";
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetSelectedIndex(), 1);
    EXPECT_FALSE(box->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeState, 120, rowY(1))));

    box->SetVisible(false);
    EXPECT_FALSE(Press(*box, 120, 110)) << "an inactive box ignores the mouse";
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(MenuDropBoxTest, SelectionIsClampedAndFoundByExactText)
{
    std::unique_ptr<MenuDropBox> box = MakeBox();
    // With three items the index is held to 0 through 2, so -5 gives 0 and 9 gives 2.
    const std::vector<std::pair<int, int>> clamps = {{-5, 0}, {1, 1}, {9, 2}};
    for (const auto& [asked, selected] : clamps) {
        box->SetSelectedIndex(asked);
        EXPECT_EQ(box->GetSelectedIndex(), selected) << asked;
    }
    // A text that matches no item leaves the selection where it was.
    box->SelectItemByText(u"Medium");
    EXPECT_EQ(box->GetSelectedIndex(), 2) << "case counts";
    box->SelectItemByText(u"medium");
    EXPECT_EQ(box->GetSelectedText(), u"medium");
    // Selecting from code does not call the listener; the picks in the other test came from the
    // mouse.
    EXPECT_TRUE(counter.picked.empty());

    MenuDropBox empty(nullptr, Rect(0, 0, 100, 20), "Menu/DropBoxButton.tex", Rect(100, 0, 20, 20), nullptr,
                      "DropBoxSkin.uis");
    // An empty box still answers index 0, so the index alone does not prove that there is an item;
    // the text is empty then.
    empty.SetSelectedIndex(3);
    EXPECT_EQ(empty.GetSelectedIndex(), 0);
    EXPECT_EQ(empty.GetSelectedText(), u"");

    MenuColorDropBox colours(nullptr, Rect(0, 0, 100, 20), "Menu/DropBoxButton.tex", Rect(100, 0, 20, 20), nullptr,
                             "DropBoxSkin.uis");
    // The colour box ignores items that come without a colour, so the count stays at one.
    colours.AddItem("ignored");
    colours.AddColorItem("red", Color(1, 0, 0, 1));
    EXPECT_EQ(colours.GetItemCount(), 1);
    EXPECT_EQ(colours.GetSelectedText(), u"red");
}

// The list hangs directly below the box, from y 100 + 20 = 120, and is as wide as the box without
// its button. The skin's edge adds to the text insets of 5 and 3.
TEST_F(MenuDropBoxTest, TheOpenListIsFramedByTheSkinAreas)
{
    std::unique_ptr<MenuDropBox> box = MakeBox();
    EXPECT_EQ(box->GetTextInsetX(), 5.0f + kFrameEdge);
    EXPECT_EQ(box->GetTextInsetY(), 3.0f + kFrameEdge);
    Press(*box, 120, 110);
    ClearCalls();
    box->Render(Canvas());
    // Three rows of 15, the frame's top and bottom, 2 more.
    const Rect list(100, 120, 150, 3 * 15 + 2 * kFrameEdge + 2);
    EXPECT_EQ(box->GetListRect(), list);
    std::vector<Rect> frame;
    bool filled = false;
    for (const NullDeviceCall& shape : Shapes()) {
        // The fill is recognised by its colour and by covering the whole list. Frame pieces are
        // white and start no higher than the list, which leaves out those of the box itself; white
        // shapes after the first eight are ignored.
        if (RectOf(shape) == list && ColorOf(shape) == kFrameFill)
            filled = true;
        else if (ColorOf(shape) == Color(1, 1, 1, 1) && frame.size() < 8 && RectOf(shape).y >= list.y)
            frame.push_back(RectOf(shape));
    }
    EXPECT_TRUE(filled);
    const float e = kFrameEdge;
    const float r = list.x + list.width;
    const float b = list.y + list.height;
    // Corners at their size, edges stretched between them.
    const std::vector<Rect> expected = {
        Rect(list.x, list.y, e, e),         Rect(list.x + e, list.y, list.width - 2 * e, e),
        Rect(r - e, list.y, e, e),          Rect(list.x, list.y + e, e, list.height - 2 * e),
        Rect(r - e, list.y + e, e, list.height - 2 * e), Rect(list.x, b - e, e, e),
        Rect(list.x + e, b - e, list.width - 2 * e, e), Rect(r - e, b - e, e, e),
    };
    // Compares the order too: pieces are drawn row by row, from left to right and top to bottom.
    EXPECT_EQ(frame, expected);
}

// One missing area is enough to give up the whole skinned frame for a single black rectangle. The
// insets are decided separately: losing the left or the top edge drops the frame's share from
// both, while a missing corner leaves them as they were.
TEST_F(MenuDropBoxTest, ASkinWithoutTheAreasDrawsBlackFrames)
{
    struct Case
    {
        const char* missing;
        float insetX, insetY;
    };
    // Without the left or top edge the insets lose the frame's share.
    const Case cases[] = {{"DropBoxML", 5, 3}, {"DropBoxTM", 5, 3}, {"DropBoxBR", 5 + kFrameEdge, 3 + kFrameEdge}};
    for (const Case& c : cases) {
        WriteFrameSkin("Partial.uis", {c.missing});
        std::unique_ptr<MenuDropBox> box = MakeBox("Partial.uis");
        EXPECT_EQ(box->GetTextInsetX(), c.insetX) << c.missing;
        EXPECT_EQ(box->GetTextInsetY(), c.insetY) << c.missing;
        Press(*box, 120, 110);
        ClearCalls();
        box->Render(Canvas());
        int black = 0;
        for (const NullDeviceCall& shape : Shapes()) {
            EXPECT_NE(ColorOf(shape), kFrameFill) << c.missing;
            if (RectOf(shape) == box->GetListRect() && ColorOf(shape) == kBlack)
                ++black;
        }
        EXPECT_EQ(black, 1) << c.missing;
    }
}

// A bar 100 high at the right edge of a 200 × 100 panel at (50, 40): buttons
// of 16, a track of 68, a thumb of 20 with 2 of inset each side.
class MenuScrollListTest : public ControlDataFixture
{
protected:
    // The 200 is where the bar's right edge lies within the parent, so the bar starts one button
    // width left of 50 + 200 = 250. The bar is not added to the parent's children here, which
    // leaves the returned pointer as its owner.
    std::unique_ptr<MenuScrollList> MakeBar(MenuControl* parent, float height)
    {
        auto bar = std::make_unique<MenuScrollList>(
            parent, height, 200.0f, 0.0f, "Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex",
            "Menu/Scrollbar_Up_Disabled.tex", "Menu/Scrollbar_Down_ButtonUp.tex",
            "Menu/Scrollbar_Down_ButtonDown.tex", "Menu/Scrollbar_Down_Disabled.tex", "Menu/Scrollbar_Slider.tex",
            "DropBoxSkin.uis");
        bar->SetStep(18.0f);
        bar->SetPageSize(4.0f);
        bar->SetRange(10.0f);
        return bar;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlDataFixture::SetUp());
        panel.SetRect(50, 40, 200, 100);
    }

    bool Send(MenuScrollList& bar, int type, float x, float y) { return bar.HandleMouseEvent(Mouse(type, x, y)); }

    MenuControl panel{nullptr};
};

// The maximum is the rows beyond one page times the step: (10 - 4) × 18 = 108. A position counts
// whole steps, so value 40 is position 2 and position 6 is value 108.
TEST_F(MenuScrollListTest, RangeTenPageFourStepEighteenRunsToHundredAndEight)
{
    std::unique_ptr<MenuScrollList> bar = MakeBar(&panel, 100);
    EXPECT_EQ(bar->GetRect(), Rect(250 - kScrollButtonSize, 40, kScrollButtonSize, 100));
    EXPECT_EQ(bar->GetMaxValue(), 108.0f);
    const std::vector<std::pair<float, float>> values = {{-5, 0}, {500, 108}, {40, 40}};
    for (const auto& [asked, value] : values) {
        bar->SetValue(asked);
        EXPECT_EQ(bar->GetValue(), value) << asked;
    }
    EXPECT_EQ(bar->GetPosition(), 2);
    bar->SetPosition(6);
    EXPECT_EQ(bar->GetValue(), 108.0f);

    // Three rows less a page of four would be negative, so the maximum stops at 0 and pulls the
    // current value of 108 down with it.
    bar->SetRange(3.0f);
    EXPECT_EQ(bar->GetMaxValue(), 0.0f) << "fewer rows than the page";
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(bar->GetThumbRect().y, 40 + kScrollButtonSize + 2.0f);
}

TEST_F(MenuScrollListTest, WheelButtonsAndTrackMoveTheValue)
{
    std::unique_ptr<MenuScrollList> bar = MakeBar(&panel, 100);
    using E = InputDevice::MouseEvent;
    // The point is on the panel but left of the bar: the wheel works over the whole parent.
    EXPECT_TRUE(Send(*bar, E::TypeWheelDown, 60, 50)) << "over the parent";
    EXPECT_EQ(bar->GetValue(), 18.0f);
    EXPECT_FALSE(Send(*bar, E::TypeWheelDown, 10, 10)) << "outside the parent";
    EXPECT_TRUE(Send(*bar, E::TypeWheelUp, 60, 50));
    EXPECT_TRUE(Send(*bar, E::TypeWheelUp, 60, 50)) << "taken at the top too";
    EXPECT_EQ(bar->GetValue(), 0.0f);

    const Rect down = bar->GetDownRect();
    EXPECT_TRUE(Send(*bar, E::TypeLeftDown, down.x + 2, down.y + 2));
    EXPECT_EQ(bar->GetValue(), 18.0f);
    // Lets go of the button before the track is tried, so the next press starts from a clean
    // state.
    Send(*bar, E::TypeLeftUp, down.x + 2, down.y + 2);

    // At the maximum the thumb is at the bottom, which opens up track above it to press. One press
    // there goes back a page, 4 × 18 = 72, to 36.
    bar->SetValue(108.0f);
    const Rect above = bar->GetPageUpRect();
    ASSERT_GT(above.height, 0.0f);
    EXPECT_TRUE(Send(*bar, E::TypeLeftDown, above.x + 2, above.y + 2));
    EXPECT_EQ(bar->GetValue(), 108.0f - 72.0f);
}

// While dragging, the value follows the pointer and may lie between steps; letting go rounds it.
// 27 is one and a half steps and becomes 18, so it rounds down. The drag counts from where the
// thumb was gripped: 16 - 5 = 11 pixels.
TEST_F(MenuScrollListTest, ADragMovesTheThumbAndSnapsDownToAStep)
{
    std::unique_ptr<MenuScrollList> bar = MakeBar(&panel, 100);
    using E = InputDevice::MouseEvent;
    const Rect thumb = bar->GetThumbRect();
    const float x = thumb.x + 2;
    ASSERT_TRUE(Send(*bar, E::TypeLeftDown, x, thumb.y + 5));
    // 108 over a travel of 68 - 20 - 4 = 44 pixels: 11 pixels are 27.
    EXPECT_TRUE(Send(*bar, E::TypeState, x, thumb.y + 16));
    EXPECT_FLOAT_EQ(bar->GetValue(), 27.0f);
    EXPECT_FALSE(Send(*bar, E::TypeLeftUp, x, thumb.y + 16));
    EXPECT_EQ(bar->GetValue(), 18.0f);
    EXPECT_FALSE(bar->IsDragging());
}

// The first track leaves 24 - 20 - 4 = 0 pixels of travel and the second less than none. A drag
// turns pixels into value by dividing by the travel, so these cases need their own path to keep
// the value a number and the thumb at the top.
TEST_F(MenuScrollListTest, AThumbWithoutTravelStaysAtTheTopAndTallerThanTheTrackIsNotDrawn)
{
    using E = InputDevice::MouseEvent;
    // Tracks of exactly the thumb's height (no travel) and of 8 (less).
    for (float height : {2.0f * kScrollButtonSize + kThumbHeight + 4, 2.0f * kScrollButtonSize + 8}) {
        std::unique_ptr<MenuScrollList> bar = MakeBar(&panel, height);
        const float thumbTop = 40 + kScrollButtonSize + 2.0f;
        bar->SetValue(108.0f);
        EXPECT_EQ(bar->GetValue(), 108.0f);
        EXPECT_EQ(bar->GetThumbRect().y, thumbTop) << height;
        const Rect thumb = bar->GetThumbRect();
        Send(*bar, E::TypeLeftDown, thumb.x + 2, thumb.y + 1);
        Send(*bar, E::TypeState, thumb.x + 2, thumb.y + 3);
        EXPECT_FALSE(std::isnan(bar->GetValue())) << height;
        EXPECT_EQ(bar->GetThumbRect().y, thumbTop) << height;
        Send(*bar, E::TypeLeftUp, thumb.x + 2, thumb.y + 3);

        ClearCalls();
        bar->Render(Canvas());
        int thumbs = 0;
        for (const NullDeviceCall& shape : Shapes())
            if (shape.name == "DrawTexturedRect" && RectOf(shape).width == kThumbWidth &&
                RectOf(shape).height == kThumbHeight)
                ++thumbs;
        // The thumb is drawn if the track is at least as high as it is: 24 against 20 gives one, 8
        // against 20 gives none.
        EXPECT_EQ(thumbs, height - 2 * kScrollButtonSize >= kThumbHeight ? 1 : 0) << height;
    }
}

} // namespace
} // namespace GAME
