// The debug queue drawn on the headless device: what each kind of item emits
// and how the flush treats the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/Particles/Particle.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Region.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"

namespace GAME {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Runs the engine on the null device and checks the calls that device recorded. Tests post items
// to the manager, call Flush, and then read either the returned draw calls or the vertices
// unpacked from them.
class DebugQueueTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        // The shader files must be on disk before Initialize, after which the graphics engine is
        // asked for both shaders. They share the same bytes but must be distinct objects, or the
        // batch splitting tests below could not tell one from the other.
        const std::vector<uint8_t> file = WritePrimitiveShaderFileForEveryGeneration();
        WriteData("Shaders/Basic.ssh", file);
        WriteData("Shaders/Overlay.ssh", file);
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();
        ASSERT_NE(graphics->GetOverlayShader(), graphics->GetBasicShader());
        manager = DebugRenderManager::Get();
        // A non-zero offset makes region conversion visible: an item in another region is moved by
        // that region's offset minus this one.
        cameraRegion.SetOffsetFromWorld(IntVec3{10, 0, 10});
        // Drops the calls recorded during start-up, so a test that expects no calls at all can
        // check the whole list.
        control->ClearCalls();
    }

    void TearDown() override
    {
        // The engine shuts down before the device control is reset, so what the shutdown does to
        // the device is not carried into the next test.
        EngineFixture::TearDown();
        control->Reset();
    }

    // Flushes the queue through the camera at the origin looking along Z.
    std::vector<NullDeviceCall> Flush()
    {
        // Clearing first means that both the returned draws and any later GetCalls query cover
        // this one flush.
        control->ClearCalls();
        manager->Flush(*graphics->GetCanvas(), &cameraRegion, Camera(), Viewport(0, 0, 320, 200));
        return control->GetCalls("DrawIndexedPrimitives");
    }

    // Joins the vertices of several draws in drawing order, so tests can index them without caring
    // how the flush split its batches.
    static std::vector<DrawnVertex> AllVertices(const std::vector<NullDeviceCall>& draws)
    {
        std::vector<DrawnVertex> all;
        for (const NullDeviceCall& draw : draws)
        {
            const std::vector<DrawnVertex> vertices = VerticesOf(draw);
            all.insert(all.end(), vertices.begin(), vertices.end());
        }
        return all;
    }

    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    DebugRenderManager* manager = nullptr;
    Region cameraRegion{ABBox(Vec3(), Vec3(100, 100, 100))};
};

void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(DebugQueueTest, NothingQueuedLeavesTheCanvasAlone)
{
    const Color red(1, 0, 0, 1);
    // Items posted while disabled are dropped, not held back: the count is still 0 after Enable.
    manager->Disable();
    manager->RenderLine(&cameraRegion, Vec3(), Vec3(1, 0, 0), red, graphics->GetBasicShader());
    manager->RenderSphere(&cameraRegion, Sphere(Vec3(), 1), red);
    manager->Enable();
    // The forms without a region post nothing.
    manager->RenderBox(OBBox(), red);
    manager->RenderBox(ABBox(), red);
    manager->RenderSphere(Sphere(Vec3(), 1), red);
    manager->RenderFrustum(Frustum(), red);
    manager->RenderArrow(Vec3(), Vec3(1, 0, 0), red);
    manager->RenderCone(Vec3(), Vec3(0, 1, 0), 0.5f, red);
    manager->RenderText("x", Vec3(), red);
    EXPECT_EQ(manager->GetQueuedCount(), 0u);
    Flush();
    // An empty queue must not even clear the depth, since other drawing on the canvas would be
    // affected.
    EXPECT_TRUE(control->GetCalls().empty());
}

