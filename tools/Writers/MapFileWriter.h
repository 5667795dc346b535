#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/World/RegionId.h"

namespace GAME {

// Writes map files ("MAP"): the header, the chunk area in the order the chunks
// are added, then the data blocks (levels, minimaps) at absolute positions
// that the region records and the minimap chunk point at. Damaged files too:
// raw positions past the end, wrong declared lengths, counts too large.
class MapFileWriter
{
public:
    // Where a record points: a data block added with AddData, or, for a
    // handle of -1, the raw position and size.
    struct Range
    {
        int data = -1;
        uint32_t position = 0;
        uint32_t size = 0;
    };
    struct Region
    {
        int32_t centre[3] = {0, 0, 0};
        int32_t halfExtents[3] = {0, 0, 0};
        int32_t offset[3] = {0, 0, 0};
        RegionId id;
        std::string zoneRecord; // from version 5
        std::string name;
        Range level;
    };
    struct Spawn
    {
        uint32_t region = 0;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    explicit MapFileWriter(int8_t version = 6) : version(version) {}

    // A block placed after the chunk area; the handle for Range::data.
    int AddData(const std::vector<uint8_t>& bytes);

    // Chunk 1: the region table (`count` overrides the written count).
    MapFileWriter& Regions(const std::vector<Region>& regions, int64_t count = -1);
    // Chunk 16: spawn points.
    MapFileWriter& SpawnPoints(const std::vector<Spawn>& spawns, int64_t count = -1);
    // Chunk 17: instance groups as given.
    MapFileWriter& InstanceGroups(const std::vector<uint8_t>& bytes);
    // Chunk 22: minimap data of the old format.
    MapFileWriter& OldMinimaps(const std::vector<uint8_t>& bytes);
    // Chunk 24: sector data as given.
    MapFileWriter& SectorData(const std::vector<uint8_t>& bytes);
    // Chunk 25: one range per region, in table order.
    MapFileWriter& Minimaps(const std::vector<Range>& ranges, int64_t count = -1);
    // Chunk 27: the quest files, each a length word and the bytes.
    MapFileWriter& QuestFiles(const std::vector<std::string>& names);
    // Any chunk as given; `declaredLength` overrides the content's length.
    MapFileWriter& Chunk(uint32_t id, const std::vector<uint8_t>& content, int64_t declaredLength = -1);

    // `areaSize` overrides the chunk-area size word of the header.
    std::vector<uint8_t> Build(int64_t areaSize = -1, const char* magic = "MAP") const;
    // The absolute position of a data block in the built file.
    uint32_t DataPosition(int data) const;

private:
    struct PendingChunk
    {
        uint32_t id = 0;
        int64_t declaredLength = -1;
        std::vector<uint8_t> content;
        // Region or minimap ranges whose positions are resolved at build.
        std::vector<std::pair<size_t, Range>> ranges;
    };

    uint32_t AreaSize() const;
    std::pair<uint32_t, uint32_t> Resolve(const Range& range) const;

    int8_t version;
    std::vector<PendingChunk> chunks;
    std::vector<std::vector<uint8_t>> data;
};

} // namespace GAME
