/*
 * Parses the chunk area of a world map file. ReadChunks walks a run of id, length and content,
 * fills the region, spawn, minimap and quest lists itself and passes the other chunks to the
 * handler. Each count is checked against what its chunk can hold before a list grows, so a damaged
 * count ends the read with false.
 */
#include "Engine/World/MapFile.h"

#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/LogLine.h"
#include "Engine/World/WorldFile.h"

namespace GAME {

namespace {

// Box, offset and id words, the name length and the level range; the zone
// record's length from version 5.
constexpr uint32_t kRegionRecordBytes = 36 + 16 + 4 + 8;
// The region number and three floats, 4 bytes each.
constexpr uint32_t kSpawnRecordBytes = 16;
constexpr uint32_t kMinimapRecordBytes = 8;

} // namespace

// The version byte is compared as signed, so 0x80 and above count as negative and are refused
// along with versions that are too low.
bool MapFile::IsValidHeader(const char* first4, bool requireNewFormat)
{
    if (first4 == nullptr || std::memcmp(first4, "MAP", 3) != 0)
        return false;
    return static_cast<int8_t>(first4[3]) >= (requireNewFormat ? kNewFormatVersion : kFirstReleaseVersion);
}

bool MapFile::ReadChunks(BinaryReader& area, int8_t version, ChunkHandler& handler)
{
    while (!area.IsAtEnd())
    {
        const uint32_t id = area.ReadUInt32();
        const uint32_t length = area.ReadUInt32();
        // Bounded to its own length, and the next chunk starts right after
        // it, whatever the content claims.
        BinaryReader chunk = area.ReadSubReader(length);
        // Tested before the content is used, so a chunk cut off in its header or body never
        // reaches a reader or the handler.
        if (area.Failed())
            return false;
        bool read = true;
        switch (id)
        {
        case kRegionChunk:
            read = ReadRegions(chunk, version);
            break;
        case kSpawnChunk:
            read = ReadSpawns(chunk);
            break;
        case kInstanceChunk:
            // The handler is not called at all for an empty chunk.
            if (length >= 1)
                handler.ReadInstanceGroups(chunk);
            break;
        case kOldMinimapChunk:
            LogLine(LogPriorityError, "Map file is using old mini-map data format. Mini-map will not be loaded, "
                                      "please rebuild the .wrl file.");
            break;
        case kSectorChunk:
            handler.ReadSectorData(chunk);
            break;
        case kMinimapChunk:
            read = ReadMinimaps(chunk);
            break;
        case kQuestChunk:
            read = ReadQuestFiles(chunk);
            break;
        default:
            handler.ReadOtherChunk(id, chunk);
            break;
        }
        if (!read)
            return false;
    }
    return true;
}

bool MapFile::ReadRegions(BinaryReader& reader, int8_t version)
{
    // A second region chunk replaces the first, while spawn and minimap chunks add to what is
    // already there.
    regions.clear();
    hasRegions = true;
    const uint32_t count = reader.ReadUInt32();
    // The smallest size of a record: 64 bytes, or 68 from version 5, with both texts empty.
    const uint32_t recordBytes = kRegionRecordBytes + (version >= kFirstReleaseVersion ? 4 : 0);
    if (!reader.CanReadElements(count, recordBytes))
        return false;
    regions.resize(count);
    for (Region& region : regions)
    {
        float values[6];
        // The box is stored as six whole numbers, unlike the spawn positions, which are floats.
        for (float& value : values)
            value = static_cast<float>(reader.ReadInt32());
        region.box = ABBox(Vec3(values[0], values[1], values[2]), Vec3(values[3], values[4], values[5]));
        region.offsetFromWorld.x = reader.ReadInt32();
        region.offsetFromWorld.y = reader.ReadInt32();
        region.offsetFromWorld.z = reader.ReadInt32();
        region.id.Read(reader);
        if (version >= kFirstReleaseVersion)
            WorldFile::ReadText(reader, region.zoneRecord);
        WorldFile::ReadText(reader, region.name);
        region.levelPosition = reader.ReadUInt32();
        region.levelSize = reader.ReadUInt32();
    }
    // The count check allowed for empty texts only, so longer ones can still run past the chunk.
    return !reader.Failed();
}

bool MapFile::ReadSpawns(BinaryReader& reader)
{
    const int32_t count = reader.ReadInt32();
    // Two spawns need 32 bytes after the count. The records have a fixed size, so no further check
    // follows the loop.
    if (count < 0 || !reader.CanReadElements(static_cast<uint32_t>(count), kSpawnRecordBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        Spawn spawn;
        spawn.region = reader.ReadUInt32();
        const float x = reader.ReadFloat();
        const float y = reader.ReadFloat();
        const float z = reader.ReadFloat();
        spawn.position = Vec3(x, y, z);
        spawns.push_back(spawn);
    }
    return true;
}

bool MapFile::ReadMinimaps(BinaryReader& reader)
{
    // The first word is not used, but it has to be read to reach the count.
    reader.ReadUInt32();
    const uint32_t count = reader.ReadUInt32();
    if (!reader.CanReadElements(count, kMinimapRecordBytes))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        Range range;
        range.position = reader.ReadUInt32();
        range.size = reader.ReadUInt32();
        minimaps.push_back(range);
    }
    return true;
}

bool MapFile::ReadQuestFiles(BinaryReader& reader)
{
    questFiles.clear();
    hasQuestFiles = true;
    const uint32_t count = reader.ReadUInt32();
    // Each name takes at least the 4 bytes of its length.
    if (!reader.CanReadElements(count, 4))
        return false;
    questFiles.resize(count);
    for (std::string& name : questFiles)
        WorldFile::ReadText(reader, name);
    return !reader.Failed();
}

} // namespace GAME
