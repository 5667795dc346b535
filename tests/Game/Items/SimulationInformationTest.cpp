#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/SimulationInformation.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ItemRecords.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// The drop tally of a level file and the file a designer reads, written into
// a folder of its own (the export writes into the working folder).
class SimulationInformationTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        items.All();
        items.Item("Records/Items/Cloak.dbr", "ArmorMisc_Clothing");
        items.Item("Records/Items/Potion.dbr", "OneShot_PotionHealth");
        items.Item("Records/Items/Trinket.dbr", "Item");
        Mount();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path(""));
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous);
        CharacterWorldTest::TearDown();
    }

    unsigned Make(const std::string& base, const std::string& prefix = "")
    {
        ItemReplicaInfo info;
        info.baseName = base;
        info.prefixName = prefix;
        info.seed = 1;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr) << base;
        return item != nullptr ? item->GetObjectId() : 0;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ItemRecords items{records};
    TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(SimulationInformationTest, EachLevelGetsItsFileWithOneLinePerKindOfItem)
{
    SimulationInformation information;
    information.SetCurrentLevelFile("Levels/World/a.lvl");
    for (const char* base : {ItemRecords::kSword, ItemRecords::kSword, "Records/Items/Cloak.dbr", ItemRecords::kRing,
                             "Records/Items/Potion.dbr", "Records/Items/Trinket.dbr"})
        information.AddItemInformation(Make(base));
    information.AddItemInformation(Make(ItemRecords::kSword, ItemRecords::kPrefix));
    // Nothing for no item.
    information.AddItemInformation(0);
    information.AddItemInformation(0x7ffffff);
    information.SetCurrentLevelFile("b.lvl");
    information.AddItemInformation(Make(ItemRecords::kHelm));
    EXPECT_TRUE(information.ExportInformation());

    // Armour (1) before weapons (2) before potions (3); the plain sword before the strong
    // one; clothing has no category; the trinket is of no tallied kind.
    EXPECT_EQ(Read("a.csv"), std::string("ARMOR: Rings,") + ItemRecords::kRing + " , , ,1\n"
                                     + "Records/Items/Cloak.dbr , , ,1\n"
                                     + "WEAPON: Swords," + ItemRecords::kSword + " , , ,2\n"
                                     + "WEAPON: Swords," + ItemRecords::kSword + " ," + ItemRecords::kPrefix + " , ,1\n"
                                     + "POTION,Records/Items/Potion.dbr , , ,1\n");
    EXPECT_EQ(Read("b.csv"), std::string("ARMOR: Helmets,") + ItemRecords::kHelm + " , , ,1\n");
    EXPECT_FALSE(std::filesystem::exists("Levels"));
}

// Only a plain name in the working folder is ever written, whatever the
// level name holds; a file that cannot be written is reported.
TEST_F(SimulationInformationTest, TheExportWritesPlainNamesHereAndReportsAFileItCannotWrite)
{
    struct Case
    {
        const char* level;
        const char* file;
    };
    for (const Case& c : {Case{"Levels/a.lvl", "a.csv"}, Case{"Levels\\World\\b.lvl", "b.csv"},
                          Case{"../../c.lvl", "c.csv"}, Case{"/tmp/d", "d.csv"}, Case{"e.f.lvl", "e.f.csv"}})
        EXPECT_EQ(SimulationInformation::GetExportFileName(c.level), c.file) << c.level;

    SimulationInformation information;
    information.SetCurrentLevelFile("Levels\\World\\b.lvl");
    information.AddItemInformation(Make(ItemRecords::kSword));
    information.SetCurrentLevelFile("blocked.lvl");
    information.AddItemInformation(Make(ItemRecords::kHelm));
    std::filesystem::create_directory("blocked.csv");
    EXPECT_FALSE(information.ExportInformation()) << "a folder stands where the file would go";
    EXPECT_EQ(Read("b.csv"), std::string("WEAPON: Swords,") + ItemRecords::kSword + " , , ,1\n")
            << "the other files are still written";
}

} // namespace
} // namespace GAME
