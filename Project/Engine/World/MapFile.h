#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class BinaryReader;

// The chunk area of a world map file ("MAP") read into memory: the region
// table, spawn points, minimap ranges and quest files. The chunks that other
// owners read (instance groups, sector data, chunks the world does not know)
// are handed to a ChunkHandler as they come, each through a reader bounded
// to the chunk.
class MapFile
{
public:
    struct Region
    {
        ABBox box;
        IntVec3 offsetFromWorld;
        RegionId id;
        std::string zoneRecord;
        std::string name;
        // Where the region's level lies in the file; position 0: in a file of
        // its own.
        uint32_t levelPosition = 0;
        uint32_t levelSize = 0;
    };
    struct Spawn
    {
        uint32_t region = 0;
        Vec3 position;
    };
    struct Range
    {
        uint32_t position = 0;
        uint32_t size = 0;
    };

    // Receives the chunks that are not the world's own. Each reader covers
    // the chunk's content exactly; what a handler leaves unread is skipped.
    class ChunkHandler
    {
    public:
        virtual ~ChunkHandler() = default;
        virtual void ReadInstanceGroups(BinaryReader& reader) = 0;
        virtual void ReadSectorData(BinaryReader& reader) = 0;
        // A chunk of another id; nothing to do when no one reads it.
        virtual void ReadOtherChunk(uint32_t id, BinaryReader& reader) = 0;
    };

    // The version that the first release wrote and the lowest one the world
    // loads; the expansion's format is the next one.
    static constexpr int8_t kFirstReleaseVersion = 5;
    static constexpr int8_t kNewFormatVersion = 6;
    // Below this the header is refused outright.
    static constexpr int8_t kOldestVersion = 4;
    // The header: magic, version byte, chunk-area size.
    static constexpr uint32_t kHeaderSize = 8;

    static constexpr uint32_t kRegionChunk = 1;
    static constexpr uint32_t kSpawnChunk = 16;
    static constexpr uint32_t kInstanceChunk = 17;
    static constexpr uint32_t kOldMinimapChunk = 22;
    static constexpr uint32_t kSectorChunk = 24;
    static constexpr uint32_t kMinimapChunk = 25;
    static constexpr uint32_t kQuestChunk = 27;

    // Bytes 0 to 2 are "MAP" and byte 3, signed, is at least the version the
    // caller needs.
    static bool IsValidHeader(const char* first4, bool requireNewFormat);

    // Reads the chunk area of a file of the given version. False when it is
    // damaged: a chunk longer than the area is, or a count its chunk cannot
    // hold. Chunks handed on before the damage stay read.
    bool ReadChunks(BinaryReader& area, int8_t version, ChunkHandler& handler);

    bool HasRegions() const { return hasRegions; }
    const std::vector<Region>& GetRegions() const { return regions; }
    const std::vector<Spawn>& GetSpawns() const { return spawns; }
    const std::vector<Range>& GetMinimaps() const { return minimaps; }
    bool HasQuestFiles() const { return hasQuestFiles; }
    const std::vector<std::string>& GetQuestFiles() const { return questFiles; }

private:
    bool ReadRegions(BinaryReader& reader, int8_t version);
    bool ReadSpawns(BinaryReader& reader);
    bool ReadMinimaps(BinaryReader& reader);
    bool ReadQuestFiles(BinaryReader& reader);

    bool hasRegions = false;
    bool hasQuestFiles = false;
    std::vector<Region> regions;
    std::vector<Spawn> spawns;
    std::vector<Range> minimaps;
    std::vector<std::string> questFiles;
};

} // namespace GAME
