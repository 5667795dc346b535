// The teleport map: the panels list the discovered teleporters and the party's
// portals of their zone in slots around the centre, a press on an icon sends
// the player there, area buttons appear once their area is unlocked, the
// player's zone is selected, hovering grows an arrow towards the zone, and
// the map closes by Escape, its close button and the main player's death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Game/Rules/GameEvents.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PlayerHudFixture.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWorldMap.h"
#include "Support/PrimitiveShader.h"
#include "Support/TestFont.h"
#include "Support/WorldBuilder.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;
using Field = GameRecordWriter::Field;

// These paths tie the setup together: each one names a zone record, stands in an area's zone list
// and is set on a region, and Panel() finds the zone's panel by the same path.
constexpr const char* kVale = "Records/Test/Zones/Vale.dbr";
constexpr const char* kHills = "Records/Test/Zones/Hills.dbr";
constexpr const char* kDunes = "Records/Test/Zones/Dunes.dbr";
// Each player has one portal at most. The friend, ally, cousin and aunt
// are in the hero's party, the stranger is not.
constexpr uint32_t kFriend = 900;
// The player from whom nothing should reach the map: this one's portal is not listed, and this
// one's death leaves the map open.
constexpr uint32_t kStranger = 901;
constexpr uint32_t kAlly = 902;
constexpr uint32_t kCousin = 903;
constexpr uint32_t kAunt = 904;

