/*
 * Checks copying of single files and of folder trees on real files in a temporary folder, and the
 * query for free disk space. The folder tests mostly build one known tree with MakeSource, copy
 * it, and compare Listing of the target with that of the source or with the target's state before
 * the call. Refusals are checked twice: by the returned false and by nothing having been created
 * or changed on disk.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Platform/DiskSpace.h"
#include "Engine/Platform/FileCopy.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace fs = std::filesystem;

class FileCopyTest : public TempFolderTest
{
};

TEST_F(FileCopyTest, CopiesANewFileWhole)
{
    // Long enough that a copy which stops after a first short read or write shows up in the
    // comparison.
    const std::string bytes(200000, 'k');
    WriteFile("from.bin", bytes);
    EXPECT_TRUE(CopyFileIfAbsent(Path("from.bin"), Path("to.bin")));
    EXPECT_EQ(ReadText("to.bin"), bytes);
    // Either separator.
    EXPECT_TRUE(CopyFileIfAbsent(Path("from.bin"), Path("") + "\\again.bin"));
    EXPECT_EQ(ReadText("again.bin"), bytes);
}

// A link at the target's place counts as something that is there, whether it leads anywhere or
// not. A copy that followed it would overwrite target.txt in one case and create nowhere.txt in
// the other.
TEST_F(FileCopyTest, NeverReplacesWhatIsThere)
{
    WriteFile("from.txt", "new");
    WriteFile("to.txt", "old");
    WriteFile("target.txt", "target");
    fs::create_symlink(Path("target.txt"), Path("link.txt"));
    fs::create_symlink(Path("nowhere.txt"), Path("dangling.txt"));

    EXPECT_FALSE(CopyFileIfAbsent(Path("from.txt"), Path("to.txt")));
    EXPECT_FALSE(CopyFileIfAbsent(Path("from.txt"), Path("link.txt")));
    EXPECT_FALSE(CopyFileIfAbsent(Path("from.txt"), Path("dangling.txt")));
    EXPECT_EQ(ReadText("to.txt"), "old");
    EXPECT_EQ(ReadText("target.txt"), "target");
    EXPECT_FALSE(fs::exists(Path("nowhere.txt")));
}

// A refused source must not leave an empty target behind, so both target names are looked up
// afterwards.
TEST_F(FileCopyTest, SourceMustBeARegularFile)
{
    fs::create_directories(Path("folder"));
    EXPECT_FALSE(CopyFileIfAbsent(Path("missing.txt"), Path("a.txt")));
    EXPECT_FALSE(CopyFileIfAbsent(Path("folder"), Path("b.txt")));
    EXPECT_FALSE(fs::exists(Path("a.txt")));
    EXPECT_FALSE(fs::exists(Path("b.txt")));
}

// Every entry below a folder as "path" for files (with their text after
// '='), "path/" for folders and "path@" for links, sorted.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> entries;
    // The iterator doesn't descend into linked folders by default, so a link appears as one entry
    // and its contents don't.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string path = fs::relative(it->path(), folder).generic_string();
        // Has to be asked before is_directory, which follows links and would list a linked folder
        // as a real one.
        if (it->is_symlink())
            entries.push_back(path + "@");
        else if (it->is_directory())
            entries.push_back(path + "/");
        else {
            // Opens whatever is neither link nor folder. On a pipe without a writer this would
            // block, so the listing must not be used on a tree that holds one.
            std::ifstream in(it->path(), std::ios::binary);
            entries.push_back(path + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    // Directory order is unspecified; sorting makes two listings comparable with a plain equality.
    std::sort(entries.begin(), entries.end());
    return entries;
}

class FolderCopyTest : public TempFolderTest
{
protected:
    // A character-like tree: files at three depths and an empty folder.
    void MakeSource()
    {
        WriteFile("src/Player.chr", std::string(100000, 'p'));
        WriteFile("src/Levels_World_World01.map/Normal/map.dat", "map");
        WriteFile("src/Levels_World_World01.map/Normal/Quest.zev", "quest");
        WriteFile("src/Backup/Player.chr", "backup");
        fs::create_directories(Path("src/Empty"));
    }
};

TEST_F(FolderCopyTest, CopiesNestedFoldersAndFilesWhole)
{
    MakeSource();
    EXPECT_TRUE(CopyFolderContents(Path("src"), Path("dst")));
    EXPECT_EQ(Listing(Path("dst")), Listing(Path("src")));
    // Four files and four folders: Backup, Empty, the map folder and Normal inside it. The fixed
    // count catches a source that was itself built wrongly, which comparing the two listings would
    // not.
    EXPECT_EQ(Listing(Path("dst")).size(), 8u);

    // Either separator, a trailing one too, into a folder that holds others.
    WriteFile("again/Other.txt", "other");
    EXPECT_TRUE(CopyFolderContents(Path("src") + "\\", Path("again") + "/"));
    // Merging keeps what the target folder held before: the result is the source's listing plus
    // the one foreign file.
    std::vector<std::string> expected = Listing(Path("src"));
    expected.push_back("Other.txt=other");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(Path("again")), expected);
}

// Links and the pipe are left out without making the copy fail, so the result is true and the
// count is the same 8 entries as without them.
TEST_F(FolderCopyTest, TakesNoLinksAndNoSpecialFiles)
{
    MakeSource();
    WriteFile("outside/secret.txt", "secret");
    fs::create_symlink(Path("outside/secret.txt"), Path("src/FileLink"));
    fs::create_directory_symlink(Path("outside"), Path("src/Backup/FolderLink"));
    fs::create_symlink(Path("nowhere"), Path("src/Dangling"));
    ASSERT_EQ(mkfifo(Path("src/Pipe").c_str(), 0600), 0);

    EXPECT_TRUE(CopyFolderContents(Path("src"), Path("dst")));
    const std::vector<std::string> copied = Listing(Path("dst"));
    EXPECT_EQ(copied.size(), 8u);
    for (const std::string& entry : copied)
        EXPECT_EQ(entry.find("secret"), std::string::npos) << entry;
    // Looks at the name itself through symlink_status. A plain exists follows links and would
    // report a copied dangling link as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("dst/FileLink"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("dst/Pipe"))));
    EXPECT_FALSE(fs::exists(Path("nowhere")));
    EXPECT_EQ(Listing(Path("outside")), std::vector<std::string>{"secret.txt=secret"});
}

// Links inside the source are skipped, but a link given as source or target folder makes the whole
// call fail. A trailing slash must not get round this, although path lookup would then resolve the
// link.
TEST_F(FolderCopyTest, RootsThatAreLinksOrMissingAreRefused)
{
    MakeSource();
    fs::create_directories(Path("elsewhere"));
    fs::create_directory_symlink(Path("src"), Path("sourceLink"));
    fs::create_directory_symlink(Path("elsewhere"), Path("targetLink"));

    EXPECT_FALSE(CopyFolderContents(Path("sourceLink"), Path("a")));
    EXPECT_FALSE(CopyFolderContents(Path("sourceLink") + "/", Path("b")));
    EXPECT_FALSE(CopyFolderContents(Path("src"), Path("targetLink")));
    EXPECT_FALSE(CopyFolderContents(Path("missing"), Path("c")));
    EXPECT_FALSE(CopyFolderContents(Path("src/Player.chr"), Path("d")));
    // Only the last folder of the target path may be created; a missing parent is a failure and
    // stays missing.
    EXPECT_FALSE(CopyFolderContents(Path("src"), Path("no/parent")));
    for (const char* name : {"a", "b", "c", "d", "no"})
        EXPECT_FALSE(fs::exists(Path(name))) << name;
    EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
}

// What already lies where a copy would go; the copy fails and leaves the
// target exactly as it was.
struct Obstacle
{
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*place)(const std::string& target);
};

TEST_F(FolderCopyTest, ReplacesNothingAndUndoesAFailedCopy)
{
    // The first two block a file and the last two block a folder. The link variants also check
    // that nothing is written through the link to its destination.
    const Obstacle obstacles[] = {
        {"file", [](const std::string& t) {
             std::ofstream(t + "/Levels_World_World01.map/Normal/map.dat") << "mine";
         }},
        {"link to a file", [](const std::string& t) {
             std::ofstream(t + "/kept.txt") << "kept";
             fs::create_symlink(t + "/kept.txt", t + "/Player.chr");
         }},
        {"file in a folder's place", [](const std::string& t) {
             std::ofstream(t + "/Backup") << "file";
         }},
        {"link in a folder's place", [](const std::string& t) {
             // Lies beside the target, not in it, so Listing doesn't cover it. It is checked on
             // its own after the loop.
             fs::create_directories(t + "/../aside");
             fs::create_directory_symlink(t + "/../aside", t + "/Backup");
         }},
    };
    MakeSource();
    int index = 0;
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        // Each obstacle gets its own folder, dst0 to dst3, so that leftovers of one case can't
        // influence the next.
        const std::string target = Path("dst" + std::to_string(index++));
        // Folders that exist already are no obstacle in themselves. They must also survive the
        // undoing, which may remove only what the failed copy made.
        fs::create_directories(target + "/Levels_World_World01.map/Normal");
        obstacle.place(target);
        const std::vector<std::string> before = Listing(target);

        EXPECT_FALSE(CopyFolderContents(Path("src"), target));
        EXPECT_EQ(Listing(target), before);
    }
    EXPECT_TRUE(fs::is_empty(Path("aside")));
}

TEST_F(FolderCopyTest, AFailedCopyIntoANewFolderLeavesNone)
{
    std::string deep = "src";
    // Runs from 0 to the limit plus 1 inclusive, which nests limit plus 2 folders below src; a
    // limit of 3 would give 5. That is deep enough to make the copy fail.
    for (int level = 0; level <= kMaxFolderCopyDepth + 1; ++level)
        deep += "/d";
    WriteFile(deep + "/leaf.txt", "leaf");
    // A shallow file that may be copied before the depth limit is met, so success on part of the
    // tree has to be undone too.
    WriteFile("src/a.txt", "a");
    EXPECT_FALSE(CopyFolderContents(Path("src"), Path("dst")));
    EXPECT_FALSE(fs::exists(Path("dst")));
}

// The target appears inside the tree being walked. It must not be taken as a source folder, or
// copy/copy would follow; the listing therefore ends at copy/a.txt.
TEST_F(FolderCopyTest, ATargetInsideTheSourceIsNotCopiedIntoItself)
{
    WriteFile("src/a.txt", "a");
    EXPECT_TRUE(CopyFolderContents(Path("src"), Path("src/copy")));
    EXPECT_EQ(Listing(Path("src")), (std::vector<std::string>{"a.txt=a", "copy/", "copy/a.txt=a"}));
}

TEST_F(FileCopyTest, FreeSpaceIsKnownForFoldersThatExist)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(GetDiskFreeSpaceForUser(Path(""), bytes));
    EXPECT_GT(bytes, 0u);
    // A value the call would hardly produce, to show that a failed query leaves the output as it
    // was.
    bytes = 7;
    EXPECT_FALSE(GetDiskFreeSpaceForUser(Path("missing/folder"), bytes));
    EXPECT_EQ(bytes, 7u);
}

} // namespace GAME
