/*
 * Checks how world files of versions 2 to 7 are read, how their contents reach a World, and how a
 * World is saved. The WorldFileRead tests feed bytes from memory to a WorldFile alone. The
 * WorldFileLoad tests write files into the fixture's folder and go through World::Load, which also
 * brings in sector data, icons and instance groups. Those last tests touch managers shared between
 * worlds, so data left by one step can pass for loaded data unless it is cleared in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/WorldFile.h"
#include "Writers/InstanceGroupWriter.h"
#include "Writers/MapFileWriter.h"
#include "Writers/WorldFileWriter.h"
#include "WorldFilesFixture.h"

namespace GAME {
namespace {

bool ReadBytes(WorldFile& file, const std::vector<uint8_t>& bytes)
{
    // For an empty vector data() may be null, with a size of 0; the "empty" damage case takes this
    // route.
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return file.Read(reader);
}

// Lays out each word with its lowest byte first, whatever the host's byte order: 50 becomes 0x32,
// 0, 0, 0. Used to write chunk contents by hand.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

WorldFileWriter::Region SampleRegion(const std::string& name, const Vec3& offset, const RegionId& id,
                                     const std::string& zone)
{
    WorldFileWriter::Region region;
    region.name = name;
    region.zoneRecord = zone;
    region.centre = Vec3(1.0f, 2.0f, 3.0f);
    region.halfExtents = Vec3(10.0f, 20.0f, 30.0f);
    region.offset = offset;
    region.id = id;
    // No test reads these two back. A block of five bytes is no multiple of four, so a reader that
    // stepped over the wrong length would garble the fields after it.
    region.skippedWord = 0xDEADBEEFu;
    region.skippedBlock = {1, 2, 3, 4, 5};
    return region;
}

// Every version reads names, boxes and offsets; ids come with the chunked
// layout (5 on) and zone records from 6 on.
TEST(WorldFileRead, EachVersionYieldsItsFields)
{
    struct Case
    {
        int8_t version;
        bool hasIds;
        bool hasZones;
    };
    const Case cases[] = {{2, false, false}, {3, false, false}, {4, false, false},
                          {5, true, false},  {6, true, true},   {7, true, true}};
    const RegionId idA(1, 2, 3, 4);
    const RegionId idB(0x80000000u, 0, 0, 9);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.version));
        // The offsets tell truncation from other roundings: -2.7 has to give -2 and 3.9 has to
        // give 3, where rounding down would give -3 and rounding to nearest -3 and 4.
        const std::vector<WorldFileWriter::Region> regions = {
            SampleRegion("levels/a.lvl", Vec3(-2.7f, 0.0f, 3.9f), idA, "records/zones/a.dbr"),
            SampleRegion("levels/b.lvl", Vec3(100.0f, -5.0f, -50.0f), idB, "records/zones/b.dbr")};
        WorldFileWriter writer(c.version);
        // Versions up to 4 start with a header text and list their regions directly; from 5 on the
        // regions sit in a chunk.
        if (c.version < 5)
            writer.OldLayout("old header", regions);
        else
            writer.Regions(regions);

        WorldFile file;
        ASSERT_TRUE(ReadBytes(file, writer.Build()));
        EXPECT_EQ(file.GetVersion(), c.version);
        ASSERT_EQ(file.GetNumRegions(), 2u);
        const WorldFile::Region& a = file.GetRegion(0);
        EXPECT_EQ(a.name, "levels/a.lvl");
        EXPECT_EQ(a.box.centre, Vec3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(a.box.halfExtents, Vec3(10.0f, 20.0f, 30.0f));
        // Old offsets are floats truncated toward zero.
        EXPECT_EQ(a.offsetFromWorld, IntVec3(-2, 0, 3));
        EXPECT_EQ(file.GetRegion(1).offsetFromWorld, IntVec3(100, -5, -50));
        EXPECT_EQ(file.GetRegion(1).name, "levels/b.lvl");
        // A field the version does not store keeps its default; here that is a default id, and
        // replacing it is left to World::Load.
        EXPECT_EQ(a.id, c.hasIds ? idA : RegionId());
        EXPECT_EQ(file.GetRegion(1).id, c.hasIds ? idB : RegionId());
        EXPECT_EQ(a.zoneRecord, c.hasZones ? "records/zones/a.dbr" : "");
        EXPECT_EQ(file.GetNumQuestFiles(), 0u);
        // Without its chunk a block is a null pointer, which differs from a chunk that is present
        // but empty.
        EXPECT_EQ(file.GetIconData(), nullptr);
        EXPECT_EQ(file.GetInstanceData(), nullptr);
    }
}

TEST(WorldFileRead, BlocksAreKeptWholeAndTheLastOneWins)
{
    WorldFileWriter writer(7);
    // The second instance block, {4, 5}, replaces {1, 2, 3} instead of extending it, and the empty
    // chunk 21 replaces the icons given before it. Chunk 99 is one the reader does not know; it is
    // stepped over, and the quest files after it still arrive.
    writer.InstanceData({1, 2, 3})
        .Chunk(99, {7, 7, 7, 7})
        .QuestFiles({"quests/one.qst", "quests/two.qst"})
        .Icons({{0, 2, 1, {9, 9}}})
        .InstanceData({4, 5})
        .Chunk(21, {});
    WorldFile file;
    ASSERT_TRUE(ReadBytes(file, writer.Build()));
    ASSERT_NE(file.GetInstanceData(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(file.GetInstanceData(), file.GetInstanceData() + file.GetInstanceDataSize()),
              (std::vector<uint8_t>{4, 5}));
    // An empty icon chunk is still a chunk: present, with no bytes.
    EXPECT_NE(file.GetIconData(), nullptr);
    EXPECT_EQ(file.GetIconDataSize(), 0u);
    ASSERT_EQ(file.GetNumQuestFiles(), 2u);
    EXPECT_EQ(file.GetQuestFile(1), "quests/two.qst");
    EXPECT_EQ(file.GetNumRegions(), 0u);
}

// Strings too long or past their chunk read as empty; the reading goes on
// after the length word.
TEST(WorldFileRead, AStringPastItsChunkReadsEmpty)
{
    WorldFileWriter writer(7);
    // One quest file whose text claims 50 bytes, with nothing after the length word. The count
    // itself is plausible, so the file is accepted with an empty name.
    writer.Chunk(27, Words({1, 50}));
    WorldFile file;
    ASSERT_TRUE(ReadBytes(file, writer.Build()));
    ASSERT_EQ(file.GetNumQuestFiles(), 1u);
    EXPECT_EQ(file.GetQuestFile(0), "");
}

TEST(WorldFileRead, DamagedFilesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<WorldFileWriter::Region> good = {SampleRegion("a", Vec3(), RegionId(1, 0, 0, 0), "z")};
    // 3e9 is above 2147483647, the largest 32-bit int, so it cannot be converted to a region
    // offset. The NaN below has no integer value either.
    std::vector<WorldFileWriter::Region> hugeOffset = {SampleRegion("a", Vec3(3e9f, 0.0f, 0.0f), RegionId(), "")};
    std::vector<WorldFileWriter::Region> nanOffset = {SampleRegion("a", Vec3(0.0f, nan, 0.0f), RegionId(), "")};

    std::vector<uint8_t> regionChunk = WorldFileWriter(7).Regions(good).Build();
    // Drops the 4 bytes of magic and version and the 8 bytes of the chunk header, so the content
    // can be wrapped again under a wrong length.
    regionChunk.erase(regionChunk.begin(), regionChunk.begin() + 4 + 8); // the bare content

    std::vector<uint8_t> cut = WorldFileWriter(4).OldLayout("h", good).Build();
    // Two bytes less leave the last field half there, while the count still promises a whole
    // region.
    cut.resize(cut.size() - 2);
    // The count word follows the header text ("h": 4 + 1 bytes).
    std::vector<uint8_t> oldCount = WorldFileWriter(4).OldLayout("h", {}).Build();
    // Skips magic and version (4) and the header text (5) to reach the low byte of the count: 0
    // becomes 255, with no region behind it.
    oldCount[4 + 5] = 0xFF;
    std::vector<uint8_t> cutHeader = WorldFileWriter(7).Chunk(17, {1}).Build();
    // A complete chunk comes first, then three bytes where a header needs eight. Leftover bytes at
    // the end are an error, not a quiet end of file.
    cutHeader.insert(cutHeader.end(), {19, 0, 0});

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The third argument of Chunk states a length other than the real one: 3 for two bytes, or 4
    // less than the region record takes. In the quest case a count of 2 is followed by a single
    // length word, so the second string lacks even its length. That is refused, whereas a length
    // that is present but too large only yields an empty string.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"another magic", WorldFileWriter(7).QuestFiles({"q"}).Build("MAP")},
        {"old region cut short", cut},
        {"old count beyond the data", oldCount},
        {"offset too large for a region", WorldFileWriter(4).OldLayout("h", hugeOffset).Build()},
        {"offset not a number", WorldFileWriter(2).OldLayout("h", nanOffset).Build()},
        {"chunk longer than the file", WorldFileWriter(7).Chunk(17, {1, 2}, 3).Build()},
        {"chunk header cut short", cutHeader},
        {"region count beyond its chunk", WorldFileWriter(7).Chunk(19, Words({1000})).Build()},
        {"quest count beyond its chunk", WorldFileWriter(7).Chunk(27, Words({2, 0})).Build()},
        // The content runs on into the next chunk: the chunk alone is read.
        {"region record past its chunk",
         WorldFileWriter(7).Chunk(19, regionChunk, static_cast<int64_t>(regionChunk.size()) - 4).Chunk(5, {}).Build()},
    };
    for (const Case& c : cases)
    {
        // A new object per case, so nothing read from one damaged file can affect the next.
        WorldFile file;
        EXPECT_FALSE(ReadBytes(file, c.bytes)) << c.what;
    }
}

using WorldFileLoad = WorldFilesTest;

// Old files get fresh ids, chunked ones keep theirs; zone records from 6 on.
TEST_F(WorldFileLoad, RegionsTakeTheFilesIdsAndZones)
{
    struct Case
    {
        int8_t version;
        bool keepsIds;
        bool hasZones;
    };
    const Case cases[] = {{4, false, false}, {5, true, false}, {6, true, true}};
    const std::vector<WorldFileWriter::Region> regions = {
        SampleRegion("levels/a.lvl", Vec3(-2.7f, 0.0f, 3.9f), RegionId(1, 2, 3, 4), "Records\\Zones\\A.dbr"),
        SampleRegion("levels/b.lvl", Vec3(100.0f, 0.0f, -50.0f), RegionId(5, 0, 0, 0), "records/zones/b.dbr")};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.version));
        WorldFileWriter writer(c.version);
        if (c.version < 5)
            writer.OldLayout("header", regions);
        else
            writer.Regions(regions);
        WriteData("worlds/world.wrl", writer.Build());
        // The counter runs on over the passes, so each load is measured against the value just
        // before it.
        const int eventsBefore = loadedEvents.count;
        ASSERT_TRUE(world->Load("worlds/world.wrl", true, false));
        EXPECT_EQ(loadedEvents.count, eventsBefore + 1);
        EXPECT_FALSE(world->RegionsLoaded());
        // The passes load into the same World; a count of 2 thus also shows that a load replaces
        // the earlier regions and does not add to them.
        ASSERT_EQ(world->GetNumRegions(), 2);
        const Region& a = *world->GetRegion(0);
        const Region& b = *world->GetRegion(1);
        EXPECT_EQ(a.GetName(), "levels/a.lvl");
        EXPECT_EQ(a.GetOffsetFromWorld(), IntVec3(-2, 0, 3));
        EXPECT_EQ(a.GetBoundingBox().halfExtents, Vec3(10.0f, 20.0f, 30.0f));
        EXPECT_EQ(a.GetLevelDataPosition(), 0u);
        EXPECT_FALSE(a.GetId().IsInvalid());
        EXPECT_NE(a.GetId(), b.GetId());
        // For version 4 this must be false: the id is valid and differs from b's, but it is not
        // the (1, 2, 3, 4) given to the writer.
        EXPECT_EQ(a.GetId() == RegionId(1, 2, 3, 4), c.keepsIds);
        EXPECT_EQ(world->GetRegionById(b.GetId()), &b);
        // The writer was given "Records\\Zones\\A.dbr"; the region returns it in lower case with
        // forward slashes.
        EXPECT_EQ(a.GetZoneRecord(), c.hasZones ? "records/zones/a.dbr" : "");
    }
}

// The sector data lie beside the world file: its name cut at the last '.'.
TEST_F(WorldFileLoad, SectorDataComeFromTheFileBeside)
{
    SectorDataManager sectors;
    // Made in a local manager, so the engine's manager can only get its entry by loading the file.
    sectors.NewSectorData(1);
    BinaryWriter sectorBytes(256u);
    sectors.Save(sectorBytes);
    WriteData("worlds/one.sd", sectorBytes.GetBytes());
    WriteData("worlds/one.wrl", WorldFileWriter(7).QuestFiles({}).Build());
    WriteData("worlds/plain", WorldFileWriter(7).QuestFiles({}).Build());

    ASSERT_TRUE(world->Load("worlds/one.wrl", false, false));
    EXPECT_EQ(engine->GetSectorDataManager().GetNumSectorData(1), 1u);
    // Without this the entry from the first load could satisfy the second check.
    engine->GetSectorDataManager().Clear();
    // Without a '.', ".sd" is appended to the whole name.
    WriteData("worlds/plain.sd", sectorBytes.GetBytes());
    ASSERT_TRUE(world->Load("worlds/plain", false, false));
    EXPECT_EQ(engine->GetSectorDataManager().GetNumSectorData(1), 1u);
}

TEST_F(WorldFileLoad, IconsAndInstanceGroupsAreHandedOn)
{
    InstanceGroupWriter groups;
    groups.groups.push_back({});
    groups.groups.back().name = "Route";
    WorldFileWriter writer(7);
    // Icon entries go to regions by position: the first, with 77, to a.lvl, and the empty second
    // one to b.lvl.
    writer.Regions({SampleRegion("levels/a.lvl", Vec3(), RegionId(1, 0, 0, 0), ""),
                    SampleRegion("levels/b.lvl", Vec3(), RegionId(2, 0, 0, 0), "")})
        .Icons({{77, 2, 1, {1, 2, 3}}, {0, 0, 0, {}}})
        .InstanceData(groups.Build());
    WriteData("world.wrl", writer.Build());
    ASSERT_TRUE(world->Load("world.wrl", false, false));
    const Region& a = *world->GetRegion(0);
    EXPECT_EQ(a.GetIcon(), 77u);
    EXPECT_EQ(a.GetIconWidth(), 2u);
    // The bytes are kept as given: three of them for an icon of 2 by 1, with no check of the size
    // against the dimensions.
    EXPECT_EQ(a.GetIconBytes(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(world->GetRegion(1)->GetIconBytes().empty());
    EXPECT_EQ(InstanceGroupManager::Get()->GetNumGroups(), 1);
    ASSERT_NE(InstanceGroupManager::Get()->GetGroup(0), nullptr);
}

TEST_F(WorldFileLoad, DamagedWorldFilesFail)
{
    // Chunk 19 holds the regions; this one promises 40 and ends there. The failed load must leave
    // the world without regions and send no loaded event.
    WriteData("world.wrl", WorldFileWriter(7).Chunk(19, Words({40})).Build());
    EXPECT_FALSE(world->Load("world.wrl", false, false));
    EXPECT_EQ(world->GetNumRegions(), 0);
    EXPECT_EQ(loadedEvents.count, 0);
}

TEST_F(WorldFileLoad, SavingAndLoadingAgainKeepsTheWorld)
{
    // Save takes no path and writes to this name, so it has to be set first.
    world->SetFileName("worlds/saved.wrl");
    const int a = world->AddRegion("levels/a.lvl", IntVec3(-3, 0, 7), ABBox(Vec3(1, 2, 3), Vec3(4, 5, 6)),
                                   RegionId(1, 2, 3, 4));
    const int b = world->AddRegion("levels/b.lvl", IntVec3(100, 0, -50), ABBox(Vec3(), Vec3(8, 8, 8)),
                                   RegionId(0x80000000u, 0, 0, 1));
    world->GetRegion(a)->SetZoneRecord("records/zones/a.dbr");
    // Only b gets an icon and only a gets a zone record, so the comparison at the end covers both
    // filled and empty values.
    world->GetRegion(b)->SetIconImage(2, 1, {9, 8, 7, 6});
    world->SetNumQuestFiles(2);
    world->SetQuestFile(0, "quests/one.qst");
    world->SetQuestFile(1, "quests/two.qst");
    engine->GetSectorDataManager().NewSectorData(2);
    InstanceGroupManager::Get()->CreateNewGroup();

    ASSERT_TRUE(world->Save());
    const std::vector<uint8_t> bytes = folder.ReadFile("data/worlds/saved.wrl");
    ASSERT_GE(bytes.size(), 4u);
    // Three letters of magic and then the version byte: a save produces version 7.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "WRL");
    EXPECT_EQ(bytes[3], 7);
    EXPECT_FALSE(folder.ReadFile("data/worlds/saved.sd").empty());

    // Both managers outlive the save. Emptying them makes sure that the counts of 1 at the end
    // come from the files and not from the setup above.
    engine->GetSectorDataManager().Clear();
    InstanceGroupManager::Destroy();
    // A second World, so that the original stays available for the field by field comparison.
    World loaded;
    ASSERT_TRUE(loaded.Load("worlds/saved.wrl", false, false));
    ASSERT_EQ(loaded.GetNumQuestFiles(), 2u);
    EXPECT_EQ(loaded.GetQuestFile(1), "quests/two.qst");
    ASSERT_EQ(loaded.GetNumRegions(), 2);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Region& saved = *world->GetRegion(i);
        const Region& copy = *loaded.GetRegion(i);
        EXPECT_EQ(copy.GetName(), saved.GetName());
        EXPECT_EQ(copy.GetBoundingBox().centre, saved.GetBoundingBox().centre);
        EXPECT_EQ(copy.GetBoundingBox().halfExtents, saved.GetBoundingBox().halfExtents);
        EXPECT_EQ(copy.GetOffsetFromWorld(), saved.GetOffsetFromWorld());
        EXPECT_EQ(copy.GetId(), saved.GetId());
        EXPECT_EQ(copy.GetZoneRecord(), saved.GetZoneRecord());
        EXPECT_EQ(copy.GetIconWidth(), saved.GetIconWidth());
        EXPECT_EQ(copy.GetIconHeight(), saved.GetIconHeight());
        EXPECT_EQ(copy.GetIconBytes(), saved.GetIconBytes());
    }
    EXPECT_EQ(engine->GetSectorDataManager().GetNumSectorData(2), 1u);
    EXPECT_EQ(InstanceGroupManager::Get()->GetNumGroups(), 1);
}

// A save that cannot happen says so and writes nothing.
TEST_F(WorldFileLoad, SavesThatCannotHappenFail)
{
    EXPECT_FALSE(world->Save()); // no file name

    // A world read from a map file is not written over its open map file.
    MapFileWriter map(6);
    MapFileWriter::Region region;
    region.name = "levels/a.lvl";
    region.id = RegionId(1, 0, 0, 0);
    map.Regions({region});
    // Kept for the last check: after the refused save the file on disk must still match byte for
    // byte.
    const std::vector<uint8_t> bytes = map.Build();
    WriteData("world.map", bytes);
    ASSERT_TRUE(world->Load("world.map", false, false));
    EXPECT_FALSE(world->Save());
    EXPECT_EQ(folder.ReadFile("data/world.map"), bytes);
}

} // namespace
} // namespace GAME
