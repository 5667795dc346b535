/*
 * Pins down the encodings of an item description: the binary level state, the packet form with and
 * without the base name, and the text property block. Expected bytes are put together by hand with
 * a small byte builder and compared with what the writer produced, then fed to the reader and
 * compared with the original. Packet names are indexes into a record archive, so the fixture
 * builds one in memory and hands it to the object manager through hooks. Further tests cover
 * unknown names, the comparison rules, and input that is cut short or carries flags that do not
 * belong.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// Written in mixed case with '/', while the archive stores the normalized form. The tests thus
// depend on lookups treating both spellings as one name.
constexpr const char* kSword = "Records/Items/Sword.dbr";
constexpr const char* kPrefix = "Records/Items/Prefix_Strong.dbr";
constexpr const char* kSuffix = "Records/Items/Suffix_OfTheBear.dbr";
constexpr const char* kRelic = "Records/Items/Relic_Eye.dbr";
constexpr const char* kBonus = "Records/Items/Bonus_Eye.dbr";

// Little-endian bytes, written the way the Part's tables lay them out.
class Bytes
{
public:
    Bytes& U8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    // The low half goes first, so 0x1234 becomes 34 12. U32 builds on this and keeps the same
    // order for its two halves.
    Bytes& U16(uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
    Bytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    // A 32-bit length followed by the characters without a terminator. An empty string is
    // therefore four zero bytes and nothing else.
    Bytes& Counted(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    std::vector<uint8_t> data;
};

// One packet's payload and a reader over it (the header is zeros).
struct Packet
{
    explicit Packet(std::vector<uint8_t> payload) : bytes(NetPacketHeader::kSize, 0)
    {
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    // The reader is given pointers into this object, so a Packet has to stay alive and unchanged
    // for as long as its reader is used.
    NetPacketInBuffer In() { return NetPacketInBuffer(&header, bytes.data(), static_cast<int>(bytes.size())); }

    NetPacketHeader header;
    std::vector<uint8_t> bytes;
};

// Runs write on a fresh packet and copies the payload out before the packet and its buffer go out
// of scope. The header is not part of the result, so it can be compared directly with bytes from
// the builder.
template <class Write>
std::vector<uint8_t> PacketPayload(Write write)
{
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    write(out);
    return std::vector<uint8_t>(out.GetPayload(), out.GetPayload() + out.GetPayloadSize());
}

// Absent names are passed as "" and not as null, since they are assigned to strings.
ItemReplicaInfo Info(uint32_t id, const char* base, const char* prefix, const char* suffix, const char* relic,
                     const char* bonus, uint32_t seed, uint32_t var1)
{
    ItemReplicaInfo info;
    info.objectId = id;
    info.baseName = base;
    info.prefixName = prefix;
    info.suffixName = suffix;
    info.relicName = relic;
    info.relicBonus = bonus;
    info.seed = seed;
    info.var1 = var1;
    return info;
}

// Packet names travel as indexes into the record database's strings.
class ArchiveHooks : public ObjectManagerHooks
{
public:
    DatabaseArchive* GetDatabaseArchive() override { return archive; }
    // Borrowed from the fixture, which has to outlive the use of the hooks.
    DatabaseArchive* archive = nullptr;
};

class ItemReplicaInfoTest : public ::testing::Test
{
protected:
    // Builds an archive that holds just the five names, so these have an index and any other path
    // counts as unknown. The "value" field only gives each record some content.
    void SetUp() override
    {
        ArzWriter writer;
        for (const char* path : {kSword, kPrefix, kSuffix, kRelic, kBonus})
            writer.AddRecord(DatabaseArchive::NormalizePath(path), ArzRecord(writer).Ints("value", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        hooks.archive = &archive;
        ObjectManager::Get()->SetHooks(&hooks);
    }

    // Destroying the manager here, before the fixture's members go away, keeps a later test from
    // reaching this fixture's hooks and archive through the singleton.
    void TearDown() override { Singleton<ObjectManager>::Destroy(); }

    static uint32_t Index(const std::string& name)
    {
        // An unknown name would give the same 0xFFFFFFFF on the expected and the written side and
        // so pass unnoticed. The check reports it instead.
        const unsigned index = StringToNetworkIndex(name);
        EXPECT_NE(index, 0xFFFFFFFFu) << name;
        return index;
    }

    DatabaseArchive archive;
    ArchiveHooks hooks;
};

// Every encoding against bytes written from the layout tables, and back.
TEST_F(ItemReplicaInfoTest, EachEncodingWritesItsLayoutAndReadsItBack)
{
    const struct
    {
        const char* name;
        ItemReplicaInfo info;
        // The packet carries only 16 bits of the seed, so the value that comes back may differ:
        // 0x12345 arrives as 0x2345, and 0xFFFF arrives as 0xFFFFFFFF.
        uint32_t seedAfterPacket;
    } cases[] = {
        {"empty", Info(0x10000007u, "", "", "", "", "", 0, 0), 0},
        {"base only", Info(0x10000008u, kSword, "", "", "", "", 0, 0), 0},
        {"everything", Info(0x2000000Au, kSword, kPrefix, kSuffix, kRelic, kBonus, 0x1234, 3), 0x1234},
        {"seed beyond 16 bits", Info(9, kSword, "", kSuffix, "", "", 0x12345, 0), 0x2345},
        {"seed of all ones", Info(9, kSword, "", "", "", "", 0xFFFF, 0), 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemReplicaInfo& info = c.info;

        // Binary level state.
        Bytes binary;
        // The binary form is fixed in order and leaves nothing out: id, five counted names, then
        // seed and var1 in full 32 bits. The empty case still takes 4 + 5 * 4 + 8 = 32 bytes.
        binary.U32(info.objectId);
        for (const std::string* name : {&info.baseName, &info.prefixName, &info.suffixName, &info.relicName,
                                        &info.relicBonus})
            binary.Counted(*name);
        binary.U32(info.seed).U32(info.var1);
        BinaryWriter writer(256);
        info.SaveState(writer);
        EXPECT_EQ(writer.GetBytes(), binary.data);
        BinaryReader reader(binary.data);
        ItemReplicaInfo restored;
        EXPECT_TRUE(restored.RestoreState(reader));
        EXPECT_TRUE(reader.IsAtEnd());
        EXPECT_EQ(restored, info);

        // Packets: the flags say which fields follow.
        const auto packetBytes = [&](bool withBase) {
            // Builds the expected packet: id, one flag byte, then just the fields whose bit is
            // set. The "everything" case has flags 0x7F and takes 4 + 1 + 20 + 2 + 4 = 31 bytes.
            // Without the base name the flags are 0x7E and the size is 27.
            uint8_t flags = 0;
            Bytes bytes;
            const std::pair<const std::string*, uint8_t> names[] = {
                {&info.baseName, 0x01}, {&info.prefixName, 0x02}, {&info.suffixName, 0x04},
                {&info.relicName, 0x08}, {&info.relicBonus, 0x10}};
            for (const auto& [name, bit] : names)
                if (!name->empty() && (withBase || bit != 0x01))
                    flags |= bit;
            // The seed bit depends on the full 32-bit value, although only its low 16 bits are
            // sent further down.
            flags |= (info.seed != 0 ? 0x20 : 0) | (info.var1 != 0 ? 0x40 : 0);
            bytes.U32(info.objectId).U8(flags);
            for (const auto& [name, bit] : names)
                if (flags & bit)
                    bytes.U32(Index(*name));
            // The seed comes after the names and before var1. A change in this order would shift
            // whatever follows.
            if (flags & 0x20)
                bytes.U16(static_cast<uint16_t>(info.seed));
            if (flags & 0x40)
                bytes.U32(info.var1);
            return bytes.data;
        };
        ItemReplicaInfo expected = info;
        expected.seed = c.seedAfterPacket;

        const std::vector<uint8_t> withBase = packetBytes(true);
        EXPECT_EQ(PacketPayload([&](NetPacketOutBuffer& out) { info.AddToPacket(out); }), withBase);
        Packet packet(withBase);
        NetPacketInBuffer in = packet.In();
        // Starts with old values in every field, because a field whose flag is missing has to be
        // reset by the read and not left as it was.
        ItemReplicaInfo received = Info(1, "stale", "stale", "stale", "stale", "stale", 7, 7);
        EXPECT_TRUE(received.RemoveFromPacket(in));
        EXPECT_EQ(in.GetRemaining(), 0u);
        // Names come back in normalized spelling, so plain equality would fail. Matches()
        // overlooks the spelling but also the id, which is why the id is compared separately.
        EXPECT_TRUE(received.Matches(expected));
        EXPECT_EQ(received.objectId, info.objectId);

        const std::vector<uint8_t> noBase = packetBytes(false);
        EXPECT_EQ(PacketPayload([&](NetPacketOutBuffer& out) { info.AddToPacketNoBaseName(out); }), noBase);
        Packet packetNoBase(noBase);
        NetPacketInBuffer inNoBase = packetNoBase.In();
        // Without a base name in the packet, the receiver keeps the one it already has, while the
        // other fields are replaced as before.
        ItemReplicaInfo replicated = Info(1, "Records/Kept.dbr", "stale", "stale", "stale", "stale", 7, 7);
        EXPECT_TRUE(replicated.RemoveFromPacketNoBaseName(inNoBase));
        EXPECT_EQ(inNoBase.GetRemaining(), 0u);
        expected.baseName = "Records/Kept.dbr";
        EXPECT_TRUE(replicated.Matches(expected));
    }
}

// The property block carries no id; the equipped form adds its flag in both
// the block and the binary state.
TEST_F(ItemReplicaInfoTest, PropertyBlockAndEquippedFormRoundTrip)
{
    // Sends the plain and the equipped form through one property stream, then through the binary
    // state with the flag set both ways.
    const ItemReplicaInfo info = Info(0x10000005u, kSword, kPrefix, "", kRelic, kBonus, 0x7FFF, 2);
    EquippedItemInfo equipped{info, true};

    IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    // StreamProperties() writes or reads depending on the stream it gets. As info is const, the
    // writing goes through a temporary copy.
    ItemReplicaInfo(info).StreamProperties(&out);
    equipped.StreamProperties(&out);
    const std::vector<char> bytes(out.GetFileBuffer(), out.GetFileBuffer() + out.GetFileLength());
    const std::string text(bytes.begin(), bytes.end());
    for (const char* key : {"baseName", "prefixName", "suffixName", "relicName", "relicBonus", "seed", "var1",
                            "itemAttached"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    IOStreamRead in(bytes.data(), IOStream::IOStreamTypeMemory, static_cast<int>(bytes.size()));
    ItemReplicaInfo streamed;
    EquippedItemInfo streamedEquipped;
    // The two blocks lie one after the other in the same stream and have to be read in the order
    // they were written.
    streamed.StreamProperties(&in);
    streamedEquipped.StreamProperties(&in);
    // The id is not in the block, so a freshly made receiver keeps 0 there.
    ItemReplicaInfo withoutId = info;
    withoutId.objectId = 0;
    EXPECT_EQ(streamed, withoutId);
    EXPECT_EQ(streamedEquipped, (EquippedItemInfo{withoutId, true}));

    for (const bool attached : {true, false}) {
        equipped.itemAttached = attached;
        BinaryWriter writer(256);
        equipped.SaveState(writer);
        std::vector<uint8_t> saved = writer.GetBytes();
        ASSERT_GE(saved.size(), 4u);
        // The attached flag is the last field and takes a full 32 bits, so true ends the state
        // with 01 00 00 00. The size check above protects the step back from the end.
        EXPECT_EQ(std::vector<uint8_t>(saved.end() - 4, saved.end()),
                  (std::vector<uint8_t>{static_cast<uint8_t>(attached), 0, 0, 0}));
        BinaryReader reader(saved);
        EquippedItemInfo restored;
        // RestoreState() of the equipped form returns the attached flag. A false result is thus
        // not a failed read, and the item is expected to be complete in both cases.
        EXPECT_EQ(restored.RestoreState(reader), attached);
        EXPECT_EQ(restored.item, info);
    }
}

// Names the record database does not know travel as -1 and arrive empty.
TEST_F(ItemReplicaInfoTest, UnknownNamesArriveEmpty)
{
    const ItemReplicaInfo info = Info(3, kSword, "Records/Nowhere/Prefix.dbr", "", "", "", 0, 0);
    const std::vector<uint8_t> payload = PacketPayload([&](NetPacketOutBuffer& out) { info.AddToPacket(out); });
    // The flag follows from the name being non-empty, not from it being known. Both bits are set,
    // giving 0x03, and the unknown prefix still takes its four bytes, so the reader stays in step.
    EXPECT_EQ(payload, Bytes().U32(3).U8(0x03).U32(Index(kSword)).U32(0xFFFFFFFFu).data);
    Packet packet(payload);
    NetPacketInBuffer in = packet.In();
    ItemReplicaInfo received;
    EXPECT_TRUE(received.RemoveFromPacket(in));
    EXPECT_EQ(received.baseName, DatabaseArchive::NormalizePath(kSword));
    EXPECT_TRUE(received.prefixName.empty());
}

// Needs no archive, because Matches() is given both names as text. An empty name is no wildcard:
// leaving out the prefix, or adding a suffix, makes the two differ.
TEST(ItemReplicaInfoMatchTest, MatchesIgnoresCaseSlashesAndIdButNotNumbers)
{
    const ItemReplicaInfo info = Info(1, "Records/Items/Sword.dbr", "Records/A.dbr", "", "", "", 5, 2);
    const struct
    {
        const char* name;
        ItemReplicaInfo other;
        bool matches;
    } cases[] = {
        {"same", info, true},
        {"other id", Info(99, "Records/Items/Sword.dbr", "Records/A.dbr", "", "", "", 5, 2), true},
        {"case and slashes", Info(1, "records\\ITEMS\\sword.DBR", "RECORDS/a.dbr", "", "", "", 5, 2), true},
        {"other seed", Info(1, "Records/Items/Sword.dbr", "Records/A.dbr", "", "", "", 6, 2), false},
        {"other var1", Info(1, "Records/Items/Sword.dbr", "Records/A.dbr", "", "", "", 5, 3), false},
        {"no prefix", Info(1, "Records/Items/Sword.dbr", "", "", "", "", 5, 2), false},
        {"other suffix", Info(1, "Records/Items/Sword.dbr", "Records/A.dbr", "Records/A.dbr", "", "", 5, 2), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(info.Matches(c.other), c.matches) << c.name;
}

// What arrives from a file or a peer is bounded: a length or a flag that does
// not fit fails the read, and nothing is read beyond the bytes.
TEST_F(ItemReplicaInfoTest, DamagedBytesFailTheReadWithinTheirBounds)
{
    // Uses a non-zero seed and var1, so that the packet also contains these optional fields and
    // the cuts below fall into them.
    const ItemReplicaInfo info = Info(4, kSword, kPrefix, "", "", "", 9, 1);
    BinaryWriter writer(256);
    info.SaveState(writer);
    const std::vector<uint8_t> whole = writer.GetBytes();
    // The loop stops one byte short of the full size. Since the last field is always written in
    // the binary form, any shorter prefix is incomplete and must fail.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        // An exact-size copy, so that ASan sees any read past its end.
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        BinaryReader reader(std::move(part));
        ItemReplicaInfo restored;
        EXPECT_FALSE(restored.RestoreState(reader)) << cut;
        EXPECT_TRUE(reader.Failed()) << cut;
    }
    // The first name claims 0x7FFFFFFF bytes while a single one follows. The read has to fail on
    // that length.
    const std::vector<uint8_t> hugeLength = Bytes().U32(4).U32(0x7FFFFFFFu).U8('x').data;
    BinaryReader reader(hugeLength);
    ItemReplicaInfo restored;
    EXPECT_FALSE(restored.RestoreState(reader));

    const std::vector<uint8_t> packetBytes =
        PacketPayload([&](NetPacketOutBuffer& out) { info.AddToPacket(out); });
    // The flags here are 0x63 and the packet has 4 + 1 + 8 + 2 + 4 = 19 bytes, so the cuts from 0
    // to 18 end inside the id, the flags, either name, the seed or var1.
    for (size_t cut = 0; cut < packetBytes.size(); ++cut) {
        Packet packet(std::vector<uint8_t>(packetBytes.begin(), packetBytes.begin() + static_cast<long>(cut)));
        NetPacketInBuffer in = packet.In();
        ItemReplicaInfo received;
        EXPECT_FALSE(received.RemoveFromPacket(in)) << cut;
    }
    // Flags the reader must refuse: 0x80 lies outside the seven bits in use, and 0x01 has no
    // meaning in the form without a base name.
    const struct
    {
        const char* name;
        uint8_t flags;
        bool withBase;
    } refused[] = {{"bit 0x80", 0x80, true}, {"base bit without base", 0x01, false}};
    for (const auto& r : refused) {
        // A valid index follows the flags, so in the case of the base bit the refusal cannot be
        // put down to missing bytes.
        Packet packet(Bytes().U32(4).U8(r.flags).U32(Index(kSword)).data);
        NetPacketInBuffer in = packet.In();
        ItemReplicaInfo received;
        EXPECT_FALSE(r.withBase ? received.RemoveFromPacket(in) : received.RemoveFromPacketNoBaseName(in)) << r.name;
    }
}

} // namespace
} // namespace GAME
