// A frame of the normal renderer on the OpenGL device under Xvfb: 400 crates
// of the demo data set in a grid, lit by a directional light, with shadows
// off (argument 0) and on (argument 1), against the same draws issued as raw
// OpenGL calls: the OpenGL calls of one of our frames are recorded (same
// buffers, programs, textures, uniform values, targets and states) and the
// baseline replays them straight through the context's entry points.
//
// Two measures, as for the device's own benchmark. "CrateFrame" ends every
// frame in glFinish and times the wall clock, so the software rasteriser's
// work (the same on both sides) is in it. "CrateFrameCalls" times only the
// issuing thread's processor time, finishing (untimed) after each frame:
// the scene building, sorting and device work of our frame against the bare
// calls. Before timing, both sides must read back the same, non-empty frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Models/Actor.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"
#include "Support/GlCallRecording.h"
#include "Support/TempFolder.h"
#include "Support/WorldRegions.h"
#include "Support/XvfbDisplay.h"
#include "Writers/ArzWriter.h"

namespace {

using namespace GAME;
using namespace GAME::bench;

const std::string kDemo = DEMO_DATA_DIR;
constexpr int kSize = 256;
constexpr int kGrid = 20; // 400 crates
constexpr float kSpacing = 2.5f;
// Record paths are kept lowercase in a database, as the data builder writes them.
const char* const kCrateRecord = "records/bench/crate.dbr";

// A database holding the one record the benchmark places.
std::vector<uint8_t> CrateDatabase()
{
    ArzWriter writer;
    writer.AddRecord("records\\bench\\crate.dbr", ArzRecord(writer)
                                                     .Strings("Class", {"Actor"})
                                                     .Strings("mesh", {"Meshes/Demo/Crate.msh"})
                                                     .Reals("actorRadius", {0.7f})
                                                     .Reals("actorHeight", {1.0f})
                                                     .Bools("castsShadows", {1}));
    return writer.Build();
}

// ---------------------------------------------------------------------------
// The scene.

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

struct Scene
{
    XvfbDisplay display;
    TempFolder folder;
    FileSystem files;
    SdlWindow window;
    Engine* engine = nullptr;
    GraphicsEngine* graphics = nullptr;
    World world;
    Region* region = nullptr;
    Camera camera;
    Viewport viewport;
    std::string failure;
    // Outlives the engine, whose table depot reads from it.
    std::vector<uint8_t> databaseBytes;
    DatabaseArchive database;

    bool Open()
    {
        if (!std::filesystem::is_directory(kDemo)) {
            failure = kDemo + " is missing: it is built by the target demo-data";
            return false;
        }
        if (!display.Start()) {
            failure = "no X display: " + display.GetFailure();
            return false;
        }
        std::filesystem::create_directories(folder.Path("log"));
        std::filesystem::copy_file(kDemo + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                                   std::filesystem::copy_options::overwrite_existing);
        Registry::SetFilePath(folder.Path("registry.txt"));
        engine = new Engine();
        gEngine = engine;
        engine->SetBaseUserPath(folder.Root().string());
        engine->SetLogPath(folder.Path("log/engine"));
        engine->SetDefaultSettingsPath(folder.Path("defaults.txt"));
        engine->SetNormalSettingsPath(folder.Path("options.txt"));
        engine->SetKeymapPath(folder.Path("keybindings.txt"));
        files.AddSource(FileSystem::PartitionBase, kDemo + "/Database", nullptr, false, false, false);
        files.AddSource(FileSystem::PartitionBase, kDemo + "/Resources", nullptr, false, true, false);
        if (!window.Create("crates", 0, 0, kSize, kSize, WindowFrameBorderless, nullptr)) {
            failure = "no window";
            return false;
        }
        GraphicsEngineSettings settings;
        settings.deviceName = "OpenGL";
        settings.width = kSize;
        settings.height = kSize;
        settings.forceWindowed = true;
        if (!engine->Initialize(window.GetHandle(), settings, false, false, &files, "install")) {
            failure = "the engine did not start on OpenGL";
            return false;
        }
        graphics = engine->GetGraphicsEngine();
        engine->GetOptions()->SetBool(Options::shadows, true);
        databaseBytes = CrateDatabase();
        if (!database.Load(databaseBytes.data(), static_cast<uint32_t>(databaseBytes.size()), false)) {
            failure = "the crate's record did not load";
            return false;
        }
        ObjectManager::Get()->GetTableDepot().ClearCache();
        ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(&database);
        const float half = kGrid * kSpacing * 0.5f;
        region = AddLoadedRegion(world, "levels/crates.lvl", IntVec3(), ABBox(Vec3(), Vec3(64, 32, 64)));
        for (int row = 0; row < kGrid && region != nullptr; ++row)
            for (int column = 0; column < kGrid; ++column) {
                const Vec3 at(-half + kSpacing * (column + 0.5f), 0.0f, -half + kSpacing * (row + 0.5f));
                Actor* crate = ObjectManager::Get()->CreateObjectFromFile<Actor>(kCrateRecord, 0, true);
                if (crate == nullptr || !region->AddEntity(crate, WorldCoords(region, Coords::FromOrigin(at)), true)) {
                    failure = "a crate could not be placed";
                    return false;
                }
                crate->Update(10);
            }
        if (region == nullptr) {
            failure = "no region";
            return false;
        }
        camera.SetCoords(Coords::LookAt(Vec3(0, 30, -38), Vec3(0, 0, -2), Vec3(0, 1, 0)));
        viewport = Viewport(0, 0, kSize, kSize);
        return true;
    }

