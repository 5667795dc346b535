/*
 * Drives menu windows frame by frame through a recording canvas and checks who takes the mouse,
 * how message boxes come and go, what the window draws around its content and when a tooltip
 * appears. A window changes its message box while rendering: a queued tag or a handed-over dialog
 * takes effect at the next Render(), and a box that was answered stays until then. The tooltip
 * tests run on a fake clock, and UpdateTime() has to follow each advance before the new time
 * counts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToolTip.h"
#include "Main/Widgets/MenuWindow.h"
#include "MenuFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

class MenuWindowTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MenuFixture::SetUp());
        moreTags = "tagFirst=First message\ntagSecond=Second message\ntagTip=abc\n";
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    std::u16string ActiveText(const MenuWindow& window) const
    {
        MenuMessageBox* box = window.GetActiveMessageBox();
        return box != nullptr ? box->GetLabel()->GetText() : u"(none)";
    }

    // Shapes and texts that reached the device since the last Clear.
    size_t Drawn() const { return Images().size() + Texts().size() + Calls("DrawRect").size(); }

    // As a member it is in place before SetUp() runs, so the first time the tests see is the fake
    // one.
    FakeClock clock;
};

TEST_F(MenuWindowTest, AWindowTakesEveryClickInsideItAndADialogWindowEveryClick)
{
    MenuWindow window(nullptr, nullptr, Color(0, 0, 0, 1));
    // The right and bottom edges are outside: x runs from 100 to 149 and y from 100 to 139. The
    // table probes both sides, with (149, 139) taken and (150, 120) and (120, 140) not.
    window.SetRect(100, 100, 50, 40);
    MenuDialogWindow dialog(nullptr, nullptr);
    // A dialog window covers the whole screen without being given a rectangle.
    EXPECT_EQ(dialog.GetPosition(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(dialog.GetBackgroundColor(), Color(0, 0, 0, 0));
    const struct
    {
        float x;
        float y;
        int type;
        bool window;
    } cases[] = {
        {100, 100, Mouse::TypeLeftDown, true}, {149, 139, Mouse::TypeLeftUp, true}, {120, 120, Mouse::TypeState, true},
        {120, 120, Mouse::TypeWheelUp, true},  {150, 120, Mouse::TypeLeftDown, false},
        {120, 140, Mouse::TypeLeftDown, false}, {99, 120, Mouse::TypeState, false}, {0, 0, Mouse::TypeLeftDown, false},
        {1023, 767, Mouse::TypeLeftDown, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window.HandleMouseEvent(MenuFixture::Mouse(c.type, c.x, c.y)), c.window) << c.x << ", " << c.y;
        EXPECT_TRUE(dialog.HandleMouseEvent(MenuFixture::Mouse(c.type, c.x, c.y))) << c.x << ", " << c.y;
    }
}

TEST_F(MenuWindowTest, AQueuedTagShowsItsBoxOneFrameLaterAndAClosedBoxIsDeleted)
{
    MenuWindow window(nullptr, nullptr, Color());
    window.SetRect(0, 0, 1024, 768);
    // The test never deletes the button; it hands it to the window as a child.
    auto* button = new MenuButton(&window, nullptr, "Menu/ButtonSmall*01.tex", nullptr, 16.0f, Color(), 10, 10,
                                  nullptr, nullptr, false, false, 0);
    window.AddChild(button);

    window.QueueMessage("tagFirst");
    // There is room for one tag only, so this one overwrites the first before any box was made for
    // it.
    window.QueueMessage("tagSecond");
    EXPECT_EQ(window.GetActiveMessageBox(), nullptr) << "not before the next frame";
    window.Render(Canvas());
    MenuMessageBox* box = window.GetActiveMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ActiveText(window), u"Second message") << "the later of two tags";
    EXPECT_EQ(window.GetChildren().back(), box) << "above the other children";
    EXPECT_EQ(box->GetParent(), &window);
    // The tag is used up, so later frames do not make the box again.
    EXPECT_EQ(window.GetQueuedMessage(), "");

    // The box takes the click over the button, and the keys.
    EXPECT_TRUE(window.HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 12, 12)));
    // The point (12, 12) lies inside the button at (10, 10), so the button would have reacted had
    // the box not taken the press first.
    EXPECT_FALSE(button->IsChecked());

    // A new tag replaces the shown box.
    window.QueueMessage("tagFirst");
    window.Render(Canvas());
    ASSERT_NE(window.GetActiveMessageBox(), nullptr);
    EXPECT_EQ(ActiveText(window), u"First message");
    EXPECT_EQ(window.GetChildren().size(), 2u) << "the old box is gone";

    // The key only marks the box closed. It stays alive until the next Render(), which is why the
    // next line may still ask it.
    EXPECT_TRUE(window.HandleKeyEvent(MenuFixture::Key(kKeySpace)));
    EXPECT_TRUE(window.GetActiveMessageBox()->IsClosed());
    window.Render(Canvas());
    EXPECT_EQ(window.GetActiveMessageBox(), nullptr);
    EXPECT_EQ(window.GetChildren(), (std::vector<MenuControl*>{button}));

    // A dialog handed over replaces the box at the next frame.
    window.QueueMessage("tagFirst");
    window.Render(Canvas());
    auto* dialog = new MenuMessageBox(&window, nullptr, u"A handed-over text", false);
    // The window takes the dialog over; the test neither adds it as a child nor deletes it. The
    // next frame removes the old box, so the children are exactly the button and the dialog.
    window.SetModalDialog(dialog);
    window.Render(Canvas());
    EXPECT_EQ(window.GetActiveMessageBox(), dialog);
    EXPECT_EQ(window.GetChildren(), (std::vector<MenuControl*>{button, dialog}));
}

TEST_F(MenuWindowTest, BackgroundBorderDividersAndTitle)
{
    MenuWindow window(nullptr, nullptr, Color(0.1f, 0.2f, 0.3f, 0.4f));
    window.SetRect(100, 100, 300, 200);
    window.AddDividerLine(50);
    Clear();
    window.Render(Canvas());
    std::vector<NullDeviceCall> fills = Calls("DrawRect");
    ASSERT_EQ(fills.size(), 1u);
    // The fill stays one pixel inside the window on each side: 100 + 1 = 101, and 300 - 2 = 298.
    EXPECT_EQ(RectOf(fills[0]), Rect(101, 101, 298, 198));
    EXPECT_EQ(ColorOf(fills[0]), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(Images().empty()) << "dividers only with a border";

    window.SetBackgroundColor(Color(1, 1, 1, 0));
    // The star marks where the code of a border piece goes, such as LT for the top left.
    window.SetBorderStyle("Menu/BorderSimple*01.tex");
    ASSERT_NE(window.GetBorderSkin(), nullptr);
    Clear();
    window.Render(Canvas());
    EXPECT_TRUE(Calls("DrawRect").empty()) << "no fill at alpha 0";
    std::vector<MenuDrawnImage> images = Images();
    // The divider added earlier was kept while there was no border. It is drawn last, after the
    // eight border pieces, hence index 8.
    ASSERT_EQ(images.size(), 9u) << "eight pieces and one divider";
    // The divider: the middle of the 21 × 6 bottom edge, 4 pixels in.
    EXPECT_EQ(images[8].textureWidth, 21);
    EXPECT_EQ(images[8].rect.x, 104.0f);
    EXPECT_NEAR(images[8].rect.y, 147.5f, 0.5f) << "whole pixels on the device";
    // Four pixels are left free at both sides: 300 - 2 * 4 = 292.
    EXPECT_EQ(images[8].rect.width, 292.0f);
    // The strip is wider than its texture, so the texture is centred and repeats outward. The left
    // edge lies (21 - 292) / 2 = -135.5 texture pixels from the start of the middle copy.
    EXPECT_NEAR(images[8].texCoords.x * 21.0f, (21.0f - 292.0f) * 0.5f, 1e-3);

    window.SetBorderStyle(nullptr);
    EXPECT_EQ(window.GetBorderSkin(), nullptr);

    window.AddTitle("tagTitle");
    auto* title = dynamic_cast<MenuRichText*>(window.GetChildren().back());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), u"Title");
    // The centre is x = 150 + 200 / 2 = 250, the middle of the window, and y = 252 + 40 / 2 = 272,
    // which is 28 above the bottom edge at 300.
    EXPECT_EQ(title->GetPosition(), Rect(150, 252, 200, 40)) << "centred 28 above the bottom";
}

TEST_F(MenuWindowTest, ATooltipGivenItsTextAtTheFirstFrameStillShows)
{
    // The precondition of the test: the wait starts at time 0, and that start must count as a real
    // one and not as "no wait running".
    ASSERT_EQ(GetSystemTime(), 0);
    MenuToolTip tip(nullptr, nullptr);
    tip.SetText(u"abc");
    // One millisecond more than the wait of 500.
    clock.Advance(501);
    UpdateTime();
    Clear();
    tip.Render(Canvas());
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(MenuWindowTest, ATooltipDrawsAfterHalfASecondFollowsThePointerAndStaysInside)
{
    MenuWindow parent(nullptr, nullptr, Color());
    // The window reaches from 100 to 500 across and from 50 to 350 down; the tooltip has to stay
    // within that.
    parent.SetRect(100, 50, 400, 300);
    auto* tip = new MenuToolTip(&parent, nullptr);
    parent.AddChild(tip);

    // Without text: never drawn, never moved.
    clock.Advance(1000);
    UpdateTime();
    EXPECT_FALSE(tip->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, 300, 200)));
    EXPECT_EQ(tip->GetPosition(), Rect(0, 0, 0, 0));
    Clear();
    tip->Render(Canvas());
    EXPECT_EQ(Drawn(), 0u);

    // "abc" at size 16 is 24 × 16: the tooltip is 34 × 26.
    tip->SetTextTag("tagTip");
    // Five pixels of margin on each side: 24 + 10 and 16 + 10.
    EXPECT_EQ(tip->GetPosition().width, 34.0f);
    EXPECT_EQ(tip->GetPosition().height, 26.0f);
    // The tooltip's bottom-right corner follows the pointer, then is held inside the parent. (300,
    // 200) gives 300 - 34 = 266 and 200 - 26 = 174. (110, 60) would give 76 and 34 and is moved to
    // 100 and 50; (900, 900) stops at 500 - 34 = 466 and 350 - 26 = 324.
    const struct
    {
        float x;
        float y;
        Rect expected;
    } moves[] = {
        {300, 200, Rect(266, 174, 34, 26)},
        {110, 60, Rect(100, 50, 34, 26)},
        {499, 349, Rect(465, 323, 34, 26)},
        {900, 900, Rect(466, 324, 34, 26)},
    };
    for (const auto& move : moves) {
        // False even though the tooltip moved: it never keeps the event from the controls below
        // it.
        EXPECT_FALSE(tip->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeState, move.x, move.y)));
        EXPECT_EQ(tip->GetPosition(), move.expected) << move.x << ", " << move.y;
        const Rect& label = tip->GetLabel()->GetPosition();
        // The label's position is its centre, half of 34 from the tooltip's left edge.
        EXPECT_EQ(label.x, move.expected.x + 17.0f) << "the label stays at the centre";
    }
    // A press at (300, 200) would give x = 266 if it were followed; the tooltip stays where the
    // last move put it.
    EXPECT_FALSE(tip->HandleMouseEvent(MenuFixture::Mouse(Mouse::TypeLeftDown, 300, 200)));
    EXPECT_EQ(tip->GetPosition().x, 466.0f) << "only moves follow";

    // The first pass waits nothing and the second 500 in all. Exactly 500 is still too early.
    for (const int waited : {0, 500}) {
        clock.Advance(waited == 0 ? 0 : 500);
        UpdateTime();
        Clear();
        tip->Render(Canvas());
        EXPECT_EQ(Drawn(), 0u) << waited;
    }
    tip->SetText(u"abcd");
    // Brings the wait to 501. Had the new text restarted it, only 1 would have passed and nothing
    // would be drawn.
    clock.Advance(1);
    UpdateTime();
    Clear();
    tip->Render(Canvas());
    ASSERT_EQ(Texts().size(), 1u) << "a new text while waiting keeps the wait";
    EXPECT_EQ(Texts()[0].text, u"abcd");

    // This is the tooltip's own Clear(); the bare Clear() below empties the recorder.
    tip->Clear();
    tip->SetText(u"abc");
    clock.Advance(500);
    UpdateTime();
    Clear();
    tip->Render(Canvas());
    // Without the restart 1001 would have passed since the first text, and the tooltip would be
    // drawn.
    EXPECT_EQ(Drawn(), 0u) << "Clear starts a new wait";
}

} // namespace
} // namespace GAME
