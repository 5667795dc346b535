// The primitive drawer in 2-D mode on the OpenGL device: rectangles given in
// viewport pixels land on those pixels, read back from the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Platform/SdlWindow.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/PrimitiveShader.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// The window and the area given to Enable2DMode share this size, so one drawing unit is one pixel
// and rectangle edges can be compared with pixel indexes directly.
constexpr int kSize = 32;

class PrimitiveDrawerDrawingTest : public OpenGLEngineFixture
{
protected:
    void SetUp() override { SetUpWindow("Primitive drawer test", kSize, kSize); }
};

// Two triangles covering the pixels [x0, x1) × [y0, y1).
void Rectangle(GraphicsPrimitiveDrawer& drawer, float x0, float y0, float x1, float y1)
{
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    // The two triangles share the diagonal from (x0, y0) to (x1, y1) and run round in the same
    // direction, so a culling mode would treat both halves alike.
    for (const Vec2& corner : {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x1, y1), Vec2(x0, y1), Vec2(x0, y0)})
        drawer.SetVertex(corner);
    drawer.End();
}

TEST_F(PrimitiveDrawerDrawingTest, TwoDimensionalRectanglesCoverTheirPixels)
{
    ASSERT_TRUE(StartOpenGL());
    GraphicsEngine* graphics = engine->GetGraphicsEngine();
    RenderDevice* device = graphics->GetRenderDevice();
    ASSERT_EQ(device->GetWidth(), kSize);

    const std::vector<uint8_t> file = WritePrimitiveShaderFile(graphics->GetGenerationName());
    WriteData("Shaders/Primitives.ssh", file);
    GraphicsShader2* shader = graphics->LoadShader2("Shaders/Primitives.ssh");
    ASSERT_NE(shader, nullptr);
    // No style is passed to the drawer below, so the test pins "normal" to index 0.
    ASSERT_EQ(shader->FindStyleByName(Name::Create("normal")), 0);

    ASSERT_TRUE(device->BeginFrame());
    device->SetClearColor(Color(0, 0, 0, 1));
    device->Clear(RenderClearColor | RenderClearDepth, 1.0f);
    {
        // The block ends the drawer's life before the frame is read back and before the shader it
        // was given is unloaded.
        GraphicsPrimitiveDrawer drawer(*graphics->GetCanvas());
        drawer.SetShader(shader);
        drawer.Enable2DMode(Viewport(0, 0, kSize, kSize));
        drawer.SetColor(Color(1, 0, 0, 1));
        // Covers columns 4 to 11 and rows 2 to 9. An upside-down picture would put it in rows 22
        // to 29, where the checks expect black at these columns.
        Rectangle(drawer, 4, 2, 12, 10);
        drawer.SetColor(Color(0, 1, 0, 1));
        Rectangle(drawer, 20, 24, 30, 30);
    }

    std::vector<Pixel> pixels(kSize * kSize);
    ASSERT_TRUE(device->ReadFrameBuffer(pixels.data(), kSize, kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel& p = pixels[static_cast<size_t>(y) * kSize + x];
            // Half-open like the rectangles: column 4 belongs to the red one and column 12 does
            // not, so an edge one pixel off fails.
            const bool inRed = x >= 4 && x < 12 && y >= 2 && y < 10;
            const bool inGreen = x >= 20 && x < 30 && y >= 24 && y < 30;
            EXPECT_NEAR(p.red, inRed ? 255 : 0, 2) << x << "," << y;
            EXPECT_NEAR(p.green, inGreen ? 255 : 0, 2) << x << "," << y;
            EXPECT_NEAR(p.blue, 0, 2) << x << "," << y;
        }
    // The frame is closed after the read-back, and the shader is unloaded once drawing is over.
    device->EndFrame();
    graphics->UnloadShader2(shader);
}

} // namespace
} // namespace GAME
