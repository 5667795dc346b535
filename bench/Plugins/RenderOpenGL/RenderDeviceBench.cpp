// One-pixel quads through the OpenGL device (buffer, declaration, index
// buffer, texture, four registers, DrawIndexedPrimitives a quad) against the
// same draws issued as raw OpenGL calls on the same program and buffers, in
// one context under Xvfb and Mesa's software renderer.
//
// Two measures. "RenderDeviceFinished" ends every frame in glFinish and
// times the wall clock, so the software rasteriser's work is in it.
// "RenderDeviceCalls" times only the issuing thread's processor time while
// it makes the calls, and finishes (untimed) every few frames so that the
// queue stays short: the device's own cost per draw against raw GL's.
// Before timing, both sides draw one frame that must read back the same.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// Frames a "Calls" iteration issues before the untimed finish.
constexpr int kFramesPerFinish = 8;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The raw side: the program the device bound, and its register array.
struct RawSide
{
    const GlFunctions* gl = nullptr;
    GLint registersLocation = -1;

    explicit RawSide(Scene& scene) : gl(&scene.device->Gl())
    {
        // One draw through the device binds the program, vertex array,
        // buffers and texture; from then on only what a plain OpenGL
        // program would call.
        scene.DrawThroughDevice(0);
        GLint program = 0;
        gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        registersLocation = gl->glGetUniformLocation(static_cast<GLuint>(program), "VertexRegisters");
    }
    void Draw(int index) const
    {
        float registers[16];
        Scene::Registers(index, registers);
        gl->glUniform4fv(registersLocation, 4, registers);
        gl->glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
};

// A new frame on both sides: colour to black and depth to the far plane, so
// that every quad is drawn (they all lie at one depth).
void ClearFrame(const GlFunctions& gl)
{
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The frame `count` quads leave, read back after a clear to black.
template <typename DrawOne>
std::vector<uint8_t> ReadFrame(Scene& scene, int count, DrawOne draw)
{
    const GlFunctions& gl = scene.device->Gl();
    ClearFrame(gl);
    for (int index = 0; index < count; ++index)
        draw(index);
    gl.glFinish();
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    gl.glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Whether both sides draw the same frame, and it is not empty.
bool SidesAgree(Scene& scene, int count)
{
    scene.device->BeginFrame();
    const std::vector<uint8_t> ours = ReadFrame(scene, count, [&](int index) { scene.DrawThroughDevice(index); });
    RawSide raw(scene);
    const std::vector<uint8_t> theirs = ReadFrame(scene, count, [&](int index) { raw.Draw(index); });
    size_t oursLit = 0;
    for (size_t i = 0; i < ours.size(); i += 4)
        oursLit += ours[i] != 0;
    return oursLit > 0 && ours == theirs;
}

Scene* ReadyScene(benchmark::State& state)
{
    Scene* scene = OpenScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return nullptr;
    }
    if (!SidesAgree(*scene, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the device and raw GL drew different frames");
        return nullptr;
    }
    return scene;
}

void RenderDeviceFinished_Ours(benchmark::State& state)
{
    Scene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    const int count = static_cast<int>(state.range(0));
    const GlFunctions& gl = scene->device->Gl();
    for (auto _ : state) {
        scene->device->BeginFrame();
        ClearFrame(gl);
        for (int index = 0; index < count; ++index)
            scene->DrawThroughDevice(index);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void RenderDeviceFinished_Baseline(benchmark::State& state)
{
    Scene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    const int count = static_cast<int>(state.range(0));
    const RawSide raw(*scene);
    for (auto _ : state) {
        ClearFrame(*raw.gl);
        for (int index = 0; index < count; ++index)
            raw.Draw(index);
        raw.gl->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void RenderDeviceCalls_Ours(benchmark::State& state)
{
    Scene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    const int count = static_cast<int>(state.range(0));
    const GlFunctions& gl = scene->device->Gl();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int frame = 0; frame < kFramesPerFinish; ++frame) {
            scene->device->BeginFrame();
            ClearFrame(gl);
            for (int index = 0; index < count; ++index)
                scene->DrawThroughDevice(index);
        }
        state.SetIterationTime(ThreadSeconds() - start);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count * kFramesPerFinish);
}

void RenderDeviceCalls_Baseline(benchmark::State& state)
{
    Scene* scene = ReadyScene(state);
    if (scene == nullptr)
        return;
    const int count = static_cast<int>(state.range(0));
    const RawSide raw(*scene);
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int frame = 0; frame < kFramesPerFinish; ++frame) {
            ClearFrame(*raw.gl);
            for (int index = 0; index < count; ++index)
                raw.Draw(index);
        }
        state.SetIterationTime(ThreadSeconds() - start);
        raw.gl->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count * kFramesPerFinish);
}

} // namespace

BENCHMARK(RenderDeviceFinished_Ours)->Name("RenderDeviceFinished/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDeviceFinished_Baseline)->Name("RenderDeviceFinished/Baseline")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDeviceCalls_Ours)->Name("RenderDeviceCalls/Ours")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RenderDeviceCalls_Baseline)->Name("RenderDeviceCalls/Baseline")->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
