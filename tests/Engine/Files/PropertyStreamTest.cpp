/*
 * Checks the keyed property format in both directions: the bytes a writer produces, the values a
 * reader restores from them, and how a reader copes with missing, extra or damaged data. Expected
 * bytes are put together by hand with Bytes and compared with the writer's buffer, or fed to a
 * reader through MemoryReader. SavedState runs one routine for writer and reader alike, so the key
 * order is the same both ways. The placement codec and the stream file system are shared by the
 * whole process, so a test that changes either must have it put back. The last group works in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Engine/Math/Coords.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Files/PlacementCodec.h"
#include "Engine/World/WorldCoords.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// Hand-built stream bytes.
struct Bytes
{
    std::vector<uint8_t> data;

    Bytes& U32(uint32_t value)
    {
        // Lowest byte first, whatever the host's own byte order: 0x100001 becomes 01 00 10 00.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& F32(float value)
    {
        uint32_t bits;
        // Copying the bits avoids a pointer cast that would break the aliasing rules; 1.5f is
        // 0x3FC00000 and so ends up as 00 00 C0 3F.
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    Bytes& Raw(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    // The length counts the characters and no terminator follows, so the key "v" takes 4 + 1 = 5
    // bytes.
    Bytes& Key(const std::string& key) { return U32(static_cast<uint32_t>(key.size())).Raw(key); }
    Bytes& Int(const std::string& key, uint32_t value) { return Key(key).U32(value); }
};

// Copies what has been written so far, with no Shutdown needed. It goes by the file length and not
// the write position, so after a Rewind the bytes behind the position are still included.
std::vector<uint8_t> WrittenBytes(const IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

// The reader is handed a bare pointer and a length. Pass a vector that outlives the reader and is
// not resized meanwhile; the tests keep theirs in a named local or in the case table.
IOStreamRead MemoryReader(const std::vector<uint8_t>& bytes)
{
    return IOStreamRead(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
}

// One value of every kind, named once for both directions.
struct SavedState
{
    int level = 0;
    unsigned gold = 0;
    float speed = 0.0f;
    // Starts as the opposite of the sample value, so a read that leaves it alone is noticed.
    bool alive = true;
    std::string name;
    std::u16string title;
    std::vector<unsigned> ids;
    UniqueId id;
    Coords coords;
    WorldCoords place;
    Name record;

    // The stream decides the direction: a writer takes the members' values, a reader fills them.
    // The order of the calls is the order in the data, and a reader does not search ahead for a
    // key, so moving a line here changes the format and the expected bytes below.
    void StreamProperties(IOStream* stream)
    {
        stream->BeginBlock();
        stream->StreamPropertyEx("level", level);
        stream->StreamPropertyEx("gold", gold);
        stream->StreamPropertyEx("speed", speed);
        stream->StreamPropertyEx("alive", alive);
        stream->StreamPropertyEx("name", name);
        stream->StreamPropertyEx("title", title);
        stream->StreamPropertyEx("ids", ids);
        stream->StreamPropertyEx("id", id);
        stream->StreamPropertyEx("coords", coords);
        stream->StreamPropertyEx("place", place);
        stream->StreamPropertyEx("record", record);
        stream->EndBlock();
    }
};

SavedState SampleState()
{
    // Each member gets a value that differs from its default where that can be seen in the bytes
    // or after reading back.
    SavedState state;
    state.level = 5;
    state.gold = 7;
    state.speed = 1.5f;
    state.alive = false;
    state.name = "ab";
    state.title = u"\u00e9";
    state.ids = {1, 2};
    // Four different words, because they are written in reverse order and equal ones would hide
    // that.
    state.id = UniqueId(1, 2, 3, 4);
    state.coords = Coords::FromOrigin(Vec3(1.0f, 2.0f, 3.0f));
    // The axes are a quarter turn about z and not the identity, so swapped or transposed axes
    // would change the bytes.
    state.place = WorldCoords(WorldVec3(nullptr, Vec3(4.0f, 5.0f, 6.0f)), Vec3(0.0f, 1.0f, 0.0f),
                              Vec3(-1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f));
    state.record = Name::Create("records/hero.dbr");
    return state;
}

TEST(PropertyStreamFormat, IntPropertyIsKeyThenValue)
{
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    int level = 5;
    stream.StreamPropertyEx("level", level);
    // 4 bytes of key length, 5 of key and 4 of value make 13; there is no type tag and no padding.
    const std::vector<uint8_t> expected = {5, 0, 0, 0, 'l', 'e', 'v', 'e', 'l', 5, 0, 0, 0};
    EXPECT_EQ(WrittenBytes(stream), expected);
}

TEST(PropertyStreamFormat, EveryKindIsWrittenByteExact)
{
    SavedState state = SampleState();
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    state.StreamProperties(&stream);

    Bytes expected;
    // A block marker is an ordinary int property with a fixed key and value, which is why the same
    // builder call can produce it.
    expected.Int("begin_block", 0xB01DFACE).Int("level", 5).Int("gold", 7);
    expected.Key("speed").F32(1.5f).Int("alive", 0);
    expected.Key("name").U32(2).Raw("ab");
    // The count is in UTF-16 units, one here, while the data takes two bytes. The length 2 must be
    // given, or the string would end before its zero byte.
    expected.Key("title").U32(1).Raw(std::string("\xe9\x00", 2));
    expected.Key("ids").U32(2).U32(1).U32(2);
    // UniqueId(1, 2, 3, 4) is stored last word first.
    expected.Key("id").U32(4).U32(3).U32(2).U32(1);
    expected.Key("coords");
    // Twelve floats: the three axes, here the identity, then the origin 1, 2, 3.
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 1.f, 2.f, 3.f})
        expected.F32(f);
    expected.Key("place");
    // The axes come before the position although the constructor takes the position first. With
    // the four words that follow, a placement takes 12 * 4 + 16 = 64 bytes.
    for (float f : {0.f, 1.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 4.f, 5.f, 6.f})
        expected.F32(f);
    expected.U32(0).U32(0).U32(0).U32(0); // no region
    expected.Key("record").Int("md5ChunkCount", 4);
    // A name is stored as its MD5, a count and then four keyed words, and not as its text.
    for (uint32_t word : state.record.GetMD5())
        expected.Int("md5Chunk", word);
    expected.Int("end_block", 0xDEADC0DE);

    EXPECT_EQ(WrittenBytes(stream), expected.data);
}

TEST(PropertyStreamFormat, ReadingRestoresEveryKind)
{
    SavedState written = SampleState();
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    written.StreamProperties(&writer);
    const std::vector<uint8_t> bytes = WrittenBytes(writer);

    SavedState read;
    read.ids = {9, 9, 9}; // replaced, not appended to
    IOStreamRead reader = MemoryReader(bytes);
    read.StreamProperties(&reader);

    EXPECT_FALSE(reader.HasMismatch());
    // Reaching the exact end shows that no property was read too short or too long.
    EXPECT_EQ(reader.GetPosition(), bytes.size());
    EXPECT_EQ(read.level, 5);
    EXPECT_EQ(read.gold, 7u);
    EXPECT_EQ(read.speed, 1.5f);
    EXPECT_FALSE(read.alive);
    EXPECT_EQ(read.name, "ab");
    EXPECT_EQ(read.title, u"\u00e9");
    EXPECT_EQ(read.ids, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.coords.origin, written.coords.origin);
    EXPECT_EQ(read.place.GetRegionCoords().origin, Vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(read.place.GetXAxis(), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(read.record, written.record);
}

// The world installs its placement codec as the library loads; a stream without one keeps the
// value's room, so the properties after a placement are still read.
TEST(PropertyStreamFormat, WithoutAPlacementCodecThePlacementKeepsItsRoomOnly)
{
    const PlacementCodec* installed = PlacementCodec::GetInstalled();
    ASSERT_NE(installed, nullptr);
    // No ASSERT may stand between this call and the one that puts the codec back: it would leave
    // the test early and later tests would run without a codec.
    PlacementCodec::Install(nullptr);

    SavedState written = SampleState();
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    written.StreamProperties(&writer);
    const std::vector<uint8_t> bytes = WrittenBytes(writer);

    Bytes place;
    place.Key("place");
    // The key followed by zeros for the whole value. With the codec in place the second float of
    // the sample placement is 1, so this run could not be found.
    place.data.resize(place.data.size() + PlacementCodec::kByteSize, 0);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), place.data.begin(), place.data.end()), bytes.end());

    SavedState skipped;
    // Filled in beforehand, so that a reader which cleared or overwrote the placement would fail
    // the comparison below.
    skipped.place = written.place;
    IOStreamRead skipping = MemoryReader(bytes);
    skipped.StreamProperties(&skipping);
    PlacementCodec::Install(installed);

    EXPECT_FALSE(skipping.HasMismatch());
    EXPECT_EQ(skipping.GetPosition(), bytes.size());
    EXPECT_EQ(skipped.place, written.place);
    EXPECT_EQ(skipped.record, written.record);
}

TEST(PropertyStreamTolerance, MissingKeyKeepsDefaultAndIsRecordedOnce)
{
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    int a = 1, c = 3;
    writer.StreamPropertyEx("a", a);
    writer.StreamPropertyEx("c", c);

    const std::vector<uint8_t> bytes = WrittenBytes(writer);
    IOStreamRead reader = MemoryReader(bytes);
    int readA = 0, readB = 42, readC = 0, readD = 44;
    reader.StreamPropertyEx("a", readA);
    // The next key in the data is "c", so "b" keeps its 42 and the reader stays where it is;
    // otherwise the following read of "c" would fail.
    reader.StreamPropertyEx("b", readB);
    reader.StreamPropertyEx("c", readC);
    reader.StreamPropertyEx("d", readD);

    EXPECT_EQ(readA, 1);
    EXPECT_EQ(readB, 42);
    EXPECT_EQ(readC, 3);
    EXPECT_EQ(readD, 44);
    // "d" is missing as well, but the first mismatch is the one that stays recorded.
    EXPECT_EQ(reader.GetMismatchExpectedKey(), "b");
    EXPECT_EQ(reader.GetMismatchFoundKey(), "c");
}

// A newer writer added properties; an older reader skips them at the block's
// end and carries on after the block.
TEST(PropertyStreamTolerance, EndBlockSkipsUnknownPropertiesAndNestedBlocks)
{
    struct Case
    {
        const char* what;
        // Called on the writer between "a" and the end of the block; the reader below never
        // repeats these calls.
        std::function<void(IOStream&)> writeInside;
    };
    const Case cases[] = {
        {"unknown key before a known one",
         [](IOStream& s) {
             int x = 9, c = 3;
             s.StreamPropertyEx("x", x);
             s.StreamPropertyEx("c", c);
         }},
        {"unread nested block",
         [](IOStream& s) {
             int x = 9, y = 8;
             s.BeginBlock();
             s.StreamPropertyEx("x", x);
             s.BeginBlock();
             s.EndBlock();
             s.EndBlock();
             // Comes after the nested blocks, so the reader must pair the markers: stopping at the
             // first end_block would leave "y" and the outer end unread, and "after" would stay 0.
             s.StreamPropertyEx("y", y);
         }},
        {"nothing to skip", [](IOStream&) {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
        int a = 1, after = 7;
        writer.BeginBlock();
        writer.StreamPropertyEx("a", a);
        test.writeInside(writer);
        writer.EndBlock();
        writer.StreamPropertyEx("after", after);

        const std::vector<uint8_t> bytes = WrittenBytes(writer);
        IOStreamRead reader = MemoryReader(bytes);
        int readA = 0, readC = -1, readAfter = 0;
        reader.BeginBlock();
        reader.StreamPropertyEx("a", readA);
        reader.StreamPropertyEx("c", readC);
        // Starts from wherever the failed read of "c" left the reader, at "x", at the nested
        // begin_block or at the end marker itself, and has to arrive behind the outer end each
        // time.
        reader.EndBlock();
        reader.StreamPropertyEx("after", readAfter);

        EXPECT_EQ(readA, 1);
        EXPECT_EQ(readC, -1); // never read past the unknown key
        EXPECT_EQ(readAfter, 7);
        EXPECT_EQ(reader.GetPosition(), bytes.size());
    }
}

TEST(PropertyStreamTolerance, BlockMarkersAbsentFromTheData)
{
    // Written without blocks: BeginBlock reads nothing, EndBlock finds no end
    // and stops at the end of the data, recorded as a mismatch.
    const std::vector<uint8_t> bytes = Bytes().Int("a", 1).Int("b", 2).data;
    IOStreamRead reader = MemoryReader(bytes);
    int a = 0, b = 0;
    reader.BeginBlock();
    reader.StreamPropertyEx("a", a);
    reader.EndBlock();
    reader.StreamPropertyEx("b", b);
    EXPECT_EQ(a, 1);
    // EndBlock passed over "b" while looking for its marker, so nothing is left to read.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(reader.GetPosition(), bytes.size());
    // The first mismatch is the one kept, so this also shows that the absent begin_block was not
    // recorded as one.
    EXPECT_EQ(reader.GetMismatchExpectedKey(), "end_block");
    EXPECT_EQ(reader.GetMismatchFoundKey(), "");
}

TEST(PropertyStreamTolerance, DamagedValuesNeverReadOutsideTheData)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(IOStreamRead&)> readAndCheck;
        // Read offset expected afterwards, which tells how much of the damaged property was
        // consumed.
        uint32_t position;
    };
    const Case cases[] = {
        {"bool takes any nonzero as true", Bytes().Int("v", 2).data,
         [](IOStreamRead& r) {
             bool v = false;
             r.StreamPropertyEx("v", v);
             EXPECT_TRUE(v);
         },
         9},
        {"string longer than the data", Bytes().Key("v").U32(100).Raw("ab").data,
         [](IOStreamRead& r) {
             // The position stops at 5 + 4 = 9, behind the length; the two characters that are
             // there are not taken as part of the string.
             std::string v = "keep";
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v, "keep");
         },
         9},
        {"string over 1 MiB", Bytes().Key("v").U32(0x100001).data,
         [](IOStreamRead& r) {
             // 0x100001 is one more than 1 MiB.
             std::string v = "keep";
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v, "keep");
         },
         9},
        {"wide string longer than the data", Bytes().Key("v").U32(5).Raw("ab").data,
         [](IOStreamRead& r) {
             // Five units need ten bytes and two are there.
             std::u16string v = u"keep";
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v, u"keep");
         },
         9},
        {"int cut off", Bytes().Key("v").Raw("ab").data,
         [](IOStreamRead& r) {
             // The two leftover bytes are used up, 5 + 2 = 7, but the value is not half
             // overwritten.
             int v = 6;
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v, 6);
         },
         7},
        {"vector count beyond the data", Bytes().Key("v").U32(0xFFFFFFFF).U32(1).data,
         [](IOStreamRead& r) {
             // Unlike a string, a vector does not keep its old content when the count is bad: it
             // comes out empty, with the reader at the end of the data.
             std::vector<unsigned> v = {5};
             r.StreamPropertyEx("v", v);
             EXPECT_TRUE(v.empty());
         },
         13},
        {"name with a huge chunk count", Bytes().Key("v").Int("md5ChunkCount", 0x7FFFFFFF).Int("md5Chunk", 7).data,
         [](IOStreamRead& r) {
             // The one word present is taken and the rest of the digest stays zero. The offset is
             // 5 for the key, 21 for the count and 16 for the word, 42 in all.
             Name v;
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v.GetDigest()[0], 7u);
             EXPECT_EQ(v.GetDigest()[1], 0u);
         },
         42},
        {"key length beyond the data", Bytes().U32(0xFFFFFFFF).Raw("v").data,
         [](IOStreamRead& r) {
             // With no readable key the reader goes back to where the property began.
             int v = 6;
             r.StreamPropertyEx("v", v);
             EXPECT_EQ(v, 6);
             EXPECT_EQ(r.GetMismatchFoundKey(), "");
         },
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        IOStreamRead reader = MemoryReader(test.bytes);
        test.readAndCheck(reader);
        EXPECT_EQ(reader.GetPosition(), test.position);
    }
}

TEST(PropertyStreamTolerance, RewindAllowsASecondPass)
{
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    int first = 1, second = 2;
    writer.StreamPropertyEx("a", first);
    writer.StreamPropertyEx("b", first);
    writer.Rewind();
    writer.StreamPropertyEx("a", second); // overwrites in place, length stays
    EXPECT_EQ(WrittenBytes(writer), Bytes().Int("a", 2).Int("b", 1).data);

    const std::vector<uint8_t> bytes = WrittenBytes(writer);
    IOStreamRead reader = MemoryReader(bytes);
    int a = 0, again = 0;
    reader.StreamPropertyEx("a", a);
    reader.Rewind();
    reader.StreamPropertyEx("a", again);
    EXPECT_EQ(again, 2);
}

class PropertyStreamFiles : public TempFolderTest
{
protected:
    // Without this, the "no file system yet" case could find one left by an earlier test, and the
    // pointer would outlive the test's own FileSystem.
    void TearDown() override { IOStream::SetFileSystem(nullptr); }
};

TEST_F(PropertyStreamFiles, ReaderValidityFollowsItsSource)
{
    const std::vector<uint8_t> data = Bytes().Int("a", 3).data;
    WriteFile("empty.sav", "");
    WriteFile("data.sav", data);
    fs::create_directories(root / "folder.sav");

    struct Case
    {
        std::string path;
        IOStream::IOStreamType type;
        int valid;
        int value;
    };
    const Case cases[] = {
        {Path("data.sav"), IOStream::IOStreamTypeDiskPath, 1, 3},
        {Path("missing.sav"), IOStream::IOStreamTypeDiskPath, 0, -1},
        {Path("empty.sav"), IOStream::IOStreamTypeDiskPath, 0, -1},
        {Path("folder.sav"), IOStream::IOStreamTypeDiskPath, 0, -1},
        {"data.sav", IOStream::IOStreamTypeFileSystem, 0, -1}, // no file system yet
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        IOStreamRead reader(test.path.c_str(), test.type, 0);
        int a = -1;
        reader.StreamPropertyEx("a", a);
        // A source that is missing, empty or a folder makes the reader invalid; reading from it is
        // still allowed and leaves the value alone.
        EXPECT_EQ(reader.IsValid(), test.valid);
        EXPECT_EQ(a, test.value);
        // Shutdown reports success even for a reader that never opened anything.
        EXPECT_EQ(reader.Shutdown(), 1);
    }

    // Memory streams are read though they report themselves invalid.
    IOStreamRead memory = MemoryReader(data);
    int a = -1;
    memory.StreamPropertyEx("a", a);
    EXPECT_EQ(memory.IsValid(), 0);
    EXPECT_EQ(a, 3);
}

TEST_F(PropertyStreamFiles, FileSystemReaderUsesTheEngineFileSystem)
{
    WriteFile("data.sav", Bytes().Int("a", 3).data);
    FileSystem files;
    ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, root.string(), nullptr, false, false, false));
    // The file system is declared before the readers and so is destroyed after them.
    IOStream::SetFileSystem(&files);

    // The file on disk is "data.sav"; the lookup ignores case.
    IOStreamRead found("DATA.sav", IOStream::IOStreamTypeFileSystem, 0);
    int a = -1;
    found.StreamPropertyEx("a", a);
    EXPECT_EQ(found.IsValid(), 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(found.Shutdown(), 1);
    EXPECT_EQ(found.Shutdown(), 1); // releases nothing twice

    IOStreamRead missing("other.sav", IOStream::IOStreamTypeFileSystem, 0);
    EXPECT_EQ(missing.IsValid(), 0);
}

TEST_F(PropertyStreamFiles, WriterReachesItsDestinationOnlyAtShutdown)
{
    const std::vector<uint8_t> expected = Bytes().Int("a", 3).data;
    int a = 3;

    IOStreamWrite disk(Path("disk.sav").c_str(), IOStream::IOStreamTypeDiskPath, 0);
    disk.StreamPropertyEx("a", a);
    EXPECT_FALSE(fs::exists(root / "disk.sav"));
    EXPECT_EQ(disk.Shutdown(), 1);
    EXPECT_EQ(ReadFile("disk.sav"), expected);

    // The current folder, then the path with either separator.
    fs::create_directories(root / "saves");
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    IOStreamWrite current("saves\\current.sav", IOStream::IOStreamTypeFileSystem, 0);
    current.StreamPropertyEx("a", a);
    // Kept in a variable so that the current folder, which belongs to the whole process, is
    // restored before anything is checked.
    const int currentResult = current.Shutdown();
    fs::current_path(previous);
    EXPECT_EQ(currentResult, 1);
    EXPECT_EQ(ReadFile("saves/current.sav"), expected);

    // The writer does not create missing folders, so Shutdown reports 0.
    IOStreamWrite nowhere(Path("no/such/folder.sav").c_str(), IOStream::IOStreamTypeDiskPath, 0);
    nowhere.StreamPropertyEx("a", a);
    EXPECT_EQ(nowhere.Shutdown(), 0);

    // Memory: the caller's buffer holds the bytes; there is nothing to put anywhere.
    uint8_t buffer[64] = {};
    IOStreamWrite memory(reinterpret_cast<const char*>(buffer), IOStream::IOStreamTypeMemory, sizeof buffer);
    memory.StreamPropertyEx("a", a);
    EXPECT_EQ(memory.Shutdown(), 0);
    // The opposite of a memory reader, which reports itself invalid.
    EXPECT_EQ(memory.IsValid(), 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + expected.size()), expected);
}

} // namespace
} // namespace GAME
