/*
 * Tests that a set of network packet classes can write themselves to bytes and read themselves
 * back. Each class is described once as a PacketCase, a bundle of functions that makes, fills and
 * prints a packet, and one loop takes those cases from filling through serialising and CopyInbound
 * to a comparison of the printed fields. Other tests pin wire sizes, the password flag of an
 * announce, forged element counts and the description text. All of them share a fixture that
 * installs a small string database in the ObjectManager singleton before the test body runs and
 * takes the singleton down afterwards.
 */
#include <arpa/inet.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/ServerAnnouncePacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// Gives the ObjectManager a way to reach the archive a test has built. The pointer is borrowed and
// stays null until SetUp assigns it.
class DatabaseHooks : public ObjectManagerHooks
{
public:
    DatabaseArchive* GetDatabaseArchive() override { return archive; }
    DatabaseArchive* archive = nullptr;
};

in_addr Address(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address;
}

// Returns a copy, so the bytes stay usable after the packet is gone or has been serialised again.
std::vector<uint8_t> Serialized(NetPacket& packet)
{
    // PrepareOutBuffer goes first because it builds the bytes that GetOutBuffer then points to.
    // Its result is their count, header included.
    const unsigned size = packet.PrepareOutBuffer();
    return std::vector<uint8_t>(packet.GetOutBuffer(), packet.GetOutBuffer() + size);
}

// The int(b) keeps the stream from writing a uint8_t as a character. {1, 2, 255} becomes "1 2 255
// " and an empty vector gives an empty string.
std::string Bytes(const std::vector<uint8_t>& bytes)
{
    std::ostringstream text;
    for (uint8_t b : bytes)
        text << int(b) << ' ';
    return text.str();
}

// An announce of a game whose names are all empty (a new game has a default name).
std::unique_ptr<ServerAnnouncePacket> EmptyAnnounce()
{
    // The other fields keep their defaults, and the 67-byte figure in the size and password tests
    // rests on that.
    auto packet = std::make_unique<ServerAnnouncePacket>();
    packet->gameInfo.SetGameName(std::string());
    return packet;
}