// Frame left caps: normal 20, selected 22, disabled 24 pixels wide (40 high),
// so a drawn cap tells its set; icons 24 x 24, 6 apart; the gray shrine
// 16 x 16; panels at least 60 wide with their icon row 30 below their top.
// Greece lists the vale (right edge at x 600, top 100, its spot at (300,
// 200)) and the hills (600, 200); Egypt the dunes (700, 150). The window
// covers the screen at (0, 0).
class WorldMapTest : public PlayerHudFixture
{
protected:
    // The order matters. The art and records are written before the hero and the interface are
    // created, the hero must exist before the player list can use the hero's object id, and the
    // interface is built last, over a world that already has its regions and players.
    void SetUp() override
    {
        // A fatal failure inside the base SetUp would only return from that function, so the macro
        // stops this one as well.
        ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
        WriteData("Shaders/Overlay.ssh", WritePrimitiveShaderFileForEveryGeneration());
        const std::string art = "InGameUI/TeleportMap/";
        const char* sets[3][3] = {{"TeleportPanelLC01", "TeleportPanelCC01", "TeleportPanelRC01"},
                                  {"TeleportPanelSelectedLC01", "TeleportPanelSelectedCC01", "TeleportPanelSelectedRC01"},
                                  {"TeleportPanelLCDisable01", "TeleportPanelCCDisable01", "TeleportPanelRCDisable01"}};
        for (int set = 0; set < 3; ++set) {
            // The left cap is the one piece whose size depends on the set: 20, 22, then 24. The
            // right cap below is 20 x 40 for all sets, the same as a normal left cap, so a test
            // that looks for left caps must check the position too.
            WriteTexture(art + sets[set][0] + ".tex", 20 + 2 * set, 40);
            WriteTexture(art + sets[set][1] + ".tex", 8, 40);
            WriteTexture(art + sets[set][2] + ".tex", 20, 40);
        }
        for (const char* icon : {"TeleportUp01", "TeleportOver01", "TeleportUpParty01", "TeleportOverParty01"})
            WriteTexture(art + "Icons/" + icon + ".tex", 24, 24);
        // No other texture written here is 16 x 16, so a test can count gray shrines by the size
        // of the drawn rectangles alone.
        WriteTexture("InGameUI/Test/Shrine.tex", 16, 16);
        WriteTexture("InGameUI/Test/Greece.tex", 500, 400);
        // One pixel wider than Greece's image, which keeps the two areas' maps distinguishable by
        // size.
        WriteTexture("InGameUI/Test/Egypt.tex", 501, 400);
        WriteTexture("InGameUI/Test/Tab.tex", 40, 20);

        const std::string dir = "Records/Test/TeleportMap/";
        records.Record(dir + "Title.dbr", {{"CenterX", 0}, {"CenterY", 10}, Field{"Style", std::string(kPausedStyle)}});
        // A slot takes 24 for the icon and 6 for the distance, 30 in all. The minimum of 60 is
        // below the 100 that three slots lead to, so it does not hide the width computed from the
        // icons.
        records.Record(UITeleportZonePanel::kCommonRecord, {Field{"TitleText", dir + "Title.dbr"},
                                                             {"IconInitialY", 30},
                                                             {"IconHorizontalDistance", 6},
                                                             Field{"ImageGrayShrine", std::string("InGameUI/Test/Shrine.tex")},
                                                             {"MinimumPanelWidth", 60}});
        // The mapIndex has to agree with the zone lists of the map record further down: 0 for
        // Greece's zones, 1 for Egypt's. The tests use the same numbers with GetAreaButton and
        // GetCurrentArea.
        auto zone = [this](const char* record, const char* tag, int mapIndex, int x, int y, int arrowX, int arrowY) {
            records.Record(record, {Field{"ZoneNameTag", std::string("tag") + tag},
                                    Field{"TeleportNameTag", std::string("tag") + tag + "Shrine"},
                                    {"mapIndex", mapIndex},
                                    {"WindowLocationX", x},
                                    {"WindowLocationY", y},
                                    {"ArrowLocationX", arrowX},
                                    {"ArrowLocationY", arrowY}});
        };
        // The window location's x is the panel's right edge, so a panel 100 wide at 600 starts at
        // 500.
        zone(kVale, "Vale", 0, 600, 100, 300, 200);
        zone(kHills, "Hills", 0, 600, 200, 350, 300);
        zone(kDunes, "Dunes", 1, 700, 150, 200, 100);
        const char* buttons[6] = {"Greece", "Egypt", "Orient", "Olympus", "Hades", "Close"};
        // The buttons stand at x 10, 60, 110 and so on up to 260. Being 40 wide they do not
        // overlap, and y 700 keeps them well away from the panels.
        for (int index = 0; index < 6; ++index)
            records.Record(dir + buttons[index] + ".dbr", {Field{"bitmapNameUp", std::string("InGameUI/Test/Tab.tex")},
                                                           Field{"bitmapNameDown", std::string("InGameUI/Test/Tab.tex")},
                                                           {"bitmapPositionX", 10 + 50 * index},
                                                           {"bitmapPositionY", 700}});
        // With the window's origin at zero, record coordinates, drawn rectangles and mouse
        // positions are the same numbers, so a test can press an icon by feeding its rectangle
        // back to MoveMouse.
        records.Record(UIWorldMap::kRecord,
                       {{"windowDefaultX", 0},
                        {"windowDefaultY", 0},
                        {"windowDefaultExtentX", 1024},
                        {"windowDefaultExtentY", 768},
                        Field{"GreeceMapImage", std::string("InGameUI/Test/Greece.tex")},
                        Field{"EgyptMapImage", std::string("InGameUI/Test/Egypt.tex")},
                        Field{"GreeceButton", dir + "Greece.dbr"},
                        Field{"EgyptButton", dir + "Egypt.dbr"},
                        Field{"OrientButton", dir + "Orient.dbr"},
                        Field{"OlympusButton", dir + "Olympus.dbr"},
                        Field{"HadesButton", dir + "Hades.dbr"},
                        Field{"CloseButton", dir + "Close.dbr"},
                        {"destinationCenterX", 500},
                        {"destinationCenterY", 40},
                        Field{"destinationStyle", std::string(kPausedStyle)},
                        {"GreeceZoneList", std::vector<std::string>{kVale, kHills}},
                        {"EgyptZoneList", std::vector<std::string>{kDunes}}});
        records.Record(GameEngine::kPortalRecord, {Field{"Class", std::string("FixedItemTeleport")}});

        hero = StartWithHero();
        ASSERT_NE(hero, nullptr);
        LocalizationManager* texts = LocalizationManager::Instance();
        // Each line is a tag, an equals sign and its text. The zone lambda above builds its tags
        // as "tag" plus the name, with "Shrine" added for the teleporters, so these must match it;
        // tagSpot is the description Portal() gives its portals.
        for (const char* line : {"SimpleStringFormat=%s0", "tagVale=Vale", "tagHills=Hills", "tagDunes=Dunes",
                                 "tagValeShrine=Vale Shrine", "tagHillsShrine=Hills Shrine",
                                 "tagDunesShrine=Dunes Shrine", "tagSpot=Spot"})
            texts->AddTagToMap(line, "test", false);

        World& world = *engine->GetWorld();
        vale = AddLoadedRegion(world, "vale", IntVec3(0, 0, 0), WorldBuilder::kCube, RegionId(1, 0, 0, 0));
        hills = AddLoadedRegion(world, "hills", IntVec3(200, 0, 0), WorldBuilder::kCube, RegionId(2, 0, 0, 0));
        dunes = AddLoadedRegion(world, "dunes", IntVec3(-200, 0, 0), WorldBuilder::kCube, RegionId(3, 0, 0, 0));
        // The zone record on a region is what links the world to the map: whatever a test places
        // in the region is expected in the panel of that record.
        vale->SetZoneRecord(kVale);
        hills->SetZoneRecord(kHills);
        dunes->SetZoneRecord(kDunes);
        // The hero's place decides two things later on: the vale is the current zone, so the map
        // opens at Greece, and the distance to a portal is counted from (10, 0, 10).
        ASSERT_TRUE(world.AddEntity(hero, At(vale, Vec3(10, 0, 10)), true));

        std::vector<PlayerNetBasicInfo> players(6);
        const uint32_t ids[6] = {hero->GetObjectId(), kFriend, kStranger, kAlly, kCousin, kAunt};
        const char16_t* names[6] = {u"Hero", u"Friend", u"Stranger", u"Ally", u"Cousin", u"Aunt"};
        for (int index = 0; index < 6; ++index) {
            players[index].heartbeat.playerId = ids[index];
            // The hero's object id doubles as the party's id. The stranger gets 0 instead and so
            // shares no party with the hero.
            players[index].heartbeat.partyId = ids[index] != kStranger ? static_cast<int32_t>(hero->GetObjectId()) : 0;
            players[index].name = names[index];
        }
        // The player list goes in first, so the hero's entry is already there when the main player
        // is named by id.
        rules->GetPlayerManagerClient()->HandlePlayerUpdate(players);
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());

