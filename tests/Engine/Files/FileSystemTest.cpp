#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/Archive.h"
#include "Engine/Files/ArchiveFileTime.h"
#include "Engine/Files/FileArchive.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSourceDirectory.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"
#include "Writers/ArcWriter.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

constexpr FileSystem::Partition kMod = FileSystem::PartitionMod;
constexpr FileSystem::Partition kBase = FileSystem::PartitionBase;

// Bytes that differ from block to block, so a range read from the wrong place
// shows.
std::string MakeData(size_t size, unsigned seed)
{
    std::string data(size, '\0');
    uint32_t state = seed * 2654435761u + 7;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<char>((i % 3 == 0) ? (state >> 24) : ('a' + (i / 11 + seed) % 26));
    }
    return data;
}

class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : previous(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(previous); }

private:
    fs::path previous;
};

class FileSystemTest : public TempFolderTest
{
protected:
    void SetWriteTime(const std::string& relative, int64_t seconds) const
    {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path(relative).c_str(), times, 0), 0);
    }

    void MakeArchive(const std::string& relative, const Entries& files, int level = 0) const
    {
        fs::create_directories((root / relative).parent_path());
        Archive archive;
        ASSERT_TRUE(archive.Open(Path(relative).c_str(), Archive::FileMode::ReadWrite));
        for (const auto& [name, data] : files) {
            ASSERT_GE(archive.AddFileFromMemory(name.c_str(), reinterpret_cast<const unsigned char*>(data.data()),
                                                static_cast<unsigned>(data.size()), level),
                      0)
                << name;
        }
        ASSERT_TRUE(archive.Close());
    }

    // The whole file through the file system, or nothing when it does not open.
    static std::optional<std::string> Read(FileSystem& files, const char* name)
    {
        File* file = files.OpenFile(name, FileMode::Read);
        if (file == nullptr)
            return std::nullopt;
        std::string content;
        if (file->GetLength() > 0) {
            const unsigned char* bytes = file->Lock();
            if (bytes != nullptr)
                content.assign(reinterpret_cast<const char*>(bytes), file->GetLength());
            else
                content = "<lock failed>";
            file->Unlock();
        }
        files.CloseFile(file);
        EXPECT_EQ(file, nullptr);
        return content;
    }

    static std::string Range(const unsigned char* bytes, uint32_t length)
    {
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string("<null>");
    }
};

TEST_F(FileSystemTest, ModPartitionShadowsBaseUntilRemoved)
{
    MakeArchive("base/Levels.arc", {{"a.lvl", "base a"}, {"only.lvl", "base only"}});
    MakeArchive("mod/Levels.arc", {{"a.lvl", "mod a"}});
    WriteFile("first/x.txt", "first x");
    WriteFile("second/x.txt", "second x");
    WriteFile("second/y.txt", "second y");

    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, Path("first"), nullptr, false, false, false));
    ASSERT_TRUE(files.AddSource(kBase, Path("second"), nullptr, false, false, false));
    ASSERT_TRUE(files.AddSource(kBase, Path("base"), nullptr, false, true, false));
    // Added last, searched first.
    ASSERT_TRUE(files.AddSource(kMod, Path("mod"), nullptr, false, true, false));

    EXPECT_EQ(Read(files, "levels/a.lvl"), "mod a");
    EXPECT_EQ(Read(files, "levels/only.lvl"), "base only");
    EXPECT_EQ(Read(files, "x.txt"), "first x");
    EXPECT_EQ(Read(files, "y.txt"), "second y");
    EXPECT_EQ(Read(files, "levels/none.lvl"), std::nullopt);
    EXPECT_EQ(files.OpenFile(nullptr, FileMode::Read), nullptr);

    files.RemoveSourcesFromPartition(kMod);
    EXPECT_TRUE(files.GetSources(kMod).empty());
    EXPECT_EQ(files.GetSources(kBase).size(), 3u);
    EXPECT_EQ(Read(files, "levels/a.lvl"), "base a");
}

TEST_F(FileSystemTest, FolderLookupsIgnoreCaseAndSeparator)
{
    struct Case
    {
        std::string onDisk;
        std::string asked;
    };
    const std::vector<Case> cases = {
        {"Records/Foo.DBR", "records/foo.dbr"},
        {"Records/Foo.DBR", "RECORDS\\foo.Dbr"},
        {"records/foo.dbr", "Records/Foo.DBR"},
        {"records/foo.dbr", "Records\\Foo.DBR"},
        {"Deep/Er/Name.Txt", "dEEP\\er/NAME.txt"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string folder = "case" + std::to_string(i);
        WriteFile(folder + "/" + cases[i].onDisk, "content " + std::to_string(i));
        SetWriteTime(folder + "/" + cases[i].onDisk, 1500000000 + static_cast<int64_t>(i));
    }
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, false, false));

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].asked);
        const std::string name = "case" + std::to_string(i) + "/" + cases[i].asked;
        EXPECT_EQ(Read(files, name.c_str()), "content " + std::to_string(i));
        EXPECT_EQ(files.GetFileSize(name.c_str()), 9);
        // The time lookup gets the caller's spelling, untouched.
        FileTime time;
        ASSERT_TRUE(files.GetFileTime(name.c_str(), time));
        EXPECT_EQ(time.GetCount(), UnixTimeToFileTime(1500000000 + static_cast<int64_t>(i), 0));
    }
}