// Narrows each 16-bit unit to one char, which keeps ASCII text such as u"Ava" intact but loses the
// high byte of other characters. Test values printed through it should stay ASCII.
std::string Wide(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// One packet class: how to make it, fill it with values that are not its defaults, and write
// its fields out as text, so that a received packet can be compared with the one sent and a
// packet that came short with a new one.
struct PacketCase
{
    const char* name;
    int type;
    PACKET_CLASS packetClass;
    // The three functions belong together: fill and fields cast the NetPacket without a check, so
    // give them only packets that the same case's make returned.
    std::function<std::unique_ptr<NetPacket>()> make;
    std::function<void(NetPacket&)> fill;
    std::function<std::string(NetPacket&)> fields;
};

// T has to be written out at the call, since a lambda does not let the compiler deduce the T
// inside std::function. The typed callbacks are wrapped to take a NetPacket&, so cases of
// different classes fit in one vector. T needs a default constructor and a kType.
template <class T>
PacketCase Case(const char* name, PACKET_CLASS packetClass, std::function<void(T&)> fill,
                std::function<void(std::ostream&, T&)> fields)
{
    // The wrappers capture fill and fields by value because the parameters are gone by the time a
    // case is run.
    return {name,
            T::kType,
            packetClass,
            [] { return std::make_unique<T>(); },
            [fill](NetPacket& p) { fill(static_cast<T&>(p)); },
            [fields](NetPacket& p) {
                std::ostringstream out;
                fields(out, static_cast<T&>(p));
                return out.str();
            }};
}

// Players and items are written in stored order with separators, so a lost, added or swapped entry
// changes the text. An item prints as its record name, '@', its location and ';', for example
// records\items\sword.dbr@3;
std::string PlayersText(const GameInfo& info)
{
    std::ostringstream out;
    for (const GameInfoPlayer& player : info.GetPlayers())
    {
        out << Wide(player.name) << '|' << player.classTag << '|' << player.isMale << '|' << player.classLevel << '|'
            << player.tunicTexture << '|' << player.languageFlagIndex << '|' << player.cinematicStringTag << '[';
        for (const GameInfoAttachedInventoryItem& item : player.attachedItems)
            out << item.baseRecordName << '@' << item.attachLocation << ';';
        out << ']';
    }
    return out.str();
}

// gtest builds a new fixture object for each test, so the archive and hooks are never shared
// between tests. The ObjectManager singleton is global, which is why it is set up and destroyed
// around each one.
class EnginePacketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database holds one name in lower case with backslashes and one with capitals and
        // slashes. The announce case attaches items with just these names, so a name sent as an
        // index into the string table can be found when writing and when reading.
        ArzWriter writer;
        writer.AddRecord("records\\items\\sword.dbr", ArzRecord(writer).Ints("value", {1}));
        writer.AddString("Records/Items/Shield.dbr");
        const std::vector<uint8_t> bytes = writer.Build();
        // ASSERT, not EXPECT: a fatal failure in SetUp makes gtest skip the test body, which would
        // otherwise run without a database.
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        hooks.archive = &archive;
        Singleton<ObjectManager>::Get()->SetHooks(&hooks);
    }
    // TearDown runs before the fixture's members are destroyed, so the singleton goes while the
    // hooks it was given still exist.
    void TearDown() override { Singleton<ObjectManager>::Destroy(); }

    // A field left at its default would print the same whether it arrived or was dropped, so a new
    // field needs both a distinct value in fill and a place in fields. Packets without fields have
    // empty callbacks and print an empty text.
    static std::vector<PacketCase> Cases()
    {
        return {
            Case<ClientServerQueryPacket>(
                "query", PACKET_CLASS_CONTROL,
                [](ClientServerQueryPacket& p) {
                    p.clientAddress = Address("192.168.4.9");
                    p.timestamp = 123456;
                    p.pvp = true;
                },
                [](std::ostream& o, ClientServerQueryPacket& p) {
                    o << p.clientAddress.s_addr << ' ' << p.timestamp << ' ' << p.pvp;
                }),
            Case<ServerConnectRequestPacket>(
                "connect request", PACKET_CLASS_CONTROL,
                [](ServerConnectRequestPacket& p) {
                    // 49153 is above 32767, so a port that passed through a signed 16-bit value
                    // would come back as -16383 and fail the comparison.
                    p.clientPort = 49153;
                    p.clientControlPort = 42801;
                    p.clientAddress = Address("10.1.2.3");
                    p.clientTag = -5;
                    p.addressResolverType = 2;
                    p.password = u"pw";
                    p.version = u"1.1";
                    p.databaseChecksum = 0xDEADBEEF;
                    // The two byte lists differ in length and content, and the printed text puts a
                    // '/' between them, so bytes that moved from one to the other are noticed.
                    p.keyParams = {1, 2, 255};
                    p.key = {9, 8};
                    p.modName = u"mod";
                    p.mapName = u"world";
                    p.mapChecksum = 77;
                    p.playerLevel = 12;
                },
                [](std::ostream& o, ServerConnectRequestPacket& p) {
                    o << p.clientPort << ' ' << p.clientControlPort << ' ' << p.clientAddress.s_addr << ' '
                      << p.clientTag << ' ' << p.addressResolverType << ' ' << Wide(p.password) << ' '
                      << Wide(p.version) << ' ' << p.databaseChecksum << ' ' << Bytes(p.keyParams) << '/'
                      << Bytes(p.key) << ' ' << Wide(p.modName) << ' ' << Wide(p.mapName) << ' ' << p.mapChecksum
                      << ' ' << p.playerLevel;
                }),
            Case<ServerConnectAckPacket>(
                "connect ack", PACKET_CLASS_CONTROL,
                [](ServerConnectAckPacket& p) {
                    p.clientHostId = 3;
                    p.serverPort = 49152;
                    p.serverAddress = Address("127.0.0.1");
                    p.clientTag = 44;
                    p.key = {5, 6, 7};
                },
                [](std::ostream& o, ServerConnectAckPacket& p) {
                    o << p.clientHostId << ' ' << p.serverPort << ' ' << p.serverAddress.s_addr << ' ' << p.clientTag
                      << ' ' << Bytes(p.key);
                }),
            Case<ServerConnectRejectPacket>(
                "connect reject", PACKET_CLASS_CONTROL,
                [](ServerConnectRejectPacket& p) {
                    p.clientTag = 8;
                    p.reason = "Game full";
                },
                [](std::ostream& o, ServerConnectRejectPacket& p) { o << p.clientTag << ' ' << p.reason; }),
            Case<ConnectionVerifyPacket>(
                "verify", PACKET_CLASS_CONTROL,
                [](ConnectionVerifyPacket& p) {
                    p.clientTag = 8;
                    p.clientAddress = Address("10.0.0.2");
                },
                [](std::ostream& o, ConnectionVerifyPacket& p) { o << p.clientTag << ' ' << p.clientAddress.s_addr; }),
            Case<ClientReadyPacket>(
                "ready", PACKET_CLASS_CONTROL, [](ClientReadyPacket&) {}, [](std::ostream&, ClientReadyPacket&) {}),
            Case<DisconnectClientPacket>(
                "disconnect client", PACKET_CLASS_CONTROL,
                [](DisconnectClientPacket& p) { p.reason = "kicked"; },
                [](std::ostream& o, DisconnectClientPacket& p) { o << p.reason; }),
            Case<HeartbeatPacket>(
                "heartbeat", PACKET_CLASS_CONTROL, [](HeartbeatPacket& p) { p.timestamp = 99; },
                [](std::ostream& o, HeartbeatPacket& p) { o << p.timestamp; }),
            Case<HeartbeatResponsePacket>(
                "heartbeat response", PACKET_CLASS_CONTROL,
                [](HeartbeatResponsePacket& p) {
                    p.remoteTimestamp = 10;
                    p.localTimestamp = 30;
                    p.ackSequenceNumber = 4;
                },
                [](std::ostream& o, HeartbeatResponsePacket& p) {
                    o << p.remoteTimestamp << ' ' << p.localTimestamp << ' ' << p.ackSequenceNumber;
                }),
            Case<ClientDisconnectPacket>(
                "client disconnect", PACKET_CLASS_CONTROL, [](ClientDisconnectPacket&) {},
                [](std::ostream&, ClientDisconnectPacket&) {}),
            Case<RemoveClientPacket>(
                "remove client", PACKET_CLASS_CONTROL, [](RemoveClientPacket& p) { p.clientHostId = 5; },
                [](std::ostream& o, RemoveClientPacket& p) { o << p.clientHostId; }),
            Case<RequestResendPacket>(
                "resend", PACKET_CLASS_CONTROL,
                [](RequestResendPacket& p) {
                    p.firstSequenceNumber = 100;
                    p.lastSequenceNumber = 104;
                },
                [](std::ostream& o, RequestResendPacket& p) {
                    o << p.firstSequenceNumber << ' ' << p.lastSequenceNumber;
                }),
            Case<LinkControlAckPacket>(
                "ack", PACKET_CLASS_CONTROL, [](LinkControlAckPacket& p) { p.ackSequenceNumber = 71; },
                [](std::ostream& o, LinkControlAckPacket& p) { o << p.ackSequenceNumber; }),
            Case<LinkMTUTestPacket>(
                "mtu test", PACKET_CLASS_CONTROL, [](LinkMTUTestPacket& p) { p.payload = {1, 0, 200}; },
                [](std::ostream& o, LinkMTUTestPacket& p) { o << Bytes(p.payload); }),
            Case<FragmentPacket>(
                "fragment", PACKET_CLASS_CONTROL,
                [](FragmentPacket& p) {
                    p.fragmentCount = 3;
                    p.fragmentNumber = 1;
                    // Four payload bytes on top of the 28 bytes of overhead make this packet 32
                    // bytes long.
                    p.payload = {4, 5, 6, 7};
                },
                [](std::ostream& o, FragmentPacket& p) {
                    o << p.fragmentCount << ' ' << p.fragmentNumber << ' ' << Bytes(p.payload);
                }),
            Case<ChatPacket>(
                "chat", PACKET_CLASS_DATA,
                [](ChatPacket& p) {
                    p.playerName = u"Ava";
                    p.message = u"hi";
                    p.kind = 3;
                    p.recipients = {1, 2};
                },
                [](std::ostream& o, ChatPacket& p) {
                    o << Wide(p.playerName) << ' ' << Wide(p.message) << ' ' << int(p.kind) << ' ' << p.recipients.size();
                }),
            Case<RemoveEntityPacket>(
                "remove entity", PACKET_CLASS_DATA, [](RemoveEntityPacket& p) { p.entityIds = {7, 0x10000002}; },
                [](std::ostream& o, RemoveEntityPacket& p) {
                    for (uint32_t id : p.entityIds)
                        o << id << ' ';
                }),
            Case<ServerAnnouncePacket>(
                "announce", PACKET_CLASS_CONTROL,
                [](ServerAnnouncePacket& p) {
                    GameInfo& info = p.gameInfo;
                    info.SetGameName(std::u16string(u"Hunt"));
                    info.SetModName(std::u16string(u"Mod"));
                    info.SetLevelName("Act 1");
                    info.SetNumOfPlayers(2);
                    info.SetMaxPlayers(6);
                    info.SetElapsedGameTime(5000);
                    info.SetDifficulty(1);
                    info.SetPlayerLevel(20);
                    info.SetLevelRange(4);
                    info.SetPvP(true);
                    info.SetAutoParty(true);
                    // One item name has lower case and backslashes, the other capitals and
                    // slashes, and both have to come back exactly as given. The locations 3 and -1
                    // cover both signs.
                    info.AddPlayer(u"Ava", "tunic.tex", {{"records\\items\\sword.dbr", 3}, {"Records/Items/Shield.dbr", -1}},
                                   14, "class_warrior", true, 2, "tag_intro");
                    // A player with empty strings, no items and low values follows a full one, so
                    // a reader that mishandles an empty string or list falls out of step with the
                    // fields behind it.
                    info.AddPlayer(u"Bo", "", {}, 1, "", false, 0, "");
                    p.serverAddress = Address("10.9.8.7");
                    p.timestamp = 4242;
                },
                [](std::ostream& o, ServerAnnouncePacket& p) {
                    const GameInfo& info = p.gameInfo;
                    // The two wide names are returned through reference parameters, unlike the
                    // level name, so they need variables before the text can be built.
                    std::u16string game, mod;
                    info.GetGameName(game);
                    info.GetModName(mod);
                    o << Wide(game) << ' ' << Wide(mod) << ' ' << info.GetLevelName() << ' ' << info.GetNumOfPlayers()
                      << ' ' << info.GetMaxPlayers() << ' ' << info.GetElapsedGameTime() << ' ' << info.GetDifficulty()
                      << ' ' << info.GetPlayerLevel() << ' ' << info.GetLevelRange() << ' ' << info.GetPvP() << ' '
                      << info.GetAutoParty() << ' ' << p.serverAddress.s_addr << ' ' << p.timestamp << ' '
                      << PlayersText(info);
                }),
        };
    }

    // Borrowed by hooks, and through them by the ObjectManager, for the whole test.
    DatabaseArchive archive;
    DatabaseHooks hooks;
};

