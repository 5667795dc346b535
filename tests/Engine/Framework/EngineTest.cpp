/*
 * Brings an engine up, runs frames and shuts it down, checking which services it calls, in what
 * order, and what state it leaves. Most tests use a fixture that supplies the engine, a scratch
 * folder and the Initialize and Frame helpers. A RecordingCalls object collects the names reported
 * through TraceEngineCall, by the services and by the tracing helper classes here, and a test
 * compares the whole list, a filtered part or a count. Where set-up calls should stay out, the
 * recorder is created after them or cleared. Tests that change the main thread, the resolver, the
 * assert settings or the current folder restore them, because these are shared by the whole
 * process.
 */
#include "Engine/Framework/Engine.h"
#include "Engine/Diagnostics/ProfilerWidget.h"
#include "Engine/Diagnostics/StatisticsWidget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Audio/Jukebox.h"
#include "Engine/World/Entity.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Options.h"
#include "Engine/Core/SingletonManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordResourceResolver.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/NetworkStatsDisplay.h"
#include "Engine/Scene/RenderDebugger.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/ResetObject.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/World/MapChunkCallback.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Writers/ArzWriter.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Support/RecordingCalls.h"
#include "Support/ScriptedInput.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

using EngineTest = EngineFixture;

// Records reach the graphics and effect services only through the resolver the engines
// install: it stays while any engine lives and goes with the last one.
TEST(EngineRecordResources, ResolverLivesAsLongAsAnyEngine)
{
    // The installed resolver is shared by the process, so the one found on entry is kept and the
    // slot emptied. What the checks then see can only come from the two engines made here, and the
    // old one goes back in at the end.
    RecordResourceResolver* before = RecordResourceResolver::GetInstalled();
    RecordResourceResolver::Install(nullptr);
    auto first = std::make_unique<Engine>();
    // Neither engine is initialized in this test: the constructor alone installs the resolver, and
    // the destructor alone removes it.
    RecordResourceResolver* resolver = RecordResourceResolver::GetInstalled();
    ASSERT_NE(resolver, nullptr);
    auto second = std::make_unique<Engine>();
    // The engine whose construction filled the slot goes first. If its destructor cleared the
    // resolver without regard to the second engine, records would lose their resources while an
    // engine still runs.
    first.reset();
    EXPECT_EQ(RecordResourceResolver::GetInstalled(), resolver) << "another engine still lives";
    second.reset();
    EXPECT_EQ(RecordResourceResolver::GetInstalled(), nullptr);
    RecordResourceResolver::Install(before);
}

// Loads a texture and a mesh through a parsed record table and again straight from the graphics
// engine. Equal pointers show that both ways lead to one shared resource and not to two copies.
TEST_F(EngineTest, RecordsLoadTheirResourcesThroughTheEnginesGraphics)
{
    Initialize();
    LoadTable table;
    const std::string text = "Tex,Textures/Some.tex,\nMesh,Meshes/Some.msh,\n";
    // The parser is handed a pointer and a length, so the text is a named string that stays in
    // scope until the table has been read.
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);
    GraphicsEngine* graphics = engine->GetGraphicsEngine();

    const GraphicsTexture* texture = table.LoadTexture("Tex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(graphics->LoadTexture("Textures/Some.tex"), texture) << "the graphics engine's shared texture";
    // The texture was loaded twice, once through the table and once directly, so it is unloaded
    // twice. The mesh below is balanced in the same way.
    graphics->UnloadTexture(texture);
    graphics->UnloadTexture(texture);
    const GraphicsMesh* mesh = table.LoadMesh("Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(graphics->LoadMesh("Meshes/Some.msh"), mesh);
    graphics->UnloadMesh(mesh);
    graphics->UnloadMesh(mesh);
}

TEST_F(EngineTest, ConstructionOpensNothing)
{
    EXPECT_EQ(engine->GetGraphicsEngine(), nullptr);
    EXPECT_EQ(engine->GetResourceLoader(), nullptr);
    EXPECT_EQ(engine->GetWorld(), nullptr);
    EXPECT_EQ(engine->GetNetworkConnectionManager(), nullptr);
    // The singleton manager and the name of the font style are there from construction. The
    // services above, and the log file below, wait for Initialize.
    EXPECT_NE(engine->GetSingletonManager(), nullptr);
    EXPECT_EQ(engine->GetUtilityFontStyle(), "Records/UI/FontStyles/WhiteArial.dbr");
    EXPECT_FALSE(fs::exists(folder.Path("log/engine.html")));
}

TEST_F(EngineTest, TheThreadThatInitializesIsTheMainThread)
{
    // The library was loaded on this thread; the engine is brought up on another.
    const unsigned loader = GetCurrentThreadId();
    // Both variables are written on the other thread and read here without a lock. That is sound
    // only because the checks come after join, which orders the writes before the reads.
    unsigned initializer = 0;
    bool mainWhileInitialized = false;
    std::thread program([&] {
        initializer = GetCurrentThreadId();
        Initialize(true);
        mainWhileInitialized = IsMainThread();
        // Shut down on the thread that initialized it, since the engine ties that thread to one
        // processor and gives its processors back at shut-down.
        engine->Shutdown();
    });
    program.join();
    EXPECT_TRUE(mainWhileInitialized);
    EXPECT_EQ(GetMainThreadId(), initializer);
    // The main thread stays the one that initialized the engine, even after that thread has ended.
    // This thread therefore has to claim the role again below, or later tests would run with the
    // wrong main thread.
    EXPECT_FALSE(IsMainThread()) << "the loading thread is no longer the main thread";
    // The other tests bring their engines up here.
    SetMainThread();
    EXPECT_EQ(GetMainThreadId(), loader);
}

// The threads of this process now, by id.
std::set<unsigned> EngineTestThreads()
{
    // Linux keeps one directory per thread under /proc/self/task, named by the thread id. The
    // result is a snapshot: a thread may start or end while it is being read.
    std::set<unsigned> ids;
    for (const auto& task : fs::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<unsigned>(std::stoul(task.path().filename().string())));
    return ids;
}

// The processors a thread of this process may run on, as the system lists them ("0-7").
std::string EngineTestProcessorsOf(unsigned thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    // Finding the label at position 0 is a starts-with test. The label is 18 characters long, so
    // the search for the value begins right behind it and skips the tab: "Cpus_allowed_list:", a
    // tab and "0-7" give "0-7".
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 18));
    // Reached when the thread has already ended, since its status file then cannot be opened and
    // no line is read. Callers compare against this word to leave such threads out.
    return "gone";
}

