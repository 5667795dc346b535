#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Display/Display.h"
#include "Engine/Framework/EngineLog.h"
#include "Engine/Framework/GameInfo.h"
#include "Engine/Diagnostics/OverlayActivityManager.h"
#include "Engine/Diagnostics/PerfTracker.h"
#include "Engine/Diagnostics/ThreadMonitor.h"
#include "Engine/Core/Timer.h"
#include "Engine/Core/Utility.h"
#include "Engine/Net/Packets/PacketType.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/WorldFrustum.h"

namespace GAME {

class AmbianceManager;
class ConnectionManager;
class DatabaseArchive;
class DebugLog;
class EffectResourceManager;
class ProfilerWidget;
class StatisticsWidget;
class SystemInspector;
struct Color;
class Entity;
class FilterFunction;
class NetPacket;
class EngineObjectHooks;
class EngineResourceFileSource;
class FileSystem;
class GraphicsEngine;
class InputBackend;
class InputDevice;
class MapChunkCallback;
class NetworkStatsDisplay;
class NetworkControllerBase;
class NetworkEntityList;
class NetworkPacketCreatorBase;
class NetworkShim;
class Options;
class PathMeshErrorBuffer;
class PhysicsEngine;
class Region;
class RenderDebugger;
class ResetObject;
class ResourceLoader;
class SingletonManager;
class SoundManager;
class World;
struct FontStyle;
struct GraphicsEngineSettings;

// The one object through which the rest of the system reaches the engine's
// services. It owns the graphics engine, the resource loader, physics, input,
// sound and ambience, the three network roles, the world, the record
// database, the options, the game information, the display with its widgets
// and the log files.
//
// Three phases: construction (defaults only, nothing opened), Initialize
// (creates and opens everything in a fixed order), and per frame Update then
// Render. Shutdown releases everything in a fixed order; it may run again,
// as the destructor does, and then releases nothing twice.
//
// The program creates one, its own subclass, and publishes it as gEngine.
class Engine
{
public:
    Engine();
    virtual ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Brings every service up in order. A render device or graphics engine
    // that cannot be set up ends the process through FatalError; other
    // services that fail are logged and the engine runs on. The fourth
    // argument is not used; the installation text is kept for signing.
    virtual bool Initialize(void* window, const GraphicsEngineSettings& graphicsSettings, bool editorMode,
                            bool unused, FileSystem* fileSystem, const std::string& installationText);
    virtual bool IsEditorMode() const { return editorMode; }
    virtual bool IsPSEditorMode() const { return psEditorMode; }
    // The log calls format nothing and write nothing.
    virtual void Log(LogPriority priority, unsigned category, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    virtual void Log(LogPriority priority, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void InternalLog(LogPriority priority, const char* category, const char* text);
    // The 1-based position of the name (exact comparison) in the category
    // list, appended when absent.
    unsigned CreateLogCategory(const char* name);
    // Sets the id to 0; the category stays.
    void RemoveLogCategory(unsigned& id);
    void AddLog(DebugLog* log);
    void RemoveLog(DebugLog* log);

    // User paths, set by the program before Initialize.
    void SetBaseUserPath(const std::string& path) { baseUserPath = path; }
    const std::string& GetBaseUserPath() const { return baseUserPath; }
    // Without extension: the logs add ".html" and ".xml".
    void SetLogPath(const std::string& path) { logPath = path; }
    const std::string& GetLogPath() const { return logPath; }
    void SetDumpPath(const std::string& path) { dumpPath = path; }
    const std::string& GetDumpPath() const { return dumpPath; }
    void SetDefaultSettingsPath(const std::string& path) { defaultSettingsPath = path; }
    const std::string& GetDefaultSettingsPath() const { return defaultSettingsPath; }
    void SetNormalSettingsPath(const std::string& path) { normalSettingsPath = path; }
    const std::string& GetNormalSettingsPath() const { return normalSettingsPath; }
    void SetKeymapPath(const std::string& path) { keymapPath = path; }
    const std::string& GetKeymapPath() const { return keymapPath; }
    void SetSavePath(const std::string& path) { savePath = path; }
    const std::string& GetSavePath() const { return savePath; }
    void SetAssertHandlerLogPath(const std::string& path);
    void InitializeAssertHandler(AssertHandler handler, bool firstSwitch, bool secondSwitch);

    // The program's widgets get input after the engine's overlays and are
    // drawn beneath them. Not owned; remove a widget before deleting it.
    void AddWidget(DisplayWidget* widget) { display.AddWidget(widget); }
    void RemoveWidget(DisplayWidget* widget) { display.RemoveWidget(widget); }
    const Display& GetDisplay() const { return display; }

    // Owned services; null before Initialize and after Shutdown.
    GraphicsEngine* GetGraphicsEngine() const { return graphicsEngine; }
    PhysicsEngine* GetPhysicsEngine() const { return physicsEngine; }
    InputDevice* GetInputDevice() const { return inputDevice; }
    ResourceLoader* GetResourceLoader() const { return resourceLoader; }
    SoundManager* GetSoundManager() const { return soundManager; }
    AmbianceManager* GetAmbianceManager() const { return ambianceManager; }
    World* GetWorld() const { return world; }
    SingletonManager* GetSingletonManager() const { return singletonManager; }
    EffectResourceManager* GetEffectResourceManager() const { return effectResourceManager; }
    DatabaseArchive* GetDatabaseArchive() const { return databaseArchive; }
    uint32_t GetDatabaseArchiveChecksum() const { return databaseChecksum; }
    // Records always come from the database archive, never from loose files.
    bool IsLoadingDbFromArchive() const { return true; }
    FileSystem* GetFileSystem() const { return fileSystem; }
    void SetFileSystem(FileSystem* newFileSystem) { fileSystem = newFileSystem; }
    GameInfo& GetGameInfo() { return gameInfo; }
    const GameInfo& GetGameInfo() const { return gameInfo; }
    SectorDataManager& GetSectorDataManager() { return sectorDataManager; }
    unsigned GetFrameCount() const { return frameCount.load(std::memory_order_relaxed); }
    std::map<unsigned, MapChunkCallback*>& GetChunkCallbackMap() { return chunkCallbacks; }
    PathMeshErrorBuffer* GetPathMeshErrorBuffer() const { return pathMeshErrorBuffer; }
    void SetPathMeshErrorBuffer(PathMeshErrorBuffer* buffer) { pathMeshErrorBuffer = buffer; }
    // The record name of the utility font style.
    const std::string& GetUtilityFontStyle() const { return utilityFontStyleName; }
    FontStyle* GetUtilityFont() const { return utilityFont; }
    bool GetIsSingleProcessorModeEnabled() const { return singleProcessorMode; }
    // Milliseconds of the last frame.
    int GetUpdateTime() const { return frameTimer.GetElapsedTime(); }
    // Created, from the default and the user's settings files, on first use.
    Options* GetOptions();
    // The keyboard and mouse behind the input device that Initialize
    // creates: the system's, unless a factory is set before Initialize.
    using InputBackendFactory = std::function<std::unique_ptr<InputBackend>()>;
    void SetInputBackendFactory(InputBackendFactory factory) { inputBackendFactory = std::move(factory); }

    // The engine takes ownership of a callback it stores. False for null and
    // for a second callback of a chunk id, which stays the caller's.
    bool InstallMapChunkCallback(MapChunkCallback* callback);

    // Entities updated every frame wherever they are, by object id.
    void RegisterForForcedUpdates(unsigned objectId);
    void UnregisterForForcedUpdates(unsigned objectId);
    std::vector<unsigned> GetForcedUpdateEntities() const;

    // Device resets.
    void RegisterResetObject(ResetObject* object);
    void UnregisterResetObject(ResetObject* object);
    void SetDeviceLost() { inDeviceReset = true; }
    bool IsInDeviceReset() const { return inDeviceReset; }
    void PreDeviceReset();
    void PostDeviceReset();

    // The frame. Physics steps around the player's position when one is
    // given, else around the origin of the view's region.
    void Update(const WorldFrustum* view, bool updateWorld, const WorldVec3* player = nullptr);
    void Render();
    void PresentSurface();
    void ProcessUserInput();
    // Two zero-length steps of the frame timer, so that a pause does not
    // count as one long frame.
    void ResetGameTimer();
    void UnloadWorld();
    void Shutdown();

    // While idle the engine renders nothing and streams no regions; a server
    // never idles.
    void SetIdle(bool idle);
    bool GetIdle() const { return idle; }
    void EnableTimeSmoothing(bool enable) { timeSmoothing = enable; }
    // The engine's overlays.
    void ShowRenderDebugger(bool show);
    // Shows the network statistics and samples them, or neither.
    void ShowNetworkDisplay(bool show);

    // Network role. The stub (offline) role is active from Initialize on.
    void SetAsNetworkClient();
    void SetAsNetworkServer();
    void SetAsNetworkStub();
    bool IsNetworkClient() const;
    bool IsNetworkServer() const;
    bool IsNetworkEnabled() const { return networkEnabled; }
    ConnectionManager* GetNetworkConnectionManager() const { return activeConnectionManager; }
    NetworkShim* GetNetworkShim() const { return activeNetworkShim; }
    // The active manager's replication list; null without one.
    NetworkEntityList* GetNetworkEntityList() const;
    // Shuts the client, server and stub managers down, then the stub role is
    // active and networking off.
    void ShutdownNetwork();
    // Puts other joining and hosting managers in the place of the engine's own
    // (tests that watch what a role sends without a network); the engine owns
    // them and deletes the ones they replace. A null keeps that role's manager.
    void ReplaceConnectionManagers(ConnectionManager* client, ConnectionManager* server);
    void SetNetworkController(NetworkControllerBase* controller) { networkController = controller; }
    NetworkControllerBase* GetNetworkController() const { return networkController; }
    void SetNetPacketCreator(NetworkPacketCreatorBase* creator) { packetCreator = creator; }
    NetworkPacketCreatorBase* GetNetPacketCreator() const { return packetCreator; }
    // A new packet from the installed creator; null while none is installed.
    NetPacket* CreateNetPacket(PACKET_TYPE type);
    // The active shim's packet statistics, written to a file.
    void DumpCharacterStatsToFile(const char* path);
    // The network entity list's debug view, drawn by Update.
    void NetworkFrustumStats(bool enable) { networkFrustumStats = enable; }
    // The view that the last Update was given (no region when it had none);
    // emptied when the world unloads.
    const WorldFrustum& GetPriorFrameFrustum() const { return priorFrameFrustum; }

    // Resource upkeep of the graphics engine, the effects and the sound.
    void EvictOldResources();
    void UnloadUnreferencedResources();

    // "1.17 ": the engine version, five characters, the last a space.
    static std::u16string GetVersion();

    // ---- Services: defined in EngineServices.cpp ----

    // Network diagnostics of the active role.
    // A line for the statistics display; nothing is shown until the display
    // exists.
    void AddStatisticText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A bar of the given length, with its text, on the statistics display.
    void AddStatisticGraph(const char* text, float length, const Color& color);
    // The profiler's call tree as "Profile.xml" in the user folder.
    void DumpProfiler();
    // Shows the profiler display and switches profiling with it.
    void ShowProfiler(bool show);
    // Opens the developer's object and resource inspector; a second call
    // while it is open does nothing more.
    void ShowSystemInspector();
    SystemInspector* GetSystemInspector() const { return systemInspector; }
    // The entities in the view of the previous frame; false without a world.
    bool GetEntitiesInPriorFrameFrustum(std::vector<Entity*>& entities);
    void DumpHostTable();
    void DumpNetworkStats();
    void SetNetworkLogging(bool enable);
    // The active manager's statistics gathering and the active shim's packet
    // statistics together.
    void SetNetworkStats(bool enable);
    // Only while hosting: stores the client's view in the replication list.
    void UpdateFrustum(int host, const WorldFrustum& frustum);
    // How far views are widened for replication, updates and loading.
    static constexpr float GetClientEntityInflation() { return 30.0f; }
    static constexpr float GetEntityUpdateInflation() { return 15.0f; }
    static constexpr float GetEntityPreLoadInflation() { return 35.0f; }
    static constexpr float GetLevelLoadInflation() { return 55.0f; }

    // Screenshots and resource listings.
    bool SaveScreenShot(const char* path);
    void WriteResourceLog(const char* path);

    // The "datapath" option as a folder ending in '\\'; empty when no such
    // folder exists. The bool is not used.
    void GetBaseDataPathFromOptions(std::string& path, bool unused);

    // Installation and versions, from the settings values.
    // The base game's installation folder, ending in a separator; false and
    // the path unchanged when unknown.
    static bool GetInstallPath(std::string& path);
    static void GetExpectedKVVersion(std::string& version);
    static bool GetKVZInstallPath(std::string& path);
    static bool GetKVVersion(std::string& version);
    static void GetKVGermanOrFrenchVOPatchName(std::string& program, std::string& textTag);
    void SetRanKVGermanOrFrenchVOPatch();
    // The file name of a downloaded patch, only kept: the engine never runs it.
    const std::string& GetPatchFilename() const { return patchFilename; }
    void SetPatchFilename(const std::string& name) { patchFilename = name; }

    // Record database reloads for custom maps and mods.
    void LoadCustomMapDatabase(const std::string& path);
    void CleanseDatabase();
    bool InitializeMod(const std::string& modName, const std::string& folder);
    bool IsCustomDatabaseLoaded() const { return customDatabaseLoaded; }

    void EnablePerfStats(bool enable) { performanceStatistics = enable; }
    // The main loop reports the player's position and the frame time here.
    void UpdatePerfTracker(const WorldVec3& position, int milliseconds)
    {
        if (performanceStatistics)
            perfTracker.Update(position, milliseconds);
    }
    PerfTracker& GetPerfTracker() { return perfTracker; }
    OverlayActivityManager& GetOverlayActivityManager() { return overlayActivityManager; }

    // HMAC-SHA1 of the bytes; the 20-byte digest lies in a buffer that the
    // next call on the same thread overwrites.
    const unsigned char* AuthenticateBuffer(const unsigned char* data, unsigned long length, unsigned* digestLength);

    void ImplantStatisticRunGameInfo(unsigned difficulty, unsigned level);

    // Debugging switches.
    void SetTrailDebugging(bool enable) { trailDebugging = enable; }
    bool GetTrailDebugging() const { return trailDebugging; }
    void SetRunningGameSimulation(bool running) { runningGameSimulation = running; }
    bool IsRunningGameSimulation() const { return runningGameSimulation; }
    // Set and cleared by the character importer's copy thread, read anywhere.
    void SetRunningCharacterImport(bool running) { runningCharacterImport.store(running); }
    bool IsRunningCharacterImport() const { return runningCharacterImport.load(); }
    void SetTeleportMode(bool enable) { teleportMode = enable; }
    bool IsInTeleportMode() const { return teleportMode; }
    void SetEditorMode(bool enable) { editorMode = enable; }
    void SetPSEditorMode() { psEditorMode = true; }
    void EnableLog() { logEnabled = true; }
    void DisableLog() { logEnabled = false; }
    void SetMapRendering(bool enable) { mapRendering = enable; }
    bool IsMapRendering() const { return mapRendering; }
    void SetTextCinematic(bool enable) { textCinematic = enable; }
    bool IsTextCinematic() const { return textCinematic; }
    void SetCinematicText(const std::string& text, float alpha)
    {
        cinematicText = text;
        cinematicTextAlpha = alpha;
    }
    const std::string& GetCinematicText() const { return cinematicText; }
    float GetCinematicTextAlpha() const { return cinematicTextAlpha; }
    void EnableCharacterProcessing() { characterProcessing = true; }
    void DisableCharacterProcessing() { characterProcessing = false; }
    bool DoCharacterProcessing() const { return characterProcessing; }
    void CharacterCommandLogEnable(bool enable) { characterCommandLog = enable; }
    bool IsCharacterCommandLogEnabled() const { return characterCommandLog; }
    void CharacterDataLogEnable(bool enable) { characterDataLog = enable; }
    bool IsCharacterDataLogEnabled() const { return characterDataLog; }
    void SetTobrinDebug(bool enable) { tobrinDebug = enable; }
    bool GetTobrinDebug() const { return tobrinDebug; }
    void SetRegionOfNote(Region* region) { regionOfNote = region; }
    Region* GetRegionOfNote() const { return regionOfNote; }
    void SetEntityRenderFilter(FilterFunction* filter) { entityRenderFilter = filter; }
    FilterFunction* GetEntityRenderFilter() const { return entityRenderFilter; }
    void IncrementPathingCounter() { ++pathingCounter; }
    void DecrementPathingCounter() { --pathingCounter; }
    int GetPathingCounter() const { return pathingCounter; }
    void ShowThreadMonitor(bool show) { threadMonitorShown = show; }
    // Memory tools of the original platform: nothing to do here.
    void ShowMemViewer(bool) {}
    void WriteMemLog(const char*, const char*, bool, int) {}
    void WriteMemTable(const char*, const char*, bool, int) {}

    static constexpr uint32_t kPendingDeletionsPerFrame = 20;
    static constexpr unsigned kEvictionLimit = 800;

private:
    bool characterCommandLog = false;
    bool characterDataLog = false;
    bool threadMonitorShown = false;
    ThreadMonitor threadMonitor;
    StatisticsWidget* statisticsDisplay = nullptr;
    ProfilerWidget* profilerDisplay = nullptr;
    SystemInspector* systemInspector = nullptr;
    std::string patchFilename;
    FilterFunction* entityRenderFilter = nullptr;
    bool mapRendering = false;
    std::string cinematicText;
    float cinematicTextAlpha = 0.0f;
    bool textCinematic = false;
    bool teleportMode = false;
    bool characterProcessing = true;
    bool runningGameSimulation = false;
    std::atomic<bool> runningCharacterImport{false};
    bool trailDebugging = false;
    bool tobrinDebug = false;
    bool performanceStatistics = false;
    PerfTracker perfTracker;
    bool customDatabaseLoaded = false;
    Region* regionOfNote = nullptr;
    // The signing text of AuthenticateBuffer from the settings values, read
    // on first use; the installation text when there is none.
    bool signingSettingRead = false;
    std::optional<std::string> signingSetting;

    bool LoadDatabase(const std::string& path);
    void LoadMainDatabase();
    // The world's part of a frame, for a view in a region or no view.
    void UpdateWorld(const WorldFrustum* view, const WorldVec3* player);
    void UpdateForcedEntities();
    void WritePerformanceStatsFile();
    void PinMainThread();
    void UnpinMainThread();

    SectorDataManager sectorDataManager;
    OverlayActivityManager overlayActivityManager;
    AmbianceManager* ambianceManager = nullptr;
    World* world = nullptr;
    SoundManager* soundManager = nullptr;
    SingletonManager* singletonManager = nullptr;
    std::string logPath;
    std::string dumpPath;
    std::string defaultSettingsPath;
    std::string normalSettingsPath;
    std::string keymapPath;
    std::string baseUserPath;
    bool singleProcessorMode = false;
    std::string utilityFontStyleName = "Records/UI/FontStyles/WhiteArial.dbr";
    bool inDeviceReset = false;
    std::vector<ResetObject*> resetObjects;
    int pathingCounter = 0;
    EffectResourceManager* effectResourceManager = nullptr;
    PhysicsEngine* physicsEngine = nullptr;
    GraphicsEngine* graphicsEngine = nullptr;
    InputDevice* inputDevice = nullptr;
    PathMeshErrorBuffer* pathMeshErrorBuffer = nullptr;
    ResourceLoader* resourceLoader = nullptr;
    EngineLog logFiles;
    std::vector<DebugLog*> debugLogs;
    std::string savePath;
    std::vector<std::string> logCategories;
    bool editorMode = false;
    bool psEditorMode = false;
    bool timeSmoothing = true;
    GameTimer frameTimer;
    FileSystem* fileSystem = nullptr;
    DatabaseArchive* databaseArchive = nullptr;
    FontStyle* utilityFont = nullptr;
    Options* options = nullptr;
    Display display;
    RenderDebugger* renderDebugger = nullptr;
    NetworkStatsDisplay* networkStatsDisplay = nullptr;
    GameInfo gameInfo;
    // Read by the resource loader's thread when it stamps a loaded resource.
    std::atomic<unsigned> frameCount{0};
    bool logEnabled = true;
    // The active side is chosen on the main thread while the level loading
    // thread may be making object ids from it.
    std::atomic<ConnectionManager*> activeConnectionManager{nullptr};
    ConnectionManager* clientConnectionManager = nullptr;
    ConnectionManager* serverConnectionManager = nullptr;
    ConnectionManager* stubConnectionManager = nullptr;
    std::atomic<NetworkShim*> activeNetworkShim{nullptr};
    NetworkShim* clientNetworkShim = nullptr;
    NetworkShim* serverNetworkShim = nullptr;
    NetworkShim* stubNetworkShim = nullptr;
    std::atomic<bool> networkEnabled{false};
    bool networkFrustumStats = false;
    NetworkControllerBase* networkController = nullptr;
    NetworkPacketCreatorBase* packetCreator = nullptr;
    std::vector<unsigned> forcedUpdateEntities;
    WorldFrustum priorFrameFrustum;
    std::map<unsigned, MapChunkCallback*> chunkCallbacks;
    mutable CriticalSection forcedUpdateLock;
    bool idle = false;
    bool evictionArmed = false;
    uint32_t databaseChecksum = 0;

    // Engine-side plumbing for services that do not know the engine.
    std::string installationText;
    std::unique_ptr<EngineObjectHooks> objectHooks;
    std::unique_ptr<EngineResourceFileSource> resourceFileSource;
    InputBackendFactory inputBackendFactory;
    struct SavedAffinity;
    std::unique_ptr<SavedAffinity> savedAffinity;
};

// The one engine object; null while there is none.
extern Engine* gEngine;
// The ids of the "Engine" and "Graphics" log categories (1 and 2 once the
// engine is initialised).
extern uint32_t gLogEngine;
extern uint32_t gLogGraphics;

} // namespace GAME
