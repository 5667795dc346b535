// Front-end controls drawn by the OpenGL device under a virtual X server and
// read back: what the blending makes of the dialog's tint, the panel, the
// border, the button face and a list box's selected row over a known clear
// colour.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuMessageBox.h"
#include "Main/Widgets/MenuWindow.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/TestFont.h"
#include "Support/PixelNear.h"
#include "Support/XvfbDisplay.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// The size of the window and of the read-back: At() uses both to size and index its pixel array,
// so they must match what the device draws.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The three channels differ, so a mix-up of red, green and blue would show in the values read
// back.
const Color kClear(1.0f, 0.5f, 0.0f, 1.0f);
// Opaque colours of the border and of the button's Up face.
const Pixel kBorder{255, 0, 255, 255};
// At alpha 255 the face hides what lies below it, so its pixels are compared directly instead of
// through Blend().
const Pixel kFace{0, 200, 100, 255};

// Clears to the known colour and draws one control tree.
class MenuScreen : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(kClear);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        if (root != nullptr)
            root->Render(&canvas);
    }

    // Not owned. The fixture's unique_ptr holds the controls, and this pointer must not be drawn
    // through once they are gone. While null, the frame is just the clear colour.
    MenuControl* root = nullptr;
};

// source over destination with the source's alpha, in bytes.
Pixel Blend(const Color& source, const Color& destination)
{
    // Takes fractions of 1 and rounds to the nearest byte. The dialog's tint, blue 0.3 at alpha
    // 0.2, over the clear colour gives red 0.8 * 255 = 204, green 0.4 * 255 = 102 and blue 0.06 *
    // 255 = 15.3, so 15. A source with alpha 0 returns the destination.
    auto mix = [&](float s, float d) {
        return static_cast<uint8_t>(std::lround((s * source.alpha + d * (1.0f - source.alpha)) * 255.0f));
    };
    return {mix(source.red, destination.red), mix(source.green, destination.green),
            mix(source.blue, destination.blue), 255};
}

Color ToColor(const Pixel& p)
{
    // Turns a blended result back into fractions, so that it can be the destination of the next
    // layer: the panel is blended over the tint, not over the clear colour.
    return Color(p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f, 1.0f);
}

std::vector<uint8_t> SolidTexture(int width, int height, const Pixel& colour)
{
    return WriteTex(0, {WriteSolidDds(width, height, colour.red, colour.green, colour.blue, colour.alpha, false)});
}

class MenuOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Menu controls", kWidth, kHeight));
        // A skip inside the helper leaves only the helper, so it has to be asked for here before
        // anything touches the engine.
        if (IsSkipped())
            return;
        // Every file is written before StartOpenGL(), so the fonts, texts and textures are there
        // when the engine and the controls look for them. The same test font stands under both
        // names.
        WriteData(kTestFontFile, WriteTestFont());
        WriteData("Fonts/Albertus MT Light.fnt", WriteTestFont());
        WriteData("Text_EN/UI.txt", {'t', 'a', 'g', 'H', 'i', '=', 'H', 'i', '\n'});
        for (const char* face : {"Up", "Over", "Down"})
            WriteData(std::string("Menu/ButtonSmall") + face + "01.tex", SolidTexture(64, 20, kFace));
        for (const char* code : {"LT", "CT", "RT", "LC", "RC", "LB", "CB", "RB"})
            for (const char* set : {"Menu/BorderSimple", "Menu/BorderTextBox"})
                WriteData(std::string(set) + code + "01.tex", SolidTexture(8, 8, kBorder));
        ASSERT_TRUE(StartOpenGL());
        // The widget can be added only once the engine is running.
        engine->AddWidget(&screen);
    }

    void TearDown() override
    {
        // The engine is null if the set-up stopped early. Otherwise the order matters: the screen
        // leaves the engine first because it points at the controls, and the controls are deleted
        // while the engine still runs.
        if (engine != nullptr) {
            engine->RemoveWidget(&screen);
            root.reset();
            engine->Shutdown();
        }
        OpenGLEngineFixture::TearDown();
    }

    Pixel At(int x, int y)
    {
        // The first call after a frame reads the whole picture, and later calls reuse it. Rows
        // follow one another from the top, so (20, 20) is entry 20 * 640 + 20 = 12820. Nothing
        // checks the range: x must be below 640 and y below 480.
        if (pixels.empty()) {
            pixels.resize(static_cast<size_t>(kWidth) * kHeight);
            // An EXPECT, since a fatal assertion cannot be used in a function that returns a
            // value.
            EXPECT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kWidth,
                                                                                         kHeight));
        }
        return pixels[static_cast<size_t>(y) * kWidth + x];
    }

    void Frame()
    {
        // Drops the old picture; without this At() would go on answering from the frame before.
        pixels.clear();
        engine->Render();
    }

    MenuScreen screen;
    std::unique_ptr<MenuWindow> root;
    std::vector<Pixel> pixels;
};