// The engine pins the thread that brings it up to one processor; the threads started from
// there (the engine's workers, and one started later) run wherever the process may, and the
// main thread gets its processors back when the engine shuts down.
TEST_F(EngineTest, OnlyTheMainThreadIsPinned)
{
    const unsigned main = GetCurrentThreadId();
    // Taken before Initialize, while this thread still has its full set of processors. It is the
    // text that the workers, and this thread after shut-down, are compared with.
    const std::string everywhere = EngineTestProcessorsOf(main);
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    // With one allowed processor, a pinned thread and a free one have the same mask, so the checks
    // below could not fail for the right reason.
    if (CPU_COUNT(&before) < 2)
        GTEST_SKIP() << "a single processor: nothing to tell apart";
    // Threads that were running before the engine came up are remembered, so that the loop below
    // judges only those started since.
    const std::set<unsigned> earlier = EngineTestThreads();

    Initialize();
    cpu_set_t pinned;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof pinned, &pinned), 0);
    ASSERT_EQ(CPU_COUNT(&pinned), 1) << "the main thread";
    // Programs side by side are spread: the n-th allowed processor, n the process id modulo
    // their count, not the first for every program.
    std::vector<int> allowed;
    // Collects the allowed processors without gaps, so that the remainder picks a usable one even
    // if the mask has holes. With processors 2, 3 and 5 allowed and process id 100, 100 % 3 is 1
    // and the expected processor is 3.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before))
            allowed.push_back(cpu);
    EXPECT_TRUE(CPU_ISSET(allowed[static_cast<unsigned>(getpid()) % allowed.size()], &pinned));
    // Reads the mask from inside the new thread. On Linux a thread inherits the mask of the one
    // that starts it, so a worker started from the pinned main thread would be stuck on the same
    // processor unless its mask is widened again.
    struct Probe : Thread
    {
        void Run() override { pthread_getaffinity_np(pthread_self(), sizeof seen, &seen); }
        cpu_set_t seen{};
    } probe;
    probe.Start("Probe");
    // The probe must have ended before its mask is read: the wait makes the result complete, and
    // the probe object lives on this stack.
    ASSERT_TRUE(probe.WaitForExit());
    EXPECT_TRUE(CPU_EQUAL(&probe.seen, &before)) << "a worker started once the engine runs";
    size_t started = 0;
    for (unsigned thread : EngineTestThreads()) {
        if (thread == main || earlier.count(thread) != 0)
            continue;
        // Counted before its mask is read, so a worker that ends in between still proves that the
        // engine started one. Only its processor check is dropped.
        ++started;
        std::ifstream comm("/proc/self/task/" + std::to_string(thread) + "/comm");
        std::string name;
        std::getline(comm, name);
        const std::string processors = EngineTestProcessorsOf(thread);
        if (processors != "gone") {
            EXPECT_EQ(processors, everywhere) << name;
        }
    }
    EXPECT_GE(started, 1u) << "the resource loader at least";

    engine->Shutdown();
    EXPECT_EQ(EngineTestProcessorsOf(main), everywhere) << "given back at shut-down";
}

TEST_F(EngineTest, InitializeCreatesTheServicesInOrder)
{
    // Recording starts before Initialize, so that the constructors of the services are caught too.
    RecordingCalls calls;
    Initialize();

    const std::vector<std::string> expected = {
        "GraphicsEngine::GraphicsEngine",
        "GraphicsEngine::CreateDevice",
        "EffectResourceManager::EffectResourceManager",
        "GraphicsEngine::Initialize",
        "PhysicsEngine::PhysicsEngine",
        "PhysicsEngine::Initialize",
        "SoundManager::SoundManager",
        "AmbianceManager::AmbianceManager",
        "SoundManager::Initialize",
        "RenderDebugger::RenderDebugger",
        "NetworkStatsDisplay::NetworkStatsDisplay",
        "ClientConnectionManager::ClientConnectionManager",
        "ServerConnectionManager::ServerConnectionManager",
        "StubConnectionManager::StubConnectionManager",
        "ClientNetworkShim::ClientNetworkShim",
        "ServerNetworkShim::ServerNetworkShim",
        "StubNetworkShim::StubNetworkShim",
        "GraphicsEngine::SetDisplay",
        "StyleManager::GetStyle",
        "DebugRenderManager::SetFont",
    };
    // The whole list is compared, not a selection, so an added, missing or moved call fails here.
    // A deliberate change to the start-up order has to be made in the list as well.
    EXPECT_EQ(calls.GetCalls(), expected);

    // Offline play, the world current, time running, the loader working.
    EXPECT_FALSE(engine->IsNetworkEnabled());
    EXPECT_FALSE(engine->IsNetworkClient());
    EXPECT_FALSE(engine->IsNetworkServer());
    EXPECT_NE(engine->GetNetworkShim(), nullptr);
    EXPECT_NE(engine->GetNetworkEntityList(), nullptr) << "single play keeps a plain list";
    ASSERT_NE(engine->GetWorld(), nullptr);
    EXPECT_EQ(World::GetCurrent(), engine->GetWorld());
    EXPECT_FALSE(IsGameTimePaused());
    EXPECT_TRUE(engine->GetResourceLoader()->IsThreadRunning());
    EXPECT_EQ(GetThreadName(), "Main Thread");
    EXPECT_EQ(gLogEngine, 1u);
    EXPECT_EQ(gLogGraphics, 2u);
    // Asking the style manager for a style is itself a recorded call. This check therefore has to
    // stay behind the comparison of the recorded list.
    EXPECT_EQ(engine->GetUtilityFont(), StyleManager::Get()->GetStyle(engine->GetUtilityFontStyle()));
    EXPECT_TRUE(DebugRenderManager::HasInstantiated());
    EXPECT_NE(engine->GetInputDevice(), nullptr);
    // Render debugger, profiler, statistics and network statistics, in that order.
    ASSERT_EQ(engine->GetDisplay().GetNumWidgets(), 4);
    // The casts check the kind of widget at each place. The position matters elsewhere too: the
    // network display test fetches its overlay by index 3.
    EXPECT_NE(dynamic_cast<const RenderDebugger*>(engine->GetDisplay().GetWidget(0)), nullptr);
    EXPECT_NE(dynamic_cast<const ProfilerWidget*>(engine->GetDisplay().GetWidget(1)), nullptr);
    EXPECT_NE(dynamic_cast<const StatisticsWidget*>(engine->GetDisplay().GetWidget(2)), nullptr);
    EXPECT_NE(dynamic_cast<const NetworkStatsDisplay*>(engine->GetDisplay().GetWidget(3)), nullptr);
}

