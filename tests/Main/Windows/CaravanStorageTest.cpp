/*
 * Tests the caravan stash on two levels: first the file format alone, with bytes made by a
 * separate writer, then the grid that saves the game's stash sack and loads it back. A file begins
 * with a check value over its body and carries the path it was written for, so both damage and a
 * foreign folder make it refused. Saving goes to a list of files, the primary and then the backup,
 * and loading tries them in that order. The later tests set user folders inside a temporary one,
 * fill the stash directly and compare it as rows of text before and after.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/Crc32.h"
#include "Engine/Files/FileAtomic.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Framework/Engine.h"
#include "Game/Items/OneShot.h"
#include "Main/App/Game.h"
#include "Main/Windows/CaravanStorageFile.h"
#include "Main/Windows/UICaravanInventory.h"
#include "Support/CaravanFileWriter.h"
#include "Support/Game/CarryingHero.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> CaravanTestRead(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, not an error, so callers see it as a
    // size of 0.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- The file alone ----

TEST(CaravanStorageFileTest, TheCheckValueIsTheUninvertedCrcOfTheBody)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    // The game's function and the test writer's own must give the same number, or the files made
    // here would be refused for their check value alone.
    EXPECT_EQ(Crc32(abc, 3), 0xCA6598D0u);
    EXPECT_EQ(CaravanFileWriter::Check(abc, 3), 0xCA6598D0u);

    // The game's file is the table's, byte for byte.
    CaravanFileWriter writer;
    writer.fileName = "/saves/_Ava/winsys.dxg";
    // The first number is the stack count and the last two are the column and row. The strings
    // begin with the base and prefix records, and the second number after them comes back as var1.
    writer.items = {{4, "Records/Test/Potion.dbr", "", "", "", "", 7, 0, 2.0f, 1.0f},
                    {0, "Records/Test/Pebble.dbr", "Records/Affix/Pre.dbr", "", "", "", 9, 3, 0.0f, 0.0f}};
    CaravanStorageContent content;
    ASSERT_TRUE(CaravanStorageFile::Parse(writer.File().data(), static_cast<uint32_t>(writer.File().size()),
                                          writer.fileName, content));
    // Reading and writing again must give the same bytes, so nothing in the file is lost or
    // reordered on the way.
    EXPECT_EQ(CaravanStorageFile::Encode(writer.fileName, content), writer.File());
    ASSERT_EQ(content.items.size(), 2u);
    // The writer was given no sack size, so 8 by 4 is its default.
    EXPECT_EQ(content.columns, 8);
    EXPECT_EQ(content.rows, 4);
    EXPECT_EQ(content.items[0].stackCount, 4);
    EXPECT_EQ(content.items[0].column, 2.0f);
    EXPECT_EQ(content.items[1].replica.prefixName, "Records/Affix/Pre.dbr");
    EXPECT_EQ(content.items[1].replica.var1, 3u);
}

TEST(CaravanStorageFileTest, DamagedOrForeignFilesAreRefused)
{
    const std::string path = "/saves/Main/_Ava/winsys.dxg";
    // One valid file to start from. Each variant below is a copy with a single field changed, so a
    // refusal can only come from that field.
    CaravanFileWriter good;
    good.fileName = path;
    good.items = {{0, "Records/Test/Pebble.dbr", "", "", "", "", 1, 0, 1.0f, 1.0f}};

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string loadPath;
        bool accepted;
    };
    CaravanFileWriter version3 = good;
    version3.version = 3;
    CaravanFileWriter noName = good;
    noName.writeFileName = false;
    CaravanFileWriter noColumns = good;
    noColumns.sackWidth = 0;
    CaravanFileWriter hugeRows = good;
    hugeRows.sackHeight = 100000;
    const std::vector<uint8_t> file = good.File();
    // Three bytes are too few for the check value, and four hold it with no body behind it. The
    // stored path is compared without regard to case or to the direction of slashes, and a file
    // that stores no path is accepted from any place.
    const std::vector<Case> cases = {
        {"as written", file, path, true},
        {"empty", {}, path, false},
        {"three bytes", {file.begin(), file.begin() + 3}, path, false},
        {"check value only", {file.begin(), file.begin() + 4}, path, false},
        {"body altered, old check value", good.AlteredFile(40, false), path, false},
        {"body altered, check value made anew", good.AlteredFile(good.Body().size() - 20, true), path, true},
        {"version 3", version3.File(), path, false},
        {"another character's folder", file, "/saves/Main/_Bo/winsys.dxg", false},
        {"the same path written otherwise", file, "\\SAVES\\main\\_ava\\WINSYS.DXG", true},
        {"no name: the path loaded from", noName.File(), "/anywhere/winsys.dxb", true},
        {"no columns", noColumns.File(), path, false},
        {"rows beyond any stash", hugeRows.File(), path, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaravanStorageContent content;
        EXPECT_EQ(CaravanStorageFile::Parse(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), c.loadPath, content),
                  c.accepted);
        if (!c.accepted) {
            // Nothing read before the refusal may be left in the content.
            EXPECT_TRUE(content.items.empty());
        }
    }
}

TEST(CaravanStorageFileTest, ItemsThatCannotBePlacedAreLeftOutAndCountsBeyondTheDataEnd)
{
    CaravanFileWriter writer;
    writer.fileName = "s";
    // The grid is 8 by 4, so column 7 with row 3 is the last cell and is kept. Column 8 is one too
    // far, -1 is before the first, and NaN is no position at all; each of these drops its own item
    // but not the file.
    writer.items = {{0, "Records/A.dbr", "", "", "", "", 0, 0, 7.0f, 3.0f},
                    {0, "Records/B.dbr", "", "", "", "", 0, 0, 8.0f, 0.0f},
                    {0, "Records/C.dbr", "", "", "", "", 0, 0, -1.0f, 0.0f},
                    {0, "Records/D.dbr", "", "", "", "", 0, 0, std::nanf(""), 0.0f}};
    // The count claims far more items than the four written. Parsing stops where the data ends and
    // still succeeds.
    writer.numItems = 2000000000;
    const std::vector<uint8_t> bytes = writer.File();
    CaravanStorageContent content;
    ASSERT_TRUE(CaravanStorageFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "s", content));
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_EQ(content.items[0].replica.baseName, "Records/A.dbr");
}

// ---- The grid over the game's sacks ----

// The carrying hero "Ava" with a caravan grid of 8 x 4 cells over the stash,
// its user folder in a folder of the test's own.
class CaravanStorageTest : public CarryingHeroTest
{
protected:
    // The record of the grid itself; one test also uses it as an example of a record that exists
    // but is no item.
    static constexpr const char* kGrid = "Records/Test/UI/CaravanGrid.dbr";

    void WriteRecords() override
    {
        // 256 by 128 pixels over 8 by 4 cells makes each cell 32 pixels square.
        records.Record(kGrid, {{"inventoryX", 10}, {"inventoryY", 20}, {"inventoryXSize", 256},
                               {"inventoryYSize", 128}});
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CarryingHeroTest::SetUp());
        // The name comes before GetStashFiles() because the character's folder is made from it:
        // "Ava" gives "_Ava".
        hero->SetPlayerName(u"Ava");
        grid.LoadFromRecord(kGrid);
        // The grid works on the game's own stash, not on a copy, so items the tests add to the
        // sack are what it saves.
        grid.SetSack(&gGameEngine->GetPlayerStash());
        grid.SetInGameUI(ui.get());
        files = UICaravanInventory::GetStashFiles();
        ASSERT_EQ(files.size(), 2u);
    }

    void TearDown() override
    {
        // The hook outlives a test. If an assertion left the test while it was set, saves in later
        // tests would be cut short too.
        IOAtomicWrite::SetStopHook(nullptr);
        // The items go before the base class takes the game down.
        grid.DestroyAllItems();
        CarryingHeroTest::TearDown();
    }

    InventorySack& Stash() { return gGameEngine->GetPlayerStash(); }

    // A stack of that many potions in the stash at the cell.
    uint32_t StashPotions(unsigned count, int column, int row)
    {
        auto* potion = ObjectManager::Get()->CreateObjectFromFile<OneShot_Potion>(kPotion);
        EXPECT_NE(potion, nullptr);
        if (potion == nullptr)
            return 0;
        // A potion counts what is stacked on top of it, so five potions are a count of 4. The
        // caller must ask for at least one, since 0 - 1 wraps round for an unsigned number.
        potion->SetStackCount(count - 1);
        EXPECT_TRUE(Stash().AddItem(Vec2(column * kCell, row * kCell), potion, true));
        return potion->GetObjectId();
    }
    // Returns 0 instead of an object id when the pebble could not be made; the failed expectation
    // has then been reported already.
    uint32_t StashPebble(int column, int row)
    {
        Item* pebble = ObjectManager::Get()->CreateObjectFromFile<Item>(kPebble);
        EXPECT_NE(pebble, nullptr);
        if (pebble == nullptr)
            return 0;
        EXPECT_TRUE(Stash().AddItem(Vec2(column * kCell, row * kCell), pebble, true));
        return pebble->GetObjectId();
    }
    // The stash as (record, stacked, cell) rows in map order.
    std::vector<std::string> StashRows()
    {
        std::vector<std::string> rows;
        // An id without a living item is shown as "?" instead of being skipped, so a stale entry
        // makes a comparison fail.
        for (const auto& [id, place] : Stash().GetInventory()) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            const auto* potion = DynamicCast<OneShot_Potion>(item);
            // A stack of five at pixel (64, 32) reads as the record name followed by " x5 @2,1":
            // the count on top plus one, and the position divided by the cell size. Anything that
            // is not a potion counts as one.
            rows.push_back(std::string(item != nullptr ? item->GetObjectName() : "?") + " x" +
                           std::to_string(potion != nullptr ? potion->GetNumberInStack() + 1 : 1) + " @" +
                           std::to_string(static_cast<int>(place.x / kCell)) + "," +
                           std::to_string(static_cast<int>(place.y / kCell)));
        }
        return rows;
    }

    // Has to be declared before the two environment settings, which take their paths from it.
    // Members are destroyed in reverse, so the environment is put back before the folder goes.
    TempFolder folder;
    ScopedEnvironment home{"HOME", folder.Path("home").c_str()};
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};
    UICaravanInventory grid;
    std::vector<std::string> files;
};

TEST_F(CaravanStorageTest, TheFilesLieInTheCharactersFolderAndTheSharedOne)
{
    EXPECT_EQ(files[0], Game::GetSaveDataFolder() + "Main/_Ava/winsys.dxg");
    EXPECT_EQ(files[1], Game::GetSaveDataFolder() + "Main/_Ava/winsys.dxb");
    EXPECT_EQ(UICaravanInventory::GetTransferFiles(),
              (std::vector<std::string>{Game::GetSaveDataFolder() + "Sys/winsys.dxg",
                                        Game::GetSaveDataFolder() + "Sys/winsys.dxb"}));
    // One area per mod; a mod name that would leave its folder has none.
    gEngine->GetGameInfo().SetModName(std::string("Isles"));
    // A mod name adds a folder of its own below Sys.
    EXPECT_EQ(UICaravanInventory::GetTransferFiles().front(), Game::GetSaveDataFolder() + "Sys/Isles/winsys.dxg");
    // With no file to name, the list is empty, and the character's own folder is not reached by
    // way of the shared one.
    gEngine->GetGameInfo().SetModName(std::string("../../Main/_Ava"));
    EXPECT_TRUE(UICaravanInventory::GetTransferFiles().empty());
    // Takes the mod name back, as the setting is held by the engine and not by this test.
    gEngine->GetGameInfo().SetModName(std::string());
}

TEST_F(CaravanStorageTest, AStackOfFiveIsOneRecordAndComesBackAsOneStack)
{
    StashPebble(0, 0);
    StashPotions(5, 2, 1);
    std::string failed;
    ASSERT_TRUE(grid.SaveStorage(files, failed)) << failed;

    const std::vector<uint8_t> bytes = CaravanTestRead(files[0]);
    CaravanStorageContent content;
    ASSERT_TRUE(CaravanStorageFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), files[0], content));
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_EQ(content.items[1].replica.baseName, kPotion);
    // The file also holds the count on top: 4 for five potions.
    EXPECT_EQ(content.items[1].stackCount, 4);
    EXPECT_EQ(content.items[1].column, 2.0f);
    EXPECT_EQ(content.items[1].row, 1.0f);
    // The backup holds the same items under its own name.
    EXPECT_EQ(CaravanTestRead(files[1]).size(), bytes.size());

    const std::vector<std::string> before = StashRows();
    EXPECT_TRUE(grid.Load(files[0]));
    // Loading replaces the contents. If it added to them, each row would appear twice.
    EXPECT_EQ(StashRows(), before);
    EXPECT_EQ(grid.GetRows(), 4u);
    EXPECT_EQ(grid.GetColumns(), 8u);
}

TEST_F(CaravanStorageTest, ADamagedPrimaryFileGivesWayToTheBackup)
{
    StashPebble(3, 2);
    std::string failed;
    ASSERT_TRUE(grid.SaveStorage(files, failed));
    std::vector<uint8_t> damaged = CaravanTestRead(files[0]);
    // Flips a single bit near the end of the body, enough for the check value no longer to match.
    damaged[damaged.size() - 8] ^= 0x10;
    ASSERT_TRUE(CaravanFileWriter::WriteTo(files[0], damaged));

    EXPECT_FALSE(grid.Load(files[0]));
    // A refused file leaves the stash empty, so the pebble that was in it is gone and the next
    // check can find it only through the backup.
    EXPECT_TRUE(Stash().GetInventory().empty());
    EXPECT_TRUE(grid.LoadStorage(files));
    EXPECT_EQ(StashRows(), (std::vector<std::string>{std::string(kPebble) + " x1 @3,2"}));
}

TEST_F(CaravanStorageTest, FilesCopiedToAnotherCharactersFolderLoadNothing)
{
    StashPebble(1, 1);
    std::string failed;
    ASSERT_TRUE(grid.SaveStorage(files, failed));
    const std::string other = Game::GetSaveDataFolder() + "Main/_Bo/";
    fs::create_directories(other);
    // The copies are whole and their check values match; what gives them away is the path stored
    // inside, which still names the first character's folder.
    for (const char* name : {"winsys.dxg", "winsys.dxb"})
        fs::copy_file(Game::GetSaveDataFolder() + "Main/_Ava/" + name, other + std::string(name));

    EXPECT_FALSE(grid.LoadStorage({other + "winsys.dxg", other + "winsys.dxb"}));
    EXPECT_TRUE(Stash().GetInventory().empty());
}

TEST_F(CaravanStorageTest, RecordsOfNoItemAreSkippedAndStacksKeepTheirLimit)
{
    CaravanFileWriter writer;
    writer.fileName = files[0];
    // Four cases: a record that is no item, a record that does not exist, a count on something
    // that does not stack, and a count far above the limit. The first two are dropped without
    // making the load fail.
    writer.items = {{0, "Records/Test/UI/CaravanGrid.dbr", "", "", "", "", 0, 0, 0.0f, 0.0f},
                    {0, "Records/Test/Missing.dbr", "", "", "", "", 0, 0, 1.0f, 0.0f},
                    {3, kPebble, "", "", "", "", 0, 0, 2.0f, 0.0f},
                    {1000000, kPotion, "", "", "", "", 0, 0, 3.0f, 0.0f}};
    // Nothing has been saved in this test, so the folder has to be made before the file can be
    // written.
    fs::create_directories(fs::path(files[0]).parent_path());
    ASSERT_TRUE(CaravanFileWriter::WriteTo(files[0], writer.File()));
    EXPECT_TRUE(grid.Load(files[0]));
    // A pebble is no stack; the potions stop at their kind's limit of ten,
    // which the sack keeps as two stacks of five.
    EXPECT_EQ(StashRows(), (std::vector<std::string>{std::string(kPebble) + " x1 @2,0",
                                                     std::string(kPotion) + " x5 @3,0",
                                                     std::string(kPotion) + " x5 @3,0"}));
}

TEST_F(CaravanStorageTest, ASaveCutShortAtAnyStepLeavesTheOldFileOrTheNew)
{
    StashPebble(0, 0);
    std::string failed;
    ASSERT_TRUE(grid.SaveStorage(files, failed));
    StashPebble(5, 3);
    // Rows hold no object ids, so they can be compared across loads, where items are made anew.
    const std::vector<std::string> newRows = StashRows();
    const std::vector<std::string> oldRows = {std::string(kPebble) + " x1 @0,0"};

    // Static, so the hook can read it without a capture.
    static int stopStep = 0;
    for (stopStep = 1; stopStep <= FileAtomic::kStepCount; ++stopStep) {
        SCOPED_TRACE(stopStep);
        // Both files from the old save, then one save stopped at the step.
        IOAtomicWrite::SetStopHook(nullptr);
        // The hook is off during this load and the refill, which bring back the same starting
        // point for each step: the old save on disk and one more pebble in the stash.
        ASSERT_TRUE(grid.Load(files[0]));
        ASSERT_EQ(StashRows(), oldRows);
        StashPebble(5, 3);
        IOAtomicWrite::SetStopHook([](const std::string&) { return stopStep; });
        const bool saved = grid.SaveStorage(files, failed);
        // Off again before the result is read and the next old save is written.
        IOAtomicWrite::SetStopHook(nullptr);
        // Two different thresholds. From step 5 the new file is in place, but the save reports
        // success only from step 6, so a stop at step 5 returns false although the new rows are
        // already on disk.
        EXPECT_EQ(saved, stopStep >= 6);
        // The next read finds one whole file: the new one once it was in place.
        EXPECT_TRUE(grid.Load(files[0]));
        EXPECT_EQ(StashRows(), stopStep >= 5 ? newRows : oldRows);
        // The backup has to be readable as well, whichever of the two states it holds.
        EXPECT_TRUE(grid.Load(files[1]));
        // Leave the old save behind for the next step.
        grid.DestroyAllItems();
        // Rebuilds the old contents and saves them to both files with the hook off, since the step
        // just tested may have left the new rows there.
        StashPebble(0, 0);
        ASSERT_TRUE(grid.SaveStorage(files, failed));
    }
}

} // namespace
} // namespace GAME
