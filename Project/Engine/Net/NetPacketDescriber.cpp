/*
 * Turns a packet into text lines and, on request, a map of numbers that ties each line to its
 * bytes. The constructor writes the header lines, then the caller adds the packet's fields.
 * Heading and the Describe forms all end in InsertDescription, which moves a running byte offset,
 * so fields have to be described in the order they have in the packet. GetDescription joins the
 * parts and can be called at any point.
 */
#include "Engine/Net/NetPacketDescriber.h"

#include "Engine/Core/Utility.h"
#include "Engine/Net/NetPacket.h"

namespace GAME {

namespace {

constexpr int kSpacesPerIndent = 4;

} // namespace

NetPacketDescriber::NetPacketDescriber(NetPacket* packet, bool withByteMap_) : withByteMap(withByteMap_)
{
    const NetPacketHeader& header = packet->GetHeader();
    Heading("PacketHeader:", 0);
    Describe("PacketSize: ", header.size, 1);
    InsertDescription("PacketType: ", GetPacketTypeAsText(header.type), 4, 1);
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
    if (value.empty())
    {
        // The byte offset stays where it was, so a heading between two fields does not shift the
        // later ones.
        group += "-1,-1,-1,-1,";
    }
    else
    {
        const int start = byteOffset;
        byteOffset += bytes;
        const int column = indent * kSpacesPerIndent + static_cast<int>(label.size());
        // For example, a 4-byte value 120 labelled "PacketSize: " at indent 1, as the first field,
        // makes a line of 4 + 12 + 3 + 2 = 21 characters and the group "21,4,0,21,16,".
        group += IntToString(byteOffset) + "," + IntToString(start) + "," + IntToString(length) + "," +
                 IntToString(column) + ",";
    }
    byteMap.insert(0, group);
    mapCount += 5;
}

void NetPacketDescriber::Heading(const std::string& label, int indent)
{
    InsertDescription(label, "", 0, indent);
}

void NetPacketDescriber::Describe(const std::string& label, int value, int indent)
{
    InsertDescription(label, IntToString(value), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, unsigned value, int indent)
{
    InsertDescription(label, IntToString(static_cast<int>(value)), 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, const std::string& value, int indent)
{
    // A text counts as its characters plus 4 bytes, so "abc" moves the offset by 7.
    InsertDescription(label, value, static_cast<int>(value.size()) + 4, indent);
}

void NetPacketDescriber::Describe(const std::string& label, bool value, int indent)
{
    InsertDescription(label, value ? "true" : "false", 1, indent);
}

std::string NetPacketDescriber::GetDescription() const
{
    // Without the byte map the count stays 0 and the description begins with "0,".
    return IntToString(mapCount) + "," + byteMap + lines;
}

} // namespace GAME
