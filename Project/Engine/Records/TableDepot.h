#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

class DatabaseArchive;
class FileSystem;

// The cache of loaded records by path. A record is loaded the first time its path is asked
// for and the same table answered to every later request until the cache is cleared. A path
// without a record still yields a table: an empty one, whose getters all answer their
// defaults. Paths are cache keys exactly as given (two spellings of one record are two
// entries; the database itself matches paths without regard to case or separator).
//
// Records come from the database archive when one is set (the engine reads every record from
// its database); without one, text records are read through the file system.
//
// One lock covers each whole request, so records are loaded one at a time; this also
// serialises use of the archive's shared inflation buffer.
class TableDepot
{
public:
    struct Statistics
    {
        uint32_t uniqueFilesLoaded = 0;        // missing files included
        uint32_t duplicateFilesReferenced = 0;
        uint32_t missingFiles = 0;
        uint32_t totalLoadTime = 0;            // milliseconds
        uint32_t peakLoadTime = 0;             // milliseconds
    };

    TableDepot();
    virtual ~TableDepot();

    TableDepot(const TableDepot&) = delete;
    TableDepot& operator=(const TableDepot&) = delete;

    // The sources of records; neither is owned. Clear the cache before replacing the archive:
    // tables read from it refer to its texts.
    void SetDatabaseArchive(DatabaseArchive* archive);
    void SetFileSystem(FileSystem* fileSystem);

    // The cached table of the path, or a newly loaded and cached one; never null.
    const LoadTable* LoadFile(const std::string& path);
    // The cached table of the path without loading it; the fallback (empty) table when the
    // path was never loaded.
    const LoadTable& GetLoadTable(const std::string& path) const;
    // Deletes every cached table. The fallback table and the statistics stay.
    void ClearCache();

    Statistics GetStatistics() const;
    unsigned GetCachedCount() const;
    // The statistics report, one text per line.
    std::vector<std::string> GetStatsLines() const;
    // Would hand GetStatsLines to the engine log, whose calls write nothing.
    void DumpStats() const;

private:
    std::unique_ptr<LoadTable> ReadRecord(const std::string& path);

    std::unordered_map<std::string, std::unique_ptr<LoadTable>> cache;
    mutable CriticalSection lock;
    std::unique_ptr<LoadTable> fallback;
    Statistics statistics;
    DatabaseArchive* archive = nullptr;
    FileSystem* fileSystem = nullptr;
};

} // namespace GAME
