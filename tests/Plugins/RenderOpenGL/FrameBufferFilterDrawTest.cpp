// The canvas's blur and glow drawn for real on the OpenGL device with a
// filter shader written by the test; the pixels are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/FilterShaderFile.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

// Eight weighted taps of the source around each pixel.
const char* const kBlurProgram = R"(#version 330 core
in vec2 vertexTexCoord;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i)
        sum += PixelRegisters[8][i] * texture(Texture0, vertexTexCoord + PixelRegisters[i].xy);
    for (int i = 0; i < 4; ++i)
        sum += PixelRegisters[9][i] * texture(Texture0, vertexTexCoord + PixelRegisters[4 + i].xy);
    color = sum;
}
)";

// What the four corner taps hold above the threshold, scaled.
const char* const kExtractProgram = R"(#version 330 core
in vec2 vertexTexCoord;
uniform vec4 PixelRegisters[224];
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i)
        sum += texture(Texture0, vertexTexCoord + PixelRegisters[i].xy);
    vec3 hot = max(sum.rgb * 0.25 - PixelRegisters[10].rgb, vec3(0.0)) * PixelRegisters[10].w;
    color = vec4(hot, 1.0);
}
)";

const char* const kMaskProgram = R"(#version 330 core
in vec2 vertexTexCoord;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    color = vec4(texture(Texture0, vertexTexCoord).a);
}
)";

class FrameBufferFilterDrawTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Filter test", kWidth, kHeight));
        if (IsSkipped())
            return;
        WriteData("Shaders/Filter.ssh", MakeFilterShaderFile({kBlurProgram, kMaskProgram, kExtractProgram}));
        ASSERT_TRUE(StartOpenGL());
        canvas = engine->GetGraphicsEngine()->GetCanvas();
        device = engine->GetGraphicsEngine()->GetRenderDevice();
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(canvas->BeginFrame());
        canvas->SetDefaultState();
        canvas->SetViewport(Viewport(0, 0, kWidth, kHeight));
    }

    void TearDown() override
    {
        if (engine != nullptr && canvas != nullptr)
            canvas->EndFrame();
        OpenGLEngineFixture::TearDown();
    }

    // The frame cleared to the grey, with the rectangle in white.
    void DrawFrame(float grey, const Rect& white)
    {
        canvas->SetClearColor(Color(grey, grey, grey, 1.0f));
        canvas->Clear(RenderClearColor | RenderClearDepth, 1.0f);
        canvas->RenderRect(white, Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    std::vector<Pixel> Frame() const
    {
        std::vector<Pixel> pixels(kWidth * kHeight);
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), kWidth, kHeight));
        return pixels;
    }

    GraphicsCanvas* canvas = nullptr;
    RenderDevice* device = nullptr;
};

TEST_F(FrameBufferFilterDrawTest, BlurOfOneWhiteColumnFallsOffSmoothlyEitherSide)
{
    DrawFrame(0.0f, Rect(32, 0, 2, kHeight));
    RenderSurface* blurred = canvas->BlurFrameBuffer(kWidth, kHeight, Rect(0, 0, kWidth, kHeight));
    ASSERT_NE(blurred, nullptr);
    ASSERT_EQ(blurred->GetTexture()->GetWidth(), kWidth / 2);
    ASSERT_EQ(blurred->GetTexture()->GetHeight(), kHeight / 2);
    std::vector<Pixel> pixels((kWidth / 2) * (kHeight / 2));
    ASSERT_TRUE(blurred->ReadPixels(pixels.data(), kWidth / 2, kHeight / 2, RenderPixelFormatRGBA));

    const int row = kHeight / 4;
    std::vector<int> values;
    for (int x = 0; x < kWidth / 2; ++x)
        values.push_back(pixels[static_cast<size_t>(row * (kWidth / 2) + x)].red);
    SCOPED_TRACE(testing::PrintToString(values));
    // The column lands at 16 of 32: the brightest there, less and less
    // either side, nothing far away.
    const int peak = 16;
    EXPECT_GT(values[peak], 40);
    EXPECT_LT(values[peak], 200);
    for (int x = peak; x < peak + 4; ++x)
        EXPECT_GE(values[x], values[x + 1]) << x;
    for (int x = peak - 1; x > peak - 4; --x)
        EXPECT_GE(values[x], values[x - 1]) << x;
    EXPECT_GT(values[peak + 1], 0);
    EXPECT_GT(values[peak - 2], 0);
    for (int x : {0, 5, 10, 22, 27, 31})
        EXPECT_LE(values[x], 2) << x;
    // The same down every row away from the edges.
    for (int y = 3; y < kHeight / 2 - 3; ++y)
        EXPECT_NEAR(pixels[static_cast<size_t>(y * (kWidth / 2) + peak)].red, values[peak], 2) << y;
}

TEST_F(FrameBufferFilterDrawTest, GlowBrightensThePixelsNextToABrightSpot)
{
    const float grey = 0.25f;
    const Rect spot(30, 14, 4, 4);
    DrawFrame(grey, spot);
    const std::vector<Pixel> before = Frame();
    canvas->HotBlurFrameBuffer(kWidth, kHeight, 0.5f, 1.0f, 1.0f);
    const std::vector<Pixel> after = Frame();

    auto at = [](const std::vector<Pixel>& pixels, int x, int y) { return pixels[static_cast<size_t>(y * kWidth + x)].red; };
    // Beside the spot: brighter than the grey it was.
    for (auto [x, y] : {std::pair{35, 15}, std::pair{28, 16}, std::pair{31, 19}, std::pair{32, 12}})
    {
        EXPECT_NEAR(at(before, x, y), 64, 2) << x << "," << y;
        EXPECT_GT(at(after, x, y), at(before, x, y) + 8) << x << "," << y;
    }
    // Far away the grey stays as it was: nothing there is above the threshold.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{60, 28}, std::pair{10, 16}})
        EXPECT_NEAR(at(after, x, y), at(before, x, y), 2) << x << "," << y;
}

} // namespace
} // namespace GAME
