// The demo's skills window drawn by the OpenGL device over a green world under a virtual X
// server and read back, for a demo hero at its first level-up: the choice page with Storm's
// picture under the mouse, then Storm's tree with the bolt's face on its button and the bolt's
// frame turning from grey to green when the mastery's first point is bought.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UIMasteryPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/OpenGLEngineFixture.h"
#include "Support/PixelNear.h"

namespace GAME {
namespace {

constexpr int kSkillsScreenWidth = 1024;
constexpr int kSkillsScreenHeight = 768;
const Color kSkillsWorldGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr const char* kSkillsWindowRecord = "Records/InGameUI/Skills/SkillsWindow.dbr";
constexpr const char* kSkillsHeroRecord = "Records/ZIrad/Creatures/PC/MalePC01.dbr";
constexpr const char* kSkillsRulesRecord = "Records/ZIrad/Game/GameEngine.dbr";

// The window lies at (212, 90), its pages at (10, 50) of it: a page's origin is (222, 140).
// On the choice page Storm's button (60 x 60, a rim of radius 26 to 29 about its centre) is
// at (30, 120), the picture (120 x 90) at (300, 180). On Storm's tree the mastery's button is
// at (20, 340) and the bolt's at (130, 260): a 48 x 48 face (a rim of radius 20 to 23), the
// skill's picture 40 x 40 at (4, 4) of it, the state frame a ring of radius 22 to 25 about the
// same centre.
constexpr int kSkillsPageX = 222;
constexpr int kSkillsPageY = 140;
const Pixel kSkillsWorld{0, 255, 0, 255};
const Pixel kSkillsChoiceFill{0x4A, 0x3A, 0x28, 255};
const Pixel kSkillsRim{0xC8, 0xA0, 0x50, 255};
const Pixel kSkillsStormSky{0x20, 0x30, 0x60, 255};
const Pixel kSkillsStormLight{0x80, 0xC0, 0xFF, 255};
const Pixel kSkillsBoltLight{0xE0, 0xE0, 0x60, 255};
const Pixel kSkillsFrameGray{0x80, 0x80, 0x80, 255};
const Pixel kSkillsFrameGreen{0x40, 0xB0, 0x40, 255};

class SkillsScreen : public DisplayWidget
{
public:
    void Render(GraphicsCanvas& canvas) override
    {
        canvas.SetClearColor(kSkillsWorldGreen);
        canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        if (window != nullptr)
            window->Render(canvas, Vec2(), 1.0f);
    }
    UIWindowSkills* window = nullptr;
};

class WindowSkillsOnOpenGLTest : public OwnDisplayOpenGLFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpWindow("Skills window", kSkillsScreenWidth, kSkillsScreenHeight));
        if (IsSkipped())
            return;
        const std::string demo = DEMO_DATA_DIR;
        ASSERT_TRUE(std::filesystem::is_directory(demo)) << demo << " is built by the target demo-data";
        ASSERT_TRUE(StartOpenGL({{demo + "/Resources", true}, {demo + "/Database", false}}));
        engine->AddWidget(&screen);
        texts = std::make_unique<RecordingLocalization>(std::initializer_list<std::pair<const char*, const char*>>{
            {"SimpleStringFormat", "s"},
            {"SkillPointsAvailable", "d"},
            {"SkillPointsAvailableSingular", "d"},
            {"SkillLevelFormat", "dd"},
            {"IntFormat", "d"}});

        // The rules with the demo's tier levels, and the demo hero just past its first level:
        // one mastery allowed, three points.
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
        ObjectManager* objects = ObjectManager::Get();
        ASSERT_TRUE(objects->LoadTableFile(kSkillsRulesRecord) != nullptr);
        GameEngineTestPeer::ReadRecord(*rules, objects->GetLoadTable(kSkillsRulesRecord));
        hero = objects->CreateObjectFromFile<Player>(kSkillsHeroRecord);
        ASSERT_NE(hero, nullptr);
        hero->GetCharacterBio().InitialUpdate(*hero);
        hero->GetCharacterBio().Update(*hero, 0);
        rules->SetPlayer(hero);
        rules->SetGameLoading(false);
        if (PlayerManagerClient* players = rules->GetPlayerManagerClient())
            players->SetMainPlayer(hero->GetObjectId());
        hero->GetSkillManager().DebugIncrementMasteriesAllowed();
        hero->AddSkillPoints(3);
    }
    void TearDown() override
    {
        screen.window = nullptr;
        if (rules) {
            rules->SetPlayer(nullptr);
            gGameEngine = nullptr;
            rules.reset();
        }
        hero = nullptr;
        if (engine != nullptr) {
            DestroyAllObjects();
            texts.reset();
            engine->RemoveWidget(&screen);
            engine->Shutdown();
        }
        OpenGLEngineFixture::TearDown();
    }

    // The window brought up to date and drawn; the pixels read back afresh.
    void Draw(UIWindowSkills& window)
    {
        window.Update(16);
        screen.window = &window;
        engine->Render();
        pixels.assign(static_cast<size_t>(kSkillsScreenWidth) * kSkillsScreenHeight, Pixel{});
        EXPECT_TRUE(engine->GetGraphicsEngine()->GetRenderDevice()->ReadFrameBuffer(
            pixels.data(), kSkillsScreenWidth, kSkillsScreenHeight));
    }
    Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * kSkillsScreenWidth + x]; }

    static void Mouse(UIWindowSkills& window, float x, float y, std::initializer_list<int> types)
    {
        UIWidget* taker = nullptr;
        for (int type : types) {
            InputDevice::MouseEvent event;
            event.type = type;
            event.x = x;
            event.y = y;
            window.HandleMouseEvent(event, Vec2(), &taker);
        }
    }
    static void Click(UIWindowSkills& window, float x, float y)
    {
        Mouse(window, x, y,
              {InputDevice::MouseEvent::TypeState, InputDevice::MouseEvent::TypeLeftDown,
               InputDevice::MouseEvent::TypeLeftUp});
    }

    SkillsScreen screen;
    std::vector<Pixel> pixels;
    std::unique_ptr<RecordingLocalization> texts;
    std::unique_ptr<GameEngine> rules;
    Player* hero = nullptr;
};

