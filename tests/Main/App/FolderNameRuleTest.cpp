/*
 * Checks one rule for names that become folder names across the calls that take them: looking up
 * the folder, creating, saving a character or its quests, importing and deleting. Each name in a
 * table goes through the same sequence, and the calls must all agree on whether it is accepted.
 * For a refused name a listing of the documents folder taken beforehand must still match
 * afterwards. Map paths are then held to similar limits.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Utility.h"
#include "SaveGameFixture.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// Every path below the folder, relative to it.
std::vector<std::string> Tree(const fs::path& root)
{
    std::vector<std::string> paths;
    // recursive_directory_iterator throws on a folder that doesn't exist, so a missing root gives
    // an empty list.
    if (!fs::exists(root))
        return paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.push_back(fs::relative(entry.path(), root).string());
    // The iterator promises no order, and two listings are compared as vectors.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

using FolderNameRuleTest = SaveGameFixture;

TEST_F(FolderNameRuleTest, NamesThatAreNoFolderNamesTouchNothing)
{
    struct Case
    {
        std::string name;
        bool plain;
    };
    // The length limit comes from the underscore put before the name: 254 letters make a folder
    // name of 255, and 255 letters would make 256. The underscore also makes "CON" and "."
    // ordinary names, "_CON" and "_.".
    const Case cases[] = {
        {"../x", false}, {"a/b", false},  {"a\\b", false},          {"..", false},
        {"", false},     {"a\tb", false}, {"bell\x7f", false},      {std::string(255, 'n'), false},
        {"CON", true},   {".", true},     {std::string(254, 'n'), true}, {"Ava", true},
    };
    // Something of the user's beside the saves, and a victim for "../x".
    const fs::path documents = folder.Path("docs");
    saves->WriteBytes("Main/x/keep.txt", {1});
    // The character the imports start from.
    ASSERT_TRUE(game->CreateCharacterFromMenu(u"Ava", 0, true, 0, GameDifficultyNormal));
    for (const Case& c : cases) {
        // A name of 254 or 255 letters would flood the trace, so its length is shown instead.
        SCOPED_TRACE(c.name.size() > 20 ? std::to_string(c.name.size()) + " letters" : c.name);
        const std::u16string wide = Utf8ToUtf16(c.name);
        // Taken anew for each name, because the accepted names change the tree.
        const std::vector<std::string> before = Tree(documents);

        EXPECT_EQ(Game::GetCharacterFolder(c.name, true).empty(), !c.plain);
        EXPECT_EQ(game->CreateCharacterFromMenu(wide, 0, true, 0, GameDifficultyNormal), c.plain);
        Player* player = NewPlayer(wide);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(game->SaveCharacter(player, kMap, "", GameDifficultyNormal), c.plain);
        EXPECT_EQ(game->SaveQuests(player, kMap, "", GameDifficultyNormal, false), c.plain);
        // The import reads from Main and writes to User, which is why an accepted name ends up
        // with a Player.chr in both.
        EXPECT_EQ(game->ImportCharacter(u"Ava", Game::GetSaveDataFolder() + "Main/", wide, "", false), c.plain);
        if (!c.plain) {
            // Nothing was made, and nothing is read or deleted either.
            EXPECT_EQ(Tree(documents), before);
            EXPECT_FALSE(Game::DeleteCharacter(wide, true));
            EXPECT_EQ(Tree(documents), before);
        } else {
            EXPECT_TRUE(fs::exists(Game::GetSaveDataFolder() + "Main/_" + c.name + "/Player.chr"));
            EXPECT_TRUE(fs::exists(Game::GetSaveDataFolder() + "User/_" + c.name + "/Player.chr"));
            // Ava is the source of every import and has to stay.
            if (c.name != "Ava") {
                EXPECT_TRUE(Game::DeleteCharacter(wide, true));
                EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_" + c.name));
            }
        }
    }
    EXPECT_TRUE(fs::exists(Game::GetSaveDataFolder() + "Main/x/keep.txt"));
}

TEST_F(FolderNameRuleTest, MapPathsFollowTheSameRule)
{
    const std::string character = Game::GetCharacterFolder("Ava", true);
    // Separators are normal in a map path and turn into underscores, but a ".." part is refused,
    // as is a path of 300 letters.
    EXPECT_EQ(Game::GetMapFolder(character, "Levels/../../x.map"), "");
    EXPECT_EQ(Game::GetMapFolder(character, std::string(300, 'm')), "");
    EXPECT_EQ(Game::GetMapFolder(character, "Levels\\World\\World01.map"), character + "Levels_World_World01.map/");
    Player* player = NewPlayer(u"Ava");
    // The refusal reaches the caller: saving under such a map reports false.
    EXPECT_FALSE(game->SaveCharacter(player, "Levels/../x.map", "", GameDifficultyNormal));
}

} // namespace GAME
