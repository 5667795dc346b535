// One frame of the player's HUD over the demo world, on the OpenGL device
// under Xvfb: the program started on the demo data set and entered into the
// world ("/play"), every one of the hero's 20 hot slots holding a potion, a
// message waiting in the dialog window, and the HUD drawn as the in-game
// screen draws it (toolbar, buttons, bars, portrait with the hero in it,
// compass, the shown bar's hot slots, the dialog). Against it, the same draws
// issued as raw OpenGL calls: the calls of one of our HUD frames are recorded
// (same textures, buffers, programs, uniform values and states) and the
// baseline replays them straight through the context's entry points.
//
// Two measures, as for the crate frame. "HudFrame" ends every frame in
// glFinish and times the wall clock, so the software rasteriser's work (the
// same on both sides) is in it. "HudFrameCalls" times only the issuing
// thread's processor time, finishing (untimed) after each frame: the HUD's
// widgets, the canvas and the device against the bare calls. Before timing,
// the program's frame must show a world that is not one flat colour, and our
// HUD frame and its replay must read back alike from the same cleared screen.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Display/Display.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/DemoUser.h"
#include "Main/App/Game.h"
#include "Main/App/MainEngine.h"
#include "Main/App/ProgramEntry.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Menus/MenuManager.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"
#include "Support/GlCallRecording.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"
#include "Support/XvfbDisplay.h"

namespace {

using namespace GAME;
using namespace GAME::bench;
namespace fs = std::filesystem;

const std::string kDemo = DEMO_DATA_DIR;
// The demo's screen, as its default settings give it.
constexpr int kHudBenchWidth = 1024;
constexpr int kHudBenchHeight = 768;

double HudBenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// The application object as the program makes it, its loop's passes
// reachable and no sleeps between them.
class HudBenchGame : public Game
{
public:
    using Game::RunPass;

protected:
    bool IsWindowActive() const override { return true; }
    void Sleep(int) override {}
};

struct HudScene
{
    // The display outlives the program's window.
    XvfbDisplay display;
    TempFolder folder;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    fs::path previousFolder;
    HudBenchGame* game = nullptr;
    std::string failure;

