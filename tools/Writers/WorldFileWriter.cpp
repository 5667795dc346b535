/*
 * Assembles a world file by appending each part to a shared body, which Build finally prefixes
 * with the magic and the version. OldLayout adds its records bare, while the other adders fill a
 * temporary writer and pass it to Chunk for an id and a length. Parts land in call order, and the
 * calls can be strung together because each adder returns the writer. The version given at
 * construction decides which optional fields are written, but does not stop the two layouts from
 * being mixed.
 */
#include "Writers/WorldFileWriter.h"

#include <cstring>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

void Append(std::vector<uint8_t>& out, const BinaryWriter& writer)
{
    out.insert(out.end(), writer.GetBuffer(), writer.GetBuffer() + writer.GetSize());
}

void WriteVec(BinaryWriter& writer, const Vec3& value)
{
    writer.WriteFloat(value.x);
    writer.WriteFloat(value.y);
    writer.WriteFloat(value.z);
}

} // namespace

WorldFileWriter& WorldFileWriter::OldLayout(const std::string& header, const std::vector<Region>& regions)
{
    BinaryWriter writer(256u);
    if (version >= 2)
        writer.WriteString(header);
    writer.WriteUInt32(static_cast<uint32_t>(regions.size()));
    for (const Region& region : regions)
    {
        writer.WriteString(region.name);
        WriteVec(writer, region.centre);
        WriteVec(writer, region.halfExtents);
        WriteVec(writer, region.offset);
        // Version 3 alone has these fields; versions 2 and 4 go straight on to the next region.
        // The block carries its own length, so it can be stepped over.
        if (version == 3)
        {
            writer.WriteUInt32(region.skippedWord);
            writer.WriteUInt32(static_cast<uint32_t>(region.skippedBlock.size()));
            writer.WriteBytes(region.skippedBlock.data(), static_cast<uint32_t>(region.skippedBlock.size()));
        }
    }
    Append(body, writer);
    return *this;
}

WorldFileWriter& WorldFileWriter::Regions(const std::vector<Region>& regions)
{
    BinaryWriter writer(256u);
    writer.WriteUInt32(static_cast<uint32_t>(regions.size()));
    for (const Region& region : regions)
    {
        writer.WriteString(region.name);
        WriteVec(writer, region.centre);
        WriteVec(writer, region.halfExtents);
        // The cast drops the fraction towards zero, so 2.7 becomes 2 and -2.7 becomes -2.
        writer.WriteInt32(static_cast<int32_t>(region.offset.x));
        writer.WriteInt32(static_cast<int32_t>(region.offset.y));
        writer.WriteInt32(static_cast<int32_t>(region.offset.z));
        region.id.Write(writer);
        if (version >= 6)
            writer.WriteString(region.zoneRecord);
    }
    return Chunk(19, writer.GetBytes());
}

WorldFileWriter& WorldFileWriter::QuestFiles(const std::vector<std::string>& names)
{
    BinaryWriter writer(64u);
    writer.WriteUInt32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        writer.WriteString(name);
    return Chunk(27, writer.GetBytes());
}

WorldFileWriter& WorldFileWriter::Icons(const std::vector<Icon>& icons)
{
    BinaryWriter writer(64u);
    // No icon count is written, unlike the region and quest tables; the chunk's length is what
    // bounds the list.
    for (const Icon& icon : icons)
    {
        writer.WriteUInt32(icon.reserved);
        writer.WriteUInt32(icon.width);
        writer.WriteUInt32(icon.height);
        writer.WriteUInt32(static_cast<uint32_t>(icon.bytes.size()));
        writer.WriteBytes(icon.bytes.data(), static_cast<uint32_t>(icon.bytes.size()));
    }
    return Chunk(21, writer.GetBytes());
}

WorldFileWriter& WorldFileWriter::InstanceData(const std::vector<uint8_t>& bytes)
{
    return Chunk(17, bytes);
}

// Writes an 8-byte head, id then length, followed by the content. A negative declared length means
// the true size. Any other value changes only the head: declaring 100 for 4 bytes of content still
// appends just those 4.
WorldFileWriter& WorldFileWriter::Chunk(uint32_t id, const std::vector<uint8_t>& content, int64_t declaredLength)
{
    BinaryWriter writer(static_cast<uint32_t>(content.size()) + 8u);
    writer.WriteUInt32(id);
    writer.WriteUInt32(declaredLength >= 0 ? static_cast<uint32_t>(declaredLength)
                                           : static_cast<uint32_t>(content.size()));
    writer.WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
    Append(body, writer);
    return *this;
}

std::vector<uint8_t> WorldFileWriter::Build(const char* magic) const
{
    // The magic goes in without its terminator and the version takes one byte, so "WRL" at version
    // 6 starts 57 52 4C 06. The body is copied, not consumed, so Build can be called again, even
    // with another magic.
    std::vector<uint8_t> bytes(magic, magic + std::strlen(magic));
    bytes.push_back(static_cast<uint8_t>(version));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace GAME
