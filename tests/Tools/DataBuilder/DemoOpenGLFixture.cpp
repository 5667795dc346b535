/*
 * Brings the engine up on the demo data in an OpenGL window, takes it down again and averages the
 * pixels around a projected scene point. StartOnDemo has to run before a test uses the graphics
 * pointer or the viewport, which it sets last. TearDown empties the world while the engine still
 * exists.
 */
#include "DemoOpenGLFixture.h"

#include <filesystem>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Support/WorldBuilder.h"

namespace GAME {

const std::string DemoOpenGLFixture::kDemo = DEMO_DATA_DIR;

Rgb MeanColourAt(const Camera& camera, const Viewport& viewport, const std::vector<Pixel>& pixels, int width,
                 int height, const Vec3& point)
{
    const Vec2 p = camera.Project(point, viewport);
    Rgb sum;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The cast drops the fraction, and pixels outside the frame are left out of the mean:
            // a point at (0, 0) averages 4 pixels, not 9. With none inside, the result stays
            // black.
            const int x = static_cast<int>(p.x) + dx;
            const int y = static_cast<int>(p.y) + dy;
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            const Pixel& px = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            sum.red += px.red / 255.0f;
            sum.green += px.green / 255.0f;
            sum.blue += px.blue / 255.0f;
            ++count;
        }
    if (count > 0) {
        sum.red /= static_cast<float>(count);
        sum.green /= static_cast<float>(count);
        sum.blue /= static_cast<float>(count);
    }
    return sum;
}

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
    // The engine is null when the start stopped early.
    if (engine != nullptr) {
        DestroyEveryObject(&world);
        // The world is a member of the fixture, so the current-world pointer must not outlast it.
        if (World::GetCurrent() == &world)
            World::SetCurrent(nullptr);
    }
    OpenGLEngineFixture::TearDown();
}

} // namespace GAME
