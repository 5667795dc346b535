/*
 * Calls the canvas's methods on a headless device that records each call with its numbers, then
 * compares the recording with the expected names, order and values. Most tests build a bare
 * NullCanvas, while the last one uses the canvas of a graphics engine to follow it through a
 * device reset. The recording grows until ClearCalls, so a test clears it after its setup when it
 * checks an exact list or count. Beyond the drawing calls, the tests pin down what the canvas
 * holds between calls: offset and resolution, render targets, pooled temporary surfaces and
 * dynamic buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"

namespace GAME {
namespace {

// An alpha other than 1 shows whether the transparency travels with the colour. Each component is
// exact in a float, so colours can be compared for equality.
const Color kRed(1.0f, 0.0f, 0.0f, 0.5f);

// The names of the recorded calls, in order.
std::vector<std::string> Names(const std::vector<NullDeviceCall>& calls)
{
    std::vector<std::string> names;
    for (const NullDeviceCall& call : calls)
        names.push_back(call.name);
    return names;
}

// One device call as the recorder keeps it: flags, enum values and floats are all held as doubles.
struct ExpectedCall
{
    std::string name;
    std::vector<double> values;
};

// Compares the whole recording, so an extra, missing or reordered call fails as surely as a wrong
// value. The counts are asserted before the loops that index by them, which keeps a short
// recording from being read past its end.
void ExpectCalls(const std::vector<NullDeviceCall>& calls, const std::vector<ExpectedCall>& expected)
{
    ASSERT_EQ(Names(calls).size(), expected.size()) << ::testing::PrintToString(Names(calls));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].name, expected[i].name);
        ASSERT_EQ(calls[i].values.size(), expected[i].values.size()) << calls[i].name;
        for (size_t v = 0; v < expected[i].values.size(); ++v)
            EXPECT_NEAR(calls[i].values[v], expected[i].values[v], 1e-6) << calls[i].name << " value " << v;
    }
}

// With adjusting on, the canvas cuts the rectangle at the virtual resolution and moves it by the
// offset before sending it to the device.
TEST(GraphicsCanvasTest, ClippingRectanglesMoveByTheOffsetAndStopAtTheVirtualResolution)
{
    struct Case
    {
        const char* what;
        Rect rect;
        bool adjust;
        Vec2 offset;
        // The rectangle the device should receive.
        Rect sent;
    };
    // In the first case the width left is 1024 - 900 = 124, measured from x as given, and the
    // offset takes x to 910. The third leaves a height of 768 - 700 = 68. Without adjusting,
    // neither the offset nor the cut applies.
    const Case cases[] = {
        {"cut at the virtual width", Rect(900, 10, 300, 50), true, Vec2(10, 20), Rect(910, 30, 124, 50)},
        {"as given without adjusting", Rect(900, 10, 300, 50), false, Vec2(10, 20), Rect(900, 10, 300, 50)},
        {"cut at the virtual height", Rect(5, 700, 50, 100), true, Vec2(0, 0), Rect(5, 700, 50, 68)},
        {"inside stays whole", Rect(1, 2, 3, 4), true, Vec2(-1, 0.5f), Rect(0, 2.5f, 3, 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The device is smaller than the virtual resolution: the cut is the
        // layout's, not the screen's.
        NullCanvas canvas(800, 600);
        canvas.Get().SetResolution(1024, 768);
        // Has to follow SetResolution, since a new resolution drops the offset.
        canvas.Get().SetOffset(c.offset.x, c.offset.y);
        canvas.Get().SetClippingRect(c.rect, c.adjust);
        const std::vector<NullDeviceCall> sent = canvas.Calls("SetClippingRect");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(RectOf(sent[0]), c.sent);
    }

    NullCanvas canvas(800, 600);
    canvas.Get().SetResolution(1024, 768);
    // Clearing ignores the virtual resolution and sends the device's own size.
    canvas.Get().ClearClippingRect();
    ASSERT_EQ(canvas.Calls("SetClippingRect").size(), 1u);
    EXPECT_EQ(RectOf(canvas.Calls("SetClippingRect")[0]), Rect(0, 0, 800, 600)) << "the whole device";
}

// The offset is added to the position first, then x, y, width and height are each rounded on their
// own. With the offset, x is 10.7 and becomes 11 while the width 30.5 still becomes 31; rounding
// the right edge instead (41.2 to 41) would give a width of 30.
TEST(GraphicsCanvasTest, RectanglesAreMovedAndSnappedToWholePixels)
{
    NullCanvas canvas;
    canvas.Get().RenderRect(Rect(10.4f, 20.6f, 30.5f, 40.49f), kRed);
    canvas.Get().SetOffset(0.3f, -0.2f);
    canvas.Get().SetDepth(0.25f);
    canvas.Get().RenderRect(Rect(10.4f, 20.6f, 30.5f, 40.49f), RenderBlendOne, RenderBlendZero, kRed);
    // Resets the offset as well. Had (0.3, -0.2) stayed, the y of -1.5 below would be -1.7 and
    // round to -2 instead of -1.
    canvas.Get().SetResolution(640, 480);
    canvas.Get().RenderRect(Rect(-0.5f, -1.5f, 2.5f, 0.5f), kRed);

    const std::vector<NullDeviceCall> shapes = canvas.Shapes();
    // The form that takes blend factors goes out as DrawRect, the one with only a colour as
    // DrawTexturedRect.
    ASSERT_EQ(Names(shapes), (std::vector<std::string>{"DrawTexturedRect", "DrawRect", "DrawTexturedRect"}));
    EXPECT_EQ(RectOf(shapes[0]), Rect(10, 21, 31, 40));
    EXPECT_EQ(ColorOf(shapes[0]), kRed);
    EXPECT_EQ(shapes[0].values[4], 0.0) << "depth 0 at first";
    EXPECT_EQ(RectOf(shapes[1]), Rect(11, 20, 31, 40)) << "offset (0.3, -0.2)";
    EXPECT_EQ(ColorOf(shapes[1]), kRed);
    EXPECT_FLOAT_EQ(shapes[1].values[4], 0.25f);
    // A new resolution drops the offset; halves round up, also below 0.
    EXPECT_EQ(RectOf(shapes[2]), Rect(0, -1, 3, 1));
}

// Pins the exact state calls ahead of a textured draw, and how the source rectangle in texels
// becomes texture coordinates.
TEST(GraphicsCanvasTest, TexturedRectanglesSetSamplingBlendingAndAlphaTest)
{
    NullCanvas canvas;
    RenderTexture* texture = canvas.GetDevice()->CreateTextureRGBA(64, 32, nullptr, false, false);
    ASSERT_NE(texture, nullptr);
    // Keeps the creation of the texture out of the exact list below.
    canvas.ClearCalls();

    canvas.Get().RenderRect(Rect(1, 2, 16, 8), Rect(16, 8, 32, 16), texture, RenderBlendDestColor, RenderBlendZero,
                            kRed, true);
    // The draw's values are the rectangle, the depth, the texture coordinates as position and
    // size, then the colour. On a 64 × 32 texture the source (16, 8, 32, 16) gives 16 / 64 = 0.25,
    // 8 / 32 = 0.25, 32 / 64 = 0.5 and 16 / 32 = 0.5.
    ExpectCalls(canvas.Control()->GetCalls(), {
                                                  {"SetTexture", {0, 64}},
                                                  {"SetSamplerState", {0, 0, 1}},
                                                  {"SetSamplerState", {0, 1, 1}},
                                                  {"SetSourceBlendFactor", {RenderBlendDestColor}},
                                                  {"SetDestBlendFactor", {RenderBlendZero}},
                                                  {"SetAlphaTestFunction", {4}},
                                                  {"SetAlphaTestReference", {0.05f}},
                                                  {"DrawTexturedRect",
                                                   {1, 2, 16, 8, 0, 0.25, 0.25, 0.5, 0.5, 1, 0, 0, 0.5}},
                                              });

    // Without the alpha test it is switched off; without a texture the
    // coordinates are 0.
    canvas.ClearCalls();
    // The cast names the overload, as a bare nullptr has no texture type of its own.
    canvas.Get().RenderRect(Rect(1, 2, 16, 8), Rect(16, 8, 32, 16), static_cast<const RenderTexture*>(nullptr),
                            RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, kRed, false);
    // One call fewer than before: with the test off no reference is sent. The rectangle is still
    // drawn, in plain colour.
    ExpectCalls(canvas.Control()->GetCalls(), {
                                                  {"SetTexture", {0, 0}},
                                                  {"SetSamplerState", {0, 0, 1}},
                                                  {"SetSamplerState", {0, 1, 1}},
                                                  {"SetSourceBlendFactor", {6}},
                                                  {"SetDestBlendFactor", {8}},
                                                  {"SetAlphaTestFunction", {7}},
                                                  {"DrawTexturedRect", {1, 2, 16, 8, 0, 0, 0, 0, 0, 1, 0, 0, 0.5}},
                                              });
    // The texture was made directly on the device, so the test has to give it back itself.
    canvas.GetDevice()->DestroyTexture(texture);
}

TEST(GraphicsCanvasTest, UntexturedRectanglesPutTheBlendFactorsBack)
{
    NullCanvas canvas;
    RenderDevice* device = canvas.GetDevice();
    // These two factors differ from the ones the draw uses. If they were the same, a draw that
    // forgot to restore them would pass unnoticed.
    device->SetSourceBlendFactor(RenderBlendDestAlpha);
    device->SetDestBlendFactor(RenderBlendSourceColor);
    canvas.ClearCalls();

    canvas.Get().RenderRect(Rect(0, 0, 4, 4), RenderBlendSourceAlpha, RenderBlendInverseSourceAlpha, kRed);
    const std::vector<NullDeviceCall> calls = canvas.Control()->GetCalls();
    const std::vector<std::string> names = Names(calls);
    // The restoring calls come after the draw and end with the destination factor, so that name
    // must be the last one recorded.
    ASSERT_EQ(names.back(), "SetDestBlendFactor");
    EXPECT_EQ(device->GetSourceBlendFactor(), RenderBlendDestAlpha);
    EXPECT_EQ(device->GetDestBlendFactor(), RenderBlendSourceColor);
    // Drawn with the given factors, no texture and no shaders.
    ASSERT_EQ(canvas.Calls("SetSourceBlendFactor").size(), 2u);
    // Entry 0 is the factor set for the draw; the second entry is the old one going back.
    EXPECT_EQ(canvas.Calls("SetSourceBlendFactor")[0].values[0], RenderBlendSourceAlpha);
    EXPECT_EQ(canvas.Calls("SetDestBlendFactor")[0].values[0], RenderBlendInverseSourceAlpha);
    EXPECT_EQ(canvas.Calls("SetTexture").size(), 1u);
    EXPECT_EQ(canvas.Calls("SetVertexShader").size(), 1u);
    EXPECT_EQ(canvas.Calls("SetPixelShader").size(), 1u);
    ASSERT_EQ(canvas.Calls("DrawRect").size(), 1u);
    EXPECT_EQ(ColorOf(canvas.Calls("DrawRect")[0]), kRed);
}

TEST(GraphicsCanvasTest, TextureResourcesDrawTheirCurrentFrameAndNullDrawsNothing)
{
    NullCanvas canvas;
    // A null texture resource returns before any device call, state changes included. That is not
    // so for the null RenderTexture overload, which still draws an untextured rectangle.
    canvas.Get().RenderRect(Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), static_cast<const GraphicsTexture*>(nullptr), kRed);
    EXPECT_TRUE(canvas.Control()->GetCalls().empty());
}

// Each state must be set exactly once, whatever the device held before, so that later drawing can
// count on these values.
TEST(GraphicsCanvasTest, DefaultStateResetsEveryStateTheCanvasOwns)
{
    NullCanvas canvas;
    canvas.Get().SetDefaultState();

    // Returns the values of the only call with this name. With none recorded it gives an empty
    // list, so the comparison fails instead of reading calls[0] out of bounds.
    auto only = [&](const std::string& name) {
        const std::vector<NullDeviceCall> calls = canvas.Calls(name);
        EXPECT_EQ(calls.size(), 1u) << name;
        return calls.empty() ? std::vector<double>() : calls[0].values;
    };
    EXPECT_EQ(only("SetColorWriteMode"), std::vector<double>{1});
    EXPECT_EQ(only("SetAlphaWriteMode"), std::vector<double>{1});
    EXPECT_EQ(only("SetDepthWriteMode"), std::vector<double>{1});
    EXPECT_EQ(only("SetDepthTestFunction"), std::vector<double>{3});
    EXPECT_EQ(only("SetAlphaTestFunction"), std::vector<double>{7});
    EXPECT_EQ(only("SetAlphaTestReference"), std::vector<double>{0});
    EXPECT_EQ(only("SetSourceBlendFactor"), std::vector<double>{0});
    EXPECT_EQ(only("SetDestBlendFactor"), std::vector<double>{1});
    EXPECT_EQ(only("SetShaderRenderState18"), std::vector<double>{0});
    EXPECT_EQ(only("SetShaderRenderState20"), std::vector<double>{0});
    EXPECT_EQ(only("SetShaderRenderState21"), std::vector<double>{0});
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(only("SetClearColor"), (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(canvas.Calls("SetVertexShader").size(), 1u);
    EXPECT_EQ(canvas.Calls("SetPixelShader").size(), 1u);

    std::vector<double> stages;
    for (const NullDeviceCall& call : canvas.Calls("SetTexture"))
        stages.push_back(call.values[0]);
    // All eight texture stages, each touched once and in rising order.
    EXPECT_EQ(stages, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Minification and magnification of all sixteen samplers back to point.
    std::vector<std::vector<double>> samplers;
    for (const NullDeviceCall& call : canvas.Calls("SetSamplerState"))
        samplers.push_back(call.values);
    // Built in the order the calls must come: both states of sampler 0, then both of sampler 1,
    // and so on, 32 entries in all.
    std::vector<std::vector<double>> expected;
    for (int sampler = 0; sampler < 16; ++sampler)
        for (int state = 0; state < 2; ++state)
            expected.push_back({double(sampler), double(state), 0});
    EXPECT_EQ(samplers, expected);
}

// The wipe is a triangle fan about the centre. After the centre comes the point where the hand
// stands, then the fixed points at every eighth of a turn that lie ahead of it, clockwise, ending
// at 12 o'clock.
TEST(GraphicsCanvasTest, RadialWipeLeavesWhatTheHandHasNotSwept)
{
    // A 100 × 100 square at (0, 0) moved by (10, 20): centre (60, 70),
    // edges x 10 … 110, y 20 … 120; the hand's points beyond them are pulled
    // onto them.
    struct Case
    {
        // The part of a full clockwise turn already swept, counted from 12 o'clock; y grows
        // downwards.
        float fraction;
        // The fan in drawing order, centre first.
        std::vector<Vec2> points;
    };
    // A fraction of 0.25 puts the hand at 90 degrees, on (110, 70), and drops the two points
    // before it, leaving 8 of the 10. At 0 the top point appears twice, as the hand's place and as
    // the end that closes the fan. At 1 only two points remain, too few for a triangle.
    const Case cases[] = {
        // Untouched: the whole square, from 12 o'clock round to 12 again.
        {0.0f,
         {{60, 70}, {60, 20}, {110, 20}, {110, 70}, {110, 120}, {60, 120}, {10, 120}, {10, 70}, {10, 20}, {60, 20}}},
        // A quarter gone: from 3 o'clock on.
        {0.25f, {{60, 70}, {110, 70}, {110, 120}, {60, 120}, {10, 120}, {10, 70}, {10, 20}, {60, 20}}},
        // An eighth gone: from the top right corner on.
        {0.125f, {{60, 70}, {110, 20}, {110, 70}, {110, 120}, {60, 120}, {10, 120}, {10, 70}, {10, 20}, {60, 20}}},
        // All swept: the centre and the start, nothing to see.
        {1.0f, {{60, 70}, {60, 20}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        // A new canvas for each case, so exactly one fan is on record.
        NullCanvas canvas;
        canvas.Get().RenderSquareRadialWipeEffect(Rect(0, 0, 100, 100), Vec2(10, 20), kRed, c.fraction);
        const std::vector<NullDeviceCall> fans = canvas.Calls("DrawTriangleFan");
        ASSERT_EQ(fans.size(), 1u);
        EXPECT_EQ(ColorOf(fans[0]), kRed);
        const std::vector<Vec2> points = PointsOf(fans[0]);
        // Stops here on a different number of points, because the loop indexes both lists.
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-3f) << "point " << i;
            EXPECT_NEAR(points[i].y, c.points[i].y, 1e-3f) << "point " << i;
        }
        // Drawn over everything, alpha blended, untextured.
        ASSERT_FALSE(canvas.Calls("SetDepthTestFunction").empty());
        // The last recorded value of each state is read, so these are also the states the wipe
        // leaves behind. A caller that needs others has to set them again.
        EXPECT_EQ(canvas.Calls("SetDepthTestFunction").back().values[0], RenderTestAlways);
        EXPECT_EQ(canvas.Calls("SetSourceBlendFactor").back().values[0], RenderBlendSourceAlpha);
        EXPECT_EQ(canvas.Calls("SetDestBlendFactor").back().values[0], RenderBlendInverseSourceAlpha);
    }

    NullCanvas canvas;
    // The points reach the device as given, in the same order.
    canvas.Get().RenderTriFan({{1, 2}, {3, 4}, {5, 6}}, kRed);
    ASSERT_EQ(canvas.Calls("DrawTriangleFan").size(), 1u);
    EXPECT_EQ(PointsOf(canvas.Calls("DrawTriangleFan")[0]), (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}}));
    canvas.ClearCalls();
    canvas.Get().RenderLine(Vec2(0, 0), Vec2(5, 5), kRed);
    EXPECT_TRUE(canvas.Control()->GetCalls().empty()) << "lines are not drawn";
}

// Temporary surfaces are pooled by size and formats. Within a frame a surface already handed out
// isn't given again, even for the same request, because the first user may still need its
// contents; in the next frame the same surfaces come back in the same order.
TEST(GraphicsCanvasTest, TemporarySurfacesAreHandedOutOncePerFrame)
{
    NullCanvas canvas;
    GraphicsCanvas& c = canvas.Get();
    ASSERT_TRUE(c.BeginFrame());
    RenderSurface* first = c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatNone);
    RenderSurface* second = c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatNone);
    // Differs only in its depth format, which is enough to need a surface of its own.
    RenderSurface* deep = c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatD24);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(deep, first);
    EXPECT_NE(deep, second);
    c.EndFrame();

    ASSERT_TRUE(c.BeginFrame());
    EXPECT_EQ(c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatNone), first);
    EXPECT_EQ(c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatNone), second);
    EXPECT_EQ(c.CreateTemporaryTextureSurface(64, 32, RenderTextureFormatRGBA, RenderTextureFormatD24), deep);
    // Counts both frames together: three made in the first, none in the second.
    EXPECT_EQ(canvas.Calls("CreateTextureSurface").size(), 3u) << "reused, not made again";

    // A failed creation gives null and adds nothing; the next request tries
    // again.
    canvas.Control()->FailTextureSurfaces(1);
    EXPECT_EQ(c.CreateTemporaryTextureSurface(16, 16, RenderTextureFormatRGBA, RenderTextureFormatNone), nullptr);
    // The failed request leaves no null entry in the pool, which still holds the three surfaces of
    // the first frame.
    EXPECT_EQ(c.GetTemporarySurfaceCount(), 3);
    EXPECT_NE(c.CreateTemporaryTextureSurface(16, 16, RenderTextureFormatRGBA, RenderTextureFormatNone), nullptr);
    EXPECT_EQ(c.GetTemporarySurfaceCount(), 4);
    c.EndFrame();

    // A reset gives them all back to the device.
    canvas.ClearCalls();
    EXPECT_TRUE(c.PreDeviceReset());
    // The three reused surfaces and the 16 × 16 one. Pointers handed out earlier must not be used
    // after this.
    EXPECT_EQ(canvas.Calls("DestroySurface").size(), 4u);
    EXPECT_EQ(c.GetTemporarySurfaceCount(), 0);
}

// The vertex and index buffers are given up at a reset and made again by CreateDynamicBuffers or
// by their getters. Each is tracked separately, so a failure of one doesn't cause the other to be
// rebuilt.
TEST(GraphicsCanvasTest, DynamicBuffersComeOnDemandAndGoAtReset)
{
    NullCanvas canvas;
    GraphicsCanvas& c = canvas.Get();
    ASSERT_NE(c.GetDynamicVertexBuffer(), nullptr);
    ASSERT_NE(c.GetDynamicIndexBuffer(), nullptr);
    EXPECT_TRUE(canvas.Control()->GetCalls().empty()) << "made with the canvas";

    c.PreDeviceReset();
    EXPECT_EQ(Names(canvas.Control()->GetCalls()),
              (std::vector<std::string>{"DestroyDynamicVertexBuffer", "DestroyDynamicIndexBuffer"}));
    // The reset also makes the canvas let go of its surfaces, so no pointer from before it is
    // handed out.
    EXPECT_EQ(c.GetPrimarySurface(), nullptr);
    EXPECT_EQ(c.GetTargetSurface(), nullptr);

    // Lost: nothing can be made, and nothing is tried.
    canvas.ClearCalls();
    canvas.Control()->SetLost(true);
    EXPECT_FALSE(c.CreateDynamicBuffers());
    // The getter makes a missing buffer on demand, so it too must give null while the device is
    // lost and leave the device alone.
    EXPECT_EQ(c.GetDynamicVertexBuffer(), nullptr);
    EXPECT_TRUE(canvas.Control()->GetCalls().empty());
    canvas.Control()->SetLost(false);

    // The vertex buffer fails once; next time only it is made again.
    canvas.Control()->FailBuffers(1);
    // The result is false although the index buffer was made: both have to exist for success.
    EXPECT_FALSE(c.CreateDynamicBuffers());
    EXPECT_TRUE(c.CreateDynamicBuffers());
    EXPECT_NE(c.GetDynamicVertexBuffer(), nullptr);
    EXPECT_NE(c.GetDynamicIndexBuffer(), nullptr);
    // The failed attempt is on record too. The first round tries both buffers, the second only the
    // vertex buffer. The two getters above add nothing, since both buffers exist by then.
    ExpectCalls(canvas.Control()->GetCalls(), {
                                                  {"CreateDynamicVertexBuffer", {0x400000}},
                                                  {"CreateDynamicIndexBuffer", {0x400000}},
                                                  {"CreateDynamicVertexBuffer", {0x400000}},
                                              });
}

// The canvas keeps two notions apart: the target surface, chosen by SetTargetSurface, and the
// current render target, which the latest choice of either kind decides.
TEST(GraphicsCanvasTest, TargetsFollowTheSurfaceChosenLast)
{
    NullCanvas canvas;
    GraphicsCanvas& c = canvas.Get();
    RenderSurface* primary = canvas.GetPrimarySurface();
    EXPECT_EQ(c.GetCurrentRenderTarget(), primary);
    // Until one is chosen there is no target surface, although drawing already goes to the primary
    // surface.
    EXPECT_EQ(c.GetTargetSurface(), nullptr);

    RenderSurface* surface = c.CreateTextureSurface(8, 8, RenderTextureFormatRGBA, RenderTextureFormatNone);
    ASSERT_NE(surface, nullptr);
    canvas.ClearCalls();
    // Clearing a surface also selects it, and it stays selected afterwards.
    c.ClearRenderSurface(surface, kRed, RenderClearColor | RenderClearDepth);
    EXPECT_EQ(c.GetTargetSurface(), surface);
    EXPECT_EQ(c.GetCurrentRenderTarget(), surface);
    // The target is switched before the clear, or the wrong surface would be wiped. The 33 is the
    // two clear flags combined.
    ExpectCalls(canvas.Control()->GetCalls(), {
                                                  {"SetTargetSurface", {0}},
                                                  {"SetClearColor", {1, 0, 0, 0.5}},
                                                  {"Clear", {33, 1}},
                                              });

    // Null means the screen.
    c.SetTargetSurface(nullptr);
    EXPECT_EQ(c.GetTargetSurface(), primary);
    EXPECT_EQ(c.GetCurrentRenderTarget(), primary);
    // Changes where drawing goes but leaves the target surface as it was.
    c.SetRenderTarget(0, surface);
    EXPECT_EQ(c.GetCurrentRenderTarget(), surface);
    EXPECT_EQ(c.GetTargetSurface(), primary);

    // Takes the caller's pointer by reference and sets it to null. The canvas drops its own copy
    // as well and doesn't fall back to the primary surface, so a new target must be chosen before
    // drawing on.
    c.DestroySurface(surface);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(c.GetCurrentRenderTarget(), nullptr) << "no pointer to a destroyed surface is kept";
}

// Without a graphics engine no style has a font: the style-based text forms
// draw nothing at all, not even their boxes.
TEST(GraphicsCanvasTest, StylesWithoutAFontDrawNothing)
{
    NullCanvas canvas;
    GraphicsCanvas& c = canvas.Get();
    const std::string style = "Records/UI/Styles/Missing.dbr";
    c.RenderColoredText(10, 10, "text", style, kRed);
    c.RenderColoredText(10, 10, std::u16string(u"text"), style, kRed);
    c.RenderTextBox(10, 10, kRed, u"text", style, 1.0f, true, nullptr);
    c.RenderTextParagraph(10, 10, kRed, kRed, {u"one", u"two"}, style, true);
    // The forms that return a number give 0 when there is no font, so a caller adding them up
    // moves on by nothing.
    EXPECT_EQ(c.RenderText(Rect(0, 0, 100, 20), u"text", style, 1.0f), 0.0f);
    EXPECT_EQ(c.RenderText(0, 0, kRed, "text", nullptr, 12, GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop,
                           false, 1, RenderFontStyleNormal, false),
              0.0f);
    EXPECT_TRUE(canvas.Control()->GetCalls().empty());
    // The style manager is taken down by a static call, as its lifetime isn't tied to this canvas.
    StyleManager::Destroy();
}

TEST(GraphicsCanvasTest, FramesAreTheDevicesAndFreeTheTemporarySurfaces)
{
    NullCanvas canvas;
    GraphicsCanvas& c = canvas.Get();
    EXPECT_TRUE(c.BeginFrame());
    c.EndFrame();
    c.PresentSurface(canvas.GetPrimarySurface());
    // Each frame method makes a single device call, with no state changes around it.
    EXPECT_EQ(Names(canvas.Control()->GetCalls()), (std::vector<std::string>{"BeginFrame", "EndFrame",
                                                                               "PresentSurface"}));
    canvas.Control()->SetLost(true);
    EXPECT_FALSE(c.BeginFrame()) << "the device's answer";
    canvas.Control()->SetLost(false);

    // A canvas that was never given a device answers with false, 0 or null. RenderRect has no
    // result to check; it only has to return without reaching for the device.
    GraphicsCanvas without;
    EXPECT_FALSE(without.BeginFrame());
    EXPECT_EQ(without.GetWidth(), 0);
    without.RenderRect(Rect(0, 0, 1, 1), kRed);
    EXPECT_EQ(without.CreateTemporaryTextureSurface(4, 4, RenderTextureFormatRGBA, RenderTextureFormatNone), nullptr);
}

// The graphics engine's canvas: the filter shader for as long as it lives,
// the screen's size as its resolution, and its device objects given up and
// the new screen taken across a device reset.
TEST(GraphicsCanvasTest, TheEnginesCanvasFollowsItsDeviceResets)
{
    // The size differs from the other canvases here, so the resolution checked below must come
    // from this screen.
    NullGraphics screen(640, 480);
    GraphicsEngine& graphics = screen.GetEngine();
    GraphicsCanvas& canvas = screen.GetCanvas();
    ASSERT_NE(canvas.GetFilterShader(), nullptr);
    EXPECT_EQ(canvas.GetFilterShader()->GetFileName(), "Shaders/Filter.ssh");
    EXPECT_EQ(canvas.GetResolution(), Vec2(640, 480));
    EXPECT_EQ(canvas.GetPrimarySurface(), graphics.GetPrimarySurface());
    ASSERT_TRUE(canvas.BeginFrame());
    // Puts one surface in the pool, so that the count of 0 after the reset means it was really
    // emptied.
    ASSERT_NE(canvas.CreateTemporaryTextureSurface(8, 8, RenderTextureFormatRGBA, RenderTextureFormatNone), nullptr);
    canvas.EndFrame();

    // From here on the recording holds only what the reset itself does.
    screen.Control()->ClearCalls();
    graphics.PreDeviceReset();
    EXPECT_EQ(canvas.GetPrimarySurface(), nullptr);
    EXPECT_EQ(canvas.GetTemporarySurfaceCount(), 0);
    EXPECT_EQ(screen.Control()->GetCalls("DestroyDynamicVertexBuffer").size(), 1u);
    EXPECT_EQ(screen.Control()->GetCalls("DestroyDynamicIndexBuffer").size(), 1u);

    graphics.PostDeviceReset();
    ASSERT_NE(graphics.GetPrimarySurface(), nullptr);
    // The primary surface may be a different object after a reset, so the canvas has to take it
    // from the engine again and not keep the old pointer.
    EXPECT_EQ(canvas.GetPrimarySurface(), graphics.GetPrimarySurface());
    EXPECT_TRUE(screen.Control()->GetCalls("CreateDynamicVertexBuffer").empty()) << "only when asked for";
    // This getter call is what makes the buffer, as the count going from 0 to 1 shows.
    EXPECT_NE(canvas.GetDynamicVertexBuffer(), nullptr);
    EXPECT_EQ(screen.Control()->GetCalls("CreateDynamicVertexBuffer").size(), 1u);
}

} // namespace
} // namespace GAME
