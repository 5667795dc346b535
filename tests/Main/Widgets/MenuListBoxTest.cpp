/*
 * Puts a list box through added rows, presses, waits and renders, and checks its selection,
 * sorting, clipping, textures and tooltip. Each row carries a number from 1 as its row data, which
 * travels with it when rows are sorted, so the order of those numbers shows what a sort did.
 * Presses are aimed with coordinates worked out from the fixed layout, and double clicks depend on
 * the time that Tick adds between them. Drawing is checked by clearing the recording, rendering
 * once and reading the calls.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlDataFixture.h"
#include "Engine/Audio/SoundDescriptor.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuListeners.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuScrollList.h"
#include "Main/Widgets/MenuToolTip.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

struct RowCounter : MenuListBoxListener
{
    void OnListBoxEvent(MenuListBox*) override { ++events; }
    int events = 0;
};

// A list box at (100, 100), 300 × 200, with a header; its rows start at
// y 124 + 3, 18 apart. Columns of 100 (text), 100 (number) and 80 (not
// sortable).
class MenuListBoxTest : public ControlDataFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlDataFixture::SetUp());
        list = std::make_unique<MenuListBox>(nullptr, nullptr, 100, 100, 300, 200, SoundDescriptor(), true);
        // Added before there are any rows, so the event for the first row's own selection is
        // counted too.
        list->AddListener(&counter);
        // On the screen the columns span 100 to 200, 200 to 300 and 300 to 380, so presses at x
        // 150, 250 and 350 hit columns 0, 1 and 2.
        list->AddColumn(100, "tagName", "tagNameTip", MenuListBox::SortText, GraphicsCanvas::XAlignLeft);
        list->AddColumn(100, "tagLevel", nullptr, MenuListBox::SortNumber, GraphicsCanvas::XAlignLeft);
        list->AddColumn(80, "tagNote", nullptr, MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    }

    void TearDown() override
    {
        list.reset();
        ControlDataFixture::TearDown();
    }

    // One row a text of the list, its row data its number from 1.
    void AddRows(int column, const std::vector<std::u16string>& texts)
    {
        // The number comes from the row's index, so it matches the place in the texts only when
        // the list was empty before.
        for (const std::u16string& text : texts) {
            const int row = list->AddRow();
            list->SetCellText(row, column, text);
            list->SetRowData(row, row + 1);
        }
    }

    // {2, 3, 1} means that the row added second is now on top and the one added first is last.
    std::vector<int> Order() const
    {
        std::vector<int> order;
        for (int row = 0; row < list->GetNumRows(); ++row)
            order.push_back(list->GetRowData(row));
        return order;
    }

    // The middle of a row: 136 for row 0, 154 for row 1. Row 5 gives 226, which is below three
    // rows but still inside the box.
    float RowY(int row) const { return 124.0f + 3.0f + 18.0f * static_cast<float>(row) + 9.0f; }
    bool Press(float x, float y) { return list->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeLeftDown, x, y)); }

    RowCounter counter;
    std::unique_ptr<MenuListBox> list;
};

TEST_F(MenuListBoxTest, TheFirstRowSelectsItselfAndTellsTheListenersOnce)
{
    EXPECT_EQ(list->GetSelectedRow(), -1);
    AddRows(0, {u"a", u"b", u"c"});
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(counter.events, 1);
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 3);

    // Clearing drops the selection without an event: the count of 2 below is one for each first
    // row added to an empty list.
    list->Clear();
    EXPECT_EQ(list->GetSelectedRow(), -1);
    AddRows(0, {u"d"});
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(counter.events, 2);

    AddRows(0, {u"e", u"f"});
    // With three rows the valid range is 0 to 2, so -3 and 9 are pulled to its ends.
    const std::vector<std::pair<int, int>> clamps = {{-3, 0}, {1, 1}, {9, 2}};
    for (const auto& [asked, selected] : clamps) {
        list->SetSelectedRow(asked);
        EXPECT_EQ(list->GetSelectedRow(), selected) << asked;
    }
    // Selecting from code tells nobody, unlike a click.
    EXPECT_EQ(counter.events, 2);
}

TEST_F(MenuListBoxTest, ARowClickSelectsAndAClickBelowTheLastRowIsTakenAndChangesNothing)
{
    AddRows(0, {u"a", u"b", u"c"});
    EXPECT_TRUE(Press(250, RowY(1)));
    EXPECT_EQ(list->GetSelectedRow(), 1);
    EXPECT_EQ(list->GetClickedColumn(), 1);
    // One event from the first row selecting itself and one from this click.
    EXPECT_EQ(counter.events, 2);

    EXPECT_TRUE(Press(150, RowY(5)));
    EXPECT_EQ(list->GetSelectedRow(), 1);
    // The press was in column 0, but without a row under it the clicked column keeps its old value
    // as well.
    EXPECT_EQ(list->GetClickedColumn(), 1);
    EXPECT_EQ(counter.events, 2);
}

TEST_F(MenuListBoxTest, ADoubleClickIsASecondPressOnTheSelectedRowWithinHalfASecond)
{
    AddRows(0, {u"a", u"b", u"c"});
    struct Step
    {
        int wait;
        int row;
        bool reselected;
        bool doubleClick;
    };
    // Row 0 is already selected when the steps begin, which is why even the first press counts as
    // reselecting. A double click needs both that and a recent press, so the fourth step fails
    // although it comes after just 100 ms.
    const Step steps[] = {
        {0, 0, true, false},    // the very first press: no press before it
        {300, 0, true, true},   // soon after, on the selected row
        {600, 0, true, false},  // too late
        {100, 1, false, false}, // soon, but a new row
        {100, 1, true, true},
    };
    for (const Step& step : steps) {
        Tick(step.wait);
        EXPECT_TRUE(Press(150, RowY(step.row)));
        EXPECT_EQ(list->WasRowReselected(), step.reselected) << step.wait << " " << step.row;
        EXPECT_EQ(list->IsDoubleClick(), step.doubleClick) << step.wait << " " << step.row;
    }
}

TEST_F(MenuListBoxTest, SortingOrdersTextAndNumbersAndKeepsEqualRowsInPlace)
{
    struct Case
    {
        int column;
        bool descending;
        std::vector<std::u16string> cells;
        std::vector<int> order;
    };
    // "10", "x" and "9" read as 10, 0 and 9. Descending order is not the ascending one reversed:
    // "beta" leads, and the three equal names stay 2, 3, 4, where a reversal would give 4, 3, 2.
    const Case cases[] = {
        // Numbers from their leading digits; none reads 0.
        {1, false, {u"10", u"x", u"9"}, {2, 3, 1}},
        {1, true, {u"10", u"x", u"9"}, {1, 3, 2}},
        // Case is ignored and rows equal in the column keep their order.
        {0, false, {u"beta", u"Alpha", u"alpha", u"ALPHA"}, {2, 3, 4, 1}},
        {0, true, {u"beta", u"Alpha", u"alpha", u"ALPHA"}, {1, 2, 3, 4}},
        {1, false, {u"5", u"5x", u"05", u"4"}, {4, 1, 2, 3}},
        {2, false, {u"b", u"a"}, {1, 2}},
    };
    for (const Case& c : cases) {
        // Starts the row numbers at 1 again, so Order can be compared with the case.
        list->Clear();
        AddRows(c.column, c.cells);
        list->SetSortColumn(c.column);
        list->SetSortDescending(c.descending);
        // The second pass sorts rows already in order and must leave them alone; a sort that moved
        // equal rows would show here.
        for (int pass = 0; pass < 2; ++pass) {
            list->Sort();
            EXPECT_EQ(Order(), c.order) << "column " << c.column << (c.descending ? " descending" : "")
                                        << " pass " << pass;
        }
    }
}

TEST_F(MenuListBoxTest, TitleClicksSelectTheColumnThenSortDescendingThenAscending)
{
    list->SetHighlightSortColumn(true);
    AddRows(0, {u"b", u"c", u"a"});
    // The rows after each click: b, c, a as added, then c, b, a, then a, b, c. The first click
    // merely makes the column the sort column.
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}};
    for (const std::vector<int>& order : orders) {
        // A title press is not reported as taken, although it acts, whereas a press among the rows
        // is.
        EXPECT_FALSE(Press(150, 110));
        EXPECT_EQ(list->GetSortColumn(), 0);
        EXPECT_EQ(Order(), order);
    }
    EXPECT_EQ(list->GetColumnColor(0), Color(1.0f, 0.894f, 0.4f, 0.2f));

    // A column that does not sort only takes the highlight.
    for (int click = 0; click < 2; ++click) {
        // Clicked twice because the second click on a title is the one that would start sorting.
        // The rows keep the order from column 0.
        EXPECT_FALSE(Press(350, 110));
        EXPECT_EQ(list->GetSortColumn(), 2);
        EXPECT_EQ(Order(), orders.back());
    }
    // The highlight belongs to the current sort column alone, so the former one goes back to a
    // fully transparent colour.
    EXPECT_EQ(list->GetColumnColor(0), Color(0, 0, 0, 0));
    EXPECT_EQ(list->GetColumnColor(2), Color(1.0f, 0.894f, 0.4f, 0.2f));
}

TEST_F(MenuListBoxTest, CellsAreClippedAndTheLastColumnStopsShortOfTheScrollBar)
{
    // Text goes into the first cell only, yet the two empty cells are expected to set their
    // clipping too.
    AddRows(0, {u"a"});
    ClearCalls();
    list->Render(Canvas());
    std::vector<Rect> clips;
    // Clearing sets the whole screen.
    for (const NullDeviceCall& call : control->GetCalls("SetClippingRect"))
        if (RectOf(call) != Rect(0, 0, 1024, 768))
            clips.push_back(RectOf(call));
    // The first two clips are 92 wide and end at 197 and 297, 3 pixels before the next column. The
    // last is 80 - 26 = 54 wide.
    const float y = 124 + 3;
    // Text starts 5 in; the scroll bar is 16 wide.
    const std::vector<Rect> expected = {Rect(105, y, 100 - 8, 18), Rect(205, y, 100 - 8, 18),
                                        Rect(305, y, 80 - (kScrollButtonSize + 10), 18)};
    EXPECT_EQ(clips, expected);
    EXPECT_EQ(list->GetSelectionRect(), Rect(100, y, 300 - kScrollButtonSize - 2, 18));
}

TEST_F(MenuListBoxTest, TextureCellsLoadOnlyPlainRelativeNames)
{
    WriteTexture("Menu/Cell.tex", 40, 20);
    // This file really exists, so a refused name that points to it fails because of its form and
    // not because nothing is there.
    WriteTexture("secret.tex", 40, 20);
    struct Case
    {
        std::u16string text;
        bool texture;
    };
    // The prefix matches in either case. Refused are an empty name, a step up with "..", a leading
    // slash or backslash, and a control character; such a cell shows its whole text, prefix
    // included.
    const Case cases[] = {
        {u"[TEXTURE]Menu/Cell.tex", true},
        {u"[texture]", false},
        {u"[texture]Menu/../secret.tex", false},
        {u"[texture]../w/data/secret.tex", false},
        {u"[texture]/secret.tex", false},
        {u"[texture]\\secret.tex", false},
        {u"[texture]Menu/Cell.tex\u0001", false},
    };
    for (const Case& c : cases) {
        list->Clear();
        AddRows(0, {c.text});
        ClearCalls();
        list->Render(Canvas());
        // Fitted into the cell's 100 × 18: 36 × 18, centred.
        int textures = 0;
        // The 40 × 20 texture is scaled by 18 / 20 to fit the height, and the 64 pixels left over
        // are split evenly, so it starts at 132.
        for (const NullDeviceCall& shape : Shapes())
            if (RectOf(shape) == Rect(100 + (100 - 36) / 2.0f, 127, 36, 18))
                ++textures;
        int texts = 0;
        for (const NullDeviceCall& call : TextDraws())
            if (call.text == c.text)
                ++texts;
        EXPECT_EQ(textures, c.texture ? 1 : 0) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(texts, c.texture ? 0 : 1) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(MenuListBoxTest, TextureTitlesLoadOnlyPlainRelativeNames)
{
    WriteTexture("Menu/Cell.tex", 40, 20);
    WriteTexture("secret.tex", 40, 20);
    // A box of its own, because the fixture's list already has three columns.
    MenuListBox titled(nullptr, nullptr, 100, 100, 300, 200, SoundDescriptor(), true);
    titled.AddColumn(100, "[texture]Menu/../secret.tex", nullptr, MenuListBox::SortText, GraphicsCanvas::XAlignLeft);
    titled.AddColumn(100, "[Texture]Menu/Cell.tex", nullptr, MenuListBox::SortText, GraphicsCanvas::XAlignLeft);
    ClearCalls();
    titled.Render(Canvas());
    // Fitted into (100 + column x, 100 + 24 / 8, width, 18).
    std::vector<Rect> fitted;
    // Matches by size and leaves the position open, so a first title that did load would turn up
    // at x 132 and break the comparison.
    for (const NullDeviceCall& shape : Shapes())
        if (RectOf(shape).width == 36 && RectOf(shape).height == 18)
            fitted.push_back(RectOf(shape));
    // The refused title still takes up its column, so the second one starts at 200.
    EXPECT_EQ(fitted, (std::vector<Rect>{Rect(200 + 32, 103, 36, 18)}));
}

TEST_F(MenuListBoxTest, TheTitleTooltipFollowsThePointerOverTitlesWithATip)
{
    MenuControl screen(nullptr);
    screen.SetRect(0, 0, 1024, 768);
    // Needs a real parent, since the tooltip is expected to hang on the screen. The test hands the
    // box to the screen and does not delete it.
    auto* owned = new MenuListBox(&screen, nullptr, 100, 100, 300, 200, SoundDescriptor(), true);
    screen.AddChild(owned);
    owned->AddColumn(100, "tagName", "tagNameTip", MenuListBox::SortText, GraphicsCanvas::XAlignLeft);
    owned->AddColumn(100, "tagLevel", nullptr, MenuListBox::SortNumber, GraphicsCanvas::XAlignLeft);
    // Updated twice to show that the tooltip is not added a second time: it must be among the
    // children exactly once.
    owned->Update();
    owned->Update();
    MenuToolTip* tip = owned->GetToolTip();
    EXPECT_EQ(std::count(owned->GetChildren().begin(), owned->GetChildren().end(), tip), 1);
    EXPECT_EQ(tip->GetParent(), &screen) << "the tooltip is kept inside the screen";

    const auto move = [&](float x, float y) {
        return owned->HandleMouseEvent(Mouse(InputDevice::MouseEvent::TypeState, x, y));
    };
    EXPECT_TRUE(move(150, 110));
    EXPECT_FALSE(tip->GetLabel()->GetText().empty());
    EXPECT_TRUE(move(250, 110)) << "a title without a tip";
    EXPECT_TRUE(tip->GetLabel()->GetText().empty());
    // Fills the tip again, so the check after the next move sees it being emptied rather than
    // still empty from the title without a tip.
    EXPECT_TRUE(move(150, 110));
    EXPECT_TRUE(move(150, 300)) << "off the titles; every move is taken";
    EXPECT_TRUE(tip->GetLabel()->GetText().empty());
}

} // namespace
} // namespace GAME
