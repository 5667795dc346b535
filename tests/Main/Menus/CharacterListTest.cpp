// The play menu's character list over characters laid out on disk: which
// folders are listed, backups, selection after rescans and deletes, cycling,
// names compared with and without letter case, and the preview cache.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "Main/Menus/PlayMenuCharacterList.h"
#include "Main/Menus/ScanCharacterFolder.h"
#include "PlayMenuSaveFixture.h"

namespace GAME {
namespace {

using CharacterListTest = PlayMenuSaveFixture;

std::vector<std::u16string> CharacterListSortedNames(const std::vector<CharacterListEntry>& entries)
{
    std::vector<std::u16string> names;
    for (const CharacterListEntry& entry : entries)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> CharacterListStoring(const std::string& storedName)
{
    SavedCharacter character;
    character.name = storedName;
    return SaveFolderFixture::CharacterBytes(character);
}

TEST_F(CharacterListTest, ListsOnlyFoldersWhoseFileStoresTheFolderName)
{
    Write("Ava");
    // Only a backup copy.
    Write("Dee", true, true);
    // A damaged main file gives way to the backup.
    Write("Eve", true, true);
    saves->WriteBytes("Main/_Eve/Player.chr", {1, 2, 3});
    // Damaged with no backup.
    saves->WriteBytes("Main/_Fay/Player.chr", {1, 2, 3});
    // A folder renamed by hand stores another name.
    saves->WriteBytes("Main/_Bob/Player.chr", CharacterListStoring("Rob"));
    // No leading '_'.
    saves->WriteBytes("Main/Cid/Player.chr", CharacterListStoring("Cid"));
    // A plain file of a character's name is no folder.
    saves->WriteBytes("Main/_Gus", CharacterListStoring("Gus"));
    // The other mode's folder.
    Write("Hal", false);

    std::vector<CharacterListEntry> campaign;
    ScanCharacterFolder(campaign, 2, false);
    EXPECT_EQ(CharacterListSortedNames(campaign), (std::vector<std::u16string>{u"Ava", u"Dee", u"Eve"}));
    for (const CharacterListEntry& entry : campaign) {
        EXPECT_TRUE(entry.campaign);
        EXPECT_EQ(entry.uniqueId, (UniqueId{1, 2, 3, 4}));
        // "Warrior" is not the default class.
        EXPECT_TRUE(entry.nonDefaultClass);
        EXPECT_EQ(entry.level, 0);  // not a detailed scan
    }

    std::vector<CharacterListEntry> custom;
    ScanCharacterFolder(custom, 3, false);
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0].name, u"Hal");
    EXPECT_FALSE(custom[0].campaign);

    // A missing folder lists nothing.
    std::vector<CharacterListEntry> none;
    ScanCharacterFolder(none, 1, false);
    ScanCharacterFolder(none, 7, false);
    EXPECT_TRUE(none.empty());
}

TEST_F(CharacterListTest, DetailedScanTakesLevelAndDefaultClass)
{
    SavedCharacter sorceress;
    sorceress.name = "Ivy";
    sorceress.classText = "Sorceress";
    sorceress.level = 7;
    saves->WriteCharacter(sorceress);
    std::vector<CharacterListEntry> list;
    ScanCharacterFolder(list, 2, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].level, 7);
    EXPECT_FALSE(list[0].nonDefaultClass);
    EXPECT_TRUE(list[0].classText.empty());  // no class tag stored
}

TEST_F(CharacterListTest, NamesDifferingInCaseAreBothListedAndClashForNewOnes)
{
    Write("Bob");
    Write("bob");
    PlayMenuCharacterList list;
    list.Rebuild(true);
    EXPECT_EQ(CharacterListSortedNames(list.GetEntries()), (std::vector<std::u16string>{u"Bob", u"bob"}));
    for (const char16_t* name : {u"BOB", u"bob", u"bOb"})
        EXPECT_TRUE(list.NameExists(name));
    EXPECT_FALSE(list.NameExists(u"Bobby"));
    EXPECT_FALSE(list.NameExists(u""));
    // Selection by name is exact.
    ASSERT_TRUE(list.SelectByName(u"bob"));
    EXPECT_EQ(list.GetSelected()->name, u"bob");
    EXPECT_FALSE(list.SelectByName(u"BOB"));
    EXPECT_EQ(list.GetSelected()->name, u"bob");
}

