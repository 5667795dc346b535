// Loading a level of n entities on the calling thread (reading it from an
// archive, inflating it, creating and placing its entities) against reading
// and inflating the same stored bytes with raw zlib and creating the same
// objects through the object manager. Both sides check once, before they are
// timed, that they made the level's bytes and its n entities.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/Archive.h"
#include "Engine/Levels/Level.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Writers/ArzWriter.h"
#include "Writers/LevelWriter.h"

namespace {

using namespace GAME;
namespace fs = std::filesystem;

// Sets up one world and one record database, builds a compressed level for each size, and times
// two ways of getting from stored bytes to live entities. The setting must exist before any entity
// is made, because its constructor gives the object manager its hooks and database. The engine's
// side goes through the archive and Level::Load, while the baseline inflates blocks already held
// in memory and creates the entities directly. Both delete what they made with the clock paused,
// so that each pass starts afresh.
constexpr const char* kRecord = "records/prop.dbr";
constexpr const char* kLevelName = "levels/town.lvl";

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

// One world of one region and a database whose record makes plain entities,
// for the whole program.
struct Setting
{
    // Declared before the world and so destroyed after it; the object manager is handed its
    // address.
    EntityObjectHooks hooks;
    World world;
    Region* region = nullptr;
    DatabaseArchive database;
    fs::path folder;