TEST_F(EnginePacketTest, EveryPacketTravelsFieldByFieldAndKeepsNothingWhenCut)
{
    for (const PacketCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NetPacket> sent = c.make();
        EXPECT_EQ(sent->GetPacketType(), c.type);
        EXPECT_EQ(sent->GetPacketClass(), c.packetClass);
        // Taken before fill runs: this is the text of a packet that has received nothing, and the
        // cut loop below compares against it.
        const std::string empty = c.fields(*sent);
        c.fill(*sent);
        // The host id is written into the header, so it has to be set before serialising. 4 fits
        // the four bits it has there.
        sent->SetHostID(4);
        const std::vector<uint8_t> bytes = Serialized(*sent);
        // The header alone is 16 bytes. A shorter result stops the test before the next lines
        // index into it.
        ASSERT_GE(bytes.size(), 16u);
        EXPECT_EQ(bytes[2], c.type);
        // The first two bytes hold the size of the whole packet, low byte first: a 28-byte packet
        // starts 28, 0. The shift binds tighter than the |.
        EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<int>(bytes.size()));

        std::unique_ptr<NetPacket> received = c.make();
        // The receiver starts as a new packet of the same class, so filled values that match below
        // can only have come out of the bytes.
        received->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(c.fields(*received), c.fields(*sent));
        EXPECT_EQ(received->GetHeader().hostId, 4);

        // Tries each shorter length, from nothing through a partial header to one byte missing.
        // The 32-byte fragment cut to 31 still announces four payload bytes but holds three, and
        // its count and number, though complete, must not be kept either.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            std::unique_ptr<NetPacket> cut = c.make();
            cut->CopyInbound(bytes.data(), static_cast<int>(length));
            // ASSERT ends the test at the first bad length, which keeps one broken class from
            // reporting a failure for each byte.
            ASSERT_EQ(c.fields(*cut), empty) << "cut at " << length;
        }
    }
}

