#pragma once

#include <string>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Scene/Camera.h"
#include "Engine/World/World.h"
#include "Support/OpenGLEngineFixture.h"

namespace GAME {

// A colour read back from the screen, each channel 0 to 1.
struct Rgb
{
    float red = 0, green = 0, blue = 0;
    float Sum() const { return red + green + blue; }
};

// The mean colour of the 3 x 3 pixels of a read-back frame of that size where
// a scene point lands.
Rgb MeanColourAt(const Camera& camera, const Viewport& viewport, const std::vector<Pixel>& pixels, int width,
                 int height, const Vec3& point);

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
