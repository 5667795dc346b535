// The waiting pie: its fade and chase over time, and the triangles it hands
// the primitive drawer on the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/PieOmatic.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// Follows the waiting pie from its slice geometry through its timing to the vertices it draws. The
// fixture writes a shader and two plain pictures before the engine starts, and a pie is then built
// from the picture names. Update moves the fade and flips the slices' opacity targets in turn;
// Render multiplies the resulting opacities by the fade, and the test reads them back as vertex
// alphas from the device log. A last test runs without an engine.
constexpr const char* kGrey = "InGameUI/Grey.tex";
constexpr const char* kPie = "InGameUI/Pie.tex";

class PieOmaticTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        // Reset before the engine starts and again after it has gone in TearDown, so that neither
        // earlier nor later tests share device state with this one.
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        WriteData("Shaders/BasicTexture.ssh", WritePrimitiveShaderFileForEveryGeneration());
        WriteData(kGrey, WriteTex(0, std::vector<std::vector<uint8_t>>{WriteSolidDds(128, 64, 90, 90, 90, 255, false)}));
        // The picture is 64 wide, and its half, 32, is what the expected slice radius is built on.
        WriteData(kPie, WriteTex(0, std::vector<std::vector<uint8_t>>{WriteSolidDds(64, 64, 255, 0, 0, 255, false)}));
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();
        control->ClearCalls();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        control->Reset();
    }

    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
};

// Collects the targets rather than the current opacities, because a flip sets the target first and
// the opacity follows in a later update.
std::vector<float> Targets(const PieOmatic& pie)
{
    std::vector<float> targets;
    for (const PieOmatic::Slice& slice : pie.GetSlices())
        targets.push_back(slice.opacityTarget);
    return targets;
}

TEST_F(PieOmaticTest, SlicesStartLitFromTheTopClockwise)
{
    PieOmatic pie(kGrey, kPie);
    ASSERT_EQ(pie.GetSlices().size(), 30u);
    // Half the 64 wide picture times the square root of 2 is half its diagonal, so the circle of
    // slice points passes through the corners. The top point therefore lies outside the picture,
    // with v at about 0.5 - 0.707 = -0.207.
    const float r = std::sqrt(2.0f) * 32.0f;
    const PieOmatic::Slice& top = pie.GetSlices()[0];
    EXPECT_NEAR(top.x, 0.0f, 1e-4f);
    EXPECT_NEAR(top.y, -r, 1e-4f);
    EXPECT_NEAR(top.u, 0.5f, 1e-6f);
    EXPECT_NEAR(top.v, 0.5f - std::sqrt(2.0f) / 2.0f, 1e-6f);
    // A quarter turn later the slice points right (y grows downward).
    EXPECT_NEAR(pie.GetSlices()[7].x, r * std::cos(7.0f / 30.0f * 6.2831853f - 1.5707963f), 1e-4f);
    // Slice 15 of 30 is half a turn on: 180 - 90 = 90 degrees, whose sine is 1, so y is the full
    // radius downward.
    EXPECT_NEAR(pie.GetSlices()[15].y, r, 1e-4f);
    for (const PieOmatic::Slice& slice : pie.GetSlices())
        EXPECT_EQ(slice.opacity, 1.0f);
    // Switching the mode rebuilds the list at once, with 10 wedges in place of 30 slices.
    pie.SetWedgeMode(true);
    EXPECT_EQ(pie.GetSlices().size(), 10u);
}

