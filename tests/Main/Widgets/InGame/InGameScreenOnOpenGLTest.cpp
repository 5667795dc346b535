// One in-game screen drawn by the OpenGL device under a virtual X server and
// read back: a window's border, a wrapped text box, a button's up and down
// faces and the rollover panel of the button under the mouse with its frame.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UITextBox.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Support/OpenGLLeakChecks.h"
#include "Support/GameRecordWriter.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/TestFont.h"
#include "Support/PixelNear.h"
#include "Support/XvfbDisplay.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"


namespace GAME {
namespace {

// Mesa loads its software driver for each display connection and unloads it
// when the connection closes; kept resident, its leaks keep its name.
[[maybe_unused]] void* const gResidentDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
// No session bus to start (Support/OpenGLLeakChecks.h).
[[maybe_unused]] const bool gInGameNoSessionBus = DisableSessionBusForOpenGL();

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const Color kClear(1.0f, 0.5f, 0.0f, 1.0f);
const Pixel kClearPixel{255, 128, 0, 255};
const Pixel kBorder{255, 0, 255, 255};
const Pixel kUpFace{0, 200, 100, 255};
const Pixel kDownFace{40, 60, 220, 255};
const Pixel kFrame{250, 230, 20, 255};
const Pixel kBoxGrey{51, 51, 51, 255};
const Pixel kPanelNavy{0, 0, 128, 255};
const Pixel kWhite{255, 255, 255, 255};

const char* const kTextStyle = "Records/Test/ScreenText.dbr";
const char* const kRolloverStyle = "Records/Test/ScreenRollover.dbr";

std::vector<uint8_t> SolidTexture(int width, int height, const Pixel& colour)
{
    return WriteTex(0, {WriteSolidDds(width, height, colour.red, colour.green, colour.blue, colour.alpha, false)});
}

// A window whose border follows its own rectangle, holding a text box and two
// buttons; the rollover window comes last, as the HUD draws it.
class ScreenWindow : public UIWindow
{
public:
    Rect GetRect() override { return rect; }

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override
    {
        const Vec2 origin(offset.x + rect.x, offset.y + rect.y);
        border.Render(canvas, offset, alpha);
        text.Render(canvas, origin, alpha);
        up.Render(canvas, origin, alpha);
        down.Render(canvas, origin, alpha);
    }

    UIBorder border;
    UITextBox text{Color(0.2f, 0.2f, 0.2f, 1.0f)};
    UIBitmapButton up;
    UIBitmapButton down;
};

class InGameScreen : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(kClear);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        if (window != nullptr)
            window->Render(canvas, Vec2(), 1.0f);
        if (rollover != nullptr)
            rollover->Render(canvas, Vec2(), 1.0f);
    }

    ScreenWindow* window = nullptr;
    UIRollover* rollover = nullptr;
};

class InGameScreenOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("In-game screen", kWidth, kHeight));
        if (IsSkipped())
            return;
        WriteData(kTestFontFile, WriteTestFont());
        WriteData("Text_EN/UI.txt", std::vector<uint8_t>(kTexts.begin(), kTexts.end()));
        WriteData("UI/Border.tex", SolidTexture(8, 8, kBorder));
        WriteData("UI/Up.tex", SolidTexture(64, 20, kUpFace));
        WriteData("UI/Down.tex", SolidTexture(64, 20, kDownFace));
        WriteData("UI/Frame.tex", SolidTexture(8, 8, kFrame));
        ASSERT_TRUE(StartOpenGL());

        records.Record(kTextStyle, TestFontStyle(16));
        records.Record(UITextBox::kDefaultStyle, TestFontStyle(16));
        std::vector<GameRecordWriter::Field> rollover = {{"backgroundColorBlue", 0.5f},
                                                         {"backgroundColorAlpha", 1.0f}};
        for (const char* piece : {"upperLeftTexture", "upperRightTexture", "lowerLeftTexture", "lowerRightTexture",
                                  "leftTexture", "rightTexture", "topTexture", "bottomTexture"})
            rollover.push_back(Text(piece, "UI/Frame.tex"));
        records.Record(kRolloverStyle, rollover);
        std::vector<GameRecordWriter::Field> border;
        for (const char* piece : {"ULBitmap", "URBitmap", "BLBitmap", "BRBitmap", "LeftBitmap", "RightBitmap",
                                  "TopBitmap", "BottomBitmap"})
            border.push_back(Text(piece, "UI/Border.tex"));
        records.Record("Records/Test/Border.dbr", border);
        records.Record("Records/Test/Window.dbr", {{"windowDefaultX", int32_t(100)}, {"windowDefaultY", int32_t(100)},
                                                   {"windowDefaultExtentX", int32_t(400)},
                                                   {"windowDefaultExtentY", int32_t(300)}});
        ASSERT_TRUE(records.Mount());
        engine->AddWidget(&screen);
    }

    void TearDown() override
    {
        if (engine != nullptr)
        {
            engine->RemoveWidget(&screen);
            engine->Shutdown();
        }
        OpenGLEngineFixture::TearDown();
    }

    Pixel At(int x, int y)
    {
        if (pixels.empty())
        {
            pixels.resize(static_cast<size_t>(kWidth) * kHeight);
            EXPECT_TRUE(
                engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
        }
        return pixels[static_cast<size_t>(y) * kWidth + x];
    }

    void Frame()
    {
        pixels.clear();
        engine->Render();
    }

    static constexpr std::string_view kTexts = "SimpleStringFormat=%s0\ntagTip=Opens the gate\n";
    InGameScreen screen;
    GameRecordWriter records;
    std::vector<Pixel> pixels;
};

