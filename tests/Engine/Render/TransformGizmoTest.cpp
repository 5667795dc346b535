// The editor's transform gizmo under a fixed camera on the headless device:
// picking, dragging, snapping and what it draws.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/Viewport.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Render/TransformGizmo.h"
#include "Engine/Scene/Camera.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"

namespace GAME {
namespace {

struct Rgba
{
    int red, green, blue, alpha;
    bool operator==(const Rgba& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kGrey{128, 128, 128, 255};

Rgba ColorOf(const DrawnVertex& v)
{
    return Rgba{v.red, v.green, v.blue, v.alpha};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A camera 10 in front of the gizmo's origin looking along +z, a 640 x 480
// viewport, and an overlay shader that draws on the headless device. Seen
// from there +x runs left on screen, +y up, and +z straight away.
class TransformGizmoTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        WriteData("Shaders/Overlay.ssh", WritePrimitiveShaderFileForEveryGeneration());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        ASSERT_NE(engine->GetGraphicsEngine()->GetOverlayShader(), nullptr);
        camera.SetCoords(Coords::FromOrigin(Vec3(0, 0, -10)));
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        control->Reset();
    }

    // The image-space mouse at a pixel.
    Vec2 Mouse(const Vec2& pixel) const
    {
        return Vec2(pixel.x / static_cast<float>(viewport.width), pixel.y / static_cast<float>(viewport.height));
    }
    Vec2 MouseAt(const Vec3& point) const { return camera.ProjectToImageSpace(point, viewport); }

    // The pixel `distance` from both the X and the Y arrow, beside the origin.
    Vec2 BetweenXAndY(float distance) const
    {
        const Vec2 origin = camera.Project(Vec3(), viewport);
        const Vec2 x = (camera.Project(Vec3(1, 0, 0), viewport) - origin).Unit();
        const Vec2 y = (camera.Project(Vec3(0, 1, 0), viewport) - origin).Unit();
        return Mouse(origin + x * distance + y * distance);
    }

    std::vector<NullDeviceCall> Draw(const TransformGizmo& gizmo)
    {
        control->ClearCalls();
        gizmo.Render(*engine->GetGraphicsEngine()->GetCanvas(), camera, viewport);
        return control->GetCalls("DrawIndexedPrimitives");
    }

    NullDeviceControl* control = nullptr;
    Camera camera;
    Viewport viewport{0, 0, 640, 480};
};

TEST_F(TransformGizmoTest, ArrowsArePickedWithinTenPixels)
{
    TransformGizmo gizmo;
    EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, BetweenXAndY(9)));
    EXPECT_TRUE(gizmo.IsXSelected());
    EXPECT_TRUE(gizmo.IsYSelected());
    EXPECT_FALSE(gizmo.IsZSelected());

    EXPECT_FALSE(gizmo.HandleMouseMove(camera, viewport, BetweenXAndY(11)));
    EXPECT_FALSE(gizmo.IsXSelected() || gizmo.IsYSelected() || gizmo.IsZSelected());

    // The Z arrow points straight away from the camera: it has no length on
    // screen and is not picked, even right on the origin.
    EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, MouseAt(Vec3())));
    EXPECT_FALSE(gizmo.IsZSelected());
}

TEST_F(TransformGizmoTest, DraggingMovesAlongEveryPickedAxisSnappedToTheGrid)
{
    const struct { Vec3 spacing; Vec3 moved; const char* name; } cases[] = {
        {{1, 0, 1}, {0.7f, 0.4f, 0}, "a zero spacing turns snapping off"},
        {{1, 1, 1}, {1, 0, 0}, "whole units"},
        {{0.5f, 0.25f, 1}, {0.5f, 0.5f, 0}, "each component its own spacing"},
    };
    for (const auto& c : cases)
    {
        TransformGizmo gizmo;
        gizmo.SetGridSpacing(c.spacing);
        const Vec2 start = BetweenXAndY(9);
        ASSERT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 1, start)) << c.name;
        ASSERT_TRUE(gizmo.IsDragging());
        // The mouse travels as far as (0.7, 0.4, 0) lies from the origin on screen.
        const Vec2 travel = MouseAt(Vec3(0.7f, 0.4f, 0)) - MouseAt(Vec3());
        EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, start + travel));
        ExpectNear(gizmo.GetCoords().origin, c.moved);
        // Each move starts again from where the drag began.
        EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, start + travel));
        ExpectNear(gizmo.GetCoords().origin, c.moved);
    }
}

