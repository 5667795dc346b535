#include "DemoOpenGLFixture.h"

#include <filesystem>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Support/WorldBuilder.h"

namespace GAME {

const std::string DemoOpenGLFixture::kDemo = DEMO_DATA_DIR;

void DemoOpenGLFixture::StartOnDemo(const char* title, int width, int height)
{
    ASSERT_NO_FATAL_FAILURE(SetUpWindow(title, width, height));
    ASSERT_TRUE(std::filesystem::is_directory(kDemo)) << kDemo << " is built by the target demo-data";
    std::filesystem::copy_file(kDemo + "/config/Kestrova/registry.txt", folder.Path("registry.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(folder.Path("data"));
    ASSERT_TRUE(StartOpenGL({{kDemo + "/Database", false}, {kDemo + "/Resources", true}}));
    graphics = engine->GetGraphicsEngine();
    viewport = Viewport(0, 0, width, height);
}

void DemoOpenGLFixture::TearDown()
{
    if (engine != nullptr) {
        DestroyEveryObject(&world);
        if (World::GetCurrent() == &world)
            World::SetCurrent(nullptr);
    }
    OpenGLEngineFixture::TearDown();
}

} // namespace GAME
