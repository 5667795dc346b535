// Map files: whatever the bytes, a load either fails and leaves an empty
// world or gives regions whose level and minimap ranges are the file's,
// spawn points that all name a region, and chunk readers that never saw more
// than their chunk.
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/World/MapChunkCallback.h"
#include "Engine/World/MapFile.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// Reads a word and then whatever is left of its chunk.
class SwallowingCallback : public MapChunkCallback
{
public:
    explicit SwallowingCallback(uint32_t id) : MapChunkCallback(id) {}
    void ReadChunk(BinaryReader& reader) override
    {
        reader.ReadUInt32();
        reader.Skip(reader.GetRemaining());
    }
};

void Prepare()
{
    static FileSystem* fileSystem = nullptr;
    if (fileSystem != nullptr)
        return;
    fileSystem = new FileSystem();
    fileSystem->AddSource(FileSystem::PartitionBase, Fuzz::ScratchFolder::Get().Root().string(), nullptr, false,
                          false, false);
    gEngine = new Engine();
    gEngine->SetFileSystem(fileSystem);
    gEngine->InstallMapChunkCallback(new SwallowingCallback(2));
    gEngine->InstallMapChunkCallback(new SwallowingCallback(30));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    scratch.Clear();
    scratch.Write("world.map", data, size);
    World world;
    const bool loaded = world.Load("world.map", true, false);
    if (!loaded)
    {
        FUZZ_CHECK(world.GetNumRegions() == 0);
        FUZZ_CHECK(world.LockMapFile() == nullptr);
        world.UnlockMapFile();
        return 0;
    }
    for (int i = 0; i < world.GetNumRegions(); ++i)
    {
        const Region* region = world.GetRegion(i);
        FUZZ_CHECK(region != nullptr && region->GetIndex() == i);
        FUZZ_CHECK(static_cast<uint64_t>(region->GetMinimapPosition()) + region->GetMinimapSize() <= size);
        FUZZ_CHECK(world.GetRegionIndex(region->GetId()) >= 0);
    }
    for (unsigned slot = 0; slot < world.GetNumPlayerSpawnPoints(); ++slot)
        FUZZ_CHECK(world.GetPlayerSpawnPoint(slot).GetRegion() != nullptr);
    // The open map file is not overwritten by a world file (the bytes may
    // also have turned into a world file, which loads as one).
    if (size >= 3 && std::memcmp(data, "MAP", 3) == 0)
        FUZZ_CHECK(!world.Save());
    world.Unload();
    return 0;
}
