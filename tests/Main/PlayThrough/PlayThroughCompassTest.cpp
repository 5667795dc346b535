// The play-through's compass step inside the test's own process: the real program on a copy of
// the demo, drawn through OpenGL on a virtual screen, on a test clock, the player's hand SDL's own
// mouse events. The compass in the screen's top-right corner shows the hero's icon over the
// world, and what it shows moves as the hero walks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Math/Rect.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Support/PlayThrough/InProcessPlay.h"
#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/XvfbDisplay.h"

namespace GAME {
namespace {

// The compass's pixels as the screen shows them, row by row.
struct CompassLook
{
    int width = 0;
    int height = 0;
    std::vector<ScreenRgb> pixels;
};

// The hero's icon in the compass, pulsing (E0D060).
bool CompassIsHeroYellow(const ScreenRgb& p)
{
    return std::abs(p.red - 0xE0) < 40 && std::abs(p.green - 0xD0) < 40 && std::abs(p.blue - 0x60) < 50;
}

bool CompassPixelsDiffer(const ScreenRgb& a, const ScreenRgb& b)
{
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 30;
}

class PlayThroughCompassTest : public InProcessPlayTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InProcessPlayTest::SetUp());
        xvfb = std::make_unique<XvfbDisplay>();
        xvfb->SetFrameBufferFolder(folder.Root().string());
        xvfb->SetScreenSize(1280, 1024);
        if (!xvfb->Start())
            GTEST_SKIP() << "no X display: " << xvfb->GetFailure();
    }

    void TearDown() override
    {
        // The game's window goes before its display.
        if (game != nullptr)
            StopGame();
        xvfb.reset();
        InProcessPlayTest::TearDown();
    }

    // The compass's rectangle as the screen shows it now; empty when the screen cannot be read.
    CompassLook Look()
    {
        CompassLook look;
        const ProgramWindow window = FindProgramWindow(xvfb->GetDisplayName());
        const XwdScreen screen = ReadXwdScreen((folder.Root() / "Xvfb_screen0").string());
        const Rect& compass = game->GetInGameUI()->GetPlayerHud()->GetMiniMapRect();
        if (window.width <= 0 || screen.width <= 0 || compass.width <= 0.0f)
            return look;
        look.width = static_cast<int>(compass.width);
        look.height = static_cast<int>(compass.height);
        for (int y = 0; y < look.height; ++y)
            for (int x = 0; x < look.width; ++x) {
                const int sx = window.x + static_cast<int>(compass.x) + x;
                const int sy = window.y + static_cast<int>(compass.y) + y;
                look.pixels.push_back(sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height
                                          ? PixelAt(screen, sx, sy)
                                          : ScreenRgb{});
            }
        return look;
    }

    // A few frames standing still, so that the screen has taken the last one.
    CompassLook SettledLook()
    {
        Frames(3);
        return Look();
    }

    static int ChangedPixels(const CompassLook& before, const CompassLook& after)
    {
        if (before.pixels.size() != after.pixels.size())
            return -1;
        int changed = 0;
        for (size_t i = 0; i < before.pixels.size(); ++i)
            changed += CompassPixelsDiffer(before.pixels[i], after.pixels[i]) ? 1 : 0;
        return changed;
    }

    std::unique_ptr<XvfbDisplay> xvfb;
};

TEST_F(PlayThroughCompassTest, TheCompassShowsTheHeroOverTheWorldAndMovesAsTheHeroWalks)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    // The pointer rests on the toolbar, away from the world's things.
    pointer->MoveTo(512, 750);
    const CompassLook still = SettledLook();
    ASSERT_GT(still.width, 0) << "the screen or the compass could not be read";
    // The hero's icon sits at the compass's centre.
    int heroPixels = 0;
    for (int y = still.height / 2 - 8; y <= still.height / 2 + 8; ++y)
        for (int x = still.width / 2 - 8; x <= still.width / 2 + 8; ++x)
            heroPixels += CompassIsHeroYellow(still.pixels[static_cast<size_t>(y * still.width + x)]) ? 1 : 0;
    EXPECT_GE(heroPixels, 20) << "the hero's icon at the compass's centre";
    const int standing = ChangedPixels(still, SettledLook());

    // Four units south of the spawn point, clear of the slab and the keeper.
    const WorldVec3 start = hero->GetCoords().GetOrigin();
    const WorldVec3 target(start.GetRegion(), start.GetRegionPosition() + Vec3(0.0f, 0.0f, -4.0f));
    ASSERT_TRUE(InWindow(OnScreen(target)));
    Click(OnScreen(target));
    float walked = 0.0f;
    for (int frame = 0; frame < 40 && walked < 3.0f; ++frame) {
        Frame();
        walked = (hero->GetCoords().GetOrigin().GetRegionPosition() - start.GetRegionPosition()).Length();
    }
    ASSERT_GE(walked, 3.0f) << "the hero did not walk to the clicked ground";
    const CompassLook moved = SettledLook();
    const int walking = ChangedPixels(still, moved);
    EXPECT_GT(walking, still.width * still.height / 50) << "the compass's picture moved with the hero";
    EXPECT_GT(walking, 2 * standing + 20) << "more than it changes while the hero stands still";
}

} // namespace
} // namespace GAME