// Paths come from the list taken at attach time; opening asks the disk, so a
// file renamed since then is still opened under its new spelling.
TEST_F(FileSystemTest, FolderPathsComeFromTheAttachTimeList)
{
    WriteFile("Levels/Foo.LVL", "foo");
    WriteFile("Dup/A.txt", "upper");
    WriteFile("dup/a.txt", "lower");
    WriteFile("Old/GONE.txt", "old");
    FileSourceDirectory source;
    ASSERT_TRUE(source.Attach(root.string().c_str()));
    const std::string base = source.GetRoot();
    const struct
    {
        const char* asked;
        const char* found; // null: not listed
    } cases[] = {
        {"levels/foo.lvl", "Levels/Foo.LVL"},
        {"LEVELS\\FOO.lvl", "Levels/Foo.LVL"},
        {"dup/a.txt", "Dup/A.txt"}, // several spellings: the first listed
        {"levels/foo", nullptr},
        {"levels", nullptr},        // folders are not listed
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        std::string path = "unchanged";
        EXPECT_EQ(source.FindFilePath(c.asked, path), c.found != nullptr);
        EXPECT_EQ(path, c.found ? base + c.found : "unchanged");
    }

    fs::rename(root / "Old/GONE.txt", root / "Old/Gone.Txt");
    WriteFile("Levels/New.lvl", "new");
    std::string path;
    EXPECT_FALSE(source.FindFilePath("levels/new.lvl", path));
    EXPECT_EQ(source.ResolvePath("levels/new.lvl"), base + "Levels/New.lvl");
    EXPECT_EQ(source.ResolvePath("old/gone.txt"), base + "Old/Gone.Txt");
    EXPECT_EQ(source.ResolvePath("LEVELS/FOO.LVL"), base + "Levels/Foo.LVL");
    EXPECT_EQ(source.ResolvePath("dup/a.txt"), base + "dup/a.txt"); // the exact spelling first
}

TEST_F(FileSystemTest, ArchiveLookupsIgnoreCaseAndSeparator)
{
    MakeArchive("Levels.arc", {{"Foo.LVL", "foo"}});
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, true, false));

    for (const char* name : {"levels/foo.lvl", "Levels\\Foo.LVL", "LEVELS/FOO.lvl"}) {
        EXPECT_EQ(Read(files, name), "foo") << name;
        FileTime time;
        EXPECT_TRUE(files.GetFileTime(name, time)) << name;
    }
}

TEST_F(FileSystemTest, MountPathDecidesWhichNamesAnArchiveServes)
{
    MakeArchive("Levels.arc", {{"a.lvl", "a"}});
    struct Case
    {
        const char* mount;
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"ZIrad", "zirad/levels/a.lvl", true},
        {"ZIrad", "ZIrad\\Levels\\a.lvl", true},
        {"ZIrad", "levels/a.lvl", false},
        {"ZIrad", "zirad/a.lvl", false},
        {"ZIrad", "zirad/other/a.lvl", false},
        {nullptr, "levels/a.lvl", true},
        {nullptr, "./levels/a.lvl", true},
        {nullptr, "zirad/levels/a.lvl", false},
        {nullptr, "levels", false},
        {nullptr, "levelsx/a.lvl", false},
    };
    for (const Case& c : cases) {
        FileSystem files;
        ASSERT_TRUE(files.AddSourceArchive(kBase, Path("Levels.arc"), c.mount, false));
        EXPECT_EQ(Read(files, c.name).has_value(), c.opens) << (c.mount ? c.mount : "-") << " " << c.name;
    }
}

TEST_F(FileSystemTest, FirstComponentIsComparedOverItsFirst64Characters)
{
    const std::string name64(64, 'q');
    MakeArchive(name64 + ".arc", {{"a.lvl", "long"}});
    FileSystem files;
    ASSERT_TRUE(files.AddSourceArchive(kBase, Path(name64 + ".arc"), nullptr, false));

    EXPECT_EQ(Read(files, (name64 + "/a.lvl").c_str()), "long");
    EXPECT_EQ(Read(files, (name64 + "zz/a.lvl").c_str()), "long");
    EXPECT_EQ(Read(files, (name64.substr(1) + "/a.lvl").c_str()), std::nullopt);
}

