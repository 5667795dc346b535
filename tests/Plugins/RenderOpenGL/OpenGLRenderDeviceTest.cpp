// The OpenGL device drawing for real: on an X display (Xvfb when none is
// given) with Mesa's software renderer, reading the pixels back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/ResetObject.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"
#include "Writers/DdsWriter.h"
#include "Support/OpenGLLeakChecks.h"
#include "Support/EngineFixture.h"
#include "Writers/FntWriter.h"
#include "Support/ShownWindow.h"
#include "Support/XvfbDisplay.h"


namespace GAME {

namespace {

// Exercises the OpenGL device call by call and judges it by the pixels, return values and counters
// it gives back. Two global environments provide the display and keep the OpenGL library loaded;
// the fixture then makes a fresh window and device for each test. Most tests run Open, which
// creates the primary surface and begins a frame, then ClearTo, some drawing and ReadFrame, and
// compare areas with PixelIs and AreaIs. Resources created through the device are handed back to
// it before the fixture destroys it.
[[maybe_unused]] ::testing::Environment* const gDisplay = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Keeps SDL's video and the OpenGL libraries loaded from the first test to
// the program's end, instead of loading and unloading them with every window.
class GlLibraryHold : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // GoogleTest sets environments up in the order they were registered, so the display
        // registered above is tried first. SDL counts these two calls, and since nothing here
        // releases them, closing a test's window does not unload the libraries.
        if (XvfbEnvironment::IsReady() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            SDL_GL_LoadLibrary(nullptr);
    }
};

// GoogleTest takes ownership of the environment and deletes it, so the pointer must not be deleted
// here. It is a global because the registration has to happen before the tests run.
[[maybe_unused]] ::testing::Environment* const gLibraries = ::testing::AddGlobalTestEnvironment(new GlLibraryHold);
// No session bus to start (Support/OpenGLLeakChecks.h).
[[maybe_unused]] const bool gDeviceNoSessionBus = DisableSessionBusForOpenGL();

constexpr int kWidth = 8;
constexpr int kHeight = 8;

// Plain ints, so that differences from a pixel's channels can be negative and a failure message
// prints numbers instead of characters.
struct Rgba
{
    int red;
    int green;
    int blue;
    int alpha;
};

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kGrey{51, 51, 51, 255};

// Software rendering rounds a little differently from the exact value.
constexpr int kTolerance = 2;

::testing::AssertionResult PixelIs(const std::vector<Pixel>& pixels, int width, int x, int y, Rgba expected)
{
    // Pixels are stored row by row from the top, so the width must be that of the picture that was
    // read, not of the area being checked.
    const Pixel& p = pixels[static_cast<size_t>(y) * width + x];
    if (std::abs(p.red - expected.red) <= kTolerance && std::abs(p.green - expected.green) <= kTolerance &&
        std::abs(p.blue - expected.blue) <= kTolerance && std::abs(p.alpha - expected.alpha) <= kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(p.red) << ", "
                                         << int(p.green) << ", " << int(p.blue) << ", " << int(p.alpha)
                                         << "), expected (" << expected.red << ", " << expected.green << ", "
                                         << expected.blue << ", " << expected.alpha << ")";
}

// Every pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
::testing::AssertionResult AreaIs(const std::vector<Pixel>& pixels, int width, int x0, int y0, int x1, int y1,
                                  Rgba expected)
{
    // Stops at the first wrong pixel, whose position and colours become the message. An area
    // without pixels, such as x0 equal to x1, succeeds, so callers have to pass real bounds.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ::testing::AssertionResult result = PixelIs(pixels, width, x, y, expected);
            if (!result)
                return result;
        }
    return ::testing::AssertionSuccess();
}

// Maps 0 to 255 onto 0 to 1; kGrey's 51 becomes 0.2.
Color ToColor(Rgba c)
{
    return Color(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f);
}

// Writes both notices into one string, so a test can check their order and pairing as well as
// their number.
class CountingResetObject : public ResetObject
{
public:
    void PreDeviceReset() override { calls += "pre "; }
    void PostDeviceReset() override { calls += "post "; }
    std::string calls;
};

class OpenGLDeviceTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        GAME_REQUIRE_X_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_TRUE(window.Create("OpenGL device test", 0, 0, kWidth, kHeight, WindowFrameBorderless, nullptr));
        // The device is made but not initialized here, which lets a test change a setting before
        // Open, or give the window to another device.
        device = std::make_unique<OpenGLRenderDevice>(engine);
    }

    void TearDown() override
    {
        // The device goes while its window still exists. GoogleTest also gets here after a failed
        // SetUp, when the engine may be null.
        device.reset();
        window.Destroy();
        if (engine != nullptr)
            EngineFixture::TearDown();
    }

    // Uses ASSERT, which only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    // On success a frame has begun and drawing can start.
    void Open(int antiAliasing = 0, int width = kWidth, int height = kHeight)
    {
        ASSERT_TRUE(device->Initialize());
        RenderDeviceSettings settings;
        settings.width = width;
        settings.height = height;
        settings.antiAliasing = antiAliasing;
        primary = device->CreatePrimarySurface(window.GetHandle(), settings);
        ASSERT_NE(primary, nullptr);
        ASSERT_TRUE(device->BeginFrame());
    }

    // Resets the depth to 1, the farthest value, along with the colour. The clear colour stays set
    // on the device, so a later plain Clear uses it again.
    void ClearTo(Rgba color)
    {
        device->SetClearColor(ToColor(color));
        device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    }

    std::vector<Pixel> ReadFrame(int width = kWidth, int height = kHeight)
    {
        std::vector<Pixel> pixels(static_cast<size_t>(width) * height);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a failed read the caller still gets a buffer of the right size.
        EXPECT_TRUE(device->ReadFrameBuffer(pixels.data(), width, height));
        return pixels;
    }

    // Draws the texture over the whole frame, point sampled.
    void DrawTextureOverFrame(const RenderTexture* texture)
    {
        device->SetTexture(0, texture);
        // The first rectangle is in texture coordinates and the second in pixels, so a 2 × 2
        // texture covers 4 × 4 pixels with each texel.
        device->DrawTexturedRect(Rect(0, 0, 1, 1), Rect(0, 0, kWidth, kHeight), Color(1, 1, 1, 1), 0.0f);
        // Takes the texture off the stage again, so callers may destroy it right after drawing.
        device->SetTexture(0, nullptr);
    }

    SdlWindow window;
    std::unique_ptr<OpenGLRenderDevice> device;
    RenderSurface* primary = nullptr;
};

// A 2 x 2 picture: red, green on the top row; blue, white below.
std::vector<uint8_t> QuadrantTexels()
{
    // Four bytes a texel in the order red, green, blue, alpha, with the top row first.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

// Expects the picture of QuadrantTexels enlarged over the 8 × 8 frame, a 4 × 4 block for each
// texel. A picture upside down or mirrored fails, since all four colours differ.
void ExpectQuadrants(const std::vector<Pixel>& frame)
{
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight / 2, kRed));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight / 2, kGreen));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth / 2, kHeight, kBlue));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, kHeight / 2, kWidth, kHeight, kWhite));
}

} // namespace

// ---------------------------------------------------------------- frame and read-back

