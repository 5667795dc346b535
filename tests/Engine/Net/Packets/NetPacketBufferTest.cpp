/*
 * Tests the layer below the packet classes: how single values are written into a payload, framed
 * with a 16-byte header and read back. The usual path is to add values to a NetPacketOutBuffer,
 * compare the raw payload, let Done frame it, then open the bytes with a NetPacketInBuffer and
 * compare what comes out. A reader turns invalid when a read runs past its end, so its state is
 * checked along with the values. Two closing tests cover descriptions and type names. The fixture
 * supplies what the conversions look up globally: the current World for regions and the
 * ObjectManager's database for strings.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// Shows up as the third byte of packets built on the fixture's packet, the 18 in the expected
// headers.
constexpr PACKET_TYPE kChatType = static_cast<PACKET_TYPE>(18);

// Lends the test's archive to the ObjectManager, through which string indexes are resolved. It
// does not own the archive.
class DatabaseHooks : public ObjectManagerHooks
{
public:
    DatabaseArchive* GetDatabaseArchive() override { return archive; }
    DatabaseArchive* archive = nullptr;
};

// Looks at the payload alone and leaves the writer open, so a test can check the bytes and still
// call Finish.
std::vector<uint8_t> Payload(const NetPacketOutBuffer& out)
{
    return std::vector<uint8_t>(out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
}

// A received packet's bytes: the header followed by the payload written so far.
std::vector<uint8_t> Finish(NetPacketOutBuffer& out)
{
    // Done comes before GetOutBuffer: it completes the header and hands the bytes to the packet,
    // and a new packet's buffer is null until then.
    const unsigned size = out.Done();
    const char* bytes = out.GetPacket()->GetOutBuffer();
    return std::vector<uint8_t>(bytes, bytes + size);
}

class NetPacketBufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Regions 0..4, so that positions can name region 3.
        for (int i = 0; i < 5; ++i)
            world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                            ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        // A position carries its region as an index, and the reader is given no world to resolve
        // it with, so it depends on this global.
        World::SetCurrent(&world);

        ArzWriter writer;
        // This name is in the normal form for file names, lower case with backslashes. The string
        // after it keeps its capitals and slash, so an exact lookup finds it and a normalised one
        // does not.
        writer.AddRecord("records\\creatures\\boar.dbr", ArzRecord(writer).Ints("value", {1}));
        writer.AddString("Records/Upper.dbr");
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        hooks.archive = &archive;
        Singleton<ObjectManager>::Get()->SetHooks(&hooks);
    }

    void TearDown() override
    {
        // The world is a member and is destroyed with the fixture after this, so the global
        // pointer has to be cleared first.
        World::SetCurrent(nullptr);
        Singleton<ObjectManager>::Destroy();
    }

    World world;
    DatabaseArchive archive;
    DatabaseHooks hooks;
    // A plain NetPacket has no body of its own, so each test decides the payload. Writers made on
    // it share it.
    NetPacket packet{kChatType};
};

TEST_F(NetPacketBufferTest, HeaderTravelsInSixteenBytes)
{
    NetPacketHeader& header = packet.GetHeader();
    header.hostId = 17; // masked to 1, not rejected
    header.sequenceNumber = 0x01020304;
    header.outOfBand = true;
    header.authWord0 = 5;
    header.authWord1 = 0xA0B0C0D0;
    packet.SetSenderHostID(6); // the receiving side's knowledge: never on the wire
    NetPacketOutBuffer out(&packet);
    // Low byte first on the wire: EF BE AD DE, the last four of the expected bytes.
    const unsigned value = 0xDEADBEEF;
    out.Add(&value);

    const std::vector<uint8_t> bytes = Finish(out);
    EXPECT_EQ(packet.GetOutBufferSize(), 20u);
    // Size 20 is the header plus four payload bytes. The fourth byte, 0x11, joins the out-of-band
    // bit 0x10 with the host id, 17 & 15 = 1. The sequence number and the two auth words follow,
    // each low byte first.
    const std::vector<uint8_t> expected = {20,   0,    18,   0x11, 4,    3,    2,    1,    5,    0,
                                           0,    0,    0xD0, 0xC0, 0xB0, 0xA0, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(bytes, expected);

    NetPacketHeader received;
    // The constructor fills received from the first 16 bytes and leaves the reader at the payload,
    // so no separate parse is needed.
    NetPacketInBuffer in(&received, bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(received.size, 20u);
    EXPECT_EQ(received.type, kChatType);
    EXPECT_EQ(received.hostId, 1);
    EXPECT_TRUE(received.outOfBand);
    EXPECT_EQ(received.sequenceNumber, 0x01020304u);
    EXPECT_EQ(received.authWord1, 0xA0B0C0D0u);
    EXPECT_EQ(received.senderHostId, NetPacketHeader::kUnknownSender) << "the link is the receiver's to name";
    unsigned read = 0;
    in.Remove(&read);
    EXPECT_EQ(read, value);
    EXPECT_TRUE(in.IsValid());

    // Flag bits 5-7 are ignored on receipt.
    std::vector<uint8_t> flags = bytes;
    // With all bits set the host id still comes from the low four alone, which makes 15 its
    // largest value.
    flags[3] = 0xFF;
    received.Deserialize(flags.data());
    EXPECT_EQ(received.hostId, 15);
    EXPECT_TRUE(received.outOfBand);
}

TEST_F(NetPacketBufferTest, NewPacketHasNoOutBufferAndEmptyPayloadIsSixteenBytes)
{
    EXPECT_EQ(packet.GetOutBuffer(), nullptr);
    // A plain NetPacket has nothing to write, so preparing it returns 0 and makes no buffer. Done
    // on a writer does make one, even without payload: the bare header.
    EXPECT_EQ(packet.PrepareOutBuffer(), 0u);
    EXPECT_EQ(packet.GetOutBuffer(), nullptr);
    EXPECT_EQ(packet.GetPacketDescription(true), "Description Not Available");

    NetPacketOutBuffer out(&packet);
    EXPECT_EQ(out.Done(), 16u);
    EXPECT_EQ(packet.GetHeader().size, 16u);
}

TEST_F(NetPacketBufferTest, PayloadsOfAnyLengthComeOutWhole)
{
    // Lengths on both sides of where a writer or a packet might keep its bytes in place, in
    // the order small, large, small on one packet: each Done replaces the bytes before it.
    for (const uint32_t length : {0u, 1u, 111u, 112u, 113u, 255u, 256u, 257u, 3000u, 40u, 112u, 113u, 5u})
    {
        SCOPED_TRACE(length);
        NetPacketOutBuffer out(&packet);
        std::vector<uint8_t> payload(length);
        for (uint32_t i = 0; i < length; ++i)
        {
            // The pattern depends on position and length: length 112 starts 112, 119 and length
            // 113 starts 113, 120. Bytes left over from the round before would be noticed.
            payload[i] = static_cast<uint8_t>(i * 7 + length);
            const char byte = static_cast<char>(payload[i]);
            out.Add(&byte);
        }
        // A copy of the writer, made on the way, writes the same bytes.
        NetPacketOutBuffer copy(out);
        // This writer already exists when copy is assigned to it, so the assignment has to replace
        // its state, which the copy constructor above never has to do.
        NetPacketOutBuffer assigned(&packet);
        assigned = copy;
        ASSERT_EQ(Payload(copy), payload);
        ASSERT_EQ(Payload(assigned), payload);

        // Only the last copy is finished, so the bytes that reach the packet have been through
        // both a copy construction and an assignment.
        const std::vector<uint8_t> bytes = Finish(assigned);
        ASSERT_EQ(bytes.size(), 16u + length);
        EXPECT_EQ(packet.GetOutBufferSize(), 16u + length);
        // The header has 16 bits for the size, hence the mask. The longest packet here is 3016
        // bytes, 0x0BC8, and starts C8 0B.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>((16u + length) & 0xFFFF));
        EXPECT_EQ(bytes[2], 18);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), bytes.begin() + 16));
    }
}

TEST_F(NetPacketBufferTest, ScalarFormsRoundTrip)
{
    NetPacketOutBuffer out(&packet);
    const unsigned u = 4000000000u;
    const int i = -7;
    const float f = 1.5f;
    const bool yes = true;
    const char c = 'x';
    const Vec3 v(1.0f, -2.0f, 3.25f);
    out.Add(&u);
    out.Add(&i);
    out.Add(&f);
    out.Add(&yes);
    out.Add(&c);
    out.Add(&v);
    out.Add(std::u16string(u"h\u00e9"));
    out.Add(std::u16string());
    const std::vector<uint8_t> counted = {9, 8, 7};
    out.Add(&counted);
    // 45 bytes in all. A bool and a char take one byte each and a Vec3 twelve. The wide text is a
    // four-byte count plus two bytes for each of its two characters, and the byte vector is the
    // same kind of count plus its three bytes.
    EXPECT_EQ(out.GetPayloadSize(), 4u + 4 + 4 + 1 + 1 + 12 + (4 + 4) + 4 + (4 + 3));
    // The empty wide string is four zero bytes.
    const std::vector<uint8_t> payload = Payload(out);
    // Offset 34 is the sum of what was written before it: 4 + 4 + 4 + 1 + 1 + 12 + 8.
    EXPECT_EQ(std::vector<uint8_t>(payload.begin() + 34, payload.begin() + 38), std::vector<uint8_t>(4, 0));

    const std::vector<uint8_t> bytes = Finish(out);
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    unsigned ru = 0;
    int ri = 0;
    float rf = 0;
    bool rb = false;
    char rc = 0;
    Vec3 rv;
    // The targets start with old content to show a difference: reading a string replaces it, while
    // reading a vector, as with rcounted, appends to it.
    std::u16string text = u"old", empty = u"old";
    std::vector<uint8_t> rcounted = {1};
    // Reads have to follow the order of the writes, because the payload carries no names or types
    // to tell one value from the next.
    in.Remove(&ru);
    in.Remove(&ri);
    in.Remove(&rf);
    in.Remove(&rb);
    in.Remove(&rc);
    in.Remove(&rv);
    in.Remove(text);
    in.Remove(empty);
    in.Remove(&rcounted);
    EXPECT_EQ(ru, u);
    EXPECT_EQ(ri, i);
    EXPECT_EQ(rf, f);
    EXPECT_TRUE(rb);
    EXPECT_EQ(rc, c);
    EXPECT_EQ(rv, v);
    EXPECT_EQ(text, u"h\u00e9");
    EXPECT_EQ(empty, u"");
    EXPECT_EQ(rcounted, (std::vector<uint8_t>{1, 9, 8, 7}));
    EXPECT_TRUE(in.IsValid());
    // Nothing left over means that the reads together took exactly as many bytes as the writes had
    // put there.
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST_F(NetPacketBufferTest, SixteenBitRawIndexAndCountedFormsRoundTrip)
{
    // One wire form with its writer, its exact payload and the text of what is read back. Turning
    // results into text lets forms of different types share one table.
    struct Case
    {
        const char* name;
        std::function<void(NetPacketOutBuffer&)> write;
        std::vector<uint8_t> payload;
        // Reads the form back; the text it read.
        std::function<std::string(NetPacketInBuffer&)> read;
        std::string readBack;
    };
    // The indexes depend on how the archive numbers its strings, so they are asked for here and
    // not written as constants.
    const unsigned boar = static_cast<unsigned>(archive.GetStringId("records\\creatures\\boar.dbr"));
    const unsigned upper = static_cast<unsigned>(archive.GetStringId("Records/Upper.dbr"));
    // Builds the low byte first by shifting, so the expected bytes do not depend on the host's
    // byte order.
    auto le = [](unsigned v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // The 7 has to be overwritten. 0xFFFF is special in this form: it widens to 4294967295, the
    // value for none, while FE FF stays 65534.
    auto readUnsigned16 = [](NetPacketInBuffer& in) {
        unsigned value = 7;
        in.Remove16Bit(&value);
        return std::to_string(value);
    };
    // The same bytes FE FF read into an int are sign-extended and give -2.
    auto readSigned16 = [](NetPacketInBuffer& in) {
        int value = 7;
        in.Remove16Bit(&value);
        return std::to_string(value);
    };
    // Reads a four-byte index and returns the table's text. "stale" has to disappear even when the
    // index names nothing.
    auto readIndex = [](NetPacketInBuffer& in) {
        std::string text = "stale";
        in.Remove(text);
        return text;
    };
    // 0x1FFFE keeps only its low 16 bits, 0xFFFE, so larger values do not survive the short form.
    // Raw text is a count and characters and needs no table. A text missing from the table is
    // written as index 0xFFFFFFFF, reads back as an empty string and still leaves the reader
    // valid.
    const Case cases[] = {
        {"16-bit none", [](NetPacketOutBuffer& out) { const unsigned v = 0xFFFF; out.Add16Bit(&v); }, {0xFF, 0xFF},
         readUnsigned16, "4294967295"},
        {"16-bit unsigned", [](NetPacketOutBuffer& out) { const unsigned v = 0x1FFFE; out.Add16Bit(&v); },
         {0xFE, 0xFF}, readUnsigned16, "65534"},
        {"16-bit signed", [](NetPacketOutBuffer& out) { const int v = -2; out.Add16Bit(&v); }, {0xFE, 0xFF},
         readSigned16, "-2"},
        {"raw text", [](NetPacketOutBuffer& out) { out.AddRaw("ab"); }, {2, 0, 0, 0, 'a', 'b'},
         [](NetPacketInBuffer& in) {
             std::string text = "stale";
             in.RemoveRaw(text);
             return text;
         },
         "ab"},
        {"empty raw text", [](NetPacketOutBuffer& out) { out.AddRaw(""); }, {0, 0, 0, 0},
         [](NetPacketInBuffer& in) {
             std::string text = "stale";
             in.RemoveRaw(text);
             return text;
         },
         ""},
        // Unlike a file name, the text is looked up exactly as given.
        {"index of a text as given", [](NetPacketOutBuffer& out) { out.Add(std::string("Records/Upper.dbr")); },
         le(upper), readIndex, "Records/Upper.dbr"},
        {"index of a text in another case", [](NetPacketOutBuffer& out) { out.Add(std::string("Records/Creatures/Boar.dbr")); },
         le(0xFFFFFFFFu), readIndex, ""},
        {"index of a text in its table form", [](NetPacketOutBuffer& out) { out.Add(std::string("records\\creatures\\boar.dbr")); },
         le(boar), readIndex, "records\\creatures\\boar.dbr"},
        {"counted values",
         [](NetPacketOutBuffer& out) {
             const std::vector<uint32_t> values = {1, 0x80000000u};
             out.Add(&values);
         },
         {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80},
         [](NetPacketInBuffer& in) {
             // The 9 stays in front of the result because counted values are appended. 2147483648
             // shows that they remain unsigned.
             std::vector<uint32_t> values = {9};
             in.Remove(&values);
             std::string text;
             for (uint32_t v : values)
                 text += std::to_string(v) + " ";
             return text;
         },
         "9 1 2147483648 "},
    };
    // The same text misses in the table above, where Add looks it up as given. Here it is first
    // turned into lower case with backslashes.
    EXPECT_EQ(StringToNetworkIndex("Records/Creatures/Boar.dbr"), boar) << "the file-name form normalises";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetPacketOutBuffer out(&packet);
        c.write(out);
        EXPECT_EQ(Payload(out), c.payload);
        const std::vector<uint8_t> bytes = Finish(out);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(c.read(in), c.readBack);
        EXPECT_TRUE(in.IsValid());
        EXPECT_EQ(in.GetRemaining(), 0u);

        // Cut by one byte, nothing is read.
        NetPacketHeader cutHeader;
        // One missing byte must make the read fail for each of these forms. The text it returns is
        // ignored and only the reader's state is checked.
        NetPacketInBuffer cut(&cutHeader, bytes.data(), static_cast<int>(bytes.size() - 1));
        c.read(cut);
        EXPECT_FALSE(cut.IsValid());
    }
}

TEST_F(NetPacketBufferTest, ReadsNeverLeaveTheReceivedBytes)
{
    // A flag byte of 2 reads as true; then nothing is left.
    std::vector<uint8_t> bytes(16, 0);
    bytes.push_back(2);
    NetPacketHeader header;
    // The header bytes are zero, size field included, yet the flag below can be read: the limit is
    // the length passed in, 17, and not the size the header states.
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    bool flag = false;
    in.Remove(&flag);
    EXPECT_TRUE(flag);
    // 99 shows that a failed read does not leave its target alone: the value becomes 0 and the
    // reader turns invalid.
    unsigned past = 99;
    in.Remove(&past);
    EXPECT_EQ(past, 0u);
    EXPECT_FALSE(in.IsValid());

    // Counts that promise more than the bytes hold read nothing and allocate nothing.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Reads the form; true when it produced nothing.
        std::function<bool(NetPacketInBuffer&)> read;
    };
    const std::vector<uint8_t> header16(16, 0);
    // Puts 16 zero bytes in front of a payload, since a reader with less than a full header is
    // invalid before it reaches any count.
    auto withHeader = [&](std::vector<uint8_t> payload) {
        payload.insert(payload.begin(), header16.begin(), header16.end());
        return payload;
    };
    // The counts claim 0x0FFFFFFF for a wide string with two bytes left, 16 bytes with two left,
    // and 0xFFFFFFFF references with five left. Five bytes are enough for one reference, and even
    // that one must not be kept.
    const Case cases[] = {
        {"wide string", withHeader({0xFF, 0xFF, 0xFF, 0x0F, 'a', 0}),
         [](NetPacketInBuffer& in) {
             std::u16string text = u"old";
             in.Remove(text);
             return text.empty();
         }},
        {"counted bytes", withHeader({0x10, 0, 0, 0, 1, 2}),
         [](NetPacketInBuffer& in) {
             std::vector<uint8_t> counted;
             in.Remove(&counted);
             return counted.empty();
         }},
        {"reference list", withHeader({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0}),
         [](NetPacketInBuffer& in) {
             SmartObjectIdList list(nullptr);
             in.Remove(list);
             return list.Size() == 0;
         }},
        {"header cut short", std::vector<uint8_t>(10, 0xAB), [](NetPacketInBuffer&) { return true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetPacketHeader received;
        received.size = 77;
        NetPacketInBuffer reader(&received, c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_TRUE(c.read(reader));
        EXPECT_FALSE(reader.IsValid());
    }
    // Ten bytes are less than a header, so the constructor leaves the caller's size at 77 and does
    // not store 0xABAB from the first two bytes.
    NetPacketHeader untouched;
    untouched.size = 77;
    const std::vector<uint8_t> cut(10, 0xAB);
    NetPacketInBuffer shortRead(&untouched, cut.data(), static_cast<int>(cut.size()));
    EXPECT_EQ(untouched.size, 77u);
}

TEST_F(NetPacketBufferTest, ReferenceListsTravelAsACountAndTheirReferences)
{
    SmartObjectIdListNullable sent(nullptr);
    sent.AddIdList({0x30000005, 0});
    SmartObjectIdNullable single(nullptr);
    single = 0;
    NetPacketOutBuffer out(&packet);
    out.Add(sent);
    out.Add(&single);
    // The count 2, then five bytes for each reference: the id, low byte first, and one more byte
    // that is 0 here. The single reference has no count in front, so the total is 4 + 3 * 5 = 19.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 5, 0, 0, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Payload(out), expected);

    const std::vector<uint8_t> bytes = Finish(out);
    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    SmartObjectIdListNullable received(nullptr);
    // Both targets start with other ids, so the checks can tell that the list keeps its 9 while
    // the single reference gives up its 7.
    received.AddId(9u);
    SmartObjectIdNullable readSingle(nullptr);
    readSingle = 7;
    in.Remove(received);
    in.Remove(&readSingle);
    EXPECT_TRUE(in.IsValid());
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(received.GetIdList(), (std::vector<unsigned>{9, 0x30000005, 0})) << "reading appends";
    // The element made for the 0 id while reading allows null, as its nullable list does.
    EXPECT_TRUE(received[2]->IsNullAllowed());
    EXPECT_EQ(readSingle.GetId(), 0u);
    EXPECT_FALSE(readSingle.ShouldReplicate());
}

TEST_F(NetPacketBufferTest, PositionsTakeTheSmallestFormThatFits)
{
    Region* region3 = world.GetRegion(3);
    struct Case
    {
        Vec3 position;
        uint16_t flags;
        uint32_t bytes;
        Vec3 readBack;
    };
    // The three axes share one form, set by the one that needs most. Whole parts up to 127 fit a
    // signed byte, so 2 flag bytes and 3 * 2 make 8. At 128 each axis takes 3 bytes, 11 in all.
    // 32768 is past a signed 16-bit number, so plain floats go out in 14, and NaN takes that form
    // too.
    const Case cases[] = {
        {Vec3(0.5f, -1.25f, 127.99f), 0x2003, 8, Vec3(0.5f, -1.25f, 127.984375f)},
        {Vec3(-127.9f, 0.0f, 1.0f), 0x2003, 8, Vec3(-127.8984375f, 0.0f, 1.0f)},
        {Vec3(128.0f, 0.0f, 0.0f), 0x4003, 11, Vec3(128.0f, 0.0f, 0.0f)},
        {Vec3(-300.5f, 2.0f, 0.0f), 0x4003, 11, Vec3(-300.5f, 2.0f, 0.0f)},
        {Vec3(32768.0f, 0.0f, 0.0f), 0x0003, 14, Vec3(32768.0f, 0.0f, 0.0f)},
        {Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), 0x0003, 14, Vec3()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << "," << c.position.z);
        NetPacketOutBuffer out(&packet);
        const WorldVec3 position(region3, c.position);
        out.Add(&position);
        const std::vector<uint8_t> payload = Payload(out);
        ASSERT_EQ(payload.size(), c.bytes);
        // The first two bytes join the form, in the high bits, with the region index in the low
        // twelve: 0x4003 is form 0x4000 and region 3.
        EXPECT_EQ(payload[0] | payload[1] << 8, c.flags);

        const std::vector<uint8_t> bytes = Finish(out);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        WorldVec3 read;
        EXPECT_EQ(in.Remove(&read), c.flags);
        EXPECT_EQ(read.GetRegion(), region3);
        // NaN is unequal to itself, so that case checks the size, the flags and the region but not
        // the position.
        if (!std::isnan(c.position.x))
        {
            EXPECT_EQ(read.GetRegionPosition(), c.readBack);
        }
    }

    // The byte form: whole part and 1/128 steps, both truncated toward zero.
    NetPacketOutBuffer out(&packet);
    const WorldVec3 position(region3, Vec3(0.5f, -1.25f, 127.99f));
    out.Add(&position);
    // 0.5 is 0 and 64/128. -1.25 is -1 and -32/128, both parts negative, FF and E0. For 127.99 the
    // fraction 0.99 * 128 = 126.72 is cut to 126, which reads back as 127.984375.
    const std::vector<uint8_t> expected = {0x03, 0x20, 0, 64, 0xFF, 0xE0, 127, 126};
    EXPECT_EQ(Payload(out), expected);
}

TEST_F(NetPacketBufferTest, PositionsWithoutAKnownRegionArriveAsNoPosition)
{
    // This region was never added to the world, so its index 99 leads nowhere there. The writer
    // treats it like the default position, which has no region.
    Region stranger(&world, 99, "elsewhere", ABBox(), IntVec3(), RegionId(1, 2, 3, 4), 0, 0);
    const WorldVec3 cases[] = {WorldVec3(), WorldVec3(&stranger, Vec3(1.0f, 2.0f, 3.0f))};
    for (const WorldVec3& position : cases)
    {
        NetPacketOutBuffer out(&packet);
        out.Add(&position);
        const std::vector<uint8_t> payload = Payload(out);
        // 0x2000 is the byte form, and 0xFFF stands in the low twelve bits in place of a region
        // index.
        EXPECT_EQ(payload[0] | payload[1] << 8, 0x2FFF);

        const std::vector<uint8_t> bytes = Finish(out);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        // The target holds a real position beforehand. Reading no position must leave it untouched
        // but still use up the whole entry, or the values behind it would be misread.
        const WorldVec3 before(world.GetRegion(1), Vec3(7.0f, 7.0f, 7.0f));
        WorldVec3 read = before;
        in.Remove(&read);
        EXPECT_EQ(read, before);
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    NetPacketOutBuffer out(&packet);
    const WorldVec3 none;
    out.Add(&none);
    // Six zero bytes follow the flags although there is no position, so the entry is as long as
    // any other in the byte form.
    EXPECT_EQ(Payload(out), (std::vector<uint8_t>{0xFF, 0x2F, 0, 0, 0, 0, 0, 0}));
}

TEST_F(NetPacketBufferTest, RotationsWithinUnitRangeTravelAsSignedBytes)
{
    Region* region = world.GetRegion(0);
    struct Case
    {
        Vec3 xAxis;
        bool byteForm;
        Vec3 readBack;
    };
    // A signed byte holds -1 to 1 in steps of 1/127. 0.5 * 127 = 63.5 is cut to 63 and reads back
    // as 63/127, about 0.496, while -1 and 1 come back exactly. 1.0001 is just out of range and
    // sends the axes as floats.
    const Case cases[] = {
        {Vec3(1.0f, 0.0f, 0.0f), true, Vec3(1.0f, 0.0f, 0.0f)},
        {Vec3(-1.0f, 0.5f, 0.0f), true, Vec3(-1.0f, 63.0f / 127.0f, 0.0f)},
        {Vec3(1.0001f, 0.0f, 0.0f), false, Vec3(1.0001f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xAxis.x);
        const WorldCoords coords(WorldVec3(region, Vec3(1.0f, 2.0f, 3.0f)), c.xAxis, Vec3(0.0f, 1.0f, 0.0f),
                                 Vec3(0.0f, 0.0f, -1.0f));
        NetPacketOutBuffer out(&packet);
        out.Add(&coords);
        const std::vector<uint8_t> payload = Payload(out);
        // The position takes 8 bytes in these cases. Three axes add nine signed bytes for 17, or
        // nine floats, 36 bytes, for 44.
        ASSERT_EQ(payload.size(), c.byteForm ? 17u : 44u);
        // The top bit of the 16-bit flags marks the byte form for axes, which makes it 0x80 in the
        // second byte.
        EXPECT_EQ((payload[1] & 0x80) != 0, c.byteForm);
        if (c.byteForm)
        {
            // The axes follow the 8-byte position, so the x of the first axis is at offset 8. -1
            // is stored as -127.
            EXPECT_EQ(static_cast<int8_t>(payload[8]), static_cast<int8_t>(c.xAxis.x * 127.0f));
        }

        const std::vector<uint8_t> bytes = Finish(out);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        WorldCoords read;
        in.Remove(&read);
        // The origin has whole coordinates and so no fraction to lose, which is why it can be
        // compared exactly.
        EXPECT_EQ(read.GetOrigin(), coords.GetOrigin());
        EXPECT_FLOAT_EQ(read.GetXAxis().x, c.readBack.x);
        EXPECT_FLOAT_EQ(read.GetXAxis().y, c.readBack.y);
        EXPECT_EQ(read.GetZAxis(), Vec3(0.0f, 0.0f, -1.0f));
    }
}

TEST_F(NetPacketBufferTest, FileNamesTravelAsIndexesOfTheirNormalForm)
{
    const unsigned boar = static_cast<unsigned>(archive.GetStringId("records\\creatures\\boar.dbr"));
    struct Case
    {
        const char* name;
        unsigned index;
        const char* readBack;
    };
    // The first name is folded to lower case and backslashes before the lookup, so it finds the
    // boar entry and reads back in the table's form, not as it was given.
    const Case cases[] = {
        {"Records/Creatures/BOAR.dbr", boar, "records\\creatures\\boar.dbr"},
        // The table holds it only with upper case and '/': the normal form is absent.
        {"Records/Upper.dbr", 0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringToNetworkIndex(c.name), c.index);
        NetPacketOutBuffer out(&packet);
        // AddFileName normalises the name, where Add with a std::string looks it up unchanged. For
        // "Records/Upper.dbr" that decides between a miss and a hit.
        out.AddFileName(c.name);
        const std::vector<uint8_t> bytes = Finish(out);
        NetPacketHeader header;
        NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
        std::string read = "stale";
        in.Remove(read);
        EXPECT_EQ(read, c.readBack);
    }
    // An index the table does not have gives an empty text.
    EXPECT_EQ(NetworkIndexToString(99999), "");
}

TEST_F(NetPacketBufferTest, DescriptionListsTheHeaderAndOptionallyAByteMap)
{
    NetPacket spawn(static_cast<PACKET_TYPE>(31));
    spawn.GetHeader().size = 21;
    spawn.GetHeader().hostId = 2;
    // The description prints the auth words as signed numbers, so 0x80000000 appears as
    // -2147483648.
    spawn.GetHeader().authWord0 = 0x80000000u;

    NetPacketDescriber plain(&spawn, false);
    // The leading 0 is the number of map entries, none in the plain form. The header lines and one
    // empty line follow.
    EXPECT_EQ(plain.GetDescription(), "0,PacketHeader:\r\n"
                                      "    PacketSize: 21\r\n"
                                      "    PacketType: SpawnActorPacket\r\n"
                                      "    HostID: 2\r\n"
                                      "    Sequence Number: 0\r\n"
                                      "    IsOutOfBand: false\r\n"
                                      "Auth0: -2147483648\r\n"
                                      "Auth1: 0\r\n"
                                      "\r\n");

    NetPacketDescriber mapped(&spawn, true);
    mapped.Describe("Actor Object Id: ", 0x80000001u, 0);
    // Five entries for each of ten lines give the leading 50. For the field, 30 is the length of
    // its text with the line end, 29 and 25 bound its four bytes, and 17 is where its value
    // starts. The empty line has 2 characters and no bytes, hence its -1 entries.
    const std::string text = mapped.GetDescription();
    // Ten lines, newest group first: the field (after 25 header bytes), then the empty line.
    EXPECT_EQ(text.rfind("50,30,29,25,30,17,2,-1,-1,-1,-1,", 0), 0u) << text;
    // Without the extra field nine lines remain, and 9 * 5 = 45.
    EXPECT_EQ(NetPacketDescriber(&spawn, true).GetDescription().rfind("45,2,-1,-1,-1,-1,", 0), 0u);
    EXPECT_NE(text.find("Actor Object Id: -2147483647\r\n"), std::string::npos);
    // The first header group, last in the map: the heading.
    EXPECT_NE(text.find("15,-1,-1,-1,-1,PacketHeader:"), std::string::npos);
}

TEST(PacketTypeTextTest, NamesKnownTypesAndOnlyThose)
{
    // The known types are not an unbroken range: 1, 93 and 131 lie between 0 and 149 and have no
    // name. 150 is one past the highest type listed and -1 one below the lowest, so the lookup has
    // to cope with values off both ends.
    const std::pair<int, const char*> cases[] = {
        {0, "ClientServerQueryPacket"},        {22, "SinglePlayersHeartbeatPacket"},
        {29, "PktType_PartyRequestResponsePacket"}, {31, "SpawnActorPacket"},
        {149, "ServerAnnouncePacket"},         {1, "Unknown Packet Type"},
        {93, "Unknown Packet Type"},           {131, "Unknown Packet Type"},
        {150, "Unknown Packet Type"},          {-1, "Unknown Packet Type"},
    };
    for (const auto& [type, text] : cases)
        EXPECT_EQ(GetPacketTypeAsText(static_cast<PACKET_TYPE>(type)), text) << type;
}

} // namespace
} // namespace GAME