TEST_F(EngineTest, EditorModeHasNoInputDevice)
{
    Initialize(true);
    EXPECT_TRUE(engine->IsEditorMode());
    EXPECT_EQ(engine->GetInputDevice(), nullptr);
    // Must return normally although there is no device to read; editor mode is the case in which
    // that happens.
    engine->ProcessUserInput();
    // No render debugger: the profiler, statistics and network overlays only.
    EXPECT_EQ(engine->GetDisplay().GetNumWidgets(), 3);
    RecordingCalls calls;
    Frame();
    EXPECT_EQ(calls.Count("RenderDebugger::Render"), 0);
    EXPECT_EQ(calls.Count("NetworkStatsDisplay::Render"), 1);
}

TEST_F(EngineTest, FrameRunsTheServicesInOrder)
{
    Initialize();
    RecordingCalls calls;

    // Every update runs these; the frames differ in what follows them.
    const std::vector<std::string> update = {
        "NetworkStatsDisplay::Sample",
        "GraphicsEngine::UnloadUnreferencedResources",
        "EffectResourceManager::UnloadUnreferencedResources",
        "SoundManager::UnloadUnreferencedResources",
        "SoundManager::Update",
        "AmbianceManager::Update",
        "Jukebox::Update",
        "World::PostLoadPass",
        "NetworkEntityList::GetClientFrustumList",
        "World::Update",
        "World::UpdateRegionUsage",
        "StubConnectionManager::Update",
    };
    // Builds a full expected frame from the shared update part and what follows it. It works on a
    // copy, so one frame's additions do not leak into the next expectation.
    const auto followedBy = [&update](std::initializer_list<const char*> rest) {
        std::vector<std::string> all = update;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };

    Frame();
    // The first frame shows update, drawing and presenting in one run, with no eviction between
    // the connection manager and the graphics update.
    EXPECT_EQ(calls.GetCalls(),
              followedBy({"GraphicsEngine::Update", "GraphicsCanvas::BeginFrame", "NetworkStatsDisplay::Render",
                          "RenderDebugger::Render", "GraphicsCanvas::EndFrame", "GraphicsEngine::PresentSurface"}));
    EXPECT_EQ(engine->GetFrameCount(), 1u);

    // Eviction waits for the second frame, then runs every frame between the
    // connection manager and the end of the update.
    calls.Clear();
    // Only the update is run this time, so the list ends with the three evictions and holds no
    // drawing or presenting.
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.GetCalls(), followedBy({"SoundManager::EvictOldResources", "GraphicsEngine::EvictOldResources",
                                            "EffectResourceManager::EvictOldResources"}));
    EXPECT_EQ(engine->GetFrameCount(), 2u);
}

// A program widget that reports its calls among the engine's.
class TracingWidget : public DisplayWidget
{
public:
    explicit TracingWidget(const std::string& name) : name(name) {}
    void Update() override { Trace("::Update"); }
    void Render(GraphicsCanvas&) override { Trace("::Render"); }
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override
    {
        // One handler serves both directions: a nonzero release field means that the key went up.
        // The event is only reported, and false is returned for every one.
        Trace(event.released != 0 ? "::KeyUp" : "::KeyDown");
        return false;
    }
    bool HandleMouseEvent(const InputDevice::MouseEvent&) override
    {
        Trace("::Mouse");
        return false;
    }

private:
    // The joined name is a temporary that lives until the end of this statement, so the pointer is
    // good for the length of the call. A widget named "First" reports "First::Update".
    void Trace(const char* operation) const { TraceEngineCall((name + operation).c_str()); }

    std::string name;
};

TEST_F(EngineTest, InputReachesTheWidgetsAtTheEndOfTheUpdate)
{
    ScriptedInput* input = nullptr;
    // Has to be set before Initialize, which runs the factory. The engine receives ownership of
    // the backend, while the test keeps a plain pointer to script it; that pointer must not be
    // used once the engine has shut down.
    engine->SetInputBackendFactory([&input] {
        auto backend = std::make_unique<ScriptedInput>();
        input = backend.get();
        // Converted to the base type explicitly, so that the lambda returns the pointer type the
        // factory is declared with and not one to ScriptedInput.
        return std::unique_ptr<InputBackend>(std::move(backend));
    });
    Initialize();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isOpen);
    TracingWidget widget("Widget");
    engine->AddWidget(&widget);
    Frame();

    // Keys in order, then the mouse, after the network and resource upkeep.
    input->keyState[30] = 0x80;
    input->PressKey(30, u"a");
    input->PressKey(48, u"b");
    input->PressButton(0);
    RecordingCalls calls;
    engine->Update(nullptr, true);
    const std::vector<std::string> upkeep = {
        "StubConnectionManager::Update",
        "SoundManager::EvictOldResources",
        "GraphicsEngine::EvictOldResources",
        "EffectResourceManager::EvictOldResources",
        "Widget::KeyDown",
        "Widget::KeyDown",
    };
    const std::vector<std::string> all = calls.GetCalls();
    ASSERT_GT(all.size(), upkeep.size());
    const auto mouse = std::find(all.begin(), all.end(), "Widget::Mouse");
    ASSERT_NE(mouse, all.end());
    // Takes the six calls that end right before the first mouse event and compares them with the
    // expected upkeep. This proves that nothing comes between the evictions, the two keys and the
    // mouse.
    EXPECT_EQ(std::vector<std::string>(mouse - static_cast<std::ptrdiff_t>(upkeep.size()), mouse), upkeep);
    // Nothing but mouse events after the keys.
    EXPECT_EQ(std::count(mouse, all.end(), "Widget::Mouse"), all.end() - mouse);

    // Each key is handed over once.
    calls.Clear();
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.Count("Widget::KeyDown"), 0);
    // The widget lives on this test's stack and is not the engine's to delete, so it is taken out
    // before it goes out of scope.
    engine->RemoveWidget(&widget);

    // The engine closes the device it made.
    engine->Shutdown();
    EXPECT_EQ(engine->GetInputDevice(), nullptr);
}

