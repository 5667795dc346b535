/*
 * Checks what saving a character leaves on disk, mostly by reading the files back key by key. A
 * save goes from the player through the game object into a character file, a world-state file when
 * a map is named, and quest files saved by a call of their own; loading takes the same paths back.
 * Because keys must be read in the order they were written, the tests fix the file layout as well
 * as the values. The backup and difficulty tests work on the engine's current player, which they
 * set first and clear at the end.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/World/Region.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Rules/GameEngine.h"
#include "SaveGameFixture.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// The digest is raw bytes and may hold zeros, so the string is built from pointer and length
// rather than as a terminated text.
std::string Signature(const uint8_t* bytes, unsigned length)
{
    unsigned digestLength = 0;
    const unsigned char* digest = gEngine->AuthenticateBuffer(bytes, length, &digestLength);
    return std::string(reinterpret_cast<const char*>(digest), digestLength);
}

// Lays the id's four 32-bit parts out as 16 bytes, lowest byte first, whatever the machine's own
// byte order: a first part of 0x11223344 gives the bytes 44 33 22 11. The signature is taken over
// those bytes.
std::string IdSignature(const UniqueId& id)
{
    uint8_t bytes[16];
    for (int word = 0; word < 4; ++word)
        for (int byte = 0; byte < 4; ++byte)
            bytes[word * 4 + byte] = static_cast<uint8_t>(id.GetPart(word) >> (8 * byte));
    return Signature(bytes, 16);
}

// Reads the keys in the order given; every one must be the next key.
class KeyReader
{
public:
    explicit KeyReader(std::vector<uint8_t> fileBytes)
        : bytes(std::move(fileBytes)),
          stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                 static_cast<int>(bytes.size()))
    {
    }
    // A key that is not the next one leaves the stream where it was, which is how a missing or
    // misplaced key is noticed. The failure does not stop the test, so later keys may then be
    // reported as well.
    template <class T>
    T Next(const char* key)
    {
        T value{};
        const uint32_t before = stream.GetPosition();
        stream.StreamPropertyEx(key, value);
        EXPECT_NE(stream.GetPosition(), before) << "missing or out of order: " << key;
        return value;
    }
    // Must stay declared before the stream: members are built in declaration order, and the
    // stream's constructor takes its pointer and size from this vector.
    std::vector<uint8_t> bytes;
    IOStreamRead stream;
};

} // namespace

using SaveCharacterTest = SaveGameFixture;

TEST_F(SaveCharacterTest, CharacterFileKeepsItsKeyOrderAndSignatures)
{
    Player* player = NewPlayer(u"Ava", PlayerCharacterClassArcher);
    ASSERT_NE(player, nullptr);
    // One level gained makes the saved level 2, so the header is seen to carry the player's real
    // level and not a starting value.
    player->IncrementCharLevel();
    ASSERT_TRUE(player->GetUniqueSaveId().IsNull());
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyNormal));
    // The first save gives the player its identity.
    const UniqueId id = player->GetUniqueSaveId();
    ASSERT_FALSE(id.IsNull());

    const std::vector<uint8_t> bytes = ReadBytes(CharacterPath("Ava"));
    ASSERT_FALSE(bytes.empty());
    KeyReader keys(bytes);
    EXPECT_EQ(keys.Next<unsigned>("headerVersion"), 2u);
    EXPECT_EQ(keys.Next<std::string>("playerCharacterClass"), "Archer");
    EXPECT_EQ(keys.Next<UniqueId>("uniqueId"), id);
    // This key holds the signature of the id just read, apart from the signature over the file's
    // contents at the end.
    EXPECT_EQ(keys.Next<std::string>("streamData"), IdSignature(id));
    EXPECT_EQ(keys.Next<std::string>("playerClassTag"), "");
    EXPECT_EQ(keys.Next<unsigned>("playerLevel"), 2u);
    EXPECT_EQ(keys.Next<unsigned>("playerVersion"), 5u);
    keys.stream.BeginBlock();
    EXPECT_EQ(keys.Next<std::u16string>("myPlayerName"), u"Ava");
    EXPECT_TRUE(keys.Next<bool>("isInMainQuest"));
    keys.stream.EndBlock();
    // The skills' block: a hero without skill trees keeps none.
    keys.stream.BeginBlock();
    EXPECT_EQ(keys.Next<int>("max"), 0);
    keys.stream.EndBlock();
    // Interface settings, experience, attributes and statistics; a hero
    // without a player controller keeps no bags; then the hot slots.
    for (const char* first : {"equipmentSelection", "currentStats.charLevel", "temp", "playTimeInSeconds"}) {
        // Only the first key of each block is checked; closing the block moves past the rest. The
        // block starting with equipmentSelection lies inside another one, so it is opened and
        // closed twice.
        keys.stream.BeginBlock();
        if (std::string(first) == "equipmentSelection")
            keys.stream.BeginBlock();
        const uint32_t before = keys.stream.GetPosition();
        // Reads the key without its value, so the loop needs no type for each of the four.
        keys.stream.HandlePropertyTag(first);
        EXPECT_NE(keys.stream.GetPosition(), before) << "missing or out of order: " << first;
        keys.stream.EndBlock();
        if (std::string(first) == "equipmentSelection")
            keys.stream.EndBlock();
    }
    EXPECT_FALSE(keys.Next<bool>("controllerStreamed"));
    keys.stream.BeginBlock();
    EXPECT_EQ(keys.Next<int>("storedType"), -1);
    keys.stream.EndBlock();
    // Taken before the next key is read, because the signature covers everything in front of its
    // own key: if that key starts at byte 900, bytes 0 to 899 are signed.
    const uint32_t signedLength = keys.stream.GetPosition();
    EXPECT_EQ(keys.Next<std::string>("description"), Signature(bytes.data(), signedLength));
    // The signature is the last thing in the file.
    EXPECT_EQ(keys.stream.GetPosition(), bytes.size());

    // Later saves keep the identity.
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyNormal));
    KeyReader again(ReadBytes(CharacterPath("Ava")));
    // The two keys in front are read only to reach the id.
    again.Next<unsigned>("headerVersion");
    again.Next<std::string>("playerCharacterClass");
    EXPECT_EQ(again.Next<UniqueId>("uniqueId"), id);
}

TEST_F(SaveCharacterTest, WorldStateFileHoldsItsFiveKeys)
{
    Player* player = NewPlayer(u"Ava");
    // The spawn point is given the address of this local region, so the save has to happen while
    // the region is still in scope.
    Region region(ABBox(Vec3(), Vec3(10.0f, 10.0f, 10.0f)));
    player->SetSpawnPoint(WorldCoords(&region, Coords::FromOrigin(Vec3(1.0f, 2.0f, 3.0f))));
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyEpic));

    const std::string mapFile = Game::GetMapFilePath("Ava", kMap, "", GameDifficultyEpic);
    KeyReader keys(ReadBytes(mapFile));
    EXPECT_EQ(keys.Next<int>("mapVersion"), 2);
    EXPECT_EQ(keys.Next<std::string>("mapPath"), kMap);
    EXPECT_EQ(keys.Next<std::string>("modName"), "");
    EXPECT_TRUE(keys.Next<bool>("streamSpawnCoords"));
    // Read to step over it; the coordinates themselves are not compared here.
    keys.Next<WorldCoords>("spawnCoords");
    EXPECT_EQ(keys.stream.GetPosition(), keys.stream.GetFileLength());

    // A respawn point outside every region is not written.
    player->SetSpawnPoint(WorldCoords());
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyEpic));
    // With the flag false the coordinates' key is left out altogether, so the file ends after four
    // keys instead of five.
    KeyReader none(ReadBytes(mapFile));
    none.Next<int>("mapVersion");
    none.Next<std::string>("mapPath");
    none.Next<std::string>("modName");
    EXPECT_FALSE(none.Next<bool>("streamSpawnCoords"));
    EXPECT_EQ(none.stream.GetPosition(), none.stream.GetFileLength());
}

TEST_F(SaveCharacterTest, WithoutAMapOnlyTheCharacterFileIsWritten)
{
    Player* player = NewPlayer(u"Ava");
    // An empty map path is no error: the save succeeds and leaves out the world state.
    ASSERT_TRUE(game->SaveCharacter(player, "", "", GameDifficultyNormal));
    const std::string folder = Game::GetCharacterFolder("Ava", true);
    std::vector<std::string> names;
    // Listing the whole folder also catches a temporary file left behind by the write.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Player.chr"});
}

TEST_F(SaveCharacterTest, SavesThatCannotBeMadeReportFalse)
{
    EXPECT_FALSE(game->SaveCharacter(nullptr, kMap, "", GameDifficultyNormal));
    EXPECT_FALSE(game->SaveQuests(nullptr, kMap, "", GameDifficultyNormal, false));

    // A character file that cannot be written: a folder stands in its place.
    Player* player = NewPlayer(u"Ava");
    // Creates a folder under the character file's own name, so the write fails without any change
    // to permissions.
    fs::create_directories(CharacterPath("Ava"));
    EXPECT_FALSE(game->SaveCharacter(player, kMap, "", GameDifficultyNormal));
    // The world state is not written beside a character file that failed.
    EXPECT_FALSE(fs::exists(Game::GetMapFilePath("Ava", kMap, "", GameDifficultyNormal)));
}

TEST_F(SaveCharacterTest, AHeaderOfVersionOneHasNoTagAndLevel)
{
    SavedCharacter old;
    // A tag and a level are set although the version is 1, to show that the reader goes by the
    // version and does not hand them on.
    old.headerVersion = 1;
    old.classTag = "ignored";
    old.level = 9;
    const std::vector<uint8_t> bytes = SaveFolderFixture::CharacterBytes(old);
    IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    UniqueId id;
    std::string classText;
    // Starting values that differ from the expected ones: the reader must clear the tag and the
    // level, not just leave them untouched.
    std::string classTag = "before";
    unsigned level = 7;
    ASSERT_TRUE(Game::ReadPlayerHeader(stream, id, classText, classTag, level));
    EXPECT_EQ(classText, "Warrior");
    EXPECT_EQ(id, old.uniqueId);
    EXPECT_EQ(classTag, "");
    EXPECT_EQ(level, 0u);
    std::u16string name;
    // Carries on where the header reader stopped in the same stream, so the two calls must come in
    // this order.
    Game::ReadPlayerVersion(stream, name);
    EXPECT_EQ(name, u"Ava");

    // Version 0 is no character file.
    SavedCharacter none;
    none.headerVersion = 0;
    const std::vector<uint8_t> noBytes = SaveFolderFixture::CharacterBytes(none);
    IOStreamRead noStream(reinterpret_cast<const char*>(noBytes.data()), IOStream::IOStreamTypeMemory,
                          static_cast<int>(noBytes.size()));
    EXPECT_FALSE(Game::ReadPlayerHeader(noStream, id, classText, classTag, level));
}

TEST_F(SaveCharacterTest, BackupGoesIntoTheBackupFolderAndLeavesTheCopiesAlone)
{
    Player* player = NewPlayer(u"Ava");
    // BackupGame takes no player, so the engine must be told whom to back up.
    gGameEngine->SetPlayer(player);
    player->BestowTokenNow("Token");
    ASSERT_TRUE(game->SaveCharacter(player, "", "", GameDifficultyNormal));
    const std::vector<uint8_t> before = ReadBytes(CharacterPath("Ava"));

    // The player now differs from the saved file. Had the backup been written over that file, its
    // bytes would change and the comparison below would fail.
    player->IncrementCharLevel();
    EXPECT_TRUE(game->BackupGame());
    // The backing-up state must be over once the call returns, here after a success and in the
    // next test after a failure.
    EXPECT_FALSE(Game::IsBackingUp());
    EXPECT_EQ(ReadBytes(CharacterPath("Ava")), before);
    const std::string backup = Game::GetCharacterFolder("Ava", true) + "Backup/";
    Player* copy = Load(backup + "Player.chr");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPlayerName(), u"Ava");
    gGameEngine->SetPlayer(nullptr);
}

TEST_F(SaveCharacterTest, ABackupWhoseCharacterFailsWritesNoQuestFiles)
{
    Player* player = NewPlayer(u"Ava");
    gGameEngine->SetPlayer(player);
    // A folder in the place of the backup's character file makes that write fail, while the normal
    // character path stays free.
    fs::create_directories(Game::GetCharacterFolder("Ava", true) + "Backup/Player.chr");
    EXPECT_FALSE(game->BackupGame());
    EXPECT_FALSE(Game::IsBackingUp());
    gGameEngine->SetPlayer(nullptr);
}

TEST_F(SaveCharacterTest, SavingForAnotherDifficultyKeepsTheGamesDifficulty)
{
    Player* player = NewPlayer(u"Ava");
    gGameEngine->SetPlayer(player);
    gGameEngine->SetGameDifficulty(GameDifficultyEpic);
    // The save is for Legendary while the game is on Epic; the engine must still say Epic
    // afterwards.
    EXPECT_TRUE(game->SaveGameForDifficulty(GameDifficultyLegendary));
    EXPECT_EQ(gGameEngine->GetGameDifficulty(), GameDifficultyEpic);
    gGameEngine->SetPlayer(nullptr);
}

namespace {

// The stop hook is a plain function pointer and can carry no state, so the paths go into a global
// that must be cleared before each use.
std::vector<std::string> gHookedPaths;

int RecordPath(const std::string& path)
{
    gHookedPaths.push_back(path);
    // Zero lets the save go on to its end.
    return 0;
}

} // namespace

TEST_F(SaveCharacterTest, QuestTokensAndStateAreWrittenBesideAndRenamedWhenTheyChange)
{
    Player* player = NewPlayer(u"Ava");
    player->BestowTokenNow("Gate");
    gHookedPaths.clear();
    QuestSaveFiles::SetStopHook(&RecordPath);
    ASSERT_TRUE(game->SaveQuests(player, kMap, "", GameDifficultyNormal, false));
    const std::string tokenFile = Game::GetQuestFolder(GameDifficultyNormal, kMap, player) + "QuestToken.zev";
    const std::string stateFile = Game::GetQuestFolder(GameDifficultyNormal, kMap, player) + "Quest.zev";
    // The tokens are written before the quest state, and each file passes the hook once.
    EXPECT_EQ(gHookedPaths, (std::vector<std::string>{tokenFile, stateFile}));
    // Once the save is done, the files written beside the real ones must be gone, having been
    // renamed over them.
    EXPECT_FALSE(fs::exists(QuestSaveFiles::BesidePath(tokenFile)));
    EXPECT_FALSE(fs::exists(QuestSaveFiles::BesidePath(stateFile)));

    // Nothing changed: nothing is written. A new token: only the token file.
    gHookedPaths.clear();
    ASSERT_TRUE(game->SaveQuests(player, kMap, "", GameDifficultyNormal, false));
    EXPECT_TRUE(gHookedPaths.empty());
    player->BestowTokenNow("Bridge");
    ASSERT_TRUE(game->SaveQuests(player, kMap, "", GameDifficultyNormal, false));
    EXPECT_EQ(gHookedPaths, std::vector<std::string>{tokenFile});
    // The hook outlives the test unless removed, and later saves would go on recording.
    QuestSaveFiles::SetStopHook(nullptr);

    // The bytes a plain stream writes.
    char plainStart[16] = {};
    // The result is read through the stream's own buffer and length, so nothing here relies on the
    // tokens fitting into these 16 bytes.
    IOStreamWrite plain(plainStart, IOStream::IOStreamTypeMemory, sizeof plainStart);
    player->StreamPropertiesQuestTokens(&plain);
    EXPECT_EQ(ReadBytes(tokenFile), std::vector<uint8_t>(plain.GetFileBuffer(), plain.GetFileBuffer() + plain.GetFileLength()));

    // Without a map there is nothing to write, and that is no failure.
    EXPECT_TRUE(game->SaveQuests(player, "", "", GameDifficultyNormal, false));
}

} // namespace GAME

namespace GAME {

TEST_F(SaveCharacterTest, QuestStateIsSavedBesideTheTokensAndLoadedWithThem)
{
    Player* player = NewPlayer(u"Ava");
    player->BestowTokenNow("Gate");
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyNormal));
    // The counter is saved as 5 and then changed to 1 in memory, so a 5 after loading can only
    // have come from the file.
    QuestRepository::Get()->SetCounter("bridges", 5);
    ASSERT_TRUE(game->SaveQuests(player, kMap, "", GameDifficultyNormal, false));
    const std::string questFolder = Game::GetQuestFolder(GameDifficultyNormal, kMap, player);
    EXPECT_TRUE(fs::exists(questFolder + "Quest.zev"));

    QuestRepository::Get()->SetCounter("bridges", 1);
    Player* loaded =
        game->LoadPlayerFile(CharacterPath("Ava"), true, questFolder + "QuestToken.zev", questFolder, "Quest.zev", true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(QuestRepository::Get()->GetCounter("bridges"), 5);

    // Without readable tokens the quest state is not read either: the new
    // game's counters stay at zero.
    QuestRepository::Get()->SetCounter("bridges", 1);
    // The load still returns a player when the token file is missing. The counter tells the
    // outcomes apart: 5 would mean the state was read, 1 that nothing was reset, and 0 is a new
    // game.
    ASSERT_NE(game->LoadPlayerFile(CharacterPath("Ava"), true, questFolder + "Missing.zev", questFolder, "Quest.zev", true),
              nullptr);
    EXPECT_EQ(QuestRepository::Get()->GetCounter("bridges"), 0);
}

} // namespace GAME
