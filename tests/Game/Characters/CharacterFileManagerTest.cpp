/*
 * Checks when a CharacterFileManager looks for character files and what changes its list
 * afterwards. The first GetCharacterFiles searches the file system for .chr files, once; from then
 * on the list changes through AddCharacterFile and RemoveCharacterFile.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/FileSystem.h"
#include "Game/Characters/CharacterFileManager.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

class CharacterFileManagerTest : public ::testing::Test
{
protected:
    // A folder source lists its files when it is attached.
    void Attach(const TempFolder& source)
    {
        ASSERT_TRUE(files.AddSource(FileSystem::PartitionBase, source.Root().string(), nullptr, false, false, false));
    }

    TempFolder folder;
    TempFolder later;
    FileSystem files;
};

TEST_F(CharacterFileManagerTest, TheFirstUseFindsTheCharacterFilesOnce)
{
    folder.WriteFile("hero.chr", "x");
    folder.WriteFile("notes.txt", "x");
    Attach(folder);
    CharacterFileManager list(&files);
    // The old entry shows that the result replaces the caller's vector instead of adding to it.
    std::vector<std::string> names = {"stale"};
    list.GetCharacterFiles(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("hero.chr"), std::string::npos);

    // Later files are only known when a caller adds them.
    later.WriteFile("late.chr", "x");
    Attach(later);
    list.GetCharacterFiles(names);
    EXPECT_EQ(names.size(), 1u);
    list.AddCharacterFile("late.chr");
    list.GetCharacterFiles(names);
    EXPECT_EQ(names, (std::vector<std::string>{names[0], "late.chr"}));
}

TEST_F(CharacterFileManagerTest, AFileAddedBeforeTheFirstSearchIsListedTwice)
{
    folder.WriteFile("hero.chr", "x");
    Attach(folder);
    CharacterFileManager list(&files);
    std::vector<std::string> found;
    files.GetMatchingFiles(found, "*.chr");
    ASSERT_EQ(found.size(), 1u);

    list.AddCharacterFile(found[0]);
    std::vector<std::string> names;
    list.GetCharacterFiles(names);
    // The search adds what it finds behind the entries already there without looking for
    // duplicates.
    EXPECT_EQ(names, (std::vector<std::string>{found[0], found[0]}));

    list.RemoveCharacterFile(found[0]);
    list.GetCharacterFiles(names);
    EXPECT_EQ(names, found) << "the first entry only";
    // Neither the case nor the missing folder is made up for, so nothing is removed.
    list.RemoveCharacterFile("HERO.CHR");
    list.GetCharacterFiles(names);
    EXPECT_EQ(names, found) << "exact names";
}

TEST_F(CharacterFileManagerTest, AFolderWithoutCharacterFilesListsNothingAndIsNotSearchedAgain)
{
    Attach(folder);
    CharacterFileManager list(&files);
    std::vector<std::string> names = {"stale"};
    list.GetCharacterFiles(names);
    EXPECT_TRUE(names.empty());
    // An empty result still counts as a search, so a matching file attached later stays unknown.
    later.WriteFile("hero.chr", "x");
    Attach(later);
    list.GetCharacterFiles(names);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace GAME