TEST_F(EnginePacketTest, PacketsHaveTheirWireSizes)
{
    struct Size
    {
        const char* name;
        std::function<std::unique_ptr<NetPacket>()> make;
        size_t bytes;
        bool outOfBand;
    };
    // Sizes are the 16-byte header plus the body: the heartbeat's four-byte timestamp makes 20,
    // and three four-byte values make the response 28. The ack and the resend request go out of
    // band without the test asking for it.
    const Size sizes[] = {
        {"ready", [] { return std::make_unique<ClientReadyPacket>(); }, 16, false},
        {"client disconnect", [] { return std::make_unique<ClientDisconnectPacket>(); }, 16, false},
        {"heartbeat", [] { return std::make_unique<HeartbeatPacket>(); }, 20, false},
        {"heartbeat response", [] { return std::make_unique<HeartbeatResponsePacket>(); }, 28, false},
        {"ack", [] { return std::make_unique<LinkControlAckPacket>(); }, 20, true},
        {"resend", [] { return std::make_unique<RequestResendPacket>(); }, 24, true},
        {"empty fragment", [] { return std::make_unique<FragmentPacket>(); }, FragmentPacket::GetOverhead(), false},
        {"announce of an empty game", [] { return EmptyAnnounce(); }, 67, false},
    };
    // 16 header bytes plus three four-byte values: fragment count, fragment number and payload
    // length.
    EXPECT_EQ(FragmentPacket::GetOverhead(), 28u);
    for (const Size& s : sizes)
    {
        SCOPED_TRACE(s.name);
        std::unique_ptr<NetPacket> packet = s.make();
        const std::vector<uint8_t> bytes = Serialized(*packet);
        EXPECT_EQ(bytes.size(), s.bytes);
        // Byte 3 of the header is shared: the host id has the low four bits and 0x10 marks the
        // packet as out of band.
        EXPECT_EQ((bytes[3] & 0x10) != 0, s.outOfBand);
    }

    // The reason travels as text: a four-byte length, then the characters without a terminator.
    // "abc" takes 7 bytes, and 16 + 7 = 23.
    DisconnectClientPacket disconnect;
    disconnect.reason = "abc";
    const std::vector<uint8_t> bytes = Serialized(disconnect);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(bytes.size(), 23u);
}

