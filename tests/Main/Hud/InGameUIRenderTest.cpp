/*
 * Checks what the in-game screen draws and how large it makes the world's view when no game is
 * running. A test writes any layout records it needs, then calls Start, which fills the data
 * folder, brings the engine up on the headless device at a chosen size, mounts the records and
 * creates the InGameUI. Draw renders once and sorts the device's calls into textured rectangles
 * and text positions, while the viewport tests call Update and read the result from the screen.
 * Expected values follow from the sizes of the font, the ornaments and the toolbar.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Main/Hud/InGameUI.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// The in-game screen on the headless device, before any game: what it draws
// over the whole screen. The test font is 8 pixels a glyph at size 16; the
// cinematic ornaments are 30 x 20 and 24 x 12.
class InGameUIRenderTest : public EngineFixture
{
protected:
    // Called by each test instead of running as SetUp, so that the test can choose the screen size
    // and write its own records before they are mounted here.
    void Start(int width = 1024, int height = 768)
    {
        WriteData(kTestFontFile, WriteTestFont());
        records.Record(InGameUI::kCinematicStyle, TestFontStyle(16));
        const std::string table = "SimpleStringFormat=%s0\ntagIntro=Hello\n";
        WriteData("Text_EN/UI.txt", std::vector<uint8_t>(table.begin(), table.end()));
        WriteData(InGameUI::kCinematicLeftTexture,
                  WriteTex(0, {WriteSolidDds(30, 20, 200, 200, 200, 255, false)}));
        WriteData(InGameUI::kCinematicRightTexture,
                  WriteTex(0, {WriteSolidDds(24, 12, 200, 200, 200, 255, false)}));
        // The folder becomes a source before Initialize, which is handed the file system and may
        // already read from it.
        ASSERT_TRUE(
            fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        GraphicsEngineSettings graphics;
        graphics.deviceName = "Null";
        graphics.width = width;
        graphics.height = height;
        ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
        ASSERT_TRUE(records.Mount());
        control = GetNullDevice();
        ui = std::make_unique<InGameUI>(nullptr);
    }
    void TearDown() override
    {
        // The screen is released while the engine it draws with still exists.
        ui.reset();
        EngineFixture::TearDown();
    }
    GraphicsCanvas& Canvas() { return *engine->GetGraphicsEngine()->GetCanvas(); }

    struct Drawn
    {
        std::vector<std::pair<Rect, float>> rects;
        std::vector<std::pair<int, int>> texts;
    };
    // Rectangles are kept with their alpha and texts by their top left corner. Each list keeps its
    // drawing order, but the order between a rectangle and a text is lost.
    Drawn Draw()
    {
        control->ClearCalls();
        ui->Render(Canvas());
        Drawn drawn;
        for (const NullDeviceCall& call : ShapesOf(control))
            if (call.name == "DrawTexturedRect")
                drawn.rects.push_back({RectOf(call), ColorOf(call).alpha});
        for (const NullDeviceCall& call : control->GetCalls())
            if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() >= 6 &&
                static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
                drawn.texts.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1])});
        return drawn;
    }

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
    std::unique_ptr<InGameUI> ui;
};

// The tag's text, centred across the screen at a third of its height; the ornaments 10
// pixels beside it, centred on its line, at the text's alpha.
TEST_F(InGameUIRenderTest, TheCinematicTextSitsAtAThirdOfTheScreenBetweenItsOrnaments)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    engine->SetTextCinematic(true);
    engine->SetCinematicText("tagIntro", 0.5f);
    const Drawn drawn = Draw();
    ASSERT_EQ(drawn.texts.size(), 1u);
    // "Hello" is 5 x 8 = 40 wide, so x = (1024 - 40) / 2 = 492; a third of 768 is 256, and half
    // the 16-pixel line above it gives y = 248.
    EXPECT_EQ(drawn.texts.front(), (std::pair<int, int>(492, 248))) << "40 wide, 16 high";
    ASSERT_EQ(drawn.rects.size(), 2u);
    // The left ornament ends 10 before the text: 492 - 10 - 30 = 452, and its top is 256 - 20 / 2
    // = 246. The right one starts at 492 + 40 + 10 = 542, with its top at 256 - 12 / 2 = 250.
    EXPECT_EQ(drawn.rects[0].first.x, 452.0f);
    EXPECT_EQ(drawn.rects[0].first.y, 246.0f);
    EXPECT_EQ(drawn.rects[0].first.width, 30.0f);
    EXPECT_EQ(drawn.rects[1].first.x, 542.0f);
    EXPECT_EQ(drawn.rects[1].first.y, 250.0f);
    EXPECT_FLOAT_EQ(drawn.rects[0].second, 0.5f);
    EXPECT_FLOAT_EQ(drawn.rects[1].second, 0.5f);

    engine->SetCinematicText("tagIntro", 0.00005f);
    EXPECT_TRUE(Draw().texts.empty()) << "faded out";
    // Full alpha with the cinematic switched off shows that the switch alone is enough to hide the
    // text.
    engine->SetCinematicText("tagIntro", 1.0f);
    engine->SetTextCinematic(false);
    EXPECT_TRUE(Draw().texts.empty()) << "no cinematic";
}

// The HUD chooses the world's view: on screens up to 1024 x 768 it stops at
// the toolbar's top (its layout area, 64 high at the bottom), on a smaller
// screen scaled down with it; with the HUD hidden it is the whole screen.
TEST_F(InGameUIRenderTest, TheWorldStopsAtTheToolbarOnScreensUpTo1024x768)
{
    records.Record("Records/Test/Toolbar.dbr", {{"windowDefaultX", 0},
                                                {"windowDefaultY", 0},
                                                {"windowDefaultExtentX", 1024},
                                                {"windowDefaultExtentY", 64},
                                                {"windowScreenAlignmentX", std::string("Center")},
                                                {"windowScreenAlignmentY", std::string("Bottom")}});
    // The layout record is what ties the toolbar window to the HUD, so both have to be written
    // before Start.
    records.Record(UIPlayerHud::kLayoutRecord, {{"hudToolbar", std::string("Records/Test/Toolbar.dbr")}});
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    ui->Update();
    EXPECT_EQ(ui->GetViewport().GetWidth(), 800);
    const Rect toolbar = ui->GetPlayerHud()->GetToolbarRect();
    EXPECT_EQ(toolbar.y + toolbar.height, 600.0f) << "the toolbar sits at the bottom";
    EXPECT_LT(ui->GetViewport().GetHeight(), 600);
    // 800 / 1024 and 600 / 768 are both 0.78125, so a toolbar 64 high scales to 50 and starts at
    // 550; the view may then be 550 to 599 high.
    EXPECT_GE(ui->GetViewport().GetHeight(), static_cast<int>(toolbar.y)) << "not cut above the toolbar";
    ui->SetShowHud(false);
    ui->Update();
    EXPECT_EQ(ui->GetViewport().GetHeight(), 600);
}

TEST_F(InGameUIRenderTest, OnTheDesignScreenTheWorldLosesTheToolbarsHeight)
{
    records.Record("Records/Test/Toolbar.dbr", {{"windowDefaultExtentX", 1024},
                                                {"windowDefaultExtentY", 64},
                                                {"windowScreenAlignmentY", std::string("Bottom")}});
    records.Record(UIPlayerHud::kLayoutRecord, {{"hudToolbar", std::string("Records/Test/Toolbar.dbr")}});
    ASSERT_NO_FATAL_FAILURE(Start(1024, 768));
    ui->Update();
    EXPECT_EQ(ui->GetViewport().GetWidth(), 1024);
    // At the design size nothing is scaled, so the height can be checked exactly: 768 - 64 = 704.
    EXPECT_EQ(ui->GetViewport().GetHeight(), 768 - 64);
}

} // namespace
} // namespace GAME
