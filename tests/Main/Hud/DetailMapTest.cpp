// The detail map: its scale, its circle and rectangle, the top-down camera,
// the icons it draws in map and compass mode and its off-screen surface.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldVec3.h"
#include "Main/Hud/PlayerHudFixture.h"
#include "Main/Windows/UIDetailMap.h"
#include "Support/TestFont.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// The headless engine with the map's icons, over a world of one loaded
// region (100 units wide around its origin) that the map looks at from its
// origin towards +z: 2.5 pixels a unit on a 400 x 300 map at zoom 40.
class DetailMapTest : public PlayerHudFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
        for (const char* name : {"IconSmallHeroNub01", "IconSmallHeroNubOver01", "IconSmallParty01", "IconSmallNPC01",
                                 "IconSmallShrine01", "IconSmallRespawn01", "IconSmallMarket01",
                                 "IconSmallMarketOver01"})
            WriteTexture(std::string("InGameUI/Map/Icons/") + name + ".tex", 16, 16);
        WriteTexture("InGameUI/HudCompass01.tex", 120, 120);
        WriteTexture("InGameUI/HudCompassEmpty01.tex", 24, 24);
        WriteTexture(UIDetailMap::kWhiteTexture, 4, 4);
        WriteTexture(UIDetailMap::kCircleMaskTexture, 64, 64);
        // 8 pixels a glyph.
        records.Record(UIDetailMap::kCompassLabelStyle, TestFontStyle(16));
        records.Record(UIDetailMap::kMapLabelStyle, TestFontStyle(16));
        ASSERT_NO_FATAL_FAILURE(Start());
        region = build.Loaded("here", IntVec3(0, 0, 0));
        ASSERT_NE(region, nullptr);
    }

    void TearDown() override
    {
        world.Unload();
        PlayerHudFixture::TearDown();
    }

    // A map of that size at the top-left corner looking from the region's
    // origin along +z.
    void LookNorth(UIDetailMap& map, float width, float height, const Vec3& from = Vec3())
    {
        map.SetSize(width, height);
        map.SetPosition(0.0f, 0.0f);
        map.SetCameraFrame(region, Coords::LookAt(from, from + Vec3(0, 0, 1), Vec3(0, 1, 0)));
    }

    MinimapGameNugget Entry(int kind, const Vec3& position, bool shownInFog = false)
    {
        MinimapGameNugget entry;
        entry.kind = kind;
        entry.flag = shownInFog;
        entry.position = WorldVec3(region, position);
        entry.direction = Vec3(0, 0, 1);
        entry.text = u"thing";
        return entry;
    }

    GraphicsCanvas& Canvas() { return *engine->GetGraphicsEngine()->GetCanvas(); }

    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
};

TEST_F(DetailMapTest, ZoomStaysWithinItsRangeAndTheShownScaleGlidesAtSixtyUnitsASecond)
{
    engine->GetOptions()->SetFloat(Options::mapZoom, 250.0f);
    UIDetailMap map;
    EXPECT_EQ(map.GetZoom(), 100.0f);
    EXPECT_EQ(map.GetTargetZoom(), 100.0f);

    // Zoom-in presses stop at 40, and the wanted scale is kept as the option.
    for (int press = 0; press < 6; ++press)
        map.ZoomBy(-15.0f);
    EXPECT_EQ(map.GetTargetZoom(), 40.0f);
    EXPECT_EQ(engine->GetOptions()->GetFloat(Options::mapZoom), 40.0f);
    map.ZoomBy(-15.0f);
    EXPECT_EQ(map.GetTargetZoom(), 40.0f);

    struct Step
    {
        int elapsed;
        float zoom;
    };
    // 100 ms move the shown scale 6 units towards 40 until it arrives.
    for (const Step& step : {Step{100, 94.0f}, Step{500, 64.0f}, Step{300, 46.0f}, Step{200, 40.0f}, Step{100, 40.0f}}) {
        map.Update(step.elapsed);
        EXPECT_NEAR(map.GetZoom(), step.zoom, 1e-3f) << step.elapsed;
    }
    for (int press = 0; press < 6; ++press)
        map.ZoomBy(15.0f);
    EXPECT_EQ(map.GetTargetZoom(), 100.0f);
    map.Update(1000);
    EXPECT_EQ(map.GetZoom(), 100.0f);

    // The compass keeps its own fixed scale.
    UIDetailMap compass;
    compass.SetCompassMode(true);
    compass.Update(16);
    EXPECT_EQ(compass.GetZoom(), 20.0f);
    EXPECT_EQ(compass.GetTargetZoom(), 20.0f);
}

