/*
 * Checks how characters are created from the menu and imported from another game, working on real
 * save files in a temporary folder. A test calls CreateCharacterFromMenu or ImportCharacter and
 * then judges the outcome from what is on disk: through Load, through ListCharacters, or by
 * comparing raw bytes. The import tests first lay out a source save and its renamed copy with
 * CopyOldCharacterAsNew, because ImportCharacter is called here with the copied folder already in
 * place. Bytes are read before and after a call where a file must stay untouched or must have been
 * rewritten.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Utility.h"
#include "Game/Rules/GameEngine.h"
#include "SaveGameFixture.h"

namespace GAME {

namespace fs = std::filesystem;

using CharacterCreationTest = SaveGameFixture;

namespace {

// The other game's character "Old" and its folder already copied here under
// the new name "New", as the importer does; gives the copy's world-state file.
struct ImportSource
{
    // The other game's campaign folder, handed to ImportCharacter as the place where "Old" is
    // found.
    std::string source;
    // Kept so that a test can compare the imported character's unique id with the one that was
    // written.
    SavedCharacter old;
    std::string mapFile;
};

// Writes "Old" below "other/" and the same character as "New" into the test's own saves, then
// gives only the copy a world state. The source has none, so a change seen in mapFile concerns the
// copy.
ImportSource CopyOldCharacterAsNew(TempFolder& folder, SaveFolderFixture& saves)
{
    ImportSource result;
    result.source = folder.Path("other/SaveData/Main/");
    SaveFolderFixture other(folder.Path("other/SaveData/"));
    result.old.name = "Old";
    other.WriteCharacter(result.old);
    // Copying the whole struct keeps the unique id; the name is the one field that differs between
    // the two saves.
    SavedCharacter copied = result.old;
    copied.name = "New";
    saves.WriteCharacter(copied);
    SavedWorldState state;
    // The spawn point makes the world-state file longer, which lets a test see its removal as a
    // drop in size.
    state.spawnCoords = true;
    result.mapFile = saves.WriteWorldState(copied, state);
    return result;
}

} // namespace


TEST_F(CharacterCreationTest, ACampaignCharacterFromTheMenuIsSavedAndListed)
{
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Ava", 1, true, 2, GameDifficultyNormal));
    EXPECT_EQ(gGameEngine->GetTutorialResetCount(), 1);
    // Creation alone must leave both files for the chosen difficulty; no play or later save has
    // happened yet.
    const std::string questFolder = Game::GetQuestFolder(GameDifficultyNormal, kMap, Game::GetCharacterFolder("Ava", true));
    EXPECT_TRUE(fs::exists(questFolder + "map.dat"));
    EXPECT_TRUE(fs::exists(questFolder + "QuestToken.zev"));

    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].characterName, "Ava");
    EXPECT_EQ(list[0].mapPath, kMap);
    EXPECT_FALSE(list[0].usesMaleRecord);  // gender 1 is a sorceress

    Player* loaded = Load(CharacterPath("Ava"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPlayerCharacterClass(), PlayerCharacterClassSorceress);
    EXPECT_TRUE(loaded->IsInMainQuest());
}

TEST_F(CharacterCreationTest, AModCharacterHasNoMapFolderAndIsNotListed)
{
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Bo", 0, false, 0, GameDifficultyNormal));
    EXPECT_TRUE(fs::exists(CharacterPath("Bo", false)));
    // The campaign flag has to be false here as well, since the character lies in the custom
    // folder and not under Main.
    Player* loaded = Load(CharacterPath("Bo", false), false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPlayerCharacterClass(), PlayerCharacterClassWarrior);
    EXPECT_FALSE(loaded->IsInMainQuest());
    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CharacterCreationTest, AnExistingCharacterIsReusedAndSavedAgain)
{
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Ava", 0, true, 0, GameDifficultyNormal));
    Player* first = Load(CharacterPath("Ava"));
    ASSERT_NE(first, nullptr);
    const UniqueId id = first->GetUniqueSaveId();
    // Asked again for another difficulty and class: the same character. Its
    // tutorial pages are reset only by reading its body, which gives back
    // the pages it kept; a new character's reset does not happen.
    const int resets = gGameEngine->GetTutorialResetCount();
    // Gender 1 would give a sorceress, but the first call made a warrior with gender 0. The
    // unchanged id and class below show that the stored character is used and the new choice of
    // class ignored.
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Ava", 1, true, 0, GameDifficultyEpic));
    EXPECT_EQ(gGameEngine->GetTutorialResetCount(), resets + 1);
    Player* again = Load(CharacterPath("Ava"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetUniqueSaveId(), id);
    EXPECT_EQ(again->GetPlayerCharacterClass(), PlayerCharacterClassWarrior);
    // The requested difficulty does count for an existing character: its map file is now there for
    // Epic too.
    EXPECT_TRUE(fs::exists(Game::GetMapFilePath("Ava", kMap, "", GameDifficultyEpic)));
}

TEST_F(CharacterCreationTest, ADamagedCharacterIsNeverWrittenOverButAnEmptyOneIs)
{
    // Three bytes are too few to read as a character, yet they might be a player's damaged save,
    // so creation must fail and leave them alone.
    saves->WriteBytes("Main/_Noise/Player.chr", {9, 9, 9});
    EXPECT_FALSE(game->CreateCharacterFromMenu(u"Noise", 0, true, 0, GameDifficultyNormal));
    EXPECT_EQ(ReadBytes(CharacterPath("Noise")), (std::vector<uint8_t>{9, 9, 9}));

    // What a first save stopped at its first step leaves.
    saves->WriteBytes("Main/_Empty/Player.chr", {});
    // A file of zero bytes holds nothing to lose, so the name counts as free and a full character
    // is written.
    EXPECT_TRUE(game->CreateCharacterFromMenu(u"Empty", 0, true, 0, GameDifficultyNormal));
    EXPECT_NE(Load(CharacterPath("Empty")), nullptr);
}

TEST_F(CharacterCreationTest, FolderNamesAreTheNameInUtf8)
{
    const std::u16string name = u"\u00C5sa \u6771";
    ASSERT_TRUE(game->CreateCharacterFromMenu(name, 0, true, 0, GameDifficultyNormal));
    // U+00C5 becomes the two bytes C3 85 and U+6771 the three bytes E6 9D B1, while the ASCII
    // letters and the space stay single bytes.
    const std::string utf8 = "\xC3\x85sa \xE6\x9D\xB1";
    EXPECT_TRUE(fs::is_directory(Game::GetSaveDataFolder() + "Main/_" + utf8));
    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].characterName, utf8);
    EXPECT_EQ(Utf8ToUtf16(list[0].characterName), name);
    // Deleting takes the UTF-16 name, so it must arrive at the same UTF-8 folder that creation
    // made.
    EXPECT_TRUE(Game::DeleteCharacter(name, true));
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_" + utf8));
}

TEST_F(CharacterCreationTest, AnImportedCharacterTakesItsNewName)
{
    const ImportSource copy = CopyOldCharacterAsNew(folder, *saves);
    const std::string& source = copy.source;
    const std::string& mapFile = copy.mapFile;
    const std::vector<uint8_t> before = ReadBytes(mapFile);

    ASSERT_TRUE(game->ImportCharacter(u"Old", source, u"New", "", true));
    // Without the gate token the world state stays as it was.
    EXPECT_EQ(ReadBytes(mapFile), before);
    Player* imported = Load(CharacterPath("New"));
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetPlayerName(), u"New");
    EXPECT_EQ(imported->GetUniqueSaveId(), copy.old.uniqueId);

    // A source that does not exist fails the import, and no character file may appear under the
    // new name.
    EXPECT_FALSE(game->ImportCharacter(u"Missing", source, u"Other", "", true));
    EXPECT_FALSE(fs::exists(CharacterPath("Other")));
}

TEST_F(CharacterCreationTest, AnImportedCharacterAtTheGateLosesItsForeignSpawnPoint)
{
    const ImportSource copy = CopyOldCharacterAsNew(folder, *saves);
    const std::string& source = copy.source;
    const std::string& mapFile = copy.mapFile;
    // Quest tokens of the copied save: the gate token is pending.
    Player* holder = NewPlayer(u"New");
    // The token is saved into the quest folder of "New", where the import finds it; this is the
    // one difference in setup from the test before.
    holder->BestowToken(TriggerToken("Zudirez - Edudud Urezadez"));
    ASSERT_TRUE(game->SaveQuests(holder, kMap, "", GameDifficultyNormal, false));
    // Read after SaveQuests, so that any difference found later comes from ImportCharacter.
    const std::vector<uint8_t> before = ReadBytes(mapFile);

    ASSERT_TRUE(game->ImportCharacter(u"Old", source, u"New", "", true));
    // The world-state file was written again, without a spawn point.
    const std::vector<uint8_t> after = ReadBytes(mapFile);
    EXPECT_FALSE(after.empty());
    // Shorter but not empty: the spawn point is gone while the rest of the world state is still
    // written, and the listing below still finds the map.
    EXPECT_LT(after.size(), before.size());
    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, kMap);
}

} // namespace GAME
