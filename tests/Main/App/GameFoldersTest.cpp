/*
 * Checks where user data goes on disk and how character and map names turn into folder names. The
 * environment variables point into a temporary folder, so the paths can be compared in full and
 * the folders really created and deleted. A save path is built from Main or User, the character's
 * folder, the map's folder and the difficulty. Most tests only compare the strings; the last one
 * makes the folders and removes them again.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Main/App/Game.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {

namespace fs = std::filesystem;

class GameFoldersTest : public TempFolderTest
{
protected:
    // The base class owns the temporary folder and is constructed before these members, so its
    // path is available here. The variables are set before a test body asks for a folder.
    ScopedEnvironment home{"HOME", folder.Path("home").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config").c_str()};
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};

    // The expected root lies below "docs", so the documents variable decides the location and not
    // the home folder.
    std::string User(const std::string& relative) const { return Path("docs/My Games/Kestrova - Vorlund/" + relative); }
};

TEST_F(GameFoldersTest, FoldersOfTheUser)
{
    EXPECT_EQ(Game::GetUserFolder(), User(""));
    EXPECT_EQ(Game::GetMyGamesFolder(), User(""));
    EXPECT_EQ(Game::GetSaveDataFolder(), User("SaveData/"));
    EXPECT_EQ(Game::GetSettingsFolder(), User("Settings/"));
    // The default settings are relative to the working directory, not to the user's folder.
    EXPECT_EQ(Game::GetDefaultSettingsFolder(), "./Settings/");
}

TEST_F(GameFoldersTest, SavePathsOfACharacter)
{
    const std::string map = "Levels/World/World01.map";
    // A campaign character's world state and quests.
    EXPECT_EQ(Game::GetMapFilePath("Ava", map, "", GameDifficultyNormal),
              User("SaveData/Main/_Ava/Levels_World_World01.map/Normal/map.dat"));
    // The quest folder ends in a slash, ready for a file name to be appended. The map file path
    // above runs through the same folders.
    EXPECT_EQ(Game::GetQuestFolder(GameDifficultyLegendary, map, Game::GetCharacterFolder("Ava", true)),
              User("SaveData/Main/_Ava/Levels_World_World01.map/Legendary/"));
    // The same character in a mod's game.
    EXPECT_EQ(Game::GetMapFilePath("Ava", map, "MyMod", GameDifficultyEpic),
              User("SaveData/User/_Ava/Levels_World_World01.map/Epic/map.dat"));
    // Either separator gives the same folder name.
    EXPECT_EQ(Game::MakeFolderName("Levels\\World\\World01.map"), "Levels_World_World01.map/");
    EXPECT_EQ(Game::MakeFolderName(map), "Levels_World_World01.map/");
}

TEST_F(GameFoldersTest, NamesAndFolderNames)
{
    struct Case
    {
        const char* folder;
        const char* name;
    };
    // Only one leading underscore is removed, so "__x" gives "_x". A name without one comes back
    // unchanged.
    const Case cases[] = {{"_Ava", "Ava"}, {"Ava", "Ava"}, {"__x", "_x"}, {"_", ""}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Game::GetNameFromFolderName(c.folder), c.name) << c.folder;
    EXPECT_EQ(Game::MakeCharacterFolderName("Ava"), "_Ava");

    EXPECT_EQ(Game::GetMapBaseName("Levels/World/World01.map"), "World01");
    // The base name ends at the first dot after the last separator, so "World01.map.bak" gives
    // "World01" and not "World01.map".
    EXPECT_EQ(Game::GetMapBaseName("World01.map.bak"), "World01");
    EXPECT_EQ(Game::GetMapBaseName("Levels/World/"), "");
    EXPECT_EQ(Game::GetMapBaseName("plain"), "plain");
}

TEST_F(GameFoldersTest, NamesThatLeaveTheSavesGiveNoFolder)
{
    for (const char* name : {"", "..", "../x", "a/b", "a\\b"}) {
        EXPECT_EQ(Game::GetCharacterFolder(name, true), "") << name;
        EXPECT_EQ(Game::GetMapFilePath(name, "Levels/World/World01.map", "", GameDifficultyNormal), "") << name;
        // Widens the name one char at a time, which is correct only because these names are plain
        // ASCII.
        EXPECT_FALSE(Game::DeleteCharacter(std::u16string(name, name + std::char_traits<char>::length(name)), true))
            << name;
    }
}

TEST_F(GameFoldersTest, CreateAndDeleteACharacter)
{
    // Without a character only the user's folders are made.
    EXPECT_FALSE(Game::CreateSaveFolders("", "Levels/World/World01.map", GameDifficultyNormal));
    EXPECT_TRUE(fs::is_directory(User("SaveData")));
    EXPECT_TRUE(fs::is_directory(User("Settings")));
    EXPECT_FALSE(fs::exists(User("SaveData/Main")));

    const std::string character = Game::GetCharacterFolder("Ava", true);
    EXPECT_TRUE(Game::CreateSaveFolders(character, "Levels/World/World01.map", GameDifficultyEpic));
    EXPECT_TRUE(fs::is_directory(User("SaveData/Main/_Ava/Levels_World_World01.map/Epic")));
    // With a file and subfolders inside, the deletion has to remove a whole tree and not just an
    // empty folder.
    WriteFile("docs/My Games/Kestrova - Vorlund/SaveData/Main/_Ava/Player.chr", "x");
    // A character of the same name in mods is another folder.
    EXPECT_TRUE(Game::CreateSaveFolders(Game::GetCharacterFolder("Ava", false), "", GameDifficultyNormal));

    // The flag picks Main or User, so the character of the same name under User survives.
    EXPECT_TRUE(Game::DeleteCharacter(u"Ava", true));
    EXPECT_FALSE(fs::exists(User("SaveData/Main/_Ava")));
    EXPECT_TRUE(fs::is_directory(User("SaveData/User/_Ava")));
    // Gone already: reported.
    EXPECT_FALSE(Game::DeleteCharacter(u"Ava", true));
}

} // namespace GAME