        // Registering WorldBlock for this group type lets the plain blocks made by Discover() take
        // the part of teleporters. The group created next gets the same type name; the two strings
        // must stay equal.
        InstanceGroupManager::Get()->AddGroupAffiliation("Test Shrines", &WorldBlock::GetStaticClassInfo());
        shrines = InstanceGroupManager::Get()->CreateNewGroup();
        shrines->SetType("Test Shrines");

        ui = std::make_unique<InGameUI>(nullptr);
        hud = ui->GetPlayerHud();
        map = hud->GetWorldMap();
        ASSERT_NE(map, nullptr);
    }

    // The interface goes while the world it shows still stands, then the world's objects go. The
    // base TearDown comes last, because DestroyEveryObject still needs the engine's world.
    void TearDown() override
    {
        ActivityManager::Destroy();
        ui.reset();
        DestroyEveryObject(engine->GetWorld());
        PlayerHudFixture::TearDown();
    }

    static WorldCoords At(Region* region, const Vec3& position)
    {
        return WorldCoords(region, Coords::FromOrigin(position));
    }

    // A teleporter standing there, discovered by the hero.
    void Discover(Region* region, const Vec3& position)
    {
        // Two things make a discovered teleporter: membership of the shrine group and the block's
        // unique id in the hero's list. Leaving out either half would give a block in the group
        // that the hero does not know, or an id with no teleporter behind it.
        WorldBuilder builder(*engine->GetWorld());
        WorldBlock* shrine = builder.Block(region, position);
        // This leaves Discover() alone, not the test, which is why tests that cannot go on without
        // the shrine wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(shrine, nullptr);
        // The id has to be ensured before the last line reads it for the hero's list.
        shrine->EnsureUniqueID(true);
        shrines->AddEntity(shrine);
        hero->AddTeleportUID(shrine->GetUniqueID());
    }

    // Makes a new object id, has the rules create the portal under it and returns it, so that a
    // test can open the map at that very portal. The owner is a player id and needs no character
    // in the world: the friend and the others exist only as entries in the player list.
    uint32_t Portal(uint32_t owner, Region* region, const Vec3& position)
    {
        const uint32_t id = ObjectManager::Get()->CreateObjectID();
        rules->CreateFixedItemTeleportNetHook(At(region, position), owner, id, "tagSpot");
        return id;
    }

    // Sends the event through the hud instead of straight to the map, so the hud's routing is
    // exercised too. Only TypeLeftDown sets the left button; a TypeState event is a plain move.
    void MoveMouse(int type, float x, float y)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.left = type == Mouse::TypeLeftDown ? 1 : 0;
        UIWidget* taker = nullptr;
        hud->HandleMouseEvent(event, Vec2(), &taker);
    }

    // Clears the recorded calls first, so whatever a test reads afterwards comes from this one
    // rendering of the map.
    void Draw()
    {
        Clear();
        map->Render(*engine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    }

    std::vector<std::u16string> DrawnTexts() const
    {
        std::vector<std::u16string> texts;
        // Searching backwards from position 0 can match at the start only, so this is a prefix
        // test and accepts any call whose name begins with Font::DrawText.
        for (const NullDeviceCall& call : control->GetCalls())
            if (call.name.rfind("Font::DrawText", 0) == 0)
                texts.push_back(call.text);
        return texts;
    }

    // Takes the locked mouse as the sign that a journey has begun.
    bool TeleportStarted() const { return rules->IsMouseLocked(); }

    // The result is dereferenced at once, so the zone must be one that the map record lists.
    UITeleportZonePanel& Panel(const char* zone) { return *map->GetPanel(zone); }

    Player* hero = nullptr;
    Region* vale = nullptr;
    Region* hills = nullptr;
    Region* dunes = nullptr;
    InstanceGroup* shrines = nullptr;
    // The hud and the map below are reached through this object, so their pointers must not be
    // used once TearDown has reset it.
    std::unique_ptr<InGameUI> ui;
    UIPlayerHud* hud = nullptr;
    UIWorldMap* map = nullptr;
};