class OpenGLClearTest : public OpenGLDeviceTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OpenGLClearTest, ClearFillsTheFrameWithTheClearColour)
{
    // The parameter is the anti-aliasing setting, so the same read-back has to work with it off
    // and on.
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    ClearTo(kGrey);
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, kGrey));
    device->EndFrame();
    device->PresentSurface(primary);
    // Showing the frame, also through a gamma ramp, leaves the picture as
    // it was.
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, kGrey));
    device->SetGamma(0.75f, 0.25f, 1.75f);
    // This frame is begun and shown without a clear or a draw, so the grey read afterwards is
    // still the one from the first frame.
    ASSERT_TRUE(device->BeginFrame());
    device->EndFrame();
    device->PresentSurface(primary);
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, kGrey));
    // OpenGL keeps an error until it is asked for, so one check at the end covers the calls made
    // before it.
    EXPECT_EQ(device->Gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAntiAliasing, OpenGLClearTest, ::testing::Values(0, 1));

TEST_F(OpenGLDeviceTest, ReadingAnotherSizeFailsAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kGrey);
    // One too wide, one too tall, one too narrow, a single row and nothing at all: a size that
    // would fit inside the frame is refused just like one that does not.
    const struct
    {
        int width;
        int height;
    } sizes[] = {{kWidth + 1, kHeight}, {kWidth, kHeight + 1}, {kWidth - 1, kHeight}, {kWidth, 1}, {0, 0}};
    for (const auto& size : sizes) {
        // Room for the real frame and more: not one byte may change.
        std::vector<Pixel> buffer((kWidth + 1) * (kHeight + 1), Pixel{0xAB, 0xAB, 0xAB, 0xAB});
        EXPECT_FALSE(device->ReadFrameBuffer(buffer.data(), size.width, size.height)) << size.width << "x"
                                                                                          << size.height;
        // The surface's own read has to apply the same size rule as the device's.
        EXPECT_FALSE(primary->ReadPixels(buffer.data(), size.width, size.height, RenderPixelFormatRGBA));
        for (const Pixel& pixel : buffer)
            ASSERT_EQ(pixel.red, 0xAB);
    }
    // The size is right this time, so the pixel format alone is the reason for the refusal.
    std::vector<Pixel> buffer(kWidth * kHeight);
    EXPECT_FALSE(primary->ReadPixels(buffer.data(), kWidth, kHeight, 7)) << "unknown pixel format";
}

TEST_F(OpenGLDeviceTest, ScissorKeepsDrawingAndClearingInsideTheClippingRect)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // A Rect is x, y, width and height, so this admits the left half. The red rectangle asks for
    // the whole top half and must come out in the top left quarter only.
    device->SetClippingRect(Rect(0, 0, kWidth / 2, kHeight));
    device->DrawRect(Rect(0, 0, kWidth, kHeight / 2), ToColor(kRed), 0.0f);
    // Now the bottom half. The blue clear has to stay inside it and leave the red and black above
    // untouched.
    device->SetClippingRect(Rect(0, kHeight / 2, kWidth, kHeight / 2));
    device->SetClearColor(ToColor(kBlue));
    device->Clear(RenderClearColor, 1.0f);
    const std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight / 2, kRed));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight / 2, kBlack));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth, kHeight, kBlue));
}

TEST_F(OpenGLDeviceTest, DepthTestKeepsTheNearerSurface)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // The clear left a depth of 1, so the green at 0.3 passes and stores 0.3; the red at 0.6 then
    // fails against it.
    device->SetDepthTestFunction(RenderTestLessEqual);
    device->DrawRect(Rect(0, 0, kWidth, kHeight), ToColor(kGreen), 0.3f);
    // Farther: hidden. Left half only, to see the always-passing test next.
    device->DrawRect(Rect(0, 0, kWidth / 2, kHeight), ToColor(kRed), 0.6f);
    device->SetDepthTestFunction(RenderTestAlways);
    // At 0.9 this is farther than the stored 0.3, so it would be hidden if the earlier test
    // function were still in force.
    device->DrawRect(Rect(kWidth / 2, 0, kWidth / 2, kHeight), ToColor(kBlue), 0.9f);
    const std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight, kGreen));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight, kBlue));
}

TEST_F(OpenGLDeviceTest, AlphaBlendingMixesHalfAndHalf)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlue);
    device->SetSourceBlendFactor(RenderBlendSourceAlpha);
    device->SetDestBlendFactor(RenderBlendInverseSourceAlpha);
    EXPECT_EQ(device->GetSourceBlendFactor(), RenderBlendSourceAlpha);
    EXPECT_EQ(device->GetDestBlendFactor(), RenderBlendInverseSourceAlpha);
    // The factors apply to the alpha channel too: 0.25 + 0.5 = 0.75, which is 191 of 255. Red and
    // blue are 127.5 each, and the tolerance covers either way of rounding.
    device->DrawRect(Rect(0, 0, kWidth, kHeight), Color(1, 0, 0, 0.5f), 0.0f);
    // 0.5 x red + 0.5 x blue; alpha 0.5 x 0.5 + 0.5 x 1.
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, Rgba{128, 0, 128, 191}));
}

TEST_F(OpenGLDeviceTest, DrawCallLimitLetsOnlyTheFirstCallsThrough)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    device->SetDrawCallLimit(1);
    device->DrawRect(Rect(0, 0, kWidth / 2, kHeight), ToColor(kRed), 0.0f);
    device->DrawRect(Rect(kWidth / 2, 0, kWidth / 2, kHeight), ToColor(kGreen), 0.0f);
    std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight, kRed));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight, kBlack));
    // The call over the limit is counted all the same, but its faces are not: one rectangle is two
    // triangles, and two drawn ones would give four.
    EXPECT_EQ(device->GetDrawCallCount(), 2);
    EXPECT_EQ(device->GetFaceCount(), 2);

    // A new frame counts afresh; -1 lets everything through.
    ASSERT_TRUE(device->BeginFrame());
    EXPECT_EQ(device->GetDrawCallCount(), 0);
    device->SetDrawCallLimit(-1);
    device->DrawRect(Rect(kWidth / 2, 0, kWidth / 2, kHeight), ToColor(kGreen), 0.0f);
    frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight, kGreen));
}

// ---------------------------------------------------------------- textures

TEST_F(OpenGLDeviceTest, TextureQuadIsPointSampledTopRowFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    const std::vector<uint8_t> texels = QuadrantTexels();
    RenderTexture* texture = device->CreateTextureRGBA(2, 2, texels.data(), false, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetHeight(), 2);
    DrawTextureOverFrame(texture);
    ExpectQuadrants(ReadFrame());
    // The pointer is taken by reference and set to null, which the next line checks, so a
    // destroyed texture is not left dangling in the caller.
    device->DestroyTexture(texture);
    EXPECT_EQ(texture, nullptr);
}

namespace {

// One DDS file of 4 × 4 texels and the two colours it should show. The cases share the layout of
// one colour over another, so a single test body can check different formats.
struct DdsCase
{
    const char* name;
    // Must describe the bytes in level, since WriteDds is given both.
    DdsFileFormat format;
    std::vector<uint8_t> level;
    // Off makes the device take a compressed file without using compressed textures, which has to
    // give the same picture.
    bool allowCompression;
    // Expected colours of the top and the bottom half.
    Rgba top;
    Rgba bottom;
};

// GoogleTest finds this by its name and parameter type and uses it to print the parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const DdsCase& test, std::ostream* out)
{
    *out << test.name;
}

std::vector<uint8_t> HalvesDxt1()
{
    // Colour 0 red, colour 1 blue; rows 0 and 1 take index 0, rows 2 and 3
    // index 1.
    return MakeDxt1Block(0xF800, 0x001F, 0x55550000u);
}

std::vector<uint8_t> HalvesBgra()
{
    std::vector<uint8_t> texels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The bytes run blue, green, red, alpha, so {0, 0, 255, 255} is opaque red for rows 0
            // and 1, and {255, 0, 0, 255} opaque blue below.
            const std::array<uint8_t, 4> bgra = y < 2 ? std::array<uint8_t, 4>{0, 0, 255, 255}
                                                      : std::array<uint8_t, 4>{255, 0, 0, 255};
            texels.insert(texels.end(), bgra.begin(), bgra.end());
        }
    return texels;
}