TEST_F(FileSystemTest, FileTimesComeFromDiskAndArchiveRecords)
{
    WriteFile("src/a.lvl", "a");
    WriteFile("src/b.lvl", "b");
    WriteFile("loose/c.txt", "c");
    SetWriteTime("src/a.lvl", 1300000000);
    SetWriteTime("src/b.lvl", 1400000000);
    SetWriteTime("loose/c.txt", 1350000000);
    {
        // Records added from disk are named by their path, so add them from
        // inside their folder.
        ScopedWorkingFolder inside(root / "src");
        Archive archive;
        ASSERT_TRUE(archive.Open(Path("Levels.arc").c_str(), Archive::FileMode::ReadWrite));
        ASSERT_EQ(archive.AddFileFromDisk("a.lvl", 0), 0);
        ASSERT_EQ(archive.AddFileFromDisk("b.lvl", 6), 1);
        ASSERT_TRUE(archive.Close());
    }
    FileSystem files;
    ASSERT_TRUE(files.AddSourceArchive(kBase, Path("Levels.arc"), nullptr, false));
    ASSERT_TRUE(files.AddSource(kBase, Path("loose"), nullptr, false, false, false));

    const struct
    {
        const char* name;
        int64_t seconds;
    } known[] = {{"levels/a.lvl", 1300000000}, {"Levels\\B.lvl", 1400000000}, {"C.TXT", 1350000000}};
    for (const auto& k : known) {
        FileTime time;
        ASSERT_TRUE(files.GetFileTime(k.name, time)) << k.name;
        EXPECT_EQ(time.GetCount(), UnixTimeToFileTime(k.seconds, 0)) << k.name;
    }

    FileTime untouched{7, 9};
    EXPECT_FALSE(files.GetFileTime("levels/none.lvl", untouched));
    EXPECT_EQ(untouched.low, 7u);
    EXPECT_EQ(untouched.high, 9u);

    EXPECT_EQ(files.CompareFileTimes("levels/a.lvl", "levels/b.lvl"), -1);
    EXPECT_EQ(files.CompareFileTimes("levels/b.lvl", "c.txt"), 1);
    EXPECT_EQ(files.CompareFileTimes("c.txt", "C.txt"), 0);
    // A file no source knows counts as the earliest time.
    EXPECT_EQ(files.CompareFileTimes("none", "c.txt"), -1);
    EXPECT_EQ(files.CompareFileTimes("c.txt", FileTime::FromCount(UnixTimeToFileTime(1350000000, 0))), 0);
}

TEST_F(FileSystemTest, MatchingListsSortedUniqueNames)
{
    WriteFile("loose/tex", "short");
    WriteFile("loose/a.tex", "a");
    WriteFile("loose/b.TEX", "b");
    WriteFile("loose/sub/c.tex", "c");
    WriteFile("loose/d.dds", "d");
    WriteFile("loose/levels/a", "folder a");
    WriteFile("again/a.tex", "same name");
    MakeArchive("arcs/Levels.arc", {{"tex", "t"}, {"e.tex", "e"}, {"a", "archive a"}});

    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, Path("loose"), nullptr, false, false, false));
    ASSERT_TRUE(files.AddSource(kBase, Path("again"), nullptr, false, false, false));
    ASSERT_TRUE(files.AddSource(kMod, Path("arcs"), nullptr, false, true, false));

    // The folder skips "tex" (shorter than the pattern); the archive does not.
    Names matching = {"zz.tex", "a.tex"};
    files.GetMatchingFiles(matching, "*.tex");
    EXPECT_EQ(matching, (Names{"Levels/e.tex", "Levels/tex", "a.tex", "b.TEX", "sub/c.tex", "zz.tex"}));

    Names all;
    files.GetFileList(all);
    EXPECT_EQ(all, (Names{"Levels/a", "Levels/e.tex", "Levels/tex", "a.tex", "b.TEX", "d.dds", "levels/a",
                          "sub/c.tex", "tex"}));

    Names everything;
    files.GetMatchingFiles(everything, "*.*");
    EXPECT_EQ(everything, all);
}

TEST_F(FileSystemTest, MountedArchiveListsUnderMountAndArchiveName)
{
    MakeArchive("data/ZIrad/Levels.arc", {{"maps/a.lvl", "a"}});
    FileSystem files;
    // The sub-folder is found whatever its case on disk.
    ASSERT_TRUE(files.AddSource(kBase, Path("data"), "zirad", false, true, false));
    Names names;
    files.GetFileList(names);
    EXPECT_EQ(names, Names{"zirad/Levels/maps/a.lvl"});
    EXPECT_EQ(Read(files, "ZIRAD/levels/maps/A.LVL"), "a");
}

