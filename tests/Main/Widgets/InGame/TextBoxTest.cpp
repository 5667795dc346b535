/*
 * Lays out and draws text boxes and checks the stored text, the box sizes and the places where
 * backgrounds and lines land. Some boxes are set up by calls in the test, others are loaded from a
 * record that has to be written before Start mounts the records. A box's style, width and word
 * wrap decide its lines, and its text is read back as laid out, with breaks written into it.
 * Drawing is checked through the calls recorded since the last Clear.
 */
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/UITextBox.h"
#include "Support/NullCanvas.h"
#include "TextTestFixture.h"

namespace GAME {
namespace {

class TextBoxTest : public TextTestFixture
{
protected:
    // The rectangles drawn since the last Clear: the box's background first,
    // then one (transparent) behind each text run.
    std::vector<Rect> Backgrounds() const
    {
        // The order of the draw calls is kept, which is what lets a test take the first entry as
        // the box's own background.
        std::vector<Rect> rects;
        for (const NullDeviceCall& call : Shapes())
            rects.push_back(RectOf(call));
        return rects;
    }
};

TEST_F(TextBoxTest, TheStoredTextIsTheLaidOutText)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UITextBox box(Color(0.0f, 0.0f, 0.0f, 1.0f));
    box.SetStyle(kStyle16);
    box.SetWordWrap(true);
    box.SetWidth(40, false);
    // "abc def" is 7 × 8 = 56 wide and does not fit in 40, so it breaks after the space. The "^n"
    // put in at the break is not counted as characters: 4 + 3 = 7. The size is the widest line,
    // "abc " at 32, by two lines of 16.
    box.SetText(u"abc def");
    EXPECT_EQ(box.GetText(), u"abc ^ndef");
    EXPECT_EQ(box.GetNumLines(), 2);
    EXPECT_EQ(box.GetCharacterCount(), 7);
    EXPECT_EQ(box.GetTextSize(), Rect(0.0f, 0.0f, 32.0f, 32.0f));

    // A new style lays the text out again: at size 8 it fits on one line, at
    // 16 it does not.
    UITextBox restyled;
    restyled.SetStyle(kStyle8);
    restyled.SetWordWrap(true);
    restyled.SetWidth(40, false);
    // At size 8 a glyph is 4 pixels wide, so the text takes 7 × 4 = 28 of the 40. The later
    // SetStyle has to wrap it again without another SetText.
    restyled.SetText(u"abc def");
    EXPECT_EQ(restyled.GetText(), u"abc def");
    restyled.SetStyle(kStyle16);
    EXPECT_EQ(restyled.GetText(), u"abc ^ndef");

    // Without word wrap the text is shortened to the width.
    UITextBox single;
    single.SetStyle(kStyle16);
    // Three letters and the three dots take 6 × 8 = 48, exactly the width, so a measure equal to
    // the width still fits.
    single.SetWidth(48, false);
    single.SetText(u"abcdefghij");
    EXPECT_EQ(single.GetText(), u"abc...");
    EXPECT_EQ(single.GetNumLines(), 1);
}

TEST_F(TextBoxTest, SizesSetWithRelayoutAreMadeEven)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case
    {
        int value;
        bool relayout;
        int stored;
    };
    // With relayout an odd value goes up to the next even one: 151 becomes 152 and -1 becomes 0.
    // Without it the value is stored as given, which is how -1 stays -1 and can mean unbounded.
    const Case cases[] = {{151, true, 152}, {151, false, 151}, {-1, true, 0}, {-1, false, -1}, {40, true, 40}};
    for (const Case& c : cases)
    {
        UITextBox box;
        box.SetStyle(kStyle16);
        box.SetWidth(c.value, c.relayout);
        EXPECT_EQ(box.GetWidth(), c.stored) << c.value << c.relayout;
        box.SetHeight(c.value, c.relayout);
        EXPECT_EQ(box.GetHeight(), c.stored) << c.value << c.relayout;
    }

    // At width 0 any text is one empty line.
    UITextBox box;
    box.SetStyle(kStyle16);
    box.SetWordWrap(true);
    box.SetText(u"some words here");
    // The text is set first, so the relayout asked for here is what replaces its lines. The -1
    // becomes a width of 0 on the way and does not mean unbounded.
    box.SetWidth(-1, true);
    EXPECT_EQ(box.GetLines(), (std::vector<std::u16string>{u""}));
}

// A box read from a record on a screen of the size.
class RecordedTextBoxTest : public TextBoxTest
{
protected:
    void Read(int width, int height, UITextBox& box)
    {
        // The record is written before Start, which mounts the records. Its height of 200 differs
        // from the 54 the tests expect, and the lower-case "center" differs from the "Center"
        // beside it on purpose.
        records.Record("Records/Test/Box.dbr",
                       {Text("style", kStyle16), {"textBoxX", int32_t(100)}, {"textBoxY", int32_t(100)},
                        {"textBoxXSize", int32_t(200)}, {"textBoxYSize", int32_t(200)},
                        {"backgroundColorRed", 0.5f}, {"backgroundColorAlpha", 0.25f},
                        Text("textAlignmentX", "Center"), Text("textAlignmentY", "center")});
        ASSERT_NO_FATAL_FAILURE(Start(width, height));
        box.LoadFromRecord("Records/Test/Box.dbr");
    }
};

