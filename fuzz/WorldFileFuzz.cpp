// World files: whatever the bytes, the reader either refuses them or gives a
// table that, written out again, reads back the same; a world loaded from
// them saves and loads again with the same regions.
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFile.h"
#include "FuzzSupport.h"
#include "Writers/WorldFileWriter.h"

using namespace GAME;

namespace {

// An engine that is never started, for its file system and sector data.
FileSystem& Files()
{
    static FileSystem* fileSystem = nullptr;
    if (fileSystem == nullptr)
    {
        fileSystem = new FileSystem();
        fileSystem->AddSource(FileSystem::PartitionBase, Fuzz::ScratchFolder::Get().Root().string(), nullptr, false,
                              false, false);
        gEngine = new Engine();
        gEngine->SetFileSystem(fileSystem);
    }
    return *fileSystem;
}

void ReadInMemory(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    WorldFile file;
    if (!file.Read(reader) || file.GetVersion() < WorldFile::kFirstChunkedVersion)
        return;
    std::vector<WorldFileWriter::Region> regions;
    for (unsigned i = 0; i < file.GetNumRegions(); ++i)
    {
        const WorldFile::Region& record = file.GetRegion(i);
        WorldFileWriter::Region region;
        region.name = record.name;
        region.zoneRecord = record.zoneRecord;
        region.centre = record.box.centre;
        region.halfExtents = record.box.halfExtents;
        region.id = record.id;
        regions.push_back(region);
    }
    std::vector<std::string> quests;
    for (unsigned i = 0; i < file.GetNumQuestFiles(); ++i)
        quests.push_back(file.GetQuestFile(i));
    WorldFileWriter writer(file.GetVersion());
    writer.Regions(regions).QuestFiles(quests);
    const std::vector<uint8_t> again = writer.Build();
    BinaryReader second(again.data(), static_cast<uint32_t>(again.size()));
    WorldFile copy;
    FUZZ_CHECK(copy.Read(second));
    FUZZ_CHECK(copy.GetNumRegions() == file.GetNumRegions());
    FUZZ_CHECK(copy.GetNumQuestFiles() == file.GetNumQuestFiles());
    for (unsigned i = 0; i < file.GetNumRegions(); ++i)
    {
        FUZZ_CHECK(copy.GetRegion(i).name == file.GetRegion(i).name);
        FUZZ_CHECK(copy.GetRegion(i).id == file.GetRegion(i).id);
        FUZZ_CHECK(copy.GetRegion(i).zoneRecord == file.GetRegion(i).zoneRecord);
    }
}

void LoadAndSave(const uint8_t* data, size_t size)
{
    Files();
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    scratch.Clear();
    scratch.Write("world.wrl", data, size);
    World world;
    // Bytes that turned into a map file load as one, and a map file is not
    // saved over.
    const bool worldFile = size >= 3 && std::memcmp(data, "WRL", 3) == 0;
    if (!world.Load("world.wrl", false, false) || !worldFile)
        return;
    FUZZ_CHECK(world.Save());
    const int count = world.GetNumRegions();
    std::vector<RegionId> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(world.GetRegion(i)->GetId());
    World again;
    FUZZ_CHECK(again.Load("world.wrl", false, false));
    FUZZ_CHECK(again.GetNumRegions() == count);
    for (int i = 0; i < count; ++i)
        FUZZ_CHECK(again.GetRegion(i)->GetId() == ids[static_cast<size_t>(i)]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the path, so one corpus covers both.
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        ReadInMemory(data + 1, size - 1);
    else
        LoadAndSave(data + 1, size - 1);
    return 0;
}
