/*
 * Checks the text and the byte map that NetPacketDescriber builds for a packet. A describer made
 * with false yields plain lines; one made with true puts a comma-separated number map in front,
 * led by a count, with five numbers per line and the newest line first. The fixture installs a
 * small world, because positions are resolved through the current one. The plain form checks
 * wording, the mapped form which bytes of the packet a line covers.
 */
#include <arpa/inet.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Plane.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/NetPacketDescriber.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {
namespace {

// The first map group of a description: the newest line's five numbers.
std::string FirstGroup(const std::string& description)
{
    // The map begins with a count, so the first comma is passed before five more are sought:
    // "105,10,62,58,10,7,14," gives "10,62,58,10,7,", trailing comma included. The description
    // must hold at least six commas; on a failed find, npos + 1 wraps to 0 and the search starts
    // over from the front.
    size_t position = description.find(',') + 1;
    for (int i = 0; i < 5; ++i)
        position = description.find(',', position) + 1;
    const size_t start = description.find(',') + 1;
    return description.substr(start, position - start);
}

class NetPacketDescriberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three regions, 1000 apart and 500 wide, so that GetRegion(2) exists and prints as Region
        // 2.
        for (int i = 0; i < 3; ++i)
            world.AddRegion("region" + std::to_string(i), IntVec3(i * 1000, 0, 0),
                            ABBox(Vec3(), Vec3(500.0f, 500.0f, 500.0f)), RegionId());
        World::SetCurrent(&world);
    }
    // The world is a member of the fixture, so the global pointer is cleared before that member is
    // destroyed.
    void TearDown() override { World::SetCurrent(nullptr); }

    World world;
    NetPacket packet{static_cast<PACKET_TYPE>(8)};
};

TEST_F(NetPacketDescriberTest, EachValueKindHasItsTextAndByteCount)
{
    in_addr address{};
    inet_pton(AF_INET, "192.168.0.20", &address);
    SmartObjectId reference(nullptr);
    // Ids are printed signed: 0x80000001 is -2147483648 + 1, hence the -2147483647 expected below.
    reference = 0x80000001u;
    Region* region = world.GetRegion(2);
    struct Case
    {
        const char* name;
        std::function<void(NetPacketDescriber&)> describe;
        // The lines after the header section, and the byte count of the first of them.
        const char* lines;
        int bytes;
    };
    // Text counts a four-byte length plus its characters: "abc" is 4 + 3 = 7, and two UTF-16 units
    // make 4 + 2 * 2 = 8. A position counts four bytes for the region and three floats, 16 in all,
    // even when the region is invalid.
    const Case cases[] = {
        {"narrow text", [](NetPacketDescriber& d) { d.Describe("S: ", std::string("abc"), 0); }, "S: abc\r\n", 7},
        {"wide text, narrowed", [](NetPacketDescriber& d) { d.Describe("W: ", std::u16string(u"h\u00e9"), 1); },
         "    W: h\xE9\r\n", 8},
        {"unsigned at 2^31", [](NetPacketDescriber& d) { d.Describe("U: ", 0x80000000u, 0); }, "U: -2147483648\r\n",
         4},
        {"int", [](NetPacketDescriber& d) { d.Describe("I: ", -12, 0); }, "I: -12\r\n", 4},
        {"char, signed", [](NetPacketDescriber& d) { d.Describe("C: ", static_cast<char>(0xF0), 0); }, "C: -16\r\n",
         1},
        {"float, six digits", [](NetPacketDescriber& d) { d.Describe("F: ", 1.0f / 3.0f, 0); }, "F: 0.333333\r\n", 4},
        {"packet type", [](NetPacketDescriber& d) { d.Describe("T: ", static_cast<PACKET_TYPE>(13), 0); },
         "T: LinkControlAckPacket\r\n", 4},
        {"address", [&](NetPacketDescriber& d) { d.Describe("A: ", address, 0); }, "A: 192.168.0.20\r\n", 4},
        {"bool", [](NetPacketDescriber& d) { d.Describe("B: ", true, 0); }, "B: true\r\n", 1},
        {"reference of a high host", [&](NetPacketDescriber& d) { d.Describe("R: ", reference, 0); },
         "R: -2147483647\r\n", 4},
        {"position",
         [&](NetPacketDescriber& d) { d.Describe("P: ", WorldVec3(region, Vec3(0.5f, -1.25f, 3.0f)), 0); },
         "P: 0.5, -1.25, 3 Region 2\r\n", 16},
        {"position without region", [](NetPacketDescriber& d) { d.Describe("P: ", WorldVec3(), 0); },
         "P: Invalid Region\r\n", 16},
        {"vector", [](NetPacketDescriber& d) { d.Describe("V: ", Vec3(1.0f, 2.5f, -3.0f), 0); }, "V: 1, 2.5, -3\r\n",
         12},
        {"plane", [](NetPacketDescriber& d) { d.Describe("N: ", Plane(Vec3(0.0f, 1.0f, 0.0f), -2.5f), 0); },
         "N: (0,1,0,-2.5)\r\n", 16},
        {"placement",
         [&](NetPacketDescriber& d) {
             // Several lines come from one call and FirstGroup picks the newest, so 12 is the size
             // of the zAxis line's three floats, not the 16 of the origin.
             d.Describe("At:", WorldCoords(WorldVec3(region, Vec3(1.0f, 2.0f, 3.0f)), Vec3(0.0f, 0.0f, 1.0f),
                                           Vec3(0.0f, 1.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f)),
                        0);
         },
         "At:\r\n    Origin: 1, 2, 3 Region 2\r\n    xAxis: 0, 0, 1\r\n    yAxis: 0, 1, 0\r\n    zAxis: -1, 0, 0\r\n",
         12},
        {"region coordinates",
         [](NetPacketDescriber& d) {
             // Coords has no region, so its origin line ends after three numbers. The indent of 1
             // puts the heading at four spaces and the lines under it at eight.
             d.Describe("C:", Coords(Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f),
                                     Vec3(4.0f, 5.0f, 6.0f)),
                        1);
         },
         "    C:\r\n        Origin: 4, 5, 6\r\n        xAxis: 1, 0, 0\r\n        yAxis: 0, 1, 0\r\n"
         "        zAxis: 0, 0, 1\r\n",
         12},
        {"empty value is a heading", [](NetPacketDescriber& d) { d.Describe("H: ", std::string(), 0); }, "H: \r\n",
         -1},
    };
    const std::string header = NetPacketDescriber(&packet, false).GetDescription();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetPacketDescriber plain(&packet, false);
        c.describe(plain);
        EXPECT_EQ(plain.GetDescription(), header + c.lines);

        NetPacketDescriber mapped(&packet, true);
        c.describe(mapped);
        const std::string group = FirstGroup(mapped.GetDescription());
        // Line length, end, start, line length, value column: end - start is the byte count.
        int length = 0, end = 0, start = 0;
        ASSERT_EQ(std::sscanf(group.c_str(), "%d,%d,%d", &length, &end, &start), 3) << group;
        if (c.bytes < 0)
        {
            // A heading covers no bytes: its line length stays, and the other four numbers are -1.
            EXPECT_EQ(group, std::to_string(length) + ",-1,-1,-1,-1,");
        }
        else
        {
            EXPECT_EQ(end - start, c.bytes) << group;
        }
    }
}

