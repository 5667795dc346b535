#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/FileAtomic.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Math/Rand15.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Quests/QuestSaveFiles.h"
#include "Game/Rules/GameEngine.h"
#include "SaveGameFixture.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {

// The crash: the named file's replacement stops after the given step, and
// nothing runs after it.
struct CrashPlan
{
    std::string path;
    int step = 0;
    bool crashed = false;
};
CrashPlan gPlan;

int CrashAt(const std::string& path)
{
    if (gPlan.crashed)
        return -1;
    if (path != gPlan.path)
        return 0;
    gPlan.crashed = true;
    return gPlan.step;
}

// The file as the next reader sees it: the atomic reader first completes a
// replacement that was cut short.
std::vector<uint8_t> BytesAfterRepair(const std::string& path)
{
    { IOAtomicRead repair(path.c_str(), IOStream::IOStreamTypeDiskPath, 0); }
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

} // namespace

// Saves run through the entry operations: an engine brought up with a world
// whose map file is the campaign's.
class SaveCrashTest : public SaveGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SaveGameFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        // The engine brought up its own database: the hero records go in again.
        ASSERT_TRUE(SaveFolderFixture::InstallPlayerRecords(sessionArchive));
        gEngine->GetWorld()->SetFileName(kMap);
        player = NewPlayer(u"Ava");
        ASSERT_NE(player, nullptr);
        gGameEngine->SetPlayer(player);
    }
    void TearDown() override
    {
        gGameEngine->SetPlayer(nullptr);
        SaveGameFixture::TearDown();
    }

    bool Save(bool backup) { return backup ? game->BackupGame() : game->SaveGame(); }
    std::string Folder(bool backup) const { return Game::GetCharacterFolder("Ava", true) + (backup ? "Backup/" : ""); }
    std::string MapFile(bool backup) const { return Folder(backup) + "Levels_World_World01.map/Normal/map.dat"; }

    Player* player = nullptr;
    DatabaseArchive sessionArchive;
};

TEST_F(SaveCrashTest, ASaveStoppedAfterAnyStepLosesNothing)
{
    Region region(ABBox(Vec3(), Vec3(10.0f, 10.0f, 10.0f)));
    for (const bool backup : {false, true}) {
        for (const bool characterFile : {true, false}) {
            for (int step = 1; step <= FileAtomic::kStepCount; ++step) {
                SCOPED_TRACE(std::string(backup ? "backup " : "") + (characterFile ? "Player.chr" : "map.dat") +
                             " step " + std::to_string(step));
                const std::string chr = Folder(backup) + "Player.chr";
                const std::string map = MapFile(backup);
                // The previous save, whole.
                player->SetSpawnPoint(WorldCoords());
                player->AddMoney(1);
                ASSERT_TRUE(Save(backup));
                const std::vector<uint8_t> oldChr = BytesAfterRepair(chr);
                const std::vector<uint8_t> oldMap = BytesAfterRepair(map);

                // The next one differs in both files, and stops.
                player->IncrementCharLevel();
                player->SetSpawnPoint(WorldCoords(&region, Coords()));
                gPlan = CrashPlan{characterFile ? chr : map, step, false};
                IOAtomicWrite::SetStopHook(&CrashAt);
                Save(backup);
                IOAtomicWrite::SetStopHook(nullptr);
                ASSERT_TRUE(gPlan.crashed);

                // The next load finds one whole character, and it is Ava.
                const std::vector<uint8_t> chrAfter = BytesAfterRepair(chr);
                const std::vector<uint8_t> mapAfter = BytesAfterRepair(map);
                Player* loaded = Load(chr);
                ASSERT_NE(loaded, nullptr);
                EXPECT_EQ(loaded->GetPlayerName(), u"Ava");
                EXPECT_EQ(loaded->GetUniqueSaveId(), player->GetUniqueSaveId());

                // The same save run whole gives the new bytes.
                ASSERT_TRUE(Save(backup));
                const std::vector<uint8_t> newChr = BytesAfterRepair(chr);
                const std::vector<uint8_t> newMap = BytesAfterRepair(map);
                ASSERT_NE(oldChr, newChr);
                ASSERT_NE(oldMap, newMap);
                EXPECT_TRUE(chrAfter == oldChr || chrAfter == newChr);
                EXPECT_TRUE(mapAfter == oldMap || mapAfter == newMap);
                // The map file is replaced after the character file, never
                // before it.
                if (chrAfter == oldChr) {
                    EXPECT_EQ(mapAfter, oldMap);
                }
            }
        }
    }
}

TEST_F(SaveCrashTest, AStopBetweenTheTwoFilesKeepsANewCharacterBesideTheOldWorldState)
{
    ASSERT_TRUE(game->SaveGame());
    const std::vector<uint8_t> oldMap = BytesAfterRepair(MapFile(false));
    player->IncrementCharLevel();
    gPlan = CrashPlan{MapFile(false), -1, false};
    IOAtomicWrite::SetStopHook(&CrashAt);
    EXPECT_FALSE(game->SaveGame());
    IOAtomicWrite::SetStopHook(nullptr);
    ASSERT_TRUE(gPlan.crashed);

    Player* loaded = Load(Folder(false) + "Player.chr");
    ASSERT_NE(loaded, nullptr);
    // The character file already holds the new level.
    EXPECT_EQ(loaded->GetCharLevel(), 2u);
    EXPECT_EQ(BytesAfterRepair(MapFile(false)), oldMap);
    std::vector<SaveEntry> list;
    game->ListCharacters(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mapPath, kMap);
}