std::vector<uint8_t> HalvesLuminance()
{
    // One byte a texel: the first 8 are rows 0 and 1 at full brightness, the last 8 are 51, which
    // has to spread to red, green and blue to match kGrey.
    std::vector<uint8_t> texels(16, 255);
    std::fill(texels.begin() + 8, texels.end(), 51);
    return texels;
}

} // namespace

class OpenGLDdsTest : public OpenGLDeviceTest, public ::testing::WithParamInterface<DdsCase>
{
};

TEST_P(OpenGLDdsTest, DdsImagesDrawTheirTexels)
{
    const DdsCase& test = GetParam();
    // Set before Open, so the device knows the choice when it initializes.
    device->SetCompressedTexturesAllowed(test.allowCompression);
    ASSERT_NO_FATAL_FAILURE(Open());
    if (!test.allowCompression) {
        EXPECT_FALSE(device->UsesCompressedTextures());
    }
    ClearTo(kBlack);
    // A single level of 4 × 4 texels, so each texel covers 2 × 2 pixels and each half four rows of
    // the frame.
    const std::vector<uint8_t> file = WriteDds(test.format, 4, 4, {test.level});
    RenderTexture* texture = device->CreateTextureFromFile(file.data(), static_cast<int>(file.size()), 0);
    ASSERT_NE(texture, nullptr);
    DrawTextureOverFrame(texture);
    const std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth, kHeight / 2, test.top));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth, kHeight, test.bottom));
    device->DestroyTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OpenGLDdsTest,
    ::testing::Values(DdsCase{"Dxt1Compressed", DdsFileFormat::Dxt1, HalvesDxt1(), true, kRed, kBlue},
                      DdsCase{"Dxt1Decoded", DdsFileFormat::Dxt1, HalvesDxt1(), false, kRed, kBlue},
                      DdsCase{"Bgra8", DdsFileFormat::Bgra8, HalvesBgra(), true, kRed, kBlue},
                      DdsCase{"L8", DdsFileFormat::L8, HalvesLuminance(), true, kWhite, kGrey}),
    [](const ::testing::TestParamInfo<DdsCase>& info) { return std::string(info.param.name); });

TEST_F(OpenGLDeviceTest, ReductionSkipsLeadingLevelsButNeverTheLast)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // 2 x 2 red over 1 x 1 green, B, G, R, A bytes.
    const std::vector<uint8_t> top = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::vector<uint8_t> bottom = {0, 255, 0, 255};
    // The two levels differ in colour, so the picture drawn tells which of them the device took as
    // its largest.
    const std::vector<uint8_t> file = WriteDds(DdsFileFormat::Bgra8, 2, 2, {top, bottom});
    const int bytes = static_cast<int>(file.size());
    // Largest level first: whatever the reduction, the whole file is needed.
    for (int reduction : {0, 1, 5})
        EXPECT_EQ(device->GetReducedTextureSize(file.data(), bytes, reduction), bytes);

    const struct
    {
        int reduction;
        int side;
        Rgba color;
    } cases[] = {{0, 2, kRed}, {1, 1, kGreen}, {5, 1, kGreen}, {-1, 2, kRed}};
    // A reduction of 1 drops the red level and leaves the green 1 × 1 one. With 5 there is nothing
    // more to drop after that, so the last level stays, and -1 counts as no reduction.
    for (const auto& test : cases) {
        RenderTexture* texture = device->CreateTextureFromFile(file.data(), bytes, test.reduction);
        ASSERT_NE(texture, nullptr) << test.reduction;
        EXPECT_EQ(texture->GetWidth(), test.side) << test.reduction;
        DrawTextureOverFrame(texture);
        EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, test.color)) << test.reduction;
        device->DestroyTexture(texture);
    }
}

TEST_F(OpenGLDeviceTest, BadDdsBytesGiveNoTexture)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<uint8_t> good = WriteDds(DdsFileFormat::Dxt1, 4, 4, {HalvesDxt1()});
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    // One byte short: the header promises a whole 8-byte block for the 4 × 4 level, and the data
    // ends inside it.
    const std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    // A DDS file starts with a 4-byte magic and a 124-byte header, so the first 128 bytes describe
    // a level without holding any of it.
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 128);
    const struct
    {
        const char* name;
        const void* data;
        int bytes;
    } cases[] = {
        {"null", nullptr, 128},
        {"empty", good.data(), 0},
        {"negative count", good.data(), -5},
        {"bad magic", badMagic.data(), static_cast<int>(badMagic.size())},
        {"truncated level", truncated.data(), static_cast<int>(truncated.size())},
        {"header only", headerOnly.data(), static_cast<int>(headerOnly.size())},
    };
    // Both calls parse the same bytes and have to agree: no texture from the one, a size of 0 from
    // the other.
    for (const auto& test : cases) {
        EXPECT_EQ(device->CreateTextureFromFile(test.data, test.bytes, 0), nullptr) << test.name;
        EXPECT_EQ(device->GetReducedTextureSize(test.data, test.bytes, 0), 0) << test.name;
    }
}

TEST_F(OpenGLDeviceTest, VideoMemoryFreeIsTotalLessWhatTheDeviceHolds)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const unsigned total = device->GetTotalVideoMemory();
    EXPECT_GT(total, 0u);
    const unsigned before = device->GetFreeVideoMemory();
    // Open has already made the primary surface, so some memory is in use before the test creates
    // anything. The checks below therefore compare with this value and not with the total.
    EXPECT_LT(before, total) << "the primary surface counts";
    RenderTexture* texture = device->CreateTextureRGBA(64, 64, nullptr, false, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetVideoMemoryUsage(), 64u * 64u * 4u);
    // 64 × 64 texels of 4 bytes are 16384 bytes, which have to go missing exactly once and come
    // back when the texture is destroyed.
    EXPECT_EQ(device->GetFreeVideoMemory(), before - 64u * 64u * 4u);
    device->DestroyTexture(texture);
    EXPECT_EQ(device->GetFreeVideoMemory(), before);
}

