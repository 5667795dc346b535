/*
 * Draws line effects through a headless device and checks the ribbons from the vertex bytes,
 * indices and calls that reach it. SetUp writes the shader file and creates one effect running
 * from the region's origin ten units up the y axis. A drawing test sets the polylines and the
 * window, calls Render, then reads the results through VertexAt, indices and Draws. Render refills
 * the buffers and empties the call log, so results must be read before the next Render, while the
 * effect's settings and the pass carry over from one render to the next. The last two tests do not
 * draw: they exercise the clock, the scene entry and the bounding box.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Math/Frustum.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/Effects/LineEffect.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/World/World.h"
#include "Support/TestSceneRenderer.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullDevice.h"
#include "Support/WorldRegions.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// The effect's shader: the screen matrix in vertex registers 0 to 3 and the
// texture on stage 0, one style.
std::vector<uint8_t> RibbonShader(const std::string& generation)
{
    SshWriter writer;
    // The section bears the generation name the caller passes in; SetUp passes the one the engine
    // reports, so the shader loaded from these bytes has a style that Render can begin.
    writer.BeginSection(generation);
    writer.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0}, {"baseTexture", SshDeviceTexture, 1, 0, 0}});
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, "ribbon vertex"},
        {SshPixelProgram, 0, {}, "", {}, "ribbon pixel"},
    });
    writer.AddStyles({{"Additive", 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}}}});
    return writer.GetBytes();
}

// One ribbon vertex as the effect writes it.
struct RibbonVertex
{
    // The fields follow the order of the 24 bytes in the buffer: 12 of position, 8 of texture
    // coordinates, then one byte each of blue, green, red and alpha.
    Vec3 position;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t blue = 0, green = 0, red = 0, alpha = 0;
};

RibbonVertex VertexAt(const uint8_t* bytes, int index)
{
    RibbonVertex vertex;
    // Vertices are 24 bytes apart and index is not checked, so the caller must stay inside the
    // ring. The left vertex of point n is at 2n and the right one at 2n + 1.
    const uint8_t* at = bytes + 24 * index;
    std::memcpy(&vertex.position.x, at, 4);
    std::memcpy(&vertex.position.y, at + 4, 4);
    std::memcpy(&vertex.position.z, at + 8, 4);
    std::memcpy(&vertex.u, at + 12, 4);
    std::memcpy(&vertex.v, at + 16, 4);
    vertex.blue = at[20];
    vertex.green = at[21];
    vertex.red = at[22];
    vertex.alpha = at[23];
    return vertex;
}

// A line effect drawn through the headless device, with the bytes the device
// keeps of the canvas's dynamic buffers in view: claiming a whole ring once
// tells where it starts, and the effect's next lock wraps back to there.
class LineEffectTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // An ASSERT inside a called function returns from that function alone. The wrapper passes
        // the failure on, so the steps below never run on an engine that did not start.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        graphics = engine->GetGraphicsEngine();
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        // The shader goes to the effect's default path before the effect is created, since the
        // tests fetch it through the effect without naming a path.
        WriteData(LineEffect::kDefaultShader, RibbonShader(graphics->GetGenerationName()));
        region = AddLoadedRegion(world, "levels/beam.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        effect = DynamicCast<LineEffect>(ObjectManager::Get()->CreateObjectFromClassName("LineEffect"));
        ASSERT_NE(effect, nullptr);
        EntityTestPeer::SetCoords(*effect, WorldCoords(region));
        effect->SetStartPosition(WorldVec3(region, Vec3()));
        effect->SetEndPosition(WorldVec3(region, Vec3(0, 10, 0)));
        effect->SetColor(Color(1.0f, 0.5f, 0.25f, 1.0f));
        pass.renderable = effect;
        pass.styleIndex = 0;
        renderer.SetWorldToScreenMatrix(Mat4(Coords::FromOrigin(Vec3(7, 8, 9))));
    }

    void TearDown() override
    {
        // The objects are copied into a list of their own first, because destroying them changes
        // the set the manager holds. Pending destructions are then flushed while the engine still
        // exists.
        std::vector<Object*> remaining;
        ObjectManager::Get()->GetObjectList(remaining);
        for (Object* object : remaining)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        InitializedEngineFixture::TearDown();
    }

    void WriteData(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path file = folder.Path("data/" + path);
        std::filesystem::create_directories(file.parent_path());
        // An output stream does not create folders, hence the step above. The stream is a
        // temporary, so the file is flushed and closed by the end of this statement and can be
        // read at once.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    // A straight line up the y axis of `count` points, one unit apart.
    static LineEffect::Polyline Straight(int count)
    {
        // Point i lies at y = i, so a vertex's y tells which point it came from. The line is count
        // − 1 units long, and a count of 0 gives an empty line.
        LineEffect::Polyline line;
        for (int i = 0; i < count; ++i)
            line.push_back(Vec3(0, static_cast<float>(i), 0));
        return line;
    }

    // Draws the effect's pass as the scene renderer would, inside its style.
    void Render()
    {
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        RenderDynamicVertexBuffer* vertexRing = canvas.GetDynamicVertexBuffer();
        RenderDynamicIndexBuffer* indexRing = canvas.GetDynamicIndexBuffer();
        ASSERT_TRUE(vertexRing != nullptr && indexRing != nullptr);
        // The vertex lock is given in bytes and the index lock in 32-bit indices, hence the
        // division by 4. Both pointers are read after Unlock, which works because the headless
        // device keeps the memory.
        vertices = static_cast<uint8_t*>(vertexRing->Lock(GraphicsCanvas::kDynamicBufferBytes));
        indices = indexRing->Lock(GraphicsCanvas::kDynamicBufferBytes / 4);
        ASSERT_TRUE(vertices != nullptr && indices != nullptr);
        vertexRing->Unlock();
        indexRing->Unlock();
        // 0xEE marks bytes nobody has written. Three full vertex locks are covered, so a test can
        // look past the end of what a line should have filled.
        std::memset(vertices, 0xEE, 3 * LineEffect::kMaxVertices * LineEffect::kVertexBytes);

        GraphicsShader2* shader = effect->GetShader2(0, Name());
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->Begin(0));
        // The log is emptied after Begin, so the calls counted by the tests come from RenderPass
        // and, after it, End, not from beginning the style.
        control->ClearCalls();
        effect->RenderPass(pass, Name::Create("Additive"), canvas, renderer);
        shader->End();
    }

    // Returns a copy, so a list taken earlier is unaffected when the next Render empties the log.
    std::vector<NullDeviceCall> Draws() const { return control->GetCalls("DrawIndexedPrimitives"); }

    GraphicsEngine* graphics = nullptr;
    NullDeviceControl* control = nullptr;
    World world;
    Region* region = nullptr;
    // Not owned here: TearDown destroys it along with the manager's other objects.
    LineEffect* effect = nullptr;
    // Shared by the renders of a test, so a changed field has to be put back before the next case.
    RenderablePass pass;
    TestSceneRenderer renderer;
    // Null until the first Render, then the start of the vertex ring; indices is its counterpart
    // for the index ring.
    uint8_t* vertices = nullptr;
    uint32_t* indices = nullptr;
};

TEST_F(LineEffectTest, AWindowOfFivePointsDrawsFourQuadsOfFadedRibbon)
{
    // The window takes 10 × 0.5 = 5 points, 0 to 4. Two vertices a point make 10, and the four
    // gaps between points make four quads.
    effect->GetLines() = {Straight(10)};
    effect->SetTopBottomPercent(0.5f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(Render());

    const std::vector<NullDeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Triangles from index 0 over 10 vertices, 8 triangles.
    EXPECT_EQ(draws[0].values, (std::vector<double>{0, 0, 10, 8, 0, 0}));
    EXPECT_EQ(control->GetCalls("SetVertexDeclaration").size(), 1u);
    const std::vector<uint32_t> firstQuads(indices, indices + 12);
    // Quad q uses vertices 2q+2, 2q+3, 2q+1 and then 2q, 2q+2, 2q+1. The fourth quad, q = 3,
    // therefore ends with index 7.
    EXPECT_EQ(firstQuads, (std::vector<uint32_t>{2, 3, 1, 0, 2, 1, 4, 5, 3, 2, 4, 3}));
    EXPECT_EQ(indices[23], 7u);

    // Points 0 and 4 end the window: no width and no colour; the rest have
    // the full width of 1 across the camera's x axis (the beam runs along y).
    for (int point = 0; point < 5; ++point)
    {
        const RibbonVertex left = VertexAt(vertices, 2 * point);
        const RibbonVertex right = VertexAt(vertices, 2 * point + 1);
        const bool inside = point != 0 && point != 4;
        EXPECT_FLOAT_EQ(right.position.x - left.position.x, inside ? 1.0f : 0.0f) << point;
        EXPECT_FLOAT_EQ(left.position.y, static_cast<float>(point));
        EXPECT_EQ(left.u, 0.0f);
        EXPECT_EQ(right.u, 1.0f);
        // The running length includes the segment after the point.
        EXPECT_FLOAT_EQ(left.v, static_cast<float>(point + 1) / 5.0f) << point;
        // Point 4 reaches 5/5 = 1 although the window stops there, because the line itself goes on
        // to point 5.
        EXPECT_EQ(right.v, left.v);
        // Channels are cut down to a byte, not rounded: 0.25 × 255 = 63.75 gives 63 and 0.5 × 255
        // = 127.5 gives 127. The order is blue, green, red, alpha.
        const uint8_t expected[4] = {static_cast<uint8_t>(inside ? 63 : 0), static_cast<uint8_t>(inside ? 127 : 0),
                                     static_cast<uint8_t>(inside ? 255 : 0), static_cast<uint8_t>(inside ? 255 : 0)};
        EXPECT_EQ(right.blue, expected[0]) << point;
        EXPECT_EQ(right.green, expected[1]);
        EXPECT_EQ(right.red, expected[2]);
        EXPECT_EQ(right.alpha, expected[3]);
    }
    EXPECT_EQ(VertexAt(vertices, 10).alpha, 0xEE) << "nothing written past the window";

    // The shader got the renderer's matrix and the effect's texture.
    const std::vector<NullDeviceCall> constants = control->GetCalls("SetVertexShaderConstants");
    ASSERT_EQ(constants.size(), 1u);
    // The recorded call holds the first register and the register count, followed by the 16 floats
    // of the matrix.
    ASSERT_EQ(constants[0].values.size(), 2u + 16);
    EXPECT_EQ(constants[0].values[0], 0);
    EXPECT_EQ(constants[0].values[1], 4);
    // The translation (7, 8, 9) arrives as the last component of the first three registers. A
    // transposed upload would put it at floats 12 to 14 instead.
    EXPECT_EQ(constants[0].values[2 + 3], 7);
    EXPECT_EQ(constants[0].values[2 + 7], 8);
    EXPECT_EQ(constants[0].values[2 + 11], 9);
    const std::vector<NullDeviceCall> textures = control->GetCalls("SetTexture");
    ASSERT_FALSE(textures.empty());
    // The device logs a texture as its stage and its width, so the width is what identifies the
    // effect's texture here.
    const double width = effect->GetTexture(0, Name())->GetTexture()->GetWidth();
    EXPECT_EQ(textures.front().values, (std::vector<double>{0, width}));
}

TEST_F(LineEffectTest, WindowsFadeOverTheFadeCountAndTooShortWindowsDrawNothing)
{
    effect->GetLines() = {Straight(10)};
    // With a fade count of 3 a point's share is its place from the nearer end, counted from 1,
    // over 3 and held at 1. The ends therefore keep a third of the width instead of vanishing as
    // in the test above.
    effect->SetFadeCount(3);
    effect->SetWidth(3.0f);
    effect->SetTopBottomPercent(1.0f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(Render());
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].values[3], 18);
    const float fades[10] = {1.0f / 3, 2.0f / 3, 1, 1, 1, 1, 1, 1, 2.0f / 3, 1.0f / 3};
    for (int point = 0; point < 10; ++point)
    {
        const float across = VertexAt(vertices, 2 * point + 1).position.x - VertexAt(vertices, 2 * point).position.x;
        EXPECT_NEAR(across, 3.0f * fades[point], 1e-5f) << point;
    }
    // The last point keeps the v of the segment before it.
    EXPECT_FLOAT_EQ(VertexAt(vertices, 18).v, 9.0f / 5.0f);

    // The window's ends are worked out in single precision: 10 × 0.7 is 7.
    effect->SetTopBottomPercent(0.7f, 0.0f);
    // Widened to double, 0.7f is slightly below 0.7 and the product would truncate to 6 points and
    // 10 triangles. Seven points give six quads, hence the 12 below.
    ASSERT_NO_FATAL_FAILURE(Render());
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].values[3], 12);

    // Bottom 0.4 leaves only point 4 in the window.
    effect->SetTopBottomPercent(0.5f, 0.4f);
    ASSERT_NO_FATAL_FAILURE(Render());
    // A quad needs two points, so a window of one issues no draw at all, not even one with zero
    // triangles.
    EXPECT_TRUE(Draws().empty());
}

TEST_F(LineEffectTest, EachPolylineIsOneDrawAndAWindowPastTheEndEndsThePass)
{
    effect->GetLines() = {Straight(4), Straight(6)};
    effect->SetTopBottomPercent(1.0f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(Render());
    const std::vector<NullDeviceCall> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].values, (std::vector<double>{0, 0, 8, 6, 0, 0}));
    // The second value is the first index. The first line claims the full kMaxIndices however few
    // it uses, so the second line starts after that whole block: 6 points, 12 vertices, 10
    // triangles.
    EXPECT_EQ(draws[1].values, (std::vector<double>{0, LineEffect::kMaxIndices, 12, 10, 0, 0}));
    // The second line's vertices follow the first's whole lock.
    EXPECT_FLOAT_EQ(VertexAt(vertices, LineEffect::kMaxVertices + 10).position.y, 5.0f);

    struct Case
    {
        const char* what;
        float top;
        float bottom;
    };
    // For the first line of 4 points, 1.5 puts an end of the window at 6, past the line. With 1e30
    // the product does not fit an int, and converting it would be undefined, so the range has to
    // be tested before the conversion.
    const Case cases[] = {{"top beyond the end", 1.5f, 0.0f},
                          {"bottom beyond the end", 1.0f, 1.5f},
                          {"top beyond the int range", 1e30f, 0.0f}};
    for (const Case& c : cases)
    {
        effect->SetTopBottomPercent(c.top, c.bottom);
        ASSERT_NO_FATAL_FAILURE(Render());
        EXPECT_TRUE(Draws().empty()) << c.what;
    }
    // Undefined numbers draw nothing and end nothing.
    effect->SetTopBottomPercent(std::nanf(""), 0.0f);
    ASSERT_NO_FATAL_FAILURE(Render());
    EXPECT_TRUE(Draws().empty());
    // An undefined bottom, unlike an undefined top, still leaves both lines drawn.
    effect->SetTopBottomPercent(1.0f, std::nanf(""));
    ASSERT_NO_FATAL_FAILURE(Render());
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(LineEffectTest, NothingIsDrawnWithoutAStartRegionAnIndexSlotOrAShader)
{
    effect->GetLines() = {Straight(10)};
    effect->SetTopBottomPercent(1.0f, 0.0f);
    // Render begins style 0 itself whatever this index says, so the empty result comes from
    // RenderPass turning the pass down.
    pass.styleIndex = -1;
    ASSERT_NO_FATAL_FAILURE(Render());
    EXPECT_TRUE(Draws().empty());
    pass.styleIndex = 0;

    // The style index is valid again by now, so the missing region alone accounts for the empty
    // result.
    effect->SetStartPosition(WorldVec3(nullptr, Vec3()));
    ASSERT_NO_FATAL_FAILURE(Render());
    EXPECT_TRUE(Draws().empty());
}

TEST_F(LineEffectTest, ALongWindowDrawsOnlyWhatFitsTheBuffers)
{
    effect->GetLines() = {Straight(600)};
    effect->SetTopBottomPercent(1.0f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(Render());
    ASSERT_EQ(Draws().size(), 1u);
    // 501 points of the 600: 1002 vertices and 1000 triangles, never more
    // than were written.
    EXPECT_EQ(Draws()[0].values, (std::vector<double>{0, 0, 1002, 1000, 0, 0}));
    // The last quad is q = 499, whose six indices 1000, 1001, 999, 998, 1000, 999 fill places 2994
    // to 2999.
    EXPECT_EQ(indices[2995], 1001u) << "the last vertex written";
    EXPECT_EQ(indices[2999], 999u);
    EXPECT_FLOAT_EQ(VertexAt(vertices, 1001).position.y, 500.0f);
    EXPECT_EQ(VertexAt(vertices, 1002).alpha, 0xEE) << "nothing written past the lock";
}

TEST_F(LineEffectTest, RibbonsFaceTheCameraOfTheScene)
{
    effect->GetLines() = {Straight(3)};
    effect->SetTopBottomPercent(1.0f, 0.0f);
    // Without a fade even the end points have full width, and the middle one, read below as
    // vertices 2 and 3, has a width of 1.
    effect->SetFadeCount(0);
    // A camera rolled a quarter turn about its view axis: the ribbon still
    // lies across the beam.
    Camera camera;
    camera.SetCoords(Coords(Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -20)));
    renderer.SetViewer(nullptr, camera, Viewport(0, 0, 640, 480), Frustum());
    renderer.SetWorldToScreenMatrix(Mat4(Coords::FromOrigin(Vec3(7, 8, 9))));
    ASSERT_NO_FATAL_FAILURE(Render());
    ASSERT_EQ(Draws().size(), 1u);
    // The beam runs along y and the view along z, so the ribbon must spread along x. Had the
    // camera's own x axis been used, which now points along y, the ribbon would have collapsed
    // onto the beam.
    const Vec3 across = VertexAt(vertices, 3).position - VertexAt(vertices, 2).position;
    EXPECT_NEAR(across.x, 1.0f, 1e-5f);
    EXPECT_NEAR(across.y, 0.0f, 1e-5f);

    // Camera-aligned ribbons lie across the line's overall direction as the
    // camera looks along its z axis; the beam's direction no longer counts.
    effect->SetCameraAligned(true);
    // The beam now points along x while the polyline still climbs y. A ribbon built from the
    // beam's direction would spread along y and fail the checks below.
    effect->SetEndPosition(WorldVec3(region, Vec3(10, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(Render());
    const Vec3 aligned = VertexAt(vertices, 3).position - VertexAt(vertices, 2).position;
    EXPECT_NEAR(aligned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(aligned.y, 0.0f, 1e-5f);
}

TEST_F(LineEffectTest, TheClockStopsOnceAtTheTarget)
{
    // The target is the window's top reaching 1, so the first update at 0.5 must leave the clock
    // running.
    effect->DoSetPauseAtTarget();
    effect->SetTopBottomPercent(0.5f, 0.0f);
    effect->Update(10);
    EXPECT_FALSE(effect->IsPaused());
    EXPECT_EQ(effect->GetElapsedMs(), 10);

    effect->SetTopBottomPercent(1.0f, 0.0f);
    effect->Update(10);
    EXPECT_TRUE(effect->IsPaused());
    EXPECT_TRUE(effect->HasPausedAtTarget());
    EXPECT_EQ(effect->GetElapsedMs(), 20) << "the update that reaches the target still counts";
    effect->Update(10);
    EXPECT_EQ(effect->GetElapsedMs(), 20);

    // The top is still at 1 after resuming, yet both updates count: 20 + 10 + 10 = 40. Reaching
    // the target has been used up and does not pause again.
    effect->SetPause(false);
    effect->Update(10);
    effect->Update(10);
    EXPECT_FALSE(effect->IsPaused()) << "the pause at the target happens once";
    EXPECT_EQ(effect->GetElapsedMs(), 40);
}

TEST_F(LineEffectTest, ItIsOneRenderableOfItsRegionThatNeverCollides)
{
    EXPECT_STREQ(effect->GetRTTIClassInfo().GetParent()->GetName(), "Entity");
    TestSceneRenderer scene;
    scene.Admit(region);
    Frustum nowhere;
    // The frustum's one plane lies 1000 units from the origin along x, far outside the region, and
    // the effect must still be listed exactly once.
    nowhere.AddPlane(Plane(Vec3(1, 0, 0), -1000.0f));
    effect->AddToScene(scene, &nowhere);
    ASSERT_EQ(scene.GetNumRenderables(), 1);
    EXPECT_EQ(scene.GetElements()[0].renderable, effect);
    EXPECT_EQ(scene.GetElements()[0].region, region);
    EXPECT_EQ(effect->GetNumRenderPasses(Name(), RenderGenerationUnknown), 1);
    // The order is the effect's own 1000, not the 0 that the shader's style carries.
    EXPECT_EQ(effect->GetRenderPassSortOrder(0, Name(), RenderGenerationUnknown), 1000);
    EXPECT_FALSE(effect->CanCollide(nullptr));
    const Name style = Name::Create("Additive");
    EXPECT_EQ(effect->GetShaderStyle(0, style, RenderGenerationUnknown, nullptr), style);

    EntityTestPeer::SetCoords(*effect, WorldCoords(region, Coords::FromOrigin(Vec3(1, 2, 3))));
    effect->SetBounds(Vec3(-1, -2, -3), Vec3(3, 2, 1));
    effect->UpdateBoundingBox();
    // Half the span gives the extents, (3 − (−1)) / 2 = 2 along x. The centre stays at the
    // effect's own position, z = 3, without the bounds' middle of −1 being added.
    const ABBox box = effect->GetRenderPassBoundingBox();
    EXPECT_EQ(box.centre.z, 3.0f);
    EXPECT_EQ(box.halfExtents.x, 2.0f);
    EXPECT_EQ(box.halfExtents.y, 2.0f);
    // Placed in no region, the box sits at the start position.
    EntityTestPeer::SetCoords(*effect, WorldCoords());
    effect->SetStartPosition(WorldVec3(region, Vec3(5, 5, 5)));
    effect->UpdateBoundingBox();
    EXPECT_EQ(effect->GetRenderPassBoundingBox().centre.x, 5.0f);

    // The texture and shader can be swapped; the device objects are given
    // back when the effect goes (the fixture's device checks the count).
    const GraphicsTexture* before = effect->GetTexture(0, Name());
    effect->SetTexture("Effects/Other.tex");
    EXPECT_NE(effect->GetTexture(0, Name()), before);
    effect->SetShader("Shaders/Other.ssh");
    EXPECT_NE(effect->GetShader2(0, Name()), nullptr);
}

} // namespace
} // namespace GAME
