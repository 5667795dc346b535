// The deformation lattice: its shader parameters and its debug lines, drawn
// on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/FFDGizmo.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Writers/SshWriter.h"

namespace GAME {
namespace {

// Runs a gizmo against a real shader object on the headless device. The shader stays begun for the
// whole test, so a test can call SetShaderParameters at once and read back what was set through
// Element and Scalar.
class FFDGizmoTest : public EngineFixture
{
protected:
    // Each file is written before the step that uses it. The lattice shader can only be written
    // after Initialize, because its section must carry the generation name that the running engine
    // reports.
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        WriteData("Shaders/Basic.ssh", WritePrimitiveShaderFileForEveryGeneration());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        graphics = engine->GetGraphicsEngine();

        SshWriter writer;
        writer.BeginSection(graphics->GetGenerationName());
        writer.AddParameters({{"ffdExponent", SshFloat, 1, 0, 0},
                              {"ffdIdleFrequency", SshFloat, 1, 0, 0},
                              {"ffdIdleAmplitude", SshFloat, 1, 0, 0},
                              {"FFDBase", SshFloat3, 8, 0, 0},
                              {"FFDDelta", SshFloat3, 8, 0, 0}});
        writer.AddStyles({{"normal", 0, 1, {}}});
        WriteData("Shaders/Ffd.ssh", writer.GetBytes());
        shader = graphics->LoadShader2("Shaders/Ffd.ssh");
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->Begin(0));
    }

    // The shader was loaded through the engine, so it is ended before the engine goes down. The
    // device control is reset last, which also clears what the shutdown recorded.
    void TearDown() override
    {
        shader->End();
        EngineFixture::TearDown();
        control->Reset();
    }

    // Values are kept four floats to an element, even for a three-float parameter, so element 7
    // needs 32 floats. A parameter that was not set, or is too short, gives -999 in each axis,
    // which fails the comparison instead of reading past the end.
    Vec3 Element(const char* name, unsigned element) const
    {
        const GraphicsShader2::Value* value = shader->GetSetValue(Name::Create(name));
        if (value == nullptr || value->floats.size() < (element + 1) * 4)
            return Vec3(-999, -999, -999);
        const float* at = value->floats.data() + element * 4;
        return Vec3(at[0], at[1], at[2]);
    }
    float Scalar(const char* name) const { return Element(name, 0).x; }

    FakeClock clock;
    NullDeviceControl* control = nullptr;
    GraphicsEngine* graphics = nullptr;
    GraphicsShader2* shader = nullptr;
};

TEST_F(FFDGizmoTest, LatticeParametersFollowTheCornersAndTheirOffsets)
{
    const ABBox box(Vec3(1, 2, 3), Vec3(1, 2, 3));
    Vec3 corners[8];
    box.GetCorners(corners);
    FFDGizmo gizmo;
    // A new gizmo has exponent 4; after SetFFDDefault the shader receives 6.
    EXPECT_EQ(gizmo.GetFFDExponent(), 4.0f);
    gizmo.SetFFDDefault(box);
    gizmo.OffsetFFDControlPoint(3, Vec3(0, 1, 0));
    // Corners outside the lattice are ignored.
    gizmo.OffsetFFDControlPoint(8, Vec3(5, 5, 5));
    gizmo.SetFFDControlPoint(-1, Vec3(5, 5, 5));
    gizmo.SetFFDBasePoint(8, Vec3(5, 5, 5));
    // Reading a corner that does not exist gives a zero vector, although two of the ignored calls
    // tried to put (5, 5, 5) at index 8.
    EXPECT_EQ(gizmo.GetFFDControlPoint(8), Vec3());
    gizmo.SetShaderParameters(*shader);

    EXPECT_EQ(Scalar("ffdExponent"), 6.0f);
    EXPECT_EQ(Scalar("ffdIdleAmplitude"), 0.2f);
    for (unsigned i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        // The base array holds the undisturbed corners and the delta array how far each control
        // point was moved, so only corner 3 has a delta other than zero.
        EXPECT_EQ(Element("FFDBase", i), corners[i]);
        EXPECT_EQ(Element("FFDDelta", i), i == 3 ? Vec3(0, 1, 0) : Vec3());
    }
}

