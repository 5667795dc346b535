#include "Main/App/ProgramEntry.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Platform/CrashSignals.h"
#include "Engine/Platform/NamedMutex.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CrashHandlers.h"
#include "Main/App/Game.h"
#include "Main/App/MainEngine.h"
#include "Main/App/MainUtilities.h"

namespace GAME {

namespace {

// The updater holds its lock while it runs and records itself as the last
// owner (2); this program records 1.
constexpr uint32_t kUpdaterOwner = 2;
constexpr uint32_t kProgramOwner = 1;

} // namespace

void GiveEngineUserPaths(Engine& engine)
{
    const std::string userFolder = Game::GetUserFolder();
    const std::string settingsFolder = Game::GetSettingsFolder();
    engine.SetBaseUserPath(userFolder);
    engine.SetLogPath(userFolder + "log");
    engine.SetDumpPath(userFolder + "main.dmp");
    engine.SetDefaultSettingsPath(Game::GetDefaultSettingsFolder() + "defaults.txt");
    engine.SetNormalSettingsPath(settingsFolder + "options.txt");
    engine.SetKeymapPath(settingsFolder + "keybindings.txt");
}

int RunProgram(int argc, char** argv, const GameFactory& makeGame)
{
    // 1. The updater interlock. The lock is held until the program ends.
    NamedMutex updaterLock;
    if (updaterLock.Open("KestrovaPatcher")) {
        if (!updaterLock.TryLock()) {
            updaterLock.Close();
            if (GetLastMutexOwner() == kUpdaterOwner)
                return 1;
        } else {
            SetLastMutexOwner(kProgramOwner);
        }
    }

    // 2. The system timer needs no finer period here.
    const int64_t start = GetPerformanceCounter();

    // 3.
    gEngine = new MainEngine();
    gGame = makeGame ? makeGame() : new Game();
    bool initializeFailed = false;

    if (gEngine != nullptr && gGame != nullptr) {
        // 4.
        GiveEngineUserPaths(*gEngine);
        gEngine->SetAssertHandlerLogPath(gEngine->GetLogPath());
        GameEngine::SetAssertHandlerLogPath(gEngine->GetLogPath());

        // 5. The player has been told why; nothing was started that needs
        // stopping, but what was made is still torn down below (a program
        // embedding this entry runs on). No game can be played: a failure,
        // not a normal end.
        if (!gGame->Initialize(argc, argv)) {
            initializeFailed = true;
        } else {
            // 6 to 8. A termination signal from now on is a quit of the loop.
            InstallCrashHandlers();
            InstallTerminationSignals();
            gEngine->Log(LogPriorityInfo, "^bStartup took %.2f milliseconds",
                         static_cast<double>(ElapsedMilliseconds(start, GetPerformanceCounter())));
            gGame->Run();
            gGame->Shutdown();
        }
    }

    // 9. A downloaded patch is not started: its name stays with the engine
    // for whoever installs it.
    int exitCode = gGame != nullptr ? gGame->GetExitCode() : 0;
    if (initializeFailed && exitCode == 0)
        exitCode = 1;
    delete gGame;
    gGame = nullptr;
    delete gEngine;
    gEngine = nullptr;
    EventManager::Destroy();
    RenderDevice::UnloadLibraries();
    return exitCode;
}

} // namespace GAME
