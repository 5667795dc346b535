#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "PlayerHudFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullCanvas.h"

namespace GAME {
namespace {

class PlayerHudTest : public PlayerHudFixture
{
protected:
    GraphicsCanvas& Canvas() { return *engine->GetGraphicsEngine()->GetCanvas(); }
    void Draw(UIPlayerHud& hud)
    {
        Clear();
        hud.Render(Canvas(), Vec2(), 1.0f);
    }
    // The alpha of the text runs drawn since the last Clear.
    std::vector<float> TextAlphas() const
    {
        std::vector<float> alphas;
        for (const NullDeviceCall& call : control->GetCalls())
            if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() >= 6 &&
                static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
                alphas.push_back(static_cast<float>((static_cast<unsigned>(call.values[5]) >> 24) & 0xFF) / 255.0f);
        return alphas;
    }
};

// The toolbar area sits at the bottom (T = (0, 704)), the portrait area 200
// above it (P = (10, 568)); each widget is its record's place moved by its
// origin, and they are drawn base first, the bars under the portrait frame,
// the experience bar over the toolbar.
TEST_F(PlayerHudTest, LayoutPlacesEachWidgetFromItsOriginAndDrawsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIPlayerHud hud;
    hud.LoadLayout();
    EXPECT_EQ(hud.GetToolbarRect(), Rect(0.0f, 704.0f, 1024.0f, 64.0f));
    EXPECT_EQ(hud.GetToolbarHeight(), 64.0f) << "the base texture's 54 + 10";

    Draw(hud);
    const std::vector<Rect> rects = DrawnRects();
    const int base = IndexOfRect(rects, Rect(0.0f, 714.0f, 1024.0f, 54.0f));
    const int health = IndexOfRect(rects, Rect(120.0f, 598.0f, 180.0f, 14.0f));
    const int mana = IndexOfRect(rects, Rect(120.0f, 622.0f, 180.0f, 14.0f));
    const int frame = IndexOfRect(rects, Rect(10.0f, 568.0f, 100.0f, 100.0f));
    const int experience = IndexOfRect(rects, Rect(200.0f, 706.0f, 600.0f, 6.0f));
    ASSERT_GE(base, 0);
    ASSERT_GE(health, 0);
    ASSERT_GE(mana, 0);
    ASSERT_GE(frame, 0);
    ASSERT_GE(experience, 0);
    EXPECT_LT(base, mana);
    EXPECT_LT(mana, health) << "the mana bar comes first";
    EXPECT_LT(health, frame);
    EXPECT_LT(frame, experience);
}

struct HudScreenCase
{
    int width;
    int height;
    int viewportHeight;
    bool endCaps;
};

class PlayerHudScreenTest : public PlayerHudTest, public ::testing::WithParamInterface<HudScreenCase>
{
};

// Up to 1024 x 768 the world stops above the toolbar (the toolbar's
// rectangle, already scaled to a small screen, times height / 768, cut);
// larger screens draw the world under it and, only above 1024 wide, show
// the end caps.
TEST_P(PlayerHudScreenTest, TheViewportAndEndCapsFollowTheScreenSize)
{
    const HudScreenCase& screen = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(screen.width, screen.height));
    UIPlayerHud hud;
    hud.LoadLayout();
    Viewport viewport;
    hud.ComputeViewport(viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, screen.width);
    EXPECT_EQ(viewport.height, screen.viewportHeight);

