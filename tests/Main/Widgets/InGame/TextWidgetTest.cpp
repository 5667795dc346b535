/*
 * Checks single-line, multi-line and tag text widgets and the value captions: how a record sets
 * them up, where and in which colour they draw, and which mouse events they take. Records are
 * written before Start mounts them, and widgets load them afterwards. Expected positions come from
 * adding the draw offset to the widget's rectangle and placing the text's measured width in it, at
 * 8 pixels a glyph for size 16. Several tests draw more than once and tell the recorded runs apart
 * by their order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/StyleManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/InGame/UIMultiLineText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIValueFormatter.h"
#include "TextTestFixture.h"

namespace GAME {
namespace {

class TextWidgetTest : public TextTestFixture
{
};

TEST_F(TextWidgetTest, RecordAlignmentsAreExactWordsAndBottomIsSpeltBotton)
{
    struct Case
    {
        const char* x;
        const char* y;
        GraphicsCanvas::XAlignment expectedX;
        GraphicsCanvas::YAlignment expectedY;
        // Where "abc" (24 × 16) lands in the rectangle (100, 200, 160, 40).
        int drawnX;
        int drawnY;
    };
    const Case cases[] = {
        {"Left", "Top", GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, 100, 200},
        {"Right", "Botton", GraphicsCanvas::XAlignRight, GraphicsCanvas::YAlignBottom, 236, 224},
        // Other words keep the centred defaults.
        {"center", "Bottom", GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter, 168, 212},
        {"", "", GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter, 168, 212},
    };
    // One record per case, written in a loop of its own because Start has to come after them and
    // before the first load.
    for (size_t i = 0; i < std::size(cases); ++i)
        records.Record("Records/Test/Align" + std::to_string(i) + ".dbr",
                       {Text("style", kStyle16), Text("textAlignmentX", cases[i].x),
                        Text("textAlignmentY", cases[i].y), {"textBoxX", int32_t(90)}, {"textBoxY", int32_t(190)},
                        {"textBoxXSize", int32_t(160)}, {"textBoxYSize", int32_t(40)}});
    ASSERT_NO_FATAL_FAILURE(Start());

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        UIDynamicText text;
        text.LoadFromRecord("Records/Test/Align" + std::to_string(i) + ".dbr");
        EXPECT_EQ(text.GetXAlignment(), cases[i].expectedX) << cases[i].x;
        EXPECT_EQ(text.GetYAlignment(), cases[i].expectedY) << cases[i].y;
        text.SetText(u"abc");
        Clear();
        // The record's (90, 190) and the offset (10, 10) give the corner (100, 200). Right
        // alignment then puts x at 100 + 160 - 24 = 236, and the bottom puts y at 200 + 40 - 16 =
        // 224. Centring gives 100 + 68 = 168 and 200 + 12 = 212.
        text.Render(Canvas(), Vec2(10.0f, 10.0f), 1.0f);
        const std::vector<DrawnText> drawn = Texts();
        ASSERT_EQ(drawn.size(), 1u) << i;
        EXPECT_EQ(drawn[0].x, cases[i].drawnX) << i;
        EXPECT_EQ(drawn[0].y, cases[i].drawnY) << i;
    }
}

TEST_F(TextWidgetTest, WithoutAStyleNothingIsDrawnAndTheOverrideColourWinsOverTheStyles)
{
    records.Record("Records/Test/Plain.dbr", {Text("style", ""), {"fontColorRed", 1.0f}, {"fontSize", int32_t(20)},
                                              {"textBoxXSize", int32_t(200)}, {"textBoxYSize", int32_t(30)}});
    ASSERT_NO_FATAL_FAILURE(Start());

    UIDynamicText text;
    text.LoadFromRecord("Records/Test/Plain.dbr");
    EXPECT_EQ(text.GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(text.GetFontSize(), 20);
    text.SetText(u"hello");
    // The text, colour and font size are in place by now, so the missing style is what keeps this
    // draw empty.
    text.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(Texts().empty());

    // The style's own colour, then the widget's.
    text.SetStyle(kStyle16);
    text.Render(Canvas(), Vec2(), 1.0f);
    // The widget's red came from the record and had no effect on the draw before this, which used
    // the style's white.
    text.SetColorOverride(true);
    text.Render(Canvas(), Vec2(), 1.0f);
    UIDynamicText red;
    red.SetStyle(kRedStyle);
    red.SetText(u"hello");
    red.Render(Canvas(), Vec2(), 1.0f);

    const std::vector<DrawnText> drawn = Texts();
    // There is no Clear between the draws: the one without a style recorded nothing, so the runs
    // are the style's colour, the widget's colour and the red style's, in that order.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(drawn[0].color, drawn[1].color);
    EXPECT_EQ(drawn[1].color, drawn[2].color);
    // The width follows the style's size 16, 5 × 8 = 40. The record's font size of 20 would have
    // given 50.
    EXPECT_EQ(text.GetTextWidth(), 40.0f);
}

TEST_F(TextWidgetTest, TheMouseIsTakenOverTheTextRectangleOnly)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIDynamicText text;
    text.SetPosition(Vec2(10.0f, 20.0f));
    text.SetSize(Vec2(100.0f, 30.0f));
    const Vec2 offset(5.0f, 5.0f);

    struct Case
    {
        float x, y;
        bool taken;
    };
    // With the offset the rectangle runs from (15, 25) to (115, 55). The left and top edges belong
    // to it and the right and bottom ones do not, so (114, 54) is the last pixel inside.
    const Case cases[] = {{15, 25, true}, {114, 54, true}, {115, 25, false}, {15, 55, false}, {14, 30, false}};
    for (const Case& c : cases)
    {
        const std::vector<InputDevice::MouseEvent> events = MouseAt(c.x, c.y, true);
        // The move, the press and the release each have to get the same answer from the widget.
        ASSERT_EQ(events.size(), 3u);
        for (const InputDevice::MouseEvent& event : events)
        {
            // Set to null for each event, so a miss has to leave it untouched or null, and a hit
            // has to name this widget.
            UIWidget* taker = nullptr;
            EXPECT_EQ(text.HandleMouseEvent(event, offset, &taker), c.taken) << c.x << "," << c.y;
            EXPECT_EQ(taker, c.taken ? &text : nullptr);
        }
    }
}

TEST_F(TextWidgetTest, ATextRectangleIsScaledOnASmallScreen)
{
    records.Record("Records/Test/Box.dbr", {Text("style", kStyle16), {"textBoxX", int32_t(100)},
                                            {"textBoxY", int32_t(100)}, {"textBoxXSize", int32_t(200)},
                                            {"textBoxYSize", int32_t(50)}});
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    UIDynamicText text;
    text.LoadFromRecord("Records/Test/Box.dbr");
    // The factor is 0.78125 both ways: 100 gives 78.125, 200 gives 156.25 and 50 gives 39.0625,
    // each cut to a whole pixel.
    EXPECT_EQ(text.GetTextRect(), Rect(78.0f, 78.0f, 156.0f, 39.0f));
}

TEST_F(TextWidgetTest, MultiLineTextCentresItsBlockAndEachLine)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIMultiLineText text;
    text.SetStyle(kStyle16);
    text.SetSize(Vec2(100.0f, 100.0f));
    text.SetText(u"aaaaaaaa bbbbbbbb cccc");
    // "aaaaaaaa " with its space is 72 wide, and "bbbbbbbb cccc" would need 104, so in a width of
    // 100 each word gets its own line.
    ASSERT_EQ(text.GetLines(), (std::vector<std::u16string>{u"aaaaaaaa ", u"bbbbbbbb ", u"cccc"}));
    EXPECT_FLOAT_EQ(text.GetLineHeight(), 17.6f);

    // A style of another size changes nothing until the text is set again.
    text.SetStyle(kStyle8);
    EXPECT_EQ(text.GetLines().size(), 3u);
    // The first style is put back before drawing, so that the glyph widths match the lines as they
    // were laid out.
    text.SetStyle(kStyle16);

    // The block is 3 × 17.6 = 52.8 high and starts at (100 - 52.8) / 2 = 23.6. A trailing space
    // counts in the width of its line: (100 - 72) / 2 = 14 for the first two, and (100 - 32) / 2 =
    // 34 for "cccc".
    text.Render(Canvas(), Vec2(0.0f, 0.0f), 1.0f);
    const std::vector<DrawnText> drawn = Texts();
    ASSERT_EQ(drawn.size(), 3u);
    // 23.6, 41.2 and 58.8, cut to whole pixels; x centres each line's width.
    const int expected[][2] = {{14, 23}, {14, 41}, {34, 58}};
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_EQ(drawn[i].x, expected[i][0]) << i;
        EXPECT_EQ(drawn[i].y, expected[i][1]) << i;
    }
}

TEST_F(TextWidgetTest, TagTextsTakeTheirTagsLocalizedTextFromTheRecord)
{
    records.Record("Records/Test/Tag.dbr", {Text("style", kStyle16), Text("textTag", "tagGreeting"),
                                            {"textBoxXSize", int32_t(60)}, {"textBoxYSize", int32_t(60)}});
    ASSERT_NO_FATAL_FAILURE(Start());
    // The tags are added after Start and before either widget loads the record that names one.
    LocalizationManager::Instance()->AddTagToMap(std::u16string(u"SimpleStringFormat=%s0"), "test", false);
    LocalizationManager::Instance()->AddTagToMap(std::u16string(u"tagGreeting=well met friend"), "test", false);

    UITagText single;
    single.LoadFromRecord("Records/Test/Tag.dbr");
    EXPECT_EQ(single.GetText(), u"well met friend");

    UIMultiLineTagText multi;
    multi.LoadFromRecord("Records/Test/Tag.dbr");
    // In a width of 60, "well " and "met " need 40 + 32 = 72, and "met friend" needs 80, so each
    // word stands alone. Loading is enough to wrap the text, with no SetText call.
    EXPECT_EQ(multi.GetLines(), (std::vector<std::u16string>{u"well ", u"met ", u"friend"}));
}

// A caption drawing its tag's text in its colour.
class TagCaption : public UIValueFormatter
{
public:
    // The rectangle gives just its corner; its size is not used. The tag is widened character by
    // character, which is right for plain ASCII such as the "12" drawn below.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, const std::string& tag, const Rect& rect) override
    {
        canvas.RenderColoredText(static_cast<int>(offset.x + rect.x), static_cast<int>(offset.y + rect.y),
                                 std::u16string(tag.begin(), tag.end()), styleName, GetColor());
    }

    // Chooses the style the text is drawn in. It is separate from SetStyle, whose effect reaches
    // the drawing through GetColor.
    std::string styleName;
};

TEST_F(TextWidgetTest, ValueCaptionsTakeTheirStylesColourUntilToldOtherwise)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TagCaption caption;
    caption.styleName = kStyle16;
    caption.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    // No style results from this call, so the green set before it has to survive.
    caption.SetStyle("");
    EXPECT_EQ(caption.GetStyle(), nullptr);
    EXPECT_EQ(caption.GetColor(), Color(0.0f, 1.0f, 0.0f, 1.0f));
    // A style that is found replaces the green with its own red, although the colour had been set
    // by hand.
    caption.SetStyle(kRedStyle);
    ASSERT_NE(caption.GetStyle(), nullptr);
    EXPECT_EQ(caption.GetStyle()->size, 16);
    EXPECT_EQ(caption.GetColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The offset and the rectangle's corner add up to x 5 + 10 = 15 and y 6 + 20 = 26.
    caption.Render(Canvas(), Vec2(5.0f, 6.0f), "12", Rect(10.0f, 20.0f, 0.0f, 0.0f));
    const std::vector<DrawnText> drawn = Texts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 15);
    EXPECT_EQ(drawn[0].y, 26);
}

} // namespace
} // namespace GAME
