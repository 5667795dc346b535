/*
 * Checks how windows are laid out on screens of different sizes, what they call when shown or
 * hidden, and how they report rollovers. JournalWindow writes its calls to a journal that an owner
 * and its child can share, which makes the order between them visible. WindowLayoutTest runs the
 * same four records against several screen sizes, while WindowTest leaves Start to its tests
 * because they need different sizes. Layout happens while a record loads, so the screen and any
 * InGameUI have to be in place first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "WidgetFixture.h"

namespace GAME {
namespace {

// A window that notes what it is told, in a journal it may share with its owner.
class JournalWindow : public UIWindow
{
public:
    JournalWindow(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void OnShow() override { journal.push_back(name + " show"); }
    void OnHide() override { journal.push_back(name + " hide"); }
    void Update(int elapsed) override { journal.push_back(name + " update " + std::to_string(elapsed)); }
    void OnChildVisibilityChanged(UIWindow* child, bool shown) override
    {
        // The cast holds because the windows given an owner here are JournalWindows; a child of
        // another type would make it undefined behaviour.
        journal.push_back(name + " hears " + static_cast<JournalWindow*>(child)->name + (shown ? " shown" : " hidden"));
    }

    // What a window's own mouse handling does before it reports the widget.
    void PointAt(UIRolloverText* source, const Vec2& anchor, UIWidget* widget)
    {
        rolloverSource = source;
        rolloverAnchor = anchor;
        SetRolloverWidget(widget);
        // Updated after SetRolloverWidget, so that during the call it still names the text from
        // the previous time, against which a change can be told.
        lastRolloverSource = rolloverSource;
    }

    std::string name;
    std::vector<std::string>& journal;
};

// A rollover text that notes the in-game UI it was given and fills one line.
class NotingRolloverText : public UIRolloverText
{
public:
    // The count lets a test tell whether the window asked its text at all.
    void FillRollover(UIRolloverRequest& request) override
    {
        ++fills;
        request.lines.emplace_back("", u"from the text", false, 0);
    }
    void SetInGameUI(InGameUI* ui) override { given = ui; }

    int fills = 0;
    InGameUI* given = nullptr;
};

// The least a widget needs to be created, with ScaleRect made public so that its result can be set
// beside the window layout.
class PlainWidget : public UIWidget
{
public:
    void LoadFromRecord(const std::string&) override {}
    using UIWidget::ScaleRect;
};

struct ScreenCase
{
    int width;
    int height;
    // "Center" x 0, width 400.
    Rect centred;
    // "Left"/"Top" at (100, 200), 300 x 400.
    Rect leftTop;
    // "Right"/"Bottom" at (20, 30), 300 x 400.
    Rect rightBottom;
    // No alignment keys, at (100, 200), 300 x 400.
    Rect unaligned;
    // A widget's ScaleRect of (100, 200, 300, 400): both axes, whatever the screen.
    Rect widget;
};

class WindowLayoutTest : public WidgetFixture, public ::testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetFixture::SetUp());
        records.Record("Records/UI/Centred.dbr", {{"windowDefaultX", 0}, {"windowDefaultY", 0},
                                                  {"windowDefaultExtentX", 400}, {"windowDefaultExtentY", 300},
                                                  Text("windowScreenAlignmentX", "Center"),
                                                  Text("windowScreenAlignmentY", "Top")});
        records.Record("Records/UI/LeftTop.dbr", {{"windowDefaultX", 100}, {"windowDefaultY", 200},
                                                  {"windowDefaultExtentX", 300}, {"windowDefaultExtentY", 400},
                                                  Text("windowScreenAlignmentX", "Left"),
                                                  Text("windowScreenAlignmentY", "Top")});
        records.Record("Records/UI/RightBottom.dbr", {{"windowDefaultX", 20}, {"windowDefaultY", 30},
                                                      {"windowDefaultExtentX", 300}, {"windowDefaultExtentY", 400},
                                                      Text("windowScreenAlignmentX", "Right"),
                                                      Text("windowScreenAlignmentY", "Bottom")});
        records.Record("Records/UI/Unaligned.dbr", {{"windowDefaultX", 100}, {"windowDefaultY", 200},
                                                    {"windowDefaultExtentX", 300}, {"windowDefaultExtentY", 400}});
        ASSERT_NO_FATAL_FAILURE(Start(GetParam().width, GetParam().height));
    }

    // Each record gets a fresh window, since one that is already laid out is not laid out again
    // unless forced. No InGameUI is set, so no toolbar takes part.
    Rect Layout(const std::string& record)
    {
        std::vector<std::string> journal;
        JournalWindow window("w", journal);
        window.LoadFromRecord(record);
        EXPECT_EQ(window.GetDefaultRect(), window.GetWindowRect()) << record;
        return window.GetWindowRect();
    }
};

// A window axis scales by screen over design size but never above 1, while a widget uses the plain
// ratio: at 1280 x 1024 a window keeps its 300 width and a widget gets 300 x 1.25 = 375. Right and
// Bottom offsets count inwards from the far edge, so at 1024 x 768 the x is 1024 - 300 - 20 = 704.
// Without alignment keys the size is scaled but the position is not, so at 800 x 600 (100, 200)
// stays.
TEST_P(WindowLayoutTest, WindowsScaleOnlyTheSmallAxisAndAlignToTheScreen)
{
    const ScreenCase& c = GetParam();
    EXPECT_EQ(Layout("Records/UI/Centred.dbr"), c.centred);
    EXPECT_EQ(Layout("Records/UI/LeftTop.dbr"), c.leftTop);
    EXPECT_EQ(Layout("Records/UI/RightBottom.dbr"), c.rightBottom);
    EXPECT_EQ(Layout("Records/UI/Unaligned.dbr"), c.unaligned);

    PlainWidget widget;
    const Rect design(100.0f, 200.0f, 300.0f, 400.0f);
    Rect out = design;
    widget.ScaleRect(design, out, UIScaleAll, false, true);
    EXPECT_EQ(out, c.widget);
}

// The sizes cover a screen equal to the design, one larger on both axes, one smaller on both and
// one that is wider but lower. In the last, Bottom gives 720 - 375 - 28.125 = 316.875, rounded to
// 317.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowLayoutTest,
    ::testing::Values(
        // Design units are pixels.
        ScreenCase{1024, 768, {312, 0, 400, 300}, {100, 200, 300, 400}, {704, 338, 300, 400}, {100, 200, 300, 400},
                   {100, 200, 300, 400}},
        ScreenCase{1280, 1024, {440, 0, 400, 300}, {100, 200, 300, 400}, {960, 594, 300, 400}, {100, 200, 300, 400},
                   {125, 267, 375, 533}},
        // 312.5 -> 313 wide at 400 - 156.25 = 243.75 -> 244; heights by 0.78125.
        ScreenCase{800, 600, {244, 0, 313, 234}, {78, 156, 234, 313}, {550, 264, 234, 313}, {100, 200, 234, 313},
                   {78, 156, 234, 313}},
        // Only the height is below the design size: y and heights by 0.9375.
        ScreenCase{1280, 720, {440, 0, 400, 281}, {100, 188, 300, 375}, {960, 317, 300, 375}, {100, 200, 300, 375},
                   {125, 188, 375, 375}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
        // GoogleTest takes letters, digits and underscores in these names, so the size is joined
        // with a plain x, as in 800x600.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

class WindowTest : public WidgetFixture
{
};

// Another case, another spelling, a trailing blank or an empty text gives UIScreenAlignNone
// instead of an error.
TEST_F(WindowTest, AlignmentTextsAreExactAndCaseSensitive)
{
    struct Case
    {
        const char* text;
        UIScreenAlignment alignment;
    };
    const Case cases[] = {{"Left", UIScreenAlignLeft},     {"Right", UIScreenAlignRight},
                          {"Center", UIScreenAlignCenter}, {"Top", UIScreenAlignTop},
                          {"Bottom", UIScreenAlignBottom}, {"center", UIScreenAlignNone},
                          {"", UIScreenAlignNone},         {"Centre", UIScreenAlignNone},
                          {"Left ", UIScreenAlignNone}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseScreenAlignment(c.text), c.alignment) << '"' << c.text << '"';
}

// The toolbar takes 100 of the 768 rows, leaving 668. The tall window centred at 84 ends at 684,
// 16 too low, so it moves up to 68. The short one runs from 184 to 584 and stays, and without an
// InGameUI there is no toolbar to avoid.
TEST_F(WindowTest, AVerticallyCentredWindowIsLiftedByItsOverlapWithTheToolbar)
{
    Texture("InGameUI/Toolbar.tex", 512, 90);
    records.Record("Records/UI/Tall.dbr", {{"windowDefaultExtentX", 200}, {"windowDefaultExtentY", 600},
                                           Text("windowScreenAlignmentY", "Center")});
    records.Record("Records/UI/Short.dbr", {{"windowDefaultExtentX", 200}, {"windowDefaultExtentY", 400},
                                            Text("windowScreenAlignmentY", "Center")});
    ASSERT_NO_FATAL_FAILURE(Start());
    InGameUI ui(nullptr);
    ui.GetPlayerHud()->GetToolbarBitmap().SetTexture("InGameUI/Toolbar.tex");
    // The positions in the table rest on this height, so a wrong one stops the test here.
    ASSERT_EQ(ui.GetPlayerHud()->GetToolbarHeight(), 100.0f);

    std::vector<std::string> journal;
    struct Case
    {
        const char* record;
        InGameUI* ui;
        float y;
    };
    // Centred: 384 - 300 = 84, reaching 684 of the 668 above the toolbar.
    const Case cases[] = {{"Records/UI/Tall.dbr", &ui, 68.0f},
                          {"Records/UI/Tall.dbr", nullptr, 84.0f},
                          {"Records/UI/Short.dbr", &ui, 184.0f}};
    for (const Case& c : cases) {
        JournalWindow window("w", journal);
        window.SetInGameUI(c.ui);
        window.LoadFromRecord(c.record);
        EXPECT_EQ(window.GetWindowRect().y, c.y) << c.record << (c.ui != nullptr ? " with" : " without") << " a HUD";
    }
}

// The result is 78.125, compared exactly, so the height is not rounded as window rectangles are.
TEST_F(WindowTest, TheToolbarShrinksWithADownsizedScreen)
{
    Texture("InGameUI/Toolbar.tex", 512, 90);
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    InGameUI ui(nullptr);
    ui.GetPlayerHud()->GetToolbarBitmap().SetTexture("InGameUI/Toolbar.tex");
    EXPECT_EQ(ui.GetPlayerHud()->GetToolbarHeight(), 100.0f * 600.0f / 768.0f);
}

TEST_F(WindowTest, AWindowIsLaidOutOnceUnlessForced)
{
    records.Record("Records/UI/Left.dbr", {{"windowDefaultX", 100}, {"windowDefaultExtentX", 300},
                                          Text("windowScreenAlignmentX", "Left")});
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    std::vector<std::string> journal;
    JournalWindow window("w", journal);
    window.LoadFromRecord("Records/UI/Left.dbr");
    const Rect design(100.0f, 0.0f, 300.0f, 0.0f);
    // These fractions would change if the call did no more than round them.
    Rect out(1.5f, 2.5f, 3.5f, 4.5f);
    window.ScaleAndAlignRect(design, out, false, true);
    EXPECT_EQ(out, Rect(1.5f, 2.5f, 3.5f, 4.5f)) << "already scaled: untouched, not even rounded";
    window.ScaleAndAlignRect(design, out, true, false);
    EXPECT_EQ(out, Rect(78.0f, 0.0f, 234.0f, 0.0f));

    // Width and position are exempted from scaling, so a forced layout returns the design's 100
    // and 300 where it gave 78 and 234 before.
    window.SetNoScale(true, UIScaleWidth | UIScalePosition);
    out = design;
    window.ScaleAndAlignRect(design, out, true, false);
    EXPECT_EQ(out, Rect(100.0f, 0.0f, 300.0f, 0.0f));
}

// Showing runs in the order owner's notice, OnShow, Update with 0 elapsed; hiding has no update.
// Setting the state a window already has leaves the journal alone, and a window without an owner
// skips the notice.
TEST_F(WindowTest, ShowingTellsTheOwnerFirstAndRepeatingItCallsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<std::string> journal;
    JournalWindow owner("owner", journal);
    JournalWindow window("child", journal);
    window.SetOwner(&owner);

    window.SetVisible(true);
    EXPECT_TRUE(window.IsVisible());
    // The window counts the mouse as inside once it is shown, though the test has sent no mouse
    // event.
    EXPECT_TRUE(window.IsMouseInside());
    window.SetVisible(true);
    window.SetVisible(false);
    window.SetVisible(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"owner hears child shown", "child show", "child update 0",
                                                 "owner hears child hidden", "child hide"}));

    journal.clear();
    JournalWindow alone("alone", journal);
    alone.SetVisible(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"alone show", "alone update 0"}));
}

// With a text set, GetRollover on the window supplies the anchor as an empty rectangle at the
// given point, the width mode and the change flag, and the text adds its lines. The text also
// receives the window's InGameUI.
TEST_F(WindowTest, RolloverPlumbingReportsTheWidgetOrTheWindowsOwnText)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    InGameUI ui(nullptr);
    UIRollover* rollover = ui.GetPlayerHud()->GetRollover();
    ASSERT_NE(rollover, nullptr);
    std::vector<std::string> journal;
    JournalWindow window("w", journal);
    window.SetInGameUI(&ui);
    PlainWidget widget;

    // Without a text of its own the window passes the widget on.
    window.PointAt(nullptr, Vec2(), &widget);
    EXPECT_EQ(rollover->GetSource(), &widget);

    // With one, the window itself is the source and answers through the text.
    NotingRolloverText text;
    window.PointAt(&text, Vec2(300.0f, 200.0f), &widget);
    EXPECT_EQ(rollover->GetSource(), &window);
    UIRolloverRequest request;
    window.GetRollover(request);
    EXPECT_TRUE(request.changed) << "a new text";
    EXPECT_EQ(request.widthMode, UIRolloverRequest::WidthWidestFixedLine);
    EXPECT_EQ(request.anchorRect, Rect(300.0f, 200.0f, 0.0f, 0.0f));
    EXPECT_EQ(text.given, &ui);
    ASSERT_EQ(request.lines.size(), 1u);
    EXPECT_EQ(request.lines[0].text, u"from the text");

    window.ClearRollover();
    UIRolloverRequest cleared;
    const int fills = text.fills;
    window.GetRollover(cleared);
    EXPECT_EQ(text.fills, fills);
    EXPECT_TRUE(cleared.lines.empty());
    EXPECT_FALSE(cleared.changed);

    // The same text again is no change.
    window.PointAt(&text, Vec2(300.0f, 200.0f), &widget);
    UIRolloverRequest same;
    window.GetRollover(same);
    // Clearing in between does not make the window forget its last text, so the same one does not
    // count as new.
    EXPECT_FALSE(same.changed);
}

// At 800 x 600 both factors are 0.78125, which a float holds exactly, so results can be compared
// with EXPECT_EQ: 1024 gives 800, 512 gives 400 and 768 gives 600. The last element sits right
// behind the last listed one to catch a write past the list. A null entry and an empty list are
// accepted.
TEST_F(WindowTest, ValueListsScaleEveryListedValueAndNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    float values[4] = {1024.0f, 512.0f, 768.0f, 7.0f};
    ScaleXValues({&values[0], &values[1]});
    ScaleYValues({&values[2], nullptr});
    EXPECT_EQ(values[0], 800.0f);
    EXPECT_EQ(values[1], 400.0f);
    EXPECT_EQ(values[2], 600.0f);
    EXPECT_EQ(values[3], 7.0f) << "the value after the list stays";
    ScaleXValues({});

    Vec2 screen;
    ScaleToScreen(Vec2(512.0f, 384.0f), screen);
    EXPECT_EQ(screen, Vec2(400.0f, 300.0f));
    Vec2 design;
    ScaleToDesign(screen, design);
    EXPECT_EQ(design, Vec2(512.0f, 384.0f));
}

} // namespace
} // namespace GAME
