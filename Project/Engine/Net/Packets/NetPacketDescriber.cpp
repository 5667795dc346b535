/*
 * Builds a packet's description as text lines plus, on request, a map from each line to a byte
 * range. The constructor writes the header section, so later fields are counted from behind it.
 * Each Describe form turns its value into text and picks a byte count, and InsertDescription
 * appends the line and advances the running offset. Describing a nested packet instead parses that
 * packet's finished description and merges its map and text. GetDescription joins count, map and
 * lines at the end.
 */
#include "Engine/Net/Packets/NetPacketDescriber.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <vector>

#include "Engine/Core/Utility.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/Text/CodePage1252.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

namespace {

constexpr int kSpacesPerIndent = 4;
constexpr int kWorldVec3Bytes = 16;
constexpr int kVec3Bytes = 12;
// Comes to 52 bytes, 16 for the origin and 12 for each axis.
constexpr int kWorldCoordsBytes = kWorldVec3Bytes + 3 * kVec3Bytes;

std::string Vec3Text(const Vec3& value)
{
    return FloatToString(value.x) + ", " + FloatToString(value.y) + ", " + FloatToString(value.z);
}

// Cuts the leading "<number>," off `text` at `position`; false when no such number is there.
bool CutNumber(const std::string& text, size_t& position, long& number)
{
    const char* start = text.c_str() + position;
    char* end = nullptr;
    // strtol accepts a sign, so the -1 entries of headings parse too. On "12,5," at position 0
    // this gives 12 and moves position to 3; on failure position stays put, though number has been
    // overwritten.
    number = std::strtol(start, &end, 10);
    if (end == start || *end != ',')
        return false;
    position += static_cast<size_t>(end - start) + 1;
    return true;
}

} // namespace

// The seven fields count 4 bytes each except the one-byte flag, 25 in all, so with the map on the
// first field a packet describes starts at offset 25.
NetPacketDescriber::NetPacketDescriber(NetPacket* packet, bool withByteMap_) : withByteMap(withByteMap_)
{
    const NetPacketHeader& header = packet->GetHeader();
    Heading("PacketHeader:", 0);
    Describe("PacketSize: ", header.size, 1);
    Describe("PacketType: ", header.type, 1);
    Describe("HostID: ", static_cast<int>(header.hostId), 1);
    Describe("Sequence Number: ", header.sequenceNumber, 1);
    Describe("IsOutOfBand: ", header.outOfBand, 1);
    Describe("Auth0: ", header.authWord0, 0);
    Describe("Auth1: ", header.authWord1, 0);
    Heading("", 0);
}

void NetPacketDescriber::InsertDescription(const std::string& label, const std::string& value, int bytes, int indent)
{
    const std::string line = std::string(static_cast<size_t>(indent * kSpacesPerIndent), ' ') + label + value + "\r\n";
    lines += line;
    if (!withByteMap)
        return;

    const int length = static_cast<int>(line.size());
    std::string group = IntToString(length) + ",";
    // The value text decides, not the byte count: an empty value is mapped as a heading and leaves
    // byteOffset unchanged.
    if (value.empty())
    {
        group += "-1,-1,-1,-1,";
    }
    else
    {
        const int start = byteOffset;
        byteOffset += bytes;
        const int column = indent * kSpacesPerIndent + static_cast<int>(label.size());
        // For "PacketSize: " at indent 1 with value 40 as the first field, the line has 4 + 12 + 2
        // + 2 = 20 characters, the bytes run from 0 to 4 and the value begins at column 16, giving
        // "20,4,0,20,16,".
        group += IntToString(byteOffset) + "," + IntToString(start) + "," + IntToString(length) + "," +
                 IntToString(column) + ",";
    }
    byteMap.insert(0, group);
    // Counts numbers, not groups; the merge of a nested description divides by five again.
    mapCount += 5;
}

