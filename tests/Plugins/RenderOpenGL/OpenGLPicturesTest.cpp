// The graphics engine over the OpenGL device, drawing for real: an animated
// texture shows the frame of the game time, and a screenshot reads back the
// way the frame looked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Writers/DdsWriter.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Writers/TexWriter.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// Whole 8 × 8 blocks per half, so the JPEG encoder keeps the halves apart.
constexpr int kSize = 32;

// Leaves every test inside an open frame cleared to black, so the test bodies can draw and read
// back at once. The graphics engine is owned by the fixture rather than by the framework engine,
// whose options it is configured through.
class OpenGLPicturesTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(window.Create("OpenGL pictures test", 0, 0, kSize, kSize, WindowFrameBorderless, nullptr));
        Options* options = engine->GetOptions();
        options->SetInt2(Options::resolution, {kSize, kSize});
        options->SetBool(Options::fullscreen, false);
        // Software rendering reports no known card.
        options->SetBool(Options::skipCompatibilityChecks, true);
        GraphicsEngineSettings settings;
        settings.deviceName = "OpenGL";
        settings.width = settings.height = kSize;
        settings.forceWindowed = true;
        graphics = std::make_unique<GraphicsEngine>();
        // The device is created first and Initialize then runs on it with the same window and
        // settings; GetRenderDevice is asked for after both.
        ASSERT_TRUE(graphics->CreateDevice(window.GetHandle(), settings));
        ASSERT_TRUE(graphics->Initialize(window.GetHandle(), settings, nullptr));
        ASSERT_EQ(graphics->GetWidth(), kSize);
        device = graphics->GetRenderDevice();
        ASSERT_TRUE(device->BeginFrame());
        device->SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    }

    void TearDown() override
    {
        // The texture was constructed with a pointer to the graphics engine, so it has to be
        // released first; the window goes after the device that draws into it.
        texture.reset();
        graphics.reset();
        window.Destroy();
        if (engine != nullptr)
            EngineFixture::TearDown();
    }

    std::vector<Pixel> ReadFrame()
    {
        std::vector<Pixel> pixels(kSize * kSize);
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
        return pixels;
    }

    SdlWindow window;
    std::unique_ptr<GraphicsEngine> graphics;
    std::unique_ptr<GraphicsTexture> texture;
    // Borrowed from the graphics engine and valid only as long as that lives.
    RenderDevice* device = nullptr;
};

TEST_F(OpenGLPicturesTest, AnimatedTextureDrawsItsSecondFrameAt1070Milliseconds)
{
    // Red, green, blue frames at 15 a second: 1070 ms is frame 16 mod 3 = 1.
    const std::vector<uint8_t> file = WriteTex(15, {WriteSolidDds(4, 4, 255, 0, 0, 255, true),
                                                    WriteSolidDds(4, 4, 0, 255, 0, 255, true),
                                                    WriteSolidDds(4, 4, 0, 0, 255, 255, true)});
    texture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Anim.tex", graphics.get());
    ASSERT_EQ(texture->Initialize(file.data(), static_cast<int>(file.size())), Resource::InitResultSuccess);

    // The fake clock is in place before the time system restarts, so the game time counts from
    // zero on it. Advancing the clock is not enough by itself: UpdateTime has to follow, and the
    // assertion makes sure that exactly 1070 ms have passed before anything is drawn.
    FakeClock clock;
    ResetTimeSystem();
    InitializeTimeSystem();
    UnpauseGameTime();
    clock.Advance(1070);
    UpdateTime();
    ASSERT_EQ(GetGameTime(), 1070);

    // Asked for after the time was set, since the texture to draw depends on the game time.
    device->SetTexture(0, texture->GetTexture());
    device->DrawTexturedRect(Rect(0, 0, 1, 1), Rect(0, 0, kSize, kSize), Color(1, 1, 1, 1), 0.0f);
    device->SetTexture(0, nullptr);
    const std::vector<Pixel> frame = ReadFrame();
    // Three samples stand for the whole frame: the first pixel, index 517, which is column 5 of
    // row 16, and the last pixel, 1023.
    for (const int index : {0, kSize * kSize / 2 + 5, kSize * kSize - 1})
    {
        SCOPED_TRACE(index);
        EXPECT_LE(frame[index].red, 2);
        EXPECT_GE(frame[index].green, 253);
        EXPECT_LE(frame[index].blue, 2);
    }
}

TEST_F(OpenGLPicturesTest, ScreenShotKeepsTheTopOfTheFrameAtTheTop)
{
    // Rows 0 to 15 become red, and the rest keeps the black of SetUp's clear.
    device->DrawRect(Rect(0, 0, kSize, kSize / 2), Color(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    const std::vector<Pixel> frame = ReadFrame();
    // Fixes which way up the frame itself is before the file is judged: index 0 is the top left,
    // the last index the bottom right.
    ASSERT_EQ(frame[0].red, 255);
    ASSERT_EQ(frame[kSize * kSize - 1].red, 0);

    const std::string path = folder.Path("Screenshots/screenshot01.jpg");
    ASSERT_TRUE(graphics->SaveScreenShot(path.c_str()));
    Image shot;
    ASSERT_EQ(shot.Load(path.c_str(), Image::FormatRGB), Image::ResultOk);
    ASSERT_EQ(shot.GetWidth(), static_cast<unsigned>(kSize));
    ASSERT_EQ(shot.GetHeight(), static_cast<unsigned>(kSize));
    // Each row is compared with its mirror image, 0 with 31, 5 with 26 and 12 with 19, so a
    // picture saved upside down fails on all three.
    for (const unsigned row : {0u, 5u, 12u})
    {
        SCOPED_TRACE(row);
        // The pitch steps over rows and three bytes make a pixel, so this is the red byte of
        // column 7.
        const uint8_t* top = shot.GetBuffer() + row * shot.GetPitch() + 3 * 7;
        const uint8_t* bottom = shot.GetBuffer() + (kSize - 1 - row) * shot.GetPitch() + 3 * 7;
        // The limits are wide because JPEG does not keep exact values.
        EXPECT_GT(top[0], 220);
        EXPECT_LT(top[1], 40);
        EXPECT_LT(bottom[0], 40);
    }
}

} // namespace
} // namespace GAME