TEST_F(FileSystemTest, ArchiveModeAddsEveryReadableArchiveInNameOrder)
{
    MakeArchive("data/b.arc", {{"x", "from b"}});
    MakeArchive("data/A.ARC", {{"x", "from A"}});
    WriteFile("data/bad.arc", "not an archive at all");
    WriteFile("data/notes.txt", "text");
    fs::create_directories(root / "data/folder.arc");

    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, Path("data"), nullptr, false, true, false));
    const std::vector<FileSource*> sources = files.GetSources(kBase);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(static_cast<FileSourceArchive*>(sources[0])->GetArchiveName(), "A");
    EXPECT_EQ(static_cast<FileSourceArchive*>(sources[1])->GetArchiveName(), "b");

    // No archive at all is still a success.
    EXPECT_TRUE(files.AddSource(kMod, Path("nothing-here"), nullptr, false, true, false));
    EXPECT_TRUE(files.GetSources(kMod).empty());
    EXPECT_FALSE(files.AddSourceArchive(kMod, Path("data/bad.arc"), nullptr, false));
    EXPECT_TRUE(files.GetSources(kMod).empty());
}

TEST_F(FileSystemTest, RelativePathsAreTakenFromTheCurrentFolder)
{
    MakeArchive("data/Levels.arc", {{"a.lvl", "a"}});
    WriteFile("loose/Videos/Intro.BIK", "video");
    ScopedWorkingFolder inside(root);
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, "data", nullptr, false, true, false));
    ASSERT_TRUE(files.AddSource(kBase, "loose", nullptr, false, false, false));
    EXPECT_EQ(Read(files, "levels/a.lvl"), "a");

    const std::string canonicalRoot = fs::canonical(root).string();
    std::string path;
    ASSERT_TRUE(files.FindFullFilePath("Levels\\A.lvl", path));
    EXPECT_EQ(fs::path(path), fs::path(canonicalRoot + "/data/Levels.arc/a.lvl"));
    ASSERT_TRUE(files.FindFullFilePath("videos/intro.bik", path));
    // A loose file's path names it on disk, in the disk's case.
    EXPECT_EQ(fs::path(path), fs::path(canonicalRoot + "/loose/Videos/Intro.BIK"));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(files.FindFullFilePath("videos/none.bik", path));
}

TEST_F(FileSystemTest, EmptyPathIsTheCurrentFolderForArchives)
{
    MakeArchive("Levels.arc", {{"a.lvl", "a"}});
    MakeArchive("Sub/Maps.arc", {{"b.lvl", "b"}});
    WriteFile("loose.txt", "loose");
    ScopedWorkingFolder inside(root);
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, "", nullptr, false, true, false));
    ASSERT_TRUE(files.AddSource(kBase, "", "sub", false, true, false));
    ASSERT_EQ(files.GetSources(kBase).size(), 2u);
    EXPECT_EQ(Read(files, "levels/a.lvl"), "a");
    EXPECT_EQ(Read(files, "sub/maps/b.lvl"), "b");
    std::string path;
    ASSERT_TRUE(files.FindFullFilePath("levels/a.lvl", path));
    EXPECT_EQ(fs::path(path), fs::path(fs::canonical(root).string() + "/Levels.arc/a.lvl"));

    // A folder source over an empty path stays unattached: it has no root and
    // lists nothing, while names still open from the current folder.
    ASSERT_TRUE(files.AddSource(kMod, "", nullptr, false, false, false));
    ASSERT_EQ(files.GetSources(kMod).size(), 1u);
    EXPECT_EQ(static_cast<FileSourceDirectory*>(files.GetSources(kMod)[0])->GetRoot(), "");
    EXPECT_EQ(Read(files, "loose.txt"), "loose");
    Names names;
    files.GetFileList(names);
    EXPECT_EQ(names, (Names{"Levels/a.lvl", "sub/Maps/b.lvl"}));
}