TEST_F(WorldMapTest, PanelsListDiscoveredTeleportersThenPartyPortalsAroundTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(Discover(vale, Vec3(20, 0, 30)));
    Portal(hero->GetObjectId(), vale, Vec3(-5, 0, 8));
    Portal(kFriend, vale, Vec3(7, 0, 9));
    Portal(kStranger, vale, Vec3(1, 0, 1));
    // The ally is in the party, so this portal would be listed in the vale if the map were not
    // opened at it.
    const uint32_t source = Portal(kAlly, vale, Vec3(2, 0, 2));
    // The hills get two party portals and no discovered teleporter, the case in which the centre
    // slot has to stay free. Two owners are needed, as a player has one portal at most.
    Portal(kCousin, hills, Vec3(3, 0, 4));
    Portal(kAunt, hills, Vec3(6, 0, 4));
    hud->OpenTeleportMap(source);
    ASSERT_TRUE(map->IsVisible());
    EXPECT_EQ(map->GetTeleportSource(), source);
    map->Update(10);
    map->Update(10);

    const std::vector<TeleportDestination>& listed = Panel(kVale).GetDestinations();
    ASSERT_EQ(listed.size(), 3u) << "the stranger's portal and the one the map was opened at are not listed";
    EXPECT_TRUE(listed[0].own);
    // A discovered teleporter belongs to no player, which is marked by the largest uint32_t value,
    // 4294967295.
    EXPECT_EQ(listed[0].owner, static_cast<uint32_t>(-1));
    EXPECT_EQ(listed[0].name, u"Vale Shrine");
    EXPECT_EQ((std::vector<int>{listed[0].x, listed[0].y, listed[0].z}), (std::vector<int>{20, 0, 30}));
    // The flag is false even for the hero's own portal. It is true for the discovered teleporter,
    // while the owner's id is what tells whose portal an entry is.
    EXPECT_FALSE(listed[1].own);
    EXPECT_EQ(listed[1].owner, hero->GetObjectId());
    EXPECT_EQ(listed[1].name, rules->GetPlayerName(hero->GetObjectId()) + u" - Spot");
    EXPECT_EQ((std::vector<int>{listed[1].x, listed[1].y, listed[1].z}), (std::vector<int>{-5, 0, 8}));
    EXPECT_EQ(listed[2].name, u"Friend - Spot");

    // The widest need of Greece's panels is three slots of 24 + 6: 90 + 10.
    for (const char* zone : {kVale, kHills}) {
        // The hills hold two icons but are as wide as the vale: the width is shared within the
        // area. Both panels end at x 600, so both start at 600 - 100 = 500.
        EXPECT_FLOAT_EQ(Panel(zone).GetWidth(), 100.0f) << zone;
        EXPECT_FLOAT_EQ(Panel(zone).GetLeft(), 500.0f) << zone;
    }
    auto centres = [this](const char* zone) {
        std::vector<float> xs;
        for (const TeleportIcon& icon : Panel(zone).GetIcons())
            xs.push_back(icon.rect.x + icon.rect.width / 2.0f);
        return xs;
    };
    // The middle of a panel from 500 to 600 is 550, and the neighbouring slots are 30 away, at 520
    // and 580. The icons come in the order of the destinations, so the teleporter has the centre.
    EXPECT_EQ(centres(kVale), (std::vector<float>{550.0f, 520.0f, 580.0f})) << "centre, one left, one right";
    // Without a teleporter the sides are filled starting on the right, where the vale's first
    // portal went to the left.
    EXPECT_EQ(centres(kHills), (std::vector<float>{580.0f, 520.0f})) << "the centre slot stays free";
    // The row's 30 is measured to the icons' middle, so half of the 24 comes off: 100 + 30 - 12 =
    // 118.
    EXPECT_FLOAT_EQ(Panel(kVale).GetIcons()[0].rect.y, 100.0f + 30.0f - 12.0f);

    Draw();
    int shrinesDrawn = 0;
    for (const Rect& rect : DrawnRects())
        if (rect.width == 16.0f && rect.height == 16.0f)
            ++shrinesDrawn;
    EXPECT_EQ(shrinesDrawn, 1) << "the gray shrine only in the hills' empty centre (the vale is current with icons)";
}