    Draw(hud);
    const std::vector<Rect> rects = DrawnRects();
    // The caps are the only pieces 30 wide (scaled with the screen on a
    // downsized one).
    const bool downsized = screen.width < 1024 || screen.height < 768;
    const float capWidth = downsized ? 30.0f * screen.width / 1024.0f : 30.0f;
    int caps = 0;
    for (const Rect& rect : DrawnRects())
        caps += std::fabs(rect.width - capWidth) <= 1.0f ? 1 : 0;
    EXPECT_EQ(caps, screen.endCaps ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerHudScreenTest,
                         ::testing::Values(HudScreenCase{1024, 768, 704, false},
                                           // The toolbar is 50 high here: 600 - trunc(50 x 600 / 768).
                                           HudScreenCase{800, 600, 561, false}, HudScreenCase{1280, 1024, 1024, true},
                                           HudScreenCase{1280, 720, 720, true}));

// The pause key dims to 0.7 over 0.7 s with the paused text at 1.4285715
// times the dim; the exit window pauses without the text, and after it the
// text comes back only once the dim has faded right out.
TEST_F(PlayerHudTest, PausingDimsTheScreenAndTheTextReturnsOnlyOnceFaded)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    UIPlayerHud hud;
    hud.LoadLayout();
    hud.SetPaused(true, false);
    EXPECT_TRUE(IsGameTimePaused());
    hud.Update(350);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.35f);
    Draw(hud);
    const std::vector<NullDeviceCall> shapes = Shapes();
    const auto dim = std::find_if(shapes.begin(), shapes.end(), [](const NullDeviceCall& call) {
        return RectOf(call) == Rect(0.0f, 0.0f, 1024.0f, 768.0f);
    });
    ASSERT_NE(dim, shapes.end()) << "the dim covers the screen";
    EXPECT_NEAR(ColorOf(*dim).alpha, 0.35f, 0.01f);
    EXPECT_EQ(ColorOf(*dim).red, 0.0f);
    const std::vector<float> alphas = TextAlphas();
    ASSERT_EQ(alphas.size(), 1u) << "the paused text";
    EXPECT_NEAR(alphas[0], 0.5f, 0.01f);
    hud.Update(350);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.7f);
    hud.Update(0);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.7f) << "a step of 50 ms at the target stays there";

    EXPECT_TRUE(hud.HandleEscape()) << "Escape while paused resumes";
    EXPECT_FALSE(hud.IsPaused());
    EXPECT_FALSE(IsGameTimePaused());
    hud.Update(700);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.0f);

    hud.ShowExitWindow();
    hud.Update(100);
    hud.Update(100);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.2f) << "paused as the exit window shows";
    EXPECT_TRUE(hud.IsPaused()) << "the exit window pauses";
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_FALSE(hud.IsPausedTextShown());
    Draw(hud);
    EXPECT_TRUE(TextAlphas().empty());
    EXPECT_TRUE(hud.HandleEscape());
    EXPECT_FALSE(hud.IsExitWindowShown());
    EXPECT_FALSE(IsGameTimePaused());
    hud.Update(50);
    EXPECT_FALSE(hud.IsPausedTextShown()) << "still fading";
    hud.Update(1000);
    EXPECT_FLOAT_EQ(hud.GetDim(), 0.0f);
    EXPECT_TRUE(hud.IsPausedTextShown());
}

TEST_F(PlayerHudTest, ANetworkedGameIsNeverPaused)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    engine->SetAsNetworkServer();
    UIPlayerHud hud;
    hud.SetPaused(true, false);
    EXPECT_FALSE(hud.IsPaused());
    EXPECT_FALSE(IsGameTimePaused());
}

struct HudCompassCase
{
    int width;
    int height;
};

class PlayerHudCompassTest : public PlayerHudTest, public ::testing::WithParamInterface<HudCompassCase>
{
};

// The mode stored in the player steps 0 -> 1 -> 2 -> 0: 160 square, hidden,
// 110 square, each 5 from the top right corner; sizes and margin shrink with
// a small screen. Without a player nothing changes.
TEST_P(PlayerHudCompassTest, TheCompassStepsThroughItsSizes)
{
    const HudCompassCase& screen = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(screen.width, screen.height));
    const float sx = screen.width < 1024 ? screen.width / 1024.0f : 1.0f;
    const float sy = screen.height < 768 ? screen.height / 768.0f : 1.0f;
    const float width = static_cast<float>(screen.width);
    UIPlayerHud hud;
    hud.ToggleCompass();
    EXPECT_EQ(hud.GetMiniMapRect(), Rect()) << "no player";

    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    hud.SetPlayer(player->GetObjectId());
    const Rect expected[] = {
        Rect(width - 160.0f * sx - 5.0f * sx, 5.0f * sy, 160.0f * sx, 160.0f * sy),
        Rect(width - 5.0f * sx, 5.0f * sy, 0.0f, 0.0f),
        Rect(width - 110.0f * sx - 5.0f * sx, 5.0f * sy, 110.0f * sx, 110.0f * sy),
    };
    for (int step = 0; step < 3; ++step) {
        hud.ToggleCompass();
        EXPECT_EQ(player->GetCurrentCompassState(), (step + 1) % 3);
        const Rect& rect = hud.GetMiniMapRect();
        EXPECT_FLOAT_EQ(rect.x, expected[step].x) << step;
        EXPECT_FLOAT_EQ(rect.y, expected[step].y) << step;
        EXPECT_FLOAT_EQ(rect.width, expected[step].width) << step;
        EXPECT_FLOAT_EQ(rect.height, expected[step].height) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayerHudCompassTest,
                         ::testing::Values(HudCompassCase{1024, 768}, HudCompassCase{800, 600}));