TEST_F(DebugQueueTest, FlushClearsDepthDrawsInPostingOrderAndEmptiesTheQueue)
{
    GraphicsShader2* overlay = graphics->GetOverlayShader();
    const Color red(1, 0, 0, 1);
    const Color green(0, 1, 0, 1);
    const OBBox box(Vec3(1, 1, 1), Coords());
    // Each case posts its items through a callback and lists the expected vertex count of each
    // draw call, so the list's length is also the expected number of batches.
    struct Case
    {
        const char* name;
        std::function<void()> post;
        std::vector<int> vertexCounts;
    };
    const std::vector<Case> cases = {
        // A line leaves its shader on the drawer: the box after it joins the
        // lines' batch.
        {"lines, then a box",
         [&] {
             // An explicit null region still queues the item, unlike the overloads that take no
             // region. Two lines give 4 vertices and the box's 12 edges give 24, so the shared
             // batch holds 28.
             manager->RenderLine(nullptr, Vec3(0, 0, 0), Vec3(1, 0, 0), red, overlay);
             manager->RenderLine(nullptr, Vec3(0, 1, 0), Vec3(1, 1, 0), red, overlay);
             manager->RenderBox(nullptr, box, green);
         },
         {28}},
        // The flush starts on the basic shader.
        {"a box, then a line",
         [&] {
             // The box goes out on the basic shader with 24 vertices. The line's overlay shader
             // then forces a second batch of 2, so order is kept at the cost of an extra draw.
             manager->RenderBox(nullptr, box, green);
             manager->RenderLine(nullptr, Vec3(0, 0, 0), Vec3(1, 0, 0), red, overlay);
         },
         {24, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.post();
        const std::vector<NullDeviceCall> draws = Flush();
        EXPECT_EQ(manager->GetQueuedCount(), 0u);
        const std::vector<NullDeviceCall> clears = control->GetCalls("Clear");
        // One clear per flush, however many batches follow it.
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].values, (std::vector<double>{32, 1}));
        std::vector<int> counts;
        for (const NullDeviceCall& draw : draws)
            counts.push_back(static_cast<int>(draw.values[2]));
        EXPECT_EQ(counts, c.vertexCounts);
    }
    // Nothing was posted since the last flush, so this shows that items are drawn once and not
    // repeated.
    const std::vector<DrawnVertex> first = AllVertices(Flush());
    EXPECT_TRUE(first.empty());

    manager->RenderLine(nullptr, Vec3(0, 0, 0), Vec3(1, 0, 0), red, overlay);
    manager->RenderBox(nullptr, box, green);
    const std::vector<DrawnVertex> vertices = AllVertices(Flush());
    ASSERT_EQ(vertices.size(), 26u);
    // Vertices 0 and 1 belong to the red line and the green box starts at 2. Posting order and
    // colour survive even though both items share a batch.
    EXPECT_EQ(vertices[1].red, 255);
    EXPECT_EQ(vertices[2].green, 255);
    EXPECT_EQ(vertices[2].red, 0);
}

TEST_F(DebugQueueTest, SphereIsSixteenRingsAndMeridiansInItsRegion)
{
    Region other(ABBox(Vec3(), Vec3(100, 100, 100)));
    // Relative to the camera region at (10, 0, 10) this offset is (1, 0, -2), so the centre (2, 3,
    // 4) is expected at (3, 3, 2).
    other.SetOffsetFromWorld(IntVec3{11, 0, 8});
    const Vec3 centre(2, 3, 4);
    manager->RenderSphere(&other, Sphere(centre, 2.0f), Color(1, 1, 0, 1));
    const std::vector<NullDeviceCall> draws = Flush();
    const std::vector<DrawnVertex> vertices = AllVertices(draws);
    // Each of the 16 passes emits a ring and then a meridian, 16 segments of 2 vertices each: 32 +
    // 32 = 64. Ring n therefore starts at vertex 64n and meridian n at 64n + 32.
    ASSERT_EQ(vertices.size(), 16u * 64u);
    const Vec3 placed = centre + Vec3(1, 0, -2);
    for (const DrawnVertex& vertex : vertices)
        ASSERT_NEAR((vertex.position - placed).Length(), 2.0f, 1e-4f);
    // Ring 0 shrinks to the pole; meridian 15 lies on meridian 0.
    for (int k = 0; k < 32; ++k)
    {
        ExpectNear(vertices[k].position, placed + Vec3(0, 2, 0));
        ExpectNear(vertices[15 * 64 + 32 + k].position, vertices[32 + k].position);
    }
    // Meridian 0 runs from the top pole to the bottom one in the XY plane.
    ExpectNear(vertices[32].position, placed + Vec3(0, 2, 0));
    // Segment s of meridian 0 starts at vertex 32 + 2s. Vertex 62 opens segment 15, at angle 15 *
    // pi / 15, which is the bottom pole.
    ExpectNear(vertices[62].position, placed + Vec3(0, -2, 0));
    // Vertex 47 closes segment 7 and so is point 8 of the meridian, at angle 8 * pi / 15 from the
    // top pole.
    ExpectNear(vertices[32 + 15].position, placed + Vec3(2.0f * std::sin(8 * kPi / 15), 2.0f * std::cos(8 * kPi / 15), 0));
}

