// Text drawn for real: an engine over the OpenGL device loads a font file
// written by the test and draws through it; the pixels are read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/EngineFixture.h"
#include "Writers/FntWriter.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// Draws one string through a font file made by the test and compares each pixel of a 32 × 16 frame
// with the glyph boxes it should have filled. The fixture opens a borderless window of that size,
// Start brings up the engine on the OpenGL device over the data folder, and the test loads the
// font, draws and reads the frame back before ending it. The file has to be on disk before the
// font is loaded. The font pointer lives in the fixture so that TearDown can unload it while the
// graphics engine still exists.
constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kTolerance = 2;

class GraphicsFontDrawTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(window.Create("Font drawing test", 0, 0, kWidth, kHeight, WindowFrameBorderless, nullptr));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown after a failed SetUp too, so the engine may be missing, and so
        // may the graphics engine when Start was not reached.
        if (engine != nullptr)
        {
            if (engine->GetGraphicsEngine() != nullptr)
                engine->GetGraphicsEngine()->UnloadFont(font);
            EngineFixture::TearDown();
        }
        window.Destroy();
    }

    // The engine on the OpenGL device in the window, over the data folder.
    void Start()
    {
        ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        engine->GetOptions()->SetInt2(Options::resolution, Options::Int2{kWidth, kHeight});
        GraphicsEngineSettings settings;
        settings.deviceName = "OpenGL";
        settings.width = kWidth;
        settings.height = kHeight;
        ASSERT_TRUE(engine->Initialize(window.GetHandle(), settings, false, false, &fileSystem, "install"));
        ASSERT_NE(engine->GetGraphicsEngine(), nullptr);
    }

    SdlWindow window;
    const GraphicsFont* font = nullptr;
};

bool Near(const Pixel& p, int red, int green, int blue)
{
    return std::abs(p.red - red) <= kTolerance && std::abs(p.green - green) <= kTolerance &&
           std::abs(p.blue - blue) <= kTolerance;
}

// The expected result of 8 is two glyphs of 4 pixels each; the two characters of "^g" add no
// width.
TEST_F(GraphicsFontDrawTest, AWrittenFontDrawsItsRunsInTheirColours)
{
    // Solid 3 × 6 glyphs advancing 4 pixels.
    folder.WriteFile("data/Fonts/Blocks.fnt", WriteSolidFontFile(u"AB", 3, 6, 4));
    // Start's own ASSERT lines only leave Start, so this wrapper is what stops the test before it
    // uses a graphics engine that was not made.
    ASSERT_NO_FATAL_FAILURE(Start());
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    font = graphics->LoadFont("Fonts/Blocks.fnt");
    ASSERT_NE(font, nullptr);

    RenderDevice* device = graphics->GetRenderDevice();
    ASSERT_TRUE(device->BeginFrame());
    device->SetClearColor(Color(0, 0, 0, 1));
    device->Clear(RenderClearColor, 1.0f);
    // "A" in red, then "^g" turns "B" green.
    EXPECT_EQ(font->RenderString("A^gB", Rect(2, 1, 100, 20), RenderFontFormatDraw, 0, Color(1, 0, 0, 1), false, 0,
                                 RenderFontStyleNormal, false),
              8);
    std::vector<Pixel> frame(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_TRUE(device->ReadFrameBuffer(frame.data(), kWidth, kHeight));
    device->EndFrame();

    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x]; };
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // Glyphs are 6 tall from y = 1, so rows 1 to 6. "A" fills columns 2 to 4, its advance
            // of 4 leaves column 5 black, and "B" fills 6 to 8.
            const bool inRow = y >= 1 && y < 7;
            const bool inA = inRow && x >= 2 && x < 5;
            const bool inB = inRow && x >= 6 && x < 9;
            // G is (0.063, 0.918, 0.365).
            const Pixel p = at(x, y);
            if (inA)
                EXPECT_TRUE(Near(p, 255, 0, 0)) << "A at (" << x << ", " << y << ")";
            else if (inB)
                EXPECT_TRUE(Near(p, 16, 234, 93)) << "B at (" << x << ", " << y << ")";
            else
                EXPECT_TRUE(Near(p, 0, 0, 0)) << "background at (" << x << ", " << y << ")";
        }
    }
}

} // namespace
} // namespace GAME