void NetPacketDescriber::Heading(const std::string& label, int indent)
{
    InsertDescription(label, "", 0, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const std::string& value, int indent)
{
    // The extra 4 stands for the string's length count, so "abc" counts 7 bytes.
    InsertDescription(label, value, static_cast<int>(value.size()) + 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const std::u16string& value, int indent)
{
    // Bytes are taken from the UTF-16 units, not from the converted text: three units count 10.
    InsertDescription(label, Utf16ToCodePage1252(value), 2 * static_cast<int>(value.size()) + 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, unsigned value, int indent)
{
    InsertDescription(label, IntToString(static_cast<int>(value)), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, int value, int indent)
{
    InsertDescription(label, IntToString(value), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, char value, int indent)
{
    // The cast gives the same text whether plain char is signed or not: the byte 200 reads as -56.
    InsertDescription(label, IntToString(static_cast<signed char>(value)), 1, indent);
}

void NetPacketDescriber::Describe(const std::string& label, float value, int indent)
{
    InsertDescription(label, FloatToString(value), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, PACKET_TYPE value, int indent)
{
    InsertDescription(label, GetPacketTypeAsText(value), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, in_addr value, int indent)
{
    char text[INET_ADDRSTRLEN] = {};
    // An empty text makes InsertDescription treat the line as a heading, so a failed conversion
    // counts no bytes.
    if (inet_ntop(AF_INET, &value, text, sizeof(text)) == nullptr)
        text[0] = '\0';
    InsertDescription(label, text, 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, bool value, int indent)
{
    InsertDescription(label, value ? "true" : "false", 1, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const SmartObjectId& value, int indent)
{
    InsertDescription(label, IntToString(static_cast<int>(value.GetId())), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const WorldVec3& value, int indent)
{
    // Each of the three outcomes is a non-empty text, so the 16 bytes are counted even when the
    // position cannot be shown.
    std::string text;
    if (World::GetCurrent() == nullptr)
        text = "WorldVec3 class cannot be deserialized.";
    else if (value.GetRegion() == nullptr)
        text = "Invalid Region";
    else
        text = Vec3Text(value.GetRegionPosition()) + " Region " + IntToString(value.GetRegion()->GetIndex());
    InsertDescription(label, text, kWorldVec3Bytes, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const Vec3& value, int indent)
{
    InsertDescription(label, Vec3Text(value), kVec3Bytes, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const Plane& value, int indent)
{
    const std::string text = "(" + FloatToString(value.normal.x) + "," + FloatToString(value.normal.y) + "," +
                             FloatToString(value.normal.z) + "," + FloatToString(value.distance) + ")";
    // Four floats of 4 bytes, the normal's three and the distance.
    InsertDescription(label, text, 16, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const WorldCoords& value, int indent)
{
    if (World::GetCurrent() == nullptr)
    {
        // One line takes the bytes of the whole value, as no separate origin and axis lines
        // follow.
        InsertDescription(label, "WorldCoords class cannot be deserialized", kWorldCoordsBytes, indent);
        return;
    }
    // The heading counts no bytes; the four lines below it do.
    Heading(label, indent);
    Describe("Origin: ", value.GetOrigin(), indent + 1);
    Describe("xAxis: ", value.GetXAxis(), indent + 1);
    Describe("yAxis: ", value.GetYAxis(), indent + 1);
    Describe("zAxis: ", value.GetZAxis(), indent + 1);
}

void NetPacketDescriber::Describe(const std::string& label, const Coords& value, int indent)
{
    Heading(label, indent);
    Describe("Origin: ", value.origin, indent + 1);
    Describe("xAxis: ", value.xAxis, indent + 1);
    Describe("yAxis: ", value.yAxis, indent + 1);
    Describe("zAxis: ", value.zAxis, indent + 1);
}

void NetPacketDescriber::Describe(NetPacket* packet, bool withMap)
{
    const std::string other = packet->GetPacketDescription(withMap);
    size_t position = 0;
    long count = 0;
    // Without a map, or for a text that carries none (a packet without a description), the
    // text goes in as it is.
    if (!withMap || !CutNumber(other, position, count) || count < 0)
    {
        lines += other;
        return;
    }

    // Fixed before the loop, because byteOffset grows with every group while all the nested ranges
    // must shift by the same amount.
    const int startOffset = byteOffset;
    std::string groups;
    // Rounds up, so 5 numbers make one group and 7 make two; numbers that cannot be read become
    // -1.
    const long groupCount = (count + 4) / 5;
    for (long g = 0; g < groupCount; ++g)
    {
        long numbers[5] = {};
        for (long& number : numbers)
            if (!CutNumber(other, position, number))
                number = -1;
        // Start and end are taken before the shift, so their difference is the line's own byte
        // count. With 25 bytes counted so far, a nested range of 0 to 4 becomes 25 to 29 and
        // byteOffset moves to 29. A heading adds -1 minus -1, which is 0.
        const long start = numbers[2];
        const long end = numbers[1];
        if (numbers[1] != -1)
            numbers[1] += startOffset;
        if (numbers[2] != -1)
            numbers[2] += startOffset;
        for (long number : numbers)
            groups += IntToString(static_cast<int>(number)) + ",";
        byteOffset += static_cast<int>(end - start);
    }
    mapCount += static_cast<int>(count);
    // The nested groups already stand newest first, so the block goes in front as a whole and
    // keeps that order.
    byteMap.insert(0, groups);
    // position now stands behind the last number read, where the nested text begins.
    lines += other.substr(position);
}

std::string NetPacketDescriber::GetDescription() const
{
    // Without a map the result still starts with "0,", which the nested form reads as a count of
    // zero groups.
    return IntToString(mapCount) + "," + byteMap + lines;
}

} // namespace GAME