TEST_F(EngineTest, ProgramWidgetsUpdateInOrderAndDrawBeneathTheOverlays)
{
    Initialize();
    TracingWidget first("First");
    TracingWidget second("Second");
    engine->AddWidget(&first);
    engine->AddWidget(&second);

    RecordingCalls calls;
    engine->Render();
    // Updates run in the order of adding and drawing runs in reverse, so the widget added last is
    // drawn first and lies beneath the others. The engine's own overlays follow the program's
    // widgets and so cover them.
    const std::vector<std::string> expected = {
        "First::Update",
        "Second::Update",
        "GraphicsEngine::Update",
        "GraphicsCanvas::BeginFrame",
        "Second::Render",
        "First::Render",
        "NetworkStatsDisplay::Render",
        "RenderDebugger::Render",
        "GraphicsCanvas::EndFrame",
    };
    EXPECT_EQ(calls.GetCalls(), expected);

    // Neither idle nor a device reset updates the widgets; idle also draws nothing.
    const auto widgetCalls = [&] { return calls.Only({"First::Update", "Second::Update", "First::Render"}); };
    calls.Clear();
    engine->SetIdle(true);
    engine->Render();
    EXPECT_TRUE(widgetCalls().empty());
    engine->SetIdle(false);
    // A lost device stops the widget updates just as idling does, but drawing goes on, which is
    // why one render call is expected this time.
    engine->SetDeviceLost();
    engine->Render();
    EXPECT_EQ(widgetCalls(), std::vector<std::string>{"First::Render"});

    // Ends the reset state that SetDeviceLost began. Without it the last render would skip the
    // widget updates anyway and say nothing about the removal.
    engine->PostDeviceReset();
    engine->RemoveWidget(&second);
    calls.Clear();
    engine->Render();
    EXPECT_EQ(calls.Count("Second::Update") + calls.Count("Second::Render"), 0);
    engine->RemoveWidget(&first);
}

TEST_F(EngineTest, NetworkDisplaySamplesOnlyWhileShown)
{
    Initialize();
    engine->Update(nullptr, true);
    engine->ShowNetworkDisplay(true);
    engine->Update(nullptr, true);
    engine->Update(nullptr, true);
    engine->ShowNetworkDisplay(false);
    engine->Update(nullptr, true);
    const auto* overlay = dynamic_cast<const NetworkStatsDisplay*>(engine->GetDisplay().GetWidget(3));
    ASSERT_NE(overlay, nullptr);
    // Four updates ran, and only the second and third fell while the display was shown. Each took
    // one sample, so the write index stands at 2.
    EXPECT_EQ(overlay->GetWriteIndex(), 2);
    EXPECT_EQ(overlay->GetMode(), 0);
}

TEST_F(EngineTest, MusicWaitsWhileGameTimeIsPaused)
{
    Initialize();
    RecordingCalls calls;
    PauseGameTime();
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.Count("Jukebox::Update"), 0);
    UnpauseGameTime();
    engine->Update(nullptr, true);
    // The recorder has counted since before the pause, so a total of one also confirms that the
    // paused frame added nothing.
    EXPECT_EQ(calls.Count("Jukebox::Update"), 1);
}