TEST_F(TransformGizmoTest, OnlyTheFirstButtonActsAndReleasingOrSwitchingModeEndsTheDrag)
{
    TransformGizmo gizmo;
    const Vec2 start = BetweenXAndY(9);
    const Vec2 away = start + (MouseAt(Vec3(2, 0, 0)) - MouseAt(Vec3()));
    EXPECT_FALSE(gizmo.HandleMouseButton(camera, viewport, 1, 1, start));
    EXPECT_FALSE(gizmo.HandleMouseButton(camera, viewport, 0, 2, start));
    EXPECT_FALSE(gizmo.IsDragging());
    EXPECT_FALSE(gizmo.HandleMouseButton(camera, viewport, 0, 1, BetweenXAndY(30))) << "nothing picked";
    EXPECT_FALSE(gizmo.IsDragging());

    ASSERT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 1, start));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(gizmo.HandleMouseMove(camera, viewport, Vec2(nan, 0.5f)));
    EXPECT_FALSE(gizmo.HandleMouseButton(camera, viewport, 0, 0, Vec2(0.5f, nan)));
    EXPECT_TRUE(gizmo.IsDragging()) << "a mouse that is not finite changes nothing";
    ExpectNear(gizmo.GetCoords().origin, Vec3());

    EXPECT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 0, start));
    EXPECT_FALSE(gizmo.IsDragging());
    gizmo.HandleMouseMove(camera, viewport, away);
    ExpectNear(gizmo.GetCoords().origin, Vec3());

    ASSERT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 1, start));
    gizmo.SetMode(TransformGizmo::ModeRotate);
    EXPECT_FALSE(gizmo.IsDragging());
    gizmo.HandleMouseMove(camera, viewport, away);
    ExpectNear(gizmo.GetCoords().origin, Vec3());
}

TEST_F(TransformGizmoTest, DraggingHalfAUnitAlongARingTurnsFiftyDegrees)
{
    TransformGizmo gizmo;
    gizmo.SetMode(TransformGizmo::ModeRotate);
    gizmo.SetCoords(Coords::FromOrigin(Vec3(0.5f, 0, 0)));
    // A point of the Z ring (in the gizmo's XY plane, facing the camera),
    // well away from the rings of X and Y.
    const Vec3 onRing(0.5f + std::cos(0.8f), std::sin(0.8f), 0);
    ASSERT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 1, MouseAt(onRing)));
    EXPECT_TRUE(gizmo.IsZSelected());
    EXPECT_FALSE(gizmo.IsXSelected() || gizmo.IsYSelected());
    const Vec3 anchor = gizmo.GetRotationAnchor();
    EXPECT_LT((anchor - onRing).Length(), 0.05f);

    const Vec3 along = Vec3(0, 0, 1).Cross(anchor - Vec3(0.5f, 0, 0)).Unit();
    EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, MouseAt(anchor + along * 0.5f)));
    const float fifty = 50.0f * 0.017453292f;
    EXPECT_NEAR(gizmo.GetRotationAngle(), fifty, 1e-3f);
    ExpectNear(gizmo.GetCoords().xAxis, Vec3(std::cos(fifty), std::sin(fifty), 0));
    ExpectNear(gizmo.GetCoords().origin, Vec3(0.5f, 0, 0));

    EXPECT_TRUE(gizmo.HandleMouseMove(camera, viewport, MouseAt(anchor - along * 0.25f)));
    EXPECT_NEAR(gizmo.GetRotationAngle(), -0.5f * fifty, 1e-3f);
}

TEST_F(TransformGizmoTest, TranslateModeDrawsTheArrowsItCanSee)
{
    TransformGizmo gizmo;
    std::vector<NullDeviceCall> draws = Draw(gizmo);
    ASSERT_EQ(draws.size(), 1u);
    std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
    // A shaft and two barbs each for X and Y; Z points away from the camera.
    ASSERT_EQ(vertices.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ColorOf(vertices[static_cast<std::size_t>(i)]), i < 6 ? kRed : kGreen) << i;
    ExpectNear(vertices[1].position, Vec3(1, 0, 0));
    // Barbs run back from the tip, across the view.
    ExpectNear(vertices[3].position, Vec3(0.9f, -0.05f, 0));
    ExpectNear(vertices[5].position, Vec3(0.9f, 0.05f, 0));

    gizmo.HandleMouseMove(camera, viewport, BetweenXAndY(9));
    vertices = VerticesOf(Draw(gizmo).at(0));
    ASSERT_EQ(vertices.size(), 12u);
    for (const DrawnVertex& v : vertices)
        EXPECT_EQ(ColorOf(v), kYellow);
}

