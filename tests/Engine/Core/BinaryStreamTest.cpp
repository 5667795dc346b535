/*
 * Pins down the byte format shared by the binary writers and the reader, and how they behave when
 * room, bytes or a file run out. A hand-built byte vector is the reference that writers must
 * produce and the reader must consume, so a format change shows up even if both sides change
 * together. Other tests cover chunk lengths filled in on closing, buffer growth and block-wise
 * output. The last group lays a write cursor over a writer: it holds the writer's position until
 * closed or destroyed, and the writer must not be used in between.
 */
#include <concepts>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Math/Coords.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Files/File.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& bytes, std::initializer_list<uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Shifts take out the low byte first, so the result does not depend on the host's byte order:
// 0x04030201 is appended as 01 02 03 04.
void AppendUInt32(Bytes& bytes, uint32_t value)
{
    Append(bytes, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                   static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

// One value of every encoding, written through either writer.
template <typename Writer>
void WriteEveryEncoding(Writer& writer)
{
    // The order of these calls is matched by ExpectedEveryEncoding and by the reads in
    // ReaderReadsBackEveryEncoding. A value added here has to be added in both places.
    writer.WriteUInt8(0xAB);
    writer.WriteUInt16(0x1234);
    writer.WriteUInt32(0xDEADBEEF);
    writer.WriteInt32(-2);
    writer.WriteFloat(1.0f);
    writer.WriteBool(true);
    writer.WriteBool(false);
    writer.WriteVec3(Vec3(1.0f, -2.0f, 0.5f));
    writer.WriteCoords(Coords(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(2, 3, 4)));
    writer.WriteUniqueId(UniqueId(1, 2, 3, 0x04030201));
    writer.WriteString("hi");
    // Each of the three characters fits one UTF-16 unit, so the stored length is 3.
    writer.WriteWideString(u"A\u00e9\u4e2d");
}

// Spells out the bytes of WriteEveryEncoding without using a writer, 115 in total. Tests that
// append to a stream add their own bytes to this size.
Bytes ExpectedEveryEncoding()
{
    Bytes bytes;
    // One byte for 0xAB, then 0x1234 as 34 12, 0xDEADBEEF as EF BE AD DE, and -2 in two's
    // complement as FE FF FF FF.
    Append(bytes, {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF, 0xFF});
    AppendUInt32(bytes, 0x3F800000); // 1.0f
    // A bool takes a whole 32-bit word, 1 for true and 0 for false.
    AppendUInt32(bytes, 1);
    AppendUInt32(bytes, 0);
    for (uint32_t bits : {0x3F800000u, 0xC0000000u, 0x3F000000u}) {
        AppendUInt32(bytes, bits);
    }
    // The three axes come first and the origin last, twelve floats with no padding between them.
    const float coords[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4};
    for (float value : coords) {
        uint32_t bits;
        // Copying the bytes yields the float's bit pattern; reading it through a cast pointer
        // would break the aliasing rules.
        std::memcpy(&bits, &value, 4);
        AppendUInt32(bytes, bits);
    }
    for (uint32_t word : {1u, 2u, 3u, 0x04030201u}) {
        AppendUInt32(bytes, word);
    }
    // Strings carry a length word and no terminator.
    AppendUInt32(bytes, 2);
    Append(bytes, {'h', 'i'});
    // The length counts 16-bit units, not bytes: 3 here, followed by 6 bytes. The last unit,
    // 0x4E2D, is stored as 2D 4E.
    AppendUInt32(bytes, 3);
    Append(bytes, {0x41, 0x00, 0xE9, 0x00, 0x2D, 0x4E});
    return bytes;
}

TEST(BinaryStreamTest, BothWritersProduceTheSameLittleEndianEncodings)
{
    const Bytes expected = ExpectedEveryEncoding();

    // Room for 4 bytes makes the 115-byte stream outgrow its buffer along the way.
    BinaryWriter memory(4);
    WriteEveryEncoding(memory);
    EXPECT_TRUE(memory.IsValid());
    EXPECT_EQ(memory.GetBytes(), expected);
    EXPECT_EQ(memory.GetSize(), expected.size());

    // Block sizes that split values across blocks, and one that holds it all.
    for (uint32_t blockSize : {1u, 3u, 7u, 1024u}) {
        // With a block size of 1 each multi-byte value is spread over several blocks, while 1024
        // keeps the stream in a single one.
        ChunkedBinaryWriter chunked(blockSize);
        WriteEveryEncoding(chunked);
        EXPECT_EQ(chunked.GetBytes(), expected) << "block size " << blockSize;
        EXPECT_EQ(chunked.GetPosition(), expected.size());
    }
}

TEST(BinaryStreamTest, ReaderReadsBackEveryEncoding)
{
    const Bytes bytes = ExpectedEveryEncoding();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));

    EXPECT_EQ(reader.ReadUInt8(), 0xAB);
    EXPECT_EQ(reader.ReadUInt16(), 0x1234);
    EXPECT_EQ(reader.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadFloat(), 1.0f);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_EQ(reader.ReadVec3(), Vec3(1.0f, -2.0f, 0.5f));
    // Two of the four vectors are compared. A wrong size for the axes would still show, because
    // the origin and what follows would be read from the wrong offset.
    const Coords coords = reader.ReadCoords();
    EXPECT_EQ(coords.zAxis, Vec3(0, 0, 1));
    EXPECT_EQ(coords.origin, Vec3(2, 3, 4));
    EXPECT_EQ(reader.ReadUniqueId(), UniqueId(1, 2, 3, 0x04030201));
    std::string text;
    EXPECT_TRUE(reader.ReadString(text));
    EXPECT_EQ(text, "hi");
    std::u16string wide;
    EXPECT_TRUE(reader.ReadWideString(wide));
    EXPECT_EQ(wide, u"A\u00e9\u4e2d");
    // Being exactly at the end shows that the reads consumed as many bytes as the encodings hold.
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_TRUE(reader.IsValid());
}