TEST_F(WindowSkillsOnOpenGLTest, TheChoiceThenTheTreeShowTheirPicturesAndTheBoughtPointTurnsTheFrameGreen)
{
    UIWindowSkills window;
    window.LoadFromRecord(kSkillsWindowRecord);
    window.SetPlayer(hero->GetObjectId());
    window.SetVisible(true);
    ASSERT_FLOAT_EQ(window.GetWindowRect().x, 212.0f);
    ASSERT_FLOAT_EQ(window.GetWindowRect().y, 90.0f);

    // The choice page, the mouse over Storm's button: its picture shows.
    const int stormX = kSkillsPageX + 30;
    const int stormY = kSkillsPageY + 120;
    Draw(window);
    ASSERT_NE(dynamic_cast<UIMasteryPane*>(window.GetPane(0)), nullptr);
    EXPECT_TRUE(PixelNear(At(100, 700), kSkillsWorld)) << "the world beside the window";
    EXPECT_TRUE(PixelNear(At(stormX + 30, stormY + 30), kSkillsChoiceFill)) << "Storm's button";
    EXPECT_TRUE(PixelNear(At(stormX + 30, stormY + 2), kSkillsRim)) << "the rim of Storm's button";
    Mouse(window, stormX + 30.0f, stormY + 30.0f, {InputDevice::MouseEvent::TypeState});
    Draw(window);
    // Under the mouse the button is lit half as bright again.
    EXPECT_TRUE(PixelNear(At(stormX + 30, stormY + 30), Pixel{0x6F, 0x57, 0x3C, 255}, 4)) << "Storm's button lit";
    const int pictureX = kSkillsPageX + 300;
    const int pictureY = kSkillsPageY + 180;
    EXPECT_TRUE(PixelNear(At(pictureX + 60, pictureY + 45), kSkillsStormLight)) << "Storm's picture, its light";
    EXPECT_TRUE(PixelNear(At(pictureX + 5, pictureY + 5), kSkillsStormSky)) << "Storm's picture, its sky";

    // Storm chosen: its tree. The bolt (level 1 from the start) shows its face, framed grey
    // while the mastery has no point.
    Click(window, stormX + 30.0f, stormY + 30.0f);
    Draw(window);
    ASSERT_NE(dynamic_cast<UISkillPane*>(window.GetPane(0)), nullptr) << "the choice did not open the tree";
    const int boltX = kSkillsPageX + 130;
    const int boltY = kSkillsPageY + 260;
    EXPECT_TRUE(PixelNear(At(boltX + 24, boltY + 24), kSkillsBoltLight)) << "the bolt's picture on its button";
    EXPECT_TRUE(PixelNear(At(boltX + 24, boltY + 2), kSkillsRim)) << "the button's rim";
    EXPECT_TRUE(PixelNear(At(boltX + 24, boltY), kSkillsFrameGray)) << "the bolt waits for its mastery";

    // A point into the mastery: the bolt may be raised now, its frame green.
    const Skill* mastery =
        ObjectManager::Get()->GetObject<Skill>(hero->GetSkillManager().FindSkillId("Records/Skills/Demo/StormMastery.dbr"));
    ASSERT_NE(mastery, nullptr);
    Click(window, kSkillsPageX + 20 + 24.0f, kSkillsPageY + 340 + 24.0f);
    Draw(window);
    EXPECT_EQ(mastery->GetSkillLevel(), 1);
    EXPECT_TRUE(PixelNear(At(boltX + 24, boltY), kSkillsFrameGreen)) << "a point may go into the bolt";
    EXPECT_TRUE(PixelNear(At(boltX + 24, boltY + 24), kSkillsBoltLight));
    screen.window = nullptr;
}

} // namespace
} // namespace GAME