TEST_F(MenuOnOpenGLTest, AQueuedMessageBoxTintsTheScreenAndShowsItsPanelBorderAndButton)
{
    root = std::make_unique<MenuDialogWindow>(nullptr, nullptr);
    screen.root = root.get();
    // The tag only waits here. The first frame makes the box without showing it, and the second
    // draws it.
    root->QueueMessage("tagHi");
    Frame();
    EXPECT_TRUE(PixelNear(At(20, 20), Blend(Color(0, 0, 0, 0), kClear))) << "nothing before the next frame";
    MenuMessageBox* box = root->GetActiveMessageBox();
    ASSERT_NE(box, nullptr);

    Frame();
    const Pixel tinted = Blend(Color(0.0f, 0.0f, 0.3f, 0.2f), kClear);
    EXPECT_TRUE(PixelNear(At(20, 20), tinted)) << "the blue tint over the clear colour";
    EXPECT_TRUE(PixelNear(At(630, 470), tinted));

    // The offset of 20 and 15 lies inside the panel, past the 8-pixel border. Red there is 204 *
    // 0.25 = 51, the tint darkened by black at alpha 0.75.
    const Rect panel = box->GetPanel()->GetPosition();
    EXPECT_TRUE(PixelNear(At(static_cast<int>(panel.x) + 20, static_cast<int>(panel.y) + 15),
                     Blend(Color(0.0f, 0.0f, 0.0f, 0.75f), ToColor(tinted))))
        << "the panel over the tint";
    // Four pixels in is the middle of the 8 by 8 corner texture, clear of any blending at its
    // edges.
    EXPECT_TRUE(PixelNear(At(static_cast<int>(panel.x) + 4, static_cast<int>(panel.y) + 4), kBorder))
        << "the top-left corner of the border";
    const Rect ok = box->GetOkButton()->GetPosition();
    EXPECT_TRUE(PixelNear(At(static_cast<int>(ok.x) + 4, static_cast<int>(ok.y) + 4), kFace)) << "the OK button's face";

    // Answered, the box is gone the frame after.
    box->HandleKeyEvent([] {
        InputDevice::ButtonEvent enter;
        enter.key = kKeyEnter;
        return enter;
    }());
    // The window deletes the closed box while rendering, so the box pointer must not be used from
    // here on.
    Frame();
    Frame();
    EXPECT_TRUE(PixelNear(At(20, 20), Blend(Color(0, 0, 0, 0), kClear)));
}

TEST_F(MenuOnOpenGLTest, AListBoxBlendsItsSelectedRowOverWhatLiesBelow)
{
    root = std::make_unique<MenuDialogWindow>(nullptr, nullptr);
    screen.root = root.get();
    auto* list = new MenuListBox(root.get(), nullptr, 40.0f, 40.0f, 300.0f, 200.0f, SoundDescriptor(), false);
    root->AddChild(list);
    list->AddColumn(300, MenuListBox::SortNone, GraphicsCanvas::XAlignLeft);
    // The first row becomes the selected one without a click; the second is there to stay unlit.
    list->AddRow();
    list->AddRow();
    ASSERT_EQ(list->GetSelectedRow(), 0);
    Frame();

    // The selected row: a band of the blended colour inside the box.
    const Pixel selected = Blend(Color(0.455f, 0.733f, 0.529f, 0.8f), kClear);
    // Counts matching pixels down one column through the box's whole height, so the test does not
    // depend on the exact y of the row. The colour is about (144, 175, 108): red, for one, is 0.8
    // * 0.455 + 0.2 * 1 = 0.564.
    int rows = 0;
    for (int y = 40; y < 240; ++y)
        if (PixelNear(At(120, y), selected))
            ++rows;
    EXPECT_GE(rows, 10) << "the row is 18 high, less its two lines";
    // The upper bound shows that only one row is lit, since two bands of at least 10 would count
    // 20 or more.
    EXPECT_LE(rows, 18);
    EXPECT_TRUE(PixelNear(At(120, 200), Blend(Color(0, 0, 0, 0), kClear))) << "below the rows: the clear colour";
}

} // namespace
} // namespace GAME