TEST_F(EnginePacketTest, AnnounceSaysThereIsAPasswordButNeverSendsIt)
{
    std::unique_ptr<ServerAnnouncePacket> sent = EmptyAnnounce();
    sent->gameInfo.SetPassword(u"hunter2");
    const std::vector<uint8_t> bytes = Serialized(*sent);
    // The same size as an announce without a password, so setting one adds no bytes for its text
    // or its length.
    EXPECT_EQ(bytes.size(), 67u);
    // The offset is 58. A field added or resized ahead of the flag moves it, along with the
    // offsets in the forged-count test.
    EXPECT_EQ(bytes[16 + 4 + 4 + 4 + 28 + 2], 1) << "the has-password flag";
    const std::u16string password = u"hunter2";
    const std::string wire(bytes.begin(), bytes.end());
    // Looks for the password as it lies in memory, two bytes for each of the seven characters, 14
    // bytes in all.
    EXPECT_EQ(wire.find(std::string(reinterpret_cast<const char*>(password.data()), password.size() * 2)),
              std::string::npos);

    ServerAnnouncePacket received;
    received.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    // The receiver learns only that a password exists: the flag is set while the text in its
    // GameInfo stays empty.
    EXPECT_TRUE(received.hasPassword);
    EXPECT_TRUE(received.gameInfo.GetPassword().empty());
}