TEST_F(EngineTest, WorldUpdatesFollowTheView)
{
    Initialize();
    World* world = engine->GetWorld();
    // A frustum without a region is not the same as no frustum. The engine gets a valid pointer
    // here, and the last case below shows that it then skips even the world update that a null
    // view still gets.
    const WorldFrustum noRegion;

    // Before any region exists the world still updates, with no view at all.
    {
        RecordingCalls calls;
        engine->Update(nullptr, true);
        EXPECT_EQ(calls.Only({"World::PostLoadPass", "PhysicsEngine::Update", "World::Update"}),
                  (std::vector<std::string>{"World::PostLoadPass", "World::Update"}));
    }

    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    Region* region = world->GetRegion(0);
    const WorldFrustum inRegion(region, Frustum());

    struct Case
    {
        const char* name;
        const WorldFrustum* view;
        bool updateWorld;
        bool idle;
        std::vector<std::string> expected;
    };
    // Each row differs from the first in one respect. Without a view only the physics step drops
    // out, idling drops only the region usage, and switching the world off or passing a view
    // without a region leaves just the post-load pass.
    const Case cases[] = {
        {"view in a region", &inRegion, true, false,
         {"World::PostLoadPass", "PhysicsEngine::Update", "NetworkEntityList::GetClientFrustumList", "World::Update",
          "World::UpdateRegionUsage"}},
        {"no view", nullptr, true, false,
         {"World::PostLoadPass", "NetworkEntityList::GetClientFrustumList", "World::Update",
          "World::UpdateRegionUsage"}},
        {"idle streams nothing", &inRegion, true, true,
         {"World::PostLoadPass", "PhysicsEngine::Update", "NetworkEntityList::GetClientFrustumList", "World::Update"}},
        {"world update off", &inRegion, false, false, {"World::PostLoadPass"}},
        {"view without region", &noRegion, true, false, {"World::PostLoadPass"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set for every case, so that the idle row does not carry over into the rows after it. The
        // recorder is also new for each row.
        engine->SetIdle(c.idle);
        RecordingCalls calls;
        engine->Update(c.view, c.updateWorld);
        EXPECT_EQ(calls.Only({"World::PostLoadPass", "PhysicsEngine::Update", "World::Update",
                              "World::UpdateRegionUsage", "NetworkEntityList::GetClientFrustumList"}),
                  c.expected);
    }
}

TEST_F(EngineTest, PhysicsStepsAroundThePlayerOrElseTheViewsRegion)
{
    Initialize();
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    world->AddRegion("levels/b.lvl", IntVec3(200, 0, 0), ABBox(), RegionId());
    Region* viewed = world->GetRegion(0);
    Region* other = world->GetRegion(1);
    const WorldFrustum view(viewed, Frustum());
    // The player stands in a different region from the one in view, so the result tells which of
    // the two the physics followed.
    const WorldVec3 player(other, Vec3(6.5f, 10.0f, 6.5f));
    const WorldVec3 nowhere(nullptr, Vec3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        const char* name;
        const WorldVec3* player;
        Region* region;
        Vec3 position;
    };
    const Case cases[] = {
        {"a player", &player, other, Vec3(6.5f, 10.0f, 6.5f)},
        {"no player", nullptr, viewed, Vec3()},
        {"a player in no region", &nowhere, viewed, Vec3()},
    };
    // The order of the rows matters. The first leaves the physics reference in the other region,
    // so the second can pass only if an update without a player moves it back to the region in
    // view.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->Update(&view, true, c.player);
        EXPECT_EQ(engine->GetPhysicsEngine()->GetReference().GetRegion(), c.region);
        EXPECT_EQ(engine->GetPhysicsEngine()->GetReference().GetRegionPosition(), c.position);
    }
}

TEST_F(EngineTest, ServerFrameAddsClientViewsAndDrawsReplicationWhenAsked)
{
    Initialize();
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    const WorldFrustum view(world->GetRegion(0), Frustum());
    engine->NetworkFrustumStats(true);

    // Offline the plain list is asked and drawn too: it has no clients.
    RecordingCalls calls;
    engine->Update(&view, true);
    EXPECT_EQ(calls.Count("NetworkEntityList::GetClientFrustumList"), 1);
    EXPECT_EQ(calls.Count("NetworkEntityList::DebugRender"), 1);

    engine->SetAsNetworkServer();
    // The client is created before its view is handed in, as the list files views by client id.
    // Both calls come after the switch to server, whose entity list has to be the one they reach.
    engine->GetNetworkEntityList()->CreateNewClient(3);
    engine->UpdateFrustum(3, view);
    calls.Clear();
    engine->Update(&view, true);
    const std::vector<std::string> expected = {
        "World::PostLoadPass",
        "PhysicsEngine::Update",
        "NetworkEntityList::GetClientFrustumList",
        "World::Update",
        "World::UpdateRegionUsage",
        "ServerConnectionManager::Update",
        "NetworkEntityList::DebugRender",
    };
    // Filtering drops the other services but keeps the order of these. It places the client views
    // before the world update and the debug drawing after the network update.
    EXPECT_EQ(calls.Only({"World::PostLoadPass", "PhysicsEngine::Update", "NetworkEntityList::GetClientFrustumList",
                          "World::Update", "World::UpdateRegionUsage", "ServerConnectionManager::Update",
                          "NetworkEntityList::DebugRender"}),
              expected);

    engine->NetworkFrustumStats(false);
    calls.Clear();
    engine->Update(&view, true);
    // Switching the drawing off must not switch off the gathering: the clients' views are still
    // needed to update the world around them.
    EXPECT_EQ(calls.Count("NetworkEntityList::GetClientFrustumList"), 1);
    EXPECT_EQ(calls.Count("NetworkEntityList::DebugRender"), 0);
}

TEST_F(EngineTest, PriorFrameFrustumIsTheLastUpdatesView)
{
    Initialize();
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    Region* region = world->GetRegion(0);
    const WorldFrustum view(region, Frustum());

    EXPECT_EQ(engine->GetPriorFrameFrustum().GetRegion(), nullptr);
    engine->Update(&view, true);
    EXPECT_EQ(engine->GetPriorFrameFrustum().GetRegion(), region);
    std::vector<Entity*> entities;
    EXPECT_TRUE(engine->GetEntitiesInPriorFrameFrustum(entities));

    // A frame without a view leaves none; neither does an unloaded world,
    // whose regions are gone.
    engine->Update(nullptr, true);
    EXPECT_EQ(engine->GetPriorFrameFrustum().GetRegion(), nullptr);
    engine->Update(&view, true);
    engine->UnloadWorld();
    EXPECT_EQ(engine->GetPriorFrameFrustum().GetRegion(), nullptr);
}

TEST_F(EngineTest, UnpausingGameTimeStartsTheFrameTimerAfresh)
{
    // Created before Initialize, so that the engine's timers start on the fake clock and each step
    // below is exactly as long as the advance before it.
    FakeClock clock;
    Initialize();
    // With smoothing on, the reported time need not equal the last step, and the exact comparisons
    // below would not hold.
    engine->EnableTimeSmoothing(false);
    clock.Advance(40);
    engine->Update(nullptr, true);
    EXPECT_EQ(engine->GetUpdateTime(), 40);

    // Unpausing reports no elapsed time for the frame it ends.
    PauseGameTime();
    UnpauseGameTime();
    EXPECT_EQ(engine->GetUpdateTime(), 0);

    // The paused span is not a frame either.
    PauseGameTime();
    clock.Advance(500);
    engine->Update(nullptr, true);
    UnpauseGameTime();
    // Unpausing has started the timer afresh, so of the 500 and the 16 only the 16 shows up as a
    // frame.
    clock.Advance(16);
    engine->Update(nullptr, true);
    EXPECT_EQ(engine->GetUpdateTime(), 16);

    // The same two zero-length steps on request.
    clock.Advance(30);
    engine->Update(nullptr, true);
    EXPECT_EQ(engine->GetUpdateTime(), 30);
    engine->ResetGameTimer();
    EXPECT_EQ(engine->GetUpdateTime(), 0);

    // The clock goes before the engine would: delete the engine first.
    delete engine;
    engine = nullptr;
}

TEST_F(EngineTest, OptionDefaultsReachTheGraphicsEngineOnceItExists)
{
    std::ofstream(folder.Path("defaults.txt")) << "quickBuy = true\n";
    RecordingCalls calls;
    Initialize();
    // The settings are read before the graphics engine exists.
    EXPECT_EQ(calls.Count("GraphicsEngine::SetOptionsToDefaults"), 0);

    // The same file is loaded again now that the graphics engine exists, and this time the
    // defaults are passed on to it.
    engine->GetOptions()->LoadDefaults(folder.Path("defaults.txt"));
    EXPECT_EQ(calls.Count("GraphicsEngine::SetOptionsToDefaults"), 1);

    engine->Shutdown();
    // The options outlive the shut-down but the graphics engine does not. The count staying at one
    // shows that loading defaults no longer reaches for it.
    engine->GetOptions()->LoadDefaults(folder.Path("defaults.txt"));
    EXPECT_EQ(calls.Count("GraphicsEngine::SetOptionsToDefaults"), 1);
}

TEST_F(EngineTest, AssertHandlerSettingsAreForwarded)
{
    // These settings belong to the whole process and not to the engine, so they are saved here and
    // written back at the end for the tests that follow.
    const AssertSettings before = GetAssertSettings();
    const AssertHandler handler = [](const char*) {};
    // The path is set before the handler. The check on the stored path then also shows that
    // installing a handler does not wipe it.
    engine->SetAssertHandlerLogPath(folder.Path("asserts"));
    engine->InitializeAssertHandler(handler, false, true);
    const AssertSettings stored = GetAssertSettings();
    EXPECT_EQ(stored.handler, handler);
    EXPECT_FALSE(stored.firstSwitch);
    EXPECT_TRUE(stored.secondSwitch);
    EXPECT_EQ(stored.logPath, folder.Path("asserts"));

    InitializeAssertSettings(before.handler, before.firstSwitch, before.secondSwitch);
    SetAssertSettingsLogPath(before.logPath);
}

TEST_F(EngineTest, UnloadWorldEmptiesTheWorldButKeepsIt)
{
    Initialize();
    World* world = engine->GetWorld();
    world->AddRegion("levels/a.lvl", IntVec3(), ABBox(), RegionId());
    // Gives the engine a pointer to a region that the unload is about to remove. It must be
    // forgotten then, or it would be left pointing at nothing.
    engine->SetRegionOfNote(world->GetRegion(0));
    Frame();

    RecordingCalls calls;
    engine->UnloadWorld();
    const std::vector<std::string> expected = {
        "SoundManager::SetEarsPosition",
        "World::Unload",
        "Jukebox::Clean",
        "AmbianceManager::Reset",
    };
    EXPECT_EQ(calls.GetCalls(), expected);
    EXPECT_EQ(engine->GetWorld(), world);
    EXPECT_EQ(world->GetNumRegions(), 0);
    EXPECT_EQ(engine->GetRegionOfNote(), nullptr);
    // The empty world runs on.
    Frame();
}

TEST_F(EngineTest, IdleRendersNothingAndRearmsEviction)
{
    Initialize();
    Frame();
    RecordingCalls calls;

    ASSERT_NE(GetNullDevice(), nullptr);
    GetNullDevice()->ClearCalls();
    engine->SetIdle(true);
    Frame();
    Frame();
    EXPECT_EQ(calls.Count("GraphicsEngine::Update"), 2);
    // The device still frames each update; the display draws nothing.
    EXPECT_EQ(GetNullDevice()->GetCalls("BeginFrame").size(), 2u);
    // Looks at the start of each name: a call beginning with "Draw" or "Font::" would mean that
    // something was drawn while idle.
    for (const NullDeviceCall& call : GetNullDevice()->GetCalls())
        EXPECT_TRUE(call.name.rfind("Draw", 0) != 0 && call.name.rfind("Font::", 0) != 0) << call.name;
    EXPECT_EQ(calls.Count("GraphicsEngine::EvictOldResources"), 0);

    // Leaving idle starts the count for eviction over, as after start-up: the first update evicts
    // nothing and the second does.
    engine->SetIdle(false);
    calls.Clear();
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.Count("GraphicsEngine::EvictOldResources"), 0);
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.Count("GraphicsEngine::EvictOldResources"), 1);

    // A server never idles.
    engine->SetAsNetworkServer();
    engine->SetIdle(true);
    EXPECT_FALSE(engine->GetIdle());
}

