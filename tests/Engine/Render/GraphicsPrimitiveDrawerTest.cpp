// The primitive drawer on the headless device: what each draw call read from
// the canvas's dynamic buffers, and when batches break.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/World/Region.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"

namespace GAME {
namespace {

// Runs each test against the null device, with one shader file written into the test's data folder
// and loaded through the engine. Most tests pass their drawing code to DrawWith and compare the
// recorded DrawIndexedPrimitives calls; VerticesOf turns such a call back into the vertices it
// read. SetUp has a fixed order: device control, engine, shader file, load.
class DrawerTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        // A fatal assertion inside a called function only returns from that function. The wrapper
        // makes SetUp stop as well; without it the next lines would go on to use an engine that
        // failed to start.
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();
        // The shader bytes are made for the generation name the graphics engine reports, so the
        // engine has to be initialised before the file can be written.
        const std::vector<uint8_t> file = WritePrimitiveShaderFile(graphics->GetGenerationName());
        std::filesystem::create_directories(folder.Path("data/Shaders"));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadShader2 opens the file. Binary mode keeps the bytes from being altered by
        // newline translation.
        std::ofstream(folder.Path("data/Shaders/Lines.ssh"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        shader = graphics->LoadShader2("Shaders/Lines.ssh");
        ASSERT_NE(shader, nullptr);
        // Pins the style "normal" to index 0. The batch tests select it by name and expect it to
        // be the style the drawer already uses after SetShader(shader).
        ASSERT_EQ(shader->FindStyleByName(Name::Create("normal")), 0);
        // Drops the calls recorded while the engine started and the shader loaded, so that a test
        // sees its own calls only.
        control->ClearCalls();
    }

    void TearDown() override
    {
        // The engine goes down first and the control is reset after it, so nothing the shutdown
        // does to the device is left for the next test.
        EngineFixture::TearDown();
        control->Reset();
    }

    GraphicsCanvas& Canvas() { return *graphics->GetCanvas(); }
    std::vector<NullDeviceCall> Draws() const { return control->GetCalls("DrawIndexedPrimitives"); }

    // Draws with a drawer on the test shader; the draw calls it made.
    std::vector<NullDeviceCall> DrawWith(const std::function<void(GraphicsPrimitiveDrawer&)>& draw)
    {
        // Calls from an earlier use in the same test are dropped, so the result holds the draws of
        // this drawer alone.
        control->ClearCalls();
        {
            // The inner scope matters: the last batch is submitted when the drawer is destroyed,
            // as many tests never call Flush. Reading the draws before the closing brace would
            // miss that batch.
            GraphicsPrimitiveDrawer drawer(Canvas());
            drawer.SetShader(shader);
            draw(drawer);
        }
        return Draws();
    }

    // Emits one primitive whose vertex i lies at (i, 0, 0). The count is not rounded to whole
    // lines or triangles, and the type is a plain int, so tests can pass left-over vertices, no
    // vertices or an unknown kind.
    static void Emit(GraphicsPrimitiveDrawer& drawer, int type, int count)
    {
        drawer.Begin(type);
        for (int i = 0; i < count; ++i)
            drawer.SetVertex(Vec3(static_cast<float>(i), 0.0f, 0.0f));
        drawer.End();
    }

    // Borrowed pointers: the fixture deletes none of them. The graphics and shader pointers come
    // from the engine and must not be used after the base TearDown.
    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    GraphicsShader2* shader = nullptr;
};

// Compares by component with a tolerance of 1e-4, for positions that went through float
// arithmetic. The checks are not fatal, so a wrong vertex reports each component that is off.
void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Two separate Begin/End pairs of the same kind must come out as one draw of four vertices, each
// carrying the attributes that were current when its SetVertex was called.
TEST_F(DrawerTest, BatchesPrimitivesIntoOneIndexedDrawWithTheirBakedAttributes)
{
    const std::vector<NullDeviceCall> draws = DrawWith([](GraphicsPrimitiveDrawer& drawer) {
        EXPECT_EQ(drawer.GetColor(), Color(1, 1, 1, 1));
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        // This vertex comes before any attribute is set, so it shows the drawer's defaults: white,
        // normal (0, 1, 0) and texture coordinate (0, 0).
        drawer.SetVertex(Vec3(1, 2, 3));
        // Setters affect only the vertices that follow. The vertex already emitted keeps its
        // white, which the checks on vertices[0] confirm.
        drawer.SetColor(Color(1.0f, 0.5f, 0.0f, 0.25f));
        drawer.SetTexCoord(Vec2(0.25f, 0.75f));
        drawer.SetNormal(Vec3(0, 0, 1));
        drawer.SetVertex(Vec3(4, 5, 6));
        drawer.End();
        // Colour, normal and texture coordinate never break a batch; a
        // channel beyond 1 stays bright.
        drawer.SetColor(Color(1.5f, -0.5f, 0.2f, 1.0f));
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        drawer.SetVertex(Vec3(7, 8, 9));
        drawer.SetVertex(Vec3(0, 0, 0));
        drawer.End();
    });
    ASSERT_EQ(draws.size(), 1u);
    // In order: device kind 3, a value that is compared with itself and so left open, 4 vertices,
    // 2 primitives, then two zeros. Two lines of two vertices give the 4 and the 2.
    EXPECT_EQ(draws[0].values, (std::vector<double>{3, draws[0].values[1], 4, 2, 0, 0}));
    EXPECT_EQ(draws[0].indices, (std::vector<uint32_t>{0, 1, 2, 3}));
    const std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
    ASSERT_EQ(vertices.size(), 4u);
    ExpectNear(vertices[0].position, Vec3(1, 2, 3));
    ExpectNear(vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(vertices[0].texCoord, Vec2(0, 0));
    EXPECT_EQ((std::vector<int>{vertices[0].blue, vertices[0].green, vertices[0].red, vertices[0].alpha}),
              (std::vector<int>{255, 255, 255, 255}));
    ExpectNear(vertices[1].normal, Vec3(0, 0, 1));
    EXPECT_EQ(vertices[1].texCoord, Vec2(0.25f, 0.75f));
    // Channels are rounded to the nearest byte, not cut off: 0.5 × 255 = 127.5 gives 128 and 0.25
    // × 255 = 63.75 gives 64.
    EXPECT_EQ((std::vector<int>{vertices[1].blue, vertices[1].green, vertices[1].red, vertices[1].alpha}),
              (std::vector<int>{0, 128, 255, 64}));
    // Out-of-range channels are clamped before they are packed: 1.5 gives 255 and −0.5 gives 0
    // instead of wrapping round. In range, 0.2 × 255 = 51.
    EXPECT_EQ((std::vector<int>{vertices[2].blue, vertices[2].green, vertices[2].red, vertices[2].alpha}),
              (std::vector<int>{51, 0, 255, 255}));
}

// Follows one triangle to the device: the matrix built from the camera, the order of the binding
// calls, the uploaded constants and the texture.
TEST_F(DrawerTest, DrawsThroughTheShaderWithTheBasicDeclarationAndTheMatrix)
{
    Camera camera;
    camera.SetCoords(Coords::FromOrigin(Vec3(0, 0, -10)));
    Mat4 expected;
    control->ClearCalls();
    {
        GraphicsPrimitiveDrawer drawer(Canvas());
        // A new drawer starts with the canvas's basic shader and a viewport as wide as the canvas,
        // before anything is set on it.
        EXPECT_EQ(drawer.GetShader(), graphics->GetBasicShader());
        EXPECT_EQ(drawer.GetViewport().width, Canvas().GetWidth());
        drawer.SetShader(shader);
        drawer.SetCamera(nullptr, camera, Viewport(0, 0, 640, 480));
        // The matrix is copied out here because the drawer no longer exists when the checks below
        // run.
        expected = drawer.GetWorldToScreenMatrix();
        drawer.SetTexture0(graphics->GetDefaultTexture());
        Emit(drawer, GraphicsPrimitiveDrawer::PrimitiveTriangles, 3);
    }
    Mat4 cameraToScreen;
    camera.GetCameraToScreenMatrix(cameraToScreen, Viewport(0, 0, 640, 480));
    // World to screen is the camera's projection times the inverse of its coords. The camera sits
    // at z = −10, so the inverse is a shift of +10 along z. Matrices apply right to left here.
    EXPECT_EQ(expected, cameraToScreen * Mat4(Coords::FromOrigin(Vec3(0, 0, 10))));

    std::vector<std::string> names;
    // Other device calls may come in between; only the relative order of these four is checked.
    // Each must appear exactly once, which also shows that the triangle made a single batch.
    for (const NullDeviceCall& call : control->GetCalls())
        if (call.name == "SetVertexDeclaration" || call.name == "BindDynamicVertexBuffer" ||
            call.name == "BindDynamicIndexBuffer" || call.name == "DrawIndexedPrimitives")
            names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SetVertexDeclaration", "BindDynamicVertexBuffer",
                                               "BindDynamicIndexBuffer", "DrawIndexedPrimitives"}));
    EXPECT_EQ(control->GetCalls("BindDynamicVertexBuffer")[0].values, (std::vector<double>{0, 36}));
    // The matrix reached vertex registers 0 to 3.
    const std::vector<NullDeviceCall> constants = control->GetCalls("SetVertexShaderConstants");
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(constants.empty());
    // Two leading values come before the 16 matrix elements, which is why the loop below reads
    // from index 2 on. The size check keeps it within the vector.
    ASSERT_EQ(constants.back().values.size(), 18u);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(constants.back().values[2 + i], expected.m[i]) << i;
    // The style binds texture 0 to stage 0.
    bool bound = false;
    // The recorded call holds the stage and the texture's width, so the texture is recognised by
    // its width. One matching call among all those recorded is enough.
    for (const NullDeviceCall& call : control->GetCalls("SetTexture"))
        bound = bound || call.values == std::vector<double>{0, double(graphics->GetDefaultTexture()->GetWidth())};
    EXPECT_TRUE(bound);
}