TEST_F(FileSystemTest, FolderSourceAttachAndWrite)
{
    WriteFile("plain-file", "x");
    FileSystem files;
    EXPECT_FALSE(files.AddSource(kBase, Path("plain-file"), nullptr, false, false, false));
    EXPECT_TRUE(files.GetSources(kBase).empty());

    // A folder that does not exist yet attaches empty and serves files made later.
    ASSERT_TRUE(files.AddSource(kBase, Path("later"), nullptr, false, false, false));
    Names names;
    files.GetFileList(names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(files.IsFileWriteable("deep/new.txt"));

    File* file = files.OpenFile("Deep\\New.txt", FileMode::Write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetLength(), 0u);
    EXPECT_EQ(file->Lock(), nullptr);
    EXPECT_TRUE(file->Write(0, "hello world", 11));
    EXPECT_TRUE(file->Write(6, "there", 5));
    files.CloseFile(file);
    EXPECT_TRUE(fs::exists(root / "later/deep/new.txt"));
    EXPECT_EQ(Read(files, "deep/new.txt"), "hello there");

    // The listing is fixed at attach; opening is not.
    files.GetFileList(names);
    EXPECT_TRUE(names.empty());

    ASSERT_EQ(::chmod(Path("later/deep/new.txt").c_str(), 0444), 0);
    EXPECT_FALSE(files.IsFileWriteable("deep/new.txt"));
    EXPECT_EQ(files.OpenFile("deep", FileMode::Read), nullptr);
    EXPECT_TRUE(files.DoesFileExist("DEEP/NEW.TXT"));
    EXPECT_FALSE(files.DoesFileExist("deep/old.txt"));
}

TEST_F(FileSystemTest, FolderFileLocksRangesOfTheFile)
{
    const std::string data = MakeData(200000, 1);
    WriteFile("big.bin", data);
    WriteFile("empty.bin", "");
    FileSourceDirectory source;
    ASSERT_TRUE(source.Attach(root.string().c_str()));

    File* file = source.OpenFile("big.bin", FileMode::Read);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSource(), &source);
    ASSERT_EQ(file->GetLength(), data.size());
    const std::pair<uint32_t, uint32_t> ranges[] = {{70001, 5}, {65536, 100}, {199999, 1}, {3, 150000}};
    for (const auto& [offset, length] : ranges)
        EXPECT_EQ(Range(file->Lock(offset, length), length), data.substr(offset, length)) << offset;
    // Views taken before Unlock stay valid together.
    const unsigned char* first = file->Lock(10, 10);
    const unsigned char* second = file->Lock(190000, 10);
    EXPECT_EQ(Range(first, 10), data.substr(10, 10));
    EXPECT_EQ(Range(second, 10), data.substr(190000, 10));
    file->Unlock();
    EXPECT_EQ(file->Lock(199990, 11), nullptr);
    EXPECT_EQ(file->Lock(200000, 1), nullptr);
    EXPECT_EQ(Range(file->Lock(), file->GetLength()), data);
    file->Unlock();
    EXPECT_FALSE(file->Write(0, "x", 1));
    source.CloseFile(file);
    EXPECT_EQ(file, nullptr);

    File* empty = source.OpenFile("empty.bin", FileMode::Read);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetLength(), 0u);
    EXPECT_EQ(empty->Lock(), nullptr);
    source.CloseFile(empty);
}

TEST_F(FileSystemTest, ArchiveFileLocksRangesAndRefusesBadRequests)
{
    const std::string big = MakeData(Archive::kBlockSize * 2 + 5000, 2);
    const std::string small = MakeData(3000, 3);
    MakeArchive("Packed.arc", {{"big.bin", big}, {"small.bin", small}}, 6);
    MakeArchive("Stored.arc", {{"big.bin", big}, {"small.bin", small}}, 0);

    for (const char* archiveName : {"packed", "stored"}) {
        SCOPED_TRACE(archiveName);
        FileSystem files;
        ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, true, false));
        File* file = files.OpenFile((std::string(archiveName) + "/big.bin").c_str(), FileMode::Read);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->GetLength(), big.size());

        const uint32_t block = Archive::kBlockSize;
        const std::pair<uint32_t, uint32_t> ranges[] = {
            {block - 100, 200}, {block * 2 + 4999, 1}, {17, 5}, {0, static_cast<uint32_t>(big.size())}};
        for (const auto& [offset, length] : ranges) {
            EXPECT_EQ(Range(file->Lock(offset, length), length), big.substr(offset, length)) << offset;
            // A second lock before Unlock is refused.
            EXPECT_EQ(file->Lock(0, 1), nullptr);
            file->Unlock();
        }
        EXPECT_EQ(file->Lock(0, 0), nullptr);
        EXPECT_EQ(file->Lock(static_cast<uint32_t>(big.size()) - 10, 11), nullptr);
        EXPECT_EQ(file->Lock(0xFFFFFFF0u, 0x20), nullptr);
        EXPECT_EQ(Range(file->Lock(), file->GetLength()), big);
        file->Unlock();
        EXPECT_FALSE(file->Write(0, "x", 1));
        files.CloseFile(file);

        EXPECT_EQ(Read(files, (std::string(archiveName) + "/small.bin").c_str()), small);
        EXPECT_FALSE(files.IsFileWriteable((std::string(archiveName) + "/small.bin").c_str()));
        EXPECT_EQ(files.OpenFile((std::string(archiveName) + "/small.bin").c_str(), FileMode::Write), nullptr);
        EXPECT_EQ(files.OpenFileStream((std::string(archiveName) + "/small.bin").c_str()), nullptr);
    }
}