TEST(BinaryStreamTest, ReadBoolTreatsAnyNonzeroWordAsTrue)
{
    // As a little-endian word this is 0x80000000. The set bit sits in the last byte, so a read
    // that looked at the first byte alone would return false.
    const uint8_t bytes[] = {0, 0, 0, 0x80};
    BinaryReader reader(bytes, sizeof bytes);
    EXPECT_TRUE(reader.ReadBool());
}

// Needs a fresh writer, since the whole stream is compared at the end. It leaves the writer
// invalid through its final EndChunk, so the caller cannot go on using it.
template <typename Writer>
void ExpectChunkFraming(Writer& writer)
{
    // An empty chunk is still 8 bytes: the id word and a length of 0.
    writer.BeginChunk(5);
    EXPECT_TRUE(writer.EndChunk());

    writer.BeginChunk(6);
    for (uint32_t i = 0; i < 3; ++i) {
        writer.WriteUInt32(i);
    }
    EXPECT_TRUE(writer.EndChunk());

    // Chunk 7 starts at offset 28 and its body at 36; chunk 8 has its body at 44. The stream ends
    // at 48, which gives lengths of 48 - 44 = 4 for the inner chunk and 48 - 36 = 12 for the
    // outer. EndChunk closes the innermost open chunk first.
    writer.BeginChunk(7);
    writer.BeginChunk(8);
    writer.WriteUInt32(0xCAFEF00D);
    EXPECT_TRUE(writer.EndChunk());
    EXPECT_TRUE(writer.EndChunk());
    EXPECT_EQ(writer.GetOpenChunkCount(), 0u);

    Bytes expected;
    Append(expected, {5, 0, 0, 0, 0, 0, 0, 0});
    AppendUInt32(expected, 6);
    // Three 4-byte words make the body; the header's own 8 bytes are not counted.
    AppendUInt32(expected, 12);
    for (uint32_t i = 0; i < 3; ++i) {
        AppendUInt32(expected, i);
    }
    AppendUInt32(expected, 7);
    AppendUInt32(expected, 12); // the inner chunk's 8-byte header counts
    AppendUInt32(expected, 8);
    AppendUInt32(expected, 4);
    AppendUInt32(expected, 0xCAFEF00D);
    EXPECT_EQ(writer.GetBytes(), expected);
    // Filling in a length overwrites in place: the stream does not grow.
    EXPECT_EQ(writer.GetPosition(), expected.size());

    // Closing a chunk that was never opened is a fault that spoils the output.
    EXPECT_FALSE(writer.EndChunk());
    EXPECT_FALSE(writer.IsValid());
}

TEST(BinaryStreamTest, ChunkLengthsCountTheBodyAfterTheLengthWord)
{
    BinaryWriter memory(8);
    ExpectChunkFraming(memory);
    // Blocks of 3 bytes split the length words: the first one covers offsets 4 to 7 and so lies in
    // the second and third block. Filling it in later has to cross that boundary.
    for (uint32_t blockSize : {3u, 64u}) {
        SCOPED_TRACE(blockSize);
        ChunkedBinaryWriter chunked(blockSize);
        ExpectChunkFraming(chunked);
    }
}

