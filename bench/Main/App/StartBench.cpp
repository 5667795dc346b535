// Start to the first world frame, headless: the program's engine and
// application object made, started on the demo data set and run until its
// first pass has drawn the demo character's world (the menus' stand-in starts
// the campaign on that pass), against reading the same data set's files and
// inflating what they hold with zlib: every file read whole, and every entry
// of its archives inflated from a zlib stream of its bytes (made untimed).
// Each start runs for a new user (its own home, documents and settings), as a
// first start does. Before timing, a start must reach the world: the player
// in it, on the spawn's loaded level.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/Archive.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineServices.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Main/App/MainEngine.h"
#include "Main/App/ProgramEntry.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace {

using namespace GAME;
namespace fs = std::filesystem;

const std::string kDemo = DEMO_DATA_DIR;

// The application object as the program makes it, with its loop's passes
// reachable and no sleeps between them.
class BenchGame : public Game
{
public:
    using Game::RunPass;

protected:
    bool IsWindowActive() const override { return true; }
    void Sleep(int) override {}
};

// A new user: home, settings, documents and runtime folders of its own, the
// demo data set as the installation and the current folder.
class User
{
public:
    User()
    {
        const auto set = [this](const char* name, const std::string& value) {
            environment.push_back(std::make_unique<ScopedEnvironment>(name, value.c_str()));
        };
        set("HOME", folder.Path("home"));
        set("XDG_CONFIG_HOME", folder.Path("config"));
        set("XDG_DOCUMENTS_DIR", folder.Path("docs"));
        set("XDG_RUNTIME_DIR", folder.Path("run"));
        set("SDL_VIDEODRIVER", "dummy");
        set("SDL_AUDIODRIVER", "dummy");
        for (const char* name : {"home", "config", "docs", "run"})
            fs::create_directories(folder.Path(name));
        Registry::SetFilePath(folder.Path("registry.txt"));
        Registry::WriteString(kBaseGameKey, kInstallLocationValue, kDemo);
        previousFolder = fs::current_path();
        fs::current_path(kDemo);
    }

    ~User()
    {
        fs::current_path(previousFolder);
        LocalizationManager::Destroy();
        Registry::SetFilePath("");
        environment.clear();
    }

    User(const User&) = delete;
    User& operator=(const User&) = delete;

private:
    TempFolder folder;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    fs::path previousFolder;
};

// The program started and run to its first world frame; null (with the
// reason) when it did not get there.
BenchGame* Start(std::string& failure)
{
    static char program[] = "Main";
    static char* arguments[] = {program, nullptr};
    gEngine = new MainEngine();
    auto* game = new BenchGame();
    gGame = game;
    GiveEngineUserPaths(*gEngine);
    if (!game->Initialize(1, arguments)) {
        failure = "the program did not start on the demo data set";
        return game;
    }
    game->RunPass();
    return game;
}

bool InWorld(BenchGame& game)
{
    Player* player = game.GetPlayer();
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    return player != nullptr && player->IsInWorld() && world != nullptr && world->GetNumRegions() > 0 &&
           player->GetRegion() != nullptr && player->GetRegion()->IsLevelLoaded();
}

void Stop(BenchGame*& game)
{
    game->Shutdown();
    delete game;
    game = nullptr;
    gGame = nullptr;
    delete gEngine;
    gEngine = nullptr;
    EventManager::Destroy();
    RenderDevice::UnloadLibraries();
}

void StartToFirstWorldFrame_Ours(benchmark::State& state)
{
    if (!fs::is_directory(kDemo)) {
        state.SkipWithError("the demo data set is missing: it is built by the target demo-data");
        return;
    }
    {
        User user;
        std::string failure;
        BenchGame* game = Start(failure);
        if (failure.empty() && !InWorld(*game))
            failure = "the first pass did not reach the world";
        Stop(game);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_unique<User>();
        std::string failure;
        state.ResumeTiming();
        BenchGame* game = Start(failure);
        state.PauseTiming();
        Stop(game);
        user.reset();
        state.ResumeTiming();
    }
}

// The data set's files: whole files, and for each archive a file of its
// entries as zlib streams, each entry's stream after its sizes.
struct RawData
{
    TempFolder folder;
    std::vector<std::string> plainFiles;
    std::vector<std::string> streamFiles;
    size_t largestEntry = 0;
    size_t largestFile = 0;
    std::string failure;
};

