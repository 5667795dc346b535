// Start-up, headless on the Null device, for a new user each time (its own
// home, documents and settings, as a first start): the program's engine and
// application object made and started on the demo data set, then its loop's
// passes run until
// - "StartToMainMenu": the main menu drawn (its buttons there to click);
// - "StartToWorld": started with "/play", the loading screen has taken the
//   hero into the world and the menus away (the hero in the world, on the
//   spawn's loaded level). The loading screen's two fades are timed fades of
//   the screen, not work: the clock is moved past each as it begins, so they
//   are left out.
// And, shown alone: "StartToMenuBackdrop", until the main menu's backdrop
// scene has loaded behind it. Its level streams in on the level-loading
// thread, which sleeps 1 ms after each entity it makes (so that it never
// starves the main thread): most of that time is those sleeps.
// Against each, reading and inflating what that start read: before timing, a
// start of the same kind runs with its file opens and its inflate calls
// watched (the bench's own open and inflate stand before the C library's and
// zlib's); the baseline reads every plain file it opened whole, reads the
// compressed bytes it inflated from one file, and inflates them as the same
// streams. An archive's bytes count only as far as they were inflated.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/ClockSource.h"
#include "Engine/Core/EventManager.h"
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
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuManager.h"
#include "Main/App/DemoUser.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace {

using namespace GAME;
namespace fs = std::filesystem;

const std::string kDemo = DEMO_DATA_DIR;
// A start that has not arrived after this many passes never will.
constexpr int kMaxStartPasses = 100000;

// ---- What a start reads ----

// One inflated stream: its compressed bytes and the size they inflate to.
struct InflatedStream
{
    std::vector<unsigned char> input;
    uint64_t outputSize = 0;
};

struct StartReads
{
    std::set<std::string> openedFiles;
    std::vector<InflatedStream> streams;
};

std::atomic<bool> gWatching{false};
std::mutex gWatchLock;
StartReads gWatched;
// Streams still being inflated, by their z_stream.
std::map<const void*, InflatedStream> gOpenStreams;

void NoteOpened(const char* path)
{
    if (!gWatching.load(std::memory_order_relaxed) || path == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gWatchLock);
    gWatched.openedFiles.insert(path);
}

