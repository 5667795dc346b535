#include <filesystem>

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
    const std::string bytes(200000, 'k');
    WriteFile("from.bin", bytes);
    EXPECT_TRUE(CopyFileIfAbsent(Path("from.bin"), Path("to.bin")));
    EXPECT_EQ(ReadText("to.bin"), bytes);
    // Either separator.
    EXPECT_TRUE(CopyFileIfAbsent(Path("from.bin"), Path("") + "\\again.bin"));
    EXPECT_EQ(ReadText("again.bin"), bytes);
}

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

TEST_F(FileCopyTest, SourceMustBeARegularFile)
{
    fs::create_directories(Path("folder"));
    EXPECT_FALSE(CopyFileIfAbsent(Path("missing.txt"), Path("a.txt")));
    EXPECT_FALSE(CopyFileIfAbsent(Path("folder"), Path("b.txt")));
    EXPECT_FALSE(fs::exists(Path("a.txt")));
    EXPECT_FALSE(fs::exists(Path("b.txt")));
}

TEST_F(FileCopyTest, FreeSpaceIsKnownForFoldersThatExist)
{
    uint64_t bytes = 0;
    EXPECT_TRUE(GetDiskFreeSpaceForUser(Path(""), bytes));
    EXPECT_GT(bytes, 0u);
    bytes = 7;
    EXPECT_FALSE(GetDiskFreeSpaceForUser(Path("missing/folder"), bytes));
    EXPECT_EQ(bytes, 7u);
}

} // namespace GAME