TEST_F(FileSystemTest, ArchiveFileLockFailsOnDamagedBytes)
{
    const std::string data = MakeData(5000, 5);
    MakeArchive("Stored.arc", {{"a.bin", data}}, 0);
    MakeArchive("Packed.arc", {{"a.bin", data}}, 6);
    // Damage the first stored byte of each archive's only file.
    for (const char* name : {"Stored.arc", "Packed.arc"}) {
        std::fstream file(Path(name), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(Archive::kHeaderSize + 1);
        const char byte = static_cast<char>(file.get());
        file.seekp(Archive::kHeaderSize + 1);
        file.put(static_cast<char>(byte ^ 0x5A));
    }
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, true, false));

    // The whole stored file fails its checksum; the compressed block fails
    // to expand. Neither hands out bytes, and neither stays locked. Once the
    // whole file has failed, its ranges fail too, for this file and for any
    // later opening of it, and a property stream over it is invalid.
    File* stored = files.OpenFile("stored/a.bin", FileMode::Read);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Range(stored->Lock(100, 10), 10), data.substr(100, 10));
    stored->Unlock();
    EXPECT_EQ(stored->Lock(), nullptr);
    EXPECT_EQ(stored->Lock(100, 10), nullptr);
    EXPECT_EQ(stored->Lock(0, stored->GetLength()), nullptr);
    files.CloseFile(stored);
    stored = files.OpenFile("stored/a.bin", FileMode::Read);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Lock(100, 10), nullptr);
    files.CloseFile(stored);
    IOStream::SetFileSystem(&files);
    IOStreamRead stream("stored/a.bin", IOStream::IOStreamTypeFileSystem, 0);
    EXPECT_EQ(stream.IsValid(), 0);
    EXPECT_EQ(stream.GetFileLength(), 0u);
    stream.Shutdown();
    IOStream::SetFileSystem(nullptr);

    File* packed = files.OpenFile("packed/a.bin", FileMode::Read);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->Lock(100, 10), nullptr);
    EXPECT_EQ(packed->Lock(), nullptr);
    files.CloseFile(packed);
}

// An archive that promises gigabytes from a few kilobytes is not served at
// all; the other archives of the folder are.
TEST_F(FileSystemTest, ArchiveBombsAreNotAttached)
{
    MakeArchive("data/Good.arc", {{"x", "fine"}});
    for (const auto& [name, bytes] : {std::pair{"data/Bomb.arc", MakeArchiveBomb()},
                                      std::pair{"data/Over.arc", MakeOverExpandingArchive()}}) {
        WriteFile(name, bytes);
        FileSystem single;
        EXPECT_FALSE(single.AddSourceArchive(kBase, Path(name), nullptr, false)) << name;
        EXPECT_TRUE(single.GetSources(kBase).empty());
    }
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, Path("data"), nullptr, false, true, true));
    EXPECT_EQ(files.GetSources(kBase).size(), 1u);
    EXPECT_FALSE(files.DoesFileExist("bomb/bomb.bin"));
    EXPECT_EQ(files.GetFileSize("good/x"), 4);
}

TEST_F(FileSystemTest, CloseWhenIdleOpensTheArchiveOnlyWhileFilesAreOpen)
{
    MakeArchive("Levels.arc", {{"a.lvl", "old a"}, {"b.lvl", "old b"}});
    FileSourceArchive idle(true);
    ASSERT_TRUE(idle.Attach(Path("Levels.arc").c_str(), nullptr));
    EXPECT_TRUE(idle.GetArchive()->IsClosedForReopening());
    EXPECT_EQ(idle.GetMapping(), nullptr);

    File* a = idle.OpenFile("levels/a.lvl", FileMode::Read);
    File* b = idle.OpenFile("levels/b.lvl", FileMode::Read);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(idle.GetArchive()->IsClosedForReopening());
    EXPECT_NE(idle.GetMapping(), nullptr);
    EXPECT_EQ(idle.GetOpenCount(), 2);
    idle.CloseFile(a);
    EXPECT_FALSE(idle.GetArchive()->IsClosedForReopening());
    EXPECT_EQ(Range(b->Lock(), b->GetLength()), "old b");
    idle.CloseFile(b);
    EXPECT_EQ(idle.GetOpenCount(), 0);
    EXPECT_TRUE(idle.GetArchive()->IsClosedForReopening());
    EXPECT_EQ(idle.GetMapping(), nullptr);

    // Replaced while idle: the new archive is read, its records in new places.
    fs::remove(root / "Levels.arc");
    MakeArchive("Levels.arc", {{"b.lvl", "new b"}, {"new.lvl", "new"}});
    b = idle.OpenFile("levels/b.lvl", FileMode::Read);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<FileArchive*>(b)->GetIndex(), 0);
    EXPECT_EQ(Range(b->Lock(), b->GetLength()), "new b");
    idle.CloseFile(b);
    EXPECT_EQ(idle.OpenFile("levels/a.lvl", FileMode::Read), nullptr);
    EXPECT_TRUE(idle.GetArchive()->IsClosedForReopening());

    FileSourceArchive busy(false);
    ASSERT_TRUE(busy.Attach(Path("Levels.arc").c_str(), nullptr));
    EXPECT_NE(busy.GetMapping(), nullptr);
    File* file = busy.OpenFile("levels/new.lvl", FileMode::Read);
    ASSERT_NE(file, nullptr);
    busy.CloseFile(file);
    EXPECT_FALSE(busy.GetArchive()->IsClosedForReopening());
    EXPECT_NE(busy.GetMapping(), nullptr);
}

