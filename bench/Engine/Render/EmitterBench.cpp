// A frame of an emitter of 10,000 particles on the headless device: its
// update (curves read at each particle's age, integration, frames) and its
// render pass (vertices and indices written into the canvas's dynamic
// buffers), against a plain loop doing the same curve reads, integration and
// vertex and index writes over an array. Argument 0 times the wall clock,
// argument 1 only the calling thread's processor time (everything here runs
// on it), which a shared, busy machine does not disturb.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Render/Particles/Emitter.h"
#include "Engine/Render/Particles/EmitterData.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/World.h"
#include "Support/FakeClock.h"
#include "Support/TempFolder.h"
#include "Support/TestSceneRenderer.h"
#include "Support/WorldRegions.h"
#include "Writers/DdsWriter.h"
#include "Writers/SshWriter.h"
#include "Writers/TexWriter.h"

namespace {

using namespace GAME;

// Times one 16 ms step of a full particle emitter in two ways. Scene starts an engine on the
// "Null" device, writes the texture and shader files it needs, and runs frames until the emitter
// holds enough particles, then stops emission so that the timed frames only update and draw. The
// baseline needs no engine: it integrates an array of Plain and fills ordinary vertex and index
// memory. Both report their own measured time when the argument is not 0.
constexpr int kParticles = 10000;
constexpr int kStepMs = 16;

// Processor time used by the calling thread, which stands still while the thread is not running.
// Only the difference between two calls is meaningful.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The name may contain folders, so the parent path is created first. The temporary stream closes
// the file before the function returns.
void Write(const TempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path path = folder.Path("data/" + name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An engine on the headless device with the default particle texture and
// shader, and an emitter filled with 10,000 long-lived particles.
struct Scene
{
    // A constructor cannot return failure, so an early return leaves emitter null and Ready
    // reports it. Callers must check Ready before calling Frame.
    Scene()
    {
        Registry::SetFilePath(folder.Path("registry.txt"));
        engine = new Engine();
        gEngine = engine;
        engine->SetBaseUserPath(folder.Root().string());
        engine->SetLogPath(folder.Path("log/engine"));
        engine->SetDefaultSettingsPath(folder.Path("defaults.txt"));
        engine->SetNormalSettingsPath(folder.Path("options.txt"));
        engine->SetKeymapPath(folder.Path("keybindings.txt"));
        const std::vector<uint8_t> image = WriteSolidDds(4, 4, 255, 255, 255, 255, false);
        Write(folder, EmitterData::kDefaultTexture, WriteTex(15, {image, image, image, image}));
        std::filesystem::create_directories(folder.Path("data"));
        std::filesystem::create_directories(folder.Path("log"));
        files.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false);
        GraphicsEngineSettings settings;
        settings.deviceName = "Null";
        if (!engine->Initialize(nullptr, settings, false, false, &files, "install"))
            return;
        graphics = engine->GetGraphicsEngine();
        // The shader file is written after Initialize because its section is named after the
        // generation the running graphics engine reports.
        SshWriter file;
        file.BeginSection(graphics->GetGenerationName());
        file.AddParameters({{"objectToScreenMatrix", SshFloat4x4, 1, 0, 0}, {"baseTexture", SshDeviceTexture, 1, 0, 0}});
        file.AddConstants({{SshVertexProgram, 0, {}, "", {{0, 4, 0, 0}}, "vertex"}, {SshPixelProgram, 0, {}, "", {}, "pixel"}});
        file.AddStyles({{"emissiveStyle", 1000, 1, {{1, 0, 1, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}}}});
        Write(folder, EmitterData::kDefaultShader, file.GetBytes());
        region = AddLoadedRegion(world, "levels/bench.lvl", IntVec3(), ABBox(Vec3(), Vec3(100, 100, 100)));
        clock = std::make_unique<FakeClock>();
        ResetTimeSystem();
        InitializeTimeSystem();
        UnpauseGameTime();

        data.SetLoop(true);
        data.GetCurve(EmitterData::kRateCurve)->SetRange(100000.0f);
        data.GetCurve(EmitterData::kRateCurve)->SetFirstLastY(100000.0f, 100000.0f);
        // Far longer than the run, so particles do not expire and the count holds once emission
        // stops.
        data.SetFloat(EmitterData::kLifetimeFloat, 1e9f);
        data.GetCurve(EmitterData::kSpeedCurve)->SetFirstLastY(2.0f, 2.0f);
        data.GetCurve(EmitterData::kSpreadCurve)->SetFirstLastY(90.0f, 90.0f);
        emitter = std::make_unique<Emitter>(&data);
        // Fetched before the filling loop, since Frame skips drawing while the shader is null.
        shader = emitter->GetShader2(0, Name());
        // At most 20 frames, so an emitter that produces fewer than 500 particles a frame on
        // average stays below 10,000 and Ready returns false instead of the loop running forever.
        for (int i = 0; i < 20 && emitter->GetNumParticles() < kParticles; ++i)
            Frame();
        emitter->StopEmitting();
    }

    // The emitter goes first, while the engine still exists, and the device libraries are unloaded
    // only after the engine is deleted. The remaining members are destroyed after this body.
    ~Scene()
    {
        emitter.reset();
        clock.reset();
        delete engine;
        gEngine = nullptr;
        RenderDevice::UnloadLibraries();
        Registry::SetFilePath("");
    }

    bool Ready() const { return emitter != nullptr && emitter->GetNumParticles() >= kParticles && shader != nullptr; }

    void Frame()
    {
        // The clock moves before UpdateTime, so the emitter's update sees the new step. Stepping
        // by hand gives each frame the same 16 ms however long it takes to run.
        clock->Advance(kStepMs);
        UpdateTime();
        ABBox box;
        emitter->Update(WorldCoords(region), box, &data, nullptr);
        // End is called only after a successful Begin; otherwise the frame is an update without
        // drawing.
        if (shader == nullptr || !shader->Begin(0))
            return;
        pass.renderable = emitter.get();
        pass.styleIndex = 0;
        emitter->RenderPass(pass, Name(), *graphics->GetCanvas(), renderer);
        shader->End();
    }

    // Declared first and so destroyed last, after the file system that reads from it.
    TempFolder folder;
    FileSystem files;
    Engine* engine = nullptr;
    GraphicsEngine* graphics = nullptr;
    World world;
    Region* region = nullptr;
    std::unique_ptr<FakeClock> clock;
    // Declared before the emitter, which is constructed with its address, so it outlives it.
    EmitterData data;
    std::unique_ptr<Emitter> emitter;
    GraphicsShader2* shader = nullptr;
    RenderablePass pass;
    TestSceneRenderer renderer;
};

void EmitterFrame_Ours(benchmark::State& state)
{
    // Built on each call of this function but outside the timing loop, so filling the emitter is
    // not measured.
    Scene scene;
    if (!scene.Ready())
    {
        state.SkipWithError("the headless device or the particles are missing");
        return;
    }
    const bool processorTime = state.range(0) != 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        scene.Frame();
        // Must agree with the registration: argument 1 is registered with UseManualTime, which
        // needs a time set in each iteration.
        if (processorTime)
            state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

// The baseline's particle. It is filled by position from a braced list, so reordering the members
// means reordering that list too.
struct Plain
{
    float age, lifetime, rotation, size, stretch;
    int frame;
    Vec3 position, velocity;
    Color color;
};

void EmitterFrame_Baseline(benchmark::State& state)
{
    const EmitterData data;
    std::vector<Plain> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[static_cast<std::size_t>(i)] = {0.0f, 1e9f, 0.0f, 0.0f, 0.0f, 0, Vec3(), Vec3(0, 2, 0), Color()};
    // The loop below writes 17 floats, 68 bytes, for each of four corners, so
    // Emitter::kVertexBytes must be at least 68 for the buffer to hold them.
    std::vector<uint8_t> vertices(static_cast<std::size_t>(kParticles) * 4 * Emitter::kVertexBytes);
    std::vector<uint32_t> indices(static_cast<std::size_t>(kParticles) * 6);
    const float step = kStepMs * 0.001f;
    const bool processorTime = state.range(0) != 0;
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        for (Plain& p : particles)
        {
            p.age += step;
            const float x = p.age;
            p.size = data.Curve(5).GetYFast(x);
            p.stretch = data.Curve(17).GetYFast(x);
            // Position moves with the velocity from before this frame's changes to it below.
            p.position += p.velocity * step;
            // The curve's value is shifted by 360 to allow negative rates: a reading of 450 turns
            // the particle by 90 * 0.016 = 1.44 degrees.
            p.rotation += (data.Curve(4).GetYFast(x) - 360.0f) * step;
            p.velocity.y -= (data.Curve(8).GetYFast(x) - 5.0f) * step;
            // The damping is applied once per frame and is not scaled by the step.
            p.velocity = p.velocity * (1.0f - data.Curve(21).GetYFast(x));
            p.color = Color(data.Curve(1).GetYFast(x), data.Curve(2).GetYFast(x), data.Curve(3).GetYFast(x),
                            data.Curve(0).GetYFast(x));
            // Splits the lifetime into four equal parts: half way through gives 2, and the
            // remainder brings an age equal to the lifetime back to 0.
            p.frame = static_cast<int>(x / p.lifetime * 4.0f) % 4;
        }
        uint8_t* at = vertices.data();
        for (const Plain& p : particles)
            for (int corner = 0; corner < 4; ++corner)
            {
                // The two bits of corner give the corner coordinates: 0 to 3 become (0,0), (1,0),
                // (0,1) and (1,1). The factor on rotation turns degrees into radians.
                const float values[17] = {p.position.x, p.position.y, p.position.z, static_cast<float>(corner & 1),
                                          static_cast<float>(corner >> 1), 0, 1, 0, p.stretch, p.rotation * 0.017453292f,
                                          p.size, 0, 0, p.color.red, p.color.green, p.color.blue, p.color.alpha};
                std::memcpy(at, values, sizeof values);
                at += sizeof values;
            }
        for (uint32_t i = 0; i < static_cast<uint32_t>(kParticles); ++i)
        {
            // Two triangles share vertices v and v + 2. Particle 3 starts at vertex 12 and gets
            // indices 14, 13, 12 and 12, 15, 14.
            const uint32_t v = 4 * i;
            const uint32_t quad[6] = {v + 2, v + 1, v, v, v + 3, v + 2};
            std::memcpy(indices.data() + 6 * i, quad, sizeof quad);
        }
        // Keeps the compiler from dropping the buffer writes, which nothing else reads.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        if (processorTime)
            state.SetIterationTime(ThreadSeconds() - start);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

} // namespace

BENCHMARK(EmitterFrame_Ours)->Name("EmitterFrame/Ours")->Arg(0);
BENCHMARK(EmitterFrame_Baseline)->Name("EmitterFrame/Baseline")->Arg(0);
// Registered apart from argument 0 because UseManualTime applies to a whole registration.
BENCHMARK(EmitterFrame_Ours)->Name("EmitterFrame/Ours")->Arg(1)->UseManualTime();
BENCHMARK(EmitterFrame_Baseline)->Name("EmitterFrame/Baseline")->Arg(1)->UseManualTime();
