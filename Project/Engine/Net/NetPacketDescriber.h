#pragma once

#include <string>

namespace GAME {

class NetPacket;

// Builds a packet's readable description for network debugging: the header's fields, then one
// line per field the packet describes. A line is four spaces per indent level, the label, the
// value text and "\r\n"; a line without a value is a heading.
//
// With the byte map, every line also puts five numbers, each followed by ",", in front of the
// text: the line's length, the end and the start of the bytes it stands for, the line's length
// again and the column where its value begins (a heading gives -1 for the last four). The
// groups thus stand newest first. The description starts with the count of map numbers.
class NetPacketDescriber
{
public:
    NetPacketDescriber(NetPacket* packet, bool withByteMap);

    // One line counting `bytes` bytes of the packet.
    void InsertDescription(const std::string& label, const std::string& value, int bytes, int indent);
    void Heading(const std::string& label, int indent);
    void Describe(const std::string& label, int value, int indent);
    // Values of 2^31 and above read as negative, as the protocol's tools print them.
    void Describe(const std::string& label, unsigned value, int indent);
    void Describe(const std::string& label, const std::string& value, int indent);
    // Keeps a text literal from choosing the bool form.
    void Describe(const std::string& label, const char* value, int indent) { Describe(label, std::string(value), indent); }
    void Describe(const std::string& label, bool value, int indent);

    // The map count, ",", then the text (map groups first when kept).
    std::string GetDescription() const;

private:
    std::string byteMap;
    std::string lines;
    int byteOffset = 0;
    bool withByteMap;
    int mapCount = 0;
};

} // namespace GAME