TEST_F(DetailMapTest, TheCompassIsACircleAndTheMapARectangle)
{
    UIDetailMap map;
    map.SetCompassMode(true);
    map.SetSize(100.0f, 100.0f);
    struct Case
    {
        Vec2 point;
        bool inside;
        Vec2 clamped;
    };
    // Centre (50, 50), radius 48.
    const std::vector<Case> compass = {
        {Vec2(50, 50), true, Vec2(50, 50)},    {Vec2(98, 50), true, Vec2(98, 50)},
        {Vec2(99, 50), false, Vec2(98, 50)},   {Vec2(150, 50), false, Vec2(98, 50)},
        {Vec2(50, -100), false, Vec2(50, 2)},  {Vec2(90, 90), false, Vec2(50 + 48 / std::sqrt(2.0f), 50 + 48 / std::sqrt(2.0f))},
    };
    for (const Case& c : compass) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(map.IsInside(c.point), c.inside);
        const Vec2 clamped = map.ClampToMap(c.point);
        EXPECT_NEAR(clamped.x, c.clamped.x, 1e-3f);
        EXPECT_NEAR(clamped.y, c.clamped.y, 1e-3f);
        EXPECT_TRUE(map.IsInside(clamped));
    }

    map.SetCompassMode(false);
    map.SetSize(400.0f, 300.0f);
    const std::vector<Case> rectangle = {
        {Vec2(0, 0), true, Vec2(0, 0)},         {Vec2(400, 300), true, Vec2(400, 300)},
        {Vec2(401, 10), false, Vec2(400, 10)},  {Vec2(-5, 310), false, Vec2(0, 300)},
    };
    for (const Case& c : rectangle) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(map.IsInside(c.point), c.inside);
        const Vec2 clamped = map.ClampToMap(c.point);
        EXPECT_EQ(clamped.x, c.clamped.x);
        EXPECT_EQ(clamped.y, c.clamped.y);
    }
}

TEST_F(DetailMapTest, TheMapTurnsWithTheViewAndPansAlongItsRightAndForwardAxes)
{
    const Viewport viewport(0, 0, 400, 300);
    struct Case
    {
        const char* name;
        Vec3 forward;
    };
    for (const Case& c : {Case{"north", Vec3(0, 0, 1)}, Case{"east", Vec3(1, 0, 0)}, Case{"south-west", Vec3(-1, 0, -1)}}) {
        SCOPED_TRACE(c.name);
        // A game camera behind and above its target, looking down at it.
        const Vec3 target(10, 0, 20);
        const Vec3 ahead = c.forward.Unit();
        const Coords view = Coords::LookAt(target - ahead * 10.0f + Vec3(0, 8, 0), target, Vec3(0, 1, 0));
        Camera game;
        game.SetCoords(view);
        // What lies to the view's right is right of the map's centre, what
        // lies ahead is above it, at 2.5 pixels a unit.
        Coords focus = view;
        focus.origin = target;
        const Camera map = UIDetailMap::ComputeMapCamera(focus, Vec3(), 40.0f);
        EXPECT_EQ(map.GetType(), Camera::Orthographic);
        EXPECT_EQ(map.GetWidth(), 160.0f);
        EXPECT_EQ(map.GetHeight(), 120.0f);
        const Vec3 right(-ahead.z, 0.0f, ahead.x);
        EXPECT_GT(game.Project(target + right * 4.0f, viewport).x, game.Project(target, viewport).x);
        const Vec2 centre = map.Project(target, viewport);
        EXPECT_NEAR(centre.x, 200.0f, 1e-2f);
        EXPECT_NEAR(centre.y, 150.0f, 1e-2f);
        const Vec2 toRight = map.Project(target + right * 8.0f, viewport);
        EXPECT_NEAR(toRight.x, 220.0f, 1e-2f);
        EXPECT_NEAR(toRight.y, 150.0f, 1e-2f);
        const Vec2 forward = map.Project(target + ahead * 8.0f, viewport);
        EXPECT_NEAR(forward.x, 200.0f, 1e-2f);
        EXPECT_NEAR(forward.y, 130.0f, 1e-2f);

        // A pan of 6 right and 4 forward puts that point in the centre.
        const Camera panned = UIDetailMap::ComputeMapCamera(focus, Vec3(6, 0, 4), 40.0f);
        const Vec2 moved = panned.Project(target + right * 6.0f + ahead * 4.0f, viewport);
        EXPECT_NEAR(moved.x, 200.0f, 1e-2f);
        EXPECT_NEAR(moved.y, 150.0f, 1e-2f);
    }
}

