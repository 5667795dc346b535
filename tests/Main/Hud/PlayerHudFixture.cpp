/*
 * Writes a small set of HUD records and textures with round, known sizes, then starts the engine
 * on a null device whose recorded draw calls tests can read back as rectangles. The data is
 * described in SetUp, before any engine is started; a test then calls Start for the bare engine,
 * or StartWithHero for game rules and a main player as well. Both leave the device in control,
 * which the drawing queries read. TearDown works with either start.
 */
#include "PlayerHudFixture.h"

#include <cmath>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/NullCanvas.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

GameRecordWriter::Field HudFixtureText(const char* key, const std::string& value) { return {key, value}; }

// Gives the fields of a window record: offset and size in numbers, and the screen edge or centre
// it is aligned to as text.
std::vector<GameRecordWriter::Field> HudFixtureArea(int x, int y, int width, int height, const char* alignX,
                                                    const char* alignY)
{
    return {{"windowDefaultX", x},
            {"windowDefaultY", y},
            {"windowDefaultExtentX", width},
            {"windowDefaultExtentY", height},
            HudFixtureText("windowScreenAlignmentX", alignX),
            HudFixtureText("windowScreenAlignmentY", alignY)};
}

std::vector<GameRecordWriter::Field> HudFixtureBitmap(const std::string& texture, int x, int y)
{
    return {HudFixtureText("bitmapName", texture), {"bitmapPositionX", x}, {"bitmapPositionY", y}};
}

// The texture paths are built from the name, so "Health" gives InGameUI/Test/HealthFull.tex and
// HealthEmpty.tex. SetUp has to write textures under exactly these names for each bar it records.
std::vector<GameRecordWriter::Field> HudFixtureBar(const std::string& name, int x, int y)
{
    return {HudFixtureText("bitmapFullName", "InGameUI/Test/" + name + "Full.tex"),
            HudFixtureText("bitmapEmptyName", "InGameUI/Test/" + name + "Empty.tex"),
            {"bitmapPositionX", x},
            {"bitmapPositionY", y}};
}

} // namespace

void PlayerHudFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    WriteData(kTestFontFile, WriteTestFont());
    records.Record(kPausedStyle, TestFontStyle(16));
    // The equation gives 100 for playerLevel 1 and 500 for playerLevel 5, the maximum, so expected
    // experience values are easy to work out by hand.
    records.Record("Records/Test/Levels.dbr",
                   {{"maxPlayerLevel", 5}, HudFixtureText("experienceLevelEquation", "playerLevel*100")});
    records.Record(kHero, {HudFixtureText("Class", "Player"), {"characterLife", 100.0f}, {"characterMana", 40.0f},
                           HudFixtureText("levelFileName", "Records/Test/Levels.dbr")});
    WriteTexture("InGameUI/Test/Base.tex", 1024, 54);
    WriteTexture("InGameUI/Test/Cap.tex", 30, 60);
    WriteTexture("InGameUI/Test/Frame.tex", 100, 100);
    // Both bars are 180 wide: placed at x = 110 they start right of the 100 wide frame and end at
    // 290, inside the 300 wide portrait area.
    for (const char* bar : {"Health", "Mana"}) {
        WriteTexture(std::string("InGameUI/Test/") + bar + "Full.tex", 180, 14);
        WriteTexture(std::string("InGameUI/Test/") + bar + "Empty.tex", 180, 14);
    }
    WriteTexture("InGameUI/Test/ExperienceFull.tex", 600, 6);
    WriteTexture("InGameUI/Test/ButtonUp.tex", 40, 40);
    WriteTexture("InGameUI/Test/ButtonDown.tex", 40, 40);
    WriteTexture("InGameUI/Test/ExperienceEmpty.tex", 600, 6);

    const std::string dir = "Records/Test/Hud/";
    records.Record(dir + "Toolbar.dbr", HudFixtureArea(0, 0, 1024, 64, "Center", "Bottom"));
    records.Record(dir + "Portrait.dbr", HudFixtureArea(10, 80, 300, 120, "Left", "Bottom"));
    records.Record(dir + "Compass.dbr", HudFixtureArea(0, 0, 170, 170, "Right", "Top"));
    // The base is 54 high and sits at y = 10, so it ends at 64, the toolbar's full height. The
    // caps are 60 high at y = 4 and end there too.
    records.Record(dir + "Base.dbr", HudFixtureBitmap("InGameUI/Test/Base.tex", 0, 10));
    // The cap is 30 wide, so at x = -30 it ends where the base begins; the right cap at x = 1024
    // begins where the base ends.
    records.Record(dir + "LeftCap.dbr", HudFixtureBitmap("InGameUI/Test/Cap.tex", -30, 4));
    records.Record(dir + "RightCap.dbr", HudFixtureBitmap("InGameUI/Test/Cap.tex", 1024, 4));
    records.Record(dir + "Frame.dbr", HudFixtureBitmap("InGameUI/Test/Frame.tex", 0, 0));
    records.Record(dir + "Health.dbr", HudFixtureBar("Health", 110, 30));
    records.Record(dir + "Mana.dbr", HudFixtureBar("Mana", 110, 54));
    records.Record(dir + "Experience.dbr", HudFixtureBar("Experience", 200, 2));
    records.Record(dir + "HealthRollover.dbr", {HudFixtureText("rolloverStyle", "Records/Test/Hud/Panel.dbr"),
                                                HudFixtureText("Line1FormatTag", "tagLifeOf")});
    records.Record(dir + "CharacterButton.dbr", {HudFixtureText("bitmapNameUp", "InGameUI/Test/ButtonUp.tex"),
                                                 HudFixtureText("bitmapNameDown", "InGameUI/Test/ButtonDown.tex"),
                                                 {"bitmapPositionX", 760},
                                                 {"bitmapPositionY", 20}});
    // The root record ties the pieces together by path, so a piece renamed above must be renamed
    // here too.
    records.Record("Records/ZIrad/UI/Hud/Hud.dbr",
                   {HudFixtureText("hudToolbar", dir + "Toolbar.dbr"),
                    HudFixtureText("hudPortraitAndStatsSummary", dir + "Portrait.dbr"),
                    HudFixtureText("hudCompass", dir + "Compass.dbr"),
                    HudFixtureText("hudBaseBitmap", dir + "Base.dbr"),
                    HudFixtureText("hudLeftEndCapBitmap", dir + "LeftCap.dbr"),
                    HudFixtureText("hudRightEndCapBitmap", dir + "RightCap.dbr"),
                    HudFixtureText("hudTopBitmap", dir + "Frame.dbr"),
                    HudFixtureText("hudHealthBar", dir + "Health.dbr"),
                    HudFixtureText("hudManaBar", dir + "Mana.dbr"),
                    HudFixtureText("hudExperienceBar", dir + "Experience.dbr"),
                    HudFixtureText("hudCharacterButton", dir + "CharacterButton.dbr"),
                    HudFixtureText("hudHealthBarRollover", dir + "HealthRollover.dbr"),
                    {"hudHealthBarStartFlashingAtRatio", 0.25f},
                    {"hudStatusAreaX", 800},
                    {"hudStatusAreaY", 100},
                    {"hudStatusAreaXSize", 200},
                    {"hudStatusAreaYSize", 100}});
}

