/*
 * Draws text blocks, a message list, boxed texts and selectable labels on a recording canvas, then
 * compares the text runs and shapes it recorded, or the widgets' own rectangles, with worked-out
 * numbers. The expected positions rest on the test font, whose glyphs are 8 pixels wide at size
 * 16. Boxed texts and labels get their layout from two records the fixture adds, while the message
 * list loads the window record. Drawn calls pile up until Clear, so a test that draws again clears
 * first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Widgets/InGame/Scrolling/ScrollFixture.h"
#include "Main/Widgets/InGame/TextBlocks/UIBoxedText.h"
#include "Main/Widgets/InGame/TextBlocks/UIMessageList.h"
#include "Main/Widgets/InGame/TextBlocks/UISelectableText.h"
#include "Main/Widgets/InGame/TextBlocks/UITextBlock.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

class TextBlockTest : public ScrollFixture
{
protected:
    static constexpr const char* kBoxed = "Records/UI/Texts/Boxed.dbr";
    static constexpr const char* kLabel = "Records/UI/Texts/Label.dbr";

    void AddRecords() override
    {
        records.Record(kBoxed, {Text("style", kStyle16),
                                {"textBoxX", 30},
                                {"textBoxY", 0},
                                {"textBoxXSize", 200},
                                {"textBoxYSize", 100},
                                {"backgroundColorAlpha", 0.5f}});
        // The left alignment is there to be overruled, as the label's text is expected in the
        // centre. Channels not listed come out as 0, so the normal fill is half-opaque blue and
        // the highlight opaque yellow.
        records.Record(kLabel, {Text("style", kStyle16),
                                Text("textAlignmentX", "Left"),
                                {"textBoxX", 50},
                                {"textBoxY", 60},
                                {"textBoxXSize", 100},
                                {"textBoxYSize", 20},
                                {"backgroundColorBlue", 1.0f},
                                {"backgroundColorAlpha", 0.5f},
                                {"backgroundHighlightColorRed", 1.0f},
                                {"backgroundHighlightColorGreen", 1.0f},
                                {"backgroundHighlightColorAlpha", 1.0f}});
    }

    void ReadBoxed(UIBoxedText& text)
    {
        // ReadRecord takes a loaded table and not a path, so the file is loaded first and its
        // table then fetched under the same name.
        ObjectManager::Get()->LoadTableFile(kBoxed);
        text.ReadRecord(ObjectManager::Get()->GetLoadTable(kBoxed));
    }
};

TEST_F(TextBlockTest, ACentredBlockStaysCentredInItsWidthWhenColoured)
{
    UITextBlock block;
    block.SetText(u"abcd", kStyle16, Vec2(0.0f, 10.0f), 100.0f);
    block.SetCentered();
    EXPECT_EQ(block.GetRect(), Rect(0.0f, 10.0f, 100.0f, 16.0f * 1.1f));
    // Four glyphs of 8 centred in 100, after the margin of 4.
    const int centredX = 5 + 4 + (100 - 32) / 2;
    block.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, centredX);
    EXPECT_EQ(Texts()[0].y, 16);
    const unsigned white = Texts()[0].color;

    // The colour is changed after centring, so a block that lost its alignment on a colour change
    // would draw at 5 + 4 = 9 instead of 43.
    block.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    Clear();
    block.Render(Canvas(), Vec2(5.0f, 6.0f), 1.0f);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, centredX) << "still centred";
    EXPECT_NE(Texts()[0].color, white);
}

TEST_F(TextBlockTest, TheListKeepsTheLast25MessagesScrolledToTheNewest)
{
    UIMessageList list;
    list.LoadFromRecord(kWindow);
    // One message more than the list holds: the 26th pushes out "message 1", which leaves "message
    // 2" at the front.
    for (int i = 1; i <= 26; ++i) {
        const std::string line = "message " + std::to_string(i);
        list.AddMessage(std::u16string(line.begin(), line.end()), Color(0.0f, 1.0f, 0.0f, 1.0f), kStyle16);
    }
    EXPECT_EQ(list.GetMessageCount(), 25u);
    UIScrollWindow& window = list.GetScrollWindow();
    const std::vector<UIWidget*>& blocks = window.GetWidgets();
    ASSERT_EQ(blocks.size(), 25u);
    EXPECT_EQ(static_cast<UITextBlock*>(blocks.front())->GetLines().front(), u"message 2");
    EXPECT_EQ(static_cast<UITextBlock*>(blocks.back())->GetLines().front(), u"message 26");
    EXPECT_EQ(blocks.front()->GetRect().y, 0.0f) << "laid out again from the top";
    // The offset has to be above zero here, or the next check would also pass for a list that
    // never scrolled.
    EXPECT_GT(window.GetMaximumOffset(), 0);
    EXPECT_EQ(window.GetScrollOffset(), window.GetMaximumOffset());

    // Clear empties the window of its blocks but leaves the stored messages, so the two counts
    // differ from here on.
    list.Clear();
    EXPECT_TRUE(window.GetWidgets().empty());
    EXPECT_EQ(list.GetMessageCount(), 25u) << "the messages stay";
}

TEST_F(TextBlockTest, ResizingKeepsTheBottomEdgeAndTheHeightWithinItsBounds)
{
    struct Case
    {
        int dy;
        float height;
    };
    // The list starts 200 high at y 20.
    const Case cases[] = {{-1000, 500.0f}, {190, 75.0f}, {-50, 250.0f}, {50, 150.0f}};
    // A negative dy makes the list taller, as the top edge moves and the bottom stays at 20 + 200
    // = 220. With -50 the height is 250 and the top lands at -30. With -1000 it would be 1200 and
    // is held to 500, and with 190 it would be 10 and is raised to 75.
    for (const Case& c : cases) {
        UIMessageList list;
        list.LoadFromRecord(kWindow);
        list.Resize(c.dy);
        EXPECT_EQ(list.GetHeight(), c.height) << c.dy;
        const Rect rect = list.GetRect();
        EXPECT_EQ(rect.y + rect.height, 220.0f) << c.dy;
        EXPECT_EQ(rect.width, 216.0f) << c.dy;
    }
}

TEST_F(TextBlockTest, ABoxedTextStartsAtTheMiddleOnlyWhenItFitsInTheLowerHalf)
{
    struct Case
    {
        std::u16string text;
        float y;
        float height;
    };
    // Lines of 16 + 2 and 15 more; the layout rectangle is 100 high at y 0.
    const Case cases[] = {
        {u"one^ntwo^nthree", 0.0f, 3.0f * 18.0f + 15.0f},
        {u"one", 50.0f, 18.0f + 15.0f},
        {u"one^ntwo", 0.0f, 2.0f * 18.0f + 15.0f},
    };
    // The middle is at y 50, which leaves 50 pixels below it. One line needs 18 + 15 = 33 and
    // starts there, while two need 36 + 15 = 51, one pixel too many, and go back to the top.
    for (const Case& c : cases) {
        UIBoxedText boxed;
        ReadBoxed(boxed);
        boxed.SetText(c.text);
        const Rect placed = boxed.GetTextRect();
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.height, c.height);
        EXPECT_EQ(placed.x, 30.0f);
    }

    UIBoxedText boxed;
    ReadBoxed(boxed);
    boxed.SetText(u"one^ntwo^nthree");
    // "three" has five characters, so the width is 5 × 8 + 15 = 55.
    EXPECT_EQ(boxed.GetTextRect().width, 5.0f * 8.0f + 15.0f) << "the line of most characters";
    Clear();
    boxed.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(Texts().size(), 3u);
    ASSERT_FALSE(Shapes().empty());
    EXPECT_EQ(ColorOf(Shapes().front()).alpha, 0.5f) << "the box";

    boxed.SetText(u"");
    Clear();
    boxed.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(TextBlockTest, ASelectableLabelFillsItsScreenRectangleAndCentresItsText)
{
    UISelectableText label;
    label.LoadFromRecord(kLabel);
    label.SetText(u"Chest");
    struct Case
    {
        bool highlighted;
        Color fill;
    };
    const Case cases[] = {{false, Color(0.0f, 0.0f, 1.0f, 0.5f)}, {true, Color(1.0f, 1.0f, 0.0f, 1.0f)}};
    // The same label is drawn in both states, so the second pass also shows that highlighting
    // changes the fill and leaves the rectangle and the text position alone.
    for (const Case& c : cases) {
        label.SetHighlighted(c.highlighted);
        Clear();
        // A screen rectangle: the offset moves only the frame.
        label.Render(Canvas(), Vec2(7.0f, 7.0f), 1.0f);
        const std::vector<NullDeviceCall> shapes = Shapes();
        ASSERT_FALSE(shapes.empty());
        EXPECT_EQ(RectOf(shapes.front()), Rect(50.0f, 60.0f, 100.0f, 20.0f));
        EXPECT_EQ(ColorOf(shapes.front()), c.fill);
        // "Chest" is 5 × 8 = 40 wide and 16 high, which puts it at x 80 and y 62 in both passes.
        const std::vector<DrawnText> texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].x, 50 + (100 - 40) / 2) << "centred whatever the record's alignment";
        EXPECT_EQ(texts[0].y, 60 + (20 - 16) / 2);
    }
}

} // namespace
} // namespace GAME
