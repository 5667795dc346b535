// The canvas's blur, mask and glow filters on the headless device: the
// surfaces they make, the draws they issue and the shader registers each
// draw sees.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/EngineFixture.h"
#include "Support/FilterShaderFile.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

// Where the eight blur samples sit, in texels either side of the pixel being written. They are one
// texel apart and symmetric about 0, and the blur test turns them into texture coordinates by
// dividing by the requested width or height.
const float kTaps[8] = {-3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f};
// One weight per tap, in the same order as kTaps. They add up to 1, and each half of the table
// adds up to 0.5, so a blur split into two added draws of four taps comes to the same total as a
// single draw of eight.
const float kWeights[8] = {0.10f, 0.11f, 0.14f, 0.15f, 0.15f, 0.14f, 0.11f, 0.10f};

// What one textured rectangle was drawn with.
struct Draw
{
    Rect rect;
    // Pixel registers 0 to 11, four floats each.
    std::array<float, 48> registers{};
    // Both factors stay -1 when the recording holds no call that sets them ahead of the draw.
    int destBlend = -1;
    int sourceBlend = -1;
};

// Runs a whole engine on the null device with a filter shader file made for the test. A test calls
// Start first, then BeginFrame, then one of the canvas's filters, and reads the outcome back
// through Draws and CallCount. The expected values are those of the calls the canvas issues, not
// of any pixels.
class FrameBufferFilterTest : public EngineFixture
{
protected:
    // Asserts fatally, which only leaves this function. A test must therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or it would go on with a null canvas.
    void Start(const FilterShaderPrograms& programs)
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        const std::vector<uint8_t> file = MakeFilterShaderFile(programs);
        std::filesystem::create_directories(folder.Path("data/Shaders"));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Initialize runs. Binary mode keeps newline bytes in the shader data
        // from being translated.
        std::ofstream(folder.Path("data/Shaders/Filter.ssh"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ASSERT_NO_FATAL_FAILURE(Initialize());
        canvas = engine->GetGraphicsEngine()->GetCanvas();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(canvas->GetFilterShader(), nullptr);
    }

    void StartWithEveryStyle() { Start({"blur", "mask", "hot"}); }

    // Begins a frame on the card generation and forgets the calls so far.
    void BeginFrame(RenderGenerationId generation)
    {
        // The generation is set before the frame begins and the calls are cleared last, so
        // whatever these two steps send to the device is not counted as the filter's.
        engine->GetGraphicsEngine()->SetGeneration(generation);
        canvas->BeginFrame();
        control->ClearCalls();
    }

    // Replays the recorded calls in order, keeping the registers and blend factors as they stand,
    // and copies them at each DrawTexturedRect. A register set for one draw therefore still shows
    // in the next unless it is overwritten, as it would on a device.
    std::vector<Draw> Draws() const
    {
        std::vector<Draw> draws;
        std::array<float, 48> registers{};
        int destBlend = -1;
        int sourceBlend = -1;
        for (const NullDeviceCall& call : control->GetCalls())
        {
            if (call.name == "SetPixelShaderConstants")
            {
                // The first value is the starting register and the floats begin at the third. A
                // call starting at register 8 puts values[2] in slot 8 * 4 + 0 = 32 and values[5]
                // in slot 35.
                const int first = static_cast<int>(call.values[0]);
                for (size_t i = 2; i < call.values.size(); ++i)
                {
                    const size_t slot = static_cast<size_t>(first) * 4 + (i - 2);
                    // Constants beyond register 11 are dropped rather than written past the array.
                    if (slot < registers.size())
                        registers[slot] = static_cast<float>(call.values[i]);
                }
            }
            else if (call.name == "SetDestBlendFactor")
                destBlend = static_cast<int>(call.values[0]);
            else if (call.name == "SetSourceBlendFactor")
                sourceBlend = static_cast<int>(call.values[0]);
            else if (call.name == "DrawTexturedRect")
                draws.push_back({RectOf(call), registers, destBlend, sourceBlend});
        }
        return draws;
    }

    // Checks all four components without stopping at the first mismatch. The tolerance is far
    // below one texel step of the sizes used here, the smallest being 1 / 640 = 0.0016, so a tap
    // that is off by a texel still fails.
    static void ExpectRegister(const Draw& draw, int index, std::array<float, 4> expected)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(draw.registers[static_cast<size_t>(index * 4 + i)], expected[static_cast<size_t>(i)], 1e-5f)
                << "register " << index << " component " << i;
    }