TEST_F(FFDGizmoTest, IdlePhaseAdvancesByTheUpdateTimeOnEveryCall)
{
    // The phase step uses the engine's update time, so the clock has to move and the engine update
    // before the gizmo is asked for its parameters.
    clock.Advance(18);
    engine->Update(nullptr, false);
    ASSERT_EQ(engine->GetUpdateTime(), 18);
    FFDGizmo gizmo;
    gizmo.SetShaderParameters(*shader);
    // 18 / 9000 × (1 + 20 × 0.2).
    EXPECT_NEAR(gizmo.GetIdlePhase(), 0.01f, 1e-6f);
    EXPECT_NEAR(Scalar("ffdIdleFrequency"), 0.01f, 1e-6f);
    // The engine is not updated again, so the same 18 counts a second time. The factor is now 1 +
    // 20 × (0.2 + 0.3) = 11, and the phase goes from 0.01 to 0.032.
    gizmo.SetFFDFrequency(0.3f);
    gizmo.SetShaderParameters(*shader);
    EXPECT_NEAR(gizmo.GetIdlePhase(), 0.01f + 0.002f * 11.0f, 1e-6f);
}

TEST_F(FFDGizmoTest, DebugLatticeIsTwelveGreenThenTwelveRedLines)
{
    const ABBox box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    Vec3 corners[8];
    box.GetCorners(corners);
    FFDGizmo gizmo;
    gizmo.SetFFDDefault(box);
    gizmo.OffsetFFDControlPoint(6, Vec3(0, 2, 0));
    gizmo.RenderDebugFFD();
    DebugRenderManager* manager = DebugRenderManager::Get();
    EXPECT_EQ(manager->GetQueuedCount(), 24u);

    // Drops the calls recorded so far, so that the single draw found below is the one made by
    // Flush.
    control->ClearCalls();
    manager->Flush(*graphics->GetCanvas(), nullptr, Camera(), Viewport(0, 0, 320, 200));
    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].values[0], 3);
    const std::vector<DrawnVertex> vertices = VerticesOf(draws[0]);
    // Two lattices of 12 lines with two vertices each.
    ASSERT_EQ(vertices.size(), 48u);
    // Two rings of four corners, then the four lines that join corner i to corner i + 4.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int lattice = 0; lattice < 2; ++lattice)
        for (int e = 0; e < 12; ++e)
        {
            SCOPED_TRACE(lattice * 12 + e);
            // The green lattice fills vertices 0 to 23 and the red one 24 to 47. Red edge 10, from
            // corner 2 to corner 6, is at vertices 44 and 45.
            const DrawnVertex& from = vertices[static_cast<size_t>(lattice * 24 + e * 2)];
            const DrawnVertex& to = vertices[static_cast<size_t>(lattice * 24 + e * 2 + 1)];
            // Only the red lattice shows the moved control points. The lift applies to the ends
            // that touch corner 6, which are in edges 5, 6 and 10; the green lattice stays on the
            // base corners.
            const Vec3 lift = lattice == 1 ? Vec3(0, 2, 0) : Vec3();
            EXPECT_EQ(from.position, corners[edges[e][0]] + (edges[e][0] == 6 ? lift : Vec3()));
            EXPECT_EQ(to.position, corners[edges[e][1]] + (edges[e][1] == 6 ? lift : Vec3()));
            EXPECT_EQ(from.green, lattice == 0 ? 255 : 0);
            EXPECT_EQ(from.red, lattice == 0 ? 0 : 255);
        }
}

} // namespace
} // namespace GAME