TEST(BinaryStreamTest, MemoryWriterGrowsByTenTimesTheOverflowingWrite)
{
    BinaryWriter writer(16);
    const uint8_t twenty[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    writer.WriteBytes(twenty, sizeof twenty);
    // The 20 bytes do not fit into 16, so the capacity rises by 10 * 20 = 200 to 216.
    EXPECT_EQ(writer.GetCapacity(), 16u + 200u);
    EXPECT_EQ(writer.GetSize(), 20u);

    // Overwriting after moving back neither grows nor lengthens the stream.
    writer.SetPosition(0);
    writer.WriteUInt32(0);
    EXPECT_EQ(writer.GetCapacity(), 216u);
    EXPECT_EQ(writer.GetSize(), 20u);
    EXPECT_EQ(writer.GetPosition(), 4u);
    const Bytes bytes = writer.GetBytes();
    // Byte 3 is the last one overwritten with zero; byte 4 still holds the 5 from the first write.
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 5);
}

TEST(BinaryStreamTest, MemoryWriterGrowsEnoughForAWriteFarPastTheEnd)
{
    BinaryWriter writer(4);
    writer.WriteUInt8(0x11);
    // Ten times a 1-byte write would not reach offset 100; the gap reads as zeros.
    writer.SetPosition(100);
    writer.WriteUInt8(0x22);
    ASSERT_TRUE(writer.IsValid());
    ASSERT_EQ(writer.GetSize(), 101u);
    // Growth by the usual rule would end at 4 + 10 = 14. The bound is a minimum, so the exact
    // capacity chosen for such a jump is left open.
    EXPECT_GE(writer.GetCapacity(), 101u);
    const Bytes bytes = writer.GetBytes();
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[50], 0);
    EXPECT_EQ(bytes[100], 0x22);
}

TEST(BinaryStreamTest, WriterOverACallersBufferNeverWritesPastItsCapacity)
{
    uint8_t storage[16];
    // The array is twice as large as the capacity given to the writer. An overrun would therefore
    // change a 0xEE in the upper half instead of hitting foreign memory.
    std::memset(storage, 0xEE, sizeof storage);
    BinaryWriter writer(storage, 8);
    writer.WriteUInt32(0x04030201);
    // While the data fits, the writer works directly in the caller's memory.
    EXPECT_EQ(writer.GetBuffer(), storage);
    EXPECT_EQ(storage[0], 0x01);

    writer.WriteUInt32(5);
    writer.WriteUInt32(6); // needs room beyond the caller's 8 bytes
    ASSERT_TRUE(writer.IsValid());
    // After growing, the writer has moved to a different buffer. The first two words must have
    // been carried over, as the comparison below checks.
    EXPECT_NE(writer.GetBuffer(), storage);
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(storage[i], 0xEE) << i;
    }
    Bytes expected;
    for (uint32_t value : {0x04030201u, 5u, 6u}) {
        AppendUInt32(expected, value);
    }
    EXPECT_EQ(writer.GetBytes(), expected);
}

TEST(BinaryStreamTest, WriterWithoutDestinationWritesNothing)
{
    // A null destination makes the writer invalid even though a capacity of 64 is stated. Later
    // calls, including chunk calls, must leave the size at 0.
    BinaryWriter writer(nullptr, 64);
    writer.WriteUInt32(1);
    writer.BeginChunk(2);
    writer.EndChunk();
    EXPECT_FALSE(writer.IsValid());
    EXPECT_EQ(writer.GetSize(), 0u);
}

using BinaryStreamFileTest = TempFolderTest;

