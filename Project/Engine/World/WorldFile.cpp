/*
 * Fills a World from either of two file forms and writes the WRL form back. World::Load picks the
 * path from the first four bytes: a map file stays open and is read by LoadMap, while a WRL file
 * is parsed whole by WorldFile and closed before its contents are used. Both paths parse first and
 * touch the region table afterwards, adding regions through AppendLoadedRegion. Table order
 * matters throughout, because icons, minimaps and spawn points are matched to regions by position.
 */
#include "Engine/World/WorldFile.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/World/MapChunkCallback.h"
#include "Engine/World/MapFile.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

namespace {

// Smallest region records: name length, box (6 floats), offset (3 words);
// chunked records add the id (16 bytes) and, from version 6, the zone length.
constexpr uint32_t kOldRecordBytes = 4 + 24 + 12;
// That makes 56 bytes, or 60 with the zone length. These minimums serve to check a record count
// against the bytes left before memory is reserved for it.
constexpr uint32_t kChunkedRecordBytes = kOldRecordBytes + 16;

// The reads are separate statements because the arguments of one constructor call may be evaluated
// in any order, which could swap the components.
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
    // Near this size floats below -2^31 are 256 apart, so the lower bound is the first float under
    // the 32-bit minimum and -2147483648 itself still passes. The upper bound is 2^31, one past
    // the maximum. A value of -3.7 becomes -3.
    if (!std::isfinite(value) || value <= -2147483904.0f || value >= 2147483648.0f)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace

// Lets a caller tell a missing chunk from an empty one: missing gives null, while empty gives a
// non-null pointer to a placeholder byte, since data() of an empty vector may be null.
const uint8_t* WorldFile::BlockData(bool present, const std::vector<uint8_t>& block)
{
    static const uint8_t kEmpty[1] = {0};
    if (!present)
        return nullptr;
    return block.empty() ? kEmpty : block.data();
}

// Returns false only when the length itself cannot be read. A length over the limit or past the
// end leaves the text empty, skips nothing and still returns true, so the reader then stands right
// after the length.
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
    // Emptied first so that an object used for a second read keeps nothing from the first.
    regions.clear();
    questFiles.clear();
    iconData.clear();
    instanceData.clear();
    hasIconData = false;
    hasInstanceData = false;

    if (!reader.CanRead(4) || std::memcmp(reader.GetCurrent(), "WRL", 3) != 0)
        return false;
    reader.Skip(3);
    // The fourth byte is a signed version number, and it alone decides between the two layouts.
    version = reader.ReadInt8();
    return version < kFirstChunkedVersion ? ReadOldLayout(reader) : ReadChunks(reader);
}

bool WorldFile::ReadOldLayout(BinaryReader& reader)
{
    // The text is read only to move past it to the region count.
    std::string header;
    if (version >= 2)
        ReadText(reader, header);
    const uint32_t count = reader.ReadUInt32();
    // Checked before the reserve, so a damaged count cannot ask for a huge allocation: 1000
    // records need at least 40000 bytes still to come.
    if (!reader.CanReadElements(count, kOldRecordBytes))
        return false;
    regions.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Old records hold neither an id nor a zone text, so those two fields keep their defaults.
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
            // Version 3 alone has an extra word and then a block led by its byte length. Both are
            // passed over to reach the next record.
            reader.ReadUInt32();
            reader.Skip(reader.ReadUInt32());
        }
        // One check covers the whole record, since a failed read is remembered by the reader; a
        // record cut short is not added.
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
        // Chunks may come in any order, and an unknown id is passed over. A repeated chunk
        // replaces the earlier one, as each case assigns or clears before it fills.
        switch (id)
        {
        case kInstanceChunk:
            // Copied rather than pointed to, because World::Load uses this block after the file
            // bytes have been unlocked.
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
    // Two records of a version with zone texts therefore need at least 120 bytes.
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
        // Offsets are stored as integers in this layout, so they need no truncation check.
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
    // Each name takes at least the 4 bytes of its length, which bounds the count before the
    // resize.
    if (!reader.CanReadElements(count, 4))
        return false;
    questFiles.resize(count);
    for (std::string& name : questFiles)
        ReadText(reader, name);
    return !reader.Failed();
}

