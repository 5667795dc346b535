/*
 * Exercises TableDepot, which loads records and hands out cached tables, against two sources: an
 * archive built in memory and text files behind a FileSystem. One fixture attaches the archive;
 * the other attaches a file system whose opens move a fake clock, so load times come out as exact
 * numbers. Tests compare table pointers to tell a cached table from a fresh one, then read the
 * statistics to see how loads, repeats and misses were counted.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Writers/ArzWriter.h"
#include "Support/FakeClock.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

class TableDepotArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ArzWriter::Options options;
        options.compressed = true;
        ArzWriter writer(options);
        writer.AddRecord("records\\hero.dbr", ArzRecord(writer).Ints("Level", {12}).Strings("Class", {"Hero"}));
        writer.AddRecord("records\\item.dbr", ArzRecord(writer).Ints("Cost", {40}));
        // This buffer ends with SetUp while the tests read records later, so the archive must not
        // need it once Load has returned.
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        depot.SetDatabaseArchive(&archive);
    }

    // Declared before the depot and so destroyed after it, because the depot is given this
    // object's address.
    DatabaseArchive archive;
    TableDepot depot;
};

TEST_F(TableDepotArchive, RecordIsLoadedOnceAndShared)
{
    const LoadTable* first = depot.LoadFile("records\\hero.dbr");
    ASSERT_NE(first, nullptr);
    // Another record read in between leaves the first table's values intact.
    EXPECT_EQ(depot.LoadFile("records\\item.dbr")->GetInt("Cost", 0), 40);
    EXPECT_EQ(depot.LoadFile("records\\hero.dbr"), first);
    EXPECT_EQ(first->GetInt("Level", 0), 12);
    EXPECT_STREQ(first->GetValue("Class", ""), "Hero");

    TableDepot::Statistics stats = depot.GetStatistics();
    // Of the three LoadFile calls, hero and item are first loads and the second hero is the one
    // duplicate.
    EXPECT_EQ(stats.uniqueFilesLoaded, 2u);
    EXPECT_EQ(stats.duplicateFilesReferenced, 1u);
    EXPECT_EQ(stats.missingFiles, 0u);
    EXPECT_EQ(&depot.GetLoadTable("records\\hero.dbr"), first);
}

TEST_F(TableDepotArchive, MissingRecordYieldsOneCachedEmptyTable)
{
    const LoadTable* missing = depot.LoadFile("records\\none.dbr");
    // A miss gives a real table rather than null, so callers can read defaults without a check.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetInt("Level", -3), -3);
    EXPECT_EQ(missing->GetNumElementsForField("Level"), 0u);
    EXPECT_EQ(depot.LoadFile("records\\none.dbr"), missing);

    TableDepot::Statistics stats = depot.GetStatistics();
    // The first request counts both as a missing file and as a unique load; the second finds the
    // cached empty table and counts as a duplicate, not as another miss.
    EXPECT_EQ(stats.missingFiles, 1u);
    EXPECT_EQ(stats.uniqueFilesLoaded, 1u);
    EXPECT_EQ(stats.duplicateFilesReferenced, 1u);
}

TEST_F(TableDepotArchive, GetLoadTableNeverLoads)
{
    // The hero record exists in the archive but has not been loaded. Getting one address for two
    // different names shows a shared fallback table, with no cache entry made for either name.
    const LoadTable& fallback = depot.GetLoadTable("records\\hero.dbr");
    EXPECT_EQ(&depot.GetLoadTable("records\\item.dbr"), &fallback);
    EXPECT_EQ(fallback.GetInt("Level", 5), 5);
    EXPECT_EQ(depot.GetCachedCount(), 0u);
    EXPECT_EQ(depot.GetStatistics().uniqueFilesLoaded, 0u);
}

TEST_F(TableDepotArchive, SpellingsAreSeparateEntriesAndClearingReloads)
{
    const LoadTable* lower = depot.LoadFile("records\\hero.dbr");
    // Both spellings reach the same archive record, but the cache keys on the text as given, so
    // each gets its own table and counts as its own load.
    const LoadTable* upper = depot.LoadFile("Records/Hero.dbr");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(upper->GetInt("Level", 0), 12);
    EXPECT_EQ(depot.GetCachedCount(), 2u);

    // The pointers taken above are not used past this point, since the clear drops their entries.
    depot.ClearCache();
    EXPECT_EQ(depot.GetCachedCount(), 0u);
    EXPECT_EQ(depot.GetStatistics().uniqueFilesLoaded, 2u) << "statistics survive a clear";
    EXPECT_EQ(depot.LoadFile("records\\hero.dbr")->GetInt("Level", 0), 12);
    // Two loads before the clear plus one after it make 3. No spelling was requested twice while
    // cached, so there are no duplicates.
    EXPECT_EQ(depot.GetStatistics().uniqueFilesLoaded, 3u);
    EXPECT_EQ(depot.GetStatistics().duplicateFilesReferenced, 0u);
}

// Opening a file costs the time the test gives it.
class TimedFileSystem : public FileSystem
{
public:
    explicit TimedFileSystem(FakeClock& clock) : clock(clock) {}

    File* OpenFile(const char* name, FileMode mode) override
    {
        // Delays are looked up by the exact name passed in; an unlisted name costs 0. The clock
        // moves before the open is tried, so a failed open costs time too.
        auto delay = delays.find(name);
        clock.Advance(delay != delays.end() ? delay->second : 0);
        return FileSystem::OpenFile(name, mode);
    }

    std::map<std::string, int> delays;

private:
    FakeClock& clock;
};

class TableDepotTextRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixture members are built before SetUp runs, so the fake clock already exists when the
        // time system starts.
        ResetTimeSystem();
        InitializeTimeSystem();
        folder.WriteFile("records/hero.dbr", "// hero\nLevel,12,\nClass,Hero,\nList,1;2,\n");
        folder.WriteFile("records/empty.dbr", "");
        ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, folder.Root().string(), nullptr, false, false, false));
        depot.SetFileSystem(&files);
    }

    void TearDown() override
    {
        ResetTimeSystem();
    }

    // The order matters: files binds a reference to clock when it is built, and depot, which holds
    // the address of files, must be destroyed first.
    FakeClock clock;
    TempFolder folder;
    TimedFileSystem files{clock};
    TableDepot depot;
};

TEST_F(TableDepotTextRecords, TextRecordsComeThroughTheFileSystem)
{
    // Case and slash differ from the name on disk, and the file is still found.
    const LoadTable* hero = depot.LoadFile("Records\\Hero.dbr");
    EXPECT_EQ(hero->GetInt("Level", 0), 12);
    EXPECT_STREQ(hero->GetValue("Class", ""), "Hero");
    EXPECT_EQ(hero->GetArrayInt("List", 1, 0), 2);

    EXPECT_EQ(depot.LoadFile("records/empty.dbr")->GetInt("Level", 4), 4);
    EXPECT_EQ(depot.LoadFile("records/none.dbr")->GetInt("Level", 4), 4);
    TableDepot::Statistics stats = depot.GetStatistics();
    EXPECT_EQ(stats.uniqueFilesLoaded, 3u);
    EXPECT_EQ(stats.missingFiles, 1u) << "an empty file is an empty record, not a missing one";
}

TEST_F(TableDepotTextRecords, LoadTimesAreSummedAndPeaked)
{
    const std::vector<std::string> before = depot.GetStatsLines();
    ASSERT_EQ(before.size(), 10u);
    EXPECT_EQ(before[6], "^g     0.000000 mSec - Average Time loading Unique files") << "no division by zero";

    // The total is 5 + 12 + 3 = 20, the average 20 / 3 = 6.666667 and the peak 12. The missing
    // file's 3 counts like the others, while the repeated hero request is served from the cache
    // and adds no time.
    files.delays = {{"records/hero.dbr", 5}, {"records/empty.dbr", 12}, {"records/none.dbr", 3}};
    depot.LoadFile("records/hero.dbr");
    depot.LoadFile("records/empty.dbr");
    depot.LoadFile("records/none.dbr");
    depot.LoadFile("records/hero.dbr");

    const std::vector<std::string> expected = {
        "^gTable Depot Statistics:",
        "^g  3 - Unique Files Loaded",
        "^g  1 - Duplicate Files Referenced",
        "^g  1 - Missing Files",
        "^g  Time:",
        "^g     20 mSec - Total Time loading Unique files",
        "^g     6.666667 mSec - Average Time loading Unique files",
        "^g     12 mSec - Peek Time loading Unique files",
        "^gDB Record Decompression Statistics:",
        "^g  Unavailable",
    };
    EXPECT_EQ(depot.GetStatsLines(), expected);
}

} // namespace
} // namespace GAME