    static void ExpectRect(const Rect& rect, float width, float height)
    {
        EXPECT_EQ(rect.x, 0.0f);
        EXPECT_EQ(rect.y, 0.0f);
        EXPECT_EQ(rect.width, width);
        EXPECT_EQ(rect.height, height);
    }

    // Counts from the last ClearCalls, which for a test means from its BeginFrame.
    int CallCount(const char* name) const { return static_cast<int>(control->GetCalls(name).size()); }

    // Both pointers are borrowed and stay null until Start has filled them in.
    NullDeviceControl* control = nullptr;
    GraphicsCanvas* canvas = nullptr;
};

TEST_F(FrameBufferFilterTest, BlurMakesAHalfSizeSurfaceThroughAVerticalThenAHorizontalPass)
{
    ASSERT_NO_FATAL_FAILURE(StartWithEveryStyle());
    struct Case
    {
        RenderGenerationId generation;
        // Eight taps fit in one draw on the first card generation; the second takes four at a time
        // and so needs two.
        int drawsPerPass;
    };
    // Pixel shader version 6, then 3.
    for (const Case& c : {Case{RenderGenerationGeForce6, 1}, Case{RenderGenerationGeForce4, 2}})
    {
        SCOPED_TRACE(c.generation);
        BeginFrame(c.generation);
        const Viewport viewport = canvas->GetViewport();
        RenderSurface* target = canvas->GetCurrentRenderTarget();

        RenderSurface* blurred = canvas->BlurFrameBuffer(640, 480, Rect(0, 0, 1024, 768));
        ASSERT_NE(blurred, nullptr);
        ASSERT_NE(blurred->GetTexture(), nullptr);
        EXPECT_EQ(blurred->GetTexture()->GetWidth(), 320);
        EXPECT_EQ(blurred->GetTexture()->GetHeight(), 240);

        const std::vector<Draw> draws = Draws();
        ASSERT_EQ(draws.size(), static_cast<size_t>(2 * c.drawsPerPass));
        for (int d = 0; d < c.drawsPerPass; ++d)
        {
            // Into 640 × 240, then into 320 × 240.
            ExpectRect(draws[static_cast<size_t>(d)].rect, 640, 240);
            ExpectRect(draws[static_cast<size_t>(c.drawsPerPass + d)].rect, 320, 240);
        }
        const Draw& vertical = draws[0];
        // The draws of a pass are adjacent, so with two per pass the order is vertical, vertical,
        // horizontal, horizontal and the second pass starts at index 2.
        const Draw& horizontal = draws[static_cast<size_t>(c.drawsPerPass)];
        ExpectRegister(vertical, 8, {kWeights[0], kWeights[1], kWeights[2], kWeights[3]});
        EXPECT_EQ(vertical.destBlend, RenderBlendZero);
        for (int i = 0; i < 4; ++i)
        {
            // The step is one texel of the requested size, not of the halved surface: the first
            // vertical tap is -3.5 / 480, about -0.0073, although the pass writes only 240 rows.
            ExpectRegister(vertical, i, {0.0f, kTaps[i] / 480.0f, 0.0f, 0.0f});
            ExpectRegister(horizontal, i, {kTaps[i] / 640.0f, 0.0f, 0.0f, 0.0f});
        }
        if (c.drawsPerPass == 1)
        {
            ExpectRegister(vertical, 9, {kWeights[4], kWeights[5], kWeights[6], kWeights[7]});
            for (int i = 4; i < 8; ++i)
                ExpectRegister(vertical, i, {0.0f, kTaps[i] / 480.0f, 0.0f, 0.0f});
        }
        else
        {
            // The second draw adds the other four taps in the same registers.
            const Draw& added = draws[1];
            ExpectRegister(added, 8, {kWeights[4], kWeights[5], kWeights[6], kWeights[7]});
            for (int i = 0; i < 4; ++i)
                ExpectRegister(added, i, {0.0f, kTaps[4 + i] / 480.0f, 0.0f, 0.0f});
            // The first draw overwrites whatever the surface held, with a destination factor of
            // zero; this one has to add to it, or the first four taps would be lost.
            EXPECT_EQ(added.destBlend, RenderBlendOne);
        }

        // Everything put back.
        const Viewport after = canvas->GetViewport();
        EXPECT_EQ(after.width, viewport.width);
        EXPECT_EQ(after.height, viewport.height);
        EXPECT_EQ(canvas->GetCurrentRenderTarget(), target);
        const std::vector<NullDeviceCall> pixelShaders = control->GetCalls("SetPixelShader");
        ASSERT_FALSE(pixelShaders.empty());
        EXPECT_EQ(pixelShaders.back().values[0], 0.0);
    }
}