TEST_F(DetailMapTest, MapIconsHideInFogUnlessFlaggedAndPulseBiggerWithTheirOverTexture)
{
    engine->GetOptions()->SetFloat(Options::mapZoom, 40.0f);
    UIDetailMap map;
    // The fog map covers the region's frame from (0, 0) to (100, 100).
    const Vec3 from(50, 0, 50);
    LookNorth(map, 400.0f, 300.0f, from);
    std::array<int, UIDetailMap::kKindCount> timers{};
    map.SetPulseTimers(timers.data());
    // The ground around (30, 0, 50) has been seen; the rest lies in fog.
    region->LoadFogOfWar();
    world.AddFOWVisibility(WorldVec3(region, Vec3(30, 0, 50)), 0);
    ASSERT_FALSE(world.IsInFog(WorldVec3(region, Vec3(30, 0, 50))));
    ASSERT_TRUE(world.IsInFog(WorldVec3(region, Vec3(20, 0, 90))));
    map.SetEntries({Entry(7, Vec3(20, 0, 90)), Entry(7, Vec3(30, 0, 50)), Entry(0, Vec3(20, 0, 90), true),
                    // Outside the map: neither drawn nor named.
                    Entry(7, Vec3(30, 0, 120), true)});
    map.Render(Canvas(), Vec2(), 1.0f);

    const std::vector<UIDetailMap::MapIconEntry>& icons = map.GetLastIcons();
    ASSERT_EQ(icons.size(), 2u);
    // The seen merchant, 20 units to the right of the view; the hero in fog,
    // 30 to the right and 40 ahead.
    EXPECT_EQ(icons[0].kind, 7);
    EXPECT_NEAR(icons[0].rect.x + 12.0f, 250.0f, 1e-2f);
    EXPECT_NEAR(icons[0].rect.y + 12.0f, 150.0f, 1e-2f);
    EXPECT_EQ(icons[0].rect.width, 24.0f);
    EXPECT_EQ(icons[0].texture, map.GetKindBitmap(7, false)->GetTexture());
    EXPECT_EQ(icons[1].kind, 0);
    EXPECT_NEAR(icons[1].rect.x + 12.0f, 275.0f, 1e-2f);
    EXPECT_NEAR(icons[1].rect.y + 12.0f, 50.0f, 1e-2f);

    struct Pulse
    {
        int timer;
        float size;
        bool over;
    };
    // A legend press gives a timer of 1000: up to 20 pixels more, shrinking.
    for (const Pulse& pulse : {Pulse{1000, 44.0f, true}, Pulse{500, 34.0f, true}, Pulse{49, 24.0f, true},
                               Pulse{0, 24.0f, false}}) {
        SCOPED_TRACE(pulse.timer);
        timers[7] = pulse.timer;
        map.Render(Canvas(), Vec2(), 1.0f);
        ASSERT_FALSE(map.GetLastIcons().empty());
        const UIDetailMap::MapIconEntry& merchant = map.GetLastIcons().front();
        EXPECT_EQ(merchant.rect.width, pulse.size);
        EXPECT_NEAR(merchant.rect.x + pulse.size / 2.0f, 250.0f, 1e-2f);
        EXPECT_EQ(merchant.texture, map.GetKindBitmap(7, pulse.over)->GetTexture());
    }
}

TEST_F(DetailMapTest, TheCompassPullsFarPartyMembersOntoItsRimAndLeavesFarNpcsAndShrinesOut)
{
    UIDetailMap map;
    map.SetCompassMode(true);
    map.SetDecoration(0);
    map.Update(0);
    LookNorth(map, 100.0f, 100.0f);
    map.SetPosition(900.0f, 5.0f);
    map.SetEntries({Entry(1, Vec3(0, 0, 200)), Entry(2, Vec3(0, 0, 200)), Entry(5, Vec3(0, 0, 200)),
                    Entry(4, Vec3(-200, 0, 0)), Entry(2, Vec3(0, 0, 6)), Entry(0, Vec3())});
    map.Render(Canvas(), Vec2(), 1.0f);

    struct Expected
    {
        int kind;
        Vec2 centre;
    };
    // Zoom 20: 80 x 60 units over 100 x 100 pixels, a circle of radius 48.
    const std::vector<Expected> expected = {
        {1, Vec2(950, 7)},              // far ahead: on the rim at the top
        {4, Vec2(998, 55)},             // far to the right: on the rim at the right
        {2, Vec2(950, 55 - 6 * 100.0f / 60.0f)},
        {0, Vec2(950, 55)},
    };
    const std::vector<UIDetailMap::MapIconEntry>& icons = map.GetLastIcons();
    ASSERT_EQ(icons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i].kind, expected[i].kind);
        EXPECT_EQ(icons[i].rect.width, 16.0f);
        EXPECT_NEAR(icons[i].rect.x + 8.0f, expected[i].centre.x, 1e-2f);
        EXPECT_NEAR(icons[i].rect.y + 8.0f, expected[i].centre.y, 1e-2f);
    }
    // The compass shows its own hero in the bright form.
    EXPECT_EQ(icons.back().texture, map.GetKindBitmap(0, true)->GetTexture());
}

