/*
 * Tests the archive container from creation to damage, through two independent views of the same
 * file. The Archive class writes, reads, removes, compacts and extracts, while a small parser in
 * this document decodes the finished bytes, so a mistake shared by the class's own writer and
 * reader still shows. Most tests build a sample archive in a temporary folder, close it so that
 * its tables are on disk, then reopen it or patch its words and write it back. Layouts with gaps,
 * reversed blocks or shared blocks come from a separate writer. Block buffers belong to the
 * reader, not to the archive.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/Archive.h"
#include "Engine/Files/ArchiveFileTime.h"
#include "Writers/ArcWriter.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Case sizes and offsets are written relative to this value, so that they stay on, just before or
// just past a block edge.
constexpr uint32_t kBlock = Archive::kBlockSize;

// Partly repetitive, partly noisy bytes: compressible, yet every block differs.
Bytes MakeData(size_t size, uint32_t seed)
{
    Bytes data(size);
    // The seed is spread over the whole word so that neighbouring seeds start far apart. The
    // arithmetic is unsigned and 32 bits wide, so it wraps in a defined way and a seed gives the
    // same bytes on every run.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Each seventh byte is noise from the top of the state, because the low bits of such a
        // generator repeat quickly. The others form short runs: with seed 1, bytes 1 to 4 are 1,
        // bytes 5 and 6 are 2, byte 7 is noise, and bytes 8 and 9 are 2 again.
        data[i] = (i % 7 == 0) ? static_cast<unsigned char>(state >> 24)
                               : static_cast<unsigned char>((i / 5 + seed) & 0x3F);
    }
    return data;
}

// A file that cannot be opened gives an empty vector, not an error, so a missing file shows up in
// a test as content that differs.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content, so a damaged copy that is shorter than the file before it leaves no
// old tail behind.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds a little-endian word byte by byte, which works at any alignment and on any host: bytes 00
// 08 00 00 give 8 << 8 = 2048. The checked access throws when a word would reach past the end, so
// a short file fails the test instead of being read out of bounds.
uint32_t Word(const Bytes& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes.at(offset)) | (static_cast<uint32_t>(bytes.at(offset + 1)) << 8)
           | (static_cast<uint32_t>(bytes.at(offset + 2)) << 16)
           | (static_cast<uint32_t>(bytes.at(offset + 3)) << 24);
}

// The inverse of Word, lowest byte first, used to damage one field of a finished file. It
// overwrites four existing bytes and throws if they do not exist, so the file keeps its length.
void PutWord(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
}

// Adler-32 starts from 1, so empty data has the checksum 1, not 0. That is the value expected for
// the empty sample.
uint32_t Adler(const Bytes& data)
{
    return static_cast<uint32_t>(adler32(1, data.data(), static_cast<uInt>(data.size())));
}

// The file as the format lays it out, read without the archive class.
struct RawArchive
{
    // Taken from the header words at bytes 8, 12, 16, 20 and 24, in this order.
    uint32_t numRecords = 0, numBlocks = 0, blockTableSize = 0, nameAreaSize = 0, tableOffset = 0;
    // One entry per block: its file offset, its compressed size and its expanded size, 12 bytes in
    // the file.
    std::vector<std::array<uint32_t, 3>> blocks;
    std::vector<std::array<uint32_t, 11>> records;
    size_t nameArea = 0; // file offset of the name area

    // Word positions within a record, so a field lies at four times its number from the record's
    // start. The checksum is word 4, hence byte 16, and the name offset is word 10, hence byte 40;
    // the tests that patch records rely on these distances. Eleven words make the 44 bytes of a
    // record.
    enum { kFlags, kOffset, kStored, kReal, kChecksum, kTimeLow, kTimeHigh, kBlocks, kFirstBlock,
           kNameLength, kNameOffset };

    // Walks the tables in file order from the table offset: block entries, then the name area,
    // then the records. It steps by the counts and checks no consistency, so it is meant for files
    // that the tests expect to be well formed.
    static RawArchive Parse(const Bytes& file)
    {
        RawArchive raw;
        raw.numRecords = Word(file, 8);
        raw.numBlocks = Word(file, 12);
        raw.blockTableSize = Word(file, 16);
        raw.nameAreaSize = Word(file, 20);
        raw.tableOffset = Word(file, 24);
        size_t at = raw.tableOffset;
        for (uint32_t i = 0; i < raw.numBlocks; ++i, at += 12)
            raw.blocks.push_back({Word(file, at), Word(file, at + 4), Word(file, at + 8)});
        raw.nameArea = at;
        at += raw.nameAreaSize;
        for (uint32_t i = 0; i < raw.numRecords; ++i) {
            std::array<uint32_t, 11> record;
            for (uint32_t& word : record) {
                word = Word(file, at);
                at += 4;
            }
            raw.records.push_back(record);
        }
        return raw;
    }
};

class ArchiveTest : public TempFolderTest
{
protected:
    // Level 0 stores the bytes as they are, and any other level used here compresses them in
    // blocks. The name is kept as the caller writes it, before the archive normalizes it.
    struct Sample
    {
        std::string name;
        Bytes data;
        int level;
    };

    // The mixed set most tests use: a stored file, a compressed file of three
    // blocks, one of exactly one block, and an empty compressed file.
    static std::vector<Sample> StandardSamples()
    {
        // Tests refer to these by position, 0 to 3, so the order is part of their meaning. The
        // first name has capitals and a backslash on purpose: it has to come back as
        // "meshes/a.msh".
        return {{"Meshes\\A.MSH", MakeData(1000, 1), 0},
                {"levels/big.lvl", MakeData(2 * kBlock + 100, 2), 6},
                {"sounds/exact.wav", MakeData(kBlock, 3), 1},
                {"empty.txt", {}, 9}};
    }

    // Adds the samples to an archive at a new path, so that sample i becomes record i. A refused
    // addition is reported with its name and the rest still run; the path is handed back once
    // Close has finished the file.
    std::string WriteArchive(const std::string& name, const std::vector<Sample>& samples)
    {
        const std::string path = Path(name);
        Archive archive;
        EXPECT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
        for (const Sample& sample : samples) {
            EXPECT_GE(archive.AddFileFromMemory(sample.name.c_str(), sample.data.data(),
                                                static_cast<unsigned>(sample.data.size()), sample.level),
                      0)
                << sample.name;
        }
        EXPECT_TRUE(archive.Close());
        return path;
    }

    // Asks for exactly the real size, which makes this a whole read and so one that also verifies
    // the checksum. No block buffer is passed, so nothing held from an earlier read can hide a
    // fault.
    static Bytes ReadWhole(const Archive& archive, int index)
    {
        const unsigned size = archive.GetFileEntry(index).realSize;
        Bytes out(size + 1); // never a null buffer, even for an empty file
        EXPECT_TRUE(archive.ReadFromFile(index, out.data(), 0, size, nullptr)) << index;
        out.resize(size);
        return out;
    }
};

TEST_F(ArchiveTest, NewArchiveClosedWithoutRecordsIsExactlyTheHeader)
{
    const std::string path = WriteArchive("empty.arc", {});
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 2048u);
    // Compares four bytes including the closing zero, which a string comparison would not look at.
    EXPECT_EQ(0, std::memcmp(file.data(), "ARC\0", 4));
    EXPECT_EQ(Word(file, 4), 1u);
    for (size_t offset : {8u, 12u, 16u, 20u})
        EXPECT_EQ(Word(file, offset), 0u) << offset;
    // With no data, the tables start, and end, right behind the 2048-byte header.
    EXPECT_EQ(Word(file, 24), 2048u);
    EXPECT_TRUE(std::all_of(file.begin() + 28, file.end(), [](unsigned char b) { return b == 0; }));

    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    EXPECT_EQ(archive.GetNumFiles(), 0u);
    // Extracting nothing counts as success, since there is no record that could fail.
    EXPECT_TRUE(archive.ExtractAll(Path("out").c_str()));
}

TEST_F(ArchiveTest, WrittenFileFollowsTheFormatByteForByte)
{
    const std::vector<Sample> samples = StandardSamples();
    const std::string path = WriteArchive("layout.arc", samples);
    const Bytes file = ReadBytes(path);
    const RawArchive raw = RawArchive::Parse(file);

    const std::vector<std::string> names = {"meshes/a.msh", "levels/big.lvl", "sounds/exact.wav",
                                            "empty.txt"};
    // The number of blocks is the real size divided by the block size, rounded up: 2 * kBlock +
    // 100 needs 3 and exactly kBlock needs 1. A stored file has none, and neither has an empty
    // file although it is marked as compressed.
    const std::vector<uint32_t> blockCounts = {0, 3, 1, 0};
    ASSERT_EQ(raw.numRecords, 4u);
    EXPECT_EQ(raw.numBlocks, 4u);
    EXPECT_EQ(raw.blockTableSize, 4u * 12);
    // Each name takes its length and a closing zero: 12 + 1, 14 + 1, 16 + 1 and 9 + 1, together 55
    // bytes.
    EXPECT_EQ(raw.nameAreaSize, 13u + 15 + 17 + 10);
    // The records end the file; nothing may follow them.
    EXPECT_EQ(file.size(), raw.tableOffset + raw.blockTableSize + raw.nameAreaSize + 4u * 44);
    EXPECT_TRUE(std::all_of(file.begin() + 28, file.begin() + 2048, [](unsigned char b) { return b == 0; }));

    // These run along with the records. Data, block entries and names are each packed in record
    // order without gaps, so the sums so far give the next record's expected positions.
    uint32_t expectedOffset = 2048, expectedFirstBlock = 0, expectedNameOffset = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto& record = raw.records[i];
        const Bytes& data = samples[i].data;
        // A stored file has flags 1 and a compressed one 3. The empty sample also has 3, so the
        // flag follows the requested level, not whether blocks exist.
        EXPECT_EQ(record[RawArchive::kFlags], samples[i].level == 0 ? 1u : 3u);
        EXPECT_EQ(record[RawArchive::kOffset], expectedOffset);
        EXPECT_EQ(record[RawArchive::kReal], data.size());
        EXPECT_EQ(record[RawArchive::kChecksum], Adler(data));
        // Files added from memory have no time of their own, so both halves are zero.
        EXPECT_EQ(record[RawArchive::kTimeLow], 0u);
        EXPECT_EQ(record[RawArchive::kTimeHigh], 0u);
        EXPECT_EQ(record[RawArchive::kBlocks], blockCounts[i]);
        // A record without blocks still holds the running count: the four records have 0, 0, 3 and
        // 4.
        EXPECT_EQ(record[RawArchive::kFirstBlock], expectedFirstBlock);
        EXPECT_EQ(record[RawArchive::kNameLength], names[i].size());
        EXPECT_EQ(record[RawArchive::kNameOffset], expectedNameOffset);
        const size_t nameAt = raw.nameArea + expectedNameOffset;
        EXPECT_EQ(std::string(file.begin() + nameAt, file.begin() + nameAt + names[i].size()), names[i]);
        EXPECT_EQ(file[nameAt + names[i].size()], 0);

        if (samples[i].level == 0) {
            EXPECT_EQ(record[RawArchive::kStored], data.size());
            EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + expectedOffset));
        }
        // Each block is its own zlib stream, placed one after another.
        uint32_t blockOffset = expectedOffset, storedSum = 0;
        for (uint32_t b = 0; b < blockCounts[i]; ++b) {
            const auto& block = raw.blocks[expectedFirstBlock + b];
            EXPECT_EQ(block[0], blockOffset);
            // Blocks are full except perhaps the last. For the sample of 2 * kBlock + 100 bytes,
            // block 2 has 100 bytes left to cover.
            const uint32_t real = std::min<uint32_t>(kBlock, static_cast<uint32_t>(data.size()) - b * kBlock);
            EXPECT_EQ(block[2], real);
            Bytes expanded(real);
            uLongf expandedSize = real;
            // Expanding each block separately proves that it is a complete stream that needs
            // nothing from its neighbours, which is what lets a reader start in the middle of a
            // file.
            ASSERT_EQ(uncompress(expanded.data(), &expandedSize, file.data() + block[0], block[1]), Z_OK);
            EXPECT_TRUE(std::equal(expanded.begin(), expanded.end(), data.begin() + b * kBlock));
            blockOffset += block[1];
            storedSum += block[1];
        }
        if (samples[i].level != 0) {
            EXPECT_EQ(record[RawArchive::kStored], storedSum);
        }

        expectedOffset += record[RawArchive::kStored];
        expectedFirstBlock += blockCounts[i];
        expectedNameOffset += static_cast<uint32_t>(names[i].size()) + 1;
    }
    // The tables must begin where the last record's data ends, with no padding between them.
    EXPECT_EQ(raw.tableOffset, expectedOffset);
}

TEST_F(ArchiveTest, ReadsRangesAcrossBlockEdges)
{
    const std::vector<Sample> samples = StandardSamples();
    const std::string path = WriteArchive("ranges.arc", samples);
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    const int big = archive.FindFile("levels/big.lvl");
    const int stored = archive.FindFile("meshes/a.msh");
    ASSERT_GE(big, 0);
    ASSERT_GE(stored, 0);

    struct Case
    {
        int index;
        unsigned offset, length;
        bool ok;
        unsigned copied;
        // A value of -1 means that the buffer holds no block.
        int heldBlock; // block the buffer holds afterwards (compressed only)
    };
    const unsigned bigSize = 2 * kBlock + 100;
    const Case cases[] = {
        {big, kBlock - 4, 10, true, 10, 1},          // 4 bytes of block 0, 6 of block 1
        {big, 2 * kBlock - 1, 2, true, 2, 2},         // into the short last block
        {big, bigSize - 5, 100, true, 5, 2},          // cut at the real size
        {big, bigSize, 10, true, 0, -1},              // at the end: nothing
        {big, bigSize + 1, 1, false, 0, -1},          // beyond the end: rejected
        {big, 0, bigSize, true, bigSize, -1},         // whole blocks expand straight into the buffer
        {stored, 990, 50, true, 10, -1},
        {stored, 1001, 1, false, 0, -1},
        {-1, 0, 1, false, 0, -1},
        {99, 0, 1, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " offset " << c.offset);
        // The 16 spare bytes and the 0xEE filling show that a read writes no more than it reports:
        // after a cut or rejected read, the bytes past the copied count must still be 0xEE.
        Bytes buffer(c.length + 16, 0xEE);
        // A new buffer for each case, so the block it holds afterwards comes from this read alone.
        Archive::BlockBuffer blocks;
        EXPECT_EQ(archive.ReadFromFile(c.index, buffer.data(), c.offset, c.length, &blocks), c.ok);
        EXPECT_EQ(blocks.blockIndex, c.heldBlock);
        if (c.copied > 0) {
            const Bytes& data = samples[c.index == big ? 1 : 0].data;
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.copied, data.begin() + c.offset));
        }
        EXPECT_TRUE(std::all_of(buffer.begin() + c.copied, buffer.end(), [](unsigned char b) { return b == 0xEE; }));
    }
    // The record and range are valid here, so the missing destination is the reason for the
    // refusal.
    EXPECT_FALSE(archive.ReadFromFile(big, nullptr, 0, 1, nullptr));

    // A sequential reader with one buffer rebuilds the file slice by slice.
    Bytes rebuilt(bigSize);
    Archive::BlockBuffer blocks;
    // The step of 7777 makes slices fall across block edges while one buffer is reused. A last
    // slice that asks for more than is left must be cut at the real size, or it would write past
    // the end of the rebuilt data.
    for (unsigned offset = 0; offset < bigSize; offset += 7777)
        ASSERT_TRUE(archive.ReadFromFile(big, rebuilt.data() + offset, offset, 7777, &blocks));
    EXPECT_EQ(rebuilt, samples[1].data);

    // A buffer moved to another record does not serve the first record's block.
    Bytes slice(8);
    // Both records have a block 0, so its number alone does not identify the held bytes. The
    // buffer has to notice the change of record, or the second read would return bytes of the
    // first file.
    ASSERT_TRUE(archive.ReadFromFile(big, slice.data(), 0, 8, &blocks));
    ASSERT_EQ(blocks.blockIndex, 0);
    ASSERT_TRUE(archive.ReadFromFile(archive.FindFile("sounds/exact.wav"), slice.data(), 0, 8, &blocks));
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), samples[2].data.begin()));
}

TEST_F(ArchiveTest, FindsNamesInAnyCaseAndSeparator)
{
    const std::string path = Path("names.arc");
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    const unsigned char byte = 7;
    const int mesh = archive.AddFileFromMemory("meshes/a.msh", &byte, 1, 0);
    const int dotted = archive.AddFileFromMemory("../x", &byte, 1, 0); // stored as "./x"
    const int other = archive.AddFileFromMemory("Textures\\Stone.TEX", &byte, 1, 0);
    ASSERT_GE(mesh, 0);
    ASSERT_GE(dotted, 0);
    EXPECT_EQ(archive.GetFileName(dotted), "./x");
    EXPECT_EQ(archive.GetFileName(other), "textures/stone.tex");
    // Names are compared after normalizing, so a different case and separator still count as the
    // same name, and the second addition is refused.
    EXPECT_EQ(archive.AddFileFromMemory("MESHES\\A.msh", &byte, 1, 0), -1); // same name

    // Lookups normalize their argument too. The stored "./x" is therefore reached by "../x", which
    // normalizes to it, but not by "./x" or "x". The shortened "meshes/a.ms" shows that a prefix
    // is not a match, and empty and null names are not found.
    const struct
    {
        const char* name;
        int expected;
    } lookups[] = {
        {"./Meshes\\A.MSH", mesh}, {"/meshes/a.msh", mesh}, {"meshes/a.msh", mesh},
        {"../x", dotted},          {"x", -1},               {"./x", -1},
        {"meshes/a.ms", -1},       {"", -1},                {nullptr, -1},
    };
    for (const auto& lookup : lookups)
        EXPECT_EQ(archive.FindFile(lookup.name), lookup.expected) << (lookup.name ? lookup.name : "null");

    // The starting 42 shows that matches are appended after what the vector already holds, while
    // the returned number counts the matches of that call.
    std::vector<int> found = {42};
    EXPECT_EQ(archive.FindMatchingFilesEnd(found, ".MSH"), 1u);
    // The ending may be in any case and start at a separator: "/X" matches the stored "./x".
    EXPECT_EQ(archive.FindMatchingFilesEnd(found, "/X"), 1u);
    EXPECT_EQ(archive.FindMatchingFilesEnd(found, "longer than any name.tex"), 0u);
    EXPECT_EQ(found, (std::vector<int>{42, mesh, dotted}));
}

// Bucket placement is part of the format's lookup rules; characters count as
// signed bytes.
TEST(ArchiveHashTest, HashesNamesByTheirLengthAndChosenCharacters)
{
    // As a signed byte, 0xE9 is -23, so the unsigned sum wraps to just below 2^32: 4293454081 is
    // 1513215 less than that. In the longer name each escape ends before a letter or dot that is
    // not a hex digit; a digit or a letter from a to f there would become part of the escape.
    const struct
    {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"abc", 6512899u},
        {"meshes/a.msh", 897541596u},
        {"\xe9", 4293454081u},
        {"textures/\xe9t\xe9.tex", 1930393168u},
        {"", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Archive::HashName(c.name), c.hash) << c.name;
}

TEST_F(ArchiveTest, RemovedSpaceIsReusedByBestFit)
{
    Archive archive;
    ASSERT_TRUE(archive.Open(Path("reuse.arc").c_str(), Archive::FileMode::ReadWrite));
    const Bytes data = MakeData(300, 4);
    // Everything is stored at level 0, so the size asked for is the size taken in the file and the
    // choice of a free slot can be predicted.
    auto add = [&](const std::string& name, unsigned size) {
        return archive.AddFileFromMemory(name.c_str(), data.data(), size, 0);
    };
    const int a = add("a", 100), b = add("b", 300), c = add("c", 200), d = add("d", 50);
    // Noted before the removals, so that the additions below can be checked against the places the
    // records first had.
    const uint32_t offsetA = archive.GetFileEntry(a).offset, offsetB = archive.GetFileEntry(b).offset,
                   offsetC = archive.GetFileEntry(c).offset;
    const uint32_t end = archive.GetFileEntry(d).offset + 50;
    for (int index : {a, b, c})
        EXPECT_TRUE(archive.RemoveFile(index));
    EXPECT_FALSE(archive.RemoveFile(a)); // already free: must not be listed twice
    EXPECT_FALSE(archive.RemoveFile(99));
    EXPECT_EQ(archive.FindFile("a"), -1);

    // The free slots are 100 (a), 300 (b) and 200 (c). A file of 200 takes c; 150 does not fit in
    // a, so it takes b; 100 then takes a. The 150 bytes left over in b are not offered again: the
    // file of 10 goes to the end under the new index 4.
    const struct
    {
        const char* name;
        unsigned size;
        int index;
        uint32_t offset;
    } additions[] = {
        {"equal", 200, c, offsetC},    // equal size wins
        {"between", 150, b, offsetB},  // smallest that is larger
        {"again", 100, a, offsetA},
        {"appended", 10, 4, end},      // nothing free is left
        {"appended2", 100, 5, end + 10},
    };
    for (const auto& addition : additions) {
        const int index = add(addition.name, addition.size);
        EXPECT_EQ(index, addition.index) << addition.name;
        EXPECT_EQ(archive.GetFileEntry(index).offset, addition.offset) << addition.name;
        EXPECT_EQ(archive.FindFile(addition.name), index);
        EXPECT_EQ(ReadWhole(archive, index), Bytes(data.begin(), data.begin() + addition.size));
    }
    // The record that was not removed must be untouched by the files written into the slots around
    // it.
    EXPECT_EQ(ReadWhole(archive, d), Bytes(data.begin(), data.begin() + 50));
}

TEST_F(ArchiveTest, BucketsGrowWithTheRecordVector)
{
    const std::string path = Path("many.arc");
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    const unsigned char byte = 1;
    // The 256 records filled here are the most that this test expects with 31 buckets; the next
    // addition raises the number to 73.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(archive.AddFileFromMemory(("file" + std::to_string(i)).c_str(), &byte, 1, 0), i);
    Archive::Stats stats;
    archive.CalcStats(stats);
    EXPECT_EQ(stats.numBuckets, 31u);

    ASSERT_EQ(archive.AddFileFromMemory("file256", &byte, 1, 0), 256);
    archive.CalcStats(stats);
    EXPECT_EQ(stats.numBuckets, 73u);
    EXPECT_EQ(stats.numRecords, 257u);
    EXPECT_EQ(stats.recordsInUse, 257u);
    EXPECT_EQ(stats.longestName, 7u);
    // 10 names of 5 characters, 90 of 6, 157 of 7; no blocks.
    EXPECT_EQ(stats.tableMemory, 10u * 5 + 90 * 6 + 157 * 7 + 257 * 49);
    EXPECT_GT(stats.longestChain, 0u);
    EXPECT_GT(stats.recordsPerUsedBucket, 0.0f);
    // Every name must be found after the buckets grew, because a name's bucket depends on their
    // number. The capitals show that lookups still normalize.
    for (int i = 0; i <= 256; ++i)
        EXPECT_EQ(archive.FindFile(("FILE" + std::to_string(i)).c_str()), i);
    ASSERT_TRUE(archive.Close());

    Archive reader;
    ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
    reader.CalcStats(stats);
    // A reader arrives at the same number of buckets from the 257 records in the file, without
    // adding them one by one.
    EXPECT_EQ(stats.numBuckets, 73u);
    EXPECT_EQ(reader.FindFile("file200"), 200);
}

TEST_F(ArchiveTest, AWriterKnowsWhichNamesAreTakenAfterRemovals)
{
    // Enough names that the writer's name index grows several times and
    // names share runs of it; removals must leave every other name found.
    constexpr int kCount = 3000;
    const std::string path = Path("taken.arc");
    const unsigned char byte = 7;
    auto name = [](int i) { return "records/item" + std::to_string(i) + ".dbr"; };
    // Removes nearly half of the names in an irregular pattern: 0, 1, 4, 7, 10, 13, 14 and so on.
    // Neighbours in the name index are thus a mixture of kept and removed ones.
    auto isRemoved = [](int i) { return i % 3 == 1 || i % 7 == 0; };
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(archive.AddFileFromMemory(name(i).c_str(), &byte, 1, 0), i);
    for (int i = 0; i < kCount; ++i) {
        if (isRemoved(i)) {
            ASSERT_TRUE(archive.RemoveFile(i));
        }
    }
    // Tries only the names that were kept. Nothing is added, so the removed names remain free for
    // the second writer below.
    for (int i = 0; i < kCount; ++i) {
        if (!isRemoved(i)) {
            EXPECT_EQ(archive.AddFileFromMemory(("RECORDS\\Item" + std::to_string(i) + ".DBR").c_str(), &byte, 1, 0), -1)
                << "a second " << name(i);
        }
    }
    ASSERT_TRUE(archive.Close());

    // Opened again for writing, the removed names are free to take once each.
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    // The index is built anew from the file here. A kept name must be refused, and a removed one
    // accepted, after which the loop below finds the full set of names again.
    for (int i = 0; i < kCount; ++i) {
        const bool added = archive.AddFileFromMemory(name(i).c_str(), &byte, 1, 0) >= 0;
        EXPECT_EQ(added, isRemoved(i)) << name(i);
    }
    for (int i = 0; i < kCount; ++i)
        EXPECT_GE(archive.FindFile(name(i).c_str()), 0) << name(i);
}

TEST_F(ArchiveTest, CompactPacksTheRecordsAndTheFileShrinks)
{
    std::vector<Sample> samples = StandardSamples();
    samples.push_back({"last.bin", MakeData(5000, 5), 0});
    const std::string path = WriteArchive("compact.arc", samples);
    const size_t sizeBefore = ReadBytes(path).size();

    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    // Frees the first record and the third, so the kept data has to move both over a hole at the
    // front and over one in the middle.
    ASSERT_TRUE(archive.RemoveFile(0));
    ASSERT_TRUE(archive.RemoveFile(2));
    ASSERT_TRUE(archive.Compact());
    ASSERT_EQ(archive.GetNumFiles(), 3u);
    // The kept records are renumbered in order and still read correctly.
    const int kept[] = {1, 3, 4};
    // Maps old numbers to new ones: records 1, 3 and 4 become 0, 1 and 2. They are looked up and
    // read before closing, so the tables in memory must already agree with the moved data.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(archive.FindFile(samples[kept[i]].name.c_str()), i);
        EXPECT_EQ(ReadWhole(archive, i), samples[kept[i]].data);
    }
    // The first kept record now starts right behind the header, where the removed one had been.
    EXPECT_EQ(archive.GetFileEntry(0).offset, 2048u);
    // Nothing is free any more: the next file goes after the last record.
    const Archive::FileEntry& last = archive.GetFileEntry(2);
    const uint32_t end = last.offset + last.storedSize;
    const unsigned char byte = 9;
    EXPECT_EQ(archive.AddFileFromMemory("new.bin", &byte, 1, 0), 3);
    EXPECT_EQ(archive.GetFileEntry(3).offset, end);
    ASSERT_TRUE(archive.Close());

    const Bytes file = ReadBytes(path);
    EXPECT_LT(file.size(), sizeBefore);
    const RawArchive raw = RawArchive::Parse(file);
    ASSERT_EQ(raw.numRecords, 4u);
    // These are the three blocks of the large sample. The single block of the removed sound file
    // is gone from the table, and the file added afterwards is stored without blocks.
    EXPECT_EQ(raw.numBlocks, 3u);
    uint32_t offset = 2048;
    // With no holes left, each record starts where the one before it ends, and the tables start
    // after the last.
    for (const auto& record : raw.records) {
        EXPECT_EQ(record[RawArchive::kOffset], offset);
        offset += record[RawArchive::kStored];
    }
    EXPECT_EQ(raw.tableOffset, offset);
    // Block entries of the moved record were re-based onto its new place.
    uint32_t blockOffset = raw.records[0][RawArchive::kOffset];
    for (uint32_t b = 0; b < 3; ++b) {
        EXPECT_EQ(raw.blocks[b][0], blockOffset);
        blockOffset += raw.blocks[b][1];
    }

    Archive reader;
    ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadWhole(reader, i), samples[kept[i]].data);
    EXPECT_EQ(ReadWhole(reader, 3), Bytes{9});
}

// Replacing is removing and adding under the same name; a removed record
// stays in the file as a free slot that a later writer can fill.
TEST_F(ArchiveTest, ReplacedAndRemovedRecordsSurviveClosing)
{
    const std::vector<Sample> samples = StandardSamples();
    const std::string path = WriteArchive("replace.arc", samples);
    const Bytes replacement = MakeData(1000, 77);
    // Kept outside the inner scope, because the place of the removed record is compared with the
    // file after the archive is closed.
    uint32_t removedOffset = 0, removedStored = 0;
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
        ASSERT_TRUE(archive.RemoveFile(0));
        // The replacement has the same 1000 bytes as the record just removed, so it fits the free
        // slot exactly and gets index 0 and offset 2048 back.
        ASSERT_EQ(archive.AddFileFromMemory("Meshes/A.msh", replacement.data(), 1000, 0), 0);
        // Read before the removal, while the entry still describes the file in use.
        removedOffset = archive.GetFileEntry(2).offset;
        removedStored = archive.GetFileEntry(2).storedSize;
        ASSERT_TRUE(archive.RemoveFile(2));
        ASSERT_TRUE(archive.Close());
    }

    const Bytes file = ReadBytes(path);
    const RawArchive raw = RawArchive::Parse(file);
    ASSERT_EQ(raw.numRecords, 4u);
    EXPECT_EQ(raw.numBlocks, 3u) << "the removed record's block is gone from the table";
    EXPECT_EQ(raw.nameAreaSize, 13u + 15 + 10) << "only names in use are written";
    const auto& replaced = raw.records[0];
    EXPECT_EQ(replaced[RawArchive::kFlags], 1u);
    EXPECT_EQ(replaced[RawArchive::kOffset], 2048u);
    EXPECT_EQ(replaced[RawArchive::kChecksum], Adler(replacement));
    EXPECT_TRUE(std::equal(replacement.begin(), replacement.end(), file.begin() + 2048));
    const auto& removed = raw.records[2];
    // In word order: flags, offset, stored size, real size, checksum, two time halves, block
    // count, first block, name length and name offset. The 3 is the number of blocks before it and
    // the 28 is 13 + 15, the names of records 0 and 1 with their closing zeros.
    const std::array<uint32_t, 11> expectedRemoved = {0, removedOffset, removedStored, 0, 0, 0, 0, 0, 3, 0, 28};
    EXPECT_EQ(removed, expectedRemoved) << "flags 0, offset and stored size kept, name at the running count";
    // The removed record adds neither blocks nor a name, so the record after it has the same
    // running counts, 3 and 28.
    EXPECT_EQ(raw.records[3][RawArchive::kFirstBlock], 3u);
    EXPECT_EQ(raw.records[3][RawArchive::kNameOffset], 28u);

    {
        Archive reader;
        ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
        EXPECT_EQ(reader.FindFile("meshes/a.msh"), 0);
        EXPECT_EQ(ReadWhole(reader, 0), replacement);
        EXPECT_EQ(reader.FindFile("sounds/exact.wav"), -1);
        EXPECT_EQ(ReadWhole(reader, 1), samples[1].data);
        // The free record counts as a failure; the others are still written.
        const std::string out = Path("out");
        EXPECT_FALSE(reader.ExtractAll(out.c_str()));
        EXPECT_FALSE(reader.ExtractFileToDisk(2, out.c_str()));
        EXPECT_EQ(ReadBytes(out + "/meshes/a.msh"), replacement);
        EXPECT_EQ(ReadBytes(out + "/levels/big.lvl"), samples[1].data);
        EXPECT_TRUE(fs::exists(out + "/empty.txt"));
        // No folder may be made for a removed record either, because its name is no longer known.
        EXPECT_FALSE(fs::exists(out + "/sounds"));
    }

    // A writer opening the file again finds the free slot and fills it.
    Archive writer;
    ASSERT_TRUE(writer.Open(path.c_str(), Archive::FileMode::ReadWrite));
    // Made exactly as large as the free slot, so the slot is an equal fit.
    const Bytes filler = MakeData(removedStored, 78);
    EXPECT_EQ(writer.AddFileFromMemory("filler.bin", filler.data(), removedStored, 0), 2);
    EXPECT_EQ(writer.GetFileEntry(2).offset, removedOffset);
    ASSERT_TRUE(writer.Close());
    // The record and the data space already existed, so the file grows by the name alone: 10
    // characters and a closing zero, 11 bytes.
    EXPECT_EQ(ReadBytes(path).size(), file.size() + std::string("filler.bin").size() + 1);
    Archive reader;
    ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
    EXPECT_EQ(ReadWhole(reader, reader.FindFile("filler.bin")), filler);
    EXPECT_EQ(ReadWhole(reader, reader.FindFile("levels/big.lvl")), samples[1].data);
}

TEST_F(ArchiveTest, WritingNeedsReadWriteMode)
{
    const std::string path = WriteArchive("readonly.arc", StandardSamples());
    const Bytes before = ReadBytes(path);
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
        const unsigned char byte = 0;
        EXPECT_EQ(archive.AddFileFromMemory("x", &byte, 1, 0), -1);
        EXPECT_FALSE(archive.RemoveFile(0));
        EXPECT_FALSE(archive.Compact());
        // The value 3 is cast into the mode type to show that a mode which is not one of the known
        // ones is refused.
        EXPECT_FALSE(archive.Open(path.c_str(), static_cast<Archive::FileMode>(3)));
    }
    // Compared after the scope has ended, so that the closing of a reading archive is covered as
    // well.
    EXPECT_EQ(ReadBytes(path), before);
    Archive missing;
    EXPECT_FALSE(missing.Open(Path("missing.arc").c_str(), Archive::FileMode::Read));
    // Writing mode creates a file when there is none, but an empty path is refused all the same.
    EXPECT_FALSE(missing.Open("", Archive::FileMode::ReadWrite));
}

TEST_F(ArchiveTest, ExtractsToDiskAndRefusesNamesThatLeaveTheFolder)
{
    const Bytes data = MakeData(kBlock + 10, 6);
    // Positions matter below: 1 to 4 are the names that must be refused and 0 and 5 the ones that
    // are written. Archives accept such names, so the check has to happen at extraction.
    const std::vector<Sample> samples = {
        {"Levels/A.lvl", data, 5},
        {"a/../../evil1.txt", data, 0},
        {"//evil2.txt", data, 0}, // keeps one leading '/'
        {"c:/evil3.txt", data, 0},
        {"x\\..\\..\\evil4.txt", data, 0},
        {"top.txt", Bytes(10000, 'z'), 0},
    };
    const std::string path = WriteArchive("extract.arc", samples);
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));

    // Neither folder exists yet, so extraction must create both, and the folder "levels" beneath
    // them.
    const std::string out = Path("Deep/Out");
    std::vector<std::pair<int, int>> progress;
    // The result is false because of the refused names, yet the callback still runs once for each
    // of the six records in order. One refusal does not stop the files after it.
    EXPECT_FALSE(archive.ExtractAll(out.c_str(), [&](const Archive::FileEntry&, int index, int count) {
        progress.emplace_back(index, count);
    }));
    ASSERT_EQ(progress.size(), samples.size());
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], std::make_pair(static_cast<int>(i), 6));

    EXPECT_EQ(ReadBytes(out + "/levels/a.lvl"), data);
    EXPECT_EQ(ReadBytes(out + "/top.txt"), samples[5].data);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(archive.ExtractFileToDisk(i, out.c_str())) << samples[i].name;
    // Nothing but the two safe files was written anywhere under the test folder.
    size_t files = 0;
    // Counts regular files below the test folder, leaving out the archive itself, so a file that
    // escaped the output folder but stayed within the test folder is noticed.
    for (const auto& item : fs::recursive_directory_iterator(root))
        files += item.is_regular_file() && item.path() != path;
    EXPECT_EQ(files, 2u);
    EXPECT_FALSE(fs::exists("/evil2.txt"));

    Bytes memory(20, 0);
    // The file has 10000 bytes and the buffer 20: the copy is cut to the buffer and still
    // succeeds.
    EXPECT_TRUE(archive.ExtractFileToMemory(5, memory.data(), 20));
    EXPECT_EQ(memory, Bytes(20, 'z'));
    // There are six records, so index 6 is the first one past the end.
    EXPECT_FALSE(archive.ExtractFileToDisk(6, out.c_str()));
}

// A valid two-record archive and the mutations that each make it unusable.
TEST_F(ArchiveTest, CorruptArchivesAreRefusedWithoutTouchingThem)
{
    const std::string path = WriteArchive("good.arc", {{"stored.bin", MakeData(100, 7), 0},
                                                       {"packed.bin", MakeData(kBlock + 50, 8), 6}});
    const Bytes good = ReadBytes(path);
    const RawArchive raw = RawArchive::Parse(good);
    // The records close the file, so the two of them, 44 bytes each, are found by counting back
    // from its end. Field positions below are added to these starts.
    const size_t records = good.size() - 2 * 44;
    const size_t packedRecord = records + 44;

    // Each entry breaks one rule and leaves the rest of the file as it was. The packed file has
    // two blocks, so a first block of 1 would need entries 1 and 2 of a table that ends at 1. The
    // huge sizes also test sums that overflow: in 32 bits, 2048 + 0xFFFFFF00 wraps to 1792 and
    // would look harmless.
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"magic", [](Bytes& f) { f[0] = 'X'; }},
        {"version", [](Bytes& f) { PutWord(f, 4, 2); }},
        {"short header", [](Bytes& f) { f.resize(100); }},
        {"record count", [](Bytes& f) { PutWord(f, 8, 0x10000000); }},
        {"block count against table size", [](Bytes& f) { PutWord(f, 12, 3); }},
        {"table offset inside header", [](Bytes& f) { PutWord(f, 24, 100); }},
        {"table offset past end", [&](Bytes& f) { PutWord(f, 24, raw.tableOffset + 4000); }},
        {"truncated tables", [](Bytes& f) { f.pop_back(); }},
        {"name past name area", [&](Bytes& f) { PutWord(f, packedRecord + 40, raw.nameAreaSize); }},
        {"name length past name area", [&](Bytes& f) { PutWord(f, records + 36, 0xFFFFFFF0); }},
        {"first block past table", [&](Bytes& f) { PutWord(f, packedRecord + 32, 1); }},
        {"block count against real size", [&](Bytes& f) { PutWord(f, packedRecord + 28, 1); }},
        {"data past table offset", [&](Bytes& f) { PutWord(f, packedRecord + 4, raw.tableOffset); }},
        {"stored size huge", [&](Bytes& f) { PutWord(f, records + 8, 0xFFFFFF00); }},
        {"stored size against real size", [&](Bytes& f) { PutWord(f, records + 12, 99); }},
        {"block larger than a block", [&](Bytes& f) { PutWord(f, raw.tableOffset + 8, kBlock + 1); }},
        {"block outside its record", [&](Bytes& f) { PutWord(f, raw.tableOffset, 2048); }},
    };
    for (const auto& c : cases) {
        // Starts from the good bytes each time, so the damages do not add up.
        Bytes damaged = good;
        c.damage(damaged);
        WriteBytes(path, damaged);
        for (Archive::FileMode mode : {Archive::FileMode::Read, Archive::FileMode::ReadWrite}) {
            Archive archive;
            EXPECT_FALSE(archive.Open(path.c_str(), mode)) << c.what;
            // A failed open must leave the object as if it had not been opened: no records, no
            // mode and no file handle.
            EXPECT_EQ(archive.GetNumFiles(), 0u) << c.what;
            EXPECT_EQ(archive.ArchiveFileMode(), Archive::FileMode::None) << c.what;
            EXPECT_EQ(archive.ArchiveFileHandle(), -1) << c.what;
        }
        // Opening for writing must not have altered a file that it refused, so the bytes are
        // compared after both modes.
        EXPECT_EQ(ReadBytes(path), damaged) << c.what;
    }

    // Out of order records could make a writer overwrite data: refused for
    // writing, still readable.
    Bytes swapped = good;
    // Exchanges the order of the two records' offsets and moves the packed file's block entries
    // along with them, so that each block still lies within its record. The data itself stays
    // where it was, which is why only the opening is tested here and nothing is read.
    PutWord(swapped, records + 4, Word(good, packedRecord + 4));
    PutWord(swapped, packedRecord + 4, 2048);
    PutWord(swapped, raw.tableOffset, 2048);
    PutWord(swapped, raw.tableOffset + 12, 2048 + raw.blocks[0][1]);
    WriteBytes(path, swapped);
    Archive archive;
    EXPECT_FALSE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    EXPECT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
}

TEST_F(ArchiveTest, DamagedOrMissingDataFailsTheReadAndCachesNothing)
{
    const Bytes stored = MakeData(3000, 9), packed = MakeData(2 * kBlock, 10);
    const std::string path = WriteArchive("damaged.arc", {{"stored.bin", stored, 0}, {"packed.bin", packed, 6}});
    const RawArchive raw = RawArchive::Parse(ReadBytes(path));
    const uint32_t block1 = raw.blocks[1][0];

    // One flipped byte in the stored file and one inside block 1.
    Bytes file = ReadBytes(path);
    // The first file starts at 2048 and has 3000 bytes, so this is its middle. The next line hits
    // the middle of the packed file's second block; its first block stays sound.
    file[2048 + 1500] ^= 0x55;
    file[block1 + raw.blocks[1][1] / 2] ^= 0x55;
    WriteBytes(path, file);

    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    Bytes buffer(2 * kBlock);
    Archive::BlockBuffer blocks;
    // Block 0 alone is read here, so the damage in block 1 is not yet known and the read succeeds.
    EXPECT_TRUE(archive.ReadFromFile(1, buffer.data(), 10, 20, &blocks));
    EXPECT_EQ(blocks.blockIndex, 0);
    EXPECT_FALSE(archive.ReadFromFile(1, buffer.data(), kBlock + 10, 20, &blocks));
    // The failed read has to drop block 0 as well, so the buffer does not claim a block whose
    // bytes may have been overwritten.
    EXPECT_EQ(blocks.blockIndex, -1);
    EXPECT_FALSE(archive.ReadFromFile(1, buffer.data(), kBlock + 10, 20, &blocks)); // not cached
    // Once a block proved damaged, the sound block of the same file is not
    // handed out either: every range agrees with the whole.
    Archive::BlockBuffer other;
    EXPECT_FALSE(archive.ReadFromFile(1, buffer.data(), 10, 20, &other));
    // A partial read of the stored file cannot see the damage; a whole read
    // checks the Adler-32 and fails.
    EXPECT_TRUE(archive.ReadFromFile(0, buffer.data(), 0, 1000, nullptr));
    EXPECT_FALSE(archive.ReadFromFile(0, buffer.data(), 0, 3000, nullptr));
    EXPECT_FALSE(archive.ExtractFileToMemory(0, buffer.data(), 3000));
    const std::string out = Path("out");
    EXPECT_FALSE(archive.ExtractFileToDisk(0, out.c_str()));
    EXPECT_FALSE(archive.ExtractFileToDisk(1, out.c_str()));
    // A failed extraction leaves no file behind, not even a partial one that could be taken for
    // the real content.
    EXPECT_FALSE(fs::exists(out + "/stored.bin"));
    EXPECT_FALSE(fs::exists(out + "/packed.bin"));

    // A sound file cut short under an open archive: reads past the cut fail
    // and keep nothing stale; a failed system read condemns no bytes.
    const std::string whole = WriteArchive("cut.arc", {{"stored.bin", stored, 0}, {"packed.bin", packed, 6}});
    Archive reader;
    ASSERT_TRUE(reader.Open(whole.c_str(), Archive::FileMode::Read));
    // Leaves block 0 complete and ten bytes of block 1.
    ASSERT_EQ(::truncate(whole.c_str(), block1 + 10), 0);
    Archive::BlockBuffer fresh;
    EXPECT_TRUE(reader.ReadFromFile(1, buffer.data(), 0, 10, &fresh));
    EXPECT_FALSE(reader.ReadFromFile(1, buffer.data(), kBlock, 10, &fresh));
    EXPECT_EQ(fresh.blockIndex, -1);
    // Unlike the damaged block above, the missing bytes do not condemn the file: block 0 still
    // reads after the failure.
    EXPECT_TRUE(reader.ReadFromFile(1, buffer.data(), 20, 10, &fresh));
    ASSERT_EQ(::truncate(whole.c_str(), 2048 + 10), 0);
    // Ten of the hundred bytes still exist, but a read that gets less than the tables promise
    // fails instead of returning the part it found.
    EXPECT_FALSE(reader.ReadFromFile(0, buffer.data(), 0, 100, nullptr));
}

// Blocks that expand cleanly but do not add up to the record's checksum are
// not the file's bytes: the whole read fails and keeps no block for later, and
// from then on every read of that file fails, whatever its range or reader.
TEST_F(ArchiveTest, ChecksumMismatchFailsTheFileForEveryReader)
{
    const Bytes stored = MakeData(3000, 12), packed = MakeData(kBlock + 500, 13), clean = MakeData(700, 14);
    const std::string path = WriteArchive(
        "checksum.arc", {{"stored.bin", stored, 0}, {"packed.bin", packed, 6}, {"clean.bin", clean, 6}});
    Bytes file = ReadBytes(path);
    const RawArchive raw = RawArchive::Parse(file);
    const size_t records = file.size() - 3 * 44;
    // Flips the lowest bit of the checksum in the first two records, at byte 16 of each. The data
    // stays correct, so the checksum is the one thing that can fail, and the third record remains
    // as a sound comparison.
    for (size_t record = 0; record < 2; ++record)
        PutWord(file, records + record * 44 + 16, raw.records[record][RawArchive::kChecksum] ^ 1);
    WriteBytes(path, file);

    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    const struct { int index; const Bytes& data; } cases[] = {{0, stored}, {1, packed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const unsigned size = static_cast<unsigned>(c.data.size());
        Bytes buffer(size);
        Archive::BlockBuffer blocks;
        // Before any whole read, a part of the file cannot be checked.
        EXPECT_TRUE(archive.ReadFromFile(c.index, buffer.data(), 1, 100, &blocks));
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, c.data.begin() + 1));
        // The whole read is the first that can compare the checksum. Its failure is remembered by
        // the archive and not by the buffer, which the next loop shows.
        EXPECT_FALSE(archive.ReadFromFile(c.index, buffer.data(), 0, size, &blocks));
        EXPECT_EQ(blocks.blockIndex, -1);
        Archive::BlockBuffer other;
        // Three readers: the buffer that saw the failure, a new one, and none at all. The same
        // range of 100 bytes was readable before the whole read.
        for (Archive::BlockBuffer* reader : {&blocks, &other, static_cast<Archive::BlockBuffer*>(nullptr)}) {
            // Starts at a value that no read here returns, so that a count left unset would be
            // noticed.
            unsigned copied = 99;
            EXPECT_FALSE(archive.ReadFromFile(c.index, buffer.data(), 1, 100, reader, copied));
            EXPECT_EQ(copied, 0u);
        }
        EXPECT_FALSE(archive.ExtractFileToMemory(c.index, buffer.data(), 10));
        EXPECT_FALSE(archive.ExtractFileToDisk(c.index, Path("out").c_str()));
    }
    EXPECT_FALSE(fs::exists(Path("out/stored.bin")));
    EXPECT_FALSE(fs::exists(Path("out/packed.bin")));
    // The failure belongs to those files only.
    EXPECT_EQ(ReadWhole(archive, 2), clean);

    // Extraction to disk checks the whole file too, and its verdict holds
    // for the reads that follow.
    Archive fresh;
    // A newly opened archive has no verdict on its files yet, so the failure found next comes from
    // the extraction itself.
    ASSERT_TRUE(fresh.Open(path.c_str(), Archive::FileMode::Read));
    Bytes buffer(100);
    EXPECT_FALSE(fresh.ExtractFileToDisk(1, Path("out").c_str()));
    EXPECT_FALSE(fresh.ReadFromFile(1, buffer.data(), 5, 10, nullptr));
    EXPECT_FALSE(fs::exists(Path("out/packed.bin")));
}

// The counting forms tell how much of a range the file held.
TEST_F(ArchiveTest, CountingReadsTellHowManyBytesWereCopied)
{
    const Bytes stored = MakeData(1000, 15), packed = MakeData(kBlock + 20, 16);
    const std::string path = WriteArchive("counting.arc", {{"stored.bin", stored, 0}, {"packed.bin", packed, 6}});
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    // A range is cut at the file's end: 50 bytes from 990 of 1000 give 10. Starting exactly at the
    // end succeeds with 0 bytes, one byte later fails. For the packed file, 15 bytes from kBlock -
    // 10 take 10 from block 0 and 5 from block 1.
    const struct
    {
        int index;
        unsigned offset, length;
        bool ok;
        unsigned copied;
    } cases[] = {
        {0, 0, 1000, true, 1000}, {0, 990, 50, true, 10},        {0, 1000, 5, true, 0},
        {0, 1001, 5, false, 0},   {1, kBlock, 100, true, 20},     {1, kBlock - 10, 15, true, 15},
        {1, 0, kBlock + 20, true, kBlock + 20}, {7, 0, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.offset);
        Bytes buffer(c.length + 1);
        // Filled with an unlikely number, because the count must be written on failure and on
        // empty reads too.
        unsigned copied = 12345;
        EXPECT_EQ(archive.ReadFromFile(c.index, buffer.data(), c.offset, c.length, nullptr, copied), c.ok);
        EXPECT_EQ(copied, c.copied);
        const Bytes& data = c.index == 0 ? stored : packed;
        if (c.copied > 0) {
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.copied, data.begin() + c.offset));
        }
    }
    Bytes memory(2000);
    unsigned copied = 0;
    // The count is the smaller of the file size and the buffer size: 1000 for a buffer of 2000,
    // and 300 when just 300 bytes of the packed file are asked for.
    EXPECT_TRUE(archive.ExtractFileToMemory(0, memory.data(), 2000, copied));
    EXPECT_EQ(copied, 1000u);
    EXPECT_TRUE(archive.ExtractFileToMemory(1, memory.data(), 300, copied));
    EXPECT_EQ(copied, 300u);
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 300, packed.begin()));
    EXPECT_FALSE(archive.ExtractFileToMemory(5, memory.data(), 300, copied));
    EXPECT_EQ(copied, 0u);
}

// Block tables that would let a small file promise far more bytes than it
// stores are refused at open, like any other corrupt table.
TEST_F(ArchiveTest, BlocksThatShareBytesOrOverExpandAreRefused)
{
    const Bytes data = MakeData(2 * kBlock + 300, 30);
    auto sharedAcrossRecords = [&] {
        ArcWriter writer;
        // Copied by value, because AddCompressed returns the writer's own record and renaming that
        // would change the first one. The copy keeps its block entries, so two names end up
        // pointing at the same bytes.
        ArcWriter::Record copy = writer.AddCompressed("a.bin", data);
        copy.name = "b.bin";
        writer.AddRecord(copy);
        return writer.GetBytes();
    };
    auto overlapping = [&] {
        ArcWriter writer;
        ArcWriter::Record& record = writer.AddCompressed("a.bin", data);
        // Moves the second block back so that it begins on the last byte of the first. Sharing a
        // single byte must be enough for a refusal.
        record.blocks[1].offset = record.blocks[0].offset + record.blocks[0].compressedSize - 1;
        return writer.GetBytes();
    };
    const struct
    {
        const char* what;
        Bytes file;
    } cases[] = {
        {"one stream listed over and over", MakeArchiveBomb()},
        {"blocks claiming more than zlib can expand", MakeOverExpandingArchive()},
        {"two records over the same blocks", sharedAcrossRecords()},
        {"blocks of one record overlapping", overlapping()},
    };
    const std::string path = Path("hostile.arc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.file);
        for (Archive::FileMode mode : {Archive::FileMode::Read, Archive::FileMode::ReadWrite}) {
            Archive archive;
            EXPECT_FALSE(archive.Open(path.c_str(), mode));
            EXPECT_EQ(archive.GetNumFiles(), 0u);
        }
        EXPECT_EQ(ReadBytes(path), c.file);
    }
    // Keeps the first case meaningful: the file itself stays under 200 KiB, and the size it
    // promises comes from its tables.
    EXPECT_LT(MakeArchiveBomb().size(), 200u * 1024);

    // Blocks with room between them or out of order share nothing: they open
    // and read.
    for (bool reversed : {false, true}) {
        ArcWriter writer;
        writer.AddCompressed("a.bin", data, 100, reversed);
        ASSERT_TRUE(writer.WriteTo(path));
        Archive archive;
        ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read)) << reversed;
        EXPECT_EQ(ReadWhole(archive, 0), data) << reversed;
    }
}

// A record whose blocks do not follow one another from its offset still
// reads after Compact moves it: each block is taken from where it lies.
TEST_F(ArchiveTest, CompactMovesEachBlockFromWhereItLies)
{
    // Covers gaps alone, reversed order alone and both together, since assuming either contiguous
    // or ascending blocks would break a different one of these.
    const struct
    {
        uint32_t gap;
        bool reversed;
    } layouts[] = {{64, false}, {0, true}, {300, true}};
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"first.bin", MakeData(5000, 20)},
        {"gapped.bin", MakeData(2 * kBlock + 777, 21)},
        {"middle.bin", MakeData(3000, 22)},
        {"small.bin", MakeData(900, 23)},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "gap " << layout.gap << " reversed " << layout.reversed);
        ArcWriter writer;
        writer.AddStored(files[0].first, files[0].second);
        writer.AddCompressed(files[1].first, files[1].second, layout.gap, layout.reversed);
        writer.AddStored(files[2].first, files[2].second);
        writer.AddCompressed(files[3].first, files[3].second, layout.gap);
        const std::string path = Path("gapped.arc");
        ASSERT_TRUE(writer.WriteTo(path));

        {
            Archive archive;
            ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
            // Removing the first file leaves a hole at the front, so the remaining records have to
            // move when the archive is compacted.
            ASSERT_TRUE(archive.RemoveFile(0));
            ASSERT_TRUE(archive.Compact());
            ASSERT_EQ(archive.GetNumFiles(), 3u);
            // Read while the archive is still open, so the block entries in memory must already
            // point to the new places. File i + 1 is now record i.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ReadWhole(archive, i), files[i + 1].second) << files[i + 1].first;
            ASSERT_TRUE(archive.Close());
        }
        // Packed tight: every record and block follows the one before.
        const RawArchive raw = RawArchive::Parse(ReadBytes(path));
        uint32_t offset = 2048;
        // Not just the records but also the blocks within them must touch, in index order. The
        // gaps and the reversed order are gone, and the stored size of a record is the sum of its
        // blocks.
        for (const auto& record : raw.records) {
            EXPECT_EQ(record[RawArchive::kOffset], offset);
            uint32_t blockOffset = offset;
            for (uint32_t b = 0; b < record[RawArchive::kBlocks]; ++b) {
                const auto& block = raw.blocks[record[RawArchive::kFirstBlock] + b];
                EXPECT_EQ(block[0], blockOffset);
                blockOffset += block[1];
            }
            offset += record[RawArchive::kStored];
        }
        EXPECT_EQ(raw.tableOffset, offset);
        Archive reader;
        ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadWhole(reader, i), files[i + 1].second) << files[i + 1].first;
    }
}

TEST_F(ArchiveTest, ReOpenKeepsTablesOrReadsAReplacedFileAfresh)
{
    const std::string path = WriteArchive("reopen.arc", {{"first.txt", Bytes(10, 'a'), 0}});
    const std::string replacement = WriteArchive("replacement.arc", {{"second.txt", Bytes(20, 'b'), 6}});
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    // ReOpen applies only after a close that asked for it; on an open archive it is refused.
    EXPECT_FALSE(archive.ReOpen()); // not closed

    // Closing with true gives the file handle back but keeps the tables. Names can then still be
    // looked up, while reading data fails until ReOpen.
    ASSERT_TRUE(archive.Close(true));
    EXPECT_TRUE(archive.IsClosedForReopening());
    EXPECT_EQ(archive.ArchiveFileHandle(), -1);
    EXPECT_EQ(archive.FindFile("first.txt"), 0); // tables stay
    Bytes buffer(20);
    EXPECT_FALSE(archive.ReadFromFile(0, buffer.data(), 0, 10, nullptr));
    ASSERT_TRUE(archive.ReOpen());
    EXPECT_EQ(ReadWhole(archive, 0), Bytes(10, 'a'));

    ASSERT_TRUE(archive.Close(true));
    // Puts a different archive under the same path while the first is closed. The kept tables
    // would describe the wrong bytes, so ReOpen has to notice the change and read the new ones.
    fs::rename(replacement, path);
    ASSERT_TRUE(archive.ReOpen());
    EXPECT_EQ(archive.FindFile("first.txt"), -1);
    EXPECT_EQ(ReadWhole(archive, archive.FindFile("second.txt")), Bytes(20, 'b'));

    ASSERT_TRUE(archive.Close(true));
    // The new content has no valid header. ReOpen must fail and also drop the old tables, leaving
    // the archive empty and without a mode.
    WriteBytes(path, Bytes(3000, 'x'));
    EXPECT_FALSE(archive.ReOpen());
    EXPECT_EQ(archive.GetNumFiles(), 0u);
    EXPECT_EQ(archive.ArchiveFileMode(), Archive::FileMode::None);
}

TEST_F(ArchiveTest, AddsFilesFromDiskWithTheirNameAndTime)
{
    const Bytes data = MakeData(kBlock + 3000, 11);
    const std::string source = Path("Data/Tex.DDS");
    fs::create_directories(Path("Data"));
    WriteBytes(source, data);
    // Sets access and modification time alike to a value with half a second, so a loss of the
    // fraction would show in the stored time.
    const timespec times[2] = {{1000000000, 500000000}, {1000000000, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // Counted in steps of 100 ns from 1601: (1000000000 + 11644473600) seconds times 10000000,
    // plus 5000000 for the half second.
    const uint64_t expectedTime = 126444736005000000ULL; // 2001-09-09 01:46:40.5 UTC

    const std::string path = Path("disk.arc");
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    const int packed = archive.AddFileFromDisk(source.c_str(), 6);
    ASSERT_GE(packed, 0);
    EXPECT_EQ(archive.AddFileFromDisk(source.c_str(), 0), -1); // same name
    EXPECT_EQ(archive.AddFileFromDisk(Path("missing").c_str(), 0), -1);
    EXPECT_EQ(archive.AddFileFromDisk(Path("Data").c_str(), 0), -1);
    EXPECT_EQ(archive.AddFileFromDisk("", 0), -1);
    // The refused additions above, a repeated name, a missing file, a folder and an empty path,
    // must not leave half-made records.
    ASSERT_EQ(archive.GetNumFiles(), 1u);

    // The copy has a name of its own, so the same bytes can be added again, this time stored
    // without compression.
    fs::copy_file(source, Path("Data/Copy.DDS"));
    const int stored = archive.AddFileFromDisk(Path("Data/Copy.DDS").c_str(), 0);
    ASSERT_GE(stored, 0);
    ASSERT_TRUE(archive.Close());

    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    // The record is named after the whole path as it was given, not after the file name alone, so
    // the same path also finds it.
    EXPECT_EQ(archive.GetFileName(packed), Archive::NormalizeName(source.c_str()));
    EXPECT_EQ(archive.FindFile(source.c_str()), packed);
    const Archive::FileEntry& entry = archive.GetFileEntry(packed);
    EXPECT_EQ(MakeFileTime(entry.timeLow, entry.timeHigh), expectedTime);
    EXPECT_TRUE(entry.IsCompressed());
    EXPECT_EQ(entry.GetBlockCount(), 2u);
    EXPECT_EQ(entry.checksum, Adler(data));
    EXPECT_EQ(ReadWhole(archive, packed), data);
    EXPECT_FALSE(archive.GetFileEntry(stored).IsCompressed());
    EXPECT_EQ(ReadWhole(archive, stored), data);
}

// A reader's block buffer keeps serving the right bytes while the writer
// changes the records around it: an appended record leaves the held block
// as it was, a record that takes over a removed one's index is never served
// the removed one's block.
TEST_F(ArchiveTest, BlockBuffersFollowRecordChangesWhileWriting)
{
    const Bytes first = MakeData(2 * kBlock, 21), second = MakeData(2 * kBlock, 22), appended = MakeData(500, 23);
    Archive archive;
    ASSERT_TRUE(archive.Open(Path("buffers.arc").c_str(), Archive::FileMode::ReadWrite));
    ASSERT_EQ(archive.AddFileFromMemory("packed.bin", first.data(), static_cast<unsigned>(first.size()), 6), 0);
    Archive::BlockBuffer blocks;
    Bytes slice(32);
    // Uses the one shared buffer for each read and returns a copy of the slice, so a later read
    // does not change a value already taken.
    auto readSlice = [&](int index, unsigned offset) {
        EXPECT_TRUE(archive.ReadFromFile(index, slice.data(), offset, static_cast<unsigned>(slice.size()), &blocks));
        return slice;
    };
    auto sliceOf = [&](const Bytes& data, unsigned offset) {
        return Bytes(data.begin() + offset, data.begin() + offset + static_cast<long>(slice.size()));
    };
    EXPECT_EQ(readSlice(0, 100), sliceOf(first, 100));
    ASSERT_EQ(blocks.blockIndex, 0);

    // The append changes the tables while block 0 is held. The next read must still give the right
    // bytes of the first file.
    ASSERT_EQ(archive.AddFileFromMemory("appended.bin", appended.data(), static_cast<unsigned>(appended.size()), 0), 1);
    EXPECT_EQ(readSlice(0, 200), sliceOf(first, 200));

    ASSERT_TRUE(archive.RemoveFile(0));
    // The new file takes index 0, and the buffer still holds block 0 of the old one. Record and
    // block number both match, so something else has to tell the two apart; a stale block would
    // return bytes of the first file.
    ASSERT_EQ(archive.AddFileFromMemory("other.bin", second.data(), static_cast<unsigned>(second.size()), 6), 0);
    EXPECT_EQ(readSlice(0, 100), sliceOf(second, 100));
    EXPECT_EQ(readSlice(0, kBlock + 7), sliceOf(second, kBlock + 7));
}

// Names longer than the usual stack room are normalized and found the same
// way, and a second one of the same name is refused.
TEST_F(ArchiveTest, LongNamesAreNormalizedLikeShortOnes)
{
    // With 300 characters for the folder alone, the name has to take the path for long names.
    const std::string folder(300, 'D');
    const unsigned char byte = 3;
    Archive archive;
    ASSERT_TRUE(archive.Open(Path("long.arc").c_str(), Archive::FileMode::ReadWrite));
    // The leading ".\" must go, the backslash must become "/" and capitals must become small, as
    // with a short name.
    const int index = archive.AddFileFromMemory((".\\" + folder + "\\File.TXT").c_str(), &byte, 1, 0);
    ASSERT_EQ(index, 0);
    const std::string normalized = std::string(300, 'd') + "/file.txt";
    EXPECT_EQ(archive.GetFileName(index), normalized);
    EXPECT_EQ(archive.FindFile(("/" + normalized).c_str()), index);
    EXPECT_EQ(archive.AddFileFromMemory((folder + "/file.txt").c_str(), &byte, 1, 0), -1);
}

// Many small files are gathered before they reach the disk: they read back
// while the archive is still open, also after a large file that goes
// straight to the disk, and from the file once it is closed.
TEST_F(ArchiveTest, ManySmallAdditionsReadBackBeforeAndAfterClosing)
{
    std::vector<Sample> samples;
    for (int i = 0; i < 5000; ++i) {
        // Sizes run from 300 to 306, except for one file of 200000 in the middle, so small files
        // are written both before and after the large one.
        const size_t size = i == 2500 ? 200000 : 300 + i % 7;
        // Five files, 999, 1999 and so on to 4999, are compressed; the rest are stored.
        samples.push_back({"small/" + std::to_string(i) + ".dat", MakeData(size, static_cast<uint32_t>(i)),
                           i % 1000 == 999 ? 6 : 0});
    }
    const std::string path = Path("small.arc");
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::ReadWrite));
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        ASSERT_EQ(archive.AddFileFromMemory(sample.name.c_str(), sample.data.data(),
                                            static_cast<unsigned>(sample.data.size()), sample.level),
                  static_cast<int>(i));
    }
    // Samples every seventh file while the writer is open, when bytes may still be gathered in
    // memory. Neither 2500 nor 4999 is a multiple of 7, so the large file and the last one are
    // read separately below.
    for (size_t i = 0; i < samples.size(); i += 7)
        ASSERT_EQ(ReadWhole(archive, static_cast<int>(i)), samples[i].data) << i;
    ASSERT_EQ(ReadWhole(archive, 2500), samples[2500].data);
    ASSERT_EQ(ReadWhole(archive, 4999), samples[4999].data);
    ASSERT_TRUE(archive.Close());

    Archive reader;
    ASSERT_TRUE(reader.Open(path.c_str(), Archive::FileMode::Read));
    ASSERT_EQ(reader.GetNumFiles(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(ReadWhole(reader, static_cast<int>(i)), samples[i].data) << i;
}

// A file-size limit makes the system refuse the gathered bytes: the failure
// is not lost, closing reports it.
TEST_F(ArchiveTest, AWriteTheSystemRefusesFailsTheClose)
{
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the archive can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    // Only the soft limit is lowered, so the old value can be set again afterwards. The 1000 files
    // of 300 bytes come to 300000 bytes, well over these 65536.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    const std::string path = Path("limited.arc");
    const Bytes data = MakeData(300, 1);
    Archive archive;
    bool opened = archive.Open(path.c_str(), Archive::FileMode::ReadWrite);
    int added = 0;
    // Single additions may succeed or fail, depending on when the gathered bytes are written, so
    // they are counted and not checked one by one.
    for (int i = 0; opened && i < 1000; ++i)
        added += archive.AddFileFromMemory(("f" + std::to_string(i)).c_str(), data.data(), 300, 0) >= 0;
    // Kept in a variable so that the limit and the signal handler are restored before the checks;
    // a failed ASSERT returns at once and would leave both in force for later tests.
    const bool closed = archive.Close();

    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(opened);
    EXPECT_GT(added, 0);
    EXPECT_FALSE(closed);
}

TEST(ArchiveFileTimeTest, ConvertsBetweenUnixAndFileTimes)
{
    // File times count steps of 100 ns from 1601, which lies 11644473600 seconds before the Unix
    // epoch; that moment gives 0. One second and 199 ns add 10000000 + 1 steps to the epoch's
    // value.
    const struct
    {
        int64_t seconds;
        uint32_t nanoseconds;
        uint64_t fileTime;
    } cases[] = {
        {0, 0, 116444736000000000ULL},
        {1000000000, 500000000, 126444736005000000ULL},
        {-11644473600LL, 0, 0},
        {1, 199, 116444736010000001ULL}, // below 100 ns is dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnixTimeToFileTime(c.seconds, c.nanoseconds), c.fileTime) << c.seconds;
        int64_t seconds = 0;
        uint32_t nanoseconds = 0;
        FileTimeToUnixTime(c.fileTime, seconds, nanoseconds);
        EXPECT_EQ(seconds, c.seconds);
        // The way back can only return whole steps: 199 ns comes back as 100.
        EXPECT_EQ(nanoseconds, c.nanoseconds / 100 * 100);
    }
    // One second before 1601 cannot be expressed and gives 0 instead of wrapping to a huge time.
    EXPECT_EQ(UnixTimeToFileTime(-11644473601LL, 0), 0u);
    EXPECT_EQ(FileTimeLow(0x0123456789ABCDEFULL), 0x89ABCDEFu);
    EXPECT_EQ(FileTimeHigh(0x0123456789ABCDEFULL), 0x01234567u);
}

TEST_F(ArchiveTest, ThreadsReadOneArchiveAtOnce)
{
    const std::vector<Sample> samples = StandardSamples();
    const std::string path = WriteArchive("threads.arc", samples);
    Archive archive;
    ASSERT_TRUE(archive.Open(path.c_str(), Archive::FileMode::Read));
    // One counter for each thread, so no two threads write the same element and no lock is needed.
    // They are compared after the threads are joined.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // The archive is shared, but each thread brings its own block buffer, since a read
            // changes the block held in it.
            Archive::BlockBuffer blocks;
            Bytes buffer(3000);
            // A different start for each thread gives different sequences of files and offsets,
            // the same on each run.
            uint32_t state = static_cast<uint32_t>(t) + 1;
            for (int i = 0; i < 300; ++i) {
                state = state * 1103515245u + 12345u;
                // Chooses among the first three samples. The fourth is empty, and the remainder by
                // its size two lines below would divide by zero.
                const int index = (state >> 16) % 3;
                const Bytes& data = samples[index].data;
                const unsigned offset = (state >> 4) % static_cast<unsigned>(data.size());
                // Cut to what is left of the file, so that the comparison stays within the
                // sample's data.
                const unsigned count = std::min<unsigned>(3000, static_cast<unsigned>(data.size()) - offset);
                if (!archive.ReadFromFile(index, buffer.data(), offset, count, &blocks)
                    || !std::equal(buffer.begin(), buffer.begin() + count, data.begin() + offset))
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace GAME
