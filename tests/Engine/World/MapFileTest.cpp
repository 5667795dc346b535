/*
 * Builds map files byte by byte, loads them through World::Load and compares the resulting world
 * with what was written. MapFileWriter collects data blocks, regions and numbered chunks, Build
 * lays them out as one byte array, and WriteData stores that where the world can open it. Blocks
 * added with AddData are referred to by the index it returns, which level and minimap ranges then
 * use in place of a position. The first tests cover well-formed files and their effect on regions,
 * boxes, links and spawn points. The later ones bend counts, lengths and ranges, to separate what
 * is skipped or dropped from what fails the whole load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/File.h"
#include "Engine/World/MapChunkCallback.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/WorldCoords.h"
#include "Writers/InstanceGroupWriter.h"
#include "Writers/MapFileWriter.h"
#include "Writers/WorldFileWriter.h"
#include "WorldFilesFixture.h"

namespace GAME {
namespace {

// Lays out 32-bit words lowest byte first, for chunks written by hand. For example 0x100001
// becomes the bytes 01 00 10 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

// Every region gets the same box, centre (1, 2, 3) and half extents (10, 20, 30), and a z offset
// of -50; only x varies. The world boxes expected below follow from these numbers: a region at x =
// 100 spans 91 to 111 in x, -18 to 22 in y and -77 to -17 in z.
MapFileWriter::Region MapRegion(const std::string& name, int32_t x, const RegionId& id)
{
    MapFileWriter::Region region;
    region.centre[0] = 1;
    region.centre[1] = 2;
    region.centre[2] = 3;
    region.halfExtents[0] = 10;
    region.halfExtents[1] = 20;
    region.halfExtents[2] = 30;
    region.offset[0] = x;
    region.offset[2] = -50;
    region.id = id;
    // Capitals and backslashes are deliberate input: the region is expected to report
    // "records/zones/a.dbr".
    region.zoneRecord = "Records\\Zones\\" + name + ".dbr";
    region.name = "levels/" + name + ".lvl";
    return region;
}

// Records what the chunk reader saw, reading `want` bytes whatever the chunk holds.
class RecordingCallback : public MapChunkCallback
{
public:
    // `seen` and `failed` refer to locals of the test, so the callback may be called only while
    // that test's body is running.
    RecordingCallback(uint32_t id, uint32_t want, std::vector<uint8_t>& seen, bool& failed)
        : MapChunkCallback(id), want(want), seen(seen), failed(failed)
    {
    }
    void ReadChunk(BinaryReader& reader) override
    {
        // Makes room for all the wanted bytes before reading. The size therefore says nothing
        // about how much the chunk held; only `failed` does.
        seen.resize(want);
        reader.ReadBytes(seen.data(), want);
        failed = reader.Failed();
    }

private:
    uint32_t want;
    std::vector<uint8_t>& seen;
    bool& failed;
};

using MapFileLoad = WorldFilesTest;

// Version 5 loads unless the new format is required, version 6 loads either way, and the
// neighbours 4 and -1 never do. IsValidMapFile, which sees only the first four bytes, has to agree
// with Load in every row.
TEST_F(MapFileLoad, VersionsAreCheckedAgainstTheFormatAsked)
{
    struct Case
    {
        int8_t version;
        bool requireNewFormat;
        bool loads;
    };
    const Case cases[] = {{5, false, true}, {5, true, false}, {6, false, true},
                          {6, true, true},  {4, false, false}, {-1, false, false}};
    for (const Case& c : cases)
    {
        // The cast makes the version print as a number; an int8_t would go to the stream as a
        // character.
        SCOPED_TRACE(::testing::Message() << int(c.version) << " " << c.requireNewFormat);
        MapFileWriter writer(c.version);
        writer.Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0))});
        WriteData("world.map", writer.Build());
        EXPECT_EQ(world->Load("world.map", false, c.requireNewFormat), c.loads);
        // A refused file also clears what was there before: the second row fails right after the
        // first has loaded a region, and the count must drop to 0.
        EXPECT_EQ(world->GetNumRegions(), c.loads ? 1 : 0);
        // The version is the byte after the three letters, so -1 is stored there as 0xFF.
        const char header[4] = {'M', 'A', 'P', static_cast<char>(c.version)};
        EXPECT_EQ(World::IsValidMapFile(header, c.requireNewFormat), c.loads);
    }
    EXPECT_EQ(World::GetKV1MapFileVersionNumber(), 5);
}

// One file carries a chunk of each kind the writer offers, plus two written by number, and each
// later check looks for the trace one of them left in the world, the engine or the callback.
TEST_F(MapFileLoad, EveryChunkReachesItsReader)
{
    MapFileWriter writer(6);
    const int levelA = writer.AddData({'L', 'V', 'L', 14, 0, 0});
    const int minimapA = writer.AddData({1, 2, 3, 4});
    const int minimapB = writer.AddData({5, 6});
    MapFileWriter::Region a = MapRegion("a", 0, RegionId(1, 2, 3, 4));
    // Only the first region gets level data. The second is left without, and its level position is
    // expected to read 0.
    a.level.data = levelA;
    MapFileWriter::Region b = MapRegion("b", 100, RegionId(9, 0, 0, 0));

    SectorDataManager sectors;
    sectors.NewSectorData(0);
    sectors.NewSectorData(0);
    BinaryWriter sectorBytes(256u);
    sectors.Save(sectorBytes);
    InstanceGroupWriter groups;
    groups.groups.push_back({});
    groups.groups.back().name = "Route";

    std::vector<uint8_t> seen;
    // Starts as true, so that false at the end proves the callback ran and read its bytes without
    // running short.
    bool callbackFailed = true;
    ASSERT_TRUE(world->InstallMapChunkCallback(new RecordingCallback(40, 3, seen, callbackFailed)));

    // A spawn point begins with the index of its region, so the first one belongs to `b` and the
    // second to `a`. No callback is installed for chunk 41, and its bytes must not disturb the
    // load.
    writer.Regions({a, b})
        .SpawnPoints({{1, 4.0f, 5.0f, 6.0f}, {0, 1.0f, 2.0f, 3.0f}})
        .InstanceGroups(groups.Build())
        .OldMinimaps({1, 2, 3})
        .SectorData(sectorBytes.GetBytes())
        .Minimaps({{minimapA}, {minimapB}})
        .QuestFiles({"quests/one.qst", "quests/two.qst"})
        .Chunk(40, {7, 8, 9})
        .Chunk(41, {1, 2, 3, 4, 5});
    const std::vector<uint8_t> bytes = writer.Build();
    WriteData("world.map", bytes);

    ASSERT_TRUE(world->Load("world.map", true, true));
    EXPECT_TRUE(world->RegionsLoaded());
    EXPECT_EQ(loadedEvents.count, 1);
    EXPECT_STREQ(world->GetFileName(), "world.map");

    ASSERT_EQ(world->GetNumRegions(), 2);
    const Region& first = *world->GetRegion(0);
    EXPECT_EQ(first.GetName(), "levels/a.lvl");
    EXPECT_EQ(first.GetBoundingBox().centre, Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(first.GetBoundingBox().halfExtents, Vec3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(first.GetOffsetFromWorld(), IntVec3(0, 0, -50));
    EXPECT_EQ(first.GetId(), RegionId(1, 2, 3, 4));
    EXPECT_EQ(first.GetZoneRecord(), "records/zones/a.dbr");
    EXPECT_EQ(first.GetLevelDataPosition(), writer.DataPosition(levelA));
    EXPECT_EQ(first.GetLevelDataSize(), 6u);
    EXPECT_EQ(first.GetMinimapPosition(), writer.DataPosition(minimapA));
    EXPECT_EQ(first.GetMinimapSize(), 4u);
    // Positions are absolute: the minimap's own bytes come back.
    ASSERT_TRUE(world->GetRegion(0)->LoadMinimapImage());
    EXPECT_EQ(first.GetMinimapBytes(), (std::vector<uint8_t>{1, 2, 3, 4}));
    const Region& second = *world->GetRegion(1);
    EXPECT_EQ(second.GetLevelDataPosition(), 0u);
    EXPECT_EQ(second.GetMinimapSize(), 2u);
    EXPECT_EQ(world->GetRegionById(RegionId(9, 0, 0, 0)), &second);

    // The world box spans both boxes moved by their offsets.
    EXPECT_EQ(world->GetWorldBox().GetMin(), Vec3(-9.0f, -18.0f, -77.0f));
    // Both corners follow from centre, half extents and offset. The least x is 0 + 1 - 10 = -9
    // from the first region and the greatest is 100 + 1 + 10 = 111 from the second; in z both
    // regions give -50 + 3 - 30 = -77 and -50 + 3 + 30 = -17.
    EXPECT_EQ(world->GetWorldBox().GetMax(), Vec3(111.0f, 22.0f, -17.0f));

    ASSERT_EQ(world->GetNumPlayerSpawnPoints(), 2u);
    const WorldCoords spawn = world->GetPlayerSpawnPoint(0);
    EXPECT_EQ(spawn.GetRegion(), &second);
    EXPECT_EQ(spawn.GetRegionCoords().origin, Vec3(4.0f, 5.0f, 6.0f));
    // Index 3 lies past the two points, yet a usable spawn point comes back; its region is the one
    // that the second point names.
    EXPECT_EQ(world->GetPlayerSpawnPoint(3).GetRegion(), &first);

    ASSERT_EQ(world->GetNumQuestFiles(), 2u);
    EXPECT_EQ(world->GetQuestFile(1), "quests/two.qst");
    EXPECT_EQ(InstanceGroupManager::Get()->GetNumGroups(), 1);
    EXPECT_EQ(engine->GetSectorDataManager().GetNumSectorData(0), 2u);
    EXPECT_EQ(seen, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_FALSE(callbackFailed);

    // The file stays open for the regions' levels.
    File* file = world->LockMapFile();
    ASSERT_NE(file, nullptr);
    // The full length shows that the open file is the whole map and not just its chunks.
    EXPECT_EQ(file->GetLength(), bytes.size());
    world->UnlockMapFile();
}

// Regions whose boxes touch are linked when the caller asks, and only for a
// map file; a world file never links them.
TEST_F(MapFileLoad, TouchingRegionsAreLinkedWhenAsked)
{
    // Boxes 10 wide each way, origins 21 apart: 1 unit between them.
    MapFileWriter map(6);
    // The first box ends at x = 1 + 10 = 11 and the second begins at 21 + 1 - 10 = 12, so a gap of
    // 1 still counts as touching.
    map.Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0)), MapRegion("b", 21, RegionId(2, 0, 0, 0))});
    WriteData("world.map", map.Build());
    WorldFileWriter::Region a;
    a.name = "levels/a.lvl";
    a.halfExtents = Vec3(10.0f, 10.0f, 10.0f);
    // Copied from `a`, so both boxes have the same centre and the offset alone sets the gap: 21 -
    // 10 - 10 = 1, as in the map file. A missing link can then only be due to the kind of file.
    WorldFileWriter::Region b = a;
    b.offset = Vec3(21.0f, 0.0f, 0.0f);
    WriteData("world.wrl", WorldFileWriter(7).Regions({a, b}).Build());

    struct Case
    {
        const char* file;
        bool buildConnectivity;
        bool linked;
    };
    const Case cases[] = {{"world.map", true, true}, {"world.map", false, false}, {"world.wrl", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.file << " " << c.buildConnectivity);
        ASSERT_TRUE(world->Load(c.file, c.buildConnectivity, false));
        ASSERT_EQ(world->GetNumRegions(), 2);
        // A link is mutual, so both directions are checked.
        EXPECT_EQ(world->GetRegion(0)->IsNeighbor(world->GetRegion(1)), c.linked);
        EXPECT_EQ(world->GetRegion(1)->IsNeighbor(world->GetRegion(0)), c.linked);
    }
}

// Minimaps are kept only when there is one per region; otherwise no region
// gets one and the world box stays as it was before the load. The world grid
// spans the regions either way.
TEST_F(MapFileLoad, MinimapsNeedOnePairPerRegion)
{
    // This map has one pair for its one region, so its load sets the world box that the mismatched
    // maps below must leave alone.
    MapFileWriter full(6);
    const int minimap = full.AddData({1, 2, 3, 4});
    full.Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0))}).Minimaps({{minimap}});
    WriteData("full.map", full.Build());
    ASSERT_TRUE(world->Load("full.map", false, false));
    const ABBox before = world->GetWorldBox();
    EXPECT_EQ(before.centre, Vec3(1.0f, 2.0f, -47.0f));

    struct Case
    {
        const char* what;
        // A range with -1 for its data index names no block; the position and size that follow are
        // written as given.
        std::vector<MapFileWriter::Range> pairs;
        bool written;
    };
    const Case cases[] = {{"no minimap chunk", {}, false},
                          {"fewer pairs than regions", {{-1, 8, 4}}, true},
                          {"more pairs than regions", {{-1, 8, 4}, {-1, 8, 4}, {-1, 8, 4}}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MapFileWriter writer(6);
        // These regions stand far from the first map's, so a box that did get updated would show
        // at once: its centre would be at x = 551 instead of 1.
        writer.Regions({MapRegion("a", 500, RegionId(1, 0, 0, 0)), MapRegion("b", 600, RegionId(2, 0, 0, 0))});
        if (c.written)
            writer.Minimaps(c.pairs);
        WriteData("world.map", writer.Build());
        ASSERT_TRUE(world->Load("world.map", false, false));
        ASSERT_EQ(world->GetNumRegions(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(world->GetRegion(i)->GetMinimapSize(), 0u);
        EXPECT_EQ(world->GetWorldBox().centre, before.centre);
        EXPECT_EQ(world->GetWorldBox().halfExtents, before.halfExtents);
        ASSERT_NE(world->GetWorldGrid(), nullptr);
        // The point is given relative to the first region. 500 + 101 = 601 in the world is x = 1
        // for the region at 600, the centre of its box, while the first region's box ends at 511.
        // The grid must therefore know both regions.
        EXPECT_EQ(world->GetRegionContainingPoint(world->GetRegion(0), Vec3(101.0f, 2.0f, 3.0f)),
                  world->GetRegion(1));
    }
    // One pair per region: the box spans the regions.
    MapFileWriter matched(6);
    const int a = matched.AddData({1});
    const int b = matched.AddData({2});
    matched.Regions({MapRegion("a", 500, RegionId(1, 0, 0, 0)), MapRegion("b", 600, RegionId(2, 0, 0, 0))})
        .Minimaps({{a}, {b}});
    WriteData("matched.map", matched.Build());
    ASSERT_TRUE(world->Load("matched.map", false, false));
    // The regions span x from 500 + 1 - 10 = 491 to 600 + 1 + 10 = 611, which gives the centre 551
    // and the half extent 60. In y and z they coincide, so those extents stay 20 and 30.
    EXPECT_EQ(world->GetWorldBox().centre, Vec3(551.0f, 2.0f, -47.0f));
    EXPECT_EQ(world->GetWorldBox().halfExtents, Vec3(60.0f, 20.0f, 30.0f));
}

// A minimap range outside the file is no minimap; the others stay.
TEST_F(MapFileLoad, AMinimapPastTheFileEndIsDropped)
{
    MapFileWriter writer(6);
    const int minimap = writer.AddData({1, 2, 3, 4});
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a check that simply added position and size
    // would find this range inside the file.
    writer.Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0)), MapRegion("b", 100, RegionId(2, 0, 0, 0))})
        .Minimaps({{minimap}, {-1, 0xFFFFFFF0u, 0x20}});
    WriteData("world.map", writer.Build());
    ASSERT_TRUE(world->Load("world.map", false, false));
    EXPECT_EQ(world->GetRegion(0)->GetMinimapSize(), 4u);
    EXPECT_EQ(world->GetRegion(1)->GetMinimapSize(), 0u);
    // There are still as many pairs as regions, so the world box is updated and includes the
    // region that lost its minimap: 100 + 1 + 10 = 111.
    EXPECT_EQ(world->GetWorldBox().GetMax().x, 111.0f);
}

TEST_F(MapFileLoad, ASpawnPointNamingNoRegionIsLeftOut)
{
    MapFileWriter writer(6);
    // With two regions the valid indices are 0 and 1. Index 2 is the first one past the end, and
    // 0xFFFFFFFF would pass a signed "less than 2" test as -1.
    writer.Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0)), MapRegion("b", 100, RegionId(2, 0, 0, 0))})
        .SpawnPoints({{0, 1, 1, 1}, {2, 0, 0, 0}, {0xFFFFFFFFu, 0, 0, 0}, {1, 2, 2, 2}});
    WriteData("world.map", writer.Build());
    ASSERT_TRUE(world->Load("world.map", false, false));
    ASSERT_EQ(world->GetNumPlayerSpawnPoints(), 2u);
    // The points that remain close up in file order, so the fourth one written is now at index 1.
    EXPECT_EQ(world->GetPlayerSpawnPoint(1).GetRegion(), world->GetRegion(1));
}

// Each chunk is read within its length: a reader that wants more gets
// nothing more, content left unread is skipped, and the next chunk starts
// after the length either way.
TEST_F(MapFileLoad, ChunksAreReadWithinTheirLengths)
{
    std::vector<uint8_t> seen;
    bool callbackFailed = false;
    // Asks for 8 bytes of a chunk that holds 4. The callback's read must fail while the load
    // itself goes on.
    ASSERT_TRUE(world->InstallMapChunkCallback(new RecordingCallback(30, 8, seen, callbackFailed)));
    // A count of 1 and one spawn point: region 0 and three zero coordinates, 20 bytes in all. The
    // three bytes added next belong to the chunk but to no spawn point.
    std::vector<uint8_t> spawnsWithSlack = Words({1, 0, 0, 0, 0});
    spawnsWithSlack.insert(spawnsWithSlack.end(), {0xEE, 0xEE, 0xEE});
    MapFileWriter writer(6);
    // The chunk that is read too far comes first and the quest files come last, so a reader that
    // lost its place anywhere between them would miss the entry checked at the end.
    writer.Chunk(30, {1, 2, 3, 4})
        .Regions({MapRegion("a", 0, RegionId(1, 0, 0, 0))})
        .Chunk(16, spawnsWithSlack)
        .Chunk(22, {1, 2})
        .Chunk(99, {1, 2, 3})
        .QuestFiles({"quests/one.qst"});
    WriteData("world.map", writer.Build());
    ASSERT_TRUE(world->Load("world.map", false, false));
    EXPECT_TRUE(callbackFailed);
    EXPECT_EQ(world->GetNumRegions(), 1);
    EXPECT_EQ(world->GetNumPlayerSpawnPoints(), 1u);
    ASSERT_EQ(world->GetNumQuestFiles(), 1u);
    EXPECT_EQ(world->GetQuestFile(0), "quests/one.qst");
}

// A quest-file entry too long or past the chunk is left empty and only its
// length word is read.
TEST_F(MapFileLoad, AQuestEntryPastItsChunkIsLeftEmpty)
{
    MapFileWriter writer(6);
    // A count of 2 and two length words, with no text after them. The first length is 2^20 + 1,
    // and the second asks for 60 bytes where none are left. Skipping ahead by the first length
    // would lose the second entry.
    writer.Chunk(27, Words({2, 0x100001u, 60}));
    WriteData("world.map", writer.Build());
    ASSERT_TRUE(world->Load("world.map", false, false));
    // Entries that could not be read still count, so the ones after them would keep their indices.
    ASSERT_EQ(world->GetNumQuestFiles(), 2u);
    EXPECT_EQ(world->GetQuestFile(0), "");
    EXPECT_EQ(world->GetQuestFile(1), "");
}

// Damaged files fail the load and leave an empty world with no open file.
TEST_F(MapFileLoad, DamagedFilesFailAndLeaveNothing)
{
    const MapFileWriter::Region a = MapRegion("a", 0, RegionId(1, 0, 0, 0));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The letters and the version are right, so the load gets past them and has to notice that the
    // rest of the header is missing.
    std::vector<uint8_t> shortHeader = {'M', 'A', 'P', 6, 1};
    // The extra number given to Build, Chunk, Regions, SpawnPoints or Minimaps is written in place
    // of the true length or count, while the content stays as it is. The quest row does the same
    // by hand: it claims 5 entries and holds the length of one.
    const std::vector<Case> cases = {
        {"header cut short", shortHeader},
        {"chunk area past the file end", MapFileWriter(6).Regions({a}).Build(100000)},
        {"chunk longer than the area", MapFileWriter(6).Regions({a}).Chunk(99, {1, 2}, 50).Build()},
        {"region count beyond its chunk", MapFileWriter(6).Regions({a}, 2).Build()},
        {"spawn count beyond its chunk", MapFileWriter(6).Regions({a}).SpawnPoints({{0, 1, 1, 1}}, 3).Build()},
        {"negative spawn count", MapFileWriter(6).Regions({a}).Chunk(16, Words({0xFFFFFFFFu})).Build()},
        {"minimap count beyond its chunk", MapFileWriter(6).Regions({a}).Minimaps({{-1, 8, 1}}, 1000).Build()},
        {"quest count beyond its chunk", MapFileWriter(6).Regions({a}).Chunk(27, Words({5, 0})).Build()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteData("world.map", c.bytes);
        EXPECT_FALSE(world->Load("world.map", false, false));
        // Several rows break only after a complete regions chunk, so the load has to take back
        // regions it had already read.
        EXPECT_EQ(world->GetNumRegions(), 0);
        EXPECT_EQ(world->GetNumPlayerSpawnPoints(), 0u);
        EXPECT_EQ(world->LockMapFile(), nullptr);
        // Every LockMapFile here is paired with an UnlockMapFile, also when it returned null.
        world->UnlockMapFile();
    }
    // The loaded event belongs to success alone; none of the failures above may send it.
    EXPECT_EQ(loadedEvents.count, 0);
}

TEST_F(MapFileLoad, UnknownFilesAreRefused)
{
    // The version byte is one that would load, so only the letters can be the reason for refusal.
    WriteData("other.bin", {'X', 'Y', 'Z', 6, 0, 0, 0, 0});
    // Shorter than the letters and version that identify a map, so there is too little to judge
    // by. The missing file and the null name below must likewise return false.
    WriteData("tiny.map", {'M', 'A'});
    EXPECT_FALSE(world->Load("other.bin", false, false));
    EXPECT_FALSE(world->Load("tiny.map", false, false));
    EXPECT_FALSE(world->Load("missing.map", false, false));
    EXPECT_FALSE(world->Load(nullptr, false, false));
    EXPECT_EQ(loadedEvents.count, 0);
}

} // namespace
} // namespace GAME
