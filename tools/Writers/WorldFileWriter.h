#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

// Writes world files ("WRL") of any version: the old layout of versions 2 to 4
// (a header text and the region records) and the chunked layout of version 5
// on, with the chunks in the order they are added, damaged ones included.
class WorldFileWriter
{
public:
    struct Region
    {
        std::string name;
        std::string zoneRecord; // chunked, from version 6
        Vec3 centre;
        Vec3 halfExtents;
        // Old layout: three floats; chunked: the same values truncated to i32.
        Vec3 offset;
        RegionId id; // chunked only
        // Old layout, version 3 only: a word and a block that readers skip.
        uint32_t skippedWord = 0;
        std::vector<uint8_t> skippedBlock;
    };
    struct Icon
    {
        uint32_t reserved = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> bytes;
    };

    explicit WorldFileWriter(int8_t version) : version(version) {}

    // Old layout: the header text (from version 2) and the region records.
    WorldFileWriter& OldLayout(const std::string& header, const std::vector<Region>& regions);

    // Chunk 19: the region table.
    WorldFileWriter& Regions(const std::vector<Region>& regions);
    // Chunk 27: the quest-file names.
    WorldFileWriter& QuestFiles(const std::vector<std::string>& names);
    // Chunk 21: one icon per region, in table order.
    WorldFileWriter& Icons(const std::vector<Icon>& icons);
    // Chunk 17: the instance-group data as given.
    WorldFileWriter& InstanceData(const std::vector<uint8_t>& bytes);
    // Any chunk as given; `declaredLength` overrides the content's length.
    WorldFileWriter& Chunk(uint32_t id, const std::vector<uint8_t>& content, int64_t declaredLength = -1);

    std::vector<uint8_t> Build(const char* magic = "WRL") const;

private:
    int8_t version;
    std::vector<uint8_t> body;
};

} // namespace GAME
