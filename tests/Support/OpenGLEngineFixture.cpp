/*
 * Brings a real engine up on OpenGL in a window under an X display. A derived fixture calls
 * SetUpWindow first, which makes the base fixture's engine and the window, then writes its data
 * files and calls StartOpenGL, which needs both. The second fixture adds an X server shared by all
 * tests of its suite.
 */
#include "Support/OpenGLEngineFixture.h"

#include <filesystem>
#include <fstream>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

void OpenGLEngineFixture::SetUpWindow(const char* title, int width, int height)
{
    GAME_REQUIRE_X_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    windowWidth = width;
    windowHeight = height;
    ASSERT_TRUE(window.Create(title, 0, 0, width, height, WindowFrameBorderless, nullptr));
}

void OpenGLEngineFixture::TearDown()
{
    // The engine is null when the display check skipped the test before the base set-up, and then
    // there is nothing for the base to tear down. The window goes last because the engine was
    // given its handle.
    if (engine != nullptr)
        EngineFixture::TearDown();
    window.Destroy();
}

bool OpenGLEngineFixture::StartOpenGL(const std::vector<DataSource>& moreSources)
{
    Options* options = engine->GetOptions();
    // The size goes into the options as well as the device settings below, so both name the
    // window's own size.
    options->SetInt2(Options::resolution, Options::Int2{windowWidth, windowHeight});
    options->SetBool(Options::fullscreen, false);
    options->SetBool(Options::skipCompatibilityChecks, true);
    if (!fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false))
        return false;
    for (const DataSource& source : moreSources)
        if (!fileSystem.AddSource(FileSystem::PartitionBase, source.path, nullptr, false, source.archives, false))
            return false;
    GraphicsEngineSettings settings;
    settings.deviceName = "OpenGL";
    settings.width = windowWidth;
    settings.height = windowHeight;
    settings.forceWindowed = true;
    if (!engine->Initialize(window.GetHandle(), settings, false, false, &fileSystem, "install"))
        return false;
    RenderDevice* device = engine->GetGraphicsEngine()->GetRenderDevice();
    return device != nullptr && device->GetWidth() == windowWidth;
}

void OpenGLEngineFixture::WriteData(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path full = folder.Path("data/" + path);
    std::filesystem::create_directories(full.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read as soon as the call returns.
    std::ofstream(full, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

XvfbEnvironment* OwnDisplayOpenGLFixture::display = nullptr;

void OwnDisplayOpenGLFixture::SetUpTestSuite()
{
    // The server has to be up before the first test's SetUpWindow looks for a display. The pointer
    // is static because the suite's set-up and tear-down run without a fixture object.
    display = new XvfbEnvironment;
    display->SetUp();
}

void OwnDisplayOpenGLFixture::TearDownTestSuite()
{
    display->TearDown();
    delete display;
    display = nullptr;
}

} // namespace GAME