TEST_F(BinaryStreamFileTest, FileWriterCreatesFoldersAndFillsInChunkLengths)
{
    // Backslashes separate folders as well as slashes.
    const std::string path = folder.Path("saves\\slot1/level.bin");
    {
        // The inner scope ends the writer before the file is looked at and read back.
        BinaryWriter writer(path);
        ASSERT_TRUE(writer.IsFileMode());
        writer.BeginChunk(3);
        writer.WriteString("abc");
        EXPECT_TRUE(writer.EndChunk());
        writer.WriteUInt8(9);
        // Id 4, length 4, string length 4, three characters and one byte make 16. Filling in the
        // chunk length must bring the position back to the end, or the 9 would land elsewhere.
        EXPECT_EQ(writer.GetPosition(), 16u);
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path("saves/slot1/level.bin")));

    BinaryReader reader(path);
    ASSERT_TRUE(reader.IsValid());
    ASSERT_EQ(reader.GetSize(), 16u);
    EXPECT_EQ(reader.ReadUInt32(), 3u);
    // The chunk body is the string's length word plus its three characters, 4 + 3 = 7.
    EXPECT_EQ(reader.ReadUInt32(), 7u);
    std::string text;
    EXPECT_TRUE(reader.ReadString(text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(reader.ReadUInt8(), 9);
}

TEST_F(BinaryStreamFileTest, UnopenableFilesGiveAnInvalidWriterAndAFailedEmptyReader)
{
    BinaryWriter writer(folder.Root().string()); // a folder cannot be opened as a file
    writer.WriteUInt32(1);
    EXPECT_FALSE(writer.IsValid());
    EXPECT_EQ(writer.GetSize(), 0u);

    BinaryReader reader(folder.Path("missing.bin"));
    EXPECT_FALSE(reader.IsValid());
    EXPECT_EQ(reader.GetSize(), 0u);
    // A reader without a file behaves like one that ran past its end and returns zero.
    EXPECT_EQ(reader.ReadUInt32(), 0u);
}

TEST_F(BinaryStreamFileTest, ChunkedWriterWritesItsBlocksToAFile)
{
    // The stream is 4 + 4 + 4 + 6 = 18 bytes, so it fills four blocks of 4 and leaves 2 bytes in a
    // fifth. The target folder does not exist in the path's parent beforehand and is not created
    // by the test.
    ChunkedBinaryWriter writer(4);
    writer.BeginChunk(1);
    writer.WriteString("blocks");
    writer.EndChunk();
    const std::string path = folder.Path("world/map.bin");
    ASSERT_TRUE(writer.WriteToPath(path));

    BinaryReader reader(path);
    // The sizes have to agree before memcmp, which would otherwise run past the shorter of the
    // two.
    ASSERT_EQ(reader.GetSize(), writer.GetSize());
    EXPECT_EQ(std::memcmp(reader.GetData(), writer.GetBytes().data(), reader.GetSize()), 0);
}

// What a positioned file write receives, for WriteToFile.
struct RecordingFile {
    struct Slice {
        uint32_t offset;
        uint32_t length;
    };
    // Keeps the place and length of a write but drops its bytes, and reports success, so no
    // failure of the file cuts WriteToFile short.
    bool Write(uint32_t offset, const void*, uint32_t length)
    {
        slices.push_back({offset, length});
        return true;
    }
    std::vector<Slice> slices;
};

// Saves hand their blocks to a file opened through the file system.
static_assert(requires(const ChunkedBinaryWriter& writer, File& file) {
    { writer.WriteToFile(file) } -> std::same_as<bool>;
});

TEST(BinaryStreamTest, ChunkedWriterHandsOnWholeBlocksThenTheUsedPartOfTheLast)
{
    struct Case {
        uint32_t blockSize;
        uint32_t bytes;
        size_t blocks;
        // Expected length of each write in order. With blocks of 8, 9 bytes give a write of 8 at
        // offset 0 and one of 1 at offset 8.
        std::vector<uint32_t> lengths;
    };
    const Case cases[] = {
        {8, 0, 0, {}},
        {8, 7, 1, {7}},
        {8, 8, 1, {8}}, // exactly full: no further block
        {8, 9, 2, {8, 1}},
        {8, 24, 3, {8, 8, 8}},
        {1048576, 1048576, 1, {1048576}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockSize << " / " << c.bytes);
        ChunkedBinaryWriter writer(c.blockSize);
        // The content is irrelevant, since RecordingFile ignores it. In the case of 0 bytes the
        // vector is empty, and the write must not create a block.
        const Bytes bytes(c.bytes, 0x5A);
        writer.Write(bytes.data(), c.bytes);
        EXPECT_EQ(writer.GetBlockCount(), c.blocks);

        RecordingFile file;
        EXPECT_TRUE(writer.WriteToFile(file));
        // Stops the test on a wrong count, because the loop below indexes slices by the expected
        // one.
        ASSERT_EQ(file.slices.size(), c.lengths.size());
        for (size_t k = 0; k < c.lengths.size(); ++k) {
            EXPECT_EQ(file.slices[k].offset, k * c.blockSize);
            EXPECT_EQ(file.slices[k].length, c.lengths[k]);
        }
    }
}

TEST(BinaryStreamTest, ChunkedWriterWithoutBlockSizeWritesNothing)
{
    // A block size of 0 makes the writer invalid from the start. WriteToFile then reports failure
    // without touching the file.
    ChunkedBinaryWriter writer(0);
    writer.WriteUInt32(1);
    EXPECT_FALSE(writer.IsValid());
    EXPECT_EQ(writer.GetSize(), 0u);
    RecordingFile file;
    EXPECT_FALSE(writer.WriteToFile(file));
    EXPECT_TRUE(file.slices.empty());
}

TEST(BinaryStreamTest, ReadsPastTheEndFailStickilyAndReturnZeros)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    BinaryReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadUInt32(), 0x04030201u);

    EXPECT_EQ(reader.ReadUInt32(), 0u); // only 2 bytes left
    EXPECT_TRUE(reader.Failed());
    // A failed read consumes nothing: the cursor stays behind the first word.
    EXPECT_EQ(reader.GetPosition(), 4u);
    // Once failed, even reads that would fit return zeros.
    EXPECT_EQ(reader.ReadUInt8(), 0u);
    EXPECT_EQ(reader.GetPosition(), 4u);
    // Two bytes do remain, yet a failed reader answers no.
    EXPECT_FALSE(reader.CanRead(1));
}

