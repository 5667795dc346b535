#include "Engine/Framework/Engine.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Diagnostics/EditorFilter.h"
#include "Engine/Diagnostics/Profiler.h"
#include "Engine/Diagnostics/ProfilerWidget.h"
#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Diagnostics/SystemInspector.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Framework/EngineHooks.h"
#include "Engine/Framework/EngineResourceResolver.h"
#include "Engine/World/Entity.h"
#include "Engine/Core/FatalError.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Framework/Options.h"
#include "Engine/Core/SingletonManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/Net/Connections/ClientConnectionManager.h"
#include "Engine/Net/ClientNetworkShim.h"
#include "Engine/Net/Connections/NetworkEntityList.h"
#include "Engine/Net/NetworkStatsDisplay.h"
#include "Engine/Net/Connections/ServerConnectionManager.h"
#include "Engine/Net/ServerNetworkShim.h"
#include "Engine/Net/Connections/StubConnectionManager.h"
#include "Engine/Net/StubNetworkShim.h"
#include "Engine/Platform/InputBackend.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Scene/RenderDebugger.h"
#include "Engine/Graphics/ResetObject.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/World/Streaming/LevelLoadingThread.h"
#include "Engine/World/MapChunkCallback.h"
#include "Engine/World/PathFinder.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/UniqueIdMap.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"
#include "Engine/World/Sectors/ZoneManager.h"