    Setting()
    {
        Objects().SetHooks(&hooks);
        world.AddRegion(kLevelName, IntVec3(), ABBox(Vec3(), Vec3(100.0f, 100.0f, 100.0f)), RegionId());
        region = world.GetRegion(0);
        ArzWriter writer;
        // Written with a backslash but asked for through kRecord with a forward slash, so the
        // lookup has to treat the two alike.
        writer.AddRecord("records\\prop.dbr", ArzRecord(writer).Strings("Class", {"Entity"}));
        const std::vector<uint8_t> bytes = writer.Build();
        // No benchmark state exists here to report an error to, and without the record neither
        // side could make an entity.
        if (!database.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false))
            std::abort();
        Objects().GetTableDepot().SetDatabaseArchive(&database);
        std::string pattern = (fs::temp_directory_path() / "level-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
    }
    ~Setting()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setting& GetSetting()
{
    // Built on the first call and kept until the program exits, so both benchmarks and all sizes
    // share one world.
    static Setting setting;
    return setting;
}

// A level of `count` entities on a grid inside the region, stored compressed
// in an archive of its own; the level's bytes and the stored blocks.
struct LevelFixture
{
    std::string archivePath;
    std::vector<uint8_t> level;
    struct Block
    {
        std::vector<unsigned char> packed;
        // Length after inflating; the baseline passes it to zlib as the room for this block.
        uint32_t realSize;
    };
    // Order matters: the baseline inflates the blocks one behind another to rebuild the level.
    std::vector<Block> blocks;
};

const LevelFixture& GetLevel(int count)
{
    static std::map<int, std::unique_ptr<LevelFixture>> fixtures;
    std::unique_ptr<LevelFixture>& slot = fixtures[count];
    if (slot)
        return *slot;
    slot = std::make_unique<LevelFixture>();
    LevelFixture& fixture = *slot;
    std::vector<LevelWriter::Entity> entities;
    for (int i = 0; i < count; ++i)
    {
        // Columns of 100 with a spacing of 1.8, so both axes run from -90 to 88.2. Entity 1234 is
        // in column 34 and row 12, at x = -28.8 and z = -68.4. 10000 entities fill the grid
        // exactly; more would start again on the same places.
        const float x = -90.0f + static_cast<float>(i % 100) * 1.8f;
        const float z = -90.0f + static_cast<float>(i / 100 % 100) * 1.8f;
        entities.push_back({0, Coords::FromOrigin(Vec3(x, 0.0f, z)), false, {}});
    }
    fixture.level = LevelWriter(13).Entities({kRecord}, entities).Build();
    fixture.archivePath = (GetSetting().folder / ("levels" + std::to_string(count) + ".arc")).string();
    Archive archive;
    archive.Open(fixture.archivePath.c_str(), Archive::FileMode::ReadWrite);
    archive.AddFileFromMemory(kLevelName, fixture.level.data(), static_cast<unsigned>(fixture.level.size()), 6);
    // Closed before the same path is opened again for reading.
    archive.Close();

    Archive reader;
    reader.Open(fixture.archivePath.c_str(), Archive::FileMode::Read);
    // The archive reader supplies only the block table. The bytes come through a plain descriptor,
    // so they stay compressed for the baseline to inflate.
    const int fd = ::open(fixture.archivePath.c_str(), O_RDONLY | O_CLOEXEC);
    for (const Archive::BlockEntry& block : reader.GetFileBlocks(reader.FindFile(kLevelName)))
    {
        std::vector<unsigned char> packed(block.compressedSize);
        // A short read, or the -1 of a failed open or read, differs from the block's size and
        // stops the program before a damaged block can be timed.
        if (::pread(fd, packed.data(), packed.size(), block.offset) != static_cast<ssize_t>(packed.size()))
            std::abort();
        fixture.blocks.push_back({std::move(packed), block.realSize});
    }
    ::close(fd);
    return fixture;
}

// Unloads the level and deletes every object it made.
void Clear(Level& level)
{
    level.Unload(false);
    // Follows the unload and has no limit, so pending objects do not pile up from one pass to the
    // next.
    Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
}

void LevelLoad_Ours(benchmark::State& state)
{
    Setting& setting = GetSetting();
    const LevelFixture& fixture = GetLevel(static_cast<int>(state.range(0)));
    Archive archive;
    archive.Open(fixture.archivePath.c_str(), Archive::FileMode::Read);
    // Both buffers live outside the loop, so after the checked load the resize to the same length
    // allocates nothing.
    std::vector<unsigned char> bytes;
    Archive::BlockBuffer blocks;
    auto load = [&](Level& level) {
        const int index = archive.FindFile(kLevelName);
        bytes.resize(archive.GetFileEntry(index).realSize);
        // The level is parsed only if the read succeeded.
        return archive.ReadFromFile(index, bytes.data(), 0, static_cast<unsigned>(bytes.size()), &blocks)
               && level.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    };
    {
        Level level(setting.region);
        // The load must stand first: the entity count and the bytes compared after it are its
        // results.
        if (!load(level) || level.GetEntityCount() != state.range(0)
            || std::vector<uint8_t>(bytes.begin(), bytes.end()) != fixture.level)
            state.SkipWithError("the level did not load whole");
        Clear(level);
    }
    for (auto _ : state)
    {
        // Constructing the level is timed. Its destructor runs after ResumeTiming, but on a level
        // that Clear has already emptied.
        Level level(setting.region);
        load(level);
        state.PauseTiming();
        Clear(level);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LevelLoad_Baseline(benchmark::State& state)
{
    // Called for its effect alone: the hooks and the database must be in place before entities are
    // created.
    GetSetting();
    const LevelFixture& fixture = GetLevel(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(state.range(0));
    std::vector<unsigned char> bytes(fixture.level.size());
    std::vector<Entity*> made(count);
    auto load = [&] {
        size_t position = 0;
        for (const LevelFixture::Block& block : fixture.blocks)
        {
            // Goes in as the room for the output and comes back as the bytes written, which moves
            // the position on to the next block.
            uLongf size = block.realSize;
            if (uncompress(bytes.data() + position, &size, block.packed.data(), block.packed.size()) != Z_OK)
                return false;
            position += size;
        }
        // The level's bytes are not parsed and the entities are not placed, so that work shows up
        // in the difference between the two sides.
        for (Entity*& entity : made)
            entity = Objects().CreateObjectFromFile<Entity>(kRecord, 0, true);
        // Also false when the blocks inflate to fewer bytes than the level has.
        return position == bytes.size();
    };
    auto clear = [&] {
        for (Entity* entity : made)
            Objects().DestroyObjectEx(entity, __FILE__, __LINE__);
        Objects().DestroyPendingObjects(ObjectManager::kNoLimit);
    };
    // load() runs before the comparison because && goes from left to right.
    bool whole = load() && std::vector<uint8_t>(bytes.begin(), bytes.end()) == fixture.level;
    for (Entity* entity : made)
        whole = whole && entity != nullptr;
    if (!whole)
        state.SkipWithError("the bytes or the entities were not made");
    clear();
    for (auto _ : state)
    {
        load();
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
    // Items are entities, so rates can be compared across the sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(LevelLoad_Ours)->Name("LevelLoad/Ours")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelLoad_Baseline)->Name("LevelLoad/Baseline")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
