/*
 * Loads record tables on first request and keeps them by path, so a repeated request costs one map
 * lookup. LoadFile takes the lock, searches the cache and, on a miss, has ReadRecord fetch the
 * record; the result is cached even when nothing was found. GetLoadTable only looks and never
 * loads. The sources should be set before the first load, because a path that found nothing stays
 * cached as an empty table until ClearCache.
 */
#include "Engine/Records/TableDepot.h"

#include <charconv>

#include "Engine/Core/Utility.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

namespace {

// Passed to reserve, which counts elements and not buckets: 100 tables fit before the map has to
// rehash.
constexpr size_t kCacheBucketHint = 100;

} // namespace

TableDepot::TableDepot() : fallback(std::make_unique<LoadTable>())
{
    cache.reserve(kCacheBucketHint);
}

TableDepot::~TableDepot()
{
    ClearCache();
}

void TableDepot::SetDatabaseArchive(DatabaseArchive* newArchive)
{
    CriticalSectionLock guard(lock);
    archive = newArchive;
}

void TableDepot::SetFileSystem(FileSystem* newFileSystem)
{
    CriticalSectionLock guard(lock);
    fileSystem = newFileSystem;
}

// Takes no lock itself: LoadFile calls it with the lock held, which keeps both source pointers
// steady during the read. Null means that no record was found.
std::unique_ptr<LoadTable> TableDepot::ReadRecord(const std::string& path)
{
    if (archive != nullptr) {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // With an archive set its answer is final: a path it lacks is not looked for in the file
        // system.
        if (!archive->GetRecord(path, data, size))
            return nullptr;
        BinaryReader reader(data, size);
        auto table = std::make_unique<LoadTableBinary>(archive);
        table->Deserialize(reader);
        return table;
    }

    if (fileSystem == nullptr)
        return nullptr;
    File* file = fileSystem->OpenFile(path.c_str(), FileMode::Read);
    if (file == nullptr)
        return nullptr;
    auto table = std::make_unique<LoadTable>();
    uint32_t length = file->GetLength();
    // An empty file is not locked. It still yields a table, as does a lock that returns null, so
    // neither counts as missing.
    const unsigned char* bytes = length != 0 ? file->Lock() : nullptr;
    if (bytes != nullptr) {
        BasicTextParser<char> parser(reinterpret_cast<const char*>(bytes), length);
        table->Deserialize(parser);
        file->Unlock();
    }
    fileSystem->CloseFile(file);
    return table;
}

const LoadTable* TableDepot::LoadFile(const std::string& path)
{
    CriticalSectionLock guard(lock);
    auto found = cache.find(path);
    if (found != cache.end()) {
        ++statistics.duplicateFilesReferenced;
        return found->second.get();
    }

    int start = GetMachineTime();
    std::unique_ptr<LoadTable> table = ReadRecord(path);
    // The empty table is cached too, so a missing path is sought once and later requests for it
    // count as duplicates.
    if (table == nullptr) {
        ++statistics.missingFiles;
        table = std::make_unique<LoadTable>();
    }
    // Taken before the move empties the unique_ptr. The table keeps its address when the map
    // rehashes, so the pointer holds until ClearCache.
    const LoadTable* answer = table.get();
    cache.emplace(path, std::move(table));

    uint32_t elapsed = static_cast<uint32_t>(GetMachineTime() - start);
    ++statistics.uniqueFilesLoaded;
    statistics.totalLoadTime += elapsed;
    if (elapsed > statistics.peakLoadTime)
        statistics.peakLoadTime = elapsed;
    return answer;
}

const LoadTable& TableDepot::GetLoadTable(const std::string& path) const
{
    CriticalSectionLock guard(lock);
    auto found = cache.find(path);
    if (found != cache.end() && found->second != nullptr)
        return *found->second;
    return *fallback;
}

void TableDepot::ClearCache()
{
    CriticalSectionLock guard(lock);
    cache.clear();
}

TableDepot::Statistics TableDepot::GetStatistics() const
{
    CriticalSectionLock guard(lock);
    return statistics;
}

unsigned TableDepot::GetCachedCount() const
{
    CriticalSectionLock guard(lock);
    return static_cast<unsigned>(cache.size());
}

std::vector<std::string> TableDepot::GetStatsLines() const
{
    // One locked copy keeps the lines consistent with each other, and the texts are built outside
    // the lock.
    Statistics copy = GetStatistics();
    // No file loaded yet: the average is reported as 0 rather than divided by zero.
    double average = copy.uniqueFilesLoaded != 0
                         ? static_cast<double>(copy.totalLoadTime) / copy.uniqueFilesLoaded
                         : 0.0;
    return {
        "^gTable Depot Statistics:",
        "^g  " + std::to_string(copy.uniqueFilesLoaded) + " - Unique Files Loaded",
        "^g  " + std::to_string(copy.duplicateFilesReferenced) + " - Duplicate Files Referenced",
        "^g  " + std::to_string(copy.missingFiles) + " - Missing Files",
        "^g  Time:",
        "^g     " + std::to_string(copy.totalLoadTime) + " mSec - Total Time loading Unique files",
        "^g     " + FixedToString(average) + " mSec - Average Time loading Unique files",
        "^g     " + std::to_string(copy.peakLoadTime) + " mSec - Peek Time loading Unique files",
        "^gDB Record Decompression Statistics:",
        "^g  Unavailable",
    };
}

void TableDepot::DumpStats() const
{
    // The engine's log formats and writes nothing, so the lines go nowhere.
}

} // namespace GAME