TEST_F(DebugQueueTest, ArrowsConesAndFrustumOutlines)
{
    const Color white(1, 1, 1, 1);
    // Seen end on (the camera looks along Z), an arrow has no shape.
    manager->RenderArrow(&cameraRegion, Vec3(0, 0, 5), Vec3(0, 0, 0), white);
    // Equal end points give the arrow no direction, so it is skipped as well.
    manager->RenderArrow(&cameraRegion, Vec3(3, 3, 3), Vec3(3, 3, 3), white);
    EXPECT_TRUE(Flush().empty());

    manager->RenderArrow(&cameraRegion, Vec3(4, 0, 0), Vec3(0, 0, 0), white);
    std::vector<DrawnVertex> arrow = AllVertices(Flush());
    ASSERT_EQ(arrow.size(), 6u);
    // The shaft runs from the first point to the second, and both barbs start at the second. For
    // this length of 4 they reach 0.8 back and 0.4 to either side, in the XY plane that faces the
    // camera.
    const std::vector<Vec3> arrowPoints = {Vec3(4, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0),
                                           Vec3(0.8f, 0.4f, 0), Vec3(0, 0, 0), Vec3(0.8f, -0.4f, 0)};
    for (size_t i = 0; i < arrow.size(); ++i)
        ExpectNear(arrow[i].position, arrowPoints[i]);

    // The apex is at the origin and the axis is 2 long, so the base circle lies at y = 2 with
    // radius 2 * tan(pi / 4) = 2.
    manager->RenderCone(&cameraRegion, Vec3(0, 0, 0), Vec3(0, 2, 0), kPi / 4, white);
    std::vector<DrawnVertex> cone = AllVertices(Flush());
    ASSERT_EQ(cone.size(), 64u);
    // Sixteen steps of 4 vertices: a rim segment, then a line from the apex back to that segment's
    // start.
    for (size_t i = 0; i < cone.size(); i += 4)
    {
        EXPECT_NEAR((cone[i].position - Vec3(0, 2, 0)).Length(), 2.0f, 1e-4f);
        EXPECT_NEAR(cone[i].position.y, 2.0f, 1e-4f);
        ExpectNear(cone[i + 2].position, Vec3(0, 0, 0));
        ExpectNear(cone[i + 3].position, cone[i].position);
    }
    // Step 14 already ends on the first rim point, so the circle closes after 15 steps and the
    // sixteenth retraces the start.
    ExpectNear(cone[56 + 1].position, cone[0].position);

    // The cube |x|, |y|, |z| <= 1: six square outlines on its faces.
    Frustum cube;
    for (const Vec3& normal : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1),
                               Vec3(0, 0, -1)})
        cube.AddPlane(Plane(normal, 1.0f));
    manager->RenderFrustum(&cameraRegion, cube, white);
    const std::vector<DrawnVertex> outline = AllVertices(Flush());
    // Six faces of 4 edges, 2 vertices per edge. The outlines come in the order the planes were
    // added, 8 vertices to a plane.
    ASSERT_EQ(outline.size(), 48u);
    for (size_t plane = 0; plane < 6; ++plane)
        for (size_t i = 0; i < 8; ++i)
        {
            const Vec3& point = outline[plane * 8 + i].position;
            // Within the cube the absolute coordinates add up to 3 only at a corner, so this
            // accepts corners alone; the next check ties each corner to its own plane.
            EXPECT_NEAR(std::fabs(point.x) + std::fabs(point.y) + std::fabs(point.z), 2.0f + 1.0f, 1e-3f);
            EXPECT_NEAR(cube.GetPlane(static_cast<unsigned>(plane)).GetSignedDistance(point), 0.0f, 1e-3f);
        }
    // Two planes facing away from each other enclose nothing.
    Frustum empty;
    empty.AddPlane(Plane(Vec3(1, 0, 0), -1.0f));
    empty.AddPlane(Plane(Vec3(-1, 0, 0), -1.0f));
    manager->RenderFrustum(&cameraRegion, empty, white);
    EXPECT_TRUE(Flush().empty());
}

TEST_F(DebugQueueTest, TextWithoutAFontIsQueuedButDrawsNothing)
{
    // Without a font, both text forms still enter the queue and leave it at the flush; just the
    // drawing is skipped.
    manager->SetFont(nullptr);
    manager->RenderText("screen", Vec2(10, 10), Color(1, 1, 1, 1));
    manager->RenderText("world", &cameraRegion, Vec3(0, 0, 5), Color(1, 1, 1, 1));
    EXPECT_EQ(manager->GetQueuedCount(), 2u);
    Flush();
    EXPECT_EQ(manager->GetQueuedCount(), 0u);
    EXPECT_TRUE(control->GetCalls("Font::DrawText").empty());
    EXPECT_TRUE(control->GetCalls("Font::DrawTextW").empty());
}

TEST_F(DebugQueueTest, ParticleBoxIsSizedByTheEmittersSizeCurveAtItsAge)
{
    EmitterData emitter;
    CurveData* size = emitter.GetCurve(EmitterData::kSizeCurve);
    // The curve runs from 1 at age 0 to 3 at age 10, so age 5 gives 2, which is used as the half
    // extent. Around (5, 6, 7) the box spans (3, 4, 5) to (7, 8, 9).
    size->GetPointList() = {Vec2(0, 1), Vec2(10, 3)};
    // Needed after the points are edited directly, because the segments are derived from them.
    size->UpdateSegmentList();
    Particle particle;
    particle.position = Vec3(5, 6, 7);
    particle.age = 5.0f;
    // The particle posts its box to the shared manager itself, which is why the count below rises.
    particle.DebugRender(emitter);
    ASSERT_EQ(manager->GetQueuedCount(), 1u);
    const std::vector<DrawnVertex> box = AllVertices(Flush());
    ASSERT_EQ(box.size(), 24u);
    // Corner 0 is the box's minimum; half extents 2 on every axis.
    ExpectNear(box[0].position, Vec3(3, 4, 5));
    ExpectNear(box[3].position, Vec3(7, 4, 9));
    EXPECT_EQ((std::vector<int>{box[0].blue, box[0].green, box[0].red, box[0].alpha}),
              (std::vector<int>{26, 26, 26, 255}));
}

} // namespace
} // namespace GAME
