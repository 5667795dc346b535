/*
 * Tests a widget that rolls loot tables and writes the names of the resulting items to one text
 * file per language. The fixture builds a small database archive and two sets of texts, and each
 * of its tests writes this data before calling Initialize. A started widget sits in the engine's
 * display and is stepped through Update until it is done. It is expected to leave the display by
 * itself and to put the earlier language back.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/App/WidgetLocalizationTest.h"
#include "Support/EngineFixture.h"
#include "Support/Game/LootDoubles.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

struct RecordSpec
{
    std::string path;
    std::string tableText; // the class the record table names
    std::string className; // the record's "Class"
    // Each roll is split by semicolons: first the item's record, then the prefix's, which may be
    // empty.
    std::vector<std::string> rolls;
    std::string description;
};

// Two loot tables of each kind (one of them not a loot table at all), items
// and a prefix; English and French texts with colour codes and braces.
class LocalizationWidgetTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        UseLootDoubles();
        // Starts at a value other than the 0 expected later, so that the check proves a table was
        // really rolled.
        TestLootTable::lastParentLevel = -1;
    }

    void TearDown() override
    {
        // A test that stops early can leave the widget in the engine, so it is taken out before it
        // is destroyed, and both happen before the base class tears down.
        if (widget != nullptr && !widget->IsDone())
            engine->RemoveWidget(widget.get());
        widget.reset();
        EngineFixture::TearDown();
    }

    // Without tables the three loot records are dropped and the items and the prefix stay. Without
    // the archive no database.arz is written, though the text files still are.
    void WriteData(bool withArchive = true, bool withTables = true)
    {
        // The fixed table repeats its sword roll to try duplicates, and SHIELD.dbr is in capitals
        // to show that case does not matter in record names. notatable.dbr is listed as a loot
        // table but has an item's class, so it must add no line to the output.
        const std::vector<RecordSpec> records = {
            {"records\\loot\\fixed.dbr", "LootItemTable_FixedWeight", "TestLootTable",
             {"records\\items\\sword.dbr;records\\prefix\\rusty.dbr;",
              "records\\items\\sword.dbr;records\\prefix\\rusty.dbr;", "records\\items\\shield.dbr;;",
              "records\\items\\blank.dbr;;"},
             ""},
            {"records\\loot\\notatable.dbr", "LootItemTable_FixedWeight", "TestLootItem", {}, "tagShield"},
            {"records\\loot\\dynamic.dbr", "LootItemTable_DynWeight", "TestLootTable",
             {"records\\items\\sword.dbr;records\\prefix\\rusty.dbr;", "records\\items\\SHIELD.dbr;;"},
             ""},
            {"records\\items\\sword.dbr", "Record", "TestLootItem", {}, "tagSword"},
            {"records\\items\\shield.dbr", "Record", "TestLootItem", {}, "tagShield"},
            {"records\\items\\blank.dbr", "Record", "TestLootItem", {}, "tagBlank"},
            {"records\\prefix\\rusty.dbr", "Record", "", {}, "tagRusty"},
        };
        ArzWriter writer;
        for (const RecordSpec& spec : records) {
            if (!withTables && spec.tableText != "Record")
                continue;
            ArzRecord record(writer);
            if (!spec.className.empty())
                record.Strings("Class", {spec.className});
            if (!spec.rolls.empty())
                record.Strings("rolls", spec.rolls);
            record.Strings("description", {spec.description});
            writer.AddRecord(spec.path, record.GetBytes(), spec.tableText);
        }
        if (withArchive)
            folder.WriteFile("data/database.arz", writer.Build());
        folder.WriteFile("data/Text_EN/xDialog.txt", "tagSword={Sword}\ntagRusty=^rRusty\ntagShield= ^wShield\n"
                                                     "tagBlank=^y\n");
        folder.WriteFile("data/Text_FR/xDialog.txt", "tagSword=Ep^we\ntagRusty=^rRouillee\ntagShield=Bouclier\n"
                                                     "tagBlank=^y\n");
    }

    // Runs the widget until it has taken itself away (a bounded number of
    // steps).
    void RunToEnd()
    {
        // The bound turns a widget that never finishes into a failed check instead of a hang.
        for (int step = 0; step < 100 && !widget->IsDone(); ++step)
            widget->Update();
        ASSERT_TRUE(widget->IsDone());
    }

    bool InDisplay() const
    {
        for (int i = 0; i < engine->GetDisplay().GetNumWidgets(); ++i)
            if (engine->GetDisplay().GetWidget(i) == widget.get())
                return true;
        return false;
    }

    // Made together with the fixture, before SetUp runs, so the widget's constructor must not rely
    // on anything SetUp prepares.
    std::unique_ptr<WidgetLocalizationTest> widget = std::make_unique<WidgetLocalizationTest>();
};

} // namespace

// A caret goes together with the character after it, so "^^a" leaves "a", and a caret at the end
// goes alone. The leading blank is judged after the braces are gone: "{ }x" becomes " x" and then
// "x". Inner and trailing blanks stay.
TEST(WidgetLocalizationTestText, StripFormattingDropsCodesBracesAndALeadingBlank)
{
    const struct
    {
        std::u16string in, out;
    } cases[] = {
        {u"^rRusty {Sword}", u"Rusty Sword"},
        {u" ^wShield", u"Shield"},
        {u"^y", u""},
        {u"a^", u"a"},
        {u"{ }x", u"x"},
        {u"two  blanks ", u"two  blanks "},
        {u"^^a", u"a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetLocalizationTest::StripFormatting(c.in), c.out);
}

TEST_F(LocalizationWidgetTest, WritesEachTablesNamesOncePerLanguageAndRestoresTheLanguage)
{
    WriteData();
    Initialize();
    LocalizationManager* localization = LocalizationManager::Instance();
    localization->Load("English");
    const std::string output = folder.Path("names");

    ASSERT_TRUE(widget->Start(4, output, "", true));
    EXPECT_TRUE(InDisplay());
    RunToEnd();
    EXPECT_FALSE(InDisplay());
    EXPECT_EQ(localization->GetLanguageString(localization->GetCurrentLanguage()), "English");
    EXPECT_EQ(TestLootTable::lastParentLevel, 0);
    EXPECT_EQ(TestLootTable::lastAverageLevel, 0);

    // The fixed table: a name rolled twice is written once; the item without
    // a name is reported by its record. The dynamic table writes its names
    // again.
    EXPECT_EQ(folder.ReadText("names.English.txt"),
              "Rusty Sword\nShield\n---NO NAME GENERATED FOR--- records\\items\\blank.dbr\n"
              "Rusty Sword\nShield\n------End of Line------");
    // The four fixed rolls give three lines and the two dynamic ones give two, in the same order
    // as in English. The line for the nameless item shows its record path in both languages.
    EXPECT_EQ(folder.ReadText("names.French.txt"),
              "Rouillee Epe\nBouclier\n---NO NAME GENERATED FOR--- records\\items\\blank.dbr\n"
              "Rouillee Epe\nBouclier\n------End of Line------");
}

TEST_F(LocalizationWidgetTest, AFilterKeepsItemsWhoseRecordsHoldItInAnyCase)
{
    WriteData();
    Initialize();
    LocalizationManager::Instance()->Load("English");
    ASSERT_TRUE(widget->Start(4, folder.Path("names"), "ShIeLd", false));
    EXPECT_TRUE(widget->MatchesFilter("Records\\Items\\SHIELD.dbr"));
    EXPECT_FALSE(widget->MatchesFilter("records\\items\\sword.dbr"));
    RunToEnd();
    // One line comes from each table. The nameless item's record does not hold the filter text, so
    // its report is absent too.
    EXPECT_EQ(folder.ReadText("names.English.txt"), "Shield\nShield\n------End of Line------");
    EXPECT_TRUE(folder.ReadText("names.French.txt").empty());
}

TEST_F(LocalizationWidgetTest, AnOutputFileThatCannotBeOpenedSkipsItsLanguage)
{
    WriteData();
    Initialize();
    LocalizationManager::Instance()->Load("English");
    // The folder "missing" is never made, so neither language's file can be opened, yet the widget
    // must still run to its end.
    ASSERT_TRUE(widget->Start(4, folder.Path("missing/names"), "", true));
    RunToEnd();
    EXPECT_FALSE(InDisplay());
}

struct RefusalCase
{
    const char* name;
    bool archive;
    bool tables;
    const char* output;
};

class LocalizationWidgetRefusalTest : public LocalizationWidgetTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(LocalizationWidgetRefusalTest, RefusesToStart)
{
    const RefusalCase& c = GetParam();
    WriteData(c.archive, c.tables);
    Initialize();
    // An empty name is passed on as it is; joined to the folder it could become a usable path, and
    // the refusal would not be tried.
    const std::string output = *c.output != '\0' ? folder.Path(c.output) : std::string();
    EXPECT_FALSE(widget->Start(1, output, "", false));
    EXPECT_FALSE(InDisplay());
}

// Each case spoils one condition and keeps the other two good, so a refusal can be put down to
// that condition.
INSTANTIATE_TEST_SUITE_P(Cases, LocalizationWidgetRefusalTest,
                         ::testing::Values(RefusalCase{"NoOutputName", true, true, ""},
                                           RefusalCase{"RecordsFromLooseFilesOnly", false, true, "names"},
                                           RefusalCase{"NoLootTable", true, false, "names"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace GAME