TEST_F(OpenGLDeviceTest, TexturesMadeOnAnotherThreadUploadOnFirstUse)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // Taken before the loader runs. It shows when an upload really happens, because a waiting
    // texture takes no video memory.
    const unsigned before = device->GetFreeVideoMemory();
    RenderTexture* drawn = nullptr;
    RenderTexture* fromFile = nullptr;
    std::thread loader([&] {
        const std::vector<uint8_t> texels = QuadrantTexels();
        drawn = device->CreateTextureRGBA(2, 2, texels.data(), false, false);
        const std::vector<uint8_t> file = WriteDds(DdsFileFormat::Dxt1, 4, 4, {HalvesDxt1()});
        fromFile = device->CreateTextureFromFile(file.data(), static_cast<int>(file.size()), 0);
        // Made and destroyed away from the context: nothing reaches OpenGL.
        RenderTexture* scrap = device->CreateTextureRGBA(4, 4, nullptr, false, false);
        // Destroyed before it was ever used, so there is no OpenGL texture to delete later and the
        // memory count must not move.
        device->DestroyTexture(scrap);
    });
    // Joining first means the pointers written by the loader can be read here without a race.
    loader.join();
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(device->GetFreeVideoMemory(), before) << "uploads wait for the context's thread";
    // Until the upload, the device keeps its own copy of the texels; the vector they came from
    // ended with the loader's function.
    EXPECT_GT(drawn->GetSystemMemoryUsage(), 0u);

    // The first use on the context's thread uploads the texture: 2 × 2 texels of 4 bytes, so 16
    // bytes less are free afterwards. The texture from the file has not been drawn and still costs
    // nothing.
    DrawTextureOverFrame(drawn);
    ExpectQuadrants(ReadFrame());
    EXPECT_EQ(drawn->GetSystemMemoryUsage(), 0u) << "the bytes now live in OpenGL";
    EXPECT_EQ(device->GetFreeVideoMemory(), before - 16u);

    // Destroyed on the other thread, deleted at the next frame.
    std::thread unloader([&] { device->DestroyTexture(drawn); });
    unloader.join();
    // The caller's pointer is cleared at once although the OpenGL texture lives on until a frame
    // begins on the context's thread, which is why the free memory has not changed yet.
    EXPECT_EQ(drawn, nullptr);
    EXPECT_EQ(device->GetFreeVideoMemory(), before - 16u);
    ASSERT_TRUE(device->BeginFrame());
    // Back to the starting value even though fromFile still exists, since it was never used and so
    // never uploaded.
    EXPECT_EQ(device->GetFreeVideoMemory(), before);
    device->DestroyTexture(fromFile);
}

// ---------------------------------------------------------------- shaders and buffers

namespace {

// Register 0 places the shape: its first two numbers scale the position and its last two move it.
// All vertices get the same depth.
const char* const kPlacedVertexShader = R"(#version 330 core
in vec3 Position;
uniform vec4 VertexRegisters[256];
void main()
{
    gl_Position = vec4(Position.xy * VertexRegisters[0].xy + VertexRegisters[0].zw, 0.5, 1.0);
}
)";

// Writes register 3 unchanged, alpha included, so a test sets the exact colour and transparency
// from outside.
const char* const kRegisterPixelShader = R"(#version 330 core
uniform vec4 PixelRegisters[224];
out vec4 color;
void main()
{
    color = PixelRegisters[3];
}
)";

// A square over all of clip space, as two triangles of 16-bit indices.
struct Square
{
    // The three objects belong to the device that made them and go back to it through
    // DestroySquare, since the struct has no destructor of its own.
    RenderVertexBuffer* vertices = nullptr;
    RenderIndexBuffer* indices = nullptr;
    RenderVertexDeclaration* declaration = nullptr;
};

Square MakeSquare(RenderDevice& device)
{
    Square square;
    // Bottom left, bottom right, top left, top right, with three floats each, 48 bytes in all.
    const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    square.vertices = device.CreateVertexBuffer(RenderVertexBufferStatic, sizeof(corners));
    void* memory = square.vertices->Lock(0, sizeof(corners), 0);
    std::memcpy(memory, corners, sizeof(corners));
    square.vertices->Unlock();
    // Six indices of two bytes each, enough for the two triangles below, which share the edge
    // between corners 1 and 2.
    square.indices = device.CreateIndexBuffer(6, 2);
    const uint16_t order[] = {0, 1, 2, 2, 1, 3};
    std::memcpy(square.indices->Lock(), order, sizeof(order));
    square.indices->Unlock();
    // A single element, so a vertex is nothing but its 12 bytes of position.
    const RenderVertexElement element{0, RenderVertexUsagePosition, RenderVertexFloat3};
    square.declaration = device.CreateVertexDeclaration(&element, 1);
    return square;
}

// Meant for the end of a test, after the last draw that uses the square, and before the fixture
// destroys the device.
void DestroySquare(RenderDevice& device, Square& square)
{
    device.DestroyVertexBuffer(square.vertices);
    device.DestroyIndexBuffer(square.indices);
    device.DestroyVertexDeclaration(square.declaration);
}

} // namespace

TEST_F(OpenGLDeviceTest, GlslProgramIsPlacedByVertexRegistersAndColouredByAPixelRegister)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    RenderVertexShader* vertexShader =
        device->CreateVertexShader(kPlacedVertexShader, static_cast<int>(std::strlen(kPlacedVertexShader)));
    RenderPixelShader* pixelShader =
        device->CreatePixelShader(kRegisterPixelShader, static_cast<int>(std::strlen(kRegisterPixelShader)));
    ASSERT_NE(vertexShader, nullptr);
    ASSERT_NE(pixelShader, nullptr);
    Square square = MakeSquare(*device);
    ASSERT_NE(square.declaration, nullptr);
    // Three floats of 4 bytes. The stride given to SetVertexBuffer below has to be this same
    // number.
    EXPECT_EQ(square.declaration->GetVertexSize(), 12);

    device->SetVertexShader(vertexShader);
    device->SetPixelShader(pixelShader);
    // Half size, moved to the top-left quarter (clip space has y up).
    const float place[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    // Clip x runs from -1 × 0.5 - 0.5 = -1 to 1 × 0.5 - 0.5 = 0, and y from 0 to 1, so the square
    // covers the top left quarter.
    device->SetVertexShaderConstants(0, place, 1);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    device->SetPixelShaderConstants(3, green, 1);
    device->SetVertexBuffer(0, square.vertices, 0, 12);
    device->SetVertexDeclaration(square.declaration);
    device->SetIndexBuffer(square.indices);
    // The arguments after the type are the first index, the number of vertices, the number of
    // triangles and the vertex added to each index.
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
    std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight / 2, kGreen));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, 0, kWidth, kHeight, kBlack));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth, kHeight, kBlack));
    EXPECT_EQ(device->GetFaceCount(), 2);

    // Registers changed between draws reach the program: bottom-right, red.
    const float moved[4] = {0.5f, 0.5f, 0.5f, -0.5f};
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // The shaders and buffers stay bound and only the registers change. The earlier green square
    // has to remain, since nothing clears the frame in between.
    device->SetVertexShaderConstants(0, moved, 1);
    device->SetPixelShaderConstants(3, red, 1);
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
    frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth / 2, kHeight / 2, kGreen));
    EXPECT_TRUE(AreaIs(frame, kWidth, kWidth / 2, kHeight / 2, kWidth, kHeight, kRed));

    // Registers outside the arrays are refused, not written past them.
    device->SetVertexShaderConstants(255, place, 2);
    device->SetPixelShaderConstants(-1, red, 1);
    // Indices past the index buffer, or reaching vertices past the vertex
    // buffer, are never drawn.
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 3, 4, 2, 0, 0);
    // Starting at index 3, the draw above would need indices 3 to 8 of a buffer of 6. Here the
    // indices fit, but adding 1 turns the largest, 3, into vertex 4 of a buffer that holds 0 to 3.
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 1, 0);
    RenderIndexBuffer* wild = device->CreateIndexBuffer(3, 2);
    // Index 7 lies past the four vertices although the call itself claims only four, so the device
    // cannot go by the arguments alone.
    const uint16_t wildOrder[] = {0, 1, 7};
    std::memcpy(wild->Lock(), wildOrder, sizeof(wildOrder));
    wild->Unlock();
    device->SetIndexBuffer(wild);
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 1, 0, 0);
    // Still the two good draws: a refused draw is not counted, unlike one held back by the draw
    // call limit.
    EXPECT_EQ(device->GetDrawCallCount(), 2);
    // Puts the square's indices back first, so that the buffer about to be destroyed is no longer
    // bound.
    device->SetIndexBuffer(square.indices);
    device->DestroyIndexBuffer(wild);

    // Detaches both shaders before destroying them, so the device is not left with a current
    // shader that is gone.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->DestroyVertexShader(vertexShader);
    device->DestroyPixelShader(pixelShader);
    DestroySquare(*device, square);
}