// ---------------------------------------------------------------------------------------------
// The world's own files

namespace {

// Sent once a world has loaded.
constexpr unsigned kWorldLoadedEventId = 4;

// The sector-data file beside a world file: the name cut at its last '.'
// (kept whole without one) and ".sd".
std::string SectorDataPath(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".sd";
}

FileSystem* EngineFileSystem()
{
    return gEngine != nullptr ? gEngine->GetFileSystem() : nullptr;
}

// Hands the chunks that are not the world's own to their readers.
class MapChunkReaders : public MapFile::ChunkHandler
{
public:
    void ReadInstanceGroups(BinaryReader& reader) override { InstanceGroupManager::Get()->Load(reader, false); }
    void ReadSectorData(BinaryReader& reader) override
    {
        if (gEngine != nullptr)
            gEngine->GetSectorDataManager().Load(reader);
    }
    void ReadOtherChunk(uint32_t id, BinaryReader& reader) override
    {
        if (gEngine == nullptr)
            return;
        // A chunk whose id has no callback, or a null one, is ignored and does not fail the load.
        const auto& callbacks = gEngine->GetChunkCallbackMap();
        const auto found = callbacks.find(id);
        if (found != callbacks.end() && found->second != nullptr)
            found->second->ReadChunk(reader);
    }
};

void SendWorldLoaded()
{
    const GameEvent event(kWorldLoadedEventId);
    EventManager::Get()->Send(&event, kWorldLoadedEventId);
}

} // namespace

bool World::IsValidMapFile(const char* first4, bool requireNewFormat)
{
    return MapFile::IsValidHeader(first4, requireNewFormat);
}

bool World::IsValidWorldFile(const char* first4)
{
    // Compares the letters only; the version byte is left to WorldFile::Read.
    return first4 != nullptr && std::memcmp(first4, "WRL", 3) == 0;
}

bool World::Load(const char* name, bool buildConnectivity, bool requireNewFormat)
{
    // Runs ahead of every check, so even a null name or a file that cannot be opened unloads the
    // current world.
    Unload();
    if (name == nullptr)
        return false;
    SetFileName(name);
    FileSystem* fileSystem = EngineFileSystem();
    File* file = fileSystem != nullptr ? fileSystem->OpenFile(name, FileMode::Read) : nullptr;
    if (file == nullptr)
        return false;

    // Zeroed so that a file whose first bytes cannot be locked does not pass for a WRL file.
    char first4[4] = {0, 0, 0, 0};
    if (const unsigned char* bytes = file->Lock(0, 4))
    {
        std::memcpy(first4, bytes, 4);
        file->Unlock();
    }

    if (IsValidMapFile(first4, requireNewFormat))
    {
        // The map file stays open: regions read their levels from it.
        mapFile = file;
        // LoadMap sends the world-loaded event itself, so that event goes out before the
        // connectivity and the world grid are built.
        if (!LoadMap())
        {
            // Nothing half-read stays behind: no regions, no open file.
            Unload();
            return false;
        }
        if (buildConnectivity)
            BuildConnectivity();
        CreateWorldGrid();
        return true;
    }
    if (!IsValidWorldFile(first4))
    {
        // The file has not been stored in mapFile at this point, so it has to be closed here.
        fileSystem->CloseFile(file);
        return false;
    }

    // A WRL file keeps its sector data in a file beside it, where a map holds it in a chunk. The
    // outcome is not looked at, so it does not decide whether the world loads.
    if (gEngine != nullptr)
        gEngine->GetSectorDataManager().Load(SectorDataPath(name).c_str());

    WorldFile worldFile;
    bool read = false;
    if (const unsigned char* bytes = file->Lock())
    {
        BinaryReader reader(bytes, file->GetLength());
        read = worldFile.Read(reader);
        file->Unlock();
    }
    // Closing this early is possible because the WorldFile holds its own copies of everything it
    // read.
    fileSystem->CloseFile(file);
    if (!read)
        return false;

    questFiles.clear();
    for (unsigned i = 0; i < worldFile.GetNumQuestFiles(); ++i)
        questFiles.push_back(worldFile.GetQuestFile(i));
    for (unsigned i = 0; i < worldFile.GetNumRegions(); ++i)
    {
        const WorldFile::Region& record = worldFile.GetRegion(i);
        // WRL records carry no level range, hence the two zeros.
        AppendLoadedRegion(record.name, record.box, record.offsetFromWorld, record.id, record.zoneRecord, 0, 0);
    }
    if (const uint8_t* icons = worldFile.GetIconData())
    {
        // One reader runs through all the icons, each region taking up where the one before it
        // stopped. The regions must therefore already be in the table, in the order Save wrote
        // them.
        BinaryReader reader(icons, worldFile.GetIconDataSize());
        for (const auto& region : regions)
            region->LoadRegionIcon(reader);
    }
    if (const uint8_t* instances = worldFile.GetInstanceData())
    {
        BinaryReader reader(instances, worldFile.GetInstanceDataSize());
        InstanceGroupManager::Get()->Load(reader, false);
    }
    // This path ends here: buildConnectivity has no effect on a WRL file, and no world grid is
    // created.
    SendWorldLoaded();
    return true;
}