// Counts read from a peer are checked against the bytes left before anything is made.
TEST_F(EnginePacketTest, ForgedCountsMakeThePacketInvalid)
{
    std::unique_ptr<ServerAnnouncePacket> sent = EmptyAnnounce();
    // One player with one item puts a 1 in both counts, so each can be located and then replaced.
    sent->gameInfo.AddPlayer(u"", "", {{"records\\items\\sword.dbr", 1}}, 1, "", false, 0, "");
    // Not zero, so that a timestamp of 0 in the receiver shows that nothing was kept.
    sent->timestamp = 5;
    const std::vector<uint8_t> bytes = Serialized(*sent);
    // 59, the byte after the has-password flag at 58.
    const size_t playerCount = 16 + 4 + 4 + 4 + 28 + 3;
    // The item count lies behind the four bytes of the player count and 25 more bytes of that
    // player: 59 + 4 + 25 = 88.
    const size_t itemCount = playerCount + 4 + 4 + 4 + 1 + 4 + 4 + 4 + 4;
    // These two guard the offsets: if the layout moves, the test stops here instead of patching
    // unrelated bytes.
    ASSERT_EQ(bytes[playerCount], 1);
    ASSERT_EQ(bytes[itemCount], 1);
    for (const size_t offset : {playerCount, itemCount})
    {
        // 2 is one more than the packet holds. 0x20000000 times 8 wraps to 0 in 32 bits, so a
        // limit checked on such a product would let it pass. 0xFFFFFFFF is the largest count and
        // turns into -1 when taken as signed.
        for (const uint32_t forged : {2u, 0x20000000u, 0xFFFFFFFFu})
        {
            SCOPED_TRACE(testing::Message() << offset << ": " << forged);
            // Each round patches a fresh copy, so just one count is wrong at a time.
            std::vector<uint8_t> patched = bytes;
            // Low byte first, as on the wire: 0x20000000 becomes 0, 0, 0, 0x20.
            for (int i = 0; i < 4; ++i)
                patched[offset + i] = static_cast<uint8_t>(forged >> (8 * i));
            ServerAnnouncePacket received;
            received.CopyInbound(patched.data(), static_cast<int>(patched.size()));
            // With a bad item count the player count is still right, yet the player must not be
            // kept: the packet is refused as a whole.
            EXPECT_TRUE(received.gameInfo.GetPlayers().empty());
            EXPECT_EQ(received.timestamp, 0u);
        }
    }

    // Counted bytes and counted values alike.
    FragmentPacket fragment;
    fragment.payload = {1, 2, 3};
    std::vector<uint8_t> fragmentBytes = Serialized(fragment);
    // Bytes 24 to 27 are the payload length, behind the header and two four-byte fields. The 3
    // becomes 0x7F0000FF, which is positive even as a signed number, so looking for negative
    // lengths alone would not catch it.
    fragmentBytes[24] = 0xFF;
    fragmentBytes[27] = 0x7F;
    FragmentPacket receivedFragment;
    receivedFragment.CopyInbound(fragmentBytes.data(), static_cast<int>(fragmentBytes.size()));
    EXPECT_TRUE(receivedFragment.payload.empty());
    EXPECT_EQ(receivedFragment.fragmentCount, 0u);
}