TEST_F(OpenGLDeviceTest, AlphaTestAppliesToWhatAnEnginePixelShaderWrites)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RenderVertexShader* vertexShader =
        device->CreateVertexShader(kPlacedVertexShader, static_cast<int>(std::strlen(kPlacedVertexShader)));
    // The output is declared after a function with an "out" parameter and
    // with a layout qualifier, as shader text may have it.
    const char* const pixelText = R"(#version 330 core
uniform vec4 PixelRegisters[224];
void Fill(out vec4 value) { value = PixelRegisters[3]; }
layout(location = 0) out vec4 fragment;
void main()
{
    Fill(fragment);
}
)";
    RenderPixelShader* pixelShader = device->CreatePixelShader(pixelText, static_cast<int>(std::strlen(pixelText)));
    ASSERT_NE(vertexShader, nullptr);
    ASSERT_NE(pixelShader, nullptr);
    Square square = MakeSquare(*device);
    // Scale 1 and no offset: the square covers the whole frame, so every pixel shows the result of
    // the alpha test.
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->SetVertexShader(vertexShader);
    device->SetVertexShaderConstants(0, whole, 1);
    device->SetVertexBuffer(0, square.vertices, 0, 12);
    device->SetVertexDeclaration(square.declaration);
    device->SetIndexBuffer(square.indices);

    // The reference is 0.05 in every case, so an alpha of 0.02 lies below it and 0.5 above; drawn
    // tells whether the pixels should survive.
    struct Case
    {
        RenderTestFunction function;
        float alpha;
        bool drawn;
    };
    const Case cases[] = {
        {RenderTestGreater, 0.02f, false}, {RenderTestGreater, 0.5f, true}, {RenderTestAlways, 0.02f, true},
        {RenderTestNever, 1.0f, false},    {RenderTestLess, 0.02f, true},   {RenderTestLess, 0.5f, false},
    };
    // The alpha test has to work with the pixel shader under both vertex stages, so all cases run
    // once with the engine's shader and once with the device's own.
    for (const bool withEngineVertexStage : {true, false})
    {
        device->SetVertexShader(withEngineVertexStage ? vertexShader : nullptr);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "function " << c.function << ", alpha " << c.alpha
                                            << (withEngineVertexStage ? "" : ", the device's vertex stage"));
            // The alpha test function of the previous case, even Never, is still set here, and the
            // clear has to fill the frame all the same.
            ClearTo(kBlack);
            device->SetPixelShader(pixelShader);
            device->SetAlphaTestFunction(c.function);
            device->SetAlphaTestReference(0.05f);
            const float red[4] = {1.0f, 0.0f, 0.0f, c.alpha};
            device->SetPixelShaderConstants(3, red, 1);
            if (withEngineVertexStage)
                device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
            else
                device->DrawTexturedRect(Rect(0, 0, 1, 1), Rect(0, 0, kWidth, kHeight), Color(1, 1, 1, 1), 0.0f);
            const std::vector<Pixel> frame = ReadFrame();
            // Blending is not turned on, so the shader's alpha lands in the frame as it is: 0.02
            // becomes 5 and 0.5 becomes 128. A rejected pixel keeps the black of the clear.
            EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth, kHeight,
                               c.drawn ? Rgba{255, 0, 0, static_cast<int>(c.alpha * 255.0f + 0.5f)} : kBlack));
        }
    }
    device->SetAlphaTestFunction(RenderTestAlways);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->DestroyVertexShader(vertexShader);
    device->DestroyPixelShader(pixelShader);
    DestroySquare(*device, square);
}

TEST_F(OpenGLDeviceTest, ShaderTextThatDoesNotCompileGivesNoShader)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const char broken[] = "#version 330 core\nvoid main() { this is not glsl }\n";
    // The length counts the closing zero here, since sizeof of the array includes it.
    EXPECT_EQ(device->CreateVertexShader(broken, sizeof(broken)), nullptr);
    EXPECT_EQ(device->CreatePixelShader(broken, sizeof(broken)), nullptr);
    // Missing text with a positive length and a length of zero have to be refused as well, with
    // null as the answer and no crash.
    EXPECT_EQ(device->CreateVertexShader(nullptr, 10), nullptr);
    EXPECT_EQ(device->CreatePixelShader(broken, 0), nullptr);
}

TEST_F(OpenGLDeviceTest, BuffersRefuseLocksOutsideThemAndBadDeclarations)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RenderVertexBuffer* buffer = device->CreateVertexBuffer(RenderVertexBufferDynamic, 64);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetSize(), 64);
    // Bytes 60 to 67 would run past the 64 of the buffer. The next two start before it and behind
    // its end; the last of these is refused although it asks for no bytes.
    EXPECT_EQ(buffer->Lock(60, 8, 0), nullptr);
    EXPECT_EQ(buffer->Lock(-4, 4, 0), nullptr);
    EXPECT_EQ(buffer->Lock(65, 0, 0), nullptr);
    // A size of 0 is accepted when the offset lies inside the buffer, unlike the lock at 65 above.
    void* whole = buffer->Lock(16, 0, RenderLockDiscard);
    EXPECT_NE(whole, nullptr);
    // The range is fine, so only the open lock can be the reason. It has to be closed before
    // another is given.
    EXPECT_EQ(buffer->Lock(0, 4, 0), nullptr) << "already locked";
    buffer->Unlock();
    device->DestroyVertexBuffer(buffer);

    RenderDynamicIndexBuffer* ring = device->CreateDynamicIndexBuffer(64);
    ASSERT_NE(ring, nullptr);
    // The ring's size is in bytes and its indices take 4 each, so 64 bytes hold 16 and a request
    // for 17 can never fit.
    EXPECT_EQ(ring->Lock(17), nullptr);
    ASSERT_NE(ring->Lock(6), nullptr);
    ring->Unlock();
    EXPECT_EQ(ring->GetFirstIndex(), 0);
    // The second six fit behind the first, 12 of 16, so the ring moves on instead of starting
    // over. A draw therefore has to ask for the first index after each lock.
    ASSERT_NE(ring->Lock(6), nullptr);
    ring->Unlock();
    EXPECT_GT(ring->GetFirstIndex(), 0);
    device->DestroyDynamicIndexBuffer(ring);

    EXPECT_EQ(device->CreateVertexBuffer(0, 0), nullptr);
    // An index of 3 bytes is neither of the two usual sizes, 2 and 4.
    EXPECT_EQ(device->CreateIndexBuffer(4, 3), nullptr);
    // The first element has an unknown type and the second an unknown usage. Each is tried alone,
    // so one fault cannot hide that the other is accepted.
    const RenderVertexElement bad[] = {{0, RenderVertexUsagePosition, 9}, {0, 40, RenderVertexFloat2}};
    EXPECT_EQ(device->CreateVertexDeclaration(&bad[0], 1), nullptr);
    EXPECT_EQ(device->CreateVertexDeclaration(&bad[1], 1), nullptr);
    EXPECT_EQ(device->CreateVertexDeclaration(bad, 0), nullptr);
    const RenderVertexElement good[] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                        {0, RenderVertexUsageColor, RenderVertexBytes4},
                                        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2}};
    RenderVertexDeclaration* declaration = device->CreateVertexDeclaration(good, 3);
    ASSERT_NE(declaration, nullptr);
    // 12 bytes of position, 4 of colour and 8 of texture coordinates: the elements follow one
    // another without gaps.
    EXPECT_EQ(declaration->GetVertexSize(), 24);
    device->DestroyVertexDeclaration(declaration);
}