void World::AppendLoadedRegion(const std::string& name, const ABBox& box, const IntVec3& offset, const RegionId& id,
                               const std::string& zoneRecord, uint32_t levelPosition, uint32_t levelSize)
{
    // The index is the place the region is about to take, so the third one gets 2. If two regions
    // share an id, both stay in the table and the id leads to the later one.
    const int index = static_cast<int>(regions.size());
    auto region = std::make_unique<Region>(this, index, name, box, offset, id, levelPosition, levelSize);
    region->SetZoneRecord(zoneRecord);
    // Has to come before the push, which moves the pointer out of region.
    regionIds[region->GetId()] = index;
    regions.push_back(std::move(region));
}

bool World::LoadMap()
{
    // Every way out from here on must call UnlockMapFile once, including the one where no file was
    // returned.
    File* file = LockMapFile();
    if (file == nullptr)
    {
        UnlockMapFile();
        return false;
    }
    // Kept for the minimap check further down, which runs after the map file has been unlocked.
    const uint32_t fileLength = file->GetLength();
    const unsigned char* header = file->Lock(0, MapFile::kHeaderSize);
    if (header == nullptr || std::memcmp(header, "MAP", 3) != 0 ||
        static_cast<int8_t>(header[3]) < MapFile::kOldestVersion)
    {
        if (header != nullptr)
            file->Unlock();
        UnlockMapFile();
        return false;
    }
    const int8_t version = static_cast<int8_t>(header[3]);
    // The size is little-endian: bytes 0x10, 0x27, 0, 0 give 16 + 39 * 256 = 10000. The top byte
    // is widened to unsigned first, so that shifting it by 24 cannot run into the sign bit. Both
    // values are taken before the unlock ends the use of header.
    const uint32_t areaSize = header[4] | (header[5] << 8) | (header[6] << 16) | (static_cast<uint32_t>(header[7]) << 24);
    file->Unlock();

    MapFile contents;
    MapChunkReaders readers;
    bool read = false;
    if (areaSize == 0)
    {
        // No zero-length lock is requested; an empty reader goes through the same parsing instead.
        BinaryReader area;
        read = contents.ReadChunks(area, version, readers);
    }
    else if (const unsigned char* bytes = file->Lock(MapFile::kHeaderSize, areaSize))
    {
        // A chunk area past the end of the file gives no view: the load fails.
        BinaryReader area(bytes, areaSize);
        read = contents.ReadChunks(area, version, readers);
        file->Unlock();
    }
    UnlockMapFile();
    if (!read)
        return false;

    if (contents.HasRegions())
    {
        // Minimaps and spawn points name regions by their place in the file's table, so the list
        // has to start empty for the indices to agree. A map without a region chunk leaves the
        // list alone.
        DeleteRegions();
        for (const MapFile::Region& record : contents.GetRegions())
            AppendLoadedRegion(record.name, record.box, record.offsetFromWorld, record.id, record.zoneRecord,
                               record.levelPosition, record.levelSize);
        regionsLoaded = true;
    }
    if (contents.HasQuestFiles())
        questFiles = contents.GetQuestFiles();

    // Only a map with one minimap per region sets the world box; any other
    // leaves the box as it was.
    const std::vector<MapFile::Range>& minimaps = contents.GetMinimaps();
    if (!minimaps.empty() && minimaps.size() == regions.size())
    {
        for (size_t i = 0; i < regions.size(); ++i)
        {
            Region& region = *regions[i];
            // The end of the range is summed in 64 bits: position 4294967000 with size 1000 would
            // wrap to 704 in 32 bits and seem to lie inside the file.
            const MapFile::Range& range = minimaps[i];
            // A minimap that does not lie inside the file is no minimap.
            if (static_cast<uint64_t>(range.position) + range.size <= fileLength)
                region.SetMinimapData(range.position, range.size);
        }
        worldBox = ComputeRegionsBox();
    }

    // A spawn point naming no region of the table is left out.
    for (const MapFile::Spawn& spawn : contents.GetSpawns())
    {
        // With 3 regions the valid indices are 0 to 2, so a spawn in region 3 is dropped.
        if (spawn.region < regions.size())
        {
            Region* region = regions[spawn.region].get();
            SetPlayerSpawnPoint(WorldCoords(region, Coords::FromOrigin(spawn.position)));
        }
    }
    SendWorldLoaded();
    return true;
}