    ~Scene()
    {
        if (engine != nullptr) {
            std::vector<Object*> remaining;
            ObjectManager::Get()->GetObjectList(remaining);
            for (Object* object : remaining)
                ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
            ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
            ObjectManager::Get()->GetTableDepot().ClearCache();
            ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
            delete engine;
            gEngine = nullptr;
            RenderDevice::UnloadLibraries();
            Registry::SetFilePath("");
        }
        window.Destroy();
    }

    OpenGLRenderDevice& Device() const { return *static_cast<OpenGLRenderDevice*>(graphics->GetRenderDevice()); }
    GlFunctions& Table() const { return const_cast<GlFunctions&>(Device().Gl()); }

    // One frame as the in-game view draws it: a renderer made for the frame,
    // its viewer and light, the scene built and drawn.
    void Frame(bool shadows)
    {
        GraphicsNormalRenderer renderer;
        renderer.SetViewer(region, camera, viewport, camera.GetFrustum(viewport));
        renderer.SetSkyAmbientColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
        renderer.SetGroundAmbientColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
        renderer.SetBackgroundColor(Color(0.0f, 0.0f, 0.3f, 1.0f));
        renderer.EnableShadows(shadows);
        GraphicsLight sun;
        sun.SetType(GraphicsLight::Global);
        sun.SetColor(Color(0.8f, 0.8f, 0.8f, 1.0f));
        sun.SetCastsShadows(true);
        sun.SetObjectToWorldCoords(
            WorldCoords(region, Coords::FromDirection(Vec3(), Vec3(0.3f, 1.0f, 0.8f).Unit(), Vec3(0, 1, 0))));
        renderer.AddLight(sun);
        renderer.BuildScene(false);
        GraphicsCanvas& canvas = *graphics->GetCanvas();
        if (!canvas.BeginFrame())
            return;
        renderer.Render(canvas, false, false);
        canvas.EndFrame();
    }

    std::vector<Pixel> Read() const
    {
        std::vector<Pixel> pixels(static_cast<size_t>(kSize) * kSize);
        Device().Gl().glFinish();
        if (!graphics->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kSize, kSize))
            pixels.clear();
        return pixels;
    }
};

Scene* OpenScene()
{
    static Scene scene;
    static const bool opened = scene.Open();
    (void)opened;
    return &scene;
}

// The recorded calls of one steady frame with shadows off and on: several
// frames are drawn first, so that every resource, target and program exists
// and the frame starts in the state its own end leaves.
struct Replay
{
    Recording recording;
    bool checked = false;
    std::string failure;
};

Replay& ReplayOf(Scene& scene, bool shadows)
{
    static Replay replays[2];
    Replay& replay = replays[shadows ? 1 : 0];
    if (replay.checked)
        return replay;
    replay.checked = true;
    for (int frame = 0; frame < 4; ++frame)
        scene.Frame(shadows);
    const std::vector<Pixel> before = scene.Read();
    StartRecording(scene.Table(), replay.recording);
    scene.Frame(shadows);
    StopRecording(scene.Table(), replay.recording);
    const std::vector<Pixel> ours = scene.Read();
    if (!replay.recording.unreplayable.empty()) {
        replay.failure = "our frame made " + replay.recording.unreplayable;
        return replay;
    }
    // The frame from a cleared picture: both sides must draw it again alike.
    const GlFunctions& gl = scene.Device().Gl();
    gl.glClearColor(1, 0, 1, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& call : replay.recording.calls)
        call();
    const std::vector<Pixel> theirs = scene.Read();
    size_t lit = 0;
    for (const Pixel& pixel : ours)
        lit += pixel.red > 16 || pixel.green > 16;
    if (ours.empty() || lit < ours.size() / 10 || std::memcmp(ours.data(), theirs.data(), ours.size() * sizeof(Pixel)) != 0 ||
        std::memcmp(ours.data(), before.data(), ours.size() * sizeof(Pixel)) != 0)
        replay.failure = "our frame and its replay read back differently, or show no crates";
    return replay;
}

Scene* Ready(benchmark::State& state, Replay** replay)
{
    Scene* scene = OpenScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return nullptr;
    }
    *replay = &ReplayOf(*scene, state.range(0) != 0);
    if (!(*replay)->failure.empty()) {
        state.SkipWithError((*replay)->failure.c_str());
        return nullptr;
    }
    return scene;
}

void CrateFrame_Ours(benchmark::State& state)
{
    Replay* replay = nullptr;
    Scene* scene = Ready(state, &replay);
    if (scene == nullptr)
        return;
    const bool shadows = state.range(0) != 0;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        scene->Frame(shadows);
        gl.glFinish();
    }
}

void CrateFrame_Baseline(benchmark::State& state)
{
    Replay* replay = nullptr;
    Scene* scene = Ready(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        for (const auto& call : replay->recording.calls)
            call();
        gl.glFinish();
    }
    state.counters["calls"] = static_cast<double>(replay->recording.calls.size());
}

void CrateFrameCalls_Ours(benchmark::State& state)
{
    Replay* replay = nullptr;
    Scene* scene = Ready(state, &replay);
    if (scene == nullptr)
        return;
    const bool shadows = state.range(0) != 0;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        scene->Frame(shadows);
        state.SetIterationTime(ThreadSeconds() - start);
        gl.glFinish();
    }
}

void CrateFrameCalls_Baseline(benchmark::State& state)
{
    Replay* replay = nullptr;
    Scene* scene = Ready(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (const auto& call : replay->recording.calls)
            call();
        state.SetIterationTime(ThreadSeconds() - start);
        gl.glFinish();
    }
}

} // namespace

BENCHMARK(CrateFrame_Ours)->Name("CrateFrame/Ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CrateFrame_Baseline)->Name("CrateFrame/Baseline")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CrateFrameCalls_Ours)->Name("CrateFrameCalls/Ours")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CrateFrameCalls_Baseline)
    ->Name("CrateFrameCalls/Baseline")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