    bool Open()
    {
        if (!fs::is_directory(kDemo)) {
            failure = kDemo + " is missing: it is built by the target demo-data";
            return false;
        }
        // A new user of its own, the demo data set as the installation.
        const auto set = [this](const char* name, const std::string& value) {
            environment.push_back(std::make_unique<ScopedEnvironment>(name, value.c_str()));
        };
        set("HOME", folder.Path("home"));
        set("XDG_CONFIG_HOME", folder.Path("config"));
        set("XDG_DOCUMENTS_DIR", folder.Path("docs"));
        set("XDG_RUNTIME_DIR", folder.Path("run"));
        set("SDL_AUDIODRIVER", "dummy");
        for (const char* name : {"home", "config", "docs", "run"})
            fs::create_directories(folder.Path(name));
        if (!display.Start()) {
            failure = "no X display: " + display.GetFailure();
            return false;
        }
        Registry::SetFilePath(folder.Path("registry.txt"));
        Registry::WriteString(kBaseGameKey, kInstallLocationValue, kDemo);
        previousFolder = fs::current_path();
        fs::current_path(kDemo);

        static char program[] = "Main";
        static char play[] = "/play";
        static char* arguments[] = {program, play, nullptr};
        gEngine = new MainEngine();
        game = new HudBenchGame();
        gGame = game;
        GiveEngineUserPaths(*gEngine);
        if (!game->Initialize(2, arguments)) {
            failure = "the program did not start on the demo data set";
            return false;
        }
        if (gEngine->GetGraphicsEngine() == nullptr || gEngine->GetGraphicsEngine()->GetDeviceName() != "OpenGL") {
            failure = "the program did not start on the OpenGL device";
            return false;
        }
        // The loading screen takes the menus away once the hero is in the world.
        MenuManager* menus = game->GetMenuManager();
        const auto menusShown = [menus] {
            const Display& shown = gEngine->GetDisplay();
            for (int i = 0; i < shown.GetNumWidgets(); ++i)
                if (shown.GetWidget(i) == menus)
                    return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (menus != nullptr && menusShown() && game->GetExitCode() == 0 &&
               std::chrono::steady_clock::now() < deadline)
            game->RunPass();
        Player* hero = game->GetPlayer();
        if (hero == nullptr || !hero->IsInWorld() || game->GetInGameUI() == nullptr) {
            failure = "the program did not enter the demo world";
            return false;
        }
        // Every hot slot of both bars holds a potion (the player's slots 0-9 and 14-23).
        PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
        for (unsigned slot = 0; slot < 24; ++slot) {
            if (slot >= 10 && slot < 14)
                continue;
            const HotSlotOptionPotion potion(slot % 2 == 0 ? HotSlotOption::SLOT_TYPE_HEALTH_POTION
                                                           : HotSlotOption::SLOT_TYPE_MANA_POTION);
            slots.SetHotSlot(slot, &potion);
        }
        gGameEngine->GetDialogManager().AddDialog(0, true, 12, std::u16string(u"The road north is open."), false,
                                                  false);
        // The world settles (textures loaded, camera placed) and the HUD takes the slots and the message.
        for (int pass = 0; pass < 30; ++pass)
            game->RunPass();
        return true;
    }

    ~HudScene()
    {
        if (game != nullptr)
            EndBenchProgram(game);
        if (!previousFolder.empty())
            fs::current_path(previousFolder);
        LocalizationManager::Destroy();
        Registry::SetFilePath("");
    }

    GraphicsCanvas& Canvas() const { return *gEngine->GetGraphicsEngine()->GetCanvas(); }
    OpenGLRenderDevice& Device() const
    {
        return *static_cast<OpenGLRenderDevice*>(gEngine->GetGraphicsEngine()->GetRenderDevice());
    }
    GlFunctions& Table() const { return const_cast<GlFunctions&>(Device().Gl()); }
    UIPlayerHud& Hud() const { return *game->GetInGameUI()->GetPlayerHud(); }

    // The HUD's part of the in-game screen's frame: the whole screen as the
    // viewport, the default state, the HUD at (0, 0) and full alpha.
    void Frame()
    {
        GraphicsCanvas& canvas = Canvas();
        if (!canvas.BeginFrame())
            return;
        canvas.SetViewport(Viewport(0, 0, canvas.GetWidth(), canvas.GetHeight()));
        canvas.SetDefaultState();
        Hud().Render(canvas, Vec2(), 1.0f);
        canvas.EndFrame();
    }

    std::vector<Pixel> Read() const
    {
        std::vector<Pixel> pixels(static_cast<size_t>(kHudBenchWidth) * kHudBenchHeight);
        Device().Gl().glFinish();
        if (!gEngine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kHudBenchWidth,
                                                                              kHudBenchHeight))
            pixels.clear();
        return pixels;
    }
};

HudScene* OpenHudScene()
{
    static HudScene scene;
    static const bool opened = scene.Open();
    (void)opened;
    return &scene;
}

// Distinct colours in the world's part of the screen (above the portrait
// block): a drawn world has many, a cleared one a single colour.
size_t WorldColours(const std::vector<Pixel>& pixels)
{
    std::set<uint32_t> colours;
    for (int y = 40; y < 500; y += 7)
        for (int x = 40; x < 1000; x += 7) {
            const Pixel& p = pixels[static_cast<size_t>(y) * kHudBenchWidth + x];
            colours.insert((p.red >> 3) << 10 | (p.green >> 3) << 5 | (p.blue >> 3));
        }
    return colours.size();
}

// The recorded calls of one steady HUD frame, checked: our frame and its
// replay, each drawn on a screen cleared to one colour, read back alike. The
// HUD blends over what lies under it, so a frame drawn over its own last
// picture would not read back the same twice.
struct HudReplay
{
    Recording recording;
    bool checked = false;
    std::string failure;
};

void ClearHudBenchScreen(GraphicsCanvas& canvas)
{
    if (!canvas.BeginFrame())
        return;
    canvas.SetViewport(Viewport(0, 0, canvas.GetWidth(), canvas.GetHeight()));
    canvas.SetClearColor(Color(1.0f, 0.0f, 1.0f, 1.0f));
    canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
    canvas.EndFrame();
}

HudReplay& GetHudReplay(HudScene& scene)
{
    static HudReplay replay;
    if (replay.checked)
        return replay;
    replay.checked = true;
    // A whole program frame: the world with the HUD over it.
    scene.game->RunPass();
    const std::vector<Pixel> world = scene.Read();
    if (world.empty() || WorldColours(world) < 20) {
        replay.failure = "the screen shows no drawn world under the HUD";
        return replay;
    }
    for (int frame = 0; frame < 3; ++frame)
        scene.Frame();
    ClearHudBenchScreen(scene.Canvas());
    StartRecording(scene.Table(), replay.recording);
    scene.Frame();
    StopRecording(scene.Table(), replay.recording);
    const std::vector<Pixel> ours = scene.Read();
    if (!replay.recording.unreplayable.empty()) {
        replay.failure = "our HUD frame made " + replay.recording.unreplayable;
        return replay;
    }
    ClearHudBenchScreen(scene.Canvas());
    for (const auto& call : replay.recording.calls)
        call();
    const std::vector<Pixel> theirs = scene.Read();
    size_t drawn = 0;
    for (const Pixel& pixel : ours)
        drawn += !(pixel.red == 255 && pixel.green == 0 && pixel.blue == 255);
    if (ours.empty() || drawn < ours.size() / 20 ||
        std::memcmp(ours.data(), theirs.data(), ours.size() * sizeof(Pixel)) != 0)
        replay.failure = "our HUD frame and its replay read back differently, or the HUD drew nothing";
    // The timed frames draw over the world again.
    scene.game->RunPass();
    return replay;
}

HudScene* ReadyHud(benchmark::State& state, HudReplay** replay)
{
    HudScene* scene = OpenHudScene();
    if (!scene->failure.empty()) {
        state.SkipWithError(scene->failure.c_str());
        return nullptr;
    }
    *replay = &GetHudReplay(*scene);
    if (!(*replay)->failure.empty()) {
        state.SkipWithError((*replay)->failure.c_str());
        return nullptr;
    }
    return scene;
}

void HudFrame_Ours(benchmark::State& state)
{
    HudReplay* replay = nullptr;
    HudScene* scene = ReadyHud(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        scene->Frame();
        gl.glFinish();
    }
}

void HudFrame_Baseline(benchmark::State& state)
{
    HudReplay* replay = nullptr;
    HudScene* scene = ReadyHud(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        for (const auto& call : replay->recording.calls)
            call();
        gl.glFinish();
    }
    state.counters["calls"] = static_cast<double>(replay->recording.calls.size());
    state.counters["uploads"] = replay->recording.textureUploads;
    state.counters["uploadKiB"] = static_cast<double>(replay->recording.textureBytes) / 1024.0;
}

void HudFrameCalls_Ours(benchmark::State& state)
{
    HudReplay* replay = nullptr;
    HudScene* scene = ReadyHud(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        const double start = HudBenchThreadSeconds();
        scene->Frame();
        state.SetIterationTime(HudBenchThreadSeconds() - start);
        gl.glFinish();
    }
}

void HudFrameCalls_Baseline(benchmark::State& state)
{
    HudReplay* replay = nullptr;
    HudScene* scene = ReadyHud(state, &replay);
    if (scene == nullptr)
        return;
    const GlFunctions& gl = scene->Device().Gl();
    for (auto _ : state) {
        const double start = HudBenchThreadSeconds();
        for (const auto& call : replay->recording.calls)
            call();
        state.SetIterationTime(HudBenchThreadSeconds() - start);
        gl.glFinish();
    }
}

} // namespace

BENCHMARK(HudFrame_Ours)->Name("HudFrame/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(HudFrame_Baseline)->Name("HudFrame/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(HudFrameCalls_Ours)->Name("HudFrameCalls/Ours")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HudFrameCalls_Baseline)->Name("HudFrameCalls/Baseline")->UseManualTime()->Unit(benchmark::kMillisecond);