TEST_F(InGameScreenOnOpenGLTest, AWindowWithBorderTextButtonsAndARolloverPanel)
{
    ScreenWindow window;
    window.LoadFromRecord("Records/Test/Window.dbr");
    window.border.LoadFromRecord("Records/Test/Border.dbr");
    window.border.SetTarget(&window);
    window.border.Update(0);
    // A box of 80 at (20, 20) in the window: "aaaa bbbb " and "cccc dddd".
    window.text.SetStyle(kTextStyle);
    window.text.SetPosition(Vec2(20.0f, 20.0f));
    window.text.SetWordWrap(true);
    window.text.SetWidth(80, false);
    window.text.SetHeight(40, false);
    window.text.SetText(u"aaaa bbbb cccc dddd");
    ASSERT_EQ(window.text.GetNumLines(), 2);
    window.up.SetUpFace("UI/Up.tex");
    window.up.SetDownFace("UI/Down.tex");
    window.up.SetPosition(Vec2(20.0f, 200.0f));
    window.up.SetRollover(kRolloverStyle, kTextStyle, "tagTip");
    window.down.SetUpFace("UI/Up.tex");
    window.down.SetDownFace("UI/Down.tex");
    window.down.SetPosition(Vec2(120.0f, 200.0f));
    window.down.SetPressed(true);
    screen.window = &window;
    Frame();

    // The button drawn once knows where it is; its rollover goes above it.
    UIRollover rollover;
    rollover.SetSource(&window.up);
    ASSERT_TRUE(rollover.IsShowing());
    screen.rollover = &rollover;
    Frame();

    EXPECT_TRUE(PixelNear(At(102, 102), kBorder)) << "the border's upper-left corner";
    EXPECT_TRUE(PixelNear(At(497, 397), kBorder)) << "its lower-right corner";
    EXPECT_TRUE(PixelNear(At(300, 200), kClearPixel)) << "inside the border, nothing";

    // Glyphs are 6 x 12 blocks one pixel right of and two below their 8 x 16 cells.
    EXPECT_TRUE(PixelNear(At(123, 127), kWhite)) << "the first glyph of the first line";
    EXPECT_TRUE(PixelNear(At(127, 127), kBoxGrey)) << "between the first two glyphs";
    EXPECT_TRUE(PixelNear(At(123, 143), kWhite)) << "the first glyph of the second line";
    EXPECT_TRUE(PixelNear(At(195, 143), kBoxGrey)) << "past the end of the second line";
    EXPECT_TRUE(PixelNear(At(123, 158), kBoxGrey)) << "the box below the lines";

    EXPECT_TRUE(PixelNear(At(130, 310), kUpFace)) << "the button in its up face";
    EXPECT_TRUE(PixelNear(At(230, 310), kDownFace)) << "the pressed button in its down face";

    // "Opens the gate" is 124 wide with its margins, 16 high; with the frame's
    // 8-pixel pieces the panel is 140 x 32, above the button and centred on
    // it: its outer corner at (120 + 32 - 70, 300 - 32).
    EXPECT_TRUE(PixelNear(At(84, 270), kFrame)) << "the frame's upper-left corner";
    EXPECT_TRUE(PixelNear(At(150, 270), kFrame)) << "its top edge";
    EXPECT_TRUE(PixelNear(At(220, 298), kFrame)) << "its lower-right corner";
    EXPECT_TRUE(PixelNear(At(92, 285), kPanelNavy)) << "the panel's fill left of the text";
    EXPECT_TRUE(PixelNear(At(99, 281), kWhite)) << "the first glyph of the rollover text";
}

} // namespace
} // namespace GAME