// The ASSERT macros return from this function only and do not stop the caller, so a caller that
// goes on to use the device must check control first.
void PlayerHudFixture::Start(int width, int height)
{
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
    GraphicsEngineSettings graphics;
    graphics.deviceName = "Null";
    graphics.width = width;
    graphics.height = height;
    ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
    ASSERT_TRUE(records.Mount());
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // Drops the calls recorded while starting, so that a test sees only what it draws itself.
    Clear();
}

// Returns null when the engine did not start or the hero could not be created; callers must check
// the result.
Player* PlayerHudFixture::StartWithHero(int width, int height)
{
    Start(width, height);
    if (control == nullptr)
        return nullptr;
    rules = std::make_unique<GameEngine>();
    // The global is set before the hero is created, so code that looks up the rules through it
    // finds them from then on. It is a plain pointer; rules keeps the ownership.
    gGameEngine = rules.get();
    auto* hero = ObjectManager::Get()->CreateObjectFromFile<Player>(kHero);
    if (hero == nullptr)
        return nullptr;
    // Its attributes as after its first update in a world.
    hero->GetCharacterBio().InitialUpdate(*hero);
    hero->GetCharacterBio().Update(*hero, 0);
    rules->SetPlayer(hero);
    rules->SetGameLoading(false);
    if (PlayerManagerClient* players = rules->GetPlayerManagerClient())
        players->SetMainPlayer(hero->GetObjectId());
    return hero;
}

void PlayerHudFixture::TearDown()
{
    // With Start alone there are no rules to undo. Otherwise the rules let go of the hero before
    // DestroyAllObjects runs, and the global is cleared before the object it points to is deleted.
    if (rules) {
        rules->SetPlayer(nullptr);
        gGameEngine = nullptr;
        rules.reset();
    }
    DestroyAllObjects();
    // Game time is the process's: no test leaves it paused.
    UnpauseGameTime();
    EngineFixture::TearDown();
}

std::vector<NullDeviceCall> PlayerHudFixture::Shapes() const { return ShapesOf(control); }

// Triangle fans are left out, so an index into this list can differ from the index of the same
// call in Shapes. The order of drawing is kept.
std::vector<Rect> PlayerHudFixture::DrawnRects() const
{
    std::vector<Rect> rects;
    for (const NullDeviceCall& call : Shapes())
        if (call.name != "DrawTriangleFan")
            rects.push_back(RectOf(call));
    return rects;
}

// Needs a successful Start, since control is used without a check.
void PlayerHudFixture::Clear() const { control->ClearCalls(); }

void PlayerHudFixture::WriteTexture(const std::string& name, int width, int height)
{
    WriteData(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                    WriteSolidDds(width, height, 200, 200, 200, 255, false)}));
}

// Finds the first rectangle whose position and size each differ by less than half a pixel, or
// gives -1. An x of 10.4 matches 10, but 10.5 does not. As DrawnRects keeps the drawing order,
// comparing two indices tells which rectangle was drawn first.
int IndexOfRect(const std::vector<Rect>& rects, const Rect& rect)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& drawn = rects[i];
        if (std::fabs(drawn.x - rect.x) < 0.5f && std::fabs(drawn.y - rect.y) < 0.5f &&
            std::fabs(drawn.width - rect.width) < 0.5f && std::fabs(drawn.height - rect.height) < 0.5f)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace GAME
