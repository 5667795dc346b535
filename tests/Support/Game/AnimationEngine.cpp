/*
 * Runs an engine inside a temporary folder that holds its settings, logs and data. The constructor
 * prepares the folders and the engine object, and Start mounts the data folder and initialises the
 * engine. The destructor takes down the engine before the global services and then resets the
 * registry path.
 */
#include "Support/Game/AnimationEngine.h"

#include <filesystem>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Text/LocalizationManager.h"
#include "Writers/AnmWriter.h"

namespace GAME {

AnimationEngine::AnimationEngine()
{
    Registry::SetFilePath(folder.Path("registry.txt"));
    std::filesystem::create_directories(folder.Path("data"));
    std::filesystem::create_directories(folder.Path("log"));
    MakeEngine();
}

void AnimationEngine::MakeEngine()
{
    engine = new Engine();
    gEngine = engine;
    engine->SetBaseUserPath(folder.Root().string());
    engine->SetLogPath(folder.Path("log/engine"));
    engine->SetDefaultSettingsPath(folder.Path("defaults.txt"));
    engine->SetNormalSettingsPath(folder.Path("options.txt"));
    engine->SetKeymapPath(folder.Path("keybindings.txt"));
}

AnimationEngine::~AnimationEngine()
{
    delete engine;
    // Cleared only if it still points here, so an engine published later by someone else is left
    // alone.
    if (gEngine == engine)
        gEngine = nullptr;
    RenderDevice::UnloadLibraries();
    LocalizationManager::Destroy();
    Registry::SetFilePath("");
}

bool AnimationEngine::Start()
{
    // The file system outlives the engine, so its data source stays mounted and is added on the
    // first start only.
    if (started) {
        delete engine;
        if (gEngine == engine)
            gEngine = nullptr;
        MakeEngine();
    } else if (!fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false)) {
        return false;
    }
    started = true;
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    return engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install");
}

void AnimationEngine::WriteAnimation(const std::string& name, int frames)
{
    AnmFile file;
    // The track gets one default-constructed key per frame: 10 frames make 10 keys.
    file.tracks.push_back(AnmTrack{"root", std::vector<AnmKey>(static_cast<std::size_t>(frames))});
    folder.WriteFile("data/" + name, WriteAnm(file));
}

void AnimationEngine::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    folder.WriteFile("data/" + name, bytes);
}

} // namespace GAME
