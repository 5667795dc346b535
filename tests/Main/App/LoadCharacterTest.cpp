/*
 * Checks how saved characters come back from disk, both as Player objects and as entries of a
 * character list. Some tests write through the game's own save calls, while others lay down files
 * through the fixture, so that damaged, outdated or half-renamed files can be tried as well. A
 * character file that does not read must yield a null player. Listing is checked for what it
 * leaves out as much as for what it returns.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Utility.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Rules/GameEngine.h"
#include "SaveGameFixture.h"

namespace GAME {

namespace fs = std::filesystem;

using LoadCharacterTest = SaveGameFixture;

TEST_F(LoadCharacterTest, AFullLoadGivesTheSavedCharacter)
{
    Player* saved = NewPlayer(u"Ava", PlayerCharacterClassArcher);
    // Epic differs from the Normal passed to both saves below, so the value checked after loading
    // cannot be taken from the difficulty of the save.
    saved->SetGreatestDifficultyCompleted(GameDifficultyEpic);
    saved->BestowTokenNow("Gate");
    ASSERT_TRUE(game->SaveCharacter(saved, kMap, "", GameDifficultyNormal));
    ASSERT_TRUE(game->SaveQuests(saved, kMap, "", GameDifficultyNormal, false));
    const std::string questFolder = Game::GetQuestFolder(GameDifficultyNormal, kMap, saved);

    Player* loaded =
        game->LoadPlayerFile(CharacterPath("Ava"), true, questFolder + "QuestToken.zev", questFolder, "Quest.zev", true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPlayerName(), u"Ava");
    EXPECT_EQ(loaded->GetPlayerCharacterClass(), PlayerCharacterClassArcher);
    EXPECT_EQ(loaded->GetUniqueSaveId(), saved->GetUniqueSaveId());
    EXPECT_EQ(loaded->GetGreatestDifficultyCompleted(), GameDifficultyEpic);
    EXPECT_TRUE(loaded->IsControllingCharacter());
    EXPECT_EQ(loaded->GetPendingTriggerTokensAsString(), std::vector<std::string>{"Gate"});
    EXPECT_EQ(loaded->GetPaperDollCount(), 1);
    // An Archer is expected to carry the Warrior's record: both classes use the same male record,
    // so the record alone does not tell the class.
    EXPECT_EQ(loaded->GetObjectName(), Game::GetClassRecord(PlayerCharacterClassWarrior));
}

TEST_F(LoadCharacterTest, AHeaderOnlyLoadReadsNoQuestFilesAndNoBody)
{
    SavedCharacter ava;
    const std::string path = saves->WriteCharacter(ava);
    SavedWorldState state;
    const std::string questFolder = saves->QuestFolder(ava, state);
    // This second player shares the name Ava and puts a pending token in the quest files, so the
    // empty token list checked below shows that they were not read.
    Player* tokenHolder = NewPlayer(u"Ava");
    tokenHolder->BestowTokenNow("Gate");
    ASSERT_TRUE(game->SaveQuests(tokenHolder, kMap, "", GameDifficultyNormal, false));

    Player* header = game->LoadPlayerFile(path, false, questFolder + "QuestToken.zev", questFolder, "Quest.zev", true);
    ASSERT_NE(header, nullptr);
    // With the body left unread, the name still has its default, while the unique id is already
    // the saved one.
    EXPECT_EQ(header->GetPlayerName(), Player::kDefaultName);
    EXPECT_EQ(header->GetUniqueSaveId(), ava.uniqueId);
    EXPECT_TRUE(header->GetPendingTriggerTokensAsString().empty());
    EXPECT_FALSE(header->IsControllingCharacter());
    EXPECT_EQ(header->GetPaperDollCount(), 0);
}

TEST_F(LoadCharacterTest, ClassTextsChooseTheRecord)
{
    struct Case
    {
        const char* classText;
        const char* record;  // null: no player
    };
    const char* male = "Records/ZIrad/Creatures/PC/MalePC01.dbr";
    const char* female = "Records/ZIrad/Creatures/PC/FemalePC01.dbr";
    // An empty text counts as Sorceress, whereas an unknown one such as "Wizard" gives no player
    // at all.
    const Case cases[] = {
        {"Warrior", male}, {"Archer", male}, {"Sorceress", female}, {"", female}, {"Wizard", nullptr}};
    for (const Case& c : cases) {
        SavedCharacter character;
        character.classText = c.classText;
        Player* player = Load(saves->WriteCharacter(character));
        if (c.record == nullptr) {
            EXPECT_EQ(player, nullptr) << c.classText;
            continue;
        }
        ASSERT_NE(player, nullptr) << c.classText;
        EXPECT_STREQ(player->GetObjectName(), c.record) << c.classText;
        if (c.classText[0] == '\0') {
            EXPECT_EQ(player->GetPlayerCharacterClass(), PlayerCharacterClassSorceress);
        }
    }
}

TEST_F(LoadCharacterTest, FilesThatDoNotReadGiveNoPlayer)
{
    SavedCharacter modCharacter;
    modCharacter.campaign = false;
    modCharacter.inMainQuest = false;
    const std::string modPath = saves->WriteCharacter(modCharacter);
    // A mod character asked for the campaign.
    EXPECT_EQ(Load(modPath, true), nullptr);
    // The same file loads once the campaign is not asked for, so the null above comes from the
    // mismatch and not from a bad file.
    EXPECT_NE(Load(modPath, false), nullptr);

    saves->WriteBytes("Main/_Empty/Player.chr", {});
    saves->WriteBytes("Main/_Noise/Player.chr", {1, 2, 3, 4, 5, 6, 7});
    for (const char* name : {"Empty", "Noise", "Missing"})
        EXPECT_EQ(Load(CharacterPath(name)), nullptr) << name;
    EXPECT_EQ(Load(""), nullptr);
}

TEST_F(LoadCharacterTest, ListingGivesOneEntryPerMapAndDifficulty)
{
    SavedCharacter ava;
    ava.classText = "Sorceress";
    saves->WriteCharacter(ava);
    for (const char* map : {"Levels/World/World01.map", "Levels/Other.map"})
        for (const char* difficulty : {"Normal", "Epic", "Legendary"}) {
            SavedWorldState state;
            state.mapPath = map;
            state.difficulty = difficulty;
            saves->WriteWorldState(ava, state);
        }
    // A mod character, in a world-state file of version 1 (no mod name).
    SavedCharacter bo;
    bo.name = "Bo";
    bo.campaign = false;
    bo.inMainQuest = false;
    bo.uniqueId = UniqueId(9, 9, 9, 9);
    saves->WriteCharacter(bo);
    SavedWorldState old;
    old.mapPath = "Custom/Map.map";
    old.mapVersion = 1;
    old.modName = "never written";
    saves->WriteWorldState(bo, old);
    // Not listed: no map folder; a damaged character file; folder names that
    // are not names.
    SavedCharacter lone;
    lone.name = "Lone";
    saves->WriteCharacter(lone);
    saves->WriteBytes("Main/_Broken/Player.chr", {1, 2, 3});
    saves->MakeFolder("Main/_Broken/Levels_World_World01.map/Normal");
    // In turn: bytes that are not valid UTF-8, a control character, no leading underscore, and an
    // underscore with nothing after it. Each folder gets a character file and a map folder, so
    // that its name is the reason it is left out.
    for (const char* bad : {"Main/_Bad\xff\xfe", "Main/_Tab\tName", "Main/NoMark", "User/_"}) {
        SavedCharacter odd;
        saves->WriteBytes(std::string(bad) + "/Player.chr", SaveFolderFixture::CharacterBytes(odd));
        saves->MakeFolder(std::string(bad) + "/Levels_World_World01.map/Normal");
    }

    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    // Ava gives 2 maps times 3 difficulties, 6 entries, and Bo gives 1.
    ASSERT_EQ(list.size(), 7u);
    const std::string avaFolder = saves->CharacterFolder("Ava", true);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].characterName, "Ava");
        EXPECT_EQ(list[i].characterFolder, avaFolder);
        EXPECT_EQ(list[i].modName, "");
        // The index modulo 3 runs 0, 1, 2, 0, 1, 2, so within each map the difficulties must
        // follow the order of the enum's values.
        EXPECT_EQ(list[i].difficulty, static_cast<GameDifficulty>(i % 3));
        EXPECT_FALSE(list[i].usesMaleRecord);
        EXPECT_EQ(list[i].uniqueId, ava.uniqueId);
    }
    // This is not the order of writing: World01.map was written first, yet Other.map must lead.
    EXPECT_EQ(list[0].mapPath, "Levels/Other.map");
    EXPECT_EQ(list[3].mapPath, "Levels/World/World01.map");
    EXPECT_EQ(list[6].characterName, "Bo");
    EXPECT_EQ(list[6].mapPath, "Custom/Map.map");
    EXPECT_EQ(list[6].modName, "");
    EXPECT_TRUE(list[6].usesMaleRecord);
    EXPECT_EQ(list[6].uniqueId, bo.uniqueId);
}

TEST_F(LoadCharacterTest, ListingRepairsAWorldStateFileCutBetweenItsRenames)
{
    SavedCharacter ava;
    saves->WriteCharacter(ava);
    const std::string file = saves->WriteWorldState(ava, SavedWorldState());
    // The state a save leaves after moving the old file aside and before
    // moving the new one in.
    const std::string folder = file.substr(0, file.size() - std::string("map.dat").size());
    // The copy has to come first, since the rename takes map.dat away. Afterwards both spare files
    // hold the same bytes and map.dat is gone.
    fs::copy_file(file, folder + "mapTmp0000.dat");
    fs::rename(file, folder + "mapAlt0000.dat");

    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, kMap);
    // Listing has to put map.dat back in place, not just read one of the spares.
    EXPECT_TRUE(fs::exists(file));
}

} // namespace GAME