TEST_F(EnginePacketTest, DescriptionsNameEachField)
{
    // The ping is local minus remote time, printed signed: 480 - 500 = -20. An unsigned 32-bit
    // difference would print 4294967276.
    HeartbeatResponsePacket late;
    late.remoteTimestamp = 500;
    late.localTimestamp = 480;
    late.ackSequenceNumber = 2;
    const std::string response = late.GetPacketDescription(false);
    EXPECT_NE(response.find("Remote Timestamp: 500\r\nLocal Timestamp: 480\r\n"
                            "Ping (calculated, not part of packet): -20\r\nAck Sequence Number: 2\r\n"),
              std::string::npos)
        << response;
    // The ping line counts no bytes: the next line starts where the local timestamp ended.
    const std::string mapped = late.GetPacketDescription(true);
    // The leading number counts the map's entries, five for each line of text: nine header lines
    // and four for this packet make 65. rfind with position 0 tests for a prefix.
    EXPECT_EQ(mapped.rfind("65,", 0), 0u);
    // The entries of the last line: 24 characters with the line end, bytes 33 to 37, and a value
    // that starts at character 21. The two timestamps take bytes 25 to 33.
    EXPECT_NE(mapped.find("24,37,33,24,21,"), std::string::npos) << mapped;

    struct Line
    {
        const char* name;
        std::function<std::string()> describe;
        const char* expected;
    };
    // Each expected text is one part of a description and is looked up with find, so the header
    // lines in front of it need not be spelled out.
    const Line lines[] = {
        {"query",
         [] {
             ClientServerQueryPacket p;
             p.clientAddress = Address("10.0.0.7");
             p.timestamp = 3;
             return p.GetPacketDescription(false);
         },
         "Client IP Address: 10.0.0.7\r\nTimestamp: 3\r\nPvp: false\r\n"},
        {"request hides the password",
         [] {
             ServerConnectRequestPacket p;
             p.password = u"hunter2";
             p.keyParams = {2};
             p.key = {7, 8};
             return p.GetPacketDescription(false);
         },
         "Password: (hidden)\r\nVersion: \r\nDatabase Checksum: 0\r\nMap Checksum: 0\r\nKey Params:\r\n    Param: "
         "2\r\nKey:\r\n    k[0]: 7\r\n    k[1]: 8\r\nMod Name: \r\n"},
        {"fragment",
         [] {
             FragmentPacket p;
             p.fragmentCount = 2;
             // Payload bytes are described as signed numbers, so 0xFF prints as -1 and 'A' as 65.
             p.payload = {0xFF, 'A'};
             return p.GetPacketDescription(false);
         },
         "Fragment Count: 2\r\nFragment Number: 0\r\nPayload: \r\n: -1\r\n: 65\r\n"},
        {"remove entity",
         [] {
             RemoveEntityPacket p;
             // Ids are printed signed: 0x90000000 is 2415919104, and subtracting 4294967296 gives
             // -1879048192.
             p.entityIds = {7, 0x90000000u};
             return p.GetPacketDescription(false);
         },
         "Entity IDs: \r\nID: 7\r\nID: -1879048192\r\n"},
        {"announce",
         [] {
             ServerAnnouncePacket p;
             p.gameInfo.SetGameName(std::u16string(u"Hunt"));
             p.gameInfo.SetLevelName("Act 1");
             // The auto party line comes after the timestamp, apart from the other game lines, so
             // the order in the expected text matters.
             p.gameInfo.SetAutoParty(true);
             // Stored as the bytes 1, 0, 0, 0, which a little-endian host prints as the integer 1.
             p.serverAddress = Address("1.0.0.0");
             p.timestamp = 9;
             return p.GetPacketDescription(false);
         },
         "\r\nGame Info: \r\n    Game Name: Hunt\r\n    Level Name: Act 1\r\n    Number of Players: 0\r\n"
         "    Max. Players: 2\r\n\r\nServer Address: 1\r\nTimestamp: 9\r\n    Auto Party: true\r\n"},
        {"chat",
         [] {
             ChatPacket p;
             p.playerName = u"Ava";
             p.message = u"hi";
             return p.GetPacketDescription(false);
         },
         "Player Name: Ava\r\nMessage: hi\r\n"},
    };
    for (const Line& line : lines)
    {
        SCOPED_TRACE(line.name);
        const std::string text = line.describe();
        EXPECT_NE(text.find(line.expected), std::string::npos) << text;
        // Only the request sets this password, but checking each line costs nothing and covers
        // cases added later.
        EXPECT_EQ(text.find("hunter2"), std::string::npos);
    }
}

} // namespace
} // namespace GAME