TEST_F(FrameBufferFilterTest, MaskDrawsTheAlphaOfTheWholeViewportThenBlursIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithEveryStyle());
    BeginFrame(RenderGenerationGeForce6);
    // The size is halved twice, once by the mask draw (400 × 300 to 200 × 150) and once by the
    // blur (to 100 × 75). The small rectangle passed in doesn't shrink the draws.
    RenderSurface* mask = canvas->MaskFrameBuffer(400, 300, Rect(10, 10, 20, 20));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetTexture()->GetWidth(), 100);
    EXPECT_EQ(mask->GetTexture()->GetHeight(), 75);

    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    ExpectRect(draws[0].rect, 200, 150);
    const float x = 0.5f / 400.0f;
    const float y = 0.5f / 300.0f;
    // Four diagonal samples half a texel out, then four along the axes a whole texel out. With a
    // width of 400, x is 0.00125 and 2 * x is 0.0025.
    const std::array<float, 2> offsets[8] = {{x, y},     {x, -y},     {-x, y},     {-x, -y},
                                             {2 * x, 0}, {-2 * x, 0}, {0, 2 * y}, {0, -2 * y}};
    for (int i = 0; i < 8; ++i)
        ExpectRegister(draws[0], i, {offsets[i][0], offsets[i][1], 0.0f, 0.0f});
    // The blur of the 200 × 150 mask.
    ExpectRect(draws[1].rect, 200, 75);
    ExpectRect(draws[2].rect, 100, 75);
}