// The frame grows by the padding; corners keep their texture size, edges
// span between the corners, the filler fills the inside, and a piece whose
// texture is missing is left out.
TEST_F(PlayerHudTest, TheBasicBackgroundFramesTheGrownRectangle)
{
    const char* pieces[] = {"ULBitmap", "URBitmap", "BLBitmap", "BRBitmap", "LeftBitmap",
                            "TopBitmap", "BottomBitmap", "FillerBitmap"};
    std::vector<GameRecordWriter::Field> fields;
    for (const char* piece : pieces) {
        const std::string name = std::string("InGameUI/Test/") + piece + ".tex";
        WriteTexture(name, 8, 6);
        fields.push_back({piece, name});
    }
    fields.push_back({"Padding", 4});
    records.Record("Records/InGameUI/BasicBackground.dbr", fields);
    ASSERT_NO_FATAL_FAILURE(Start());
    UIPlayerHud hud;
    hud.LoadLayout();
    Clear();
    hud.DrawBasicBackground(Canvas(), 100.0f, 100.0f, 200.0f, 100.0f, 0.5f);

    // (96, 96) to (304, 204).
    const Rect expected[] = {
        Rect(96.0f, 96.0f, 8.0f, 6.0f),    Rect(296.0f, 96.0f, 8.0f, 6.0f),   Rect(96.0f, 198.0f, 8.0f, 6.0f),
        Rect(296.0f, 198.0f, 8.0f, 6.0f),  Rect(96.0f, 102.0f, 8.0f, 96.0f),  Rect(104.0f, 96.0f, 192.0f, 6.0f),
        Rect(104.0f, 198.0f, 192.0f, 6.0f), Rect(104.0f, 102.0f, 192.0f, 96.0f),
    };
    const std::vector<NullDeviceCall> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 8u) << "no right edge";
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(RectOf(shapes[i]), expected[i]) << pieces[i];
        EXPECT_FLOAT_EQ(ColorOf(shapes[i]).alpha, 0.5f);
    }
}

// The exit window's stand-in: one 77 x 33 rectangle.
class PlayerHudTestExitWindow : public UIWindow
{
public:
    void Render(GraphicsCanvas& canvas, const Vec2&, float) override
    {
        if (IsVisible())
            canvas.RenderRect(Rect(5.0f, 5.0f, 77.0f, 33.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
};

// The message dialog is drawn once per layer: a lower-layer dialog before
// the exit window (which may cover it), a top-layer one after it; only the
// pass of the head dialog's layer draws it, centred by its background.
TEST_F(PlayerHudTest, TheDialogIsDrawnInTheLayerItBelongsTo)
{
    WriteTexture("InGameUI/Test/DialogBack.tex", 333, 111);
    records.Record(UIPlayerHud::kDialogRecord, {{"Background", std::string("InGameUI/Test/DialogBack.tex")}});
    ASSERT_NO_FATAL_FAILURE(Start());
    PlayerHudTestExitWindow exit;
    UIPlayerHud hud;
    hud.SetWindow(HudWindow::Exit, &exit);
    hud.LoadLayout();
    exit.SetVisible(true);
    const Rect exitRect(5.0f, 5.0f, 77.0f, 33.0f);
    // floor(512 + 0.5 - 333 / 2), floor(384 + 0.5 - 111 / 2)
    const Rect dialogRect(346.0f, 329.0f, 333.0f, 111.0f);

    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "top layer" : "lower layer");
        DialogManager dialogs;
        hud.GetDialogWindow().SetDialogManager(&dialogs);
        dialogs.AddDialog(0, onTop, 12, std::u16string(u"Saved."), false, true);
        hud.Update(10);
        Draw(hud);
        const std::vector<Rect> rects = DrawnRects();
        const int dialog = IndexOfRect(rects, dialogRect);
        const int exitAt = IndexOfRect(rects, exitRect);
        ASSERT_GE(dialog, 0);
        ASSERT_GE(exitAt, 0);
        EXPECT_EQ(dialog < exitAt, !onTop);
        EXPECT_EQ(std::count(rects.begin(), rects.end(), dialogRect), 1) << "one pass draws it";
        hud.GetDialogWindow().SetDialogManager(nullptr);
    }
    UnpauseGameTime();
}

} // namespace
} // namespace GAME