TEST_F(OpenGLDeviceTest, DynamicBuffersDrawColouredVerticesWithTheBuiltInProgram)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // The sizes are in bytes. A pass takes 4 vertices of 16 bytes and 6 indices of 4, so both
    // passes fit without wrapping round.
    RenderDynamicVertexBuffer* vertices = device->CreateDynamicVertexBuffer(1024);
    RenderDynamicIndexBuffer* indices = device->CreateDynamicIndexBuffer(1024);
    const RenderVertexElement elements[] = {{0, RenderVertexUsagePosition, RenderVertexFloat3},
                                            {0, RenderVertexUsageColor, RenderVertexBytes4}};
    RenderVertexDeclaration* declaration = device->CreateVertexDeclaration(elements, 2);
    ASSERT_NE(declaration, nullptr);
    // Positions in pixels; the colour 0xAARRGGBB, stored as a 32-bit value.
    struct Vertex
    {
        float x, y, z;
        uint32_t color;
    };
    // No shader is set in this test, so the built-in program places the vertices in pixels. The
    // square covers the top four rows, and 0xFF0000FF is opaque blue.
    const Vertex square[] = {{0, 0, 0, 0xFF0000FF}, {kWidth, 0, 0, 0xFF0000FF},
                             {0, kHeight / 2, 0, 0xFF0000FF}, {kWidth, kHeight / 2, 0, 0xFF0000FF}};
    // Twice, so the second draw starts inside the rings.
    for (int pass = 0; pass < 2; ++pass) {
        void* memory = vertices->Lock(sizeof(square));
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory, square, sizeof(square));
        vertices->Unlock();
        uint32_t* order = indices->Lock(6);
        ASSERT_NE(order, nullptr);
        const uint32_t triangles[] = {0, 1, 2, 2, 1, 3};
        std::memcpy(order, triangles, sizeof(triangles));
        indices->Unlock();
        // The draw below passes the ring's first index itself but 0 as the added vertex, so
        // finding the vertices' place in their ring is left to Bind. It has to be called after
        // Unlock in each pass, as the place changes with every lock.
        vertices->Bind(0, sizeof(Vertex));
        indices->Bind();
        device->SetVertexDeclaration(declaration);
        device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, indices->GetFirstIndex(), 4, 2, 0, 0);
    }
    const std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth, kHeight / 2, kBlue));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth, kHeight, kBlack));
    device->DestroyVertexDeclaration(declaration);
    device->DestroyDynamicVertexBuffer(vertices);
    device->DestroyDynamicIndexBuffer(indices);
}

// ---------------------------------------------------------------- targets

TEST_F(OpenGLDeviceTest, TextureSurfaceIsDrawnIntoThenShownOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RenderSurface* surface = device->CreateTextureSurface(4, 4, RenderTextureFormatRGBA, RenderTextureFormatD24);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetTexture(), nullptr);
    EXPECT_NE(surface->GetDepthTexture(), nullptr);
    // The primary surface is drawn and read like the other but offers no texture to sample.
    EXPECT_EQ(primary->GetTexture(), nullptr);

    device->SetTargetSurface(0, surface);
    // Drawing positions are in viewport pixels, so the viewport is set to the surface's own 4 × 4
    // to make the rectangle below fill its top two rows.
    device->SetViewport(Viewport(0, 0, 4, 4));
    ClearTo(kBlue);
    device->DrawRect(Rect(0, 0, 4, 2), ToColor(kRed), 0.0f);
    std::vector<Pixel> texels(16);
    ASSERT_TRUE(surface->ReadPixels(texels.data(), 4, 4, RenderPixelFormatRGBA));
    EXPECT_TRUE(AreaIs(texels, 4, 0, 0, 4, 2, kRed));
    EXPECT_TRUE(AreaIs(texels, 4, 0, 2, 4, 4, kBlue));
    // One row too few is refused, the same exact-size rule as for the frame.
    EXPECT_FALSE(surface->ReadPixels(texels.data(), 4, 3, RenderPixelFormatRGBA));

    // Null brings the primary surface back as the target. This has to happen before the surface's
    // texture is drawn, since a texture must not be read while it is also being drawn into.
    device->SetTargetSurface(0, nullptr);
    device->SetViewport(Viewport(0, 0, kWidth, kHeight));
    ClearTo(kBlack);
    // The 4 × 4 texture is doubled onto the 8 × 8 frame, so its red rows 0 and 1 become rows 0 to
    // 3. Blue on top would mean that rendered textures are sampled upside down.
    DrawTextureOverFrame(surface->GetTexture());
    const std::vector<Pixel> frame = ReadFrame();
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth, kHeight / 2, kRed));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, kHeight / 2, kWidth, kHeight, kBlue));
    device->DestroySurface(surface);
    EXPECT_EQ(surface, nullptr);
}

TEST_F(OpenGLDeviceTest, ViewportLargerThanTheTargetIsScaledOntoIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RenderSurface* half = device->CreateTextureSurface(4, 2, RenderTextureFormatRGBA, RenderTextureFormatNone);
    ASSERT_NE(half, nullptr);
    // A pass drawn for a 4 x 4 source into a 4 x 2 destination (a new
    // target starts with a viewport over the whole of it; this one is set
    // after).
    device->SetRenderTarget(0, half);
    device->SetDepthTarget(nullptr);
    // Four viewport rows are squeezed onto two target rows, so the rectangle of height 2 comes out
    // one row high. Cutting the viewport off at the target instead would turn both rows red.
    device->SetViewport(Viewport(0, 0, 4, 4));
    ClearTo(kBlack);
    device->DrawRect(Rect(0, 0, 4, 2), ToColor(kRed), 0.0f);
    std::vector<Pixel> texels(8);
    ASSERT_TRUE(half->ReadPixels(texels.data(), 4, 2, RenderPixelFormatRGBA));
    EXPECT_TRUE(AreaIs(texels, 4, 0, 0, 4, 1, kRed));
    EXPECT_TRUE(AreaIs(texels, 4, 0, 1, 4, 2, kBlack));
    device->DestroySurface(half);
}

