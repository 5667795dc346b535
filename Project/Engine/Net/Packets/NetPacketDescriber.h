#pragma once

#include <netinet/in.h>

#include <string>

#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

class NetPacket;
class SmartObjectId;
class WorldCoords;
class WorldVec3;
struct Coords;
struct Plane;
struct Vec3;

// Builds a packet's readable description for network debugging: the header's fields, then one
// line per field the packet describes. A line is four spaces per indent level, the label, the
// value text and "\r\n"; a line without a value is a heading.
//
// With the byte map, every line also puts five numbers, each followed by ",", in front of the
// text: the line's length, the end and the start of the bytes it stands for, the line's length
// again and the column where its value begins (a heading gives -1 for the last four). The
// groups thus stand newest first. The description starts with the count of map numbers.
//
// Byte counts follow the in-memory widths of the values (the header section counts 25), not
// their wire forms: the map is for a viewer of packet memory.
class NetPacketDescriber
{
public:
    NetPacketDescriber(NetPacket* packet, bool withByteMap);

    // One line counting `bytes` bytes of the packet.
    void InsertDescription(const std::string& label, const std::string& value, int bytes, int indent);
    void Heading(const std::string& label, int indent);

    void Describe(const std::string& label, const std::string& value, int indent);
    // Keeps a text literal from choosing the bool form.
    void Describe(const std::string& label, const char* value, int indent) { Describe(label, std::string(value), indent); }
    // Narrowed to the single-byte code page; counts two bytes a unit and its count.
    void Describe(const std::string& label, const std::u16string& value, int indent);
    // Values of 2^31 and above read as negative, as the protocol's tools print them.
    void Describe(const std::string& label, unsigned value, int indent);
    void Describe(const std::string& label, int value, int indent);
    // The character's value as a signed number.
    void Describe(const std::string& label, char value, int indent);
    // Six significant digits.
    void Describe(const std::string& label, float value, int indent);
    void Describe(const std::string& label, PACKET_TYPE value, int indent);
    // Dotted decimal.
    void Describe(const std::string& label, in_addr value, int indent);
    void Describe(const std::string& label, bool value, int indent);
    // The object id, as a signed number.
    void Describe(const std::string& label, const SmartObjectId& value, int indent);
    // The region-relative position and " Region " with the region's index; "Invalid Region"
    // without a region; a fixed text when no world is loaded to resolve regions in.
    void Describe(const std::string& label, const WorldVec3& value, int indent);
    void Describe(const std::string& label, const Vec3& value, int indent);
    void Describe(const std::string& label, const Plane& value, int indent);
    // A heading with the label, then origin and the three axes one level deeper.
    void Describe(const std::string& label, const WorldCoords& value, int indent);
    void Describe(const std::string& label, const Coords& value, int indent);

    // Appends another packet's description. With the byte map its groups go in front, their
    // byte ranges moved behind what this describer has counted so far.
    void Describe(NetPacket* packet, bool withByteMap);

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