TEST(CharacterListFoldTest, FoldsLatinAndCyrillicLetters)
{
    struct Case {
        std::u16string a, b;
        bool same;
    };
    const Case cases[] = {
        {u"\u00c9lo\u00efse", u"\u00e9LO\u00cfSE", true},
        {u"\u0141ukasz", u"\u0142UKASZ", true},
        {u"\u0416\u0435\u043d\u044f", u"\u0436\u0415\u041d\u042f", true},
        {u"\u00d7", u"\u00f7", false},
        {u"Ann", u"Anne", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayMenuCharacterList::FoldCase(c.a) == PlayMenuCharacterList::FoldCase(c.b), c.same)
            << std::string(c.a.begin(), c.a.end());
}

TEST(CharacterListCycleTest, CyclingWrapsBothWays)
{
    PlayMenuCharacterList list;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        CharacterListEntry entry;
        entry.name = name;
        list.GetEntries().push_back(entry);
    }
    list.SetSelectedIndex(0);
    list.Cycle(-1);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    list.Cycle(+1);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    list.Cycle(+1);
    list.Cycle(+1);
    list.Cycle(+1);
    EXPECT_EQ(list.GetSelectedIndex(), 0);

    PlayMenuCharacterList empty;
    empty.Cycle(+1);
    empty.Cycle(-1);
    EXPECT_FALSE(empty.HasSelection());
}

TEST_F(CharacterListTest, DeletingTheLastOrOnlyCharacterMovesOrClearsTheSelection)
{
    for (const char* name : {"Ann", "Ben", "Cat"})
        Write(name);
    PlayMenuCharacterList list;
    list.Rescan(true, u"");
    ASSERT_EQ(list.GetCount(), 3);
    list.SetSelectedIndex(2);
    const std::u16string last = list.GetSelected()->name;
    ASSERT_TRUE(Game::DeleteCharacter(last, true));
    list.Rescan(true, u"");
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_TRUE(list.HasSelection());

    ASSERT_TRUE(Game::DeleteCharacter(list.GetEntries()[0].name, true));
    ASSERT_TRUE(Game::DeleteCharacter(list.GetEntries()[1].name, true));
    list.Rescan(true, u"");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.HasSelection());
    EXPECT_EQ(list.GetSelected(), nullptr);
}

TEST_F(CharacterListTest, RescanSelectsThePreferredNameOnlyWhenListed)
{
    for (const char* name : {"Ann", "Ben"})
        Write(name);
    PlayMenuCharacterList list;
    list.Rescan(true, u"Ben");
    EXPECT_EQ(list.GetSelected()->name, u"Ben");
    list.Rescan(true, u"Zed");
    EXPECT_EQ(list.GetSelected()->name, u"Ben");
}

TEST_F(CharacterListTest, ImportIsOfferedWhenTheModesSourceFolderHoldsACharacter)
{
    PlayMenuCharacterList list;
    EXPECT_FALSE(list.Rebuild(true));
    EXPECT_FALSE(list.Rebuild(false));
    // The custom mode imports from this program's campaign folder, whatever
    // the base game holds.
    Write("Ann");
    EXPECT_TRUE(list.Rebuild(false));
    EXPECT_FALSE(list.Rebuild(true));
    SavedCharacter old;
    old.name = "Old";
    baseSaves->WriteCharacter(old);
    EXPECT_TRUE(list.Rebuild(true));
    // The base game's characters are never listed for play.
    EXPECT_EQ(CharacterListSortedNames(list.GetEntries()), (std::vector<std::u16string>{u"Ann"}));
}

TEST(CharacterListCacheTest, KeepsTwentyPreviewsAndDropsTheEleventhOldest)
{
    PlayMenuCharacterList list;
    for (uint32_t id = 1; id <= 20; ++id)
        EXPECT_EQ(list.CachePreview(id), 0u);
    // Seen again: moves to the end, nothing leaves.
    EXPECT_EQ(list.CachePreview(1), 0u);
    EXPECT_EQ(list.GetCache().front(), 2u);
    EXPECT_EQ(list.GetCache().back(), 1u);
    // The 21st: position 10 of {2..20, 1} is id 12.
    EXPECT_EQ(list.CachePreview(21), 12u);
    EXPECT_EQ(list.GetCache().size(), 20u);
    EXPECT_FALSE(list.IsCached(12));
    EXPECT_TRUE(list.IsCached(2));
    EXPECT_TRUE(list.IsCached(21));

    const std::vector<uint32_t> all = list.TakeAllCached();
    EXPECT_EQ(all.size(), 20u);
    EXPECT_TRUE(list.GetCache().empty());
}

} // namespace
} // namespace GAME
