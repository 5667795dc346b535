// The record database against the plain work it cannot avoid, on the same compressed database:
// - RecordDatabaseRead: every record and every field through LoadTable, against zlib's
//   uncompress of each record and an unordered_map look-up per field;
// - RecordDatabaseLoad: DatabaseArchive::LoadFile, against mapping the same file and indexing
//   its string table and record table in unordered_maps.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Writers/ArzWriter.h"

namespace {

using namespace GAME;

// Writes synthetic compressed databases through ArzWriter and times the engine and a hand-written
// baseline on them. MakeDatabase is the shared source: it builds one database per record count and
// keeps the bytes, a copy on disk, and a list of which fields each record received. The read
// benchmarks work from the bytes and ask for exactly the listed fields, while the load benchmarks
// open the file. Each benchmark calls MakeDatabase before its timing loop, so building is not
// measured.
constexpr unsigned kFieldNames = 200;
// Must not exceed kFieldNames: a record takes this many consecutive names modulo that list, so a
// larger number would repeat a name within one record.
constexpr unsigned kFieldsPerRecord = 30;
constexpr unsigned kTextValues = 1000;

struct FieldUse
{
    unsigned name; // index into the name list
    unsigned type; // 0 integers, 1 reals, 2 texts, 3 booleans
};

// A database of `count` records of kFieldsPerRecord fields each, built once per size.
struct Database
{
    std::vector<std::string> fieldNames;
    std::vector<std::string> paths;
    // Runs parallel to paths: entry r describes the record added r-th. The read baseline also
    // pairs it with the r-th entry of the record table, so it relies on the table keeping the
    // order of AddRecord.
    std::vector<std::vector<FieldUse>> fields; // per record
    std::vector<uint8_t> bytes;
    std::string file;
};

// The folder is made on the first call and removed when the static is destroyed at program exit.
// The process id in its name keeps benchmarks running side by side from sharing files.
std::string Folder()
{
    static const struct Owned
    {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("record-database-bench-" + std::to_string(getpid()));
        Owned() { std::filesystem::create_directories(path); }
        ~Owned()
        {
            // With an error code, a failed removal is not thrown as a filesystem error out of the
            // destructor, which would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path.string();
}

const Database& MakeDatabase(unsigned count)
{
    static std::map<unsigned, std::unique_ptr<Database>> built;
    // A size not seen before inserts a null pointer here and is built below; a later call with the
    // same count returns the stored database, so both sides of a comparison share it.
    std::unique_ptr<Database>& slot = built[count];
    if (slot != nullptr)
        return *slot;
    slot = std::make_unique<Database>();
    Database& db = *slot;
    for (unsigned i = 0; i < kFieldNames; ++i)
        db.fieldNames.push_back("FieldName" + std::to_string(i));

    ArzWriter::Options options;
    options.compressed = true;
    ArzWriter writer(options);
    for (unsigned r = 0; r < count; ++r) {
        ArzRecord record(writer);
        std::vector<FieldUse> uses;
        for (unsigned k = 0; k < kFieldsPerRecord; ++k) {
            // Name and type both follow from r and k. For r = 3 and k = 5 the name is 26, the type
            // is 8 % 4 = 0 and the value count is 1 + 8 % 3 = 3, so the record gets three integers
            // of 15.
            const FieldUse use{(r * 7 + k) % kFieldNames, (r + k) % 4};
            const std::string& name = db.fieldNames[use.name];
            const unsigned values = 1 + (r + k) % 3;
            switch (use.type) {
            case 0: record.Ints(name, std::vector<int32_t>(values, static_cast<int32_t>(r * k))); break;
            case 1: record.Reals(name, std::vector<float>(values, static_cast<float>(r) * 0.5f)); break;
            case 2: record.Strings(name, std::vector<std::string>(values, "text" + std::to_string((r * 31 + k) % kTextValues))); break;
            // Type 3 means r + k leaves 3 when divided by 4, so the sum is odd and the stored
            // value is 1.
            default: record.Bools(name, std::vector<uint32_t>(values, (r + k) & 1)); break;
            }
            uses.push_back(use);
        }
        db.paths.push_back("records\\creatures\\monster" + std::to_string(r) + ".dbr");
        writer.AddRecord(db.paths.back(), record.GetBytes(), "Monster");
        db.fields.push_back(std::move(uses));
    }
    db.bytes = writer.Build();
    db.file = Folder() + "/database" + std::to_string(count) + ".arz";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a load benchmark opens the file.
    std::ofstream(db.file, std::ios::binary).write(reinterpret_cast<const char*>(db.bytes.data()),
                                                   static_cast<std::streamsize>(db.bytes.size()));
    return db;
}

// Copies the bytes because an offset in the file need not be aligned for a uint32_t. The word is
// taken in the machine's own byte order.
uint32_t Word(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// --- every record and field ---

void RecordDatabaseRead_Ours(benchmark::State& state)
{
    const Database& db = MakeDatabase(static_cast<unsigned>(state.range(0)));
    DatabaseArchive archive;
    // Loaded outside the timing loop, so only record look-up, table building and field reads are
    // measured.
    archive.Load(db.bytes.data(), static_cast<uint32_t>(db.bytes.size()), false);
    std::vector<int> ints;
    for (auto _ : state) {
        for (size_t r = 0; r < db.paths.size(); ++r) {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            if (!archive.GetRecord(db.paths[r], data, size))
                state.SkipWithError("record missing");
            BinaryReader reader(data, size);
            // A new table for each record, so its allocation and destruction count towards the
            // time.
            auto table = std::make_unique<LoadTableBinary>(&archive);
            table->Deserialize(reader);
            for (const FieldUse& use : db.fields[r]) {
                const char* name = db.fieldNames[use.name].c_str();
                switch (use.type) {
                case 0: benchmark::DoNotOptimize(table->GetInt(name, 0)); break;
                case 1: benchmark::DoNotOptimize(table->GetFloat(name, 0.0f)); break;
                case 2: benchmark::DoNotOptimize(table->GetValue(name, "")); break;
                default: benchmark::DoNotOptimize(table->GetBool(name, false)); break;
                }
            }
        }
    }
    // Items are records, not fields: one pass over 1000 records counts 1000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RecordDatabaseRead_Baseline(benchmark::State& state)
{
    const Database& db = MakeDatabase(static_cast<unsigned>(state.range(0)));
    // Where each record's stored bytes lie, and each field name's id, found beforehand.
    const uint8_t* file = db.bytes.data();
    // The header words used here are the record table's offset at byte 4, its size at 8 and the
    // record count at 12.
    const uint32_t tableOffset = Word(file + 4);
    std::vector<std::pair<uint32_t, uint32_t>> stored;
    BinaryReader table(file + tableOffset, Word(file + 8));
    std::string text;
    // Each entry is a path id, a type string, the data offset, the stored size and two more words.
    // The unused ones must still be read to reach the next entry.
    for (uint32_t i = 0; i < Word(file + 12); ++i) {
        table.ReadUInt32();
        table.ReadString(text);
        const uint32_t offset = table.ReadUInt32();
        const uint32_t size = table.ReadUInt32();
        table.ReadUInt32();
        table.ReadUInt32();
        stored.emplace_back(offset, size);
    }
    DatabaseArchive names;
    names.Load(db.bytes.data(), static_cast<uint32_t>(db.bytes.size()), false);
    std::vector<uint32_t> nameIds;
    for (const std::string& name : db.fieldNames)
        nameIds.push_back(static_cast<uint32_t>(names.GetStringId(name)));

    // A record has 30 fields of 8 bytes plus 4 per value, with 60 values in total, so it unpacks
    // to 480 bytes and fits. A record larger than the buffer would make uncompress fail.
    std::vector<uint8_t> buffer(10240);
    std::unordered_map<uint32_t, uint32_t> fieldAt; // name id -> offset of the field's values
    for (auto _ : state) {
        for (size_t r = 0; r < stored.size(); ++r) {
            // uncompress reads the capacity from length and overwrites it with the unpacked size,
            // so it is reset for each record.
            uLongf length = static_cast<uLongf>(buffer.size());
            if (uncompress(buffer.data(), &length, file + 24 + stored[r].first, stored[r].second) != Z_OK)
                state.SkipWithError("uncompress failed");
            fieldAt.clear();
            // The upper half of a field's first word is its value count and the second word its
            // name id. A count of 3 moves on by 8 + 12 = 20 bytes; the loop ends when no whole
            // field header is left.
            for (uint32_t at = 0; at + 8 <= length;) {
                const uint32_t word = Word(&buffer[at]);
                fieldAt[Word(&buffer[at + 4])] = at + 8;
                at += 8 + 4 * (word >> 16);
            }
            for (const FieldUse& use : db.fields[r]) {
                auto found = fieldAt.find(nameIds[use.name]);
                // Reads only the first value, as a raw word whatever its type; an absent field
                // gives 0.
                benchmark::DoNotOptimize(found == fieldAt.end() ? 0u : Word(&buffer[found->second]));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- loading ---

void RecordDatabaseLoad_Ours(benchmark::State& state)
{
    const Database& db = MakeDatabase(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        // Made inside the loop, so each iteration loads from nothing and also pays for destroying
        // the archive.
        DatabaseArchive archive;
        if (!archive.LoadFile(db.file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(archive.GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RecordDatabaseLoad_Baseline(benchmark::State& state)
{
    const Database& db = MakeDatabase(static_cast<unsigned>(state.range(0)));
    struct Entry
    {
        uint32_t offset;
        uint32_t size;
    };
    for (auto _ : state) {
        const int fd = open(db.file.c_str(), O_RDONLY);
        struct stat info;
        fstat(fd, &info);
        const size_t fileSize = static_cast<size_t>(info.st_size);
        void* view = mmap(nullptr, fileSize, PROT_READ, MAP_PRIVATE, fd, 0);
        const uint8_t* file = static_cast<const uint8_t*>(view);

        std::unordered_map<std::string_view, uint32_t> strings;
        // The string table's offset and size are at bytes 16 and 20; it starts with a count,
        // followed by length-prefixed strings whose position is their id.
        BinaryReader stringTable(file + Word(file + 16), Word(file + 20));
        const uint32_t stringCount = stringTable.ReadUInt32();
        strings.reserve(stringCount);
        for (uint32_t i = 0; i < stringCount; ++i) {
            const uint32_t length = stringTable.ReadUInt32();
            // The key points into the mapping, so no text is copied, and the map must not be
            // searched after munmap.
            strings.emplace(std::string_view(reinterpret_cast<const char*>(stringTable.GetCurrent()), length), i);
            stringTable.Skip(length);
        }
        std::unordered_map<uint32_t, Entry> records;
        BinaryReader recordTable(file + Word(file + 4), Word(file + 8));
        const uint32_t recordCount = Word(file + 12);
        records.reserve(recordCount);
        for (uint32_t i = 0; i < recordCount; ++i) {
            const uint32_t pathId = recordTable.ReadUInt32();
            // The inner call reads the type string's length, and Skip then passes over its
            // characters.
            recordTable.Skip(recordTable.ReadUInt32());
            const uint32_t offset = recordTable.ReadUInt32();
            const uint32_t size = recordTable.ReadUInt32();
            recordTable.Skip(8);
            records[pathId] = Entry{offset, size};
        }
        benchmark::DoNotOptimize(records.size() + strings.size());
        munmap(view, fileSize);
        close(fd);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Read and load use different sizes, so a full run builds six databases and holds them until exit.
BENCHMARK(RecordDatabaseRead_Ours)->Name("RecordDatabaseRead/Ours")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordDatabaseRead_Baseline)->Name("RecordDatabaseRead/Baseline")->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordDatabaseLoad_Ours)->Name("RecordDatabaseLoad/Ours")->Arg(3125)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordDatabaseLoad_Baseline)->Name("RecordDatabaseLoad/Baseline")->Arg(3125)->Arg(12500)->Arg(50000)->Unit(benchmark::kMillisecond);