TEST_F(OpenGLDeviceTest, TextureColourDrawnWithThePrimarysDepthIsDepthTested)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The frame's depth holds 0.3 where a green square was drawn, 1 elsewhere.
    ClearTo(kBlack);
    device->SetDepthTestFunction(RenderTestLessEqual);
    device->DrawRect(Rect(0, 0, kWidth / 2, kHeight), ToColor(kGreen), 0.3f);

    RenderSurface* same = device->CreateTextureSurface(kWidth, kHeight, RenderTextureFormatRGBA,
                                                       RenderTextureFormatNone);
    ASSERT_NE(same, nullptr);
    device->SetRenderTarget(0, same);
    // No depth is attached while the new target is cleared, and only colour is cleared, so the
    // primary's stored 0.3 and 1 are kept for the test that follows.
    device->SetDepthTarget(nullptr);
    device->SetClearColor(ToColor(kBlue));
    device->Clear(RenderClearColor, 1.0f);
    // From here on colour goes to the texture and depth is tested against the primary. This works
    // because both are 8 × 8.
    device->SetDepthTarget(primary);
    // Farther than the square on the left: hidden there, drawn on the right.
    device->DrawRect(Rect(0, 0, kWidth, kHeight), ToColor(kRed), 0.6f);
    std::vector<Pixel> texels(kWidth * kHeight);
    ASSERT_TRUE(same->ReadPixels(texels.data(), kWidth, kHeight, RenderPixelFormatRGBA));
    EXPECT_TRUE(AreaIs(texels, kWidth, 0, 0, kWidth / 2, kHeight, kBlue));
    EXPECT_TRUE(AreaIs(texels, kWidth, kWidth / 2, 0, kWidth, kHeight, kRed));

    // A colour target larger than the frame cannot take its depth: nothing
    // is drawn rather than drawing without the test.
    RenderSurface* larger = device->CreateTextureSurface(kWidth * 2, kHeight, RenderTextureFormatRGBA,
                                                         RenderTextureFormatNone);
    ASSERT_NE(larger, nullptr);
    device->SetRenderTarget(0, larger);
    device->SetDepthTarget(nullptr);
    // Cleared with no depth attached, as before, so the clear itself works; the clear colour is
    // still blue.
    device->Clear(RenderClearColor, 1.0f);
    device->SetDepthTarget(primary);
    device->DrawRect(Rect(0, 0, kWidth * 2, kHeight), ToColor(kRed), 0.6f);
    std::vector<Pixel> wide(kWidth * 2 * kHeight);
    ASSERT_TRUE(larger->ReadPixels(wide.data(), kWidth * 2, kHeight, RenderPixelFormatRGBA));
    // All blue means that the red rectangle was dropped, even on the left 8 columns where the two
    // sizes overlap.
    EXPECT_TRUE(AreaIs(wide, kWidth * 2, 0, 0, kWidth * 2, kHeight, kBlue));

    // Returns to the primary before the two surfaces are destroyed, so neither is a target at that
    // point.
    device->SetTargetSurface(0, nullptr);
    device->DestroySurface(same);
    device->DestroySurface(larger);
    // The mismatched pair must have been caught by the device beforehand, since drawing to it
    // would have left an OpenGL error behind.
    EXPECT_EQ(device->Gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGLDeviceTest, CopyToTextureStretchesARectangleOfTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    device->DrawRect(Rect(0, 0, kWidth / 2, kHeight / 2), ToColor(kGreen), 0.0f);
    RenderTexture* copy = device->CreateEmptyTexture(2, 2, false, false);
    ASSERT_NE(copy, nullptr);
    const Rect topLeft(0, 0, kWidth / 2, kHeight / 2);
    // Four by four pixels are shrunk into two by two texels. The rectangle is all green, so any
    // black in the copy would mean that the wrong part of the frame was taken.
    ASSERT_TRUE(primary->CopyToTexture(copy, &topLeft, 0));
    // Wipes the green off the frame, so what is read afterwards can only come from the copy.
    ClearTo(kBlack);
    DrawTextureOverFrame(copy);
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, kGreen));
    device->DestroyTexture(copy);
}

TEST_F(OpenGLDeviceTest, ResetBuildsTheFrameAtTheNewSizeBetweenTheEngineNotices)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CountingResetObject listener;
    // The engine keeps a pointer to this local object, so it has to be unregistered before the
    // test returns.
    engine->RegisterResetObject(&listener);
    RenderDeviceSettings settings;
    settings.width = 16;
    settings.height = 12;
    ASSERT_TRUE(device->ResetDevice(settings));
    EXPECT_EQ(listener.calls, "pre post ");
    EXPECT_FALSE(engine->IsInDeviceReset());
    EXPECT_EQ(device->GetWidth(), 16);
    EXPECT_EQ(device->GetHeight(), 12);
    // The viewport follows the new size by itself; without that, drawing would stay confined to
    // the old 8 × 8 corner.
    EXPECT_EQ(device->GetViewport().width, 16);
    ASSERT_TRUE(device->BeginFrame());
    ClearTo(kGreen);
    EXPECT_TRUE(AreaIs(ReadFrame(16, 12), 16, 0, 0, 16, 12, kGreen));
    std::vector<Pixel> old(kWidth * kHeight);
    // The old size is now a wrong size and has to be refused like any other.
    EXPECT_FALSE(device->ReadFrameBuffer(old.data(), kWidth, kHeight));

    // A size the device cannot make fails, and the notices still pair up.
    settings.width = 1 << 20;
    // The width asked for is 1048576. The failed reset still sends the second notice and leaves
    // the reset state, so listeners are not stuck waiting.
    EXPECT_FALSE(device->ResetDevice(settings));
    EXPECT_EQ(listener.calls, "pre post pre post ");
    EXPECT_FALSE(engine->IsInDeviceReset());
    engine->UnregisterResetObject(&listener);
}