TEST_F(EngineTest, EngineCanBeCreatedAgainInTheSameProcess)
{
    Initialize();
    Frame();
    // Deleted without a Shutdown first, so the destructor has to do all the releasing and clear
    // the process-wide pointers that the next engine will set again.
    delete engine;
    EXPECT_EQ(gEngine, nullptr);
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_EQ(Options::GetDeviceDefaultsFunction(), nullptr);

    engine = new Engine();
    gEngine = engine;
    // The second engine gets a log path of its own and does not write over the first one's files.
    engine->SetLogPath(folder.Path("log/second"));
    Initialize();
    // Category numbers start over with the new engine; going on from the old ones would give a
    // higher number.
    EXPECT_EQ(gLogEngine, 1u);
    EXPECT_EQ(World::GetCurrent(), engine->GetWorld());
    ASSERT_NE(GetNullDevice(), nullptr);
    GetNullDevice()->ClearCalls();
    Frame();
    EXPECT_EQ(engine->GetFrameCount(), 1u);
    EXPECT_EQ(GetNullDevice()->GetCalls("EndFrame").size(), 1u) << "the new engine's device drew the frame";
}

TEST_F(EngineTest, LogFilesHoldOnlyTheirHeaders)
{
    // A read-only log of an earlier run is replaced.
    std::ofstream(folder.Path("log/engine.html")) << "old";
    // Replacing the permissions leaves the owner only the right to read. An ordinary user then
    // cannot open the old file for writing, so it has to be made writable or removed first.
    fs::permissions(folder.Path("log/engine.html"), fs::perms::owner_read, fs::perm_options::replace);

    Initialize();
    // One call goes without a category and the next one with it, so both forms of Log are shown to
    // leave the files alone.
    engine->Log(LogPriorityError, "^rnot written %d", 1);
    engine->Log(LogPriorityInfo, gLogEngine, "not written %s", "either");
    Frame();
    engine->Shutdown();

    // The date and time change from run to run, so only their shape is checked: three pairs of
    // digits, split by slashes or colons.
    const std::string date = "[0-9]{2}/[0-9]{2}/[0-9]{2}";
    const std::string time = "[0-9]{2}:[0-9]{2}:[0-9]{2}";
    const std::regex html("<html>\n"
                          "<font size=1 face=\"Arial, Helvetica\">\n"
                          "<b>Kestrova Log</b><br>\n"
                          "Date: " + date + "<br>\n"
                          "Time: " + time + "<br>\n"
                          "Version: 1\\.17 <br>\n"
                          "<hr><p>\n");
    const std::regex xml("<\\?xml version=\"1\\.0\" encoding=\"ISO-8859-1\"\\?>\n"
                         "<log date=\"" + date + "\" time=\"" + time + "\" version=\"1\\.17 \">\n"
                         "</log>\n");
    // regex_match has to cover the whole text, so even one message line after the header would
    // fail. The files are read after Shutdown, when the closing tag has been written.
    EXPECT_TRUE(std::regex_match(folder.ReadText("log/engine.html"), html)) << folder.ReadText("log/engine.html");
    EXPECT_TRUE(std::regex_match(folder.ReadText("log/engine.xml"), xml)) << folder.ReadText("log/engine.xml");
}

TEST_F(EngineTest, LogFileThatCannotBeOpenedIsSkipped)
{
    engine->SetLogPath(folder.Path("missing/engine"));
    Initialize();
    Frame();
    // A log folder that does not exist is not created either; the engine starts and runs a frame
    // without its log.
    EXPECT_FALSE(fs::exists(folder.Path("missing")));
}

