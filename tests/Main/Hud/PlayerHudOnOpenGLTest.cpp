// The demo data set's HUD drawn by the OpenGL device under a virtual X server
// and read back: the toolbar, its window buttons, the portrait block's bars
// filled to known fractions and the experience bar.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/OpenGLLeakChecks.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/PixelNear.h"
#include "Support/XvfbDisplay.h"


namespace GAME {
namespace {

// Mesa's software driver, kept resident so its leaks keep its name.
[[maybe_unused]] void* const gHudResidentDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
// No session bus to start (Support/OpenGLLeakChecks.h).
[[maybe_unused]] const bool gHudNoSessionBus = DisableSessionBusForOpenGL();

constexpr int kHudScreenWidth = 1024;
constexpr int kHudScreenHeight = 768;
const Color kHudWorldGreen(0.0f, 1.0f, 0.0f, 1.0f);

// The colours of data/demo's HUD textures.
const Pixel kToolbarWood{42, 33, 24, 255};
const Pixel kLife{192, 32, 32, 255};
const Pixel kNoLife{48, 16, 16, 255};
const Pixel kMana{32, 64, 192, 255};
const Pixel kExperience{208, 176, 64, 255};
const Pixel kNoExperience{48, 48, 48, 255};
const Pixel kCharacterMark{208, 176, 64, 255};
const Pixel kOptionsMark{160, 160, 160, 255};
const Pixel kWorld{0, 255, 0, 255};

// The world stands in as a green screen under the HUD.
class HudScreen : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(kHudWorldGreen);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        if (hud != nullptr)
            hud->Render(canvas, Vec2(), 1.0f);
    }
    UIPlayerHud* hud = nullptr;
};

class PlayerHudOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Player HUD", kHudScreenWidth, kHudScreenHeight));
        if (IsSkipped())
            return;
        const std::string demo = DEMO_DATA_DIR;
        ASSERT_TRUE(std::filesystem::is_directory(demo)) << demo << " is built by the target demo-data";
        ASSERT_TRUE(StartOpenGL({{demo + "/Resources", true}, {demo + "/Database", false}}));
        engine->AddWidget(&screen);
    }
    void TearDown() override
    {
        if (engine != nullptr) {
            engine->RemoveWidget(&screen);
            engine->Shutdown();
        }
        OpenGLEngineFixture::TearDown();
    }
    Pixel At(int x, int y)
    {
        if (pixels.empty()) {
            pixels.resize(static_cast<size_t>(kHudScreenWidth) * kHudScreenHeight);
            EXPECT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kHudScreenWidth, kHudScreenHeight));
        }
        return pixels[static_cast<size_t>(y) * kHudScreenWidth + x];
    }

    HudScreen screen;
    std::vector<Pixel> pixels;
};

// The toolbar fills the bottom 64 rows under a 10-row gap (toolbar origin
// (0, 694), base 10 below); the portrait block's origin is (4, 570), its life
// bar 180 wide at (114, 600), the mana bar at (114, 624); the experience bar
// runs 600 wide at (140, 710).
TEST_F(PlayerHudOnOpenGLTest, TheDemoHudShowsItsToolbarAndBars)
{
    UIPlayerHud hud;
    hud.LoadLayout();
    hud.GetHealthBar().SetValue(0.25f, 100, 25);
    hud.GetManaBar().SetValue(1.0f, 40, 40);
    hud.GetExperienceBar().SetValue(0.5f, 0, 0);
    screen.hud = &hud;
    engine->Render();

    EXPECT_TRUE(PixelNear(At(500, 300), kWorld)) << "the world above the HUD";
    EXPECT_TRUE(PixelNear(At(500, 700), kWorld)) << "the gap above the toolbar";
    EXPECT_TRUE(PixelNear(At(500, 740), kToolbarWood)) << "the toolbar";
    EXPECT_TRUE(PixelNear(At(10, 760), kToolbarWood)) << "its left end";
    EXPECT_TRUE(PixelNear(At(780, 738), kCharacterMark)) << "the character button";
    EXPECT_TRUE(PixelNear(At(1000, 738), kOptionsMark)) << "the options button";
    EXPECT_TRUE(PixelNear(At(130, 608), kLife)) << "the first quarter of the life bar";
    EXPECT_TRUE(PixelNear(At(170, 608), kNoLife)) << "past a quarter";
    EXPECT_TRUE(PixelNear(At(280, 632), kMana)) << "a full mana bar";
    EXPECT_TRUE(PixelNear(At(300, 712), kExperience)) << "the first half of the experience bar";
    EXPECT_TRUE(PixelNear(At(700, 712), kNoExperience)) << "its second half";
}

} // namespace
} // namespace GAME