void AppendWord(std::vector<unsigned char>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

uint32_t ReadWord(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

const RawData& GetRawData()
{
    static RawData data;
    static bool made = false;
    if (made)
        return data;
    made = true;
    int streams = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kDemo)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = entry.path().string();
        data.largestFile = std::max<size_t>(data.largestFile, entry.file_size());
        if (entry.path().extension() != ".arc") {
            data.plainFiles.push_back(path);
            continue;
        }
        Archive archive;
        if (!archive.Open(path.c_str(), Archive::FileMode::Read)) {
            data.failure = path + " does not open as an archive";
            return data;
        }
        std::vector<unsigned char> file;
        for (unsigned i = 0; i < archive.GetNumFiles(); ++i) {
            const uint32_t size = archive.GetFileEntry(static_cast<int>(i)).realSize;
            std::vector<unsigned char> bytes(size);
            if (size != 0 && !archive.ExtractFileToMemory(static_cast<int>(i), bytes.data(), size)) {
                data.failure = path + ": an entry does not extract";
                return data;
            }
            uLongf packedSize = compressBound(size);
            std::vector<unsigned char> packed(packedSize);
            compress2(packed.data(), &packedSize, bytes.data(), size, Z_DEFAULT_COMPRESSION);
            AppendWord(file, size);
            AppendWord(file, static_cast<uint32_t>(packedSize));
            file.insert(file.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packedSize));
            data.largestEntry = std::max<size_t>(data.largestEntry, size);
        }
        const std::string streamPath = "streams" + std::to_string(streams++);
        data.folder.WriteFile(streamPath, file);
        data.streamFiles.push_back(data.folder.Path(streamPath));
        data.largestFile = std::max(data.largestFile, file.size());
    }
    return data;
}

// Reads a file whole into `buffer` (grown to fit); its size, or -1.
ssize_t ReadWhole(const std::string& path, std::vector<unsigned char>& buffer)
{
    const int handle = open(path.c_str(), O_RDONLY);
    if (handle < 0)
        return -1;
    const off_t size = lseek(handle, 0, SEEK_END);
    lseek(handle, 0, SEEK_SET);
    if (buffer.size() < static_cast<size_t>(size))
        buffer.resize(static_cast<size_t>(size));
    ssize_t done = 0;
    while (done < size) {
        const ssize_t got = read(handle, buffer.data() + done, static_cast<size_t>(size - done));
        if (got <= 0)
            break;
        done += got;
    }
    close(handle);
    return done == size ? done : -1;
}

// Every file read and every entry inflated; false at the first that fails.
bool ReadAndInflate(const RawData& data, std::vector<unsigned char>& buffer, std::vector<unsigned char>& inflated)
{
    for (const std::string& path : data.plainFiles) {
        if (ReadWhole(path, buffer) < 0)
            return false;
        benchmark::DoNotOptimize(buffer.data());
    }
    for (const std::string& path : data.streamFiles) {
        const ssize_t size = ReadWhole(path, buffer);
        if (size < 0)
            return false;
        for (ssize_t at = 0; at + 8 <= size;) {
            uLongf length = ReadWord(&buffer[static_cast<size_t>(at)]);
            const uint32_t packed = ReadWord(&buffer[static_cast<size_t>(at) + 4]);
            const uLongf expected = length;
            if (uncompress(inflated.data(), &length, &buffer[static_cast<size_t>(at) + 8], packed) != Z_OK ||
                length != expected)
                return false;
            benchmark::DoNotOptimize(inflated.data());
            at += 8 + static_cast<ssize_t>(packed);
        }
    }
    return true;
}

void StartToFirstWorldFrame_Baseline(benchmark::State& state)
{
    if (!fs::is_directory(kDemo)) {
        state.SkipWithError("the demo data set is missing: it is built by the target demo-data");
        return;
    }
    const RawData& data = GetRawData();
    if (!data.failure.empty()) {
        state.SkipWithError(data.failure.c_str());
        return;
    }
    std::vector<unsigned char> buffer(data.largestFile);
    std::vector<unsigned char> inflated(data.largestEntry + 1);
    for (auto _ : state) {
        if (!ReadAndInflate(data, buffer, inflated)) {
            // A file that went missing would leave a baseline that measures nothing.
            state.SkipWithError("a file did not read or an entry did not inflate");
            break;
        }
    }
}

} // namespace

BENCHMARK(StartToFirstWorldFrame_Ours)->Name("StartToFirstWorldFrame/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstWorldFrame_Baseline)->Name("StartToFirstWorldFrame/Baseline")->Unit(benchmark::kMillisecond);