// One row of the batch table: drawing code to run on a fresh drawer and the draws it must produce.
// An empty list means that nothing may reach the device.
struct BatchCase
{
    const char* name;
    std::function<void(GraphicsPrimitiveDrawer&)> draw;
    // Per draw: device kind, vertex count, primitive count.
    std::vector<std::vector<int>> draws;
};

// A batch holds at most 1000 vertices and one set of state. It is drawn when the next primitive
// does not fit, when kind, style, texture or matrix changes, on Flush, and when the drawer ends.
TEST_F(DrawerTest, BreaksBatchesWhenFullOrWhenTheirStateChanges)
{
    // Type 1 is recorded as device kind 3 with two vertices a primitive, type 0 as kind 0 with
    // three. Left-over vertices stay in the vertex count but make no primitive: four triangle
    // vertices give {0, 4, 1}.
    const std::vector<BatchCase> cases = {
        {"two primitives of 600 vertices",
         [](GraphicsPrimitiveDrawer& d) {
             // 600 + 600 = 1200 exceeds 1000, so the second primitive starts a new batch as a
             // whole. It is not split into 400 and 200.
             Emit(d, 1, 600);
             Emit(d, 1, 600);
         },
         {{3, 600, 300}, {3, 600, 300}}},
        {"exactly 1000 vertices", [](GraphicsPrimitiveDrawer& d) { Emit(d, 1, 1000); }, {{3, 1000, 500}}},
        {"a primitive cut to 1000 vertices", [](GraphicsPrimitiveDrawer& d) { Emit(d, 1, 1003); }, {{3, 1000, 500}}},
        {"four triangle vertices", [](GraphicsPrimitiveDrawer& d) { Emit(d, 0, 4); }, {{0, 4, 1}}},
        {"a change of kind",
         [](GraphicsPrimitiveDrawer& d) {
             // The triangle is drawn when the first line begins. The two lines then share a batch:
             // 4 vertices, 2 primitives.
             Emit(d, 0, 3);
             Emit(d, 1, 2);
             Emit(d, 1, 2);
         },
         {{0, 3, 1}, {3, 4, 2}}},
        {"an unknown kind draws nothing", [](GraphicsPrimitiveDrawer& d) { Emit(d, 5, 6); }, {}},
        {"an empty primitive", [](GraphicsPrimitiveDrawer& d) { Emit(d, 1, 0); }, {}},
        {"the same shader and style again",
         [this](GraphicsPrimitiveDrawer& d) {
             Emit(d, 1, 2);
             // DrawWith set the shader without naming a style. Naming "normal" selects the same
             // one, so the batch goes on and both lines end up in one draw.
             d.SetShader(shader, Name::Create("normal"));
             Emit(d, 1, 2);
         },
         {{3, 4, 2}}},
        {"another style",
         [this](GraphicsPrimitiveDrawer& d) {
             Emit(d, 1, 2);
             d.SetShader(shader, Name::Create("other"));
             Emit(d, 1, 2);
         },
         {{3, 2, 1}, {3, 2, 1}}},
        {"a style the shader lacks",
         [this](GraphicsPrimitiveDrawer& d) {
             // With no such style there is nothing to draw with, and the line is dropped without
             // falling back to another style.
             d.SetShader(shader, Name::Create("missing"));
             Emit(d, 1, 2);
         },
         {}},
        {"a new texture",
         [this](GraphicsPrimitiveDrawer& d) {
             // The first line is drawn when texture 0 changes. Setting the same texture again
             // breaks nothing, so the next two lines share a draw of 4 vertices. Changing texture
             // 1 ends that batch and leaves the last line on its own.
             Emit(d, 1, 2);
             d.SetTexture0(graphics->GetDefaultTexture());
             Emit(d, 1, 2);
             d.SetTexture0(graphics->GetDefaultTexture());
             Emit(d, 1, 2);
             d.SetTexture1(graphics->GetEmptyTexture());
             Emit(d, 1, 2);
         },
         {{3, 2, 1}, {3, 4, 2}, {3, 2, 1}}},
        {"a new matrix",
         [](GraphicsPrimitiveDrawer& d) {
             Emit(d, 1, 2);
             // The matrix is a shader constant for the whole draw, not baked into the vertices, so
             // lines already queued must be drawn before it is replaced.
             d.SetWorldToScreenMatrix(Mat4());
             Emit(d, 1, 2);
         },
         {{3, 2, 1}, {3, 2, 1}}},
        {"an explicit flush",
         [](GraphicsPrimitiveDrawer& d) {
             Emit(d, 0, 3);
             d.Flush();
             // A second flush finds an empty batch and must not issue a draw.
             d.Flush();
             Emit(d, 0, 3);
         },
         {{0, 3, 1}, {0, 3, 1}}},
    };
    for (const BatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<NullDeviceCall> draws = DrawWith(c.draw);
        std::vector<std::vector<int>> got;
        for (const NullDeviceCall& draw : draws)
        {
            // Index 1 of the recorded values is skipped, as in the first test; the table holds
            // only kind, vertex count and primitive count.
            got.push_back({static_cast<int>(draw.values[0]), static_cast<int>(draw.values[2]),
                           static_cast<int>(draw.values[3])});
            // Every vertex of the batch is indexed once, in order.
            for (size_t i = 0; i < draw.indices.size(); ++i)
                EXPECT_EQ(draw.indices[i], i);
        }
        EXPECT_EQ(got, c.draws);
    }
}

