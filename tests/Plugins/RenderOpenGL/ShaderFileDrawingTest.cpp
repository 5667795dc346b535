// A shader file written by the test, loaded by the engine's graphics engine on
// the OpenGL device and drawn for real; the pixels are read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/OpenGLEngineFixture.h"
#include "Writers/SshWriter.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// An even size, so that the edge at the middle of clip space falls between pixels 3 and 4 and no
// pixel is half covered.
constexpr int kSize = 8;

// Scales and moves the square by vertex register 0.
const char* const kPlacingVertexProgram = R"(#version 330 core
in vec3 Position;
uniform vec4 VertexRegisters[256];
void main()
{
    gl_Position = vec4(Position.xy * VertexRegisters[0].xy + VertexRegisters[0].zw, 0.5, 1.0);
}
)";

// Writes the register out unchanged, so a wrong colour in the frame points at how the register was
// filled and not at shader arithmetic.
const char* const kColorPixelProgram = R"(#version 330 core
uniform vec4 PixelRegisters[224];
out vec4 color;
void main()
{
    color = PixelRegisters[0];
}
)";

// Parameter 0 "color" feeds pixel register 0; constant 2 places the square
// over the left half of the frame.
std::vector<uint8_t> ColorShaderFile(const std::string& generation)
{
    SshWriter writer;
    // A section for another card comes first and must be skipped.
    writer.BeginSection("SomeOtherCard");
    // This section's one style is not called "Flat", so a loader that took the first section it
    // met would fail the style lookup in the test.
    writer.AddStyles({{"Wrong", 0, 1, {}}});
    writer.BeginSection(generation);
    writer.AddParameters({{"color", SshFloat4, 1, 0, 0}});
    // A binding gives the register, the register count, the source (1 for a constant, 0 for a
    // parameter) and the index there. The vertex program's {0, 1, 1, 2} fills register 0 from
    // constant 2: scale (0.5, 1), offset (-0.5, 0). So x from -1 to 1 becomes -1 to 0 while y
    // stays as it is, which is the left half of the frame.
    writer.AddConstants({
        {SshVertexProgram, 0, {}, "", {{0, 1, 1, 2}}, kPlacingVertexProgram},
        {SshPixelProgram, 0, {}, "", {{0, 1, 0, 0}}, kColorPixelProgram},
        {SshFloat4, 0, {0.5f, 1.0f, -0.5f, 0.0f}, "", {}, ""},
    });
    // The last number of a state is an index into the constants above: 0 is the vertex program and
    // 1 the pixel program. Reordering the constants means changing these too.
    writer.AddStyles({{"Flat", 0, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}}}});
    return writer.GetBytes();
}

class ShaderFileDrawingTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override { SetUpWindow("Shader file test", kSize, kSize); }
};

TEST_F(ShaderFileDrawingTest, ParameterColourReachesThePixelsThroughPixelRegisterZero)
{
    ASSERT_TRUE(StartOpenGL());
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    RenderDevice* device = graphics->GetRenderDevice();
    ASSERT_EQ(device->GetWidth(), kSize);

    const std::vector<uint8_t> file = ColorShaderFile(graphics->GetGenerationName());
    WriteData("Shaders/Color.ssh", file);
    GraphicsShader2* shader = graphics->LoadShader2("Shaders/Color.ssh");
    ASSERT_NE(shader, nullptr);
    const int style = shader->FindStyleByName(Name::Create("Flat"));
    ASSERT_EQ(style, 0);

    // A square over all of clip space, as two triangles.
    const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    // Four corners of three floats make 48 bytes, 12 for each vertex; the same 12 is the stride
    // passed to SetVertexBuffer.
    RenderVertexBuffer* vertices = device->CreateVertexBuffer(RenderVertexBufferStatic, sizeof(corners));
    ASSERT_NE(vertices, nullptr);
    std::memcpy(vertices->Lock(0, sizeof(corners), 0), corners, sizeof(corners));
    vertices->Unlock();
    RenderIndexBuffer* indices = device->CreateIndexBuffer(6, 2);
    // Both triangles use the edge between corners 1 and 2 and wind counter-clockwise, so they meet
    // without a gap and face the same way.
    const uint16_t order[] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices->Lock(), order, sizeof(order));
    indices->Unlock();
    // A position at offset 0 is the whole vertex, matching the one input of the vertex program.
    const RenderVertexElement element{0, RenderVertexUsagePosition, RenderVertexFloat3};
    RenderVertexDeclaration* declaration = device->CreateVertexDeclaration(&element, 1);
    ASSERT_NE(declaration, nullptr);

    ASSERT_TRUE(device->BeginFrame());
    device->SetClearColor(Color(0, 0, 0, 1));
    device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    ASSERT_TRUE(shader->Begin(static_cast<unsigned>(style)));
    // The colour is set between Begin and Render, ahead of the draw. Green differs from the black
    // clear colour in a single channel, so red and blue must stay 0 over the whole frame.
    ASSERT_TRUE(shader->SetFloat4(Name::Create("color"), 0, 0.0f, 1.0f, 0.0f, 1.0f));
    shader->Render("square");
    device->SetVertexBuffer(0, vertices, 0, 12);
    device->SetVertexDeclaration(declaration);
    device->SetIndexBuffer(indices);
    // Four vertices and two triangles, read from the start of both buffers.
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
    shader->End();

    std::vector<Pixel> pixels(kSize * kSize);
    ASSERT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel& p = pixels[static_cast<size_t>(y) * kSize + x];
            // Columns 0 to 3 are green and 4 to 7 keep the clear colour, so the test sees the
            // placing constant as well as the colour parameter.
            const bool left = x < kSize / 2;
            EXPECT_NEAR(p.red, 0, 2) << x << "," << y;
            EXPECT_NEAR(p.green, left ? 255 : 0, 2) << x << "," << y;
            EXPECT_NEAR(p.blue, 0, 2) << x << "," << y;
        }
    device->EndFrame();

    // The buffers and the declaration are destroyed after EndFrame, when the frame that drew from
    // them is finished.
    device->DestroyVertexBuffer(vertices);
    device->DestroyIndexBuffer(indices);
    device->DestroyVertexDeclaration(declaration);
    graphics->UnloadShader2(shader);
}

} // namespace
} // namespace GAME
