/*
 * Checks the zone tables read from text records, the act worked out from a region's zone record,
 * and what is drawn for the map key. A test writes its records into a temporary folder, mounts
 * that folder for the object manager's depot, and only then asks for the zone manager. The
 * teleport map record lists zone paths per page, and each path leads to a zone record with its
 * name tags and map index. The managers are singletons shared by the whole process, so the fixture
 * destroys them around each test.
 */
#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/World/RegionId.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Text/LocalizationManager.h"
#include "Support/NullCanvas.h"
#include "Support/NullGraphics.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/ZoneManager.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

const char* const kKeyStyle = "Records/UI/FontStyles/LargeTabText_White.dbr";

class ZoneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Singletons outlive a test, so one left by an earlier test has to go before this test
        // writes its records.
        ZoneManager::Destroy();
        ObjectManager::Destroy();
    }
    void TearDown() override
    {
        // The depot was given a pointer to this fixture's file system, so the managers go here,
        // before the fixture's members are destroyed.
        ZoneManager::Destroy();
        ObjectManager::Destroy();
        LocalizationManager::Destroy();
    }
    // Text records in a folder the object manager's depot reads.
    void UseRecords()
    {
        ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, folder.Root().string(), nullptr, false, false, false));
        ObjectManager::Get()->GetTableDepot().SetFileSystem(&files);
    }
    std::unique_ptr<Region> RegionWithZone(const std::string& zone)
    {
        // The act lookup is tested through the zone record alone, so the other arguments are
        // empty.
        auto region = std::make_unique<Region>(nullptr, 0, "region", ABBox(), IntVec3(), RegionId(), 0, 0);
        region->SetZoneRecord(zone);
        return region;
    }

    TempFolder folder;
    FileSystem files;
};

TEST_F(ZoneManagerTest, ListsAndZonesComeFromTheTeleportMap)
{
    // Athens is written with capitals and backslashes to show that listed paths are converted. The
    // Hades list names a zone that has no record file.
    folder.WriteFile("records/ingameui/teleportmap/teleportmap.dbr",
                     "GreeceZoneList,Records\\Zones\\Athens.dbr;Records/Zones/Sparta.dbr,\n"
                     "HadesZoneList,records/zones/styx.dbr;records/zones/missing.dbr,\n");
    folder.WriteFile("records/zones/athens.dbr", "ZoneNameTag,tagAthens,\nmapIndex,3,\nTeleportNameTag,tagTpAthens,\n");
    folder.WriteFile("records/zones/sparta.dbr", "ZoneNameTag,tagSparta,\n");
    folder.WriteFile("records/zones/styx.dbr", "ZoneNameTag,tagStyx,\nmapIndex,9,\n");
    UseRecords();
    ZoneManager* zones = ZoneManager::Get();

    // Both paths come out in lower case with forward slashes, in the order of the list.
    EXPECT_EQ(zones->GetZoneList(ZonePageGreece),
              (std::vector<std::string>{"records/zones/athens.dbr", "records/zones/sparta.dbr"}));
    EXPECT_TRUE(zones->GetZoneList(ZonePageEgypt).empty());
    EXPECT_EQ(zones->GetZoneList(static_cast<ZonePage>(7)).size(), 2u); // any other page: Hades
    const ZoneManager::ZoneData* athens = zones->GetZoneData("records/zones/athens.dbr");
    ASSERT_NE(athens, nullptr);
    EXPECT_EQ(athens->zoneNameTag, "tagAthens");
    EXPECT_EQ(athens->teleportNameTag, "tagTpAthens");
    EXPECT_EQ(athens->mapIndex, 3);
    // The record gives no colour, so only the range of a component can be checked: from 0 up to,
    // but not including, 1.
    EXPECT_GE(athens->red, 0.0f);
    EXPECT_LT(athens->red, 1.0f);
    EXPECT_EQ(zones->GetZoneData("Records\\Zones\\Athens.dbr"), nullptr); // only the converted form
    EXPECT_EQ(zones->GetZoneData("records/zones/missing.dbr"), nullptr);

    struct Case
    {
        const char* zone;
        ZonePage act;
    };
    // Unlike GetZoneData, the act lookup accepts a region's path in capitals with backslashes. A
    // zone found in no list counts as Greece.
    const Case cases[] = {
        {"records/zones/styx.dbr", ZonePageHades},
        {"RECORDS\\ZONES\\STYX.DBR", ZonePageHades},
        {"records/zones/athens.dbr", ZonePageGreece},
        {"records/zones/nowhere.dbr", ZonePageGreece},
        {"", ZonePageGreece},
    };
    // The temporary region lives until the end of the whole statement, so the raw pointer is valid
    // during the call.
    for (const Case& c : cases)
        EXPECT_EQ(zones->GetActFromRegion(RegionWithZone(c.zone).get()), c.act) << c.zone;
    EXPECT_EQ(zones->GetActFromRegion(nullptr), ZonePageGreece);
}

