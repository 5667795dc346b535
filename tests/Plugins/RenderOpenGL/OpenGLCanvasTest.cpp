// The canvas drawing through the OpenGL device for real (the display comes
// from the folder's Xvfb environment), read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"
#include "Support/EngineFixture.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// Draws a rectangle with fractional edges through the canvas and checks that it fills whole
// pixels. The fixture stacks a window, an OpenGL device, the device's primary surface and a canvas
// over both, and TearDown takes them apart in the reverse order. The test reads the frame back
// from the device before the canvas ends it.
constexpr int kWidth = 48;
constexpr int kHeight = 24;

class OpenGLCanvasTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(window.Create("OpenGL canvas test", 0, 0, kWidth, kHeight, WindowFrameBorderless, nullptr));
        device = std::make_unique<OpenGLRenderDevice>(engine);
        ASSERT_TRUE(device->Initialize());
        RenderDeviceSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        primary = device->CreatePrimarySurface(window.GetHandle(), settings);
        ASSERT_NE(primary, nullptr);
        canvas = std::make_unique<GraphicsCanvas>(device.get(), primary);
    }

    void TearDown() override
    {
        // The canvas holds a plain pointer to the device, and the device draws into the window, so
        // they go in this order.
        canvas.reset();
        device.reset();
        window.Destroy();
        if (engine != nullptr)
            EngineFixture::TearDown();
    }

    // Red where the frame is red (software rendering rounds a little).
    static bool IsRed(const Pixel& p) { return p.red >= 250 && p.green <= 5 && p.blue <= 5; }
    static bool IsBlack(const Pixel& p) { return p.red <= 5 && p.green <= 5 && p.blue <= 5; }

    SdlWindow window;
    std::unique_ptr<OpenGLRenderDevice> device;
    // Comes from the device and is not destroyed separately here; it must not be used once the
    // device is gone.
    RenderSurface* primary = nullptr;
    std::unique_ptr<GraphicsCanvas> canvas;
};

TEST_F(OpenGLCanvasTest, RectangleLandsOnItsRoundedPixels)
{
    ASSERT_TRUE(canvas->BeginFrame());
    canvas->SetDefaultState();
    canvas->ClearRenderSurface(nullptr, Color(0, 0, 0, 1), RenderClearColor | RenderClearDepth);
    // Snapped to (11, 5) with size 21 × 10; drawn as given it would miss
    // column 31 and cover row 15.
    canvas->RenderRect(Rect(10.6f, 5.4f, 20.5f, 10.3f), Color(1, 0, 0, 1));

    std::vector<Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_TRUE(device->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
    canvas->EndFrame();
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            // 10.6 rounds to 11 and 20.5 to 21, so columns 11 to 31; 5.4 rounds to 5 and 10.3 to
            // 10, so rows 5 to 14. Unrounded, the right edge would be 31.1, short of the centre of
            // column 31, and the bottom 15.7, past the centre of row 15.
            const bool inside = x >= 11 && x < 32 && y >= 5 && y < 15;
            const Pixel& p = pixels[static_cast<size_t>(y) * kWidth + x];
            EXPECT_TRUE(inside ? IsRed(p) : IsBlack(p))
                << "pixel (" << x << ", " << y << ") is (" << int(p.red) << ", " << int(p.green) << ", "
                << int(p.blue) << ")" << (inside ? ", expected red" : ", expected black");
        }
    }
}

} // namespace
} // namespace GAME