namespace GAME {

Engine* gEngine = nullptr;
uint32_t gLogEngine = 0;
uint32_t gLogGraphics = 0;

namespace {

// The engine whose services are installed in the process-wide hooks (time,
// resources, options). Those hooks are plain functions without a context.
Engine* gHookedEngine = nullptr;

void OnGameTimeUnpaused()
{
    if (gHookedEngine != nullptr)
        gHookedEngine->ResetGameTimer();
}

unsigned GetEngineFrameCount()
{
    return gHookedEngine != nullptr ? gHookedEngine->GetFrameCount() : 0;
}

void SetDeviceDefaults(Options* options)
{
    if (gHookedEngine != nullptr && gHookedEngine->GetGraphicsEngine() != nullptr)
        gHookedEngine->GetGraphicsEngine()->SetOptionsToDefaults(options);
}

[[noreturn]] void GraphicsFatalError()
{
    FatalError(LocalizationManager::Instance()->Localize("tagMenuError33"));
}

template <class T>
void DeleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

// The processor set of the main thread before the engine pinned it, put back
// at shut-down so that a process that outlives its engine keeps every core.
struct Engine::SavedAffinity
{
    pthread_t thread;
    cpu_set_t mask;
};

Engine::Engine() : singletonManager(new SingletonManager())
{
    // Records reach the graphics and effect services only through this.
    EngineResourceResolver::OnEngineMade();
}

Engine::~Engine()
{
    DeleteAndClear(ambianceManager);
    Shutdown();
    // After the shut-down: closing a client's link makes a fresh socket, which reads its
    // datagram size from the options.
    DeleteAndClear(options);
    if (gHookedEngine == this)
    {
        gHookedEngine = nullptr;
        // The clocks belong to the engine that started them: a later engine
        // starts from paused game time again.
        ResetTimeSystem();
    }
    if (gEngine == this)
        gEngine = nullptr;
    EngineResourceResolver::OnEngineGone();
}

bool Engine::Initialize(void* window, const GraphicsEngineSettings& graphicsSettings, bool editor, bool /*unused*/,
                        FileSystem* newFileSystem, const std::string& newInstallationText)
{
    installationText = newInstallationText;
    gHookedEngine = this;

    fileSystem = newFileSystem;
    editorMode = editor;

    // The main thread: every engine operation runs on it. The thread that
    // initialises the engine is the one that runs the game, whichever thread
    // loaded the library.
    SetMainThread();
    SetThreadName("Main Thread");
    PinMainThread();

    logFiles.Open(logPath, Utf16ToUtf8(GetVersion()));

    // Settings and the language.
    Options* settings = GetOptions();
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->SetFileSystem(fileSystem);
    // The program has most often just loaded the same language through the same file
    // system, for its start-up errors: reading every table again would change nothing.
    const std::string language = settings->GetString(Options::language);
    if (!localization->HoldsLoadOf(language.c_str(), fileSystem))
        localization->Load(language.c_str());

    // The graphics engine and its render device.
    if (graphicsEngine == nullptr)
        graphicsEngine = new GraphicsEngine();
    Options::SetDeviceDefaultsFunction(&SetDeviceDefaults);
    if (!graphicsEngine->CreateDevice(window, graphicsSettings))
        GraphicsFatalError();

    gLogEngine = CreateLogCategory("Engine");
    gLogGraphics = CreateLogCategory("Graphics");

    // Game time and the record database.
    InitializeTimeSystem();
    SetUnpauseGameTimeCallback(&OnGameTimeUnpaused);
    objectHooks = std::make_unique<EngineObjectHooks>(*this);
    ObjectManager::Get()->SetHooks(objectHooks.get());
    LoadMainDatabase();

    singleProcessorMode = settings->GetBool(Options::forceSingleProcessorMode) || GetPhysicalCoreCount() == 1;

    // The resource loader and the effect resources.
    SetResourceFrameCountFunction(&GetEngineFrameCount);
    resourceFileSource = std::make_unique<EngineResourceFileSource>(*this);
    resourceLoader = new ResourceLoader();
    resourceLoader->EnableSingleProcessorMode(singleProcessorMode);
    resourceLoader->SetFileSource(resourceFileSource.get());
    resourceLoader->StartThread();
    effectResourceManager = new EffectResourceManager(resourceLoader);

    if (!graphicsEngine->Initialize(window, graphicsSettings, resourceLoader))
        GraphicsFatalError();

    // Physics, input, sound and ambience may fail: the engine runs on.
    physicsEngine = new PhysicsEngine();
    if (!physicsEngine->Initialize())
        Log(LogPriorityWarning, "Couldn't initialize physics engine.");

    if (!editorMode)
    {
        inputDevice = inputBackendFactory ? InputDevice::Create(inputBackendFactory()) : InputDevice::Create();
        if (inputDevice != nullptr && inputDevice->Initialize(window, 256, 256))
            Log(LogPriorityInfo, "Input Device initialized successfully.");
        else
            Log(LogPriorityWarning, "Couldn't initialize Input Device.");
    }

    soundManager = new SoundManager(resourceLoader);
    if (ambianceManager == nullptr)
        ambianceManager = new AmbianceManager();
    if (soundManager->Initialize(1))
        Log(LogPriorityInfo, "MILES Sound Device initialized successfully.");
    else
        Log(LogPriorityWarning, "Couldn't initialize MILES Sound Device.");

    // The engine's overlays come first: they see input first and are
    // drawn on top of the program's widgets.
    if (!editorMode)
    {
        renderDebugger = new RenderDebugger(utilityFontStyleName);
        display.AddWidget(renderDebugger);
    }
    profilerDisplay = new ProfilerWidget(utilityFontStyleName);
    display.AddWidget(profilerDisplay);
    statisticsDisplay = new StatisticsWidget(utilityFontStyleName);
    display.AddWidget(statisticsDisplay);
    networkStatsDisplay = new NetworkStatsDisplay(utilityFontStyleName);
    display.AddWidget(networkStatsDisplay);

    // The three network roles; offline play to begin with.
    clientConnectionManager = new ClientConnectionManager();
    serverConnectionManager = new ServerConnectionManager();
    stubConnectionManager = new StubConnectionManager();
    clientNetworkShim = new ClientNetworkShim();
    serverNetworkShim = new ServerNetworkShim();
    stubNetworkShim = new StubNetworkShim();
    activeConnectionManager = stubConnectionManager;
    activeNetworkShim = stubNetworkShim;
    networkEnabled = false;

    if (graphicsEngine != nullptr)
    {
        graphicsEngine->SetDisplay(&display);
        utilityFont = StyleManager::Get()->GetStyle(utilityFontStyleName);
        DebugRenderManager::Get()->SetFont(utilityFont->font);
    }

    // The world, and time runs.
    world = new World();
    World::SetCurrent(world);
    UnpauseGameTime();
    return true;
}

void Engine::Log(LogPriority, unsigned, const char*, ...)
{
}

void Engine::Log(LogPriority, const char*, ...)
{
}

void Engine::InternalLog(LogPriority, const char*, const char*)
{
}

unsigned Engine::CreateLogCategory(const char* name)
{
    if (name == nullptr)
        return 0;
    auto found = std::find(logCategories.begin(), logCategories.end(), name);
    if (found != logCategories.end())
        return static_cast<unsigned>(found - logCategories.begin()) + 1;
    logCategories.push_back(name);
    return static_cast<unsigned>(logCategories.size());
}

void Engine::RemoveLogCategory(unsigned& id)
{
    id = 0;
}

void Engine::AddLog(DebugLog*)
{
}

void Engine::RemoveLog(DebugLog* log)
{
    auto found = std::find(debugLogs.begin(), debugLogs.end(), log);
    if (found != debugLogs.end())
        debugLogs.erase(found);
}

void Engine::SetAssertHandlerLogPath(const std::string& path)
{
    SetAssertSettingsLogPath(path);
}

void Engine::InitializeAssertHandler(AssertHandler handler, bool firstSwitch, bool secondSwitch)
{
    InitializeAssertSettings(handler, firstSwitch, secondSwitch);
}

Options* Engine::GetOptions()
{
    if (options == nullptr)
    {
        options = new Options();
        options->LoadDefaults(defaultSettingsPath);
        options->Load(normalSettingsPath);
    }
    return options;
}

bool Engine::InstallMapChunkCallback(MapChunkCallback* callback)
{
    if (callback == nullptr)
        return false;
    const unsigned id = callback->GetChunkId();
    if (chunkCallbacks.count(id) != 0)
    {
        Log(LogPriorityError, "Duplicate MapChunkCallback being installed for Id %d", static_cast<int>(id));
        return false;
    }
    chunkCallbacks[id] = callback;
    return true;
}

void Engine::RegisterForForcedUpdates(unsigned objectId)
{
    CriticalSectionLock lock(forcedUpdateLock);
    if (std::find(forcedUpdateEntities.begin(), forcedUpdateEntities.end(), objectId) == forcedUpdateEntities.end())
        forcedUpdateEntities.push_back(objectId);
}

void Engine::UnregisterForForcedUpdates(unsigned objectId)
{
    CriticalSectionLock lock(forcedUpdateLock);
    forcedUpdateEntities.erase(std::remove(forcedUpdateEntities.begin(), forcedUpdateEntities.end(), objectId),
                               forcedUpdateEntities.end());
}

std::vector<unsigned> Engine::GetForcedUpdateEntities() const
{
    CriticalSectionLock lock(forcedUpdateLock);
    return forcedUpdateEntities;
}

void Engine::RegisterResetObject(ResetObject* object)
{
    resetObjects.push_back(object);
}

void Engine::UnregisterResetObject(ResetObject* object)
{
    resetObjects.erase(std::remove(resetObjects.begin(), resetObjects.end(), object), resetObjects.end());
}

void Engine::PreDeviceReset()
{
    Log(LogPriorityInfo, "PreDeviceReset");
    inDeviceReset = true;
    if (graphicsEngine != nullptr)
        graphicsEngine->PreDeviceReset();
    if (world != nullptr)
        world->PreDeviceReset();
    // By index: an object may unregister itself or others while called.
    for (size_t i = 0; i < resetObjects.size(); ++i)
        resetObjects[i]->PreDeviceReset();
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
}

void Engine::PostDeviceReset()
{
    for (size_t i = 0; i < resetObjects.size(); ++i)
        resetObjects[i]->PostDeviceReset();
    if (world != nullptr)
        world->PostDeviceReset();
    if (graphicsEngine != nullptr)
        graphicsEngine->PostDeviceReset();
    Log(LogPriorityInfo, "PostDeviceReset");
    inDeviceReset = false;
    // The reset's duration is not a frame.
    ResetGameTimer();
}

void Engine::Update(const WorldFrustum* view, bool updateWorld, const WorldVec3* player)
{
    UpdateTime();
    if (profilerDisplay != nullptr)
        profilerDisplay->Capture();
    if (networkStatsDisplay != nullptr)
        networkStatsDisplay->Sample();
    frameCount.fetch_add(1, std::memory_order_relaxed);
    if (threadMonitorShown)
    {
        threadMonitor.Update();
        threadMonitor.Display(statisticsDisplay);
    }
    frameTimer.Update(timeSmoothing);
    const int elapsed = frameTimer.GetElapsedTime();

    // Deferred deletions, bounded per frame.
    ObjectManager::Get()->DestroyPendingObjects(kPendingDeletionsPerFrame);

    UnloadUnreferencedResources();

    if (singletonManager != nullptr)
        singletonManager->Update(elapsed);
    if (soundManager != nullptr)
        soundManager->Update(view);
    overlayActivityManager.Update(elapsed);
    if (ambianceManager != nullptr)
        ambianceManager->Update(elapsed);
    if (!IsGameTimePaused())
        Jukebox::Get()->Update();

    if (world != nullptr)
    {
        world->PostLoadPass();
        // A view that lies in no region leaves the world as it is this frame.
        if (updateWorld && (view == nullptr || view->GetRegion() != nullptr))
            UpdateWorld(view, player);
    }

    UpdateForcedEntities();

    // Receive, dispatch and send.
    if (activeConnectionManager != nullptr)
        activeConnectionManager.load()->Update(elapsed);

    if (networkFrustumStats)
    {
        if (NetworkEntityList* entityList = GetNetworkEntityList())
            entityList->DebugRender();
    }

    // Eviction skips the first frame after an idle period.
    if (idle)
    {
        evictionArmed = false;
    }
    else
    {
        if (evictionArmed)
            EvictOldResources();
        evictionArmed = true;
    }

    ProcessUserInput();

    // What the next frame asks about as the view of the frame before it.
    priorFrameFrustum = view != nullptr ? *view : WorldFrustum();

    // The main thread holds no resource data taken earlier.
    {
        Profile sample("BaseResourceManager::SetThreadUnloadFence");
        BaseResourceManager::SetThreadUnloadFence();
    }
}

void Engine::UpdateWorld(const WorldFrustum* view, const WorldVec3* player)
{
    std::vector<WorldFrustum> frustums;
    if (view != nullptr)
    {
        // Physics steps around the player, so that the simulation stays near
        // its origin wherever the player walks.
        if (physicsEngine != nullptr)
            physicsEngine->Update(player != nullptr && player->GetRegion() != nullptr
                                      ? *player
                                      : WorldVec3(view->GetRegion(), Vec3(0.0f, 0.0f, 0.0f)));
        frustums.push_back(*view);
    }
    else if (world->GetNumRegions() > 0)
    {
        // Without a view the first region stays live.
        frustums.emplace_back(world->GetRegion(0), Frustum());
    }
    // A server keeps the regions around its clients' views live as well.
    if (NetworkEntityList* entityList = GetNetworkEntityList())
        entityList->GetClientFrustumList(frustums);
    world->Update(frustums);
    // No streaming while idle.
    if (!idle)
        world->UpdateRegionUsage();
}

void Engine::UpdateForcedEntities()
{
    if (IsGameTimePaused())
        return;
    ObjectManager* objects = ObjectManager::Get();
    std::vector<unsigned> ids;
    {
        CriticalSectionLock lock(forcedUpdateLock);
        for (auto it = forcedUpdateEntities.begin(); it != forcedUpdateEntities.end();)
        {
            if (DynamicCast<Entity>(objects->GetObject(*it)) == nullptr)
            {
                Log(LogPriorityError,
                    "Engine::UpdateForcedEntities(): NULL object found in ForcedEntities list! Removing...");
                it = forcedUpdateEntities.erase(it);
            }
            else
            {
                ++it;
            }
        }
        ids = forcedUpdateEntities;
    }

    // Over a copy and outside the list's lock: an entity's update may register
    // or unregister others, and takes region locks, under which a level's own
    // update registers entities too.
    const int elapsed = frameTimer.GetElapsedTime();
    for (unsigned id : ids)
    {
        Entity* entity = DynamicCast<Entity>(objects->GetObject(id));
        if (entity == nullptr || entity->GetLastFrameUpdated() >= GetFrameCount())
            continue;
        Region* region = entity->GetRegion();
        if (region != nullptr && region->IsLevelLoaded())
            entity->Update(elapsed);
    }
}

void Engine::ProcessUserInput()
{
    if (inputDevice == nullptr)
        return;
    inputDevice->Update();
    for (int i = 0; i < inputDevice->GetNumButtonEvents(); ++i)
        display.HandleKeyEvent(inputDevice->GetButtonEvent(i));
    for (int i = 0; i < inputDevice->GetNumMouseEvents(); ++i)
        display.HandleMouseEvent(inputDevice->GetMouseEvent(i));
}

void Engine::Render()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point updateStart = Clock::now();
    if (!inDeviceReset && !idle)
        display.Update();
    const Clock::time_point renderStart = Clock::now();
    if (graphicsEngine != nullptr)
        graphicsEngine->Update(!idle);
    const Clock::time_point renderEnd = Clock::now();