TEST_F(PieOmaticTest, FadeAndChaseAdvanceWithTime)
{
    struct Case
    {
        const char* name;
        bool wedge;
        std::vector<int> updates;
        float fade;
        unsigned elapsed;
        int nextSlice;
    };
    // A step of 100 ms leaves 34, so a slice takes 66 ms: 1000 = 15 * 66 + 10, and 140 = 2 * 66 +
    // 8 with both flips in one call. Wedges take longer. 100 + 50 flips nothing, the third call
    // reaches 250 and flips one, and the elapsed time restarts at 0 without keeping a rest.
    const std::vector<Case> cases = {
        {"a long step counts as 100 ms", false, {1000}, 0.1f, 34, 1},
        {"a negative step counts as 100 ms", false, {-5}, 0.1f, 34, 1},
        {"ten steps reach full opacity", false, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 1.0f, 10, 15},
        {"140 ms flip two slices", false, {40, 100}, 0.14f, 8, 2},
        {"a wedge flips at most once a call", true, {100, 50, 100}, 0.25f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PieOmatic pie(kGrey, kPie);
        pie.SetWedgeMode(c.wedge);
        pie.FadeIn();
        for (int ms : c.updates)
            pie.Update(ms);
        EXPECT_NEAR(pie.GetFade(), c.fade, 1e-5f);
        EXPECT_EQ(pie.GetElapsed(), c.elapsed);
        EXPECT_EQ(pie.GetNextSlice(), c.nextSlice);
        // Slices flip in order from the first, and no case lasts a full round, so exactly those
        // before the next slice have target 0.
        std::vector<float> expected(pie.GetSlices().size(), 1.0f);
        for (int i = 0; i < c.nextSlice; ++i)
            expected[static_cast<size_t>(i)] = 0.0f;
        EXPECT_EQ(Targets(pie), expected);
    }
    // Fading out runs back down; a wedge's opacity switches at once.
    PieOmatic pie(kGrey, kPie);
    pie.SetWedgeMode(true);
    pie.FadeIn();
    pie.Update(100);
    // At 200 ms the first wedge's target flips, but the opacities were already set in that call.
    pie.Update(100);
    // The flip of the second update shows on the third.
    EXPECT_EQ(pie.GetSlices()[0].opacity, 1.0f);
    pie.Update(100);
    EXPECT_EQ(pie.GetSlices()[0].opacity, 0.0f);
    EXPECT_EQ(pie.GetSlices()[1].opacity, 1.0f);
    pie.FadeOut();
    pie.Update(100);
    // Three steps of 100 ms had raised the fade to 0.3, and one step back leaves 0.2.
    EXPECT_NEAR(pie.GetFade(), 0.2f, 1e-5f);
}

TEST_F(PieOmaticTest, DrawsTheGreyPictureThenTheSlicesWithTheirAlphas)
{
    for (bool wedge : {false, true})
    {
        SCOPED_TRACE(wedge ? "wedges" : "slices");
        PieOmatic pie(kGrey, kPie);
        pie.SetWedgeMode(wedge);
        pie.FadeIn();
        // 400 ms flips six slices (6 * 66 = 396) or two wedges, so the alphas are not all alike
        // when the vertices are compared.
        for (int i = 0; i < 4; ++i)
            pie.Update(100);
        ASSERT_NEAR(pie.GetFade(), 0.4f, 1e-5f);
        const Vec2 centre(300, 200);
        control->ClearCalls();
        pie.Render(*graphics->GetCanvas(), centre);

        const std::vector<NullDeviceCall> rects = control->GetCalls("DrawTexturedRect");
        ASSERT_EQ(rects.size(), 1u);
        const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
        ASSERT_EQ(draws.size(), 1u);
        const size_t count = pie.GetSlices().size();
        EXPECT_EQ(draws[0].values[0], 0);
        // A wedge is one triangle and a slice is two, split at its middle. That gives 10 or 2 * 30
        // = 60 triangles, and three vertices for each.
        EXPECT_EQ(draws[0].values[3], wedge ? 10 : 60);
        const std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
        ASSERT_EQ(vertices.size(), wedge ? 30u : 180u);

        // Rounds to the nearest byte: 0.4 gives 102.
        auto alphaByte = [](float alpha) { return static_cast<int>(alpha * 255.0f + 0.5f); };
        const float fade = pie.GetFade();
        const size_t perSlice = wedge ? 3 : 6;
        for (size_t i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            const PieOmatic::Slice& a = pie.GetSlices()[i];
            // The last slice borders on the first, so the index wraps and the circle closes.
            const PieOmatic::Slice& b = pie.GetSlices()[(i + 1) % count];
            const DrawnVertex* v = &vertices[i * perSlice];
            // The canvas y is found in the vertex's z, with y left at 0.
            EXPECT_EQ(v[0].position, Vec3(centre.x, 0, centre.y));
            EXPECT_EQ(v[0].texCoord, Vec2(0.5f, 0.5f));
            // Slice points are drawn at half their stored distance from the centre, while the
            // texture coordinates are used unchanged.
            EXPECT_NEAR(v[1].position.x, centre.x + 0.5f * a.x, 1e-3f);
            EXPECT_NEAR(v[1].position.z, centre.y + 0.5f * a.y, 1e-3f);
            EXPECT_EQ(v[1].texCoord, Vec2(a.u, a.v));
            EXPECT_EQ(v[1].red, 255);
            if (wedge)
            {
                EXPECT_NEAR(v[2].position.x, centre.x + 0.5f * b.x, 1e-3f);
                // All three corners take the wedge's own opacity, so neighbouring wedges meet at a
                // hard edge.
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(v[k].alpha, alphaByte(a.opacity * fade));
                continue;
            }
            // The centre and the middle of the rim take the mean of both neighbours, and each
            // outer corner its own slice's opacity, so the alpha runs smoothly from slice to
            // slice.
            const int middle = alphaByte((a.opacity + b.opacity) / 2.0f * fade);
            EXPECT_EQ((std::vector<int>{v[0].alpha, v[1].alpha, v[2].alpha, v[3].alpha, v[4].alpha, v[5].alpha}),
                      (std::vector<int>{middle, alphaByte(a.opacity * fade), middle, middle,
                                        alphaByte(b.opacity * fade), middle}));
            // 0.25 is the drawing scale of 0.5 times the half that averages the two points.
            EXPECT_NEAR(v[2].position.x, centre.x + 0.25f * (a.x + b.x), 1e-3f);
            EXPECT_NEAR(v[4].position.z, centre.y + 0.5f * b.y, 1e-3f);
        }
    }
}

TEST(PieOmaticWithoutGraphicsTest, WithoutTexturesItKeepsNoSlicesAndDrawsNothing)
{
    // This test uses no fixture, so an engine left over from another test would defeat its
    // purpose.
    ASSERT_EQ(gEngine, nullptr);
    PieOmatic pie("InGameUI/Grey.tex", "InGameUI/Pie.tex");
    pie.SetWedgeMode(true);
    EXPECT_TRUE(pie.GetSlices().empty());
    pie.FadeIn();
    // 3000 ms is three times what a full fade needs, so the fade must stop at 1, and updating must
    // cope with an empty slice list.
    for (int i = 0; i < 30; ++i)
        pie.Update(100);
    EXPECT_EQ(pie.GetFade(), 1.0f);
    GraphicsCanvas canvas;
    // There is nothing to compare here; the call has to return without a device, textures or
    // slices.
    pie.Render(canvas, Vec2(10, 10));
}

} // namespace
} // namespace GAME
