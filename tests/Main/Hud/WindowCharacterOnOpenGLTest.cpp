// The demo's character window drawn by the OpenGL device over a green world
// under a virtual X server and read back: its panel, an item picture in a cell
// of its inventory grid and an equipped item centred in its box.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/Windows/UIItemIcon.h"
#include "Main/Windows/UIWindowCharacter.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/PixelNear.h"

namespace GAME {
namespace {

constexpr int kCharacterScreenWidth = 1024;
constexpr int kCharacterScreenHeight = 768;
const Color kCharacterWorldGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr const char* kCharacterWindowRecord = "Records/ZIrad/UI/Character/CharacterWindow.dbr";

// The colours of data/demo's character window and of its ring's picture (32 x
// 32, the stone a disc of radius 4 at (16, 7)).
const Pixel kCharacterPanel{30, 24, 18, 255};
const Pixel kCharacterGold{200, 160, 80, 255};
const Pixel kCharacterRingStone{64, 160, 224, 255};
const Pixel kCharacterWorld{0, 255, 0, 255};

class CharacterScreen : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(kCharacterWorldGreen);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        if (window != nullptr)
            window->Render(canvas, Vec2(), 1.0f);
        for (UIItemIcon* icon : icons)
            icon->Render(canvas, origin, 1.0f);
    }
    UIWindowCharacter* window = nullptr;
    std::vector<UIItemIcon*> icons;
    Vec2 origin;
};

class WindowCharacterOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Character window", kCharacterScreenWidth, kCharacterScreenHeight));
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
            pixels.resize(static_cast<size_t>(kCharacterScreenWidth) * kCharacterScreenHeight);
            EXPECT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(
                pixels.data(), kCharacterScreenWidth, kCharacterScreenHeight));
        }
        return pixels[static_cast<size_t>(y) * kCharacterScreenWidth + x];
    }

    CharacterScreen screen;
    std::vector<Pixel> pixels;
};

// The window (420 x 560) is aligned 10 from the right and the top: its
// origin is (594, 10). Its grid starts at (18, 380) of it, the head box is
// 64 x 64 at (178, 40).
TEST_F(WindowCharacterOnOpenGLTest, TheWindowShowsAnItemInItsGridCellAndAnEquippedItemCentredInItsBox)
{
    UIWindowCharacter window;
    window.LoadFromRecord(kCharacterWindowRecord);
    window.SetVisible(true);
    ASSERT_FLOAT_EQ(window.GetWindowRect().x, 594.0f);
    ASSERT_FLOAT_EQ(window.GetWindowRect().y, 10.0f);
    const GraphicsTexture* picture = engine->GetGraphicsEngine()->LoadTexture("Items/Bitmaps/Ring.tex");
    ASSERT_NE(picture, nullptr);
    // The ring in the grid's second cell of the second row.
    UIItemIcon inGrid;
    inGrid.SetTexture(picture);
    inGrid.SetPosition(18.0f + 32.0f, 380.0f + 32.0f);
    // The ring centred in the head box.
    UIEquippedItemIcon equipped;
    equipped.SetTexture(picture);
    equipped.SetPosition(178.0f + 32.0f, 40.0f + 32.0f);
    screen.window = &window;
    screen.icons = {&inGrid, &equipped};
    screen.origin = Vec2(594.0f, 10.0f);
    engine->Render();

    EXPECT_TRUE(PixelNear(At(300, 300), kCharacterWorld)) << "the world beside the window";
    EXPECT_TRUE(PixelNear(At(594 + 100, 10 + 20), kCharacterPanel)) << "the window's panel";
    EXPECT_TRUE(PixelNear(At(594 + 200, 11), kCharacterGold)) << "its frame";
    EXPECT_TRUE(PixelNear(At(594 + 50 + 16, 10 + 412 + 7), kCharacterRingStone)) << "the ring in its cell";
    EXPECT_TRUE(PixelNear(At(594 + 194 + 16, 10 + 56 + 7), kCharacterRingStone)) << "the ring centred in the box";
    EXPECT_FALSE(PixelNear(At(594 + 178 + 16, 10 + 40 + 7), kCharacterRingStone)) << "not from the box's corner";
    screen.window = nullptr;
    screen.icons.clear();
    engine->GetGraphicsEngine()->UnloadTexture(picture);
}

} // namespace
} // namespace GAME