// An engine given no log path (a tool, a test) writes no log into the folder it runs in.
TEST_F(EngineTest, WithoutALogPathNoLogIsWritten)
{
    engine->SetLogPath("");
    const fs::path before = fs::current_path();
    // Moves into the scratch folder, where a log written with a relative name would show up. The
    // current folder is shared by the whole process, so it is restored before the checks.
    fs::current_path(folder.Root());
    Initialize();
    Frame();
    engine->Shutdown();
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(folder.Root() / ".html"));
    EXPECT_FALSE(fs::exists(folder.Root() / ".xml"));
}

TEST_F(EngineTest, LogCategoriesAreNumberedFromOne)
{
    Initialize();
    struct Case
    {
        const char* name;
        unsigned id;
    };
    // Initialize has already taken 1 and 2. "Combat" is new and gets 3, a known name gets its old
    // number back, and "engine" gets 4 because names are told apart by case.
    const Case cases[] = {
        {"Engine", 1}, {"Graphics", 2}, {"Combat", 3}, {"Engine", 1}, {"engine", 4}, {"Combat", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine->CreateLogCategory(c.name), c.id) << c.name;

    // The id is passed by reference and set to 0 on removal, so the caller is not left with a dead
    // number. Number 4 is still in use, yet "Combat" comes back as 3 and not as 5.
    unsigned id = 3;
    engine->RemoveLogCategory(id);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(engine->CreateLogCategory("Combat"), 3u);
}

// Counts its deletions so that ownership can be checked.
class CountingChunkCallback : public MapChunkCallback
{
public:
    // Keeps a reference to the caller's counter and not a copy, so the count can be read after the
    // callback is gone. The counter must therefore outlive every callback.
    CountingChunkCallback(uint32_t id, int& deletions) : MapChunkCallback(id), deletions(deletions) {}
    ~CountingChunkCallback() override { ++deletions; }
    void ReadChunk(BinaryReader&) override {}

private:
    int& deletions;
};

TEST_F(EngineTest, MapChunkCallbacksAreOwnedOncePerId)
{
    int deletions = 0;
    auto* first = new CountingChunkCallback(7, deletions);
    // On the stack on purpose: an engine that took ownership of a refused callback would delete an
    // object that was never allocated. The other two come from new, because an accepted callback
    // becomes the engine's.
    CountingChunkCallback duplicate(7, deletions);
    auto* other = new CountingChunkCallback(8, deletions);

    EXPECT_FALSE(engine->InstallMapChunkCallback(nullptr));
    EXPECT_TRUE(engine->InstallMapChunkCallback(first));
    EXPECT_FALSE(engine->InstallMapChunkCallback(&duplicate));
    EXPECT_TRUE(engine->InstallMapChunkCallback(other));
    ASSERT_EQ(engine->GetChunkCallbackMap().size(), 2u);
    EXPECT_EQ(engine->GetChunkCallbackMap().at(7), first);

    engine->Shutdown();
    // The two accepted callbacks are gone, while the refused one is still alive here and not yet
    // counted. The engine was never initialized, so Shutdown frees the callbacks in that state
    // too.
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(engine->GetChunkCallbackMap().empty());
}

TEST_F(EngineTest, ForcedUpdatesDropIdsWithoutAnEntity)
{
    Initialize();
    engine->RegisterForForcedUpdates(11);
    engine->RegisterForForcedUpdates(12);
    engine->RegisterForForcedUpdates(11);
    // Id 11 was registered twice but is listed once, so a single unregister is enough to remove
    // it.
    EXPECT_EQ(engine->GetForcedUpdateEntities(), (std::vector<unsigned>{11, 12}));
    engine->UnregisterForForcedUpdates(11);
    EXPECT_EQ(engine->GetForcedUpdateEntities(), (std::vector<unsigned>{12}));

    // Nothing is checked while game time is paused.
    PauseGameTime();
    engine->Update(nullptr, true);
    EXPECT_EQ(engine->GetForcedUpdateEntities().size(), 1u);
    UnpauseGameTime();
    engine->Update(nullptr, true);
    EXPECT_TRUE(engine->GetForcedUpdateEntities().empty());

    // A live entity stays listed; outside a loaded level it is not updated.
    Object* entity = ObjectManager::Get()->CreateObjectFromClassName("Entity");
    ASSERT_NE(entity, nullptr);
    engine->RegisterForForcedUpdates(entity->GetObjectId());
    engine->Update(nullptr, true);
    // Unlike the ids without an object, this one survives the update. The zero below shows that
    // being listed is not the same as being updated.
    EXPECT_EQ(engine->GetForcedUpdateEntities(), std::vector<unsigned>{entity->GetObjectId()});
    EXPECT_EQ(static_cast<Entity*>(entity)->GetLastFrameUpdated(), 0u);
    ObjectManager::Get()->DestroyObjectEx(entity, __FILE__, __LINE__);
}

// Reports its calls among the engine's.
class TracingResetObject : public ResetObject
{
public:
    // Both names are built once and kept as members, so the pointers passed on during a reset
    // refer to strings that live as long as the object.
    explicit TracingResetObject(const std::string& name) : preCall(name + "::Pre"), postCall(name + "::Post") {}
    void PreDeviceReset() override { TraceEngineCall(preCall.c_str()); }
    void PostDeviceReset() override { TraceEngineCall(postCall.c_str()); }

private:
    std::string preCall;
    std::string postCall;
};

TEST_F(EngineTest, DeviceResetReleasesAfterTheEngineAndRestoresBeforeIt)
{
    Initialize();
    TracingResetObject a("a");
    TracingResetObject b("b");
    engine->RegisterResetObject(&a);
    engine->RegisterResetObject(&b);
    // Registered a second time on purpose: entries are not merged, so this object is called twice
    // in each pass, once before and once after the other.
    engine->RegisterResetObject(&a);

    RecordingCalls calls;
    engine->PreDeviceReset();
    EXPECT_TRUE(engine->IsInDeviceReset());
    const std::vector<std::string> release = {
        "GraphicsEngine::PreDeviceReset", "World::PreDeviceReset", "a::Pre", "b::Pre", "a::Pre",
    };
    EXPECT_EQ(calls.GetCalls(), release);

    // No widget update while the device is being reset.
    engine->Render();

    calls.Clear();
    engine->PostDeviceReset();
    EXPECT_FALSE(engine->IsInDeviceReset());
    // Restoring reverses the groups, with the registered objects first, then the world, then the
    // graphics engine. Within the registered objects the order stays that of registration.
    const std::vector<std::string> restore = {
        "a::Post", "b::Post", "a::Post", "World::PostDeviceReset", "GraphicsEngine::PostDeviceReset",
    };
    EXPECT_EQ(calls.Only({"a::Post", "b::Post", "World::PostDeviceReset", "GraphicsEngine::PostDeviceReset"}),
              restore);
    EXPECT_EQ(engine->GetUpdateTime(), 0);

    // Unregistering removes every entry of the object.
    engine->UnregisterResetObject(&a);
    calls.Clear();
    engine->PreDeviceReset();
    // One unregister has removed both entries of the first object, so only the second is still
    // called.
    EXPECT_EQ(calls.Only({"a::Pre", "b::Pre"}), std::vector<std::string>{"b::Pre"});
    engine->SetDeviceLost();
    EXPECT_TRUE(engine->IsInDeviceReset());
}

TEST_F(EngineTest, DatabasesOfTheInstallationAndTheFileSystemAreMerged)
{
    // The installation's base database and the one the file system finds:
    // the second is merged over the first.
    ArzWriter base(ArzWriter::Options{4, false, true});
    // Two archives share one record name. The record found only in the base shows that its
    // contents survive the merge, and the shared one shows which side wins.
    base.AddRecord("records\\base.dbr", ArzRecord(base).Ints("value", {1}));
    base.AddRecord("records\\shared.dbr", ArzRecord(base).Ints("value", {2}));
    folder.WriteFile("install/database/database.arz", base.Build());
    ASSERT_TRUE(Registry::WriteString("SOFTWARE\\Pallorin\\Kestrova", "Install Location", folder.Path("install")));

    ArzWriter expansion(ArzWriter::Options{4, false, true});
    expansion.AddRecord("records\\shared.dbr", ArzRecord(expansion).Ints("value", {3}));
    folder.WriteFile("data/database.arz", expansion.Build());

    std::string installPath;
    ASSERT_TRUE(Engine::GetInstallPath(installPath));
    // The path comes back with a trailing backslash that was not in the stored value, so callers
    // can append a file name directly.
    EXPECT_EQ(installPath, folder.Path("install") + "\\");

    Initialize();
    DatabaseArchive* database = engine->GetDatabaseArchive();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetArchiveCount(), 2u);
    EXPECT_EQ(engine->GetDatabaseArchiveChecksum(), database->GetStringTableChecksum());
    EXPECT_NE(engine->GetDatabaseArchiveChecksum(), 0u);

    ObjectManager* objects = ObjectManager::Get();
    // The base record keeps its 1, and the shared record reads 3 and not 2 because the second
    // archive replaces it. The names were stored with backslashes and are found here with forward
    // slashes.
    EXPECT_EQ(objects->LoadTableFile("records/base.dbr")->GetInt("value", 0), 1);
    EXPECT_EQ(objects->LoadTableFile("records/shared.dbr")->GetInt("value", 0), 3);
}