TEST_F(NetPacketDescriberTest, WithoutAWorldPositionsCannotBeResolved)
{
    // Undoes SetUp's choice of world. The bytes are still counted in full though the text is only
    // a notice.
    World::SetCurrent(nullptr);
    NetPacketDescriber describer(&packet, true);
    describer.Describe("P: ", WorldVec3(), 0);
    describer.Describe("At: ", WorldCoords(), 0);
    const std::string text = describer.GetDescription();
    EXPECT_NE(text.find("P: WorldVec3 class cannot be deserialized.\r\nAt: WorldCoords class cannot be deserialized\r\n"),
              std::string::npos);
    // 25 header bytes, 16 for the position, 52 for the placement.
    EXPECT_EQ(FirstGroup(text), "46,93,41,46,4,");
}

TEST_F(NetPacketDescriberTest, AnotherPacketsDescriptionMovesBehindWhatWasCounted)
{
    HeartbeatPacket heartbeat;
    heartbeat.timestamp = 7;

    NetPacketDescriber plain(&packet, false);
    plain.Describe(&heartbeat, false);
    const std::string own = NetPacketDescriber(&packet, false).GetDescription();
    EXPECT_EQ(plain.GetDescription(), own + heartbeat.GetPacketDescription(false)) << "appended as it is";

    NetPacketDescriber mapped(&packet, true);
    mapped.Describe("Before: ", 1u, 0);
    // The heartbeat's offsets start at 0 in its own map, so they have to be shifted by the bytes
    // counted so far.
    mapped.Describe(&heartbeat, true);
    mapped.Describe("After: ", 2u, 0);
    // 21 lines at five numbers each give the leading count of 105.
    const std::string text = mapped.GetDescription();
    // 9 + 1 own lines, 10 of the heartbeat's, 1 more.
    EXPECT_EQ(text.rfind("105,", 0), 0u) << text;
    // After 25 + 4 own bytes and the heartbeat's 29, the last line covers 58-62.
    EXPECT_EQ(FirstGroup(text), "10,62,58,10,7,");
    // The heartbeat's own lines keep their numbers moved by 29: its timestamp covered 25-29.
    EXPECT_NE(text.find("10,62,58,10,7,14,58,54,14,11,"), std::string::npos) << text;
    // Its headings keep -1, and its heading line comes after the own lines in the text.
    const size_t ownLines = text.find("PacketHeader:");
    const size_t otherLines = text.find("PacketHeader:", ownLines + 1);
    EXPECT_NE(otherLines, std::string::npos);
    // The map runs from newest to oldest, while the text keeps the order of the calls.
    EXPECT_LT(text.find("Before: 1"), otherLines);
    EXPECT_GT(text.find("After: 2"), text.find("TimeStamp: 7"));
    EXPECT_EQ(text.find("0,PacketHeader:"), std::string::npos) << "the other count is merged, not copied";
}

} // namespace
} // namespace GAME