// The first save of each file stopped at every step: the file is missing
// until the new content is whole on the disk (step 5 of the atomic writer;
// the quest files, written beside and renamed, only once renamed) and whole
// from there on, never empty, and the next save writes it.
TEST_F(SaveCrashTest, AFirstSaveStoppedGivesNoneOrTheNewFileWhole)
{
    const std::string chr = Folder(false) + "Player.chr";
    const std::string tokens = Folder(false) + "Levels_World_World01.map/Normal/QuestToken.zev";
    std::vector<int> atomicSteps;
    for (int step = 1; step <= FileAtomic::kStepCount; ++step)
        atomicSteps.push_back(step);
    // The quest files' stops: the file beside cut halfway, or whole but not renamed.
    const std::vector<int> questSteps = {1, 2};
    for (const std::string& file : {chr, MapFile(false), tokens}) {
        const bool questFile = file == tokens;
        for (int step : questFile ? questSteps : atomicSteps) {
            SCOPED_TRACE(file + " step " + std::to_string(step));
            Game::DeleteCharacter(u"Ava", true);
            if (file != chr) {
                ASSERT_TRUE(questFile ? game->SaveGame() : game->SaveCharacter(player, std::string(), "", GameDifficultyNormal));
            }
            gPlan = CrashPlan{file, step, false};
            if (questFile)
                QuestSaveFiles::SetStopHook(&CrashAt);
            else
                IOAtomicWrite::SetStopHook(&CrashAt);
            questFile ? game->SaveQuest(true) : game->SaveGame();
            QuestSaveFiles::SetStopHook(nullptr);
            IOAtomicWrite::SetStopHook(nullptr);
            ASSERT_TRUE(gPlan.crashed);

            const std::vector<uint8_t> after = BytesAfterRepair(file);
            EXPECT_EQ(!after.empty(), !questFile && step >= 5);
            if (after.empty()) {
                // No file at all, never an empty one beside the new content.
                EXPECT_FALSE(fs::exists(file));
            }
            Player* loaded = Load(chr);
            std::vector<SaveEntry> list;
            game->ListCharacters(list);
            if (loaded == nullptr) {
                EXPECT_TRUE(list.empty());
            } else {
                EXPECT_EQ(loaded->GetPlayerName(), u"Ava");
            }

            // The next save writes the same bytes a stop after step 6 left.
            ASSERT_TRUE(questFile ? game->SaveQuest(true) : game->SaveGame());
            const std::vector<uint8_t> whole = BytesAfterRepair(file);
            ASSERT_FALSE(whole.empty());
            if (!after.empty()) {
                EXPECT_EQ(after, whole);
            }
            ASSERT_NE(Load(chr), nullptr);
            game->ListCharacters(list);
            EXPECT_FALSE(list.empty());
        }
    }
}

TEST_F(SaveGameFixture, ASaveLoopKilledAtRandomMomentsAlwaysLeavesAWholeCharacter)
{
    Player* player = NewPlayer(u"Ava");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(game->SaveCharacter(player, kMap, "", GameDifficultyNormal));
    const UniqueId id = player->GetUniqueSaveId();
    const std::string chr = CharacterPath("Ava");
    SeedRand15(20261214);

    for (int kill = 0; kill < 50; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves without end, each a little different, until killed.
            ::close(ready[0]);
            bool first = true;
            for (;;) {
                player->AddMoney(1);
                game->SaveCharacter(player, kMap, "", GameDifficultyNormal);
                if (first) {
                    const char byte = 1;
                    [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
                    first = false;
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        const ssize_t started = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        if (started == 1)
            ::usleep(static_cast<useconds_t>(Rand15() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(started, 1);

        Player* loaded = Load(chr);
        ASSERT_NE(loaded, nullptr) << "kill " << kill;
        EXPECT_EQ(loaded->GetPlayerName(), u"Ava");
        EXPECT_EQ(loaded->GetUniqueSaveId(), id);
        // Whole: the closing signature covers every byte before it.
        const std::vector<uint8_t> bytes = ReadBytes(chr);
        IOStreamRead reader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                            static_cast<int>(bytes.size()));
        UniqueId readId;
        std::string classText, classTag;
        unsigned level = 0;
        ASSERT_TRUE(Game::ReadPlayerHeader(reader, readId, classText, classTag, level));
        Player body;
        body.StreamProperties(&reader);
        const uint32_t signedLength = reader.GetPosition();
        std::string description;
        reader.StreamPropertyEx("description", description);
        unsigned digestLength = 0;
        const unsigned char* digest = gEngine->AuthenticateBuffer(bytes.data(), signedLength, &digestLength);
        EXPECT_EQ(description, std::string(reinterpret_cast<const char*>(digest), digestLength)) << "kill " << kill;
    }
}

} // namespace GAME
