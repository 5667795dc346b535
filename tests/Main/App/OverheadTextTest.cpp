/*
 * Checks the list of floating texts over the world: which texts it accepts, how they rise and
 * expire, how they follow an owner, and where they are drawn. The first fixture needs only a
 * world, a body and a fake clock, and inspects the list's entries. The second runs a whole engine
 * on a headless device and reads the drawn texts from the device's call log. In both, time reaches
 * a text in three steps: the clock advances, UpdateTime reads it, and the list updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/OverheadTextList.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/FakeClock.h"
#include "Support/NullDevice.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"
#include "Writers/FntWriter.h"

namespace GAME {

// A body whose centre of mass lies 1.5 units above its origin.
class OverheadTestBody : public WorldBlock
{
    GAME_DECLARE_CLASS(OverheadTestBody)
public:
    // All three parts are non-zero, so a test can tell that the height alone lifts a text: the
    // expected offset is (0, 3, 0), with no trace of the 0.25 or the -0.5.
    Vec3 GetCenterOfMass() const override { return Vec3(0.25f, 1.5f, -0.5f); }
};

// Registration lets SetUp create the body by its class name.
GAME_REGISTER_CLASS(OverheadTestBody, WorldBlock)

namespace {

const char* const kStyle = "Records/UI/FontStyles/Damage.dbr";

// Game time from a clock the test drives, and one loaded region with a body
// in it.
class OverheadTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTimeSystem();
        InitializeTimeSystem();
        // Game time has to be running, or the frames of the tests would not age the texts.
        UnpauseGameTime();
        region = build.Loaded("here", IntVec3(0, 0, 0));
        body = DynamicCast<OverheadTestBody>(ObjectManager::Get()->CreateObjectFromClassName("OverheadTestBody"));
        // Stops before a null body can be placed in the world.
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(world.AddEntity(body, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
    }
    void TearDown() override
    {
        world.Unload();
        DestroyAllObjects();
        ResetTimeSystem();
    }

    // One frame of the given game milliseconds, then the list's update.
    void Frame(OverheadTextList& list, int milliseconds)
    {
        // The order matters: the list ages its texts by game time, which does not see the clock's
        // step until UpdateTime.
        clock.Advance(milliseconds);
        UpdateTime();
        list.Update();
    }
    void MoveBody(const Vec3& position)
    {
        // Writes the coordinates directly, so a test can put the body anywhere at once without
        // simulating movement.
        EntityTestPeer::SetCoords(*body, WorldCoords(region, Coords::FromOrigin(position)));
    }

    FakeClock clock;
    World world;
    // Declared after `world`, since members are built in this order and the builder takes a
    // reference to it.
    WorldBuilder build{world};
    Region* region = nullptr;
    OverheadTestBody* body = nullptr;
};

TEST_F(OverheadTextTest, TextsNeedTextAStyleAndAPlace)
{
    OverheadTextList list;
    const WorldVec3 here(region, Vec3(1, 2, 3));
    // Each of these three calls lacks one thing only: the text, the style, then the region. A
    // single accepted one would leave an entry behind.
    list.AddText(u"", kStyle, here, 0);
    list.AddText(u"12", "", here, 0);
    list.AddText(u"12", kStyle, WorldVec3(nullptr, Vec3(1, 2, 3)), 0);
    EXPECT_TRUE(list.GetEntries().empty());

    // Three accepted texts that differ in their owner: none, the body, and an id without an
    // object. Their order in the list is relied on below.
    list.AddText(u"12", kStyle, here, 0);
    // An owner that is an entity lifts the text by twice its centre's height.
    list.AddText(u"34", kStyle, here, body->GetObjectId());
    // An id that names nothing is kept but lifts nothing.
    list.AddText(u"56", kStyle, here, 0x0FFFFFF0u);
    ASSERT_EQ(list.GetEntries().size(), 3u);
    for (const OverheadTextList::Entry& entry : list.GetEntries())
    {
        // A new text has its full 2500 milliseconds and has not moved; both change only with an
        // update.
        EXPECT_EQ(entry.remaining, 2500);
        EXPECT_EQ(entry.motion, Vec3(0, 0, 0));
        EXPECT_EQ(entry.anchor.GetRegion(), region);
        EXPECT_EQ(entry.anchor.GetRegionPosition(), Vec3(1, 2, 3));
        // The name is kept as given, with its capitals and forward slashes.
        EXPECT_EQ(entry.styleName, kStyle);
    }
    EXPECT_EQ(list.GetEntries().front().offset, Vec3(0, 0, 0));
    // Twice the body's centre height: 2 * 1.5 = 3.
    EXPECT_EQ(std::next(list.GetEntries().begin())->offset, Vec3(0, 3, 0));
    EXPECT_EQ(std::next(list.GetEntries().begin())->ownerId, body->GetObjectId());
    EXPECT_EQ(list.GetEntries().back().offset, Vec3(0, 0, 0));

    list.Clear();
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(OverheadTextTest, TextsRiseOneUnitASecondForTwoAndAHalfSeconds)
{
    OverheadTextList list;
    list.AddText(u"12", kStyle, WorldVec3(region, Vec3(1, 2, 3)), 0);
    // One second leaves 2500 - 1000 = 1500 milliseconds and lifts the text by 1 unit.
    Frame(list, 1000);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries().front().remaining, 1500);
    EXPECT_FLOAT_EQ(list.GetEntries().front().motion.y, 1.0f);
    // The rise adds up over frames: 1.0 + 0.25 = 1.25, with 1250 milliseconds left.
    Frame(list, 250);
    EXPECT_FLOAT_EQ(list.GetEntries().front().motion.y, 1.25f);
    EXPECT_EQ(list.GetEntries().front().anchor.GetRegionPosition(), Vec3(1, 2, 3)) << "no owner: the place stays";

    // A text added later runs its own time.
    list.AddText(u"34", kStyle, WorldVec3(region, Vec3(0, 0, 0)), 0);
    // Brings the first text to 1250 - 1249 = 1, the last millisecond it can be seen, while the
    // second has 2500 - 1249 = 1251.
    Frame(list, 1249);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries().front().remaining, 1);
    // The first text reaches exactly 0 and is removed, so zero already counts as expired. The
    // second goes to 1250 and becomes the front.
    Frame(list, 1);
    ASSERT_EQ(list.GetEntries().size(), 1u) << "gone when no time remains";
    EXPECT_EQ(list.GetEntries().front().text, u"34");
    EXPECT_EQ(list.GetEntries().front().remaining, 1250);
    // A frame much longer than the time left must also remove the text, though the remainder never
    // equals 0.
    Frame(list, 5000);
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(OverheadTextTest, ATextFollowsItsOwnerAndKeepsFloatingOnceItIsGone)
{
    OverheadTextList list;
    list.AddText(u"-40", kStyle, WorldVec3(region, Vec3(5, 0, 5)), body->GetObjectId());
    // The body moves after the text was added at (5, 0, 5), so an anchor of (7, 0, 9) can only
    // come from the update looking up the owner.
    MoveBody(Vec3(7, 0, 9));
    Frame(list, 500);
    // This reference is read again after later frames, which holds only while the entry is in the
    // list; its last use comes before the text expires.
    const OverheadTextList::Entry& entry = list.GetEntries().front();
    EXPECT_EQ(entry.anchor.GetRegionPosition(), Vec3(7, 0, 9));
    EXPECT_FLOAT_EQ(entry.motion.y, 0.5f);

    // No frame runs between this move and the destruction, so the list never sees (8, 0, 10). That
    // tells the last followed place from the body's last place.
    MoveBody(Vec3(8, 0, 10));
    ObjectManager::Get()->DestroyObjectEx(body, __FILE__, __LINE__);
    // Queued objects are no longer found.
    body = nullptr;
    // Time runs on without the owner: 500 + 1000 milliseconds give a rise of 1.5 and leave 1000,
    // which the 999 and the 1 below use up.
    Frame(list, 1000);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(entry.anchor.GetRegionPosition(), Vec3(7, 0, 9)) << "the last place it followed";
    EXPECT_EQ(entry.anchor.GetRegion(), region);
    EXPECT_FLOAT_EQ(entry.motion.y, 1.5f);
    EXPECT_EQ(entry.offset, Vec3(0, 3, 0)) << "still lifted";
    Frame(list, 999);
    EXPECT_EQ(list.GetEntries().size(), 1u);
    Frame(list, 1);
    EXPECT_TRUE(list.GetEntries().empty());
}

// The same over an engine on the headless device whose record database has
// the text style, drawn in a font of 5-pixel glyphs, and a game camera.
class OverheadTextRenderTest : public EngineFixture
{
protected:
    static constexpr int kAdvance = 5;
    static constexpr const char* kRecord = "records\\ui\\fontstyles\\damage.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        // The font has just the characters these tests draw. Every glyph advances by kAdvance, so
        // a text of n characters is 5n pixels wide. Font and database are written before
        // Initialize so that the engine can find them.
        folder.WriteFile("data/Fonts/Test.fnt", WriteSolidFontFile(u"0123456789-+", 4, 8, kAdvance));
        ArzWriter database;
        database.AddRecord(kRecord, ArzRecord(database)
                                        .Strings("fontName", {"Fonts/Test.fnt"})
                                        .Ints("fontSize", {8})
                                        .GetBytes());
        folder.WriteFile("data/database.arz", database.Build());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        UnpauseGameTime();
        region = build.Loaded("here", IntVec3(0, 0, 0));
        gGameEngine = new GameEngine();
        // The camera belongs to the game engine, so this pointer is good only until TearDown
        // deletes that.
        camera = gGameEngine->GetCamera();
        camera->SetTarget(WorldVec3(region, Vec3(0, 0, 0)));
        camera->Update();
        // Forgets whatever the set-up made the device log, so that tests count only their own
        // drawing.
        control->ClearCalls();
    }
    void TearDown() override
    {
        // The world and its objects go while the game engine still exists, and the styles before
        // the base fixture takes down the engine.
        world.Unload();
        DestroyAllObjects();
        delete gGameEngine;
        gGameEngine = nullptr;
        StyleManager::Destroy();
        EngineFixture::TearDown();
        // Null if SetUp stopped before it got the device.
        if (control != nullptr)
            control->Reset();
    }

    struct Drawn
    {
        std::u16string text;
        float x, y;
    };
    std::vector<Drawn> DrawnTexts() const
    {
        std::vector<Drawn> drawn;
        // The first two values of a logged call are read as the x and y of the text. Calls with
        // 1312 at index 4 are left out, so the sizes the tests check do not include them.
        for (const NullDeviceCall& call : control->GetCalls("Font::DrawTextW"))
            if (call.values[4] != 1312.0)
                drawn.push_back({call.text, static_cast<float>(call.values[0]), static_cast<float>(call.values[1])});
        return drawn;
    }

    FakeClock clock;
    NullDeviceControl* control = nullptr;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
    GameCamera* camera = nullptr;
};

TEST_F(OverheadTextRenderTest, TextsAreCentredAboveTheirRaisedPlaceAsTheCameraSeesIt)
{
    OverheadTextList list;
    list.AddText(u"-40", kRecord, WorldVec3(region, Vec3(1, 2, 3)), 0);
    list.AddText(u"+1234", kRecord, WorldVec3(region, Vec3(-2, 0, 1)), 0);
    // Neither text has an owner, so time alone raises them: half a second lifts both by 0.5 unit.
    clock.Advance(500);
    UpdateTime();
    list.Update();
    GraphicsCanvas& canvas = *engine->GetGraphicsEngine()->GetCanvas();
    list.Render(canvas);

    // The expected points are the anchors plus that rise, y 2 to 2.5 and 0 to 0.5, projected by
    // the same camera and viewport the drawing uses.
    const Vec2 first = camera->Project(WorldVec3(region, Vec3(1, 2.5f, 3)), canvas.GetViewport());
    const Vec2 second = camera->Project(WorldVec3(region, Vec3(-2, 0.5f, 1)), canvas.GetViewport());
    const std::vector<Drawn> drawn = DrawnTexts();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, u"-40");
    // Half of 3 glyphs' width to the left, snapped to a whole pixel.
    EXPECT_EQ(drawn[0].x, std::floor(first.x - 1.5f * kAdvance + 0.5f));
    EXPECT_EQ(drawn[0].y, std::floor(first.y + 0.5f));
    EXPECT_EQ(drawn[1].text, u"+1234");
    // Five glyphs are 25 pixels wide, so the text starts 12.5 pixels left of its point; for the
    // three glyphs above it is 7.5. Adding 0.5 before the floor rounds to the nearest whole pixel,
    // which is why an exact comparison works.
    EXPECT_EQ(drawn[1].x, std::floor(second.x - 2.5f * kAdvance + 0.5f));
    EXPECT_EQ(drawn[1].y, std::floor(second.y + 0.5f));
    // Without this, a camera that projected every place to one point could still pass the checks
    // above.
    EXPECT_NE(drawn[0].x, drawn[1].x) << "two places, two points on the screen";
}

TEST_F(OverheadTextRenderTest, NothingIsDrawnWhileTheCameraIsInNoRegion)
{
    OverheadTextList list;
    list.AddText(u"-40", kRecord, WorldVec3(region, Vec3(1, 2, 3)), 0);
    // A default place has no region. The text itself is valid and would be drawn otherwise, so the
    // empty result comes from the camera alone.
    camera->SetTarget(WorldVec3());
    list.Render(*engine->GetGraphicsEngine()->GetCanvas());
    EXPECT_TRUE(DrawnTexts().empty());
}

} // namespace
} // namespace GAME
