/*
 * Checks how a GraphicsFont loads its device font, cuts text into runs at inline codes, draws
 * those runs with an optional shadow, and measures widths. The fixture writes a small font file
 * into the data folder, starts an engine on the headless device and loads the font. A test then
 * clears the recorded device calls, calls the font, and compares what the device received with the
 * expected calls. Text in 8-bit characters is recorded as "Font::DrawText" and 16-bit text as
 * "Font::DrawTextW". Since the glyphs share one advance, expected widths and positions are small
 * multiples of kAdvance, adjusted for size and bold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Support/EngineFixture.h"
#include "Writers/FntWriter.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Every glyph of the test font: a solid 4 × 8 block advancing 5 pixels.
const std::u16string kGlyphs = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz^&{}";
constexpr int kAdvance = 5;

// The height of 8 sets the scale in the tests below: size 16 doubles the advance to 10, while size
// 8 leaves it at 5.
std::vector<uint8_t> TestFont() { return WriteSolidFontFile(kGlyphs, 4, 8, kAdvance); }

// One text call the device font received.
struct TextCall
{
    std::u16string text;
    float x = 0.0f;
    float y = 0.0f;
    // RenderFontFormatDraw or RenderFontFormatMeasure; it is what tells a drawing call from a
    // measuring one.
    unsigned format = 0;
    // Packed with alpha in the top byte, then red, green and blue: 0x80FF0000 is half-transparent
    // red.
    unsigned color = 0;
    // The size as the caller gave it. 0 is passed on unchanged and draws at the font's own height.
    int size = 0;
    // 0 is normal, 1 bold and 2 italic in the expectations below.
    int style = 0;
    bool filter = false;
};

// Positions are compared exactly, without a tolerance. That works because the expected ones are
// whole pixels, which a float holds without rounding.
bool operator==(const TextCall& a, const TextCall& b)
{
    return a.text == b.text && a.x == b.x && a.y == b.y && a.format == b.format && a.color == b.color &&
           a.size == b.size && a.style == b.style && a.filter == b.filter;
}

// Lets a failed comparison print the call instead of raw bytes. The 16-bit text is narrowed one
// character at a time, which keeps only ASCII readable, and std::dec must follow the colour or the
// sizes after it would print in hexadecimal.
std::ostream& operator<<(std::ostream& out, const TextCall& call)
{
    out << "{\"" << std::string(call.text.begin(), call.text.end()) << "\" at (" << call.x << ", " << call.y
        << ") format " << call.format << " colour " << std::hex << call.color << std::dec << " size " << call.size
        << " style " << call.style << (call.filter ? " filtered" : "") << "}";
    return out;
}

// A font drawn on the headless device of an engine over a data folder that
// holds the test font as "Fonts/Test.fnt".
class GraphicsFontTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in, so the call is wrapped to stop
        // this set-up as well.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        // The file has to exist before LoadFont below. It is written under "data/" but loaded by
        // its path inside that folder.
        folder.WriteFile("data/Fonts/Test.fnt", TestFont());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();
        font = graphics->LoadFont("Fonts/Test.fnt");
        ASSERT_NE(font, nullptr);
        // Starting the engine may already have recorded calls; dropping them here lets each test
        // count from zero.
        control->ClearCalls();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp failed, so both pointers may still be null.
        // The font has to be given back while the engine still exists.
        if (graphics != nullptr)
            graphics->UnloadFont(font);
        // The engine goes down before the control is reset, so that calls recorded during shutdown
        // are wiped too and do not reach the next test.
        EngineFixture::TearDown();
        if (control != nullptr)
            control->Reset();
    }

    // The text calls since the last clear, of either width.
    std::vector<TextCall> TextCalls(const char* name) const
    {
        std::vector<TextCall> calls;
        for (const NullDeviceCall& call : control->GetCalls(name))
        {
            TextCall text;
            text.text = call.text;
            // The device records its arguments as a flat list of numbers: x, y, width, height,
            // format, colour, size, style, filter. Width and height, at 2 and 3, are left out
            // here; the test that needs them reads the raw call.
            text.x = static_cast<float>(call.values[0]);
            text.y = static_cast<float>(call.values[1]);
            text.format = static_cast<unsigned>(call.values[4]);
            // A double holds any 32-bit integer exactly, so the packed colour survives the way
            // through the list.
            text.color = static_cast<unsigned>(call.values[5]);
            text.size = static_cast<int>(call.values[6]);
            text.style = static_cast<int>(call.values[7]);
            text.filter = call.values[8] != 0.0;
            calls.push_back(text);
        }
        return calls;
    }

    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    const GraphicsFont* font = nullptr;
};

// Widens each character by its value, which is right only for ASCII, the range the test texts keep
// to.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// ---------------------------------------------------------------- loading

TEST_F(GraphicsFontTest, TheDeviceFontIsMadeFromTheFileUnderTheFileName)
{
    const std::vector<uint8_t> good = TestFont();
    const std::vector<uint8_t> old = WriteOldFontFile();
    // These six bytes still get as far as the device, so one CreateFont call is expected although
    // the load fails. The case of only 3 bytes fails earlier, before any device call.
    const std::vector<uint8_t> bad = {'F', 'N', 'T', 9, 0, 0};
    struct Case
    {
        // The device name is this path without its folders, split at either slash, and without its
        // last extension only: "Fonts\Sub/Dir\Times New.v2.fnt" gives "Times New.v2".
        const char* fileName;
        const std::vector<uint8_t>* bytes;
        // Given apart from the bytes so that the short case can offer just the first 3 bytes of a
        // good file.
        int size;
        Resource::InitResult result;
        // The name and byte count the device was asked for; no call when null.
        const char16_t* deviceName;
        int deviceBytes;
    } cases[] = {
        {"Fonts/Arial.fnt", &good, static_cast<int>(good.size()), Resource::InitResultSuccess, u"Arial",
         static_cast<int>(good.size())},
        {"Fonts\\Sub/Dir\\Times New.v2.fnt", &good, static_cast<int>(good.size()), Resource::InitResultSuccess,
         u"Times New.v2", static_cast<int>(good.size())},
        {"Plain", &good, static_cast<int>(good.size()), Resource::InitResultSuccess, u"Plain",
         static_cast<int>(good.size())},
        // The old head: the device makes the font from its name alone.
        {"Fonts/Old.fnt", &old, static_cast<int>(old.size()), Resource::InitResultSuccess, u"Old", 0},
        {"Fonts/Bad.fnt", &bad, static_cast<int>(bad.size()), Resource::InitResultFailed, u"Bad",
         static_cast<int>(bad.size())},
        {"Fonts/Short.fnt", &good, 3, Resource::InitResultFailed, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        control->ClearCalls();
        // Made without a manager, so the test loads it by hand and it is destroyed at the end of
        // each round.
        GraphicsFont loaded(nullptr, c.fileName, graphics);
        EXPECT_EQ(loaded.Initialize(c.bytes->data(), c.size), c.result);
        EXPECT_EQ(loaded.GetRenderFont() != nullptr, c.result == Resource::InitResultSuccess);
        const std::vector<NullDeviceCall> made = control->GetCalls("CreateFont");
        if (c.deviceName == nullptr)
        {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].text, c.deviceName);
        EXPECT_EQ(made[0].values[0], c.deviceBytes);
    }
}

// Walks one font through its whole life: load, refused second load, Destroy, load again,
// destructor. The inner block exists to end the font's lifetime before the last count is read.
TEST_F(GraphicsFontTest, ALoadedFontRefusesASecondFileAndGivesItsDeviceFontBack)
{
    const std::vector<uint8_t> bytes = TestFont();
    {
        GraphicsFont loaded(nullptr, "Fonts/Arial.fnt", graphics);
        EXPECT_EQ(loaded.GetSystemMemoryUsage(), GraphicsFont::kObjectMemory);
        EXPECT_EQ(loaded.GetVideoMemoryUsage(), 0u);
        ASSERT_EQ(loaded.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        RenderFont* first = loaded.GetRenderFont();
        EXPECT_EQ(loaded.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultFailed);
        EXPECT_EQ(loaded.GetRenderFont(), first) << "the font in use stays";
        // Still one call: the second load is refused before it asks the device for anything.
        EXPECT_EQ(control->GetCalls("CreateFont").size(), 1u);
        // The atlas: one 4 × 8 block per glyph.
        EXPECT_EQ(loaded.GetVideoMemoryUsage(), kGlyphs.size() * 4 * 8);
        // The system figure is the fixed object size plus whatever the device font reports, so it
        // has to be compared while that font exists.
        EXPECT_EQ(loaded.GetSystemMemoryUsage(), GraphicsFont::kObjectMemory + first->GetSystemMemoryUsage());
        loaded.Destroy();
        EXPECT_EQ(loaded.GetRenderFont(), nullptr);
        EXPECT_EQ(control->GetCalls("DestroyFont").size(), 1u);
        // Destroy puts the font back into its unloaded state, so the same file is accepted again.
        ASSERT_EQ(loaded.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    }
    EXPECT_EQ(control->GetCalls("DestroyFont").size(), 2u) << "the destructor destroys the font loaded again";
}

TEST_F(GraphicsFontTest, AFontWithoutADeviceFontDrawsAndMeasuresNothing)
{
    folder.WriteFile("data/Fonts/Broken.fnt", std::vector<uint8_t>{'F', 'N', 'T', 7, 1, 2, 3});
    // LoadFont returns an object for a broken and for a missing file alike. Callers get no null to
    // test for; the font just draws nothing and measures 0.
    const GraphicsFont* broken = graphics->LoadFont("Fonts/Broken.fnt");
    const GraphicsFont* missing = graphics->LoadFont("Fonts/Missing.fnt");
    for (const GraphicsFont* unusable : {broken, missing})
    {
        ASSERT_NE(unusable, nullptr);
        EXPECT_EQ(unusable->RenderString("AB", Rect(0, 0, 100, 20), RenderFontFormatDraw, 0, Color(1, 1, 1, 1),
                                         true, 1, RenderFontStyleNormal, false),
                  0);
        EXPECT_EQ(unusable->GetTextWidth(u"AB", 0, RenderFontStyleNormal), 0);
        EXPECT_EQ(unusable->GetRenderFont(), nullptr);
    }
    // The shadow was switched on above, so this also shows that no shadow call slips through.
    EXPECT_TRUE(TextCalls("Font::DrawText").empty());
    EXPECT_TRUE(TextCalls("Font::DrawTextW").empty());
    graphics->UnloadFont(broken);
    graphics->UnloadFont(missing);
}

TEST_F(GraphicsFontTest, ReloadingTheGraphicsResourcesMakesTheDeviceFontAgain)
{
    // Measuring first makes sure there is a device font for the reload to destroy. Two glyphs of 5
    // give 10.
    EXPECT_EQ(font->GetTextWidth("AB", 0, RenderFontStyleNormal), 2 * kAdvance);
    control->ClearCalls();
    graphics->ReloadAllResources(true);
    EXPECT_EQ(control->GetCalls("DestroyFont").size(), 1u);
    EXPECT_EQ(font->GetTextWidth("AB", 0, RenderFontStyleNormal), 2 * kAdvance);
    // Counted only after the second measurement, so the test holds whether the font is made during
    // the reload or on its next use.
    EXPECT_EQ(control->GetCalls("CreateFont").size(), 1u);
}

// ---------------------------------------------------------------- runs

constexpr unsigned kGiven = 0x80336699; // Color(0.2, 0.4, 0.6, 0.5)
// Each channel is scaled by 255 and rounded: 0.2 gives 51 (0x33), 0.4 gives 102 (0x66), 0.6 gives
// 153 (0x99), and alpha 0.5 gives 127.5, rounded up to 0x80.
const Color kGivenColor(0.2f, 0.4f, 0.6f, 0.5f);
constexpr unsigned kRedCode = 0x80FF4200;  // "^r" with the given alpha
constexpr unsigned kBlueCode = 0x8039AACE; // "^b"

// What one device call should carry. The text is kept narrow so that one table serves both
// character widths, widened for the comparison.
struct ExpectedRun
{
    const char* text;
    unsigned color;
    int style;
};

// A code that takes effect ends the current run, and an empty run is not sent. In "a&b^rc" the
// "&b" sends "a" and turns bold on, "^r" finds nothing to send, and "c" goes out red and bold. A
// doubled sign draws the first one and leaves the second to start a code: "^^rZ" draws "^" and
// then a red "Z". An unknown "&" code is drawn as it stands, while an unknown "^" code vanishes
// without splitting the run.
TEST_F(GraphicsFontTest, InlineCodesSplitTheTextIntoRunsOfOneColourAndStyle)
{
    struct Case
    {
        const char* text;
        std::vector<ExpectedRun> runs;
    } cases[] = {
        {"A^rB", {{"A", kGiven, 0}, {"B", kRedCode, 0}}},
        {"A^RB^bC", {{"A", kGiven, 0}, {"B", kRedCode, 0}, {"C", kBlueCode, 0}}},
        // A letter without a colour, or another character: both vanish.
        {"^e", {}},
        {"x^ey^1z", {{"xyz", kGiven, 0}}},
        {"^^rZ", {{"^", kGiven, 0}, {"Z", kRedCode, 0}}},
        {"&bX&sY", {{"X", kGiven, 1}, {"Y", kGiven, 0}}},
        {"&IitaLic&Bb", {{"itaLic", kGiven, 2}, {"b", kGiven, 1}}},
        {"&&bZ", {{"&", kGiven, 0}, {"Z", kGiven, 1}}},
        {"a&xb", {{"a&xb", kGiven, 0}}},
        {"{a}b", {{"ab", kGiven, 0}}},
        // A caret at the very end takes the end with it.
        {"a^", {{"a", kGiven, 0}}},
        // A style and a colour code back to back end one run only.
        {"a&b^rc", {{"a", kGiven, 0}, {"c", kRedCode, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The same runs for 8-bit and 16-bit text.
        for (const char* call : {"Font::DrawText", "Font::DrawTextW"})
        {
            control->ClearCalls();
            const Rect at(0, 0, 200, 20);
            if (std::string(call) == "Font::DrawText")
                font->RenderString(c.text, at, RenderFontFormatDraw, 0, kGivenColor, false, 0, RenderFontStyleNormal,
                                   false);
            else
                font->RenderString(Wide(c.text), at, RenderFontFormatDraw, 0, kGivenColor, false, 0,
                                   RenderFontStyleNormal, false);
            const std::vector<TextCall> calls = TextCalls(call);
            // Has to be a fatal check, because the loop below indexes both lists by the same
            // counter.
            ASSERT_EQ(calls.size(), c.runs.size()) << call;
            for (size_t i = 0; i < calls.size(); ++i)
            {
                EXPECT_EQ(calls[i].text, Wide(c.runs[i].text)) << call << " run " << i;
                EXPECT_EQ(calls[i].color, c.runs[i].color) << call << " run " << i;
                EXPECT_EQ(calls[i].style, c.runs[i].style) << call << " run " << i;
            }
        }
    }
}

TEST_F(GraphicsFontTest, ColourCodesAreTheSeventeenLettersInEitherCase)
{
    const std::string coloured = "ABCDFGIKLMOPRSTWY";
    for (char letter = 'A'; letter <= 'Z'; ++letter)
    {
        for (char16_t code : {static_cast<char16_t>(letter), static_cast<char16_t>(letter - 'A' + 'a')})
        {
            Color color = kGivenColor;
            // Starts as italic rather than normal, so that a colour code which reset the style
            // would be noticed.
            RenderFontStyle style = RenderFontStyleItalic;
            const bool hasColor = coloured.find(letter) != std::string::npos;
            // The result is 6 for a letter that changes the colour and 2 for one that is swallowed
            // without effect. A plain character gives 1, as the test with processing switched off
            // shows.
            EXPECT_EQ(font->ProcessCharacter('^', code, style, color),
                      hasColor ? 6u : 2u) << letter;
            EXPECT_EQ(style, RenderFontStyleItalic);
            EXPECT_EQ(color.alpha, kGivenColor.alpha) << "alpha is kept";
            if (!hasColor)
            {
                EXPECT_EQ(ColorToArgb(color), kGiven) << letter;
            }
        }
    }
    Color color;
    EXPECT_TRUE(GraphicsFont::GetCodeColor('y', color));
    // Alpha is replaced by 1 on both sides, so only the three colour channels are compared.
    EXPECT_EQ(ColorToArgb(Color(color.red, color.green, color.blue, 1.0f)), ColorToArgb(Color(1.0f, 0.96f, 0.17f, 1)));
}

TEST_F(GraphicsFontTest, WithCharacterProcessingOffEveryCharacterIsDrawn)
{
    // The switch belongs to the engine, not to the font. With it off, all 11 characters of the
    // text are drawn in one run, codes and braces included, for an advance of 55.
    engine->DisableCharacterProcessing();
    const char* text = "A^rB&b{C}^^";
    EXPECT_EQ(font->RenderString(text, Rect(0, 0, 200, 20), RenderFontFormatDraw, 0, kGivenColor, false, 0,
                                 RenderFontStyleNormal, false),
              11 * kAdvance);
    const std::vector<TextCall> calls = TextCalls("Font::DrawText");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, Wide(text));
    EXPECT_EQ(calls[0].color, kGiven);
    Color color = kGivenColor;
    RenderFontStyle style = RenderFontStyleNormal;
    EXPECT_EQ(font->ProcessCharacter('&', 'b', style, color), 1u);
    EXPECT_EQ(style, RenderFontStyleNormal);
    engine->EnableCharacterProcessing();
}

TEST_F(GraphicsFontTest, RunsFollowEachOtherByTheirAdvanceAndCarryTheArguments)
{
    const int advance = font->RenderString(u"AB^rCDE", Rect(10, 7, 300, 40), RenderFontFormatDraw, 16,
                                           Color(1, 0, 0, 0.5f), false, 0, RenderFontStyleBold, true);
    // Size 16 doubles the 8-pixel font; bold widens each glyph by one scaled
    // pixel.
    const int glyph = 2 * (kAdvance + 1);
    // The glyph advance is 2 * (5 + 1) = 12, so five glyphs make 60 and the second run starts at
    // 10 + 24 = 34.
    EXPECT_EQ(advance, 5 * glyph);
    const std::vector<TextCall> calls = TextCalls("Font::DrawTextW");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (TextCall{u"AB", 10, 7, RenderFontFormatDraw, 0x80FF0000u, 16, 1, true}));
    EXPECT_EQ(calls[1], (TextCall{u"CDE", 10.0f + 2 * glyph, 7, RenderFontFormatDraw, 0x80FF4200u, 16, 1, true}));
    const std::vector<NullDeviceCall> raw = control->GetCalls("Font::DrawTextW");
    // Only x moves from run to run; the width is not reduced by the 24 pixels the first run used.
    EXPECT_EQ(raw[1].values[2], 300.0) << "width and height as given";
    EXPECT_EQ(raw[1].values[3], 40.0);
}

TEST_F(GraphicsFontTest, LongTextIsCutIntoRunsOf511Characters)
{
    // 1200 characters make runs of 511, 511 and 178. With 5 pixels each the later runs start at
    // 2555 and 5110, so the cut leaves no gap.
    const std::string text(1200, 'a');
    EXPECT_EQ(font->RenderString(text, Rect(0, 0, 10000, 20), RenderFontFormatDraw, 0, kGivenColor, false, 0,
                                 RenderFontStyleNormal, false),
              1200 * kAdvance);
    const std::vector<TextCall> calls = TextCalls("Font::DrawText");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text.size(), 511u);
    EXPECT_EQ(calls[1].text.size(), 511u);
    EXPECT_EQ(calls[2].text.size(), 178u);
    EXPECT_EQ(calls[1].x, 511.0f * kAdvance);
    EXPECT_EQ(calls[2].x, 1022.0f * kAdvance);
}

TEST_F(GraphicsFontTest, TheShadowGoesFirstInBlackAtTheDistanceWithTwoThirdsOfTheAlpha)
{
    const int advance = font->RenderString("A^rB", Rect(10, 20, 100, 30), RenderFontFormatDraw, 0,
                                           Color(1, 1, 1, 0.5f), true, 2, RenderFontStyleItalic, false);
    EXPECT_EQ(advance, 2 * kAdvance) << "the shadow adds nothing to the advance";
    // Black at alpha 0.5 × 0.66 = 0.33.
    constexpr unsigned kShadow = 0x54000000u;
    const std::vector<TextCall> calls = TextCalls("Font::DrawText");
    // Each run is sent as a pair, shadow before text, rather than all shadows first. The shadow of
    // "B" stays black although "^r" has changed the text colour. Its alpha is 0.33 * 255 = 84, or
    // 0x54.
    const std::vector<TextCall> expected = {
        {u"A", 12, 22, RenderFontFormatDraw, kShadow, 0, 2, false},
        {u"A", 10, 20, RenderFontFormatDraw, 0x80FFFFFFu, 0, 2, false},
        {u"B", 12.0f + kAdvance, 22, RenderFontFormatDraw, kShadow, 0, 2, false},
        {u"B", 10.0f + kAdvance, 20, RenderFontFormatDraw, kRedCode, 0, 2, false},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(GraphicsFontTest, MeasuringUsesTheMeasureFormatInWhiteWithoutShadow)
{
    EXPECT_EQ(font->GetTextWidth("AB^rC", 8, RenderFontStyleNormal), 3 * kAdvance);
    // Bold adds one pixel to each glyph here, because size 8 equals the font's height: 2 * 6 = 12.
    EXPECT_EQ(font->GetTextWidth(u"&bAB", 8, RenderFontStyleNormal), 2 * (kAdvance + 1));
    std::vector<TextCall> calls = TextCalls("Font::DrawText");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (TextCall{u"AB", 0, 0, RenderFontFormatMeasure, 0xFFFFFFFFu, 8, 0, false}));
    EXPECT_EQ(calls[1].color, 0xFFFF4200u);
    calls = TextCalls("Font::DrawTextW");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (TextCall{u"AB", 0, 0, RenderFontFormatMeasure, 0xFFFFFFFFu, 8, 1, false}));
    // The two formats differ by 1024 alone: 288 + 1024 = 1312. The values are pinned because the
    // device receives them as plain numbers.
    EXPECT_EQ(RenderFontFormatMeasure, 1312u);
    EXPECT_EQ(RenderFontFormatDraw, 288u);
}

TEST_F(GraphicsFontTest, NullOrEmptyTextDrawsNothing)
{
    const Rect at(0, 0, 100, 20);
    // Typed null pointers, so that the narrow and the wide form are both tried.
    const char* narrow = nullptr;
    const char16_t* wide = nullptr;
    EXPECT_EQ(font->RenderString(narrow, at, RenderFontFormatDraw, 0, kGivenColor, true, 1, RenderFontStyleNormal,
                                 false),
              0);
    EXPECT_EQ(font->RenderString(wide, at, RenderFontFormatDraw, 0, kGivenColor, true, 1, RenderFontStyleNormal,
                                 false),
              0);
    EXPECT_EQ(font->GetTextWidth(narrow, 0, RenderFontStyleNormal), 0);
    EXPECT_EQ(font->GetTextWidth(wide, 0, RenderFontStyleNormal), 0);
    EXPECT_EQ(font->GetTextWidth("", 0, RenderFontStyleNormal), 0);
    EXPECT_EQ(font->GetTextWidth("^r{}&b", 0, RenderFontStyleNormal), 0) << "codes alone draw nothing";
    EXPECT_TRUE(TextCalls("Font::DrawText").empty());
    EXPECT_TRUE(TextCalls("Font::DrawTextW").empty());
}

TEST_F(GraphicsFontTest, TheEngineLoadsArialAsItsDefaultFont)
{
    EXPECT_NE(graphics->GetDefaultFont(), nullptr);
    // Looks at the object and its file name only, not at whether a device font could be made from
    // the file.
    EXPECT_EQ(graphics->GetDefaultFont()->GetFileName(), "Fonts/Arial.fnt");
}

// ---------------------------------------------------------------- string width

TEST_F(GraphicsFontTest, AStringIsAsWideAsItsWidestLine)
{
    // At twice the font's line height every glyph advances twice as far.
    constexpr int kGlyph16 = 2 * kAdvance;
    // With 10 pixels a glyph, "ab\nabcd" has lines of 20 and 40 and measures 40. A newline
    // character is sent along with its line but adds no width, and one at the very end starts no
    // further line to measure.
    struct Case
    {
        const char16_t* text;
        int width;
        // What the device font measured, in order (codes are not sent).
        std::vector<std::u16string> measured;
    } cases[] = {
        {u"", 0, {}},
        {u"abc", 3 * kGlyph16, {u"abc"}},
        {u"ab\nabcd", 4 * kGlyph16, {u"ab\n", u"abcd"}},
        {u"abcd\nab", 4 * kGlyph16, {u"abcd\n", u"ab"}},
        {u"abc\n", 3 * kGlyph16, {u"abc\n"}},
        // "^n" and "^N" end a line and belong to it.
        {u"ab^nabc", 3 * kGlyph16, {u"ab", u"abc"}},
        {u"abcde^Nab", 5 * kGlyph16, {u"abcde", u"ab"}},
        // The line ends before the '0' of "^0": the '0' starts the next one.
        {u"abc^0ab", 3 * kGlyph16, {u"abc", u"0ab"}},
        // A colour code splits the run but not the line.
        {u"ab^rcd", 4 * kGlyph16, {u"ab", u"cd"}},
    };
    for (const Case& c : cases)
    {
        const std::u16string text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        control->ClearCalls();
        EXPECT_EQ(GraphicsFont::GetStringWidth(font, text, 16), c.width);
        std::vector<std::u16string> measured;
        for (const TextCall& call : TextCalls("Font::DrawTextW"))
        {
            EXPECT_EQ(call.format, RenderFontFormatMeasure);
            // Each line starts in white.
            if (measured.empty())
            {
                // Checked on the first call only, because a later run of the same line may carry
                // the colour of a code, as in "ab^rcd".
                EXPECT_EQ(call.color, 0xFFFFFFFFu);
            }
            EXPECT_EQ(call.size, 16);
            measured.push_back(call.text);
        }
        EXPECT_EQ(measured, c.measured);
    }
}

TEST_F(GraphicsFontTest, EachLineIsMeasuredOnItsFirst255Characters)
{
    const std::u16string longLine(300, u'a');
    // The first line counts 255 of its 300 characters, giving 1275; the short second line with 10
    // does not change the maximum.
    EXPECT_EQ(GraphicsFont::GetStringWidth(font, longLine + u"\nab", 0), 255 * kAdvance);
    EXPECT_EQ(GraphicsFont::GetStringWidth(font, std::string(300, 'a'), 0), 255 * kAdvance) << "narrow text alike";
    EXPECT_EQ(GraphicsFont::GetStringWidth(nullptr, u"abc", 0), 0);
}

} // namespace
} // namespace GAME