TEST_F(WorldMapTest, PressingAnIconTeleportsClosesTheMapAndUsesUpTheOwnPortal)
{
    struct Case
    {
        const char* what;
        bool ownPortal;
        Vec3 at;
        bool travels;
    };
    // From the hero at (10, 0, 10), the place (40, 0, 40) is about 42.4 units away and (12, 0, 12)
    // about 2.8, which is inside the limit of 4.
    const Case cases[] = {
        {"a discovered teleporter far away", false, Vec3(40, 0, 40), true},
        {"the own portal far away", true, Vec3(40, 0, 40), true},
        {"the own portal within 4 units", true, Vec3(12, 0, 12), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The last case expects no journey right after a case that started one, so the earlier
        // activity has to be cleared first.
        ActivityManager::Get().Clear();
        // The loop walks a copy, because destroying a portal may change the list the rules hold
        // while it is being read.
        for (const auto& portal : std::vector<GameEngine::TeleportInfo>(rules->GetTeleportInfoList()))
            rules->DestroyFixedItemTeleport(portal.objectId);
        hero->ClearTeleportLocations();
        if (test.ownPortal)
            Portal(hero->GetObjectId(), vale, test.at);
        else
            ASSERT_NO_FATAL_FAILURE(Discover(vale, test.at));
        hud->OpenTeleportMap(0);
        map->Update(10);
        ASSERT_EQ(Panel(kVale).GetIcons().size(), 1u);
        const Rect icon = Panel(kVale).GetIcons()[0].rect;
        MoveMouse(Mouse::TypeLeftDown, icon.x + 5.0f, icon.y + 5.0f);
        // The near portal behaves like the far one in all but the journey: the press still closes
        // the map and still uses the portal up.
        EXPECT_FALSE(map->IsVisible());
        EXPECT_EQ(TeleportStarted(), test.travels);
        EXPECT_EQ(rules->MainPlayerHasPersonalTeleport(), false) << "an own portal is used up; none stood otherwise";
        EXPECT_EQ(hero->GetTeleportUIDs().size(), test.ownPortal ? 0u : 1u) << "a teleporter stays discovered";
    }
}

TEST_F(WorldMapTest, AreaButtonsAppearOnceUnlockedCountedFromTheNextRefresh)
{
    // The index follows the areas' order: 0 is Greece, 1 Egypt, 2 the Orient.
    UITextButton& egypt = map->GetAreaButton(1);
    UITextButton& orient = map->GetAreaButton(2);
    hud->OpenTeleportMap(0);
    map->Update(10);
    EXPECT_TRUE(egypt.IsHidden());
    EXPECT_TRUE(egypt.IsDisabled());
    EXPECT_TRUE(orient.IsHidden());

    struct Case
    {
        const char* what;
        std::function<void()> unlock;
    };
    // Each unlock of Egypt leaves the button hidden at the update that finds
    // it and shows it at the next.
    const Case cases[] = {
        {"a discovered teleporter", [&] { Discover(dunes, Vec3(1, 0, 1)); }},
        {"the own portal", [&] { Portal(hero->GetObjectId(), dunes, Vec3(2, 0, 2)); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        hero->ClearTeleportLocations();
        for (const auto& portal : std::vector<GameEngine::TeleportInfo>(rules->GetTeleportInfoList()))
            rules->DestroyFixedItemTeleport(portal.objectId);
        // The first case leaves Egypt's button shown. Taking its unlock away gets two updates, as
        // many as an unlock needs, so the second case starts from a hidden button.
        map->Update(10);
        map->Update(10);
        ASSERT_TRUE(egypt.IsHidden());
        test.unlock();
        map->Update(10);
        EXPECT_TRUE(egypt.IsHidden());
        map->Update(10);
        EXPECT_FALSE(egypt.IsHidden());
        EXPECT_FALSE(egypt.IsDisabled());
    }

    // The token counts at once; Greece is always there.
    hero->BestowTokenNow("MapUnlockOrient");
    // One update is enough for the token, where Egypt's button took two. The map record has no
    // zone list for the Orient, so no teleporter or portal could have unlocked it.
    map->Update(10);
    EXPECT_FALSE(orient.IsHidden());
    EXPECT_FALSE(map->GetAreaButton(0).IsHidden());

    // The area button turns the map; opening turns to the player's area.
    map->OnButtonEvent(UIButtonListener::EventPressed, &egypt);
    EXPECT_EQ(map->GetCurrentArea(), 1);
    // The map is closed while it shows Egypt, so the reopening below proves that the area is
    // chosen afresh and not kept.
    hud->CloseAllWindows();
    hud->OpenTeleportMap(0);
    EXPECT_EQ(map->GetCurrentArea(), 0) << "the hero stands in the vale, in Greece";
}

// Nothing is discovered and no portal stands anywhere, so both of Greece's panels are empty and
// differ only in that the hero is in the vale. That alone earns the vale its title and the
// selected look.
TEST_F(WorldMapTest, TheCurrentZoneIsSelectedWithItsTitleEvenWithoutDestinations)
{
    hud->OpenTeleportMap(0);
    map->Update(10);
    EXPECT_TRUE(Panel(kVale).IsCurrent());
    EXPECT_FALSE(Panel(kHills).IsCurrent());
    Draw();
    std::vector<float> capWidths;
    for (const Rect& rect : DrawnRects())
        if (rect.height == 40.0f && (rect.width == 22.0f || rect.width == 24.0f || rect.width == 20.0f) &&
            (rect.x == 500.0f || rect.x == std::floor(Panel(kHills).GetLeft())) && (rect.y == 100.0f || rect.y == 200.0f))
            capWidths.push_back(rect.width);
    // Comparing the whole vector also fixes the order of drawing, the vale before the hills, and
    // that each panel has exactly one left cap.
    EXPECT_EQ(capWidths, (std::vector<float>{22.0f, 24.0f})) << "vale selected, hills disabled";
    const std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Vale"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Hills"), texts.end()) << "no title without destinations";
}

TEST_F(WorldMapTest, HoveringFadesInAnArrowGrowingTowardsTheZonesSpot)
{
    ASSERT_NO_FATAL_FAILURE(Discover(vale, Vec3(20, 0, 30)));
    hud->OpenTeleportMap(0);
    map->Update(10);
    const Rect icon = Panel(kVale).GetIcons()[0].rect;
    MoveMouse(Mouse::TypeState, icon.x + 3.0f, icon.y + 3.0f);
    // The two updates add up to 100 after the mouse reached the icon, and the hover stands at 0.4
    // by then. The arrow's alpha and length checked below belong to this value and must change
    // with it.
    map->Update(90);
    map->Update(10);
    EXPECT_NEAR(Panel(kVale).GetHover(), 0.4f, 1e-5f);
    EXPECT_EQ(map->GetDestinationTitle(), u"Vale Shrine");
    Draw();
    const std::vector<NullDeviceCall> draws = control->GetCalls("DrawIndexedPrimitives");
    ASSERT_FALSE(draws.empty()) << "the arrow";
    // The arrow is the last indexed draw and a single triangle: vertices 0 and 1 are the ends of
    // its base beside the panel, vertex 2 is the tip.
    const std::vector<DrawnVertex> arrow = VerticesOf(draws.back());
    ASSERT_EQ(arrow.size(), 3u);
    // 0.24 * 255 is 61.2, which rounds to an alpha of 61.
    EXPECT_EQ(arrow[0].alpha, static_cast<uint8_t>(std::lround(0.24 * 255)));
    const float left = Panel(kVale).GetLeft();
    EXPECT_NEAR(arrow[0].position.x, left - 2.0f, 1e-3f);
    // Screen points go to the drawer's x and z.
    EXPECT_NEAR(arrow[0].position.z, 103.0f, 1e-3f);
    // The base runs from 103 to 148 down the panel's side, which puts its middle at 125.5, the
    // starting point for the tip below.
    EXPECT_NEAR(arrow[1].position.z, 148.0f, 1e-3f);
    // 40 % of the way from the base's middle to the spot (300, 200).
    EXPECT_NEAR(arrow[2].position.x, (left - 2.0f) + (300.0f - (left - 2.0f)) * 0.4f, 1e-3f);
    // In numbers: 125.5 + 74.5 * 0.4 = 155.3. At a hover of 1 the same formula would put the tip
    // on the spot itself.
    EXPECT_NEAR(arrow[2].position.z, 125.5f + (200.0f - 125.5f) * 0.4f, 1e-3f);
    const std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Vale Shrine"), texts.end()) << "the destination's name";

    // This point lies outside the panels and above the row of buttons at y 700.
    MoveMouse(Mouse::TypeState, 100.0f, 600.0f);
    map->Update(10);
    // Unlike the fading in, leaving takes effect completely in one update, so an exact comparison
    // with 0 is right here.
    EXPECT_EQ(Panel(kVale).GetHover(), 0.0f);
    Draw();
    // This also shows that the rest of the map makes no indexed draws, which is what allows the
    // check above to take the last one as the arrow.
    EXPECT_TRUE(control->GetCalls("DrawIndexedPrimitives").empty()) << "no arrow once the mouse left";
    EXPECT_TRUE(map->GetDestinationTitle().empty());
}

TEST_F(WorldMapTest, ClosesByEscapeTheCloseButtonAndTheMainPlayersDeathOnly)
{
    hud->OpenTeleportMap(0);
    EXPECT_TRUE(hud->HandleEscape());
    EXPECT_FALSE(map->IsVisible());
    // Fails if a second Escape is taken and the map is visible after it. The operator runs
    // HandleEscape first, so the visibility is read afterwards.
    EXPECT_FALSE(hud->HandleEscape() && map->IsVisible());

    hud->OpenTeleportMap(0);
    map->OnButtonEvent(UIButtonListener::EventPressed, &map->GetCloseButton());
    EXPECT_FALSE(map->IsVisible());

    hud->OpenTeleportMap(0);
    GameEvent_CreatureDeath death;
    death.objectId = kStranger;
    // The map is checked right after Send returns, so the test counts on the event being delivered
    // within the call. The same event object is then sent again with the hero's id, so the two
    // deaths differ in nothing but who died.
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    EXPECT_TRUE(map->IsVisible()) << "another's death";
    death.objectId = hero->GetObjectId();
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    EXPECT_FALSE(map->IsVisible());
}

} // namespace
} // namespace GAME