TEST_F(FileSystemTest, FilesOfOneArchiveReadOnSeveralThreads)
{
    Entries entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back({"f" + std::to_string(i), MakeData(Archive::kBlockSize + 1000 * i, 10 + i)});
    MakeArchive("Shared.arc", entries, 6);
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, true, true));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const auto& [name, data] = entries[(t + round) % 4];
                File* file = files.OpenFile(("shared/" + name).c_str(), FileMode::Read);
                if (file == nullptr || Range(file->Lock(1000, 70000), 70000) != data.substr(1000, 70000))
                    ++wrong;
                if (file != nullptr)
                    files.CloseFile(file);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    auto* source = static_cast<FileSourceArchive*>(files.GetSources(kBase).at(0));
    EXPECT_EQ(source->GetOpenCount(), 0);
    EXPECT_TRUE(source->GetArchive()->IsClosedForReopening());
}

TEST_F(FileSystemTest, StreamReadsTheWholeFileInChunks)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::string data = MakeData(static_cast<size_t>(page) * 3 + 100, 4);
    WriteFile("Sounds/Long.WAV", data);
    WriteFile("Sounds/empty.wav", "");
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, false, false));

    FileStream* stream = files.OpenFileStream("sounds/long.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), data.size());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stream->GetBuffer()) % static_cast<uintptr_t>(page), 0u);
    std::vector<int> results;
    int result = FileStream::ReadStarted;
    while (results.size() < 20 && result != FileStream::Done && result != FileStream::Failed) {
        result = stream->ReadNext(1000); // one page a chunk
        results.push_back(result);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 2}));
    EXPECT_EQ(stream->GetBytesRead(), data.size());
    EXPECT_EQ(Range(stream->GetBuffer(), stream->GetBytesRead()), data);
    EXPECT_EQ(stream->ReadNext(1000), FileStream::Done);
    files.CloseFileStream(stream);
    EXPECT_EQ(stream, nullptr);

    stream = files.OpenFileStream("SOUNDS\\EMPTY.WAV");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->ReadNext(0), FileStream::Done);
    files.CloseFileStream(stream);
    EXPECT_EQ(files.OpenFileStream("sounds/none.wav"), nullptr);
    EXPECT_EQ(files.OpenFileStream("sounds"), nullptr);
}

// Opening for reading answers as the path lookup does, whichever spelling it
// finds first: the listed one, the one asked for, or another on disk.
TEST_F(FileSystemTest, ReadingOpensTheFileThePathLookupNames)
{
    WriteFile("Levels/Foo.LVL", "foo");
    WriteFile("Dup/A.txt", "upper");
    WriteFile("dup/a.txt", "lower");
    WriteFile("Old/GONE.txt", "old");
    WriteFile("Became/Folder.txt", "file");
    FileSourceDirectory source;
    ASSERT_TRUE(source.Attach(root.string().c_str()));
    // Changed since the list was taken.
    fs::rename(root / "Old/GONE.txt", root / "Old/Gone.Txt");
    fs::remove(root / "Became/Folder.txt");
    fs::create_directories(root / "Became/Folder.txt");
    WriteFile("Levels/New.lvl", "new");

    const struct
    {
        const char* asked;
        const char* content; // null: nothing opens
    } cases[] = {
        {"Levels/Foo.LVL", "foo"},
        {"levels\\foo.lvl", "foo"},
        {"dup/a.txt", "lower"},  // the exact spelling first
        {"DUP/A.TXT", "upper"},  // else the first spelling in byte order
        {"old/gone.txt", "old"}, // renamed since the listing
        {"LEVELS/NEW.LVL", "new"},
        {"became/folder.txt", nullptr},
        {"levels", nullptr},
        {"levels/missing.lvl", nullptr},
        {"missing/foo.lvl", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        File* file = source.OpenFile(c.asked, FileMode::Read);
        ASSERT_EQ(file != nullptr, c.content != nullptr);
        if (file == nullptr)
            continue;
        const unsigned char* bytes = file->Lock();
        EXPECT_EQ(Range(bytes, file->GetLength()), c.content);
        file->Unlock();
        // The bytes are those of the file the path lookup names.
        std::ifstream named(source.ResolvePath(c.asked), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(named), {}), c.content);
        source.CloseFile(file);
    }
}

