#include "Engine/World/WorldFile.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

namespace {

// Smallest region records: name length, box (6 floats), offset (3 words);
// chunked records add the id (16 bytes) and, from version 6, the zone length.
constexpr uint32_t kOldRecordBytes = 4 + 24 + 12;
constexpr uint32_t kChunkedRecordBytes = kOldRecordBytes + 16;

Vec3 ReadVec(BinaryReader& reader)
{
    const float x = reader.ReadFloat();
    const float y = reader.ReadFloat();
    const float z = reader.ReadFloat();
    return Vec3(x, y, z);
}

// Truncation toward zero; false for a value no 32-bit offset can hold (the
// conversion would be undefined).
bool TruncateOffset(float value, int32_t& out)
{
    if (!std::isfinite(value) || value <= -2147483904.0f || value >= 2147483648.0f)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace

const uint8_t* WorldFile::BlockData(bool present, const std::vector<uint8_t>& block)
{
    static const uint8_t kEmpty[1] = {0};
    if (!present)
        return nullptr;
    return block.empty() ? kEmpty : block.data();
}

bool WorldFile::ReadText(BinaryReader& reader, std::string& text)
{
    text.clear();
    if (!reader.CanRead(4))
    {
        reader.SetFailed();
        return false;
    }
    const uint32_t length = reader.ReadUInt32();
    if (length <= BinaryReader::kMaxStringLength && reader.CanRead(length))
    {
        text.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
        reader.Skip(length);
    }
    return true;
}

bool WorldFile::Read(BinaryReader& reader)
{
    regions.clear();
    questFiles.clear();
    iconData.clear();
    instanceData.clear();
    hasIconData = false;
    hasInstanceData = false;

    if (!reader.CanRead(4) || std::memcmp(reader.GetCurrent(), "WRL", 3) != 0)
        return false;
    reader.Skip(3);
    version = reader.ReadInt8();
    return version < kFirstChunkedVersion ? ReadOldLayout(reader) : ReadChunks(reader);
}

bool WorldFile::ReadOldLayout(BinaryReader& reader)
{
    std::string header;
    if (version >= 2)
        ReadText(reader, header);
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, kOldRecordBytes))
        return false;
    regions.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Region region;
        ReadText(reader, region.name);
        region.box.centre = ReadVec(reader);
        region.box.halfExtents = ReadVec(reader);
        const Vec3 offset = ReadVec(reader);
        if (!TruncateOffset(offset.x, region.offsetFromWorld.x) ||
            !TruncateOffset(offset.y, region.offsetFromWorld.y) ||
            !TruncateOffset(offset.z, region.offsetFromWorld.z))
            return false;
        if (version == 3)
        {
            reader.ReadUInt32();
            reader.Skip(reader.ReadUInt32());
        }
        if (reader.Failed())
            return false;
        regions.push_back(std::move(region));
    }
    return true;
}

bool WorldFile::ReadChunks(BinaryReader& reader)
{
    while (!reader.IsAtEnd())
    {
        const uint32_t id = reader.ReadUInt32();
        const uint32_t length = reader.ReadUInt32();
        // Each chunk is read within its own length and the next one starts
        // right after it, whatever its content claims.
        BinaryReader chunk = reader.ReadSubReader(length);
        if (reader.Failed())
            return false;
        switch (id)
        {
        case kInstanceChunk:
            instanceData.assign(chunk.GetData(), chunk.GetData() + chunk.GetSize());
            hasInstanceData = true;
            break;
        case kRegionChunk:
            if (!ReadRegionChunk(chunk))
                return false;
            break;
        case kIconChunk:
            iconData.assign(chunk.GetData(), chunk.GetData() + chunk.GetSize());
            hasIconData = true;
            break;
        case kQuestChunk:
            if (!ReadQuestChunk(chunk))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool WorldFile::ReadRegionChunk(BinaryReader& reader)
{
    regions.clear();
    const uint32_t count = reader.ReadUInt32();
    const uint32_t recordBytes = kChunkedRecordBytes + (version >= kFirstZoneVersion ? 4 : 0);
    if (!reader.CanReadElements(count, recordBytes))
        return false;
    regions.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Region region;
        ReadText(reader, region.name);
        region.box.centre = ReadVec(reader);
        region.box.halfExtents = ReadVec(reader);
        region.offsetFromWorld.x = reader.ReadInt32();
        region.offsetFromWorld.y = reader.ReadInt32();
        region.offsetFromWorld.z = reader.ReadInt32();
        region.id.Read(reader);
        if (version >= kFirstZoneVersion)
            ReadText(reader, region.zoneRecord);
        if (reader.Failed())
            return false;
        regions.push_back(std::move(region));
    }
    return true;
}

bool WorldFile::ReadQuestChunk(BinaryReader& reader)
{
    questFiles.clear();
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, 4))
        return false;
    questFiles.resize(count);
    for (std::string& name : questFiles)
        ReadText(reader, name);
    return !reader.Failed();
}

} // namespace GAME