// A window of another shape than the picture (one cut to a smaller screen, say) shows the
// picture whole with its shape kept, centred, black beside it; through the gamma ramp as well.
// The window learns the picture's size, by which the mouse over it is read.
TEST_F(OpenGLDeviceTest, AWindowOfAnotherShapeShowsThePictureLetterboxed)
{
    struct Case
    {
        const char* name;
        int windowWidth;
        int windowHeight;
        bool gammaRamp;
        // Where the 8 x 8 picture lands, window rows top first.
        int x;
        int y;
    };
    // The picture keeps its 8 × 8 pixels, and the 8 left over are split evenly, (16 - 8) / 2 = 4
    // on either side.
    const Case cases[] = {
        {"wide window", 16, 8, false, 4, 0},
        {"tall window", 8, 16, false, 0, 4},
        {"wide window through the gamma ramp", 16, 8, true, 4, 0},
        {"tall window through the gamma ramp", 8, 16, true, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's window has the picture's own shape, so each case replaces it. The device
        // has to go first because it may hold on to the old window.
        device.reset();
        window.Destroy();
        // Away from the corner where the other device tests (and other processes of this
        // program on the shared server) put their windows, which would cover it.
        ASSERT_TRUE(window.Create("Letterbox", 1200, 960, c.windowWidth, c.windowHeight, WindowFrameBorderless,
                                  nullptr));
        window.Show(true);
        device = std::make_unique<OpenGLRenderDevice>(engine);
        ASSERT_NO_FATAL_FAILURE(Open());
        int pictureWidth = 0;
        int pictureHeight = 0;
        // Open asked for an 8 × 8 surface in a larger window, so the size kept for the window must
        // be the picture's and not the window's own.
        ASSERT_TRUE(SdlWindow::GetPictureSize(window.GetHandle(), pictureWidth, pictureHeight));
        EXPECT_EQ(pictureWidth, kWidth);
        EXPECT_EQ(pictureHeight, kHeight);
        // Brightness and contrast at their middles keep black and full colours as they are.
        if (c.gammaRamp)
            device->SetGamma(0.5f, 0.5f, 1.75f);
        // What the window shows, as the X server holds it; shown again until the server has
        // it (the window is mapped, the picture put), a few times at most.
        const int w = c.windowWidth;
        // Checks the four quadrants, then the bands, and stops at the first mismatch so that its
        // message survives. The case's x and y shift the picture; the one that is 0 has no bands
        // to check.
        const auto looksRight = [&](const std::vector<Pixel>& shown) {
            ::testing::AssertionResult result = AreaIs(shown, w, c.x, c.y, c.x + 4, c.y + 4, kRed);
            if (result)
                result = AreaIs(shown, w, c.x + 4, c.y, c.x + 8, c.y + 4, kGreen);
            if (result)
                result = AreaIs(shown, w, c.x, c.y + 4, c.x + 4, c.y + 8, kBlue);
            if (result)
                result = AreaIs(shown, w, c.x + 4, c.y + 4, c.x + 8, c.y + 8, kWhite);
            // The bands: before and after the picture, across or down.
            if (result && c.x > 0)
                result = AreaIs(shown, w, 0, 0, c.x, c.windowHeight, kBlack);
            if (result && c.x > 0)
                result = AreaIs(shown, w, c.x + 8, 0, c.windowWidth, c.windowHeight, kBlack);
            if (result && c.y > 0)
                result = AreaIs(shown, w, 0, 0, c.windowWidth, c.y, kBlack);
            if (result && c.y > 0)
                result = AreaIs(shown, w, 0, c.y + 8, c.windowWidth, c.windowHeight, kBlack);
            return result;
        };
        ::testing::AssertionResult shownRight = ::testing::AssertionFailure() << "nothing was shown";
        // At most 50 tries with 20 ms between them, so a window that never shows the picture costs
        // about a second of waiting before the test fails.
        for (int attempt = 0; attempt < 50 && !shownRight; ++attempt) {
            ASSERT_TRUE(device->BeginFrame());
            // White is also the picture's bottom right quarter. Because the clear is not black,
            // the black bands can only come from showing the picture and not from its own
            // background.
            ClearTo(kWhite);
            device->DrawRect(Rect(0, 0, 4, 4), ToColor(kRed), 0.0f);
            device->DrawRect(Rect(4, 0, 4, 4), ToColor(kGreen), 0.0f);
            device->DrawRect(Rect(0, 4, 4, 4), ToColor(kBlue), 0.0f);
            device->EndFrame();
            device->PresentSurface(primary);
            // Waits until OpenGL has carried out the drawing, so the window is not read while
            // commands are still pending.
            device->Gl().glFinish();
            const XwdScreen screen = ReadShownWindow(window.GetHandle());
            // A read that failed, or one of another size, counts as a failed try and is repeated.
            // This also keeps the loop below from indexing a picture of the wrong size.
            if (screen.width != c.windowWidth || screen.height != c.windowHeight) {
                shownRight = ::testing::AssertionFailure() << "the window could not be read";
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            std::vector<Pixel> shown(static_cast<size_t>(screen.width) * screen.height);
            for (size_t i = 0; i < shown.size(); ++i) {
                shown[i].red = screen.rgb[i * 3];
                shown[i].green = screen.rgb[i * 3 + 1];
                shown[i].blue = screen.rgb[i * 3 + 2];
                // What is read from the window has three channels, but PixelIs compares alpha as
                // well, so it is filled in as opaque.
                shown[i].alpha = 255;
            }
            shownRight = looksRight(shown);
            if (!shownRight)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Judged once after the loop, so failed tries on the way do not fail the test and the
        // message is that of the last one.
        EXPECT_TRUE(shownRight);
    }
}

TEST_F(OpenGLDeviceTest, FontsMeasureAndDrawTheirGlyphs)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClearTo(kBlack);
    // One glyph 'A': a solid 2 x 4 block, advance 3, line height 4.
    FontFileGlyph glyph;
    glyph.code = 'A';
    glyph.width = 2;
    glyph.height = 4;
    glyph.advance = 3;
    // The eight bytes of 255 are the full coverage of the glyph's 2 × 4 block.
    const std::vector<uint8_t> file = WriteFontFile(4, 2, 4, {glyph}, std::vector<uint8_t>(8, 255));
    RenderFont* font = device->CreateFont("Test", file.data(), static_cast<int>(file.size()));
    ASSERT_NE(font, nullptr);
    float position[4] = {0, 0, 100, 10};
    font->Begin();
    // Drawn at its own line height of 4, each "A" advances by 3, so two give 6.
    EXPECT_EQ(font->DrawText("AA", 2, position, RenderFontFormatMeasure, 0xFFFF0000u, 4, RenderFontStyleNormal,
                             false),
              6);
    EXPECT_TRUE(AreaIs(ReadFrame(), kWidth, 0, 0, kWidth, kHeight, kBlack)) << "measuring draws nothing";
    // Twice the line height: twice as large.
    EXPECT_EQ(font->DrawText("A", 1, position, RenderFontFormatDraw, 0xFFFF0000u, 8, RenderFontStyleNormal, false),
              6);
    font->End();
    const std::vector<Pixel> frame = ReadFrame();
    // At size 8 the 2 × 4 block becomes 4 × 8 and the advance 6. One letter therefore fills the
    // left half of the frame, and the right half stays black.
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, 4, 8, kRed));
    EXPECT_TRUE(AreaIs(frame, kWidth, 4, 0, kWidth, kHeight, kBlack));
    device->DestroyFont(font);
    EXPECT_EQ(font, nullptr);

    // No data at all is not an error: the device answers with a font of its own. Data that is
    // there but cannot be read gives null, as the last check shows.
    RenderFont* builtIn = device->CreateFont("Old", nullptr, 0);
    EXPECT_NE(builtIn, nullptr);
    device->DestroyFont(builtIn);
    const uint8_t garbage[] = {'F', 'N', 'T', 9, 0, 0};
    EXPECT_EQ(device->CreateFont("Bad", garbage, sizeof(garbage)), nullptr);
}

TEST_F(OpenGLDeviceTest, DeviceAnswersItsGenerationAndCursorCalls)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(device->GetGenerationId(), RenderGenerationGeForce6);
    EXPECT_EQ(device->GetDeviceId(), 0);
    EXPECT_FALSE(device->DeviceLost());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // description begins with "OpenGL".
    EXPECT_EQ(std::string(device->GetDescription()).rfind("OpenGL", 0), 0u);
    std::vector<RenderDisplayMode> modes;
    device->GetSupportedDisplayModes(modes);
    EXPECT_FALSE(modes.empty());
    const std::vector<uint8_t> image = WriteSolidDds(8, 8, 255, 255, 255, 255, false);
    const RenderCursorImage cursor{image.data(), static_cast<int>(image.size())};
    device->SetCursor(1, 1, &cursor);
    // The result is ignored here because the state before it is not what is tested.
    device->ShowCursor(true);
    // ShowCursor returns the state before the call: shown from the line above, then hidden from
    // this one.
    EXPECT_TRUE(device->ShowCursor(false));
    EXPECT_FALSE(device->ShowCursor(true));
    // Ten bytes are too few for a DDS header. This and the null image have no result to check; the
    // device just has to get through both calls.
    const RenderCursorImage bad{image.data(), 10};
    device->SetCursor(0, 0, &bad);
    device->SetCursor(0, 0, nullptr);
}

TEST_F(OpenGLDeviceTest, ModuleIsLoadedByItsDeviceName)
{
    // Goes through the loader by name instead of constructing the class, so the device is used
    // purely through the RenderDevice interface.
    RenderDevice* loaded = RenderDevice::Create("OpenGL");
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->Initialize());
    RenderDeviceSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    // The fixture's device holds no context yet: this one takes the window.
    RenderSurface* surface = loaded->CreatePrimarySurface(window.GetHandle(), settings);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(loaded->BeginFrame());
    loaded->SetClearColor(ToColor(kRed));
    loaded->Clear(RenderClearColor, 1.0f);
    std::vector<Pixel> frame(kWidth * kHeight);
    ASSERT_TRUE(loaded->ReadFrameBuffer(frame.data(), kWidth, kHeight));
    EXPECT_TRUE(AreaIs(frame, kWidth, 0, 0, kWidth, kHeight, kRed));
    // The surface belongs to this device and is given back before the device is destroyed. Destroy
    // then clears the caller's pointer, as the last check shows.
    loaded->DestroySurface(surface);
    RenderDevice::Destroy(loaded);
    EXPECT_EQ(loaded, nullptr);
}

} // namespace GAME