TEST_F(FileSystemTest, CaseMatchingFollowsChangesOnDisk)
{
    WriteFile("Data/A.txt", "a");
    // An old folder's listing may be kept; changing the folder renews it.
    SetWriteTime("Data", 1000000000);
    WriteFile("Both/one.txt", "in Both");
    WriteFile("both/two.txt", "in both");
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, false, false));
    EXPECT_EQ(Read(files, "data/a.txt"), "a");
    EXPECT_EQ(Read(files, "DATA/A.TXT"), "a");
    // Folders that differ only in case are all searched.
    EXPECT_EQ(Read(files, "both/one.txt"), "in Both");
    EXPECT_EQ(Read(files, "BOTH/two.txt"), "in both");

    // Each change comes straight after a lookup that listed the folder.
    WriteFile("Data/B.TXT", "b");
    EXPECT_EQ(Read(files, "data/b.txt"), "b");
    fs::rename(root / "Data/B.TXT", root / "Data/b2.Txt");
    EXPECT_EQ(Read(files, "data/b.txt"), std::nullopt);
    EXPECT_EQ(Read(files, "data/B2.TXT"), "b");
    fs::remove(root / "Data/b2.Txt");
    EXPECT_EQ(Read(files, "data/b2.txt"), std::nullopt);
    WriteFile("New/Inner/X.Txt", "x");
    EXPECT_EQ(Read(files, "new/inner/x.txt"), "x");

    // Writing below a folder found in another case goes into that folder.
    File* file = files.OpenFile("DATA/made.txt", FileMode::Write);
    ASSERT_NE(file, nullptr);
    files.CloseFile(file);
    EXPECT_TRUE(fs::exists(root / "Data/made.txt"));
}

TEST_F(FileSystemTest, FilesMadeAfterAListingAreFound)
{
    // A change within the folder's timestamp tick leaves its change time as it
    // was, so the listing taken before it must not be kept. Putting the stamp
    // back after the change makes such a change; the stamps lie where no
    // pause of the test can make the listing old enough to keep.
    timespec now{};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    struct Case
    {
        const char* folder;
        std::optional<timespec> stamp;
    };
    const Case cases[] = {
        {"Fresh", std::nullopt},
        {"Fine", timespec{now.tv_sec + 30, 123456789}},
        {"Whole", timespec{now.tv_sec, 0}},
        {"Fine/Nested", timespec{now.tv_sec + 30, 987654321}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.folder);
        const std::string folder = test.folder;
        fs::create_directories(root / folder);
        auto stampFolder = [&] {
            if (test.stamp) {
                const timespec times[2] = {*test.stamp, *test.stamp};
                ASSERT_EQ(::utimensat(AT_FDCWD, Path(folder).c_str(), times, 0), 0);
            }
        };
        stampFolder();
        FileSystem files;
        ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, false, false));
        std::string asked = folder + "/made.txt";
        for (char& c : asked)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Read(files, asked.c_str()), std::nullopt);
        WriteFile(folder + "/Made.TXT", "made");
        stampFolder();
        EXPECT_EQ(Read(files, asked.c_str()), "made");
    }
}

// A folder made while the program starts (the new user's settings) is kept
// listed once the clock has moved past its change time; what is added to it
// afterwards, in another case than asked, is found all the same.
TEST_F(FileSystemTest, FilesAddedToAKeptListingAreFound)
{
    fs::create_directories(root / "Settings");
    struct stat info;
    ASSERT_EQ(::stat(Path("Settings").c_str(), &info), 0);
    // Until the change time is behind the kernel's coarse clock.
    for (int tries = 0;; ++tries) {
        ASSERT_LT(tries, 100000) << "the coarse clock never passed the folder's change time";
        timespec coarse{};
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME_COARSE, &coarse), 0);
        if (coarse.tv_sec > info.st_mtim.tv_sec ||
            (coarse.tv_sec == info.st_mtim.tv_sec && coarse.tv_nsec > info.st_mtim.tv_nsec))
            break;
        std::this_thread::yield();
    }
    FileSystem files;
    ASSERT_TRUE(files.AddSource(kBase, root.string(), nullptr, false, false, false));
    for (int look = 0; look < 3; ++look)
        EXPECT_EQ(Read(files, "settings/options.txt"), std::nullopt);
    WriteFile("Settings/Options.TXT", "made");
    EXPECT_EQ(Read(files, "settings/options.txt"), "made");
    WriteFile("Settings/Saves/One.txt", "one");
    EXPECT_EQ(Read(files, "SETTINGS/saves/ONE.TXT"), "one");
    fs::remove(root / "Settings/Options.TXT");
    EXPECT_EQ(Read(files, "settings/options.txt"), std::nullopt);
}

} // namespace
} // namespace GAME
