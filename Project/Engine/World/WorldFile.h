#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class BinaryReader;

// The contents of a world file ("WRL") read into memory: the region table,
// the quest files and the icon and instance-group blocks, which their owners
// read later. Old files (versions below 5) hold only names, boxes and
// offsets; chunked files (5 on) add ids, and from 6 on zone records.
class WorldFile
{
public:
    struct Region
    {
        std::string name;
        // The record path of the region's zone.
        std::string zoneRecord;
        ABBox box;
        IntVec3 offsetFromWorld;
        // Invalid when the file has none.
        RegionId id;
    };

    // The newest version there is: what the world writes.
    static constexpr int8_t kVersion = 7;
    // From this version on the body is chunked.
    static constexpr int8_t kFirstChunkedVersion = 5;
    // From this version on region records carry zone records.
    static constexpr int8_t kFirstZoneVersion = 6;
    // Chunk ids.
    static constexpr uint32_t kInstanceChunk = 17;
    static constexpr uint32_t kRegionChunk = 19;
    static constexpr uint32_t kIconChunk = 21;
    static constexpr uint32_t kQuestChunk = 27;

    WorldFile() = default;
    WorldFile(const WorldFile&) = delete;
    WorldFile& operator=(const WorldFile&) = delete;

    // False when the data is not a world file or is damaged: a count, chunk
    // or record that does not fit the data, or an old offset that is no
    // number a region can have. A string too long or past its chunk is read
    // as empty, and reading goes on after its length word.
    bool Read(BinaryReader& reader);

    int8_t GetVersion() const { return version; }
    unsigned GetNumRegions() const { return static_cast<unsigned>(regions.size()); }
    const Region& GetRegion(unsigned index) const { return regions[index]; }
    unsigned GetNumQuestFiles() const { return static_cast<unsigned>(questFiles.size()); }
    const std::string& GetQuestFile(unsigned index) const { return questFiles[index]; }
    // Null when the file has no such chunk.
    const uint8_t* GetIconData() const { return BlockData(hasIconData, iconData); }
    uint32_t GetIconDataSize() const { return static_cast<uint32_t>(iconData.size()); }
    const uint8_t* GetInstanceData() const { return BlockData(hasInstanceData, instanceData); }
    uint32_t GetInstanceDataSize() const { return static_cast<uint32_t>(instanceData.size()); }

    // The text a string field of the world and map files holds: a length word
    // and the bytes. A length above the readers' limit or past the data
    // leaves the text empty with only the length word read; false (and the
    // reader failed) only when the length word itself is missing.
    static bool ReadText(BinaryReader& reader, std::string& text);

private:
    static const uint8_t* BlockData(bool present, const std::vector<uint8_t>& block);
    bool ReadOldLayout(BinaryReader& reader);
    bool ReadChunks(BinaryReader& reader);
    bool ReadRegionChunk(BinaryReader& reader);
    bool ReadQuestChunk(BinaryReader& reader);

    int8_t version = 0;
    std::vector<Region> regions;
    std::vector<std::string> questFiles;
    // Kept apart from the bytes so that an empty chunk still counts as present.
    bool hasIconData = false;
    bool hasInstanceData = false;
    std::vector<uint8_t> iconData;
    std::vector<uint8_t> instanceData;
};

} // namespace GAME