TEST_F(ZoneManagerTest, WithoutTheTeleportMapEveryRegionIsInTheFirstAct)
{
    UseRecords();
    ZoneManager* zones = ZoneManager::Get();
    EXPECT_EQ(zones->GetActFromRegion(RegionWithZone("records/zones/styx.dbr").get()), ZonePageGreece);
    EXPECT_EQ(zones->GetZoneData("records/zones/styx.dbr"), nullptr);
}

TEST_F(ZoneManagerTest, KeyDrawsAWhiteFrameTheZoneColourAndTheZoneNamePerZone)
{
    // Zone b is listed before a, so that drawing in path order can be told from drawing in list
    // order.
    folder.WriteFile("records/ingameui/teleportmap/teleportmap.dbr",
                     "EgyptZoneList,records/zones/b.dbr;records/zones/a.dbr,\n");
    folder.WriteFile("records/zones/a.dbr", "ZoneNameTag,tagA,\n");
    folder.WriteFile("records/zones/b.dbr", "ZoneNameTag,tagB,\n");
    UseRecords();
    LocalizationManager* text = LocalizationManager::Instance();
    // A label is built in two steps: tagA gives "Abydos", and the format puts that in place of
    // %s0, giving "- Abydos -".
    text->AddTagToMap("SimpleStringFormat=- %s0 -", "test", false);
    text->AddTagToMap("tagA=Abydos", "test", false);
    text->AddTagToMap("tagB=Bubastis", "test", false);
    NullGraphics screen;
    // The font needs a glyph for every character of the two labels, the space and the dash
    // included.
    ASSERT_NE(screen.MakeStyle(kKeyStyle, screen.MakeFont(u" -ABabdiostuy", 5, 10), 10), nullptr);
    screen.Control()->ClearCalls();

    ZoneManager::Get()->RenderKey(screen.GetCanvas());
    const std::vector<NullDeviceCall> calls = ShapesOf(screen.Control());
    // Two zones with two rectangles each: a white 30 by 30 frame, then a 28 by 28 fill inset by 1
    // on every side.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(RectOf(calls[0]), Rect(0, 0, 30, 30));
    EXPECT_EQ(ColorOf(calls[0]), Color(1, 1, 1, 1));
    EXPECT_EQ(RectOf(calls[1]), Rect(1, 1, 28, 28));
    const ZoneManager::ZoneData* a = ZoneManager::Get()->GetZoneData("records/zones/a.dbr");
    EXPECT_EQ(ColorOf(calls[1]), Color(a->red, a->green, a->blue, 1)); // in path order: a first
    // Rows are 34 apart: the frame's 30 and a gap of 4.
    EXPECT_EQ(RectOf(calls[2]), Rect(0, 34, 30, 30));

    const std::vector<NullDeviceCall> texts = screen.TextDraws();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"- Abydos -");
    EXPECT_EQ(texts[0].values[0], 40.0);
    EXPECT_EQ(texts[0].values[1], 10.0);
    EXPECT_EQ(texts[1].text, u"- Bubastis -");
    // The first label's 10 plus the row step of 34.
    EXPECT_EQ(texts[1].values[1], 44.0);
}

} // namespace
} // namespace GAME