TEST(BinaryStreamTest, EveryKindOfReadIsBounded)
{
    // Eleven bytes are one short of a Vec3. As they are all zero, a zero result alone would prove
    // little; the checks of Failed and of the position in the loop carry the test.
    const uint8_t bytes[11] = {};
    struct Case {
        const char* name;
        uint32_t start; // where the read begins; 11 - start bytes remain
        bool (*read)(BinaryReader&);
    };
    const Case cases[] = {
        {"uint8", 11, [](BinaryReader& r) { return r.ReadUInt8() == 0; }},
        {"uint16", 10, [](BinaryReader& r) { return r.ReadUInt16() == 0; }},
        {"float", 8, [](BinaryReader& r) { return r.ReadFloat() == 0.0f; }},
        {"vec3", 0, [](BinaryReader& r) { return r.ReadVec3() == Vec3(); }},
        {"coords", 0, [](BinaryReader& r) { return r.ReadCoords().origin == Vec3(); }},
        {"unique id", 0, [](BinaryReader& r) { return r.ReadUniqueId().IsNull(); }},
        {"skip", 0, [](BinaryReader& r) { return !r.Skip(12); }},
        {"seek", 0, [](BinaryReader& r) { return !r.SetPosition(12); }},
        {"bytes", 0, [](BinaryReader& r) {
             // Filled with 0xFF beforehand, so the zeros found afterwards show that a refused
             // ReadBytes clears the output.
             uint8_t out[12];
             std::memset(out, 0xFF, sizeof out);
             return !r.ReadBytes(out, sizeof out) && out[0] == 0 && out[11] == 0;
         }},
        {"sub-reader", 1, [](BinaryReader& r) {
             // From offset 1 there are 10 bytes left, one fewer than asked for. The sub-reader
             // comes back failed and empty, and the loop checks that the parent has failed as
             // well.
             BinaryReader sub = r.ReadSubReader(11);
             return sub.Failed() && sub.GetSize() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReader reader(bytes, sizeof bytes);
        // A start of 11 is the end of the data and still a valid position.
        ASSERT_TRUE(reader.SetPosition(c.start));
        EXPECT_TRUE(c.read(reader));
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(reader.GetPosition(), c.start);
    }

    // Reaching exactly the end is fine.
    BinaryReader reader(bytes, sizeof bytes);
    // Skipping and seeking may both land on the end; failure begins one byte further, as the cases
    // with 12 show.
    EXPECT_TRUE(reader.Skip(11));
    EXPECT_TRUE(reader.SetPosition(11));
    EXPECT_TRUE(reader.IsValid());
}

TEST(BinaryStreamTest, StringReadsRefuseOverlongAndTruncatedLengths)
{
    struct Case {
        uint32_t length;    // the length word
        uint32_t available; // bytes after the length word
        bool ok;
    };
    // A string is refused for either of two reasons: its length exceeds the bytes left, or it
    // exceeds kMaxStringLength. The last case has enough bytes and fails on the limit alone.
    const Case cases[] = {
        {3, 3, true}, // ends exactly at the end of the block
        {0, 0, true},
        {4, 3, false},
        {0xFFFFFFFF, 3, false},
        {BinaryReader::kMaxStringLength, BinaryReader::kMaxStringLength, true},
        {BinaryReader::kMaxStringLength + 1, BinaryReader::kMaxStringLength + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " of " << c.available);
        Bytes bytes;
        AppendUInt32(bytes, c.length);
        bytes.resize(bytes.size() + c.available, 'x');
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // A previous value makes it visible whether a refused read touched the string.
        std::string text = "old";
        EXPECT_EQ(reader.ReadString(text), c.ok);
        // A refusal leaves the cursor just past the length word and the
        // string as it was; the caller decides whether to go on.
        EXPECT_TRUE(reader.IsValid());
        // For a length of 3 the cursor ends at 4 + 3 = 7; for a refused length of 4 with 3 bytes
        // there it stays at 4.
        EXPECT_EQ(reader.GetPosition(), 4u + (c.ok ? c.length : 0u));
        EXPECT_EQ(text, c.ok ? std::string(c.length, 'x') : std::string("old"));
    }

    // A length word that is not all there fails the reader.
    const uint8_t partial[] = {1, 0};
    // Two bytes cannot supply the length word itself. That is a read past the end, so unlike a
    // refused length it makes the reader invalid.
    BinaryReader cut(partial, sizeof partial);
    std::string text = "old";
    EXPECT_FALSE(cut.ReadString(text));
    EXPECT_FALSE(cut.IsValid());
    EXPECT_EQ(text, "old");
}

TEST(BinaryStreamTest, WideStringReadsCountUnitsOfTwoBytes)
{
    Bytes bytes;
    AppendUInt32(bytes, 2);
    // Two units need 4 bytes and 3 are there. A check that compared the unit count with the byte
    // count would let this through.
    Append(bytes, {'a', 0, 'b'}); // one byte short of two units
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::u16string text;
    EXPECT_FALSE(reader.ReadWideString(text));
    EXPECT_EQ(reader.GetPosition(), 4u);

    bytes.push_back(0);
    // push_back may move the vector's storage, so a new reader is made from the current pointer
    // and size.
    BinaryReader whole(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(whole.ReadWideString(text));
    EXPECT_EQ(text, u"ab");
    EXPECT_TRUE(whole.IsAtEnd());
}

TEST(BinaryStreamTest, SubReaderConfinesAParserToItsChunk)
{
    BinaryWriter writer(64);
    writer.BeginChunk(10);
    writer.WriteUInt32(111);
    writer.EndChunk();
    writer.WriteUInt32(222); // follows the chunk
    // Four words: id 10, length 4, the body 111, and 222 after the chunk.
    const Bytes bytes = writer.GetBytes();

    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(reader.ReadUInt32(), 10u);
    // The argument is evaluated first, so the length word is consumed before the sub-reader is cut
    // out at the cursor.
    BinaryReader body = reader.ReadSubReader(reader.ReadUInt32());
    EXPECT_EQ(body.GetSize(), 4u);
    EXPECT_EQ(body.ReadUInt32(), 111u);
    EXPECT_EQ(body.ReadUInt32(), 0u); // the next chunk's bytes are out of reach
    EXPECT_TRUE(body.Failed());
    // The sub-reader's failure does not spread to its parent, which already stands behind the
    // chunk and reads on from there.
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.ReadUInt32(), 222u);
}

TEST(BinaryStreamTest, ElementCountsAreCheckedWithoutOverflow)
{
    const uint8_t bytes[16] = {};
    BinaryReader reader(bytes, sizeof bytes);
    // 4 * 4 = 16 bytes is exactly what is left; a fifth element would need 20.
    EXPECT_TRUE(reader.CanReadElements(4, 4));
    EXPECT_FALSE(reader.CanReadElements(5, 4));
    EXPECT_FALSE(reader.CanReadElements(0x40000001u, 4)); // wraps to 4 in 32 bits
    EXPECT_TRUE(reader.IsValid()); // asking is not reading
}

TEST(BinaryStreamTest, OwningReaderKeepsItsBytesWhenMoved)
{
    // The reader is built from a temporary vector, so it has to keep the bytes itself.
    BinaryReader first(Bytes{7, 0, 0, 0, 8, 0, 0, 0});
    EXPECT_EQ(first.ReadUInt32(), 7u);
    BinaryReader second(std::move(first));
    // The cursor moves along with the bytes: the second word is read, not the first again.
    EXPECT_EQ(second.ReadUInt32(), 8u);
    EXPECT_TRUE(second.IsAtEnd());
    EXPECT_EQ(first.GetSize(), 0u); // NOLINT(bugprone-use-after-move)
}

// The cursor against the writer it stands in for: the same bytes and the same
// growth, whatever room the writer starts with, with values split around the
// points where the room runs out.
TEST(BinaryWriteCursorTest, WritesWhatTheWriterWouldAndGrowsTheSameWay)
{
    const Bytes expected = ExpectedEveryEncoding();
    // A capacity of 5 leaves one byte after the leading word, so the cursor's first byte fits and
    // its 16-bit value does not. With 4096 the room never runs out.
    for (uint32_t capacity : {0u, 1u, 5u, 4096u}) {
        BinaryWriter direct(capacity);
        direct.WriteUInt32(7);
        WriteEveryEncoding(direct);

        BinaryWriter writer(capacity);
        writer.WriteUInt32(7);
        {
            // The scope ends the cursor before the writer is examined, as the writer gets its
            // position back at that point.
            BinaryWriteCursor cursor(writer);
            WriteEveryEncoding(cursor);
        }
        ASSERT_TRUE(writer.IsValid()) << capacity;
        EXPECT_EQ(writer.GetBytes(), direct.GetBytes()) << capacity;
        EXPECT_EQ(writer.GetSize(), 4 + expected.size()) << capacity;
        EXPECT_EQ(writer.GetPosition(), writer.GetSize()) << capacity;
        EXPECT_EQ(writer.GetCapacity(), direct.GetCapacity()) << capacity;

        // The writer carries on where the cursor stopped.
        writer.WriteUInt8(0x5A);
        EXPECT_EQ(writer.GetSize(), 5 + expected.size());
        EXPECT_EQ(writer.GetBytes().back(), 0x5A);
    }
}

TEST(BinaryWriteCursorTest, OverwritesAfterAMoveBackWithoutLengtheningTheStream)
{
    BinaryWriter writer(64);
    for (uint32_t value : {1u, 2u, 3u}) {
        writer.WriteUInt32(value);
    }
    writer.SetPosition(4);
    {
        BinaryWriteCursor cursor(writer);
        cursor.WriteUInt32(9);
    }
    // The position follows the cursor from 4 to 8, while the third value behind it remains part of
    // the stream.
    EXPECT_EQ(writer.GetPosition(), 8u);
    Bytes expected;
    for (uint32_t value : {1u, 9u, 3u}) {
        AppendUInt32(expected, value);
    }
    EXPECT_EQ(writer.GetBytes(), expected);
}

TEST(BinaryWriteCursorTest, AValueWrittenOverEarlierBytesChangesOnlyItsOwn)
{
    // Each value is written at offset 1 of 00 01 02 ... 07, through the writer
    // and through a cursor; the bytes after it stay as they were.
    const struct
    {
        const char* name;
        // Both BinaryWriter and BinaryWriteCursor can be passed as their BinaryEncoder, so each
        // case states the same call once for either route.
        void (*write)(BinaryEncoder<BinaryWriter>&);
        void (*cursorWrite)(BinaryEncoder<BinaryWriteCursor>&);
        Bytes expected;
    } cases[] = {
        {"a byte", [](BinaryEncoder<BinaryWriter>& w) { w.WriteUInt8(0xAA); },
         [](BinaryEncoder<BinaryWriteCursor>& w) { w.WriteUInt8(0xAA); }, {0, 0xAA, 2, 3, 4, 5, 6, 7}},
        {"a 16-bit value", [](BinaryEncoder<BinaryWriter>& w) { w.WriteUInt16(0xBBAA); },
         [](BinaryEncoder<BinaryWriteCursor>& w) { w.WriteUInt16(0xBBAA); }, {0, 0xAA, 0xBB, 3, 4, 5, 6, 7}},
        {"a 32-bit value", [](BinaryEncoder<BinaryWriter>& w) { w.WriteUInt32(0xDDCCBBAA); },
         [](BinaryEncoder<BinaryWriteCursor>& w) { w.WriteUInt32(0xDDCCBBAA); },
         {0, 0xAA, 0xBB, 0xCC, 0xDD, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        for (const bool throughCursor : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughCursor ? " through a cursor" : " through the writer"));
            BinaryWriter writer(64);
            for (uint8_t byte = 0; byte < 8; ++byte)
                writer.WriteUInt8(byte);
            writer.SetPosition(1);
            if (throughCursor) {
                BinaryWriteCursor cursor(writer);
                c.cursorWrite(cursor);
            } else {
                c.write(writer);
            }
            // The write ends inside the eight existing bytes, so the size must not change. A store
            // wider than the value would show in the bytes behind it.
            EXPECT_EQ(writer.GetSize(), 8u);
            EXPECT_EQ(writer.GetBytes(), c.expected);
        }
    }
}

TEST(BinaryWriteCursorTest, LeavesACallersBufferAloneBeyondItsCapacity)
{
    uint8_t storage[16];
    std::memset(storage, 0xEE, sizeof storage);
    // Four bytes and one byte fit into 6. The 16-bit value needs offsets 5 and 6, of which the
    // caller's buffer has the first alone, so the writer has to grow.
    BinaryWriter writer(storage, 6);
    {
        BinaryWriteCursor cursor(writer);
        cursor.WriteUInt32(0x04030201);
        cursor.WriteUInt8(5); // a byte is stored as two inside the room: one byte short of it here
        cursor.WriteUInt16(0x0706);
    }
    ASSERT_TRUE(writer.IsValid());
    EXPECT_NE(writer.GetBuffer(), storage);
    for (int i = 6; i < 16; ++i) {
        EXPECT_EQ(storage[i], 0xEE) << i;
    }
    EXPECT_EQ(writer.GetBytes(), (Bytes{1, 2, 3, 4, 5, 6, 7}));
}

// Using the writer while a cursor holds its position cannot land the bytes in
// the right place: the writer fails instead, and keeps what came before.
TEST(BinaryWriteCursorTest, TheWriterFailsWhenUsedBehindAnOpenCursor)
{
    using Misuse = void (*)(BinaryWriter&);
    // Each entry touches the writer while the first cursor is open. The last one opens and ends a
    // second cursor in the meantime.
    const Misuse misuses[] = {
        [](BinaryWriter& writer) { writer.WriteUInt32(1); },
        [](BinaryWriter& writer) { writer.WriteBytes("ab", 2); },
        [](BinaryWriter& writer) { writer.SetPosition(0); },
        [](BinaryWriter& writer) { writer.BeginChunk(3); },
        [](BinaryWriter& writer) { BinaryWriteCursor second(writer); second.WriteUInt32(2); },
    };
    for (size_t i = 0; i < std::size(misuses); ++i) {
        BinaryWriter writer(64);
        writer.WriteUInt32(0xAA);
        {
            BinaryWriteCursor cursor(writer);
            cursor.WriteUInt32(0xBB);
            misuses[i](writer);
            // Writing on through the first cursor must not make the writer valid again.
            cursor.WriteUInt32(0xCC);
        }
        EXPECT_FALSE(writer.IsValid()) << i;
        // At most the two words written before the misuse survive. Whether 0xBB is among them is
        // left open; the word written before the cursor opened has to be there.
        EXPECT_LE(writer.GetSize(), 8u) << i;
        const Bytes bytes = writer.GetBytes();
        ASSERT_GE(bytes.size(), 4u) << i;
        EXPECT_EQ(bytes[0], 0xAA) << i;
    }
}

TEST(BinaryWriteCursorTest, AClosedCursorWritesNothing)
{
    BinaryWriter writer(64);
    BinaryWriteCursor cursor(writer);
    cursor.WriteUInt32(1);
    cursor.Close();
    // Writes after Close are dropped without making the writer fail, and the writer can be used
    // directly again although the cursor still exists.
    cursor.WriteUInt32(2);
    cursor.WriteString("lost");
    EXPECT_TRUE(writer.IsValid());
    EXPECT_EQ(writer.GetSize(), 4u);
    writer.WriteUInt16(3);
    EXPECT_EQ(writer.GetBytes(), (Bytes{1, 0, 0, 0, 3, 0}));
}

TEST_F(BinaryStreamFileTest, CursorOverAFileWriterWritesThrough)
{
    const std::string path = folder.Path("cursor.bin");
    {
        BinaryWriter writer(path);
        writer.BeginChunk(4);
        {
            BinaryWriteCursor cursor(writer);
            cursor.WriteUInt8(1);
            cursor.WriteFloat(1.0f);
        }
        // The chunk header takes 8 bytes, the byte 1 and the float 4, which makes 13.
        EXPECT_EQ(writer.GetPosition(), 13u);
        EXPECT_TRUE(writer.EndChunk());
        EXPECT_TRUE(writer.Close());
    }
    // The length word is 1 + 4 = 5, and 1.0f, or 0x3F800000, ends the file as 00 00 80 3F.
    EXPECT_EQ(folder.ReadFile("cursor.bin"), (Bytes{4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0x80, 0x3F}));
}

} // namespace
} // namespace GAME
