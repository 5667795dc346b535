#include "Engine/Framework/Engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/SingletonManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/RecordingCalls.h"

// What the engine has set up, or released, at each call it makes to its
// services while it starts, runs a frame and shuts down.
namespace GAME {
namespace {

using EngineTest = EngineFixture;

TEST_F(EngineTest, InitializeStepsFallBetweenTheServices)
{
    // What has been set up when a service is called.
    struct State
    {
        bool logWritten;
        bool mainThreadNamed;
        unsigned engineCategory;
        bool database;
        bool loaderRunning;
        bool effects;
        bool input;
        int widgets;
        bool world;
        bool gameTimePaused;
    };
    std::map<std::string, State> seen;
    gLogEngine = 0;
    RecordingCalls calls;
    calls.SetObserver([&](const std::string& call) {
        ResourceLoader* loader = engine->GetResourceLoader();
        seen[call] = State{!folder.ReadText("log/engine.xml").empty(),
                           GetThreadName() == "Main Thread",
                           gLogEngine,
                           engine->GetDatabaseArchive() != nullptr,
                           loader != nullptr && loader->IsThreadRunning(),
                           engine->GetEffectResourceManager() != nullptr,
                           engine->GetInputDevice() != nullptr,
                           engine->GetDisplay().GetNumWidgets(),
                           engine->GetWorld() != nullptr,
                           IsGameTimePaused()};
    });
    SetThreadName("Test Thread");
    Initialize();
    calls.SetObserver(nullptr);

    struct Step
    {
        const char* call;
        State state;
    };
    const Step steps[] = {
        // The thread and the logs come first, the categories after the device.
        {"GraphicsEngine::GraphicsEngine", {true, true, 0, false, false, false, false, 0, false, true}},
        // The database, then the loader and the effects, before the graphics
        // engine is set up.
        {"EffectResourceManager::EffectResourceManager", {true, true, 1, true, true, false, false, 0, false, true}},
        {"GraphicsEngine::Initialize", {true, true, 1, true, true, true, false, 0, false, true}},
        // Input between physics and sound.
        {"PhysicsEngine::Initialize", {true, true, 1, true, true, true, false, 0, false, true}},
        {"SoundManager::SoundManager", {true, true, 1, true, true, true, true, 0, false, true}},
        // The overlays before the network roles.
        {"ClientConnectionManager::ClientConnectionManager", {true, true, 1, true, true, true, true, 4, false, true}},
        // The world and running time last.
        {"DebugRenderManager::SetFont", {true, true, 1, true, true, true, true, 4, false, true}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.call);
        ASSERT_EQ(seen.count(step.call), 1u);
        const State& state = seen[step.call];
        EXPECT_EQ(state.logWritten, step.state.logWritten);
        EXPECT_EQ(state.mainThreadNamed, step.state.mainThreadNamed);
        EXPECT_EQ(state.engineCategory, step.state.engineCategory);
        EXPECT_EQ(state.database, step.state.database);
        EXPECT_EQ(state.loaderRunning, step.state.loaderRunning);
        EXPECT_EQ(state.effects, step.state.effects);
        EXPECT_EQ(state.input, step.state.input);
        EXPECT_EQ(state.widgets, step.state.widgets);
        EXPECT_EQ(state.world, step.state.world);
        EXPECT_EQ(state.gameTimePaused, step.state.gameTimePaused);
    }
    EXPECT_NE(engine->GetWorld(), nullptr);
    EXPECT_FALSE(IsGameTimePaused());
}

// Reports its per-frame call from the singleton manager.
class TracingSingleton : public SingletonInterface
{
public:
    void Update(int) override { TraceEngineCall("Singleton::Update"); }
};

TEST_F(EngineTest, FrameStepsFallBetweenTheServices)
{
    FakeClock clock;
    Initialize();
    engine->EnableTimeSmoothing(false);
    TracingSingleton singleton;
    engine->GetSingletonManager()->Register(&singleton);
    Frame();
    Frame();
    clock.Advance(25);

    // Twenty-five objects wait for deletion; an id without an object is
    // registered for forced updates; resources have been used since the main
    // thread's last fence.
    ObjectManager* objects = ObjectManager::Get();
    for (int i = 0; i < 25; ++i)
        objects->DestroyObjectEx(objects->CreateObjectFromClassName("Entity"), __FILE__, __LINE__);
    ASSERT_EQ(objects->GetNumDeletedObjects(), 25u);
    engine->RegisterForForcedUpdates(0x0FFFFFFF);
    BaseResourceManager::IncrementAccessCounter();

    struct State
    {
        int systemTime;
        int frameTime;
        unsigned frameCount;
        unsigned pendingDeletions;
        size_t forcedEntities;
        bool fenceMoved;
    };
    std::map<std::string, State> seen;
    RecordingCalls calls;
    calls.SetObserver([&](const std::string& call) {
        seen[call] = State{GetSystemTime(),
                           engine->GetUpdateTime(),
                           engine->GetFrameCount(),
                           objects->GetNumDeletedObjects(),
                           engine->GetForcedUpdateEntities().size(),
                           BaseResourceManager::GetOldestFence() == BaseResourceManager::GetAccessCounter()};
    });
    engine->Update(nullptr, true);
    calls.SetObserver(nullptr);

    struct Step
    {
        const char* call;
        State state;
    };
    const Step steps[] = {
        // Time moves first; the samples come before the frame count and the
        // frame timer move.
        {"NetworkStatsDisplay::Sample", {25, 0, 2, 25, 1, false}},
        // Twenty deletions, then the resource upkeep.
        {"GraphicsEngine::UnloadUnreferencedResources", {25, 25, 3, 5, 1, false}},
        // Forced updates between the world and the network.
        {"World::UpdateRegionUsage", {25, 25, 3, 5, 1, false}},
        {"StubConnectionManager::Update", {25, 25, 3, 5, 0, false}},
        // The fence moves after everything else.
        {"EffectResourceManager::EvictOldResources", {25, 25, 3, 5, 0, false}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.call);
        ASSERT_EQ(seen.count(step.call), 1u);
        const State& state = seen[step.call];
        EXPECT_EQ(state.systemTime, step.state.systemTime);
        EXPECT_EQ(state.frameTime, step.state.frameTime);
        EXPECT_EQ(state.frameCount, step.state.frameCount);
        EXPECT_EQ(state.pendingDeletions, step.state.pendingDeletions);
        EXPECT_EQ(state.forcedEntities, step.state.forcedEntities);
        EXPECT_EQ(state.fenceMoved, step.state.fenceMoved);
    }
    EXPECT_EQ(BaseResourceManager::GetOldestFence(), BaseResourceManager::GetAccessCounter());
    EXPECT_EQ(calls.GetCalls().back(), "EffectResourceManager::EvictOldResources");
    // The singletons run first of the per-frame services.
    EXPECT_EQ(calls.Only({"SoundManager::UnloadUnreferencedResources", "Singleton::Update", "SoundManager::Update"}),
              (std::vector<std::string>{"SoundManager::UnloadUnreferencedResources", "Singleton::Update",
                                        "SoundManager::Update"}));
    engine->GetSingletonManager()->UnRegister(&singleton);

    // A device reset deletes every waiting object at once.
    engine->PreDeviceReset();
    EXPECT_EQ(objects->GetNumDeletedObjects(), 0u);
    engine->PostDeviceReset();

    // The clock goes before the engine would: delete the engine first.
    delete engine;
    engine = nullptr;
}

TEST_F(EngineTest, ShutdownReleasesInOrderAndOnlyOnce)
{
    Initialize();
    Frame();
    // Every singleton the engine destroys exists, so each shows its place.
    PathFinder::Get();
    WaterTypeManager::Get();
    GraphicsNoiseGen::Get();
    DecalTypeMgr::Get();

    // What else has been released when a call is made.
    struct State
    {
        bool loaderRunning;
        bool fontKept;
        bool worldKept;
        bool inputKept;
        bool objectManagerKept;
        bool databaseKept;
    };
    std::map<std::string, State> seen;
    RecordingCalls calls;
    calls.SetObserver([&](const std::string& call) {
        ResourceLoader* loader = engine->GetResourceLoader();
        seen[call] = State{loader != nullptr && loader->IsThreadRunning(), engine->GetUtilityFont() != nullptr,
                           engine->GetWorld() != nullptr, engine->GetInputDevice() != nullptr,
                           ObjectManager::HasInstantiated(), engine->GetDatabaseArchive() != nullptr};
    });
    engine->Shutdown();
    calls.SetObserver(nullptr);

    const std::vector<std::string> expected = {
        "SoundManager::SetEarsPosition",
        "World::Unload",
        "Jukebox::Clean",
        "AmbianceManager::Reset",
        "RenderDebugger::~RenderDebugger",
        "NetworkStatsDisplay::~NetworkStatsDisplay",
        "ClientConnectionManager::Shutdown",
        "ServerConnectionManager::Shutdown",
        "StubConnectionManager::Shutdown",
        "Engine::SetAsNetworkStub",
        "ClientConnectionManager::~ClientConnectionManager",
        "ServerConnectionManager::~ServerConnectionManager",
        "StubConnectionManager::~StubConnectionManager",
        "ClientNetworkShim::~ClientNetworkShim",
        "ServerNetworkShim::~ServerNetworkShim",
        "StubNetworkShim::~StubNetworkShim",
        "StyleManager::~StyleManager",
        "Jukebox::~Jukebox",
        "PathFinder::~PathFinder",
        "ZoneManager::Destroy",
        "DebugRenderManager::~DebugRenderManager",
        "WaterTypeManager::~WaterTypeManager",
        "GraphicsNoiseGen::~GraphicsNoiseGen",
        "UniqueIdMap::Destroy",
        "DecalTypeMgr::~DecalTypeMgr",
        "EffectResourceManager::~EffectResourceManager",
        "SoundManager::~SoundManager",
        // Its shut-down stops every sound.
        "SoundManager::StopAll",
        "PhysicsEngine::~PhysicsEngine",
        "GraphicsEngine::~GraphicsEngine",
    };
    EXPECT_EQ(calls.GetCalls(), expected);

    struct Step
    {
        const char* call;
        State state;
    };
    const Step steps[] = {
        // The loader stops before anything else goes.
        {"SoundManager::SetEarsPosition", {false, true, true, true, true, true}},
        // The font is forgotten with the overlays.
        {"RenderDebugger::~RenderDebugger", {false, false, true, true, true, true}},
        {"StubNetworkShim::~StubNetworkShim", {false, false, true, true, true, true}},
        // The world goes after the network, before the singletons.
        {"StyleManager::~StyleManager", {false, false, false, true, true, true}},
        // The input device goes between the zone and debug render managers.
        {"ZoneManager::Destroy", {false, false, false, true, true, true}},
        {"DebugRenderManager::~DebugRenderManager", {false, false, false, false, true, true}},
        // The decal types go before the object manager, the services after it.
        {"DecalTypeMgr::~DecalTypeMgr", {false, false, false, false, true, true}},
        {"EffectResourceManager::~EffectResourceManager", {false, false, false, false, false, true}},
        {"GraphicsEngine::~GraphicsEngine", {false, false, false, false, false, true}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.call);
        ASSERT_EQ(seen.count(step.call), 1u);
        const State& state = seen[step.call];
        EXPECT_EQ(state.loaderRunning, step.state.loaderRunning);
        EXPECT_EQ(state.fontKept, step.state.fontKept);
        EXPECT_EQ(state.worldKept, step.state.worldKept);
        EXPECT_EQ(state.inputKept, step.state.inputKept);
        EXPECT_EQ(state.objectManagerKept, step.state.objectManagerKept);
        EXPECT_EQ(state.databaseKept, step.state.databaseKept);
    }
    EXPECT_EQ(engine->GetDatabaseArchive(), nullptr);
    EXPECT_EQ(engine->GetResourceLoader(), nullptr);
    EXPECT_EQ(engine->GetSingletonManager(), nullptr);
    EXPECT_FALSE(PathFinder::HasInstantiated());
    EXPECT_FALSE(WaterTypeManager::HasInstantiated());
    EXPECT_FALSE(GraphicsNoiseGen::HasInstantiated());
    EXPECT_FALSE(DecalTypeMgr::HasInstantiated());
    EXPECT_EQ(engine->GetGraphicsEngine(), nullptr);
    EXPECT_EQ(engine->GetNetworkConnectionManager(), nullptr);
    EXPECT_EQ(engine->GetNetworkShim(), nullptr);
    EXPECT_EQ(engine->GetWorld(), nullptr);
    EXPECT_EQ(World::GetCurrent(), nullptr);
    EXPECT_FALSE(Jukebox::HasInstantiated());
    EXPECT_FALSE(StyleManager::HasInstantiated());
    EXPECT_FALSE(DebugRenderManager::HasInstantiated());
    EXPECT_FALSE(ObjectManager::HasInstantiated());
    EXPECT_EQ(engine->GetDisplay().GetNumWidgets(), 0);

    // A second run finds nothing left; the destructor then only deletes the
    // ambience manager, which outlives Shutdown.
    calls.Clear();
    engine->Shutdown();
    delete engine;
    engine = nullptr;
    for (const std::string& call : calls.GetCalls())
    {
        if (call.find("::~") != std::string::npos)
        {
            EXPECT_EQ(call, "AmbianceManager::~AmbianceManager");
        }
    }
    EXPECT_EQ(calls.Count("AmbianceManager::~AmbianceManager"), 1);
    EXPECT_EQ(gEngine, nullptr);
    EXPECT_FALSE(ObjectManager::HasInstantiated());
}

} // namespace
} // namespace GAME