TEST_F(DetailMapTest, TheSurfaceIsMadeOnFirstDrawGivenUpOnResizeAndLossAndMadeAgainByItself)
{
    UIDetailMap map;
    LookNorth(map, 400.0f, 300.0f);
    auto made = [this] { return control->GetCalls("CreateTextureSurface").size(); };
    auto destroyed = [this] { return control->GetCalls("DestroySurface").size(); };
    Clear();
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    map.Render(Canvas(), Vec2(), 1.0f);
    ASSERT_NE(map.GetRenderTarget(), nullptr);
    ASSERT_EQ(made(), 1u);
    EXPECT_EQ(control->GetCalls("CreateTextureSurface")[0].values[0], 400.0);
    EXPECT_EQ(control->GetCalls("CreateTextureSurface")[0].values[1], 300.0);
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(made(), 1u);

    map.SetSize(200.0f, 150.0f);
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    EXPECT_EQ(destroyed(), 1u);
    map.Render(Canvas(), Vec2(), 1.0f);
    ASSERT_EQ(made(), 2u);
    EXPECT_EQ(control->GetCalls("CreateTextureSurface")[1].values[0], 200.0);

    // The device goes away and comes back: nothing is asked of the owner.
    engine->PreDeviceReset();
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    engine->PostDeviceReset();
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_NE(map.GetRenderTarget(), nullptr);
    EXPECT_EQ(made(), 3u);

    // A surface that cannot be made leaves the icons to be drawn anyway.
    map.SetSize(400.0f, 300.0f);
    map.SetEntries({Entry(0, Vec3(), true)});
    control->FailTextureSurfaces(1);
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    EXPECT_EQ(map.GetLastIcons().size(), 1u);
}

// Where the labels' texts were drawn since the last Clear.
std::vector<std::pair<int, int>> DetailMapLabelsAt(const NullDeviceControl& control)
{
    std::vector<std::pair<int, int>> at;
    for (const NullDeviceCall& call : control.GetCalls())
        if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() >= 6 &&
            static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
            at.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1])});
    return at;
}

TEST_F(DetailMapTest, TheIconUnderTheMouseIsNamedLeftOfItInTheCompassAndRightOfItOnTheMap)
{
    UIDetailMap compass;
    compass.SetCompassMode(true);
    compass.Update(0);
    LookNorth(compass, 100.0f, 100.0f);
    compass.SetPosition(900.0f, 5.0f);
    compass.SetEntries({Entry(0, Vec3())});
    // The hero's icon: 16 pixels about (950, 55); "thing" is 40 pixels wide.
    compass.SetMousePosition(950, 55);
    Clear();
    compass.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(DetailMapLabelsAt(*control), (std::vector<std::pair<int, int>>{{899, 52}}));
    compass.SetMousePosition(959, 55);
    Clear();
    compass.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(DetailMapLabelsAt(*control).empty()) << "half the icon's width away";

    engine->GetOptions()->SetFloat(Options::mapZoom, 40.0f);
    UIDetailMap map;
    LookNorth(map, 400.0f, 300.0f);
    map.SetEntries({Entry(7, Vec3(-20, 0, 0), true)});
    map.SetMousePosition(250, 150);
    Clear();
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(DetailMapLabelsAt(*control).empty()) << "the map window names its icons after its own widgets";
    map.RenderLabels(Canvas(), true);
    EXPECT_EQ(DetailMapLabelsAt(*control), (std::vector<std::pair<int, int>>{{265, 143}}));
    Clear();
    map.RenderLabels(Canvas(), true);
    EXPECT_TRUE(DetailMapLabelsAt(*control).empty()) << "the icons drawn are forgotten";
}

TEST_F(DetailMapTest, TheEmptyDecorationDrawsOnlyTheEmptyCompass)
{
    UIDetailMap map;
    map.SetCompassMode(true);
    LookNorth(map, 100.0f, 100.0f);
    map.SetEntries({Entry(0, Vec3())});
    map.SetDecoration(2);
    Clear();
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(map.GetRenderTarget(), nullptr);
    EXPECT_TRUE(map.GetLastIcons().empty());
    const std::vector<Rect> rects = DrawnRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(IndexOfRect(rects, Rect(1000, 0, 24, 24)), 0);

    map.SetDecoration(0);
    Clear();
    map.Render(Canvas(), Vec2(), 1.0f);
    EXPECT_EQ(IndexOfRect(DrawnRects(), Rect(904, 0, 120, 120)), 0);
    EXPECT_NE(map.GetRenderTarget(), nullptr);
    EXPECT_EQ(map.GetLastIcons().size(), 1u);
}

} // namespace
} // namespace GAME
