/*
 * Checks where GraphicsCanvas puts text, in which colour and size, and what it draws behind it, by
 * reading the calls that a null device records. Each test draws through the canvas of a
 * NullGraphics screen, then turns the font calls into Drawn values with Texts() and the plain
 * rectangles into Boxes(), and compares them with positions worked out by hand. The fixture makes
 * two fonts and one style anew for each test, so a test may change the style freely. The call log
 * is shared by all draws in a test, so it has to be cleared between cases or earlier draws would
 * be counted again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"

namespace GAME {
namespace {

// Glyphs 5 pixels wide, except "W", 41, on lines 10 pixels high.
constexpr int kAdvance = 5;
constexpr int kSize = 10;
const char* const kStyle = "Records/UI/Styles/Canvas.dbr";
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

// A text call the font drew: where, what, in which colour and size.
struct Drawn
{
    std::u16string text;
    float x;
    float y;
    // Packed as alpha, red, green, blue from the top byte down, each channel rounded to 0–255:
    // opaque green is 0xFF00FF00.
    unsigned color;
    int size;
    int style;
};

// Coordinates are compared exactly, with no tolerance, which works because the expected positions
// are whole pixels.
bool operator==(const Drawn& a, const Drawn& b)
{
    return a.text == b.text && a.x == b.x && a.y == b.y && a.color == b.color && a.size == b.size &&
           a.style == b.style;
}

// GoogleTest prints mismatches through this operator. Each UTF-16 unit is narrowed to a char,
// which is enough for the ASCII texts used here, and the stream goes back to decimal after the
// colour so that size and style read normally.
std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << "{\"" << std::string(d.text.begin(), d.text.end()) << "\" at (" << d.x << ", " << d.y << ") colour "
               << std::hex << d.color << std::dec << " size " << d.size << " style " << d.style << "}";
}

class GraphicsCanvasTextTest : public ::testing::Test
{
protected:
    // The style gets the same size as its font, so its glyphs start out unscaled at 5 pixels. The
    // log is cleared last, so that a test sees just its own calls.
    void SetUp() override
    {
        font = screen.MakeFont(u" abcdefghijklmnopqrstuvwxyz", kAdvance, kSize);
        wide = screen.MakeFont(u"W", 41, kSize);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(wide, nullptr);
        style = screen.MakeStyle(kStyle, font, kSize);
        style->color = Color(0.25f, 0.5f, 0.75f, 1.0f);
        screen.Control()->ClearCalls();
    }

    // The device gets a font call for measuring as well as for drawing; TextDraws() leaves out the
    // measuring ones, so one rendered text gives one entry here. Values 0 and 1 are the position,
    // 5 the colour, 6 the size and 7 the style.
    std::vector<Drawn> Texts() const
    {
        std::vector<Drawn> texts;
        for (const NullDeviceCall& call : screen.TextDraws())
            texts.push_back(Drawn{call.text, static_cast<float>(call.values[0]), static_cast<float>(call.values[1]),
                                  static_cast<unsigned>(call.values[5]), static_cast<int>(call.values[6]),
                                  static_cast<int>(call.values[7])});
        return texts;
    }
    // The untextured rectangles: the boxes behind texts.
    std::vector<NullDeviceCall> Boxes() const { return screen.Control()->GetCalls("DrawRect"); }

    NullGraphics screen;
    // Bound to the screen above it, so the screen has to stay declared first: members are
    // initialised in order of declaration.
    GraphicsCanvas& canvas = screen.GetCanvas();
    const GraphicsFont* font = nullptr;
    const GraphicsFont* wide = nullptr;
    FontStyle* style = nullptr;
};

TEST_F(GraphicsCanvasTextTest, TextIsPlacedInItsAreaByTheAlignments)
{
    using X = GraphicsCanvas::XAlignment;
    using Y = GraphicsCanvas::YAlignment;
    // Right and bottom alignment subtract the text from the far edge: 100 + 200 − 41 = 259 and 50
    // + 30 − 10 = 70. The 201 by 31 area gives the same centre as 200 by 30, because the odd half
    // pixel is lost.
    struct Case
    {
        Rect area;
        X x;
        Y y;
        float drawnX;
        float drawnY;
    };
    // "W" is 41 wide and 10 high in the area (100, 50, 200, 30).
    const Case cases[] = {
        {Rect(100, 50, 200, 30), GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, 100, 50},
        {Rect(100, 50, 200, 30), GraphicsCanvas::XAlignRight, GraphicsCanvas::YAlignBottom, 259, 70},
        // The width is halved as a whole number: 100 + 100 − 20.
        {Rect(100, 50, 200, 30), GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter, 180, 60},
        // Positions are cut to whole pixels.
        {Rect(100.7f, 50.9f, 200, 30), GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, 100, 50},
        {Rect(100, 50, 201, 31), GraphicsCanvas::XAlignCenter, GraphicsCanvas::YAlignCenter, 180, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.area.x << " " << c.x << " " << c.y);
        screen.Control()->ClearCalls();
        const float advance =
            canvas.RenderText(c.area, kGreen, "W", wide, kSize, c.x, c.y, false, 1, RenderFontStyleNormal, false);
        EXPECT_EQ(advance, 41.0f);
        EXPECT_EQ(Texts(), (std::vector<Drawn>{{u"W", c.drawnX, c.drawnY, 0xFF00FF00u, kSize, 0}}));
        EXPECT_EQ(screen.Control()->GetCalls("Font::DrawText").size(), 2u) << "measured, then drawn";
    }

    // Wide text and a point instead of an area.
    screen.Control()->ClearCalls();
    // A point acts as an area without width, so right alignment puts the end of the text on x and
    // the start may become negative.
    canvas.RenderText(7, 9, kGreen, u"WW", wide, kSize, GraphicsCanvas::XAlignRight, GraphicsCanvas::YAlignTop, false,
                      1, RenderFontStyleBold, false);
    ASSERT_EQ(screen.TextDraws().size(), 1u);
    EXPECT_EQ(screen.TextDraws()[0].name, "Font::DrawTextW");
    // Bold text is a pixel wider per character: 7 − 84.
    EXPECT_EQ(Texts(), (std::vector<Drawn>{{u"WW", -77, 9, 0xFF00FF00u, kSize, RenderFontStyleBold}}));
}

TEST_F(GraphicsCanvasTextTest, StyledTextTakesEverythingButTheAlphaFromItsStyle)
{
    style->size = 20;
    style->style = RenderFontStyleItalic;
    style->dropShadow = true;
    style->shadowDistance = 3;
    // The area has no size, yet the text is neither clipped nor dropped; it starts at the corner.
    // The style's size 20 on a font of size 10 doubles each 5 pixel glyph, giving 2 × 10 = 20.
    const float advance = canvas.RenderText(Rect(10, 20, 0, 0), u"ab", kStyle, 0.5f);
    EXPECT_EQ(advance, 20.0f) << "two glyphs at twice their size";
    // The shadow first, then the text in the style's colour with alpha 0.5.
    const std::vector<Drawn> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 13.0f);
    EXPECT_EQ(texts[0].y, 23.0f);
    EXPECT_EQ(texts[1], (Drawn{u"ab", 10, 20, 0x804080BFu, 20, RenderFontStyleItalic}));

    screen.Control()->ClearCalls();
    // Half of the 20 pixel width lies left of x: 5 − 10 = −5. Index 1 is the text itself, as the
    // shadow is drawn before it.
    canvas.RenderText(5, 6, u"ab", kStyle, 1.0f, GraphicsCanvas::XAlignCenter);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[1].x, -5.0f) << "centred on x";
}

TEST_F(GraphicsCanvasTextTest, TextBoxesSitBehindTheirText)
{
    struct Case
    {
        bool center;
        // Null means white in this form, which has no style to take a colour from.
        const Color* textColor;
        Rect box;
        unsigned drawnColor;
    };
    const Color red(1, 0, 0, 1);
    // "abc" is 15 wide and 10 high; centred on (50, 40) its box starts at
    // (50 − 7, 40 − 5).
    const Case cases[] = {
        {false, nullptr, Rect(50, 40, 15, 10), 0xFFFFFFFFu},
        {true, &red, Rect(43, 35, 15, 10), 0xFFFF0000u},
    };
    const Color boxColor(0, 0, 0, 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.center);
        screen.Control()->ClearCalls();
        canvas.RenderTextBox(50, 40, boxColor, "abc", font, kSize, c.center, c.textColor, false, 1,
                             RenderFontStyleNormal);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(RectOf(Boxes()[0]), c.box);
        EXPECT_EQ(ColorOf(Boxes()[0]), boxColor);
        EXPECT_EQ(Texts(), (std::vector<Drawn>{{u"abc", c.box.x, c.box.y, c.drawnColor, kSize, 0}}));
    }

    // By style: without a text colour the style's, with the alpha given.
    screen.Control()->ClearCalls();
    canvas.RenderTextBox(50, 40, boxColor, u"abc", kStyle, 0.25f, false, nullptr);
    EXPECT_EQ(Texts(), (std::vector<Drawn>{{u"abc", 50, 40, 0x404080BFu, kSize, 0}}));
    screen.Control()->ClearCalls();
    // An explicit colour brings its own alpha, so the 0.25 passed in has no effect and the text
    // stays opaque.
    canvas.RenderTextBox(50, 40, boxColor, u"abc", kStyle, 0.25f, false, &kGreen);
    EXPECT_EQ(Texts(), (std::vector<Drawn>{{u"abc", 50, 40, 0xFF00FF00u, kSize, 0}}));
}

TEST_F(GraphicsCanvasTextTest, ColouredTextHasAClearBoxInEveryForm)
{
    // The char and std::string forms draw narrow, the std::u16string form wide, but all three must
    // give the same result. The calls are not cleared in between, so three texts and three boxes
    // add up.
    canvas.RenderColoredText(3, 4, "ab", kStyle, kGreen);
    canvas.RenderColoredText(3, 4, std::string("ab"), kStyle, kGreen);
    canvas.RenderColoredText(3, 4, std::u16string(u"ab"), kStyle, kGreen);
    const std::vector<Drawn> drawn(3, Drawn{u"ab", 3, 4, 0xFF00FF00u, kSize, 0});
    EXPECT_EQ(Texts(), drawn);
    ASSERT_EQ(Boxes().size(), 3u);
    for (const NullDeviceCall& box : Boxes())
    {
        EXPECT_EQ(RectOf(box), Rect(3, 4, 10, kSize));
        EXPECT_EQ(ColorOf(box).alpha, 0.0f);
    }
    EXPECT_EQ(screen.Control()->GetCalls("Font::DrawTextW").size(), 2u) << "the wide form measures and draws wide";
}

TEST_F(GraphicsCanvasTextTest, ParagraphsStackTheirLinesInOneBox)
{
    struct Case
    {
        bool center;
        Rect box;
        std::vector<Drawn> lines;
    };
    // Lines of 2, 4 and 3 characters: the box is 4 × 5 + 6 wide and
    // 3 × (10 + 2) + 6 high; lines every 12 pixels.
    const unsigned color = 0xFF00FF00u;
    // The 6 extra pixels are a border of 3 on each side, so the first box starts at (100 − 3, 200
    // − 3). The centred box starts at (100 − 13, 200 − 21), and in its 26 pixel span "abc" begins
    // at 90 + 13 − 7 = 96.
    const Case cases[] = {
        {false,
         Rect(97, 197, 26, 42),
         {{u"ab", 100, 200, color, kSize, 0}, {u"abcd", 100, 212, color, kSize, 0}, {u"abc", 100, 224, color, kSize, 0}}},
        // Centred on (100, 200); each line centred in a box-wide span from
        // the text origin (90, 182).
        {true,
         Rect(87, 179, 26, 42),
         {{u"ab", 98, 182, color, kSize, 0}, {u"abcd", 93, 194, color, kSize, 0}, {u"abc", 96, 206, color, kSize, 0}}},
    };
    const Color boxColor(0, 0, 0, 0.75f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.center);
        screen.Control()->ClearCalls();
        canvas.RenderTextParagraph(100, 200, kGreen, boxColor, {u"ab", u"abcd", u"abc"}, kStyle, c.center);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(RectOf(Boxes()[0]), c.box);
        EXPECT_EQ(ColorOf(Boxes()[0]), boxColor);
        EXPECT_EQ(Texts(), c.lines);
    }

    // The widest line is the one with the most characters, whatever its
    // glyphs: "WW" is wider than "abc" but shorter.
    style->font = wide;
    screen.Control()->ClearCalls();
    canvas.RenderTextParagraph(100, 200, kGreen, boxColor, {u"WW", u"abc"}, kStyle, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(RectOf(Boxes()[0]).width, 6.0f) << "\"abc\" has no glyphs in that font";
}

} // namespace
} // namespace GAME
