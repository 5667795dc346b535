/*
 * Builds a world map file from queued chunks, followed by loose data blocks that the chunks point
 * to by position and size. Positions depend on the size of all the chunks, so Regions and Minimaps
 * leave zero words and note where they are. Build then resolves each noted range through Resolve
 * and DataPosition and writes the real values into a copy of the content.
 */
#include "Writers/MapFileWriter.h"

#include <cstring>

#include "Engine/Core/BinaryEncoder.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

// The handle is the block's index. Blocks are only appended here, so adding more leaves earlier
// handles valid.
int MapFileWriter::AddData(const std::vector<uint8_t>& bytes)
{
    data.push_back(bytes);
    return static_cast<int>(data.size()) - 1;
}

MapFileWriter& MapFileWriter::Regions(const std::vector<Region>& regions, int64_t count)
{
    PendingChunk chunk;
    chunk.id = 1;
    BinaryWriter writer(256u);
    // A count of 0 or more replaces the real one in this word only; the regions given are still
    // all written.
    writer.WriteUInt32(count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(regions.size()));
    for (const Region& region : regions)
    {
        for (int32_t value : region.centre)
            writer.WriteInt32(value);
        for (int32_t value : region.halfExtents)
            writer.WriteInt32(value);
        for (int32_t value : region.offset)
            writer.WriteInt32(value);
        region.id.Write(writer);
        // The version in force at this call decides whether the zone record is written, not the
        // version at Build.
        if (version >= 5)
            writer.WriteString(region.zoneRecord);
        writer.WriteString(region.name);
        // The offset must be taken before the two zero words are written, as it marks where the
        // position goes; the size goes four bytes later.
        chunk.ranges.emplace_back(writer.GetSize(), region.level);
        writer.WriteUInt32(0);
        writer.WriteUInt32(0);
    }
    chunk.content = writer.GetBytes();
    chunks.push_back(std::move(chunk));
    return *this;
}

MapFileWriter& MapFileWriter::SpawnPoints(const std::vector<Spawn>& spawns, int64_t count)
{
    BinaryWriter writer(64u);
    writer.WriteInt32(count >= 0 ? static_cast<int32_t>(count) : static_cast<int32_t>(spawns.size()));
    for (const Spawn& spawn : spawns)
    {
        writer.WriteUInt32(spawn.region);
        writer.WriteFloat(spawn.x);
        writer.WriteFloat(spawn.y);
        writer.WriteFloat(spawn.z);
    }
    return Chunk(16, writer.GetBytes());
}

MapFileWriter& MapFileWriter::InstanceGroups(const std::vector<uint8_t>& bytes)
{
    return Chunk(17, bytes);
}

MapFileWriter& MapFileWriter::OldMinimaps(const std::vector<uint8_t>& bytes)
{
    return Chunk(22, bytes);
}

MapFileWriter& MapFileWriter::SectorData(const std::vector<uint8_t>& bytes)
{
    return Chunk(24, bytes);
}

MapFileWriter& MapFileWriter::Minimaps(const std::vector<Range>& ranges, int64_t count)
{
    PendingChunk chunk;
    chunk.id = 25;
    BinaryWriter writer(64u);
    writer.WriteUInt32(0);
    writer.WriteUInt32(count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(ranges.size()));
    for (const Range& range : ranges)
    {
        // The same placeholder scheme as in Regions: Build later fills the two zero words with
        // this range's position and size.
        chunk.ranges.emplace_back(writer.GetSize(), range);
        writer.WriteUInt32(0);
        writer.WriteUInt32(0);
    }
    chunk.content = writer.GetBytes();
    chunks.push_back(std::move(chunk));
    return *this;
}

MapFileWriter& MapFileWriter::QuestFiles(const std::vector<std::string>& names)
{
    BinaryWriter writer(64u);
    writer.WriteUInt32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        writer.WriteString(name);
    return Chunk(27, writer.GetBytes());
}

MapFileWriter& MapFileWriter::Chunk(uint32_t id, const std::vector<uint8_t>& content, int64_t declaredLength)
{
    PendingChunk chunk;
    chunk.id = id;
    chunk.declaredLength = declaredLength;
    chunk.content = content;
    chunks.push_back(std::move(chunk));
    return *this;
}

// Each chunk counts 8 bytes for its id and length plus its real content. A declared length is
// ignored here, so the data positions stay true when a chunk lies about its size.
uint32_t MapFileWriter::AreaSize() const
{
    uint32_t size = 0;
    for (const PendingChunk& chunk : chunks)
        size += 8u + static_cast<uint32_t>(chunk.content.size());
    return size;
}

uint32_t MapFileWriter::DataPosition(int handle) const
{
    // The 8 bytes are the file head: a three-character magic, the version byte and the area size.
    // With one chunk of 20 content bytes the area is 28, so the first block starts at 36 and, if
    // that block has 5 bytes, the second at 41.
    uint32_t position = 8u + AreaSize();
    for (int i = 0; i < handle && i < static_cast<int>(data.size()); ++i)
        position += static_cast<uint32_t>(data[static_cast<size_t>(i)].size());
    return position;
}

std::pair<uint32_t, uint32_t> MapFileWriter::Resolve(const Range& range) const
{
    // A handle that names no block lets the range's own position and size through unchanged, so a
    // test can point anywhere.
    if (range.data < 0 || range.data >= static_cast<int>(data.size()))
        return {range.position, range.size};
    return {DataPosition(range.data), static_cast<uint32_t>(data[static_cast<size_t>(range.data)].size())};
}

std::vector<uint8_t> MapFileWriter::Build(int64_t areaSize, const char* magic) const
{
    std::vector<uint8_t> bytes(magic, magic + std::strlen(magic));
    bytes.push_back(static_cast<uint8_t>(version));
    uint8_t word[4];
    // An area size given by the caller changes this word only; the block positions still follow
    // from the real AreaSize.
    StoreUInt32LE(word, areaSize >= 0 ? static_cast<uint32_t>(areaSize) : AreaSize());
    bytes.insert(bytes.end(), word, word + 4);
    for (const PendingChunk& chunk : chunks)
    {
        // Patching a copy leaves the queued chunk as it was, so Build can be called again after
        // more chunks or data are added. The patch overwrites words already there, so the content
        // keeps the size that AreaSize counted.
        std::vector<uint8_t> content = chunk.content;
        for (const auto& [at, range] : chunk.ranges)
        {
            const auto [position, size] = Resolve(range);
            StoreUInt32LE(content.data() + at, position);
            StoreUInt32LE(content.data() + at + 4, size);
        }
        StoreUInt32LE(word, chunk.id);
        bytes.insert(bytes.end(), word, word + 4);
        StoreUInt32LE(word, chunk.declaredLength >= 0 ? static_cast<uint32_t>(chunk.declaredLength)
                                                      : static_cast<uint32_t>(content.size()));
        bytes.insert(bytes.end(), word, word + 4);
        bytes.insert(bytes.end(), content.begin(), content.end());
    }
    // The blocks must follow in handle order without gaps, because DataPosition adds up the sizes
    // of the blocks before each one.
    for (const std::vector<uint8_t>& block : data)
        bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

} // namespace GAME
