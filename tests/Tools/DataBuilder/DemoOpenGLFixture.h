#pragma once

#include <string>

#include "Engine/Display/Viewport.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Scene/Camera.h"
#include "Engine/World/World.h"
#include "Support/OpenGLEngineFixture.h"

namespace GAME {

// The demo data set's records and archives (built by the target demo-data)
// on the OpenGL device, in a window of its own; skipped without an X display.
// The test's own "data" folder comes first, so a test may add files of its
// own. Whatever objects are left are destroyed before the engine goes.
class DemoOpenGLFixture : public OpenGLEngineFixture
{
protected:
    static const std::string kDemo;

    void StartOnDemo(const char* title, int width, int height);
    void TearDown() override;

    GraphicsEngine* graphics = nullptr;
    World world;
    Camera camera;
    Viewport viewport;
};

} // namespace GAME
