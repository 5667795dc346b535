// Name lookups in a folder source against one stat() of each file. Each side
// checks once, before it is timed, that it finds every file. The largest size
// runs a fixed three iterations a round, never a single one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Files/FileSourceDirectory.h"
#include "Engine/Files/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// Makes a temporary tree of empty files for each size and times whole passes of name lookups over
// it. GetFolder builds a tree the first time its size is asked for and keeps it in a static map,
// so the benchmarks share it until the program exits and the destructor removes it. The engine's
// side asks with the names in changed case, the stat() side with the exact ones, both in the same
// order.
struct FolderFixture
{
    fs::path root;
    std::vector<std::string> onDisk; // relative, in the disk's case
    std::vector<std::string> asked;  // the same names in another mixed case
    ~FolderFixture()
    {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// `count` empty files in 100 folders, named in mixed case on disk.
const FolderFixture& GetFolder(int count)
{
    static std::map<int, std::unique_ptr<FolderFixture>> fixtures;
    std::unique_ptr<FolderFixture>& slot = fixtures[count];
    // A null slot means this size is not built yet. The library may call a benchmark function
    // several times to settle its iteration count, and those calls must not rebuild the tree.
    if (slot)
        return *slot;
    slot = std::make_unique<FolderFixture>();
    FolderFixture& fixture = *slot;
    // mkdtemp() writes the final name over the X's in place, so the pattern must be a writable
    // string and is read only after the call.
    std::string pattern = (fs::temp_directory_path() / "folder-bench-XXXXXX").string();
    fixture.root = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "folder-bench";
    // The fixed seed gives the same mixed case in every run, so runs can be compared.
    uint32_t state = 11;
    for (int i = 0; i < count; ++i) {
        const std::string folder = "Creatures/Group" + std::to_string(i % 100);
        // The first 100 files fall one into each folder, so a folder exists before any later file
        // needs it: file 250 goes to Group50, made at i = 50.
        if (i < 100)
            fs::create_directories(fixture.root / folder);
        const std::string name = folder + "/Monster_Skeleton" + std::to_string(i) + ".DBR";
        // A file that could not be made still enters both lists, so the stat() check before timing
        // reports it.
        const int fd = ::open((fixture.root / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        fixture.onDisk.push_back(name);
        std::string asked = name;
        for (char& c : asked) {
            // Wraps modulo 2^32. Bit 16 picks the case because the lowest bit of such a generator
            // merely alternates. From 11 the first step gives 3548745448, whose bit 16 is set, so
            // the first letter becomes upper case. Digits and slashes use up a step too but stay
            // as they are.
            state = state * 1103515245u + 12345u;
            c = static_cast<char>((state >> 16) & 1 ? std::toupper(static_cast<unsigned char>(c))
                                                    : std::tolower(static_cast<unsigned char>(c)));
        }
        fixture.asked.push_back(asked);
    }
    // Installed data is older than the run: folder listings can be trusted.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    // Has to follow the last file, since creating a file renews its folder's modification time.
    // The iterator does not visit the root itself, which is set separately below.
    for (const auto& item : fs::recursive_directory_iterator(fixture.root)) {
        if (item.is_directory())
            ::utimensat(AT_FDCWD, item.path().c_str(), past, 0);
    }
    ::utimensat(AT_FDCWD, fixture.root.c_str(), past, 0);
    return fixture;
}

void FolderFindPath_Ours(benchmark::State& state)
{
    const FolderFixture& fixture = GetFolder(static_cast<int>(state.range(0)));
    GAME::FileSystem files;
    files.AddSource(GAME::FileSystem::PartitionBase, fixture.root.string(), nullptr, false, false, false);
    std::string path;
    // This pass also keeps whatever a first lookup costs out of the timed loop.
    for (const std::string& name : fixture.asked)
        if (!files.FindFullFilePath(name, path))
            state.SkipWithError("not found");
    for (auto _ : state) {
        for (const std::string& name : fixture.asked) {
            if (!files.FindFullFilePath(name, path))
                state.SkipWithError("not found");
            benchmark::DoNotOptimize(path.data());
        }
    }
    // Counts single lookups, so the rate is per file while the time is per pass: three iterations
    // of 100000 files give 300000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FolderExists_Ours(benchmark::State& state)
{
    const FolderFixture& fixture = GetFolder(static_cast<int>(state.range(0)));
    GAME::FileSystem files;
    files.AddSource(GAME::FileSystem::PartitionBase, fixture.root.string(), nullptr, false, false, false);
    for (const std::string& name : fixture.asked)
        if (!files.DoesFileExist(name.c_str()))
            state.SkipWithError("not found");
    // The folder exists but this file was never made, so an answer of true to everything would be
    // caught.
    if (files.DoesFileExist("Creatures/Group0/Missing.dbr"))
        state.SkipWithError("a missing file was found");
    for (auto _ : state) {
        for (const std::string& name : fixture.asked)
            benchmark::DoNotOptimize(files.DoesFileExist(name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FolderResolve_Ours(benchmark::State& state)
{
    const FolderFixture& fixture = GetFolder(static_cast<int>(state.range(0)));
    GAME::FileSourceDirectory source;
    source.Attach(fixture.root.string().c_str());
    std::vector<std::string> lower;
    // Taken by value because ConvertFileName changes the name in place and the fixture is shared.
    // Converting here leaves only ResolvePath to be timed.
    for (std::string name : fixture.asked) {
        GAME::FileSystem::ConvertFileName(name);
        lower.push_back(name);
    }
    for (auto _ : state) {
        for (const std::string& name : lower)
            benchmark::DoNotOptimize(source.ResolvePath(name.c_str()).data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StatEach_Baseline(benchmark::State& state)
{
    const FolderFixture& fixture = GetFolder(static_cast<int>(state.range(0)));
    std::vector<std::string> paths;
    // Joined ahead, so the timed loop builds no paths. On a case-sensitive disk stat() needs the
    // exact spelling of onDisk.
    for (const std::string& name : fixture.onDisk)
        paths.push_back((fixture.root / name).string());
    struct stat info;
    for (const std::string& path : paths)
        if (::stat(path.c_str(), &info) != 0)
            state.SkipWithError("stat failed");
    for (auto _ : state) {
        for (const std::string& path : paths) {
            if (::stat(path.c_str(), &info) != 0)
                state.SkipWithError("stat failed");
            benchmark::DoNotOptimize(info.st_size);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(FolderFindPath_Ours)->Name("FolderFindPath/Ours")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
// Registered separately because Iterations() applies to every argument of its registration.
BENCHMARK(FolderFindPath_Ours)->Name("FolderFindPath/Ours")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
// One stat() function serves under three names, giving each engine benchmark a baseline with the
// same sizes.
BENCHMARK(StatEach_Baseline)->Name("FolderFindPath/Baseline")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach_Baseline)->Name("FolderFindPath/Baseline")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderExists_Ours)->Name("FolderExists/Ours")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderExists_Ours)->Name("FolderExists/Ours")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach_Baseline)->Name("FolderExists/Baseline")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach_Baseline)->Name("FolderExists/Baseline")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderResolve_Ours)->Name("FolderResolve/Ours")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderResolve_Ours)->Name("FolderResolve/Ours")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach_Baseline)->Name("FolderResolve/Baseline")->Arg(6250)->Arg(25000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach_Baseline)->Name("FolderResolve/Baseline")->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
