// The HUD over the demo world itself: the demo installed, the program entered into its world on
// the OpenGL device under a virtual X server, and the frame read back. The toolbar, the portrait's
// ring and the bars stand at the places the demo's layout gives them, filled to the hero's own
// values, and the world above them is a drawn picture, not a cleared screen.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Game/Items/PlayStats.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/PixelNear.h"
#include "Support/ProgramFixture.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

constexpr int kDemoHudWidth = 1024;
constexpr int kDemoHudHeight = 768;

// The colours of the demo's HUD textures (data/demo/Resources/InGameUI/Hud).
const Pixel kDemoHudWood{0x2A, 0x21, 0x18, 255};
const Pixel kDemoHudGold{0xC8, 0xA0, 0x50, 255};
const Pixel kDemoHudLife{0xC0, 0x20, 0x20, 255};
const Pixel kDemoHudNoLife{0x30, 0x10, 0x10, 255};
const Pixel kDemoHudMana{0x20, 0x40, 0xC0, 255};
const Pixel kDemoHudNoExperience{0x30, 0x30, 0x30, 255};

class HudOverDemoWorldTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFixture::SetUp());
        xvfb = std::make_unique<XvfbDisplay>();
        if (!xvfb->Start())
            GTEST_SKIP() << "no X display: " << xvfb->GetFailure();
    }

    void TearDown() override
    {
        // The program's window goes before its display.
        if (game != nullptr)
            StopGame();
        xvfb.reset();
        ProgramFixture::TearDown();
    }

    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            game->RunPass();
    }

    // The last frame the program drew, row 0 at the top.
    std::vector<Pixel> ReadScreen()
    {
        std::vector<Pixel> pixels(static_cast<size_t>(kDemoHudWidth) * kDemoHudHeight);
        if (!gEngine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(pixels.data(), kDemoHudWidth,
                                                                              kDemoHudHeight))
            pixels.clear();
        return pixels;
    }

    std::unique_ptr<XvfbDisplay> xvfb;
};

// The layout: the portrait block's origin at (4, 570) (4 from the left, 78 + 120 above the
// bottom), its ring 104 wide round (56, 622), the life bar 180 wide at (114, 600) and the mana bar
// at (114, 624); the toolbar's origin at (0, 694), its wood from 10 below it to the bottom, the
// experience bar 600 wide at (140, 710), the hot slots' row from 716 to 756.
TEST_F(HudOverDemoWorldTest, TheToolbarPortraitAndBarsStandAtTheirPlacesOverTheDrawnWorld)
{
    // On the machine's clock: the loading screen's fades then take their time, not a number of
    // the software renderer's slow passes.
    Player* hero = EnterWorld();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(gEngine->GetGraphicsEngine()->GetDeviceName(), "OpenGL");
    UIPlayerHud& hud = *game->GetInGameUI()->GetPlayerHud();
    Frames(1);
    const uint32_t maximum = hud.GetHealthBar().GetMaximum();
    ASSERT_GT(maximum, 0u);
    // Half the hero's life gone: the bar ends at its middle, x = 114 + 90.
    hero->SubtractLife(static_cast<float>(maximum) / 2.0f, PlayStatsDamageType{}, true);
    Frames(2);
    ASSERT_NEAR(hud.GetHealthBar().GetFraction(), 0.5f, 0.03f);
    const std::vector<Pixel> screen = ReadScreen();
    ASSERT_FALSE(screen.empty()) << "the frame could not be read back";
    const auto at = [&screen](int x, int y) { return screen[static_cast<size_t>(y) * kDemoHudWidth + x]; };

    // The world: many colours, and none of them the HUD's wood filling it.
    std::set<uint32_t> colours;
    for (int y = 40; y < 540; y += 5)
        for (int x = 40; x < 1000; x += 5) {
            const Pixel p = at(x, y);
            colours.insert(static_cast<uint32_t>(p.red >> 3) << 10 | static_cast<uint32_t>(p.green >> 3) << 5 |
                           static_cast<uint32_t>(p.blue >> 3));
        }
    EXPECT_GE(colours.size(), 30u) << "the world above the HUD is a drawn picture";
    EXPECT_FALSE(PixelNear(at(500, 300), kDemoHudWood)) << "no toolbar in the middle of the world";

    struct Place
    {
        int x;
        int y;
        Pixel colour;
        const char* what;
    };
    const Place places[] = {
        {500, 762, kDemoHudWood, "the toolbar under its hot slots"},
        {10, 760, kDemoHudWood, "its left end"},
        {1010, 760, kDemoHudWood, "its right end"},
        {500, 704, kDemoHudGold, "the toolbar's gold rim"},
        {104, 622, kDemoHudGold, "the portrait's ring, right"},
        {56, 574, kDemoHudGold, "the portrait's ring, top"},
        {130, 608, kDemoHudLife, "the life bar's first half"},
        {190, 608, kDemoHudLife, "just before its middle"},
        {220, 608, kDemoHudNoLife, "just past its middle"},
        {280, 608, kDemoHudNoLife, "its end"},
        {130, 632, kDemoHudMana, "the mana bar's start"},
    };
    for (const Place& place : places)
        EXPECT_TRUE(PixelNear(at(place.x, place.y), place.colour)) << place.what;
    if (hud.GetManaBar().GetFraction() > 0.95f) {
        EXPECT_TRUE(PixelNear(at(280, 632), kDemoHudMana)) << "a full mana bar's end";
    }
    if (hud.GetExperienceBar().GetFraction() < 0.2f) {
        EXPECT_TRUE(PixelNear(at(300, 712), kDemoHudNoExperience)) << "a new hero's experience bar";
    }
}

} // namespace
} // namespace GAME