TEST_F(FrameBufferFilterTest, GlowExtractsAboveTheLimitedThresholdAndAddsTheBlurBack)
{
    ASSERT_NO_FATAL_FAILURE(StartWithEveryStyle());
    struct Case
    {
        float threshold;
        // What register 10 should hold: one minus the threshold three times, then 0.5 divided by
        // the threshold.
        std::array<float, 4> extract;
    };
    // The threshold is kept between 0 and 1, and NaN counts as 0. So 1.5 acts as 1 and gives 0 and
    // 0.5, while 0.25 gives 0.75 and 0.5 / 0.25 = 2. At 0 the divisor becomes 1 / 255, and 0.5 *
    // 255 = 127.5.
    const Case cases[] = {
        {1.5f, {0.0f, 0.0f, 0.0f, 0.5f}},
        {0.25f, {0.75f, 0.75f, 0.75f, 2.0f}},
        // Not infinite: the divisor stops at one 8-bit step.
        {0.0f, {1.0f, 1.0f, 1.0f, 127.5f}},
        {-3.0f, {1.0f, 1.0f, 1.0f, 127.5f}},
        {std::numeric_limits<float>::quiet_NaN(), {1.0f, 1.0f, 1.0f, 127.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.threshold);
        BeginFrame(RenderGenerationGeForce6);
        const Viewport viewport = canvas->GetViewport();
        canvas->HotBlurFrameBuffer(512, 384, c.threshold, 2.0f, 0.75f);

        const std::vector<Draw> draws = Draws();
        // Extract, the two blur passes, the glow added over the viewport.
        ASSERT_EQ(draws.size(), 4u);
        ExpectRect(draws[0].rect, 256, 192);
        ExpectRegister(draws[0], 10, c.extract);
        ExpectRegister(draws[0], 11, {0.75f, 0.0f, 0.0f, 0.0f});
        // Registers 4 and 7 hold the whole-texel samples, laid out as in the mask draw.
        ExpectRegister(draws[0], 4, {1.0f / 512.0f, 0.0f, 0.0f, 0.0f});
        ExpectRegister(draws[0], 7, {0.0f, -1.0f / 384.0f, 0.0f, 0.0f});
        // The blur carries the intensity.
        ExpectRegister(draws[1], 8, {2 * kWeights[0], 2 * kWeights[1], 2 * kWeights[2], 2 * kWeights[3]});
        ExpectRect(draws[3].rect, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
        // Both factors are one, so the glow brightens the picture already there and replaces none
        // of it.
        EXPECT_EQ(draws[3].sourceBlend, RenderBlendOne);
        EXPECT_EQ(draws[3].destBlend, RenderBlendOne);
        EXPECT_EQ(canvas->GetViewport().width, viewport.width);
    }
}

TEST_F(FrameBufferFilterTest, MissingStylesDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start({"blur", "", ""}));
    BeginFrame(RenderGenerationGeForce6);
    RenderSurface* target = canvas->GetCurrentRenderTarget();
    canvas->HotBlurFrameBuffer(512, 384, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(canvas->MaskFrameBuffer(512, 384, Rect(0, 0, 512, 384)), nullptr);
    // The style is looked for before a surface is made or a target set, so there is nothing to
    // undo when it is absent.
    EXPECT_EQ(CallCount("DrawTexturedRect"), 0);
    EXPECT_EQ(CallCount("CreateTextureSurface"), 0);
    EXPECT_EQ(CallCount("SetRenderTarget"), 0);
    EXPECT_EQ(canvas->GetCurrentRenderTarget(), target);
}

TEST_F(FrameBufferFilterTest, WithoutTheBlurStyleTheSurfaceComesBackUnfilled)
{
    ASSERT_NO_FATAL_FAILURE(Start({"", "mask", "hot"}));
    BeginFrame(RenderGenerationGeForce6);
    RenderSurface* blurred = canvas->BlurFrameBuffer(64, 32, Rect(0, 0, 64, 32));
    // Unlike the mask and the glow, the blur makes its surface first, so the caller gets a valid
    // surface of half size whose contents were never drawn.
    ASSERT_NE(blurred, nullptr);
    EXPECT_EQ(blurred->GetTexture()->GetWidth(), 32);
    EXPECT_EQ(CallCount("DrawTexturedRect"), 0);
}

TEST_F(FrameBufferFilterTest, SizesThatMakeNoSurfaceGiveNull)
{
    ASSERT_NO_FATAL_FAILURE(StartWithEveryStyle());
    BeginFrame(RenderGenerationGeForce6);
    EXPECT_EQ(canvas->BlurFrameBuffer(0, 480, Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(canvas->BlurFrameBuffer(100000, 480, Rect(0, 0, 10, 10)), nullptr);
    // Half of one texel is none.
    EXPECT_EQ(canvas->BlurFrameBuffer(1, 1, Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(canvas->MaskFrameBuffer(1, 300, Rect()), nullptr);
    // The glow returns nothing, so the absence of draws is the only sign that the oversized width
    // was turned down.
    canvas->HotBlurFrameBuffer(0xFFFFFFFFu, 2, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(CallCount("DrawTexturedRect"), 0);

    // A failed device surface is no surface either.
    control->FailTextureSurfaces(-1);
    EXPECT_EQ(canvas->BlurFrameBuffer(64, 64, Rect(0, 0, 10, 10)), nullptr);
    control->FailTextureSurfaces(0);
}

} // namespace
} // namespace GAME
