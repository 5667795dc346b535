// Archive reads, opening and writing against raw zlib and plain table reads
// of the same data.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Files/Archive.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"

namespace {

using GAME::Archive;
namespace fs = std::filesystem;

// A folder of its own for the run, removed at exit.
const fs::path& BenchFolder()
{
    struct Folder
    {
        fs::path path;
        Folder()
        {
            // mkdtemp replaces the six X characters inside the buffer it is given, so the pattern
            // has to be a writable string, and afterwards it holds the name of the folder that was
            // made.
            std::string pattern = (fs::temp_directory_path() / "archive-bench-XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
        }
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    // Built on the first call and destroyed at normal process exit, so every fixture of the run
    // shares one folder.
    static Folder folder;
    return folder.path;
}

// A linear congruential step modulo 2^32. The low bits of such a state repeat with short periods,
// so the result drops the lowest eight and has 24 bits. The caller owns the state, which makes
// each sequence repeatable: from state 7 the first result is 13397077.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// Game-like data: words and numbers of a text record with runs of binary
// values, about 3:1 under zlib.
std::vector<unsigned char> MakeContent(size_t size, uint32_t seed)
{
    static const char* const words[] = {"mesh", "texture", "Records/Items/", "actor", "0.250000", "bone",
                                        "level", "=", "\r\n", "class", "Skill_", "damage", "1", "true"};
    std::vector<unsigned char> data;
    // The loop can overshoot by at most 23 bytes, when a 24-byte run starts one byte short of the
    // size, so the spare 32 bytes keep the vector from reallocating.
    data.reserve(size + 32);
    // The multiplier is odd, so different seeds give different starting states; seed 0 starts from
    // 1.
    uint32_t state = seed * 2654435761u + 1;
    while (data.size() < size) {
        const uint32_t pick = NextRandom(state);
        // About one pick in five becomes a run of 24 pseudo-random bytes, which barely compress;
        // the others append a word from the table and one digit.
        if (pick % 5 == 0) {
            for (int i = 0; i < 24; ++i)
                data.push_back(static_cast<unsigned char>(NextRandom(state)));
        } else {
            const char* word = words[pick % std::size(words)];
            data.insert(data.end(), word, word + std::strlen(word));
            // Multiples of 5 went to the other branch, so the digit here is never 0 or 5.
            data.push_back(static_cast<unsigned char>('0' + pick % 10));
        }
    }
    // Cuts off the overshoot, possibly in the middle of a word or run.
    data.resize(size);
    return data;
}

// --- reading every file -----------------------------------------------------

struct ReadFixture
{
    std::string path;
    // names, sizes and checksums run in parallel, in the order the files were added. The
    // benchmarks use that same position as the file's index in the archive. Each name here carries
    // a "bench/" prefix that the archive itself does not store.
    std::vector<std::string> names;
    std::vector<uint32_t> sizes;
    std::vector<uLong> checksums; // CRC-32 of each file's real bytes
    // Size of the largest file, so one buffer of this length holds whichever file is being read or
    // expanded.
    uint32_t largest = 0;
    // The blocks as the baseline expands them: file, stored bytes, real size.
    struct Block
    {
        size_t file;
        // Kept in memory, so the baseline's timed loop measures zlib alone, with no file reads.
        std::vector<unsigned char> packed;
        uint32_t realSize;
    };
    std::vector<Block> blocks;
};

// An archive of about `megabytes` MB of real bytes in files of 4 KiB to 2 MiB.
const ReadFixture& GetReadFixture(int megabytes)
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so each size is built once and kept. The fixtures sit behind pointers and are not
    // changed after they are built.
    static std::map<int, std::unique_ptr<ReadFixture>> fixtures;
    std::unique_ptr<ReadFixture>& slot = fixtures[megabytes];
    if (slot)
        return *slot;
    slot = std::make_unique<ReadFixture>();
    ReadFixture& fixture = *slot;
    fixture.path = (BenchFolder() / ("read" + std::to_string(megabytes) + ".arc")).string();
    Archive archive;
    archive.Open(fixture.path.c_str(), Archive::FileMode::ReadWrite);
    // A fixed seed, so each run gets the same file sizes in the same order.
    uint32_t state = 7;
    const uint64_t total = static_cast<uint64_t>(megabytes) << 20;
    uint64_t written = 0;
    // Stops at the first file that reaches the total, so the archive can exceed the nominal size
    // by less than 2 MiB.
    for (int i = 0; written < total; ++i) {
        // Log-uniform between 4 KiB and 2 MiB.
        const double exponent = 12.0 + 9.0 * (NextRandom(state) % 1000) / 1000.0;
        // The exponent runs from 12 to 20.991. The first draw from state 7 is 13397077, which
        // gives 77 modulo 1000, an exponent of 12.693 and a file of about 6.6 KB.
        const uint32_t size = static_cast<uint32_t>(std::exp2(exponent));
        const std::vector<unsigned char> content = MakeContent(size, static_cast<uint32_t>(i));
        const std::string name = "data/file" + std::to_string(i) + ".bin";
        archive.AddFileFromMemory(name.c_str(), content.data(), size, 6);
        fixture.names.push_back("bench/" + name);
        fixture.sizes.push_back(size);
        fixture.checksums.push_back(crc32(0, content.data(), size));
        fixture.largest = std::max(fixture.largest, size);
        written += size;
    }
    archive.Close();

    // The block list comes from the archive's own reader, while the stored bytes are taken
    // straight from the file at each block's offset. The writer is closed before either of them
    // opens the file.
    Archive reader;
    reader.Open(fixture.path.c_str(), Archive::FileMode::Read);
    const int fd = ::open(fixture.path.c_str(), O_RDONLY);
    for (unsigned i = 0; i < reader.GetNumFiles(); ++i) {
        for (const Archive::BlockEntry& block : reader.GetFileBlocks(static_cast<int>(i))) {
            std::vector<unsigned char> packed(block.compressedSize);
            if (::pread(fd, packed.data(), packed.size(), block.offset) != static_cast<ssize_t>(packed.size()))
                std::abort();
            // Blocks are appended file by file, so those of one file are neighbours and in order.
            // The baseline relies on this: it starts a new file whenever the index changes.
            fixture.blocks.push_back({i, std::move(packed), block.realSize});
        }
    }
    ::close(fd);
    return fixture;
}

void ArchiveReadAll_Ours(benchmark::State& state)
{
    const ReadFixture& fixture = GetReadFixture(static_cast<int>(state.range(0)));
    Archive archive;
    archive.Open(fixture.path.c_str(), Archive::FileMode::Read);
    // Allocated before timing starts and reused for each file, so the loop does not pay for an
    // output buffer.
    std::vector<unsigned char> buffer(fixture.largest);
    Archive::BlockBuffer blocks;
    // An untimed pass compares each file with its checksum. An error set here keeps the timed loop
    // from running, and the loop itself can then check the return value alone, leaving the CRC out
    // of the measurement.
    for (unsigned i = 0; i < archive.GetNumFiles(); ++i) {
        if (!archive.ReadFromFile(static_cast<int>(i), buffer.data(), 0, fixture.sizes[i], &blocks)
            || crc32(0, buffer.data(), fixture.sizes[i]) != fixture.checksums[i])
            state.SkipWithError("a file did not read back whole");
    }
    for (auto _ : state) {
        for (unsigned i = 0; i < archive.GetNumFiles(); ++i) {
            if (!archive.ReadFromFile(static_cast<int>(i), buffer.data(), 0, fixture.sizes[i], &blocks))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    // Counts the nominal megabytes rather than the exact sum of the file sizes. The baseline uses
    // the same figure, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(state.range(0)) * (1 << 20));
}

void FileSystemReadAll_Ours(benchmark::State& state)
{
    const ReadFixture& fixture = GetReadFixture(static_cast<int>(state.range(0)));
    GAME::FileSystem files;
    files.AddSourceArchive(GAME::FileSystem::PartitionBase, fixture.path, nullptr, false);
    // The archive is named after its file: serve it as "bench/".
    const std::string archiveName = fs::path(fixture.path).stem().string();
    std::vector<std::string> names;
    // Dropping five characters removes "bench" and keeps the slash: for the 12 MB archive
    // "bench/data/file0.bin" becomes "read12/data/file0.bin". The names are built before the loop
    // so that the string work is not timed.
    for (const std::string& name : fixture.names)
        names.push_back(archiveName + name.substr(5));
    for (auto _ : state) {
        for (const std::string& name : names) {
            GAME::File* file = files.OpenFile(name.c_str(), GAME::FileMode::Read);
            // A failed open leaves bytes null as well, so the single check below covers both the
            // open and the lock.
            const unsigned char* bytes = file ? file->Lock() : nullptr;
            if (bytes == nullptr)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(bytes);
            files.CloseFile(file);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(state.range(0)) * (1 << 20));
}

void ReadAll_Baseline(benchmark::State& state)
{
    const ReadFixture& fixture = GetReadFixture(static_cast<int>(state.range(0)));
    std::vector<unsigned char> buffer(fixture.largest);
    // SIZE_MAX stands for "no file yet"; it differs from every real index, so the first block
    // always begins a file.
    size_t file = SIZE_MAX;
    size_t position = 0;
    // Checked once: every file expands to its own bytes.
    for (size_t b = 0; b <= fixture.blocks.size(); ++b) {
        // A file is checked when the next one begins, and the loop takes one extra turn past the
        // last block so that the final file is checked too. The break below then leaves before
        // that index is used.
        if (b == fixture.blocks.size() || fixture.blocks[b].file != file) {
            if (file != SIZE_MAX && (position != fixture.sizes[file]
                                     || crc32(0, buffer.data(), fixture.sizes[file]) != fixture.checksums[file]))
                state.SkipWithError("a file did not expand whole");
            if (b == fixture.blocks.size())
                break;
            file = fixture.blocks[b].file;
            position = 0;
        }
        // uncompress takes the room available through size and returns the number of bytes written
        // in it, so position advances by what was really produced.
        uLongf size = fixture.blocks[b].realSize;
        if (uncompress(buffer.data() + position, &size, fixture.blocks[b].packed.data(), fixture.blocks[b].packed.size())
            != Z_OK)
            state.SkipWithError("uncompress failed");
        position += size;
    }
    // Forgets the last file of the check, so the first timed block sets position back to 0.
    file = SIZE_MAX;
    for (auto _ : state) {
        for (const ReadFixture::Block& block : fixture.blocks) {
            // This also rewinds between passes, because a pass ends on a different file than it
            // starts with: 12 MB or more in files under 2 MiB makes at least seven files.
            if (block.file != file) {
                file = block.file;
                position = 0;
            }
            uLongf size = block.realSize;
            if (uncompress(buffer.data() + position, &size, block.packed.data(), block.packed.size()) != Z_OK)
                state.SkipWithError("uncompress failed");
            position += size;
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(state.range(0)) * (1 << 20));
}

// --- opening ------------------------------------------------------------------

// An archive of `count` small files, every second one compressed.
const std::string& GetOpenFixture(int count)
{
    static std::map<int, std::string> paths;
    // An empty path means this size has not been built yet; a finished fixture is returned without
    // touching the disk.
    std::string& path = paths[count];
    if (!path.empty())
        return path;
    path = (BenchFolder() / ("open" + std::to_string(count) + ".arc")).string();
    Archive archive;
    archive.Open(path.c_str(), Archive::FileMode::ReadWrite);
    const std::vector<unsigned char> content = MakeContent(64, 1);
    for (int i = 0; i < count; ++i) {
        // The names are spread over 97 folders and stay unique through the creature number: file
        // 100 is in group3 as creature100.dbr.
        const std::string name = "records/creatures/monsters/group" + std::to_string(i % 97) + "/creature"
                                 + std::to_string(i) + ".dbr";
        // Odd files are added with level 6 and even ones with level 0.
        archive.AddFileFromMemory(name.c_str(), content.data(), static_cast<unsigned>(content.size()), i % 2 ? 6 : 0);
    }
    archive.Close();
    return path;
}

// Reads four bytes as a little-endian number, whatever the host's byte order or the pointer's
// alignment: 2C 01 00 00 gives 300.
uint32_t Word(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// Drops the file's pages from the system's cache, so that the next open reads
// from the disk ("cold"); a warm open finds them cached.
void DropCached(const std::string& path)
{
    // The data is synced before the advice because the kernel does not drop dirty pages, and a
    // freshly written fixture may still have some.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Opens the archive; the number of records found by name (every record's
// name is looked up once, untimed, before the first timed open).
size_t OpenOurs(const std::string& path, bool check)
{
    // A local object, so its destruction on return is part of the measured time, just as the
    // baseline's tables and map are freed within its own call.
    Archive archive;
    if (!archive.Open(path.c_str(), Archive::FileMode::Read))
        return 0;
    // Without the check the record count is the result, so a failed open and an archive without
    // files both give 0.
    size_t found = archive.GetNumFiles();
    if (check) {
        found = 0;
        // A name counts only if the lookup leads back to the same index, so a duplicate name would
        // lower the total.
        for (unsigned i = 0; i < archive.GetNumFiles(); ++i)
            found += archive.FindFile(std::string(archive.GetFileName(static_cast<int>(i))).c_str())
                     == static_cast<int>(i);
    }
    benchmark::DoNotOptimize(archive.GetNumFiles());
    return found;
}

// Reads the header and the tables, decodes the block entries and records into
// flat arrays and maps every name to its record.
size_t OpenBaseline(const std::string& path, bool check)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    unsigned char header[2048];
    if (::pread(fd, header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header))) {
        ::close(fd);
        return 0;
    }
    // The five counts and offsets are little-endian words at bytes 8, 12, 16, 20 and 24 of the
    // header.
    const uint32_t records = Word(header + 8), blocks = Word(header + 12), blockBytes = Word(header + 16),
                   nameBytes = Word(header + 20), tableOffset = Word(header + 24);
    // The tables lie back to back from tableOffset: block entries, then names, then records of 44
    // bytes each. One read therefore fetches them all; 1000 records take 44,000 bytes of it.
    const size_t tableSize = static_cast<size_t>(blockBytes) + nameBytes + static_cast<size_t>(records) * 44;
    // Allocated with plain new so the bytes are left uninitialised; a vector would first zero
    // memory that the read is about to overwrite.
    std::unique_ptr<unsigned char[]> tables(new unsigned char[tableSize]);
    const bool read = ::pread(fd, tables.get(), tableSize, tableOffset) == static_cast<ssize_t>(tableSize);
    ::close(fd);
    if (!read)
        return 0;
    std::vector<std::array<uint32_t, 3>> blockTable(blocks);
    for (uint32_t b = 0; b < blocks; ++b) {
        // Each block entry is three words, 12 bytes.
        const unsigned char* at = tables.get() + b * 12;
        blockTable[b] = {Word(at), Word(at + 4), Word(at + 8)};
    }
    const char* names = reinterpret_cast<const char*>(tables.get() + blockBytes);
    const unsigned char* recordBytes = tables.get() + blockBytes + nameBytes;
    std::vector<std::array<uint32_t, 11>> recordTable(records);
    // The keys are views into the tables buffer, not copies. The buffer is declared earlier and so
    // outlives the map.
    std::unordered_map<std::string_view, uint32_t> byName;
    // Reserving for all records avoids rehashing while the map is filled.
    byName.reserve(records);
    for (uint32_t r = 0; r < records; ++r) {
        for (int w = 0; w < 11; ++w)
            recordTable[r][w] = Word(recordBytes + r * 44 + w * 4);
        // Word 10 of a record is the offset of its name within the name table and word 9 is the
        // name's length. emplace keeps the first record of a repeated name, so duplicates would
        // make the map smaller than the record count.
        byName.emplace(std::string_view(names + recordTable[r][10], recordTable[r][9]), r);
    }
    size_t found = byName.size();
    if (check) {
        found = 0;
        for (uint32_t r = 0; r < records; ++r) {
            const auto at = byName.find(std::string_view(names + recordTable[r][10], recordTable[r][9]));
            found += at != byName.end() && at->second == r;
        }
    }
    // Nothing else reads the block table, so this keeps the compiler from discarding the work of
    // decoding it.
    benchmark::DoNotOptimize(blockTable.data());
    return found;
}

// The opener is a template argument, so both sides run through the same loop and differ only in
// the function called.
template <size_t (*Open)(const std::string&, bool)>
void ArchiveOpen(benchmark::State& state, bool cold)
{
    const std::string& path = GetOpenFixture(static_cast<int>(state.range(0)));
    // Runs once before timing with the full name check. It also reads the archive's tables, so the
    // warm benchmarks start with them in the page cache.
    if (Open(path, true) != static_cast<size_t>(state.range(0)))
        state.SkipWithError("not every record was found by its name");
    for (auto _ : state) {
        // Dropping the pages happens with the clock stopped, so a cold iteration is charged for
        // reading from the disk but not for the sync and the advice.
        if (cold) {
            state.PauseTiming();
            DropCached(path);
            state.ResumeTiming();
        }
        // The fixtures hold at least 1000 records, so 0 can only mean that the open failed.
        if (Open(path, false) == 0)
            state.SkipWithError("open failed");
    }
    // One item is one record, so the reported rate is records opened per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ArchiveOpen_Ours(benchmark::State& state) { ArchiveOpen<OpenOurs>(state, false); }
void ArchiveOpen_Baseline(benchmark::State& state) { ArchiveOpen<OpenBaseline>(state, false); }
void ArchiveOpenCold_Ours(benchmark::State& state) { ArchiveOpen<OpenOurs>(state, true); }
void ArchiveOpenCold_Baseline(benchmark::State& state) { ArchiveOpen<OpenBaseline>(state, true); }

// --- adding -------------------------------------------------------------------

// Adds `count` small stored files to a new archive and closes it. The names
// lie one after another in one buffer, so that walking them costs the same
// per name at every size and the growth measured is the archive's own.
void AddFiles(benchmark::State& state, int count)
{
    const std::string path = (BenchFolder() / "add.arc").string();
    const std::vector<unsigned char> content = MakeContent(256, 2);
    std::string packed;
    for (int i = 0; i < count; ++i)
        packed += "levels/props/prop" + std::to_string(i) + ".msh" + '\0';
    // The pointers are collected only after packed is complete, since appending could move its
    // buffer and leave them dangling.
    std::vector<const char*> names;
    // Each step passes a name and its terminator: "levels/props/prop0.msh" has 22 characters, so
    // the second name starts at 23.
    for (size_t at = 0; at < packed.size(); at += std::strlen(packed.c_str() + at) + 1)
        names.push_back(packed.c_str() + at);
    // Checked once: every file is added and found by its name.
    {
        ::unlink(path.c_str());
        Archive archive;
        archive.Open(path.c_str(), Archive::FileMode::ReadWrite);
        for (const char* name : names)
            archive.AddFileFromMemory(name, content.data(), static_cast<unsigned>(content.size()), 0);
        archive.Close();
        Archive reader;
        bool whole = reader.Open(path.c_str(), Archive::FileMode::Read) && reader.GetNumFiles() == names.size();
        // Files must come back in the order they were added, and the loop stops at the first one
        // that does not.
        for (unsigned i = 0; whole && i < names.size(); ++i)
            whole = reader.FindFile(names[i]) == static_cast<int>(i);
        if (!whole)
            state.SkipWithError("not every file was added");
    }
    for (auto _ : state) {
        // Each iteration begins without the previous archive, so files are added to a new one
        // every time; removing the old one is not timed.
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        Archive archive;
        archive.Open(path.c_str(), Archive::FileMode::ReadWrite);
        for (const char* name : names) {
            if (archive.AddFileFromMemory(name, content.data(), static_cast<unsigned>(content.size()), 0) < 0)
                state.SkipWithError("add failed");
        }
        // Closing is inside the timed part, so the measurement covers the whole life of the
        // archive from open to close.
        archive.Close();
    }
}

// The pair's ratio is the cost of adding 4n files over adding n: 4 when
// adding is linear.
void ArchiveAddGrowth_Ours(benchmark::State& state)
{
    // Four times the baseline's count for the same argument: with 1250 this side adds 5000 files
    // and the baseline 1250.
    AddFiles(state, 4 * static_cast<int>(state.range(0)));
}

void ArchiveAddGrowth_Baseline(benchmark::State& state)
{
    AddFiles(state, static_cast<int>(state.range(0)));
}

} // namespace

// 192 MB takes most of a second a pass: several passes a round, not one.
BENCHMARK(ArchiveReadAll_Ours)->Name("ArchiveReadAll/Ours")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveReadAll_Ours)->Name("ArchiveReadAll/Ours")->Arg(192)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_Baseline)->Name("ArchiveReadAll/Baseline")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_Baseline)->Name("ArchiveReadAll/Baseline")->Arg(192)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK(FileSystemReadAll_Ours)->Name("FileSystemReadAll/Ours")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(FileSystemReadAll_Ours)->Name("FileSystemReadAll/Ours")->Arg(192)->MinTime(3.0)->Unit(benchmark::kMillisecond);
// The zlib baseline is registered again under this name so that the file system benchmark has a
// partner of its own to be compared with.
BENCHMARK(ReadAll_Baseline)->Name("FileSystemReadAll/Baseline")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_Baseline)->Name("FileSystemReadAll/Baseline")->Arg(192)->MinTime(3.0)->Unit(benchmark::kMillisecond);
// The argument is the number of files in the archive; in the read benchmarks above it is megabytes
// of real data.
BENCHMARK(ArchiveOpen_Ours)->Name("ArchiveOpen/Ours")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveOpen_Baseline)->Name("ArchiveOpen/Baseline")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveOpenCold_Ours)->Name("ArchiveOpenCold/Ours")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveOpenCold_Baseline)->Name("ArchiveOpenCold/Baseline")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Long enough for several iterations of the largest size: a single one pays
// for the process's first use of that much memory, which the smaller side
// has long since paid.
BENCHMARK(ArchiveAddGrowth_Ours)->Name("ArchiveAddGrowth/Ours")->Arg(1250)->Arg(5000)->Arg(20000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
// The sizes rise by a factor of four, so the baseline at 5000 does the same work as the other side
// at 1250, and the pairs link up into one growth curve from 1250 to 80,000 files.
BENCHMARK(ArchiveAddGrowth_Baseline)->Name("ArchiveAddGrowth/Baseline")->Arg(1250)->Arg(5000)->Arg(20000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
