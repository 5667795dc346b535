/*
 * Exercises free helper functions for paths, numbers, short-lived text, a memory rule, folder
 * deletion and a stored setting. The pure functions run through tables of cases, while those that
 * touch the disk use a fixture whose WriteFile, ReadText and Path work in one temporary folder.
 * The folder tests check what must survive as well as what must go, since a delete that followed
 * links would reach beyond the tree it was given.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "Engine/Framework/EngineServices.h"
#include "Engine/Platform/Registry.h"
#include "Main/App/MainUtilities.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace fs = std::filesystem;

TEST(MainUtilitiesTest, PathsCompareWithoutCaseOrSeparatorKind)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"C:/Games/x.TXT", "c:\\games\\X.txt", true},
        {"a/b", "a\\b", true},
        {"a/b", "a/b/", false},
        {"a/b", "a/c", false},
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathsEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(NormalizePath("Levels/World\\World01.MAP"), "levels\\world\\world01.map");
    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_TRUE(IsPathSeparator('\\'));
    EXPECT_FALSE(IsPathSeparator(':'));
}

TEST(MainUtilitiesTest, SignAndWideNumbers)
{
    struct Case
    {
        float value;
        float sign;
    };
    // NaN is neither above nor below zero, so it gives 0 as zero does. The result for -0.0f may
    // carry either sign, because 0.0f and -0.0f compare equal.
    const Case cases[] = {{2.5f, 1.0f}, {-0.001f, -1.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {-std::numeric_limits<float>::infinity(), -1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(Sign(c.value), c.sign) << c.value;

    EXPECT_EQ(IntToWString(0), u"0");
    EXPECT_EQ(IntToWString(-42), u"-42");
    // The smallest int has no positive counterpart, so a conversion that negated the value first
    // would overflow here.
    EXPECT_EQ(IntToWString(std::numeric_limits<int>::min()), u"-2147483648");
    EXPECT_EQ(IntToWString(std::numeric_limits<int>::max()), u"2147483647");
}

TEST(MainUtilitiesTest, FormatTempAlternatesTwoBuffersPerThreadAndCutsLongResults)
{
    // A result lasts through one more call on the same thread: the third call writes over the
    // first, so first now reads "3" too. EXPECT_NE and EXPECT_EQ compare the addresses here,
    // EXPECT_STREQ the text.
    const char* first = FormatTemp("%d", 1);
    const char* second = FormatTemp("%s", "two");
    const char* third = FormatTemp("%d", 3);
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);
    EXPECT_STREQ(second, "two");
    EXPECT_STREQ(third, "3");

    // Another thread has buffers of its own: this thread's results stay.
    const char* kept = FormatTemp("kept");
    std::thread other([] {
        for (int i = 0; i < 4; ++i)
            FormatTemp("other %d", i);
    });
    other.join();
    EXPECT_STREQ(kept, "kept");

    // The text must be longer than kFormatTempLength for the cut to show. That constant counts the
    // characters without the closing zero, since strlen gives exactly it.
    const std::string longText(5000, 'x');
    const char* cut = FormatTemp("%s", longText.c_str());
    EXPECT_EQ(std::strlen(cut), static_cast<size_t>(kFormatTempLength));
    EXPECT_EQ(std::string(cut), longText.substr(0, kFormatTempLength));
}

TEST(MainUtilitiesTest, CommitLimitRule)
{
    struct Case
    {
        int mode;
        uint64_t commitLimit;
        uint64_t memory;
        bool larger;
    };
    const Case cases[] = {
        {0, 1, 100, true},    // heuristic overcommit: always enough
        {1, 1, 100, true},    // always overcommit
        {-1, 1, 100, true},   // unknown: the kernel's default
        {2, 200, 100, true},  // strict: the limit decides
        {2, 100, 100, false}, // equal is not larger
        {2, 50, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCommitLimitAboveMemory(c.mode, c.commitLimit, c.memory), c.larger) << c.mode << " " << c.commitLimit;
}

class MainUtilitiesFolderTest : public TempFolderTest
{
};

TEST_F(MainUtilitiesFolderTest, DeleteDirectoryTreeRemovesEverythingInsideAndNothingOutside)
{
    WriteFile("tree/a.txt", "a");
    WriteFile("tree/sub/b.txt", "b");
    WriteFile("tree/sub/deeper/c.txt", "c");
    WriteFile("outside/keep.txt", "keep");
    // A read-only file and a read-only folder still go.
    chmod(Path("tree/a.txt").c_str(), 0444);
    // Unlinking c.txt needs write permission on its folder, so for an ordinary user the delete has
    // to lift the 0555 first.
    chmod(Path("tree/sub/deeper").c_str(), 0555);
    // Links inside point out of the tree: only the links go.
    fs::create_directory_symlink(Path("outside"), Path("tree/linkToFolder"));
    fs::create_symlink(Path("outside/keep.txt"), Path("tree/sub/linkToFile"));
    fs::create_symlink(Path("nowhere"), Path("tree/dangling"));

    EXPECT_TRUE(DeleteDirectoryTree(Path("tree")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("tree"))));
    EXPECT_EQ(ReadText("outside/keep.txt"), "keep");
}

TEST_F(MainUtilitiesFolderTest, DeleteDirectoryTreeOfALinkRemovesOnlyTheLink)
{
    WriteFile("target/keep.txt", "keep");
    fs::create_directory_symlink(Path("target"), Path("link"));
    EXPECT_TRUE(DeleteDirectoryTree(Path("link")));
    // symlink_status looks at the link itself, where a plain exists would follow it to the target,
    // which must still be there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("link"))));
    EXPECT_EQ(ReadText("target/keep.txt"), "keep");
}

TEST_F(MainUtilitiesFolderTest, DeleteDirectoryTreeTakesLongPathsAndEitherSeparator)
{
    std::string relative = "long";
    // Each round appends a folder named after the length so far: 4 for the first, which makes 30
    // characters, then 30, which makes 57. The names stay short enough for the file system while
    // the whole path passes 600.
    while (relative.size() < 600)
        relative += "/folder_with_a_long_name_" + std::to_string(relative.size());
    WriteFile(relative + "/file.txt", "x");
    ASSERT_GT(Path(relative).size(), 259u);

    std::string backslashed = Path("long");
    EXPECT_TRUE(DeleteDirectoryTree(backslashed + "\\"));
    EXPECT_FALSE(fs::exists(Path("long")));
}

TEST_F(MainUtilitiesFolderTest, DeleteDirectoryTreeFailsForWhatIsNoFolder)
{
    WriteFile("file.txt", "x");
    EXPECT_FALSE(DeleteDirectoryTree(Path("missing")));
    EXPECT_FALSE(DeleteDirectoryTree(Path("file.txt")));
    EXPECT_FALSE(DeleteDirectoryTree(""));
    EXPECT_EQ(ReadText("file.txt"), "x");
}

TEST_F(MainUtilitiesFolderTest, LastMutexOwnerRoundTripsThroughTheSettingsValues)
{
    Registry::SetFilePath(Path("registry.txt"));
    EXPECT_EQ(GetLastMutexOwner(), 0u);
    EXPECT_TRUE(SetLastMutexOwner(2));
    EXPECT_EQ(GetLastMutexOwner(), 2u);
    uint32_t stored = 0;
    EXPECT_TRUE(Registry::ReadDword(kBaseGameKey, "LastMutexOwner", stored));
    EXPECT_EQ(stored, 2u);
    // A value of another type reads as none.
    EXPECT_TRUE(Registry::WriteString(kBaseGameKey, "LastMutexOwner", "2"));
    // A result of 0 stands both for no stored value and for one of the wrong type, so a caller
    // cannot tell them apart.
    EXPECT_EQ(GetLastMutexOwner(), 0u);
    Registry::SetFilePath("");
}

} // namespace GAME