TEST_F(RecordedTextBoxTest, ARecordedBoxIsAlways54High)
{
    UITextBox box;
    ASSERT_NO_FATAL_FAILURE(Read(1024, 768, box));
    EXPECT_EQ(box.GetBoxRect(), Rect(100.0f, 100.0f, 200.0f, 54.0f));
    EXPECT_EQ(box.GetStyleName(), kStyle16);
    EXPECT_EQ(box.GetBackgroundColor(), Color(0.5f, 0.0f, 0.0f, 0.25f));
    EXPECT_TRUE(box.IsCenteredHorizontally());
    // Only the exact word centres.
    EXPECT_FALSE(box.IsCenteredVertically());
}

TEST_F(RecordedTextBoxTest, ARecordedBoxIsScaledOnASmallScreen)
{
    // 800 / 1024 and 600 / 768 are both 0.78125. The position 100 becomes 78.125 and the width 200
    // becomes 156.25, and both are cut to whole pixels like the height.
    UITextBox box;
    ASSERT_NO_FATAL_FAILURE(Read(800, 600, box));
    // Both factors 0.78125: 54 × 0.78125 = 42.19.
    EXPECT_EQ(box.GetBoxRect(), Rect(78.0f, 78.0f, 156.0f, 42.0f));
}

TEST_F(TextBoxTest, BackgroundAndLinesArePlacedInTheBox)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case
    {
        const char* name;
        int height;
        bool wordWrap;
        bool centreX;
        bool centreY;
        Rect background;
        // Top-left corner of the first text run.
        int textX, textY;
    };
    const Case cases[] = {
        // Unbounded height: as tall as the four lines, never shifted.
        {"four lines", -1, true, false, true, Rect(110.0f, 220.0f, 40.0f, 64.0f), 110, 220},
        // 19 = (54 - 16) / 2.
        {"one line centred", 54, false, false, true, Rect(110.0f, 220.0f, 40.0f, 54.0f), 110, 239},
        {"centred both ways", 54, false, true, true, Rect(110.0f, 220.0f, 40.0f, 54.0f), 118, 239},
    };
    // The position (10, 20) and the offset (100, 200) add up to the corner (110, 220). "abc" is 24
    // wide, so centring in 40 moves it by 8 to 118. The wrapped text breaks after each word,
    // because any two neighbours need at least 48, and its four lines of 16 give the 64 high
    // background.
    for (const Case& c : cases)
    {
        UITextBox box(Color(0.0f, 0.0f, 1.0f, 0.5f));
        box.SetStyle(kStyle16);
        box.SetPosition(Vec2(10.0f, 20.0f));
        box.SetWordWrap(c.wordWrap);
        box.SetWidth(40, false);
        box.SetHeight(c.height, false);
        box.SetCentered(c.centreX, c.centreY);
        box.SetText(c.wordWrap ? u"aa bb cc ddd" : u"abc");
        Clear();
        box.Render(Canvas(), Vec2(100.0f, 200.0f), 1.0f);
        const std::vector<Rect> backgrounds = Backgrounds();
        ASSERT_FALSE(backgrounds.empty()) << c.name;
        EXPECT_EQ(backgrounds[0], c.background) << c.name;
        const std::vector<DrawnText> texts = Texts();
        ASSERT_EQ(texts.size(), c.wordWrap ? 4u : 1u) << c.name;
        EXPECT_EQ(texts[0].x, c.textX) << c.name;
        EXPECT_EQ(texts[0].y, c.textY) << c.name;
    }
}

TEST_F(TextBoxTest, StyledLinesAreDrawnInTheirOwnStylesWhateverTheBoxSays)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UITextBox box;
    box.SetStyle(kStyle16);
    box.SetText(u"");
    box.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    box.SetColorOverride(true);
    // Each line starts 6 pixels right of the given x, plus its own last argument: 50 + 6 = 56 and
    // 50 + 6 + 4 = 60. Lines advance by their own style's size, so y goes 60, 76, 84, with 16
    // below the first and 8 below the second.
    box.SetStyledLines({GameTextString(kRedStyle, u"first", false, 0), GameTextString(kStyle8, u"second", false, 4),
                        GameTextString(kRedStyle, u"third", false, 0)});
    box.RenderAt(Canvas(), 50.0f, 60.0f);

    // This box supplies the reference colour: its run is the fourth one recorded and is drawn in
    // the red style with no override.
    UITextBox red;
    red.SetStyle(kRedStyle);
    red.SetWidth(100, false);
    red.SetText(u"plain");
    red.RenderAt(Canvas(), 0.0f, 0.0f);

    const std::vector<DrawnText> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, u"first");
    EXPECT_EQ(texts[0].x, 56);
    EXPECT_EQ(texts[0].y, 60);
    EXPECT_EQ(texts[1].text, u"second");
    EXPECT_EQ(texts[1].x, 60);
    EXPECT_EQ(texts[1].y, 76);
    EXPECT_EQ(texts[2].y, 84);
    // Red as the red style draws it, not the box's green.
    EXPECT_EQ(texts[0].color, texts[3].color);
}

} // namespace
} // namespace GAME