    if (graphicsEngine != nullptr && graphicsEngine->AreStatsEnabled())
    {
        using Milliseconds = std::chrono::duration<double, std::milli>;
        AddStatisticText("Update time %-3.2f", Milliseconds(renderStart - updateStart).count());
        AddStatisticText("Render time %-3.2f", Milliseconds(renderEnd - renderStart).count());
    }
}

void Engine::PresentSurface()
{
    if (resourceLoader != nullptr)
        resourceLoader->Update(nullptr, graphicsEngine != nullptr && graphicsEngine->AreStatsEnabled());
    if (graphicsEngine != nullptr)
        graphicsEngine->PresentSurface();
}

void Engine::ResetGameTimer()
{
    frameTimer.Update(false);
    frameTimer.Update(false);
}

void Engine::WritePerformanceStatsFile()
{
    perfTracker.WriteStatsFile(baseUserPath, world, Utf16ToUtf8(GetVersion()));
}

void Engine::UnloadWorld()
{
    WritePerformanceStatsFile();
    if (soundManager != nullptr)
        soundManager->SetEarsPosition(WorldVec3());
    if (world != nullptr)
        world->Unload();
    // They named regions just destroyed.
    regionOfNote = nullptr;
    priorFrameFrustum = WorldFrustum();
    if (Jukebox::HasInstantiated())
        Jukebox::Get()->Clean();
    if (ambianceManager != nullptr)
        ambianceManager->Reset();
    // Before the graphics engine goes: activities hold its textures.
    overlayActivityManager.Clear();
}

void Engine::Shutdown()
{
    if (resourceLoader != nullptr)
        resourceLoader->StopThread();
    // Background level loads read the world: the thread ends before it goes.
    LevelLoadingThread::Shutdown();

    UnloadWorld();

    // The overlays.
    utilityFont = nullptr;
    if (profilerDisplay != nullptr)
        display.RemoveWidget(profilerDisplay);
    DeleteAndClear(profilerDisplay);
    if (renderDebugger != nullptr)
        display.RemoveWidget(renderDebugger);
    DeleteAndClear(renderDebugger);
    if (statisticsDisplay != nullptr)
        display.RemoveWidget(statisticsDisplay);
    DeleteAndClear(statisticsDisplay);
    if (networkStatsDisplay != nullptr)
        display.RemoveWidget(networkStatsDisplay);
    DeleteAndClear(networkStatsDisplay);
    // Its thread reads objects and resources: it ends before they go.
    if (systemInspector != nullptr)
        systemInspector->Shutdown();
    DeleteAndClear(systemInspector);

    // No role is active afterwards.
    ShutdownNetwork();
    DeleteAndClear(clientConnectionManager);
    DeleteAndClear(serverConnectionManager);
    DeleteAndClear(stubConnectionManager);
    DeleteAndClear(clientNetworkShim);
    DeleteAndClear(serverNetworkShim);
    DeleteAndClear(stubNetworkShim);
    activeConnectionManager = nullptr;
    activeNetworkShim = nullptr;

    if (world != nullptr && World::GetCurrent() == world)
        World::SetCurrent(nullptr);
    DeleteAndClear(world);

    // Singletons and the input device.
    StyleManager::Destroy();
    Jukebox::Destroy();
    PathFinder::Destroy();
    ZoneManager::Destroy();
    if (inputDevice != nullptr)
        InputDevice::Destroy(inputDevice);
    DebugRenderManager::Destroy();
    EditorFilter::Destroy();
    WaterTypeManager::Destroy();
    GraphicsNoiseGen::Destroy();
    UniqueIdMap::Destroy();

    // Objects. A second shut-down only makes and drops an empty manager.
    ObjectManager* objects = ObjectManager::Get();
    objects->DestroyPendingObjects(ObjectManager::kNoLimit);
    objects->LogLeakedObjects();
    DecalTypeMgr::Destroy();
    objects->SetHooks(nullptr);
    ObjectManager::Destroy();
    objectHooks.reset();

    // Services, then what they were built on.
    DeleteAndClear(effectResourceManager);
    DeleteAndClear(soundManager);
    DeleteAndClear(physicsEngine);
    if (graphicsEngine != nullptr)
        Options::SetDeviceDefaultsFunction(nullptr);
    DeleteAndClear(graphicsEngine);
    DeleteAndClear(resourceLoader);
    resourceFileSource.reset();
    DeleteAndClear(singletonManager);
    DeleteAndClear(databaseArchive);
    if (gHookedEngine == this)
    {
        SetResourceFrameCountFunction(nullptr);
        SetUnpauseGameTimeCallback(nullptr);
        BaseResourceManager::ResetThreadFences();
    }

    logFiles.Close();

    for (auto& [id, callback] : chunkCallbacks)
        delete callback;
    chunkCallbacks.clear();

    UnpinMainThread();
}

void Engine::SetIdle(bool newIdle)
{
    if (!IsNetworkServer())
        idle = newIdle;
}

void Engine::ShowRenderDebugger(bool show)
{
    if (renderDebugger != nullptr)
        renderDebugger->Show(show);
}

void Engine::ShowNetworkDisplay(bool show)
{
    if (networkStatsDisplay != nullptr)
    {
        networkStatsDisplay->Enable(show);
    }
}

void Engine::SetAsNetworkClient()
{
    TraceEngineCall("Engine::SetAsNetworkClient");
    activeConnectionManager = clientConnectionManager;
    activeNetworkShim = clientNetworkShim;
    networkEnabled = true;
}

void Engine::SetAsNetworkServer()
{
    TraceEngineCall("Engine::SetAsNetworkServer");
    activeConnectionManager = serverConnectionManager;
    activeNetworkShim = serverNetworkShim;
    networkEnabled = true;
}

void Engine::SetAsNetworkStub()
{
    TraceEngineCall("Engine::SetAsNetworkStub");
    activeConnectionManager = stubConnectionManager;
    activeNetworkShim = stubNetworkShim;
    networkEnabled = false;
}

bool Engine::IsNetworkClient() const
{
    return activeConnectionManager != nullptr && activeConnectionManager == clientConnectionManager;
}

bool Engine::IsNetworkServer() const
{
    return activeConnectionManager != nullptr && activeConnectionManager == serverConnectionManager;
}

NetworkEntityList* Engine::GetNetworkEntityList() const
{
    ConnectionManager* manager = activeConnectionManager;
    return manager != nullptr ? manager->GetNetworkEntityList() : nullptr;
}

void Engine::ReplaceConnectionManagers(ConnectionManager* client, ConnectionManager* server)
{
    auto replace = [this](ConnectionManager*& slot, ConnectionManager* replacement) {
        if (replacement == nullptr || replacement == slot)
            return;
        if (activeConnectionManager == slot)
            activeConnectionManager = replacement;
        delete slot;
        slot = replacement;
    };
    replace(clientConnectionManager, client);
    replace(serverConnectionManager, server);
}

void Engine::ShutdownNetwork()
{
    if (clientConnectionManager != nullptr)
        clientConnectionManager->Shutdown();
    if (serverConnectionManager != nullptr)
        serverConnectionManager->Shutdown();
    if (stubConnectionManager != nullptr)
        stubConnectionManager->Shutdown();
    SetAsNetworkStub();
}

void Engine::EvictOldResources()
{
    if (soundManager != nullptr)
        soundManager->EvictOldResources(kEvictionLimit);
    if (graphicsEngine != nullptr)
        graphicsEngine->EvictOldResources(kEvictionLimit);
    if (effectResourceManager != nullptr)
        effectResourceManager->EvictOldResources(kEvictionLimit, static_cast<unsigned>(-1), 0, 0);
}

void Engine::UnloadUnreferencedResources()
{
    if (graphicsEngine != nullptr)
        graphicsEngine->UnloadUnreferencedResources();
    if (effectResourceManager != nullptr)
        effectResourceManager->UnloadUnreferencedResources();
    if (soundManager != nullptr)
        soundManager->UnloadUnreferencedResources();
}

std::u16string Engine::GetVersion()
{
    return u"1.17 ";
}

bool Engine::LoadDatabase(const std::string& path)
{
    if (databaseArchive == nullptr || !databaseArchive->LoadFile(ToSystemPath(path)))
    {
        Log(LogPriorityError, "Unable to open database archive: %s", path.c_str());
        return false;
    }
    Log(LogPriorityInfo, "Loaded database archive: %s", path.c_str());
    return true;
}

void Engine::LoadMainDatabase()
{
    ObjectManager* objects = ObjectManager::Get();
    objects->ClearCache();
    DeleteAndClear(databaseArchive);
    databaseArchive = new DatabaseArchive();
    objects->GetTableDepot().SetDatabaseArchive(databaseArchive);

    // The base game's database, then whichever the file system finds first
    // (the expansion's, or the same file again).
    std::string installPath;
    if (GetInstallPath(installPath))
        LoadDatabase(installPath + "/database/database.arz");
    std::string foundPath;
    if (fileSystem != nullptr && fileSystem->FindFullFilePath("database.arz", foundPath))
        LoadDatabase(foundPath);
    databaseChecksum = databaseArchive->GetStringTableChecksum();
}

void Engine::PinMainThread()
{
    if (savedAffinity)
        return;
    auto saved = std::make_unique<SavedAffinity>();
    saved->thread = pthread_self();
    CPU_ZERO(&saved->mask);
    if (pthread_getaffinity_np(saved->thread, sizeof(cpu_set_t), &saved->mask) != 0)
        return;
    // Only this thread is pinned: the threads it starts run wherever the process may.
    RememberWorkerProcessors();
    // One processor this process may run on (a container may not offer
    // processor 0): the n-th of them, n the process id modulo their count.
    // Every program pinning to the very first one would crowd programs
    // running side by side (two peers of a LAN game, tests) onto one
    // processor; the monotonic clock reads the same on every processor.
    const int allowed = CPU_COUNT(&saved->mask);
    int skip = allowed > 0 ? static_cast<int>(static_cast<unsigned>(getpid()) % static_cast<unsigned>(allowed)) : 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (!CPU_ISSET(cpu, &saved->mask) || skip-- > 0)
            continue;
        cpu_set_t first;
        CPU_ZERO(&first);
        CPU_SET(cpu, &first);
        if (pthread_setaffinity_np(saved->thread, sizeof(cpu_set_t), &first) == 0)
            savedAffinity = std::move(saved);
        else
            ForgetWorkerProcessors();
        return;
    }
    ForgetWorkerProcessors();
}

void Engine::UnpinMainThread()
{
    if (!savedAffinity)
        return;
    ForgetWorkerProcessors();
    if (pthread_equal(savedAffinity->thread, pthread_self()))
        pthread_setaffinity_np(savedAffinity->thread, sizeof(cpu_set_t), &savedAffinity->mask);
    savedAffinity.reset();
}

} // namespace GAME
