/*
 * Checks the importer that brings characters from the base game's saves into ours, using two real
 * save trees in one temporary documents folder. FindCharacters fills four lists, indexed 0 and 1
 * for the base game's campaign and custom characters and 2 and 3 for ours; Import copies one
 * listed character under a chosen name, and ImportNext works through the base game's lists one
 * call at a time. The same import can run on a copy thread, and the later tests hold that thread
 * at a gate to see what the other calls do meanwhile. Results are read back from disk with
 * LoadedName and file checks.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Thread.h"
#include "Main/App/CharacterImporter.h"
#include "SaveGameFixture.h"
#include "Support/WaitUntil.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// The base game's saves beside ours, in the same documents folder.
class CharacterImporterTest : public SaveGameFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone, so it is checked
        // here before anything below uses folder or game.
        ASSERT_NO_FATAL_FAILURE(SaveGameFixture::SetUp());
        base = std::make_unique<SaveFolderFixture>(folder.Path("docs") + "/My Games/Kestrova/SaveData/");
        // The importer reaches the application as the program's menus do.
        gGame = game.get();
    }

    void TearDown() override
    {
        // Cleared before the base fixture takes the game down, so that the global does not outlive
        // the object it points to.
        gGame = nullptr;
        SaveGameFixture::TearDown();
    }

    // A base-game character with a world state at every difficulty it has
    // reached.
    void WriteBaseCharacter(const std::string& name, bool campaign)
    {
        SavedCharacter character;
        character.name = name;
        character.campaign = campaign;
        character.inMainQuest = campaign;
        base->WriteCharacter(character);
        SavedWorldState state;
        if (!campaign)
            state.modName = "DummyMod";
        base->WriteWorldState(character, state);
    }

    void WriteOurCharacter(const std::string& name)
    {
        SavedCharacter character;
        character.name = name;
        saves->WriteCharacter(character);
    }

    // Gives the file content without writing it, so a test can put it in a backup folder or in a
    // folder whose name disagrees with storedName.
    std::vector<uint8_t> CharacterBytes(const std::string& storedName, bool campaign = true) const
    {
        SavedCharacter character;
        character.name = storedName;
        character.campaign = campaign;
        character.inMainQuest = campaign;
        return SaveFolderFixture::CharacterBytes(character);
    }

    // The name and campaign flag of one of our characters; empty when it
    // does not load.
    std::u16string LoadedName(const std::string& name, bool campaign, bool* inMainQuest = nullptr)
    {
        Player* player = Load(CharacterPath(name, campaign), campaign);
        if (player == nullptr)
            return u"";
        if (inMainQuest != nullptr)
            *inMainQuest = player->IsInMainQuest();
        // The name is copied out because the player is destroyed on the next line. Destroying it
        // keeps the loaded players of one test from piling up in the ObjectManager.
        const std::u16string loaded = player->GetPlayerName();
        ObjectManager::Get()->DestroyObjectEx(player, __FILE__, __LINE__);
        return loaded;
    }

    std::unique_ptr<SaveFolderFixture> base;
};

TEST_F(CharacterImporterTest, ListsCharactersWhoseFileOrBackupReadsUnderTheirOwnName)
{
    // Before the first FindCharacters there are no lists at all: the total is 0, ImportNext
    // reports the end and GetList gives null rather than an empty list.
    CharacterImporter importer;
    EXPECT_EQ(importer.GetTotal(), 0);
    EXPECT_EQ(importer.ImportNext(), -1);
    EXPECT_EQ(importer.GetList(0), nullptr);

    WriteBaseCharacter("Ava", true);
    // A damaged file gives way to the backup copy, under either spelling.
    base->WriteBytes("Main/_Bo/Player.chr", {1, 2, 3});
    base->WriteBytes("Main/_Bo/Backup/Player.chr", CharacterBytes("Bo"));
    // Here the main file is missing altogether, not damaged, and the backup folder is spelt in
    // lower case; both must still lead to the backup.
    base->WriteBytes("Main/_Zoë/backup/Player.chr", CharacterBytes("Zoë"));
    // Skipped: a name that is not the folder's, a damaged file without a
    // backup, a folder without '_', a folder name that is not UTF-8, a link.
    base->WriteBytes("Main/_Dee/Player.chr", CharacterBytes("Eve"));
    base->WriteBytes("Main/_Fay/Player.chr", {0, 0, 0, 0});
    base->WriteBytes("Main/Gus/Player.chr", CharacterBytes("Gus"));
    base->WriteBytes("Main/_\xff/Player.chr", CharacterBytes("\xff"));
    // This name is valid UTF-8, but it holds a control character and is skipped as well.
    base->WriteBytes("Main/_Bad\x01/Player.chr", CharacterBytes("Bad\x01"));
    base->WriteBytes("elsewhere/_Hal/Player.chr", CharacterBytes("Hal"));
    // The link leads to a sound character whose name matches its folder, so being a link is the
    // one reason to skip it.
    fs::create_directory_symlink(base->GetSaveDataFolder() + "elsewhere/_Hal", base->GetSaveDataFolder() + "Main/_Hal");
    WriteBaseCharacter("Ivy", false);
    WriteOurCharacter("Jon");

    importer.FindCharacters();
    ASSERT_NE(importer.GetList(3), nullptr);
    // The lists come in name order, and names and folderNames run in parallel: entry i of one
    // belongs to entry i of the other.
    EXPECT_EQ(importer.GetList(0)->names, (std::vector<std::u16string>{u"Ava", u"Bo", u"Zoë"}));
    EXPECT_EQ(importer.GetList(0)->folderNames, (std::vector<std::string>{"_Ava", "_Bo", "_Zoë"}));
    EXPECT_EQ(importer.GetList(1)->names, std::vector<std::u16string>{u"Ivy"});
    EXPECT_EQ(importer.GetList(2)->names, std::vector<std::u16string>{u"Jon"});
    EXPECT_TRUE(importer.GetList(3)->names.empty());
    // The total counts what can be imported: three base campaign characters and one custom one.
    // Jon is already ours and is left out.
    EXPECT_EQ(importer.GetTotal(), 4);
    // Index 3 has no characters, yet its folder must exist too; an index past 3 gives an empty
    // path.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(fs::is_directory(CharacterImporter::GetImportSaveFolder(index))) << index;
    EXPECT_EQ(CharacterImporter::GetImportSaveFolder(3), Game::GetSaveDataFolder() + "User/");
    EXPECT_EQ(CharacterImporter::GetImportSaveFolder(4), "");
}

TEST_F(CharacterImporterTest, ImportNextTakesCampaignThenCustomCharactersOneACall)
{
    WriteBaseCharacter("Ava", true);
    WriteBaseCharacter("Zoë", true);
    WriteBaseCharacter("Ivy", false);
    CharacterImporter importer;
    importer.FindCharacters();
    ASSERT_EQ(importer.GetTotal(), 3);

    // The result is the number still to import after this call, so three characters give 2, then
    // 1. The last one gives -1 and not 0, because 0 means that nothing is left but the copy thread
    // is still running.
    EXPECT_EQ(importer.ImportNext(), 2);
    EXPECT_EQ(importer.GetCurrentName(), u"Ava");
    EXPECT_EQ(importer.ImportNext(), 1);
    EXPECT_EQ(importer.GetCurrentName(), u"Zoë");
    // The call that imports the last one already reports the end.
    EXPECT_EQ(importer.ImportNext(), -1);
    EXPECT_EQ(importer.GetCurrentName(), u"Ivy");
    EXPECT_EQ(importer.ImportNext(), -1);

    bool inMainQuest = false;
    EXPECT_EQ(LoadedName("Ava", true, &inMainQuest), u"Ava");
    EXPECT_TRUE(inMainQuest);
    EXPECT_EQ(LoadedName("Zoë", true), u"Zoë");
    // The world state has to come along with the character file, here also under a folder name
    // outside ASCII.
    EXPECT_TRUE(fs::exists(Game::GetSaveDataFolder() + "Main/_Zoë/Levels_World_World01.map/Normal/map.dat"));
    // A custom character lands in our custom folder as a custom one.
    inMainQuest = true;
    // The flag was set to true just before, so the false expected below must have come from the
    // loaded character.
    EXPECT_EQ(LoadedName("Ivy", false, &inMainQuest), u"Ivy");
    EXPECT_FALSE(inMainQuest);
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_Ivy"));
    // The base game's saves are left as they were.
    EXPECT_TRUE(fs::exists(base->GetSaveDataFolder() + "Main/_Ava/Player.chr"));
}

TEST_F(CharacterImporterTest, ImportCopiesUnderTheNewNameAndRefusesWhatItCannotDoSafely)
{
    WriteBaseCharacter("Ava", true);
    WriteBaseCharacter("Ivy", false);
    WriteOurCharacter("Jon");
    CharacterImporter importer;
    EXPECT_FALSE(importer.Import(0, u"Ava", 2, u"Ava"));  // before FindCharacters
    importer.FindCharacters();

    struct Refused
    {
        int source;
        std::u16string name;
        int target;
        std::u16string newName;
    };
    // The first four rows are pairs of lists that may not be combined: campaign to custom, custom
    // to campaign, ours to the base game, and a list to itself. Among the names, 255 letters are
    // too long because the folder adds '_' in front, making 256 bytes where common file systems
    // allow 255 in one name. The last two rows have a list index out of range.
    const Refused refusals[] = {
        {0, u"Ava", 3, u"Ava"}, {1, u"Ivy", 2, u"Ivy"}, {2, u"Jon", 0, u"Jon"}, {0, u"Ava", 0, u"Ava"},
        {0, u"Bo", 2, u"Bo"},   // no such character
        {0, u"Ava", 2, u"Jon"},  // taken
        {0, u"Ava", 2, u""},     {0, u"Ava", 2, u"../x"}, {0, u"Ava", 2, u"a/b"}, {0, u"Ava", 2, u"a\\b"},
        {0, u"Ava", 2, u".."},   {0, u"Ava", 2, u"tab\there"}, {0, u"Ava", 2, std::u16string(255, u'x')},
        {-1, u"Ava", 2, u"Ava"}, {0, u"Ava", 4, u"Ava"},
    };
    const fs::path docs = folder.Path("docs");
    // Lists files and folders alike, so even an empty folder left by a refused import would show.
    // Sorting is needed because directory iteration has no fixed order.
    auto entries = [&] {
        std::vector<std::string> all;
        for (auto it = fs::recursive_directory_iterator(docs); it != fs::recursive_directory_iterator(); ++it)
            all.push_back(it->path().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = entries();
    for (const Refused& r : refusals)
        EXPECT_FALSE(importer.Import(r.source, r.name, r.target, r.newName)) << r.source << " " << r.target;
    EXPECT_EQ(entries(), before);
    // This path lies beside "docs", where the listing above would not notice a new entry.
    EXPECT_FALSE(fs::exists(folder.Path("x")));

    // A folder of that name that is not listed keeps what it holds.
    saves->WriteBytes("Main/_Stray/Player.chr", {9, 9});
    // The folder was made after FindCharacters, so the lists do not know the name and the refusal
    // has to come from looking at the disk.
    EXPECT_FALSE(importer.Import(0, u"Ava", 2, u"Stray"));
    EXPECT_EQ(ReadBytes(Game::GetSaveDataFolder() + "Main/_Stray/Player.chr"), (std::vector<uint8_t>{9, 9}));
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_Stray/Levels_World_World01.map"));

    EXPECT_TRUE(importer.Import(0, u"Ava", 2, u"Ava2"));
    EXPECT_EQ(LoadedName("Ava2", true), u"Ava2");
    EXPECT_TRUE(fs::exists(Game::GetSaveDataFolder() + "Main/_Ava2/Levels_World_World01.map/Normal/map.dat"));
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_Ava"));
    // Once there, the same copy is not made again.
    EXPECT_FALSE(importer.Import(0, u"Ava", 2, u"Ava2"));
    EXPECT_EQ(LoadedName("Ava2", true), u"Ava2");
}

// A character that does not load leaves no copy behind, so a later attempt
// (after the player mended the source) is not refused as taken.
TEST_F(CharacterImporterTest, AFailedImportTakesItsCopyAwayAndMayBeTriedAgain)
{
    SavedCharacter mod;
    mod.name = "Dan";
    mod.inMainQuest = false;  // a mod character in the campaign folder
    base->WriteCharacter(mod);
    CharacterImporter importer;
    importer.FindCharacters();
    // Listing does not look at the main-quest flag, so the character is counted here and fails
    // only when it is imported.
    ASSERT_EQ(importer.GetTotal(), 1);
    EXPECT_FALSE(importer.Import(0, u"Dan", 2, u"Dan"));
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_Dan"));

    // Writes over the same source file with a proper campaign character, standing for the player's
    // repair.
    WriteBaseCharacter("Dan", true);
    importer.FindCharacters();
    EXPECT_TRUE(importer.Import(0, u"Dan", 2, u"Dan"));
    EXPECT_EQ(LoadedName("Dan", true), u"Dan");
}

TEST_F(CharacterImporterTest, ACharacterListedFromItsBackupIsImportedFromIt)
{
    base->WriteBytes("Main/_Bo/Player.chr", {1, 2, 3});
    base->WriteBytes("Main/_Bo/Backup/Player.chr", CharacterBytes("Bo"));
    // A custom character known by its backup alone, so that both of the base game's lists are
    // covered.
    base->WriteBytes("User/_Cy/backup/Player.chr", CharacterBytes("Cy", false));
    CharacterImporter importer;
    importer.FindCharacters();
    ASSERT_EQ(importer.GetTotal(), 2);
    EXPECT_EQ(importer.ImportNext(), 1);
    EXPECT_EQ(importer.ImportNext(), -1);

    EXPECT_EQ(LoadedName("Bo", true), u"Bo");
    EXPECT_EQ(LoadedName("Cy", false), u"Cy");
    // The base game's damaged file stays as it was.
    EXPECT_EQ(ReadBytes(base->GetSaveDataFolder() + "Main/_Bo/Player.chr"), (std::vector<uint8_t>{1, 2, 3}));
}

// Holds the copy thread's import until released.
class GatedImporter : public CharacterImporter
{
public:
    Event gate;
    // Set by the copy thread and read by the test's thread, hence atomic. Once it is true the copy
    // thread has entered Import but has not yet copied anything.
    std::atomic<bool> waiting{false};
    // The thread that constructs the importer, which is the test's own; Import uses it to tell the
    // two callers apart.
    const std::thread::id creator = std::this_thread::get_id();

    // Only a call from another thread stops at the gate. Calls on the creating thread go straight
    // through, otherwise a test would block itself before it could signal the gate.
    bool Import(int source, const std::u16string& name, int target, const std::u16string& newName) override
    {
        if (std::this_thread::get_id() != creator) {
            waiting = true;
            gate.Wait();
        }
        return CharacterImporter::Import(source, name, target, newName);
    }
};

// Finds the thread by its registered name, which must match the importer's exactly. With a wrong
// name this would always be false, and the check after the destructor would pass without proving
// anything; the test that expects true while the thread is held guards against that.
bool IsCopyThreadRunning()
{
    for (const auto& [id, name] : GetNamedThreads())
        if (name == "Character Importer Copy Thread")
            return true;
    return false;
}

TEST_F(CharacterImporterTest, NothingIsImportedWhileTheCopyThreadRuns)
{
    WriteBaseCharacter("Ava", true);
    GatedImporter importer;
    importer.FindCharacters();
    EXPECT_TRUE(importer.IsImportThreadDone());
    ASSERT_TRUE(importer.StartImportThread(0, u"Ava", 2, u"Copy"));
    // Starting the thread does not mean it has reached Import yet; the checks below need it held
    // at the gate.
    ASSERT_TRUE(WaitUntil([&] { return importer.waiting.load(); }));
    EXPECT_TRUE(IsCopyThreadRunning());
    EXPECT_FALSE(importer.IsImportThreadDone());
    EXPECT_FALSE(importer.StartImportThread(0, u"Ava", 2, u"Other"));

    // One still to import, and it waits for the thread.
    EXPECT_EQ(importer.ImportNext(), 1);
    EXPECT_FALSE(fs::exists(Game::GetSaveDataFolder() + "Main/_Ava"));

    importer.gate.SetSignaled();
    // The thread must be done before the importer goes out of scope. The gate belongs to the
    // derived class and is destroyed before the base destructor gets to wait for the thread. The
    // result is also read only after this point.
    ASSERT_TRUE(WaitUntil([&] { return importer.IsImportThreadDone(); }));
    EXPECT_TRUE(importer.GetImportThreadResult());
    EXPECT_EQ(LoadedName("Copy", true), u"Copy");

    // With the thread finished, this call imports Ava and, as she was the last, reports the end at
    // once.
    EXPECT_EQ(importer.ImportNext(), -1);
    EXPECT_EQ(LoadedName("Ava", true), u"Ava");
    // The thread had finished, so the name is cleared.
    EXPECT_EQ(importer.GetCurrentName(), u"");
}

TEST_F(CharacterImporterTest, ZeroWhileTheThreadRunsAfterTheLastImport)
{
    GatedImporter importer;
    // Called before Ava is written, so the lists stay empty and ImportNext has nothing of its own
    // to do.
    importer.FindCharacters();
    WriteBaseCharacter("Ava", true);
    ASSERT_TRUE(importer.StartImportThread(0, u"Ava", 2, u"Copy"));
    ASSERT_TRUE(WaitUntil([&] { return importer.waiting.load(); }));
    // Nothing is left to import, but the held thread keeps the work from being over, so the answer
    // is 0. Once the thread is done the same call gives -1.
    EXPECT_EQ(importer.ImportNext(), 0);
    importer.gate.SetSignaled();
    ASSERT_TRUE(WaitUntil([&] { return importer.IsImportThreadDone(); }));
    // Listed after FindCharacters only: the thread's import fails.
    EXPECT_FALSE(importer.GetImportThreadResult());
    EXPECT_EQ(importer.ImportNext(), -1);
}

TEST_F(CharacterImporterTest, TheDestructorWaitsForTheCopyThread)
{
    WriteBaseCharacter("Ava", true);
    {
        // A plain importer and not the gated one: nobody would open the gate here, and the
        // destructor would wait forever.
        CharacterImporter importer;
        importer.FindCharacters();
        ASSERT_TRUE(importer.StartImportThread(0, u"Ava", 2, u"Copy"));
    }
    // The destructor has to see the copy through, not abandon it: the thread is gone and the
    // character loads complete.
    EXPECT_FALSE(IsCopyThreadRunning());
    EXPECT_EQ(LoadedName("Copy", true), u"Copy");
}

} // namespace
} // namespace GAME