// Covers both ways a point is changed before it is stored: the region offset added to 3-D
// vertices, and the placing of 2-D points on the y = 0 plane.
TEST_F(DrawerTest, RegionOffsetsAndTwoDimensionalPointsLandInTheCameraFrame)
{
    Region cameraRegion(ABBox(Vec3(), Vec3(100, 100, 100)));
    cameraRegion.SetOffsetFromWorld(IntVec3{10, 0, 10});
    Region other(ABBox(Vec3(), Vec3(100, 100, 100)));
    // Relative to the camera region the offset is (11, 0, 8) − (10, 0, 10) = (1, 0, −2).
    other.SetOffsetFromWorld(IntVec3{11, 0, 8});

    const std::vector<NullDeviceCall> draws = DrawWith([&](GraphicsPrimitiveDrawer& drawer) {
        // Without a camera region a region cannot be placed: nothing changes.
        drawer.SetRegion(&other);
        EXPECT_EQ(drawer.GetRegionOffset(), Vec3());
        drawer.SetCamera(&cameraRegion, Camera(), Viewport(0, 0, 100, 100));
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        // The region changes in the middle of a line. The offset is added to each vertex as it is
        // emitted, so this neither breaks the batch nor moves vertices stored earlier, and one
        // draw is expected.
        drawer.SetRegion(&other);
        drawer.SetVertex(Vec3(0.5f, 0.5f, 0.5f));
        // A null region puts the offset back to zero, so the second vertex stays in the camera
        // region's own coordinates.
        drawer.SetRegion(nullptr);
        drawer.SetVertex(Vec3(0.5f, 0.5f, 0.5f));
        drawer.End();
    });
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
    ASSERT_EQ(vertices.size(), 2u);
    // (0.5, 0.5, 0.5) + (1, 0, −2) = (1.5, 0.5, −1.5).
    ExpectNear(vertices[0].position, Vec3(1.5f, 0.5f, -1.5f));
    ExpectNear(vertices[1].position, Vec3(0.5f, 0.5f, 0.5f));

    // In 2-D mode a pixel (x, y) is the point (x, 0, y), and the matrix
    // takes it to that pixel of the viewport.
    Mat4 matrix;
    const std::vector<NullDeviceCall> flat = DrawWith([&](GraphicsPrimitiveDrawer& drawer) {
        drawer.Enable2DMode(Viewport(0, 0, 200, 100));
        EXPECT_TRUE(drawer.Is2DMode());
        EXPECT_EQ(drawer.GetCameraRegion(), nullptr);
        // Copied to the outer variable because the drawer ends inside DrawWith.
        matrix = drawer.GetWorldToScreenMatrix();
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        drawer.SetVertex(Vec2(10, 20));
        drawer.SetVertex(Vec2(200, 100));
        drawer.End();
    });
    ASSERT_EQ(flat.size(), 1u);
    ExpectNear(VerticesOf(flat[0])[0].position, Vec3(10, 0, 20));
    const Vec3 topLeft = matrix.TransformPoint(Vec3(0, 0, 0));
    const Vec3 pixel = matrix.TransformPoint(Vec3(10, 0, 20));
    const Vec3 bottomRight = matrix.TransformPoint(Vec3(200, 0, 100));
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    // Pixel y runs downwards while screen y runs upwards. For (10, 20) in a 200 by 100 viewport, x
    // = 2 × 10 / 200 − 1 = −0.9 and y = 1 − 2 × 20 / 100 = 0.6.
    EXPECT_NEAR(pixel.x, -0.9f, 1e-5f);
    EXPECT_NEAR(pixel.y, 0.6f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
}

// A drawer that cannot draw must still accept primitives and flushes, and must leave the canvas
// usable for the drawer after it.
TEST_F(DrawerTest, WithoutBuffersOrShaderNothingIsDrawnAndTheBuffersAreLeftUnlocked)
{
    // A canvas without a device has no dynamic buffers: primitives drop.
    GraphicsCanvas bare;
    {
        GraphicsPrimitiveDrawer drawer(bare);
        drawer.SetShader(shader);
        Emit(drawer, 1, 10);
        drawer.Flush();
    }
    // Without a shader, batches never grow past the buffers and are dropped
    // at the end; the canvas's buffers are free for the next drawer.
    control->ClearCalls();
    {
        GraphicsPrimitiveDrawer drawer(Canvas());
        drawer.SetShader(nullptr);
        // 3000 vertices in all, three times what one batch holds, so a drawer that kept appending
        // because it could not draw would run past its buffers.
        for (int i = 0; i < 5; ++i)
            Emit(drawer, 1, 600);
        drawer.Flush();
    }
    EXPECT_TRUE(Draws().empty());
    // The same canvas must serve a normal drawer straight afterwards; this fails if the drawer
    // above left the buffers locked.
    EXPECT_EQ(DrawWith([](GraphicsPrimitiveDrawer& d) { Emit(d, 1, 2); }).size(), 1u);

    // Buffers the device refuses to make: nothing is drawn either.
    Canvas().DestroyDynamicBuffers();
    // The canvas's buffers were destroyed just before, so the drawer has to ask the device for new
    // ones and meets the refusal. The setting lasts until it is put back to 0 below.
    control->FailBuffers(-1);
    EXPECT_TRUE(DrawWith([](GraphicsPrimitiveDrawer& d) { Emit(d, 1, 2); }).empty());
    control->FailBuffers(0);
}

// One row of the shape table. Positions are listed in the order they are emitted, so a change of
// winding or of the starting point counts as a failure.
struct ShapeCase
{
    const char* name;
    std::function<void(GraphicsPrimitiveDrawer&)> draw;
    // Per draw: device kind and the positions it read.
    std::vector<std::pair<int, std::vector<Vec3>>> draws;
};

// Runs each shape helper on a fresh drawer and compares the emitted positions one by one. Nothing
// else may be drawn.
TEST_F(DrawerTest, ShapesEmitTheirVerticesInOrder)
{
    // Centre and half extents: the box spans (0, 1, 2) to (2, 3, 4).
    const ABBox box(Vec3(1, 2, 3), Vec3(1, 1, 1));
    Vec3 c[8];
    // The expected lists refer to corners by their index from GetCorners, so they depend on its
    // numbering. Corners 0 to 3 form one face, 4 to 7 the opposite one, and corner i is joined to
    // i + 4.
    box.GetCorners(c);
    const Vec3 o(1, 1, 1);
    // The six points at distance 2 from o along the axes, for example px = (3, 1, 1). The round
    // shapes below use point counts that land on them exactly.
    const Vec3 px = o + Vec3(2, 0, 0), nx = o - Vec3(2, 0, 0), py = o + Vec3(0, 2, 0), ny = o - Vec3(0, 2, 0),
               pz = o + Vec3(0, 0, 2), nz = o - Vec3(0, 0, 2);
    // The count for a circle includes the closing point, so n points make n − 1 segments: five
    // give quarter turns from px back to px, two give one line from px to itself, and one gives
    // nothing. The axis sphere with three points is three such circles of two lines each, 12
    // vertices. DrawSolidTetrahedron emits 24 vertices, eight triangles over the six axis points;
    // DrawWireTetrahedron emits their twelve edges.
    const std::vector<ShapeCase> cases = {
        {"wireframe box",
         [&](GraphicsPrimitiveDrawer& d) { DrawWireframeBox(d, box); },
         {{3, {c[0], c[1], c[1], c[2], c[2], c[3], c[3], c[0], c[4], c[5], c[5], c[6],
               c[6], c[7], c[7], c[4], c[0], c[4], c[1], c[5], c[2], c[6], c[3], c[7]}}}},
        {"solid box (oriented)",
         [&](GraphicsPrimitiveDrawer& d) { DrawSolidBox(d, OBBox::FromABBox(box)); },
         {{0, {c[0], c[1], c[2], c[2], c[3], c[0], c[4], c[5], c[6], c[6], c[7], c[4],
               c[0], c[4], c[5], c[5], c[1], c[0], c[1], c[5], c[6], c[6], c[2], c[1],
               c[3], c[2], c[6], c[6], c[7], c[3], c[0], c[3], c[7], c[7], c[4], c[0]}}}},
        {"circle of two points",
         [&](GraphicsPrimitiveDrawer& d) { DrawWireframeCircle(d, o, 2.0f, 2); },
         {{3, {px, px}}}},
        {"circle of five points",
         [&](GraphicsPrimitiveDrawer& d) { DrawWireframeCircle(d, o, 2.0f, 5); },
         {{3, {px, pz, pz, nx, nx, nz, nz, px}}}},
        {"circle of one point", [&](GraphicsPrimitiveDrawer& d) { DrawWireframeCircle(d, o, 2.0f, 1); }, {}},
        {"solid circle",
         [&](GraphicsPrimitiveDrawer& d) { DrawSolidCircle(d, o, 2.0f, 3); },
         {{0, {o, px, nx, o, nx, px}}}},
        {"axis sphere",
         [&](GraphicsPrimitiveDrawer& d) { DrawAxisSphere(d, o, 2.0f, 3); },
         {{3, {px, nx, nx, px, px, nx, nx, px, pz, nz, nz, pz}}}},
        {"axis lines", [&](GraphicsPrimitiveDrawer& d) { DrawAxisLines(d, o, 2.0f); }, {{3, {nx, px, ny, py, nz, pz}}}},
        {"solid octahedron",
         [&](GraphicsPrimitiveDrawer& d) { DrawSolidTetrahedron(d, o, 2.0f); },
         {{0, {pz, px, py, px, nz, py, nz, nx, py, nx, pz, py, pz, px, ny, px, nz, ny, nz, nx, ny, nx, pz, ny}}}},
        {"wire octahedron",
         [&](GraphicsPrimitiveDrawer& d) { DrawWireTetrahedron(d, o, 2.0f); },
         {{3, {py, pz, py, px, py, nz, py, nx, ny, pz, ny, px, ny, nz, ny, nx, pz, px, px, nz, nz, nx, nx, pz}}}},
    };
    for (const ShapeCase& shape : cases)
    {
        SCOPED_TRACE(shape.name);
        const std::vector<NullDeviceCall> draws = DrawWith(shape.draw);
        // Fatal, because the loop indexes both lists with the same i.
        ASSERT_EQ(draws.size(), shape.draws.size());
        for (size_t i = 0; i < draws.size(); ++i)
        {
            EXPECT_EQ(draws[i].values[0], shape.draws[i].first);
            const std::vector<DrawnVertex> vertices = VerticesOf(draws[i]);
            ASSERT_EQ(vertices.size(), shape.draws[i].second.size());
            for (size_t k = 0; k < vertices.size(); ++k)
            {
                SCOPED_TRACE(k);
                ExpectNear(vertices[k].position, shape.draws[i].second[k]);
            }
        }
    }
}

// These helpers set colour or texture coordinates while they draw and do not restore them, so the
// state left behind is checked together with the vertices.
TEST_F(DrawerTest, ArrowsAndOrientedQuadsChangeColourAndTextureCoordinatesAsTheyGo)
{
    Color after;
    const Color fill(0, 0, 1, 1);
    const Color edge(1, 0, 0, 1);
    const std::vector<NullDeviceCall> arrow = DrawWith([&](GraphicsPrimitiveDrawer& d) {
        // From a tail at z = 10 to a tip at the origin. The up vector has length 2 on purpose to
        // show that the side is normalised: the half width stays 0.5.
        DrawArrow(d, Vec3(0, 0, 10), Vec3(0, 0, 0), fill, edge, Vec3(0, 2, 0));
        after = d.GetColor();
    });
    // The arrow ends with the edge colour still set, so a caller has to set its own colour before
    // drawing on.
    EXPECT_EQ(after, edge);
    // Fill, outline, head, head outline: the kind changes each time.
    ASSERT_EQ(arrow.size(), 4u);
    const std::vector<DrawnVertex> body = VerticesOf(arrow[0]);
    // The body is a single triangle: two corners at the tail, 0.5 to either side, and the third at
    // the tip.
    ASSERT_EQ(body.size(), 3u);
    // head = (0, 0, 2); side = 0.5 × unit(up × head) = (0.5, 0, 0).
    ExpectNear(body[0].position, Vec3(-0.5f, 0, 10));
    ExpectNear(body[1].position, Vec3(0.5f, 0, 10));
    ExpectNear(body[2].position, Vec3(0, 0, 0));
    EXPECT_EQ(body[0].blue, 255);
    // Three lines round the triangle, two vertices each, in the red edge colour.
    EXPECT_EQ(VerticesOf(arrow[1]).size(), 6u);
    EXPECT_EQ(VerticesOf(arrow[1])[0].red, 255);
    const std::vector<DrawnVertex> head = VerticesOf(arrow[2]);
    ASSERT_EQ(head.size(), 3u);
    // The head starts at the tip, reaches back 2 units, a fifth of the arrow's length of 10, and
    // lies 0.1 higher in y than the body.
    ExpectNear(head[0].position, Vec3(0, 0.1f, 0));
    ExpectNear(head[1].position, Vec3(-0.5f, 0.1f, 2));
    ExpectNear(head[2].position, Vec3(0.5f, 0.1f, 2));

    Vec2 texCoordAfter;
    const std::vector<NullDeviceCall> quad = DrawWith([&](GraphicsPrimitiveDrawer& d) {
        // Centre, a point to face, and size. Only the direction to the second point counts, not
        // its distance of 40: the quad is 4 wide across that direction and 2 long along it.
        Draw2DOrientedQuad(d, Vec2(10, 10), Vec2(10, 50), Vec2(4, 2));
        texCoordAfter = d.GetTexCoord();
    });
    // The coordinate of the last corner emitted stays current on the drawer.
    EXPECT_EQ(texCoordAfter, Vec2(1, 1));
    ASSERT_EQ(quad.size(), 1u);
    const std::vector<DrawnVertex> corners = VerticesOf(quad[0]);
    ASSERT_EQ(corners.size(), 6u);
    // u = (0, 1), n = (−1, 0): Q1 = (8, 11), Q2 = (12, 11), Q3 = (12, 9), Q4 = (8, 9).
    const std::vector<Vec3> positions = {Vec3(8, 0, 11), Vec3(12, 0, 11), Vec3(8, 0, 9),
                                         Vec3(12, 0, 11), Vec3(12, 0, 9), Vec3(8, 0, 9)};
    // The triangles are Q1 Q2 Q4 and Q2 Q3 Q4. Shared corners must carry equal coordinates in
    // both: Q2 has (0, 0) at k = 1 and 3, Q4 has (1, 1) at k = 2 and 5.
    const std::vector<Vec2> uvs = {Vec2(1, 0), Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(0, 1), Vec2(1, 1)};
    for (size_t k = 0; k < corners.size(); ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(corners[k].position, positions[k]);
        EXPECT_EQ(corners[k].texCoord, uvs[k]);
    }
}

} // namespace
} // namespace GAME
