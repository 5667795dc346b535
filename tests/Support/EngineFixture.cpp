/*
 * Gives each test its own engine, with its paths inside the test's temporary folder. SetUp only
 * creates the engine and sets the paths; a test then writes its data files, calls Initialize and
 * runs Frame as often as it needs. TearDown deletes the engine and resets the process-wide state
 * that would otherwise reach the next test.
 */
#include "Support/EngineFixture.h"

#include "Engine/Diagnostics/Profiler.h"

#include <filesystem>
#include <fstream>

#include "Engine/Text/LocalizationManager.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

void EngineFixture::SetUp()
{
    // Set before the engine exists, so a registry access during its construction already goes to
    // the test's file.
    Registry::SetFilePath(folder.Path("registry.txt"));
    std::filesystem::create_directories(folder.Path("data"));
    std::filesystem::create_directories(folder.Path("log"));

    engine = new Engine();
    gEngine = engine;
    engine->SetBaseUserPath(folder.Root().string());
    engine->SetLogPath(folder.Path("log/engine"));
    engine->SetDefaultSettingsPath(folder.Path("defaults.txt"));
    engine->SetNormalSettingsPath(folder.Path("options.txt"));
    engine->SetKeymapPath(folder.Path("keybindings.txt"));
}

void EngineFixture::TearDown()
{
    // The engine goes before the device libraries are unloaded, as it may still hold a device that
    // came from them.
    delete engine;
    // As the program does last: the device modules' table starts empty for
    // the next engine of the process.
    RenderDevice::UnloadLibraries();
    LocalizationManager::Destroy();
    Registry::SetFilePath("");
    // The profiler's state is process-wide: each test starts without it.
    Profile::Reset();
}

void EngineFixture::Initialize(bool editorMode)
{
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    // Headless: the device that needs no window.
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    ASSERT_TRUE(engine->Initialize(nullptr, graphics, editorMode, false, &fileSystem, "install"));
}

void EngineFixture::Frame(const WorldFrustum* view, bool updateWorld)
{
    engine->Update(view, updateWorld);
    engine->Render();
    engine->PresentSurface();
}

void InitializedEngineFixture::SetUp()
{
    // A failed ASSERT only returns from the function it stands in, so without this wrapper
    // Initialize would run after a failed set-up.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(Initialize());
}

void EngineFixture::WriteData(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The name may hold subfolders: "a/b.txt" makes "data/a" first. An existing file is replaced.
    const std::filesystem::path path = folder.Path("data/" + name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace GAME