template <class Function>
Function NextSymbol(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The C library's and zlib's entry points, watched while a start is recorded.
extern "C" {

int open(const char* path, int flags, ...)
{
    static const auto next = NextSymbol<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    NoteOpened(path);
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    static const auto next = NextSymbol<int (*)(const char*, int, ...)>("open64");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    NoteOpened(path);
    return next(path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    static const auto next = NextSymbol<FILE* (*)(const char*, const char*)>("fopen");
    NoteOpened(path);
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    static const auto next = NextSymbol<FILE* (*)(const char*, const char*)>("fopen64");
    NoteOpened(path);
    return next(path, mode);
}

int inflate(z_streamp stream, int flush)
{
    static const auto next = NextSymbol<int (*)(z_streamp, int)>("inflate");
    if (!gWatching.load(std::memory_order_relaxed) || stream == nullptr)
        return next(stream, flush);
    const unsigned char* input = stream->next_in;
    const uInt available = stream->avail_in;
    const uLong outputBefore = stream->total_out;
    const int result = next(stream, flush);
    std::lock_guard<std::mutex> lock(gWatchLock);
    // A stream begins where zlib's count of its output is at 0.
    InflatedStream& open = gOpenStreams[stream];
    if (outputBefore == 0 && !open.input.empty())
        open = InflatedStream();
    if (input != nullptr)
        open.input.insert(open.input.end(), input, input + (available - stream->avail_in));
    open.outputSize += stream->total_out - outputBefore;
    if (result == Z_STREAM_END) {
        gWatched.streams.push_back(std::move(open));
        gOpenStreams.erase(stream);
    }
    return result;
}

} // extern "C"

namespace {

// The system's clock, moved on by the bench whenever it skips a fade.
class SkippingClock : public ClockSource
{
public:
    bool GetCounterFrequency(int64_t& frequency) const override
    {
        if (!GetSystemClockSource().GetCounterFrequency(frequency))
            return false;
        return true;
    }
    int64_t GetCounter() const override
    {
        int64_t frequency = 0;
        GetSystemClockSource().GetCounterFrequency(frequency);
        return GetSystemClockSource().GetCounter() + skippedMs.load() * frequency / 1000;
    }
    uint32_t GetMillisecondTicks() const override
    {
        return GetSystemClockSource().GetMillisecondTicks() + static_cast<uint32_t>(skippedMs.load());
    }
    void Skip(int milliseconds) { skippedMs += milliseconds; }

private:
    std::atomic<int64_t> skippedMs{0};
};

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

// A new user on the demo data set.
class User : public DemoUser
{
public:
    User() : DemoUser(kDemo) {}
};

enum class Destination { MainMenu, MenuBackdrop, World };

// Asked after a pass, which drew what it shows.
bool AtMainMenu(BenchGame& game)
{
    const MenuManager* menus = game.GetMenuManager();
    return menus != nullptr && menus->GetMainMenu() != nullptr &&
           menus->GetMenuState() == MenuManager::kMainMenuState;
}

bool InWorld(BenchGame& game)
{
    const MenuManager* menus = game.GetMenuManager();
    Player* player = game.GetPlayer();
    World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    return menus != nullptr && menus->HasQuickPlayArrived() && player != nullptr && player->IsInWorld() &&
           world != nullptr && world->GetNumRegions() > 0 && player->GetRegion() != nullptr &&
           player->GetRegion()->IsLevelLoaded();
}

bool Arrived(BenchGame& game, Destination destination)
{
    switch (destination) {
    case Destination::MainMenu: return AtMainMenu(game);
    case Destination::MenuBackdrop: return AtMainMenu(game) && game.GetMenuManager()->IsBackdropReady();
    case Destination::World: return InWorld(game);
    }
    return false;
}

// The loading screen's fades are skipped as each begins.
void SkipFade(BenchGame& game, SkippingClock& clock)
{
    const MenuManager* menus = game.GetMenuManager();
    const LoadingScreen* screen = menus != nullptr ? menus->GetLoadingScreen() : nullptr;
    if (screen != nullptr &&
        (screen->GetState() == LoadingScreen::kFadeOut || screen->GetState() == LoadingScreen::kFadeIn))
        clock.Skip(LoadingScreen::kFadeTime + 1);
}

// The program started and run until it arrived; the reason when it did not.
BenchGame* Start(Destination destination, SkippingClock& clock, std::string& failure)
{
    static char program[] = "Main";
    static char play[] = "/play";
    static char* arguments[] = {program, play, nullptr};
    const int count = destination == Destination::World ? 2 : 1;
    gEngine = new MainEngine();
    auto* game = new BenchGame();
    gGame = game;
    GiveEngineUserPaths(*gEngine);
    if (!game->Initialize(count, arguments)) {
        failure = "the program did not start on the demo data set";
        return game;
    }
    for (int pass = 0; pass < kMaxStartPasses; ++pass) {
        game->RunPass();
        if (Arrived(*game, destination))
            return game;
        if (game->GetExitCode() != 0 || (game->GetMenuManager() != nullptr && game->GetMenuManager()->HasQuickPlayFailed()))
            break;
        if (destination == Destination::World)
            SkipFade(*game, clock);
    }
    failure = destination == Destination::World ? "the start never reached the world"
                                                : "the start never reached the main menu";
    return game;
}

void Stop(BenchGame*& game)
{
    EndBenchProgram(game);
    game = nullptr;
}

// One start on the skipping clock, for a new user; false (with the reason)
// when it did not arrive.
bool StartOnce(Destination destination, std::string& failure)
{
    SkippingClock clock;
    SetClockSource(&clock);
    bool arrived = false;
    {
        User user;
        BenchGame* game = Start(destination, clock, failure);
        arrived = failure.empty();
        Stop(game);
    }
    SetClockSource(nullptr);
    return arrived;
}

void RunStart(benchmark::State& state, Destination destination)
{
    if (!fs::is_directory(kDemo)) {
        state.SkipWithError("the demo data set is missing: it is built by the target demo-data");
        return;
    }
    std::string failure;
    if (!StartOnce(destination, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        SkippingClock clock;
        SetClockSource(&clock);
        auto user = std::make_unique<User>();
        state.ResumeTiming();
        BenchGame* game = Start(destination, clock, failure);
        state.PauseTiming();
        Stop(game);
        user.reset();
        SetClockSource(nullptr);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void StartToMainMenu_Ours(benchmark::State& state) { RunStart(state, Destination::MainMenu); }
void StartToWorld_Ours(benchmark::State& state) { RunStart(state, Destination::World); }
void StartToMenuBackdrop(benchmark::State& state) { RunStart(state, Destination::MenuBackdrop); }

// ---- The baseline: reading and inflating the same ----

void AppendWord(std::vector<unsigned char>& bytes, uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

uint64_t ReadWord(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// A start's reads, made ready for the baseline: its plain files by path, and
// its inflated streams in one file, each stream after its two sizes.
struct RawReads
{
    TempFolder folder;
    std::vector<std::string> plainFiles;
    std::string streamFile;
    size_t streams = 0;
    size_t largestOutput = 0;
    size_t largestFile = 0;
    uint64_t plainBytes = 0;
    uint64_t inflatedBytes = 0;
    std::string failure;
};

bool IsArchive(const fs::path& path)
{
    return path.extension() == ".arc" || path.extension() == ".arz";
}

std::unique_ptr<RawReads> WatchStart(Destination destination)
{
    auto reads = std::make_unique<RawReads>();
    {
        std::lock_guard<std::mutex> lock(gWatchLock);
        gWatched = StartReads();
        gOpenStreams.clear();
    }
    gWatching = true;
    std::string failure;
    const bool arrived = StartOnce(destination, failure);
    gWatching = false;
    if (!arrived) {
        reads->failure = failure;
        return reads;
    }
    std::lock_guard<std::mutex> lock(gWatchLock);
    const fs::path demo = fs::canonical(kDemo);
    for (const std::string& opened : gWatched.openedFiles) {
        std::error_code error;
        const fs::path path = fs::weakly_canonical(fs::path(opened).is_absolute() ? fs::path(opened) : demo / opened, error);
        if (error || !fs::is_regular_file(path) || IsArchive(path))
            continue;
        // Only the installation's files: the user's are the program's own writing.
        const std::string text = path.string();
        if (text.compare(0, demo.string().size() + 1, demo.string() + "/") != 0)
            continue;
        reads->plainFiles.push_back(text);
        reads->plainBytes += fs::file_size(path);
        reads->largestFile = std::max<size_t>(reads->largestFile, fs::file_size(path));
    }
    std::vector<unsigned char> file;
    for (const InflatedStream& stream : gWatched.streams) {
        AppendWord(file, stream.outputSize);
        AppendWord(file, stream.input.size());
        file.insert(file.end(), stream.input.begin(), stream.input.end());
        reads->largestOutput = std::max<size_t>(reads->largestOutput, stream.outputSize);
        reads->inflatedBytes += stream.outputSize;
    }
    reads->streams = gWatched.streams.size();
    reads->folder.WriteFile("streams", file);
    reads->streamFile = reads->folder.Path("streams");
    reads->largestFile = std::max(reads->largestFile, file.size());
    if (reads->streams == 0)
        reads->failure = "the watched start inflated nothing: its inflate calls were not seen";
    return reads;
}

// Reads a file whole into `buffer` (grown to fit); its size, or -1.
ssize_t ReadWhole(const std::string& path, std::vector<unsigned char>& buffer)
{
    const int handle = ::open(path.c_str(), O_RDONLY);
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

// Every file read and every stream inflated to its size; false at the first
// that fails.
bool ReadAndInflate(const RawReads& reads, std::vector<unsigned char>& buffer, std::vector<unsigned char>& inflated)
{
    for (const std::string& path : reads.plainFiles) {
        if (ReadWhole(path, buffer) < 0)
            return false;
        benchmark::DoNotOptimize(buffer.data());
    }
    const ssize_t size = ReadWhole(reads.streamFile, buffer);
    if (size < 0)
        return false;
    for (ssize_t at = 0; at + 16 <= size;) {
        const uint64_t expected = ReadWord(&buffer[static_cast<size_t>(at)]);
        const uint64_t packed = ReadWord(&buffer[static_cast<size_t>(at) + 8]);
        uLongf length = static_cast<uLongf>(inflated.size());
        uLong consumed = static_cast<uLong>(packed);
        if (uncompress2(inflated.data(), &length, &buffer[static_cast<size_t>(at) + 16], &consumed) != Z_OK ||
            length != expected)
            return false;
        benchmark::DoNotOptimize(inflated.data());
        at += 16 + static_cast<ssize_t>(packed);
    }
    return true;
}

void RunBaseline(benchmark::State& state, Destination destination)
{
    if (!fs::is_directory(kDemo)) {
        state.SkipWithError("the demo data set is missing: it is built by the target demo-data");
        return;
    }
    static std::unique_ptr<RawReads> watched[2];
    std::unique_ptr<RawReads>& reads = watched[destination == Destination::World ? 1 : 0];
    if (reads == nullptr)
        reads = WatchStart(destination);
    if (!reads->failure.empty()) {
        state.SkipWithError(reads->failure.c_str());
        return;
    }
    std::vector<unsigned char> buffer(reads->largestFile);
    std::vector<unsigned char> inflated(reads->largestOutput + 1);
    if (!ReadAndInflate(*reads, buffer, inflated)) {
        state.SkipWithError("a file did not read or a stream did not inflate to its size");
        return;
    }
    for (auto _ : state) {
        if (!ReadAndInflate(*reads, buffer, inflated)) {
            state.SkipWithError("a file did not read or a stream did not inflate to its size");
            break;
        }
    }
    state.counters["files"] = static_cast<double>(reads->plainFiles.size());
    state.counters["fileKB"] = static_cast<double>(reads->plainBytes) / 1024.0;
    state.counters["streams"] = static_cast<double>(reads->streams);
    state.counters["inflatedKB"] = static_cast<double>(reads->inflatedBytes) / 1024.0;
}

void StartToMainMenu_Baseline(benchmark::State& state) { RunBaseline(state, Destination::MainMenu); }
void StartToWorld_Baseline(benchmark::State& state) { RunBaseline(state, Destination::World); }

} // namespace

BENCHMARK(StartToMainMenu_Ours)->Name("StartToMainMenu/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StartToMainMenu_Baseline)->Name("StartToMainMenu/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(StartToWorld_Ours)->Name("StartToWorld/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StartToWorld_Baseline)->Name("StartToWorld/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(StartToMenuBackdrop)->Name("StartToMenuBackdrop")->Unit(benchmark::kMillisecond);