TEST_F(EngineTest, MissingDatabasesLeaveAnEmptyArchive)
{
    std::string installPath = "unchanged";
    EXPECT_FALSE(Engine::GetInstallPath(installPath));
    // A failed lookup leaves the caller's string as it was, so a default put there beforehand
    // survives.
    EXPECT_EQ(installPath, "unchanged");

    Initialize();
    // Finding no database is not an error: an archive object still exists, with nothing merged
    // into it and a checksum of 0, so code that asks for it needs no special case.
    ASSERT_NE(engine->GetDatabaseArchive(), nullptr);
    EXPECT_EQ(engine->GetDatabaseArchive()->GetArchiveCount(), 0u);
    EXPECT_EQ(engine->GetDatabaseArchiveChecksum(), 0u);
}

TEST_F(EngineTest, OptionsComeFromTheDefaultsThenTheUserFile)
{
    // Both files must be there before Initialize, which reads them. The user file changes only the
    // option it names: quickBuy goes from true to false, while the single processor setting is
    // kept from the defaults.
    std::ofstream(folder.Path("defaults.txt")) << "forceSingleProcessorMode = true\nquickBuy = true\n";
    std::ofstream(folder.Path("options.txt")) << "quickBuy = false\n";
    Initialize();
    Options* options = engine->GetOptions();
    EXPECT_EQ(options, engine->GetOptions());
    EXPECT_FALSE(options->GetBool(Options::quickBuy));
    EXPECT_TRUE(engine->GetIsSingleProcessorModeEnabled());
    // The option must also reach the loader, which keeps a setting of its own.
    EXPECT_TRUE(engine->GetResourceLoader()->GetSingleProcessorMode());
}

TEST_F(EngineTest, NetworkRolesAndObjectIdHosts)
{
    Initialize();
    ObjectManagerHooks& hooks = ObjectManager::Get()->GetHooks();
    // The host number follows the network role: 0 while offline, another value once the engine is
    // a server, and 0 again after the network has been shut down.
    EXPECT_EQ(hooks.GetObjectIdHost(), 0);
    EXPECT_EQ(hooks.GetDatabaseArchive(), engine->GetDatabaseArchive());

    engine->SetAsNetworkServer();
    EXPECT_TRUE(engine->IsNetworkServer());
    EXPECT_TRUE(engine->IsNetworkEnabled());
    EXPECT_NE(engine->GetNetworkEntityList(), nullptr);
    // No game yet: the offline host id, one more than the live-host limit.
    EXPECT_EQ(hooks.GetObjectIdHost(), 7);

    // Goes straight from server to client without shutting the network down in between, so the
    // switch itself has to replace the old role. The recorded update shows that the client's
    // manager is the one now running.
    engine->SetAsNetworkClient();
    EXPECT_TRUE(engine->IsNetworkClient());
    RecordingCalls calls;
    engine->Update(nullptr, true);
    EXPECT_EQ(calls.Count("ClientConnectionManager::Update"), 1);

    engine->ShutdownNetwork();
    EXPECT_FALSE(engine->IsNetworkEnabled());
    EXPECT_FALSE(engine->IsNetworkClient());
    EXPECT_EQ(hooks.GetObjectIdHost(), 0);
}

} // namespace
} // namespace GAME
