#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {

// A new user for the program's benchmarks: home, settings, documents and runtime folders of its
// own, SDL's dummy drivers, the demo data set as the base game's installation and as the current
// folder; all put back when it ends.
class DemoUser
{
public:
    explicit DemoUser(const std::string& demo)
    {
        const auto set = [this](const char* name, const std::string& value) {
            environment.push_back(std::make_unique<ScopedEnvironment>(name, value.c_str()));
        };
        set("HOME", folder.Path("home"));
        set("XDG_CONFIG_HOME", folder.Path("config"));
        set("XDG_DOCUMENTS_DIR", folder.Path("docs"));
        set("XDG_RUNTIME_DIR", folder.Path("run"));
        set("SDL_VIDEODRIVER", "dummy");
        set("SDL_AUDIODRIVER", "dummy");
        for (const char* name : {"home", "config", "docs", "run"})
            std::filesystem::create_directories(folder.Path(name));
        Registry::SetFilePath(folder.Path("registry.txt"));
        Registry::WriteString(kBaseGameKey, kInstallLocationValue, demo);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(demo);
    }

    ~DemoUser()
    {
        std::filesystem::current_path(previousFolder);
        LocalizationManager::Destroy();
        Registry::SetFilePath("");
        environment.clear();
    }

    DemoUser(const DemoUser&) = delete;
    DemoUser& operator=(const DemoUser&) = delete;

private:
    TempFolder folder;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::filesystem::path previousFolder;
};

// Ends a program a benchmark started (null for none) and the engine under it, so that the next
// benchmark of the process starts one of its own.
inline void EndBenchProgram(Game* game)
{
    if (game != nullptr) {
        game->Shutdown();
        delete game;
    }
    gGame = nullptr;
    delete gEngine;
    gEngine = nullptr;
    EventManager::Destroy();
    RenderDevice::UnloadLibraries();
}

} // namespace GAME
