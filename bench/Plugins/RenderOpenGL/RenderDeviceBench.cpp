// One-pixel quads through the OpenGL device (buffer, declaration, index
// buffer, texture, four registers, DrawIndexedPrimitives a quad) against the
// same draws issued as raw OpenGL calls on the same program and buffers, in
// one context under Xvfb and Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "Engine/Platform/SdlWindow.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"
#include "Support/XvfbDisplay.h"

namespace {

using namespace GAME;

constexpr int kSide = 64;

const char* const kVertexShader = R"(#version 330 core
in vec3 Position;
uniform vec4 VertexRegisters[256];
out vec2 texCoord;
void main()
{
    // Registers 0 and 1 place the quad, 2 and 3 map its texture.
    gl_Position = vec4(Position.xy * VertexRegisters[0].xy + VertexRegisters[1].xy, 0.5, 1.0);
    texCoord = Position.xy * VertexRegisters[2].xy + VertexRegisters[3].xy;
}
)";

const char* const kPixelShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D Texture0;
out vec4 color;
void main()
{
    color = texture(Texture0, texCoord);
}
)";

// One device, window and display for the whole program.
struct Scene
{
    XvfbDisplay display;
    SdlWindow window;
    std::unique_ptr<OpenGLRenderDevice> device;
    RenderVertexBuffer* vertices = nullptr;
    RenderIndexBuffer* indices = nullptr;
    RenderVertexDeclaration* declaration = nullptr;
    RenderTexture* texture = nullptr;
    RenderVertexShader* vertexShader = nullptr;
    RenderPixelShader* pixelShader = nullptr;
    std::string failure;

    bool Open()
    {
        if (!display.Start()) {
            failure = "no X display: " + display.GetFailure();
            return false;
        }
        if (!window.Create("bench", 0, 0, kSide, kSide, WindowFrameBorderless, nullptr)) {
            failure = "no window";
            return false;
        }
        device = std::make_unique<OpenGLRenderDevice>(nullptr);
        RenderDeviceSettings settings;
        settings.width = kSide;
        settings.height = kSide;
        if (!device->Initialize() || device->CreatePrimarySurface(window.GetHandle(), settings) == nullptr) {
            failure = "no OpenGL 3.3 context";
            return false;
        }
        const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        vertices = device->CreateVertexBuffer(RenderVertexBufferStatic, sizeof(corners));
        std::memcpy(vertices->Lock(0, 0, 0), corners, sizeof(corners));
        vertices->Unlock();
        const uint16_t order[] = {0, 1, 2, 2, 1, 3};
        indices = device->CreateIndexBuffer(6, 2);
        std::memcpy(indices->Lock(), order, sizeof(order));
        indices->Unlock();
        const RenderVertexElement element{0, RenderVertexUsagePosition, RenderVertexFloat3};
        declaration = device->CreateVertexDeclaration(&element, 1);
        const uint8_t texels[] = {200, 100, 50, 255};
        texture = device->CreateTextureRGBA(1, 1, texels, false, false);
        vertexShader = device->CreateVertexShader(kVertexShader, static_cast<int>(std::strlen(kVertexShader)));
        pixelShader = device->CreatePixelShader(kPixelShader, static_cast<int>(std::strlen(kPixelShader)));
        if (vertexShader == nullptr || pixelShader == nullptr || texture == nullptr) {
            failure = "shaders or texture not made";
            return false;
        }
        device->BeginFrame();
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        return true;
    }

    // Registers of the quad at pixel `index` of the frame.
    static void Registers(int index, float* registers)
    {
        const float pixel = 2.0f / kSide;
        const float x = static_cast<float>(index % kSide);
        const float y = static_cast<float>((index / kSide) % kSide);
        const float values[16] = {pixel, pixel, 0, 0, -1.0f + x * pixel, -1.0f + y * pixel, 0, 0,
                                  1, 1, 0, 0, 0, 0, 0, 0};
        std::memcpy(registers, values, sizeof(values));
    }

    void DrawThroughDevice(int index)
    {
        float registers[16];
        Registers(index, registers);
        device->SetVertexBuffer(0, vertices, 0, 12);
        device->SetVertexDeclaration(declaration);
        device->SetIndexBuffer(indices);
        device->SetTexture(0, texture);
        device->SetVertexShaderConstants(0, registers, 4);
        device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
    }
};

Scene* OpenScene()
{
    static Scene scene;
    static const bool opened = scene.Open();
    (void)opened;
    return &scene;
}

void RenderDeviceQuads_Ours(benchmark::State& state)
{
    Scene* scene = OpenScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const GlFunctions& gl = scene->device->Gl();
    for (auto _ : state) {
        scene->device->BeginFrame();
        for (int index = 0; index < count; ++index)
            scene->DrawThroughDevice(index);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void RenderDeviceQuads_Baseline(benchmark::State& state)
{
    Scene* scene = OpenScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const GlFunctions& gl = scene->device->Gl();
    // One draw through the device binds the program, vertex array, buffers
    // and texture; from then on only what a plain OpenGL program would call.
    scene->DrawThroughDevice(0);
    GLint program = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint registersLocation = gl.glGetUniformLocation(static_cast<GLuint>(program), "VertexRegisters");
    for (auto _ : state) {
        for (int index = 0; index < count; ++index) {
            float registers[16];
            Scene::Registers(index, registers);
            gl.glUniform4fv(registersLocation, 4, registers);
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(RenderDeviceQuads_Ours)->Name("RenderDevice/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDeviceQuads_Baseline)->Name("RenderDevice/Baseline")->Arg(1000)->Unit(benchmark::kMillisecond);