bool World::Save()
{
    FileSystem* fileSystem = EngineFileSystem();
    // Writing over the open map file would destroy the levels the regions
    // still read from it.
    if (fileSystem == nullptr || fileName.empty() || mapFile != nullptr)
        return false;
    // All chunks are gathered in this writer, and the file receives them in a single write at the
    // end.
    ChunkedBinaryWriter writer(ChunkedBinaryWriter::kDefaultBlockSize);
    File* file = fileSystem->OpenFile(fileName.c_str(), FileMode::Write);
    if (file == nullptr)
        return false;

    writer.Write("WRL", 3);
    writer.WriteInt8(WorldFile::kVersion);

    // BeginChunk and EndChunk enclose each block that ReadChunks later takes apart by id and
    // length.
    writer.BeginChunk(WorldFile::kQuestChunk);
    writer.WriteInt32(static_cast<int32_t>(questFiles.size()));
    for (const std::string& quest : questFiles)
        writer.WriteString(quest);
    writer.EndChunk();

    writer.BeginChunk(WorldFile::kRegionChunk);
    writer.WriteUInt32(static_cast<uint32_t>(regions.size()));
    for (const auto& region : regions)
        region->Save(writer);
    writer.EndChunk();

    writer.BeginChunk(WorldFile::kIconChunk);
    // Follows the same order as the region chunk, because Load gives the icon stream to the
    // regions one after another.
    for (const auto& region : regions)
        region->SaveRegionIcon(writer);
    writer.EndChunk();

    writer.BeginChunk(WorldFile::kInstanceChunk);
    InstanceGroupManager::Get()->Save(writer);
    writer.EndChunk();

    // A world file that did not reach the disk whole is a failed save.
    const bool written = writer.IsValid() && writer.WriteToFile(*file);
    // Closed whether or not the write succeeded, ahead of either return.
    fileSystem->CloseFile(file);
    if (!written)
        return false;
    // The sector data is saved only once the world file is written. If this step fails, Save
    // returns false although the new world file is already in place.
    return gEngine != nullptr && gEngine->GetSectorDataManager().Save(SectorDataPath(fileName).c_str());
}

} // namespace GAME