TEST_F(TransformGizmoTest, RotateModeDrawsGuidesOutlineAndTheRingHalvesFacingTheCamera)
{
    TransformGizmo gizmo;
    gizmo.SetMode(TransformGizmo::ModeRotate);
    std::vector<NullDeviceCall> draws = Draw(gizmo);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
    // Three half-size guides and a full outline of 32 segments, grey.
    ASSERT_GT(vertices.size(), 6u + 64u);
    for (std::size_t i = 0; i < 70; ++i)
        EXPECT_EQ(ColorOf(vertices[i]), kGrey) << i;
    ExpectNear(vertices[1].position, Vec3(0.5f, 0, 0));

    std::vector<DrawnVertex> red, green, blue;
    for (std::size_t i = 70; i < vertices.size(); ++i)
    {
        const Rgba c = ColorOf(vertices[i]);
        (c == kRed ? red : c == kGreen ? green : blue).push_back(vertices[i]);
        EXPECT_TRUE(c == kRed || c == kGreen || c == kBlue) << c;
    }
    // The Z ring faces the camera whole; its last segment retraces its first.
    ASSERT_EQ(blue.size(), 64u);
    ExpectNear(blue[62].position, blue[0].position);
    ExpectNear(blue[63].position, blue[1].position);
    // The X and Y rings are seen edge-on: only their near halves are drawn.
    for (const std::vector<DrawnVertex>* ring : {&red, &green})
    {
        EXPECT_GE(ring->size(), 28u);
        EXPECT_LT(ring->size(), 40u);
        for (const DrawnVertex& v : *ring)
            EXPECT_LT(v.position.z, 0.35f);
    }
}

TEST_F(TransformGizmoTest, ATurningDrawsThePieAndTheTwoDirectionArrows)
{
    TransformGizmo gizmo;
    gizmo.SetMode(TransformGizmo::ModeRotate);
    const Vec3 onRing(std::cos(0.8f), std::sin(0.8f), 0);
    ASSERT_TRUE(gizmo.HandleMouseButton(camera, viewport, 0, 1, MouseAt(onRing)));
    const Vec3 anchor = gizmo.GetRotationAnchor();
    const Vec3 along = Vec3(0, 0, 1).Cross(anchor).Unit();
    const struct { float drag; Rgba first, second; } cases[] = {
        {0.3f, kYellow, kGrey},
        {-0.3f, kGrey, kYellow},
    };
    for (const auto& c : cases)
    {
        gizmo.HandleMouseMove(camera, viewport, MouseAt(anchor + along * c.drag));
        const std::vector<NullDeviceCall> draws = Draw(gizmo);
        ASSERT_EQ(draws.size(), 3u) << "rings, pie, arrows";
        EXPECT_EQ(ColorOf(VerticesOf(draws[0]).back()), kYellow) << "the picked ring";
        const std::vector<DrawnVertex> pie = VerticesOf(draws[1]);
        ASSERT_EQ(pie.size(), 96u) << "32 triangles";
        for (const DrawnVertex& v : pie)
            EXPECT_EQ(ColorOf(v), (Rgba{0, 0, 255, 64}));
        ExpectNear(pie[0].position, anchor.Unit(), 1e-3f);
        ExpectNear(pie[2].position, Vec3());
        const std::vector<DrawnVertex> arrows = VerticesOf(draws[2]);
        ASSERT_EQ(arrows.size(), 12u);
        EXPECT_EQ(ColorOf(arrows[0]), c.first);
        EXPECT_EQ(ColorOf(arrows[6]), c.second);
        ExpectNear(arrows[0].position, anchor);
        ExpectNear(arrows[1].position, anchor + along * 0.5f);
    }
}

} // namespace
} // namespace GAME
