#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/World/WorldFile.h"
#include "Support/WorldFileWriter.h"

namespace GAME {
namespace {

bool ReadBytes(WorldFile& file, const std::vector<uint8_t>& bytes)
{
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return file.Read(reader);
}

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
        const std::vector<WorldFileWriter::Region> regions = {
            SampleRegion("levels/a.lvl", Vec3(-2.7f, 0.0f, 3.9f), idA, "records/zones/a.dbr"),
            SampleRegion("levels/b.lvl", Vec3(100.0f, -5.0f, -50.0f), idB, "records/zones/b.dbr")};
        WorldFileWriter writer(c.version);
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
        EXPECT_EQ(a.id, c.hasIds ? idA : RegionId());
        EXPECT_EQ(file.GetRegion(1).id, c.hasIds ? idB : RegionId());
        EXPECT_EQ(a.zoneRecord, c.hasZones ? "records/zones/a.dbr" : "");
        EXPECT_EQ(file.GetNumQuestFiles(), 0u);
        EXPECT_EQ(file.GetIconData(), nullptr);
        EXPECT_EQ(file.GetInstanceData(), nullptr);
    }
}

TEST(WorldFileRead, BlocksAreKeptWholeAndTheLastOneWins)
{
    WorldFileWriter writer(7);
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
    std::vector<WorldFileWriter::Region> hugeOffset = {SampleRegion("a", Vec3(3e9f, 0.0f, 0.0f), RegionId(), "")};
    std::vector<WorldFileWriter::Region> nanOffset = {SampleRegion("a", Vec3(0.0f, nan, 0.0f), RegionId(), "")};

    std::vector<uint8_t> regionChunk = WorldFileWriter(7).Regions(good).Build();
    regionChunk.erase(regionChunk.begin(), regionChunk.begin() + 4 + 8); // the bare content

    std::vector<uint8_t> cut = WorldFileWriter(4).OldLayout("h", good).Build();
    cut.resize(cut.size() - 2);
    // The count word follows the header text ("h": 4 + 1 bytes).
    std::vector<uint8_t> oldCount = WorldFileWriter(4).OldLayout("h", {}).Build();
    oldCount[4 + 5] = 0xFF;
    std::vector<uint8_t> cutHeader = WorldFileWriter(7).Chunk(17, {1}).Build();
    cutHeader.insert(cutHeader.end(), {19, 0, 0});

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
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
        WorldFile file;
        EXPECT_FALSE(ReadBytes(file, c.bytes)) << c.what;
    }
}

} // namespace
} // namespace GAME
