/*
 * Checks how LocalizationManager finds, decodes and reads its tag=text tables, and what it answers
 * about languages, encodings and time. The table tests write files under a temporary root, call
 * Attach to put the mod and base folders behind one FileSystem, then call Load and compare the
 * UTF-16 text that comes back through Text. The manager is a singleton, so the fixture destroys
 * and recreates it around a test. It is handed a bare pointer to the fixture's file system, which
 * therefore has to outlive it.
 */
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/FileSystem.h"
#include "Engine/Text/LocalizationManager.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

namespace fs = std::filesystem;

// UTF-16LE bytes with the FF FE mark.
std::string Utf16File(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        // Low byte first, so the file is little-endian whatever the host's byte order: U+20AC is
        // written as AC 20.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Language tables in a base-game folder and a mod folder, read through the file system.
class LocalizationManagerTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        fs::create_directories(root / "base");
        fs::create_directories(root / "mod");
        LocalizationManager::Destroy();
        manager = LocalizationManager::Instance();
    }

    void TearDown() override
    {
        // The manager goes first because it was given a raw pointer to the file system; in the
        // other order that pointer would dangle while the manager is torn down.
        LocalizationManager::Destroy();
        fileSystem.reset();
    }

    void Write(const std::string& subfolder, const std::string& name, const std::string& bytes)
    {
        fs::path path = root / subfolder / name;
        fs::create_directories(path.parent_path());
        // In text mode Windows would put a 0D before the 0A of a UTF-16 line end and shift the
        // bytes after it. The temporary stream closes with the statement, so the file is complete
        // on return.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Attaches the folders once every file is written.
    void Attach()
    {
        // A second call replaces the file system, which the fallback test does once per case.
        // Until SetFileSystem below runs, the manager still points at the old one, so nothing may
        // be loaded in between.
        fileSystem = std::make_unique<FileSystem>();
        ASSERT_TRUE(fileSystem->AddSource(FileSystem::PartitionMod, (root / "mod").string(), nullptr, false, false, false));
        ASSERT_TRUE(fileSystem->AddSource(FileSystem::PartitionBase, (root / "base").string(), nullptr, false, false, false));
        manager->SetFileSystem(fileSystem.get());
    }

    std::u16string Text(const char* tag) { return manager->Localize(tag); }

    std::unique_ptr<FileSystem> fileSystem;
    LocalizationManager* manager = nullptr;
};

TEST_F(LocalizationManagerTest, LoadsUtf16AndCodePageTablesOfTheLanguage)
{
    // One parsing rule per line: leading blanks do not belong to the tag, a // comment ends the
    // text but leaves the blank before it, an #ifdef DEVELOPER block is dropped, and the tag ends
    // at the first equals sign, so tagEquals gives a=b.
    Write("base", "Text_EN/xDialog.txt",
          Utf16File(u"tagWide=Zo\u00EB \u0416{x}\r\n"
                    u"  tagDup=first\r\n"
                    u"tagComment=kept // dropped\r\n"
                    u"#ifdef DEVELOPER\r\ntagHidden=no\r\n#endif\r\n"
                    u"a line without equals\r\n"
                    u"tagEquals=a=b\r\n"
                    u"tagBraces={}{a}}b{\r\n"
                    u"tag\u00E9\u20AC=wide tag\r\n"));
    Write("base", "Text_EN/UI.txt", "tagNarrow=\x80 \xE9{x}\ntagDup=second\n/* tagBlock=no */tagAfter=yes\n"
          "#ifndef DEVELOPER\ntagShown=yes\n#else\ntagElse=no\n#endif\n");
    Write("base", "Text_EN/Menu.txt", "\xFF\xFE");     // too short: skipped
    // Menu is read just before xMenu, so finding tagMenu also shows that the skipped file does not
    // stop the tables after it.
    Write("base", "Text_EN/xMenu.txt", Utf16File(u"tagMenu=menu"));
    Write("base", "Text_FR/xDialog.txt", Utf16File(u"tagWide=fran\u00E7ais"));
    Attach();

    manager->Load("English");
    EXPECT_EQ(0, manager->GetCurrentLanguage());
    EXPECT_TRUE(manager->IsEnglish());
    EXPECT_EQ(11, manager->GetNumLanguages());

    const struct
    {
        const char* tag;
        std::u16string expected;
    } cases[] = {
        {"tagWide", u"Zo\u00EB \u0416x"},          // braces dropped from UTF-16 text
        {"tagNarrow", u"\u20AC \u00E9{x}"},        // Windows-1252 text keeps them
        {"tagDup", u"first"},                      // the first table's text wins
        {"tagComment", u"kept "},
        {"tagEquals", u"a=b"},
        {"tagBraces", u"ab"},                      // every brace, wherever it stands
        {"tag\xE9\x80", u"wide tag"},              // a UTF-16 tag is looked up in Windows-1252
        {"tagAfter", u"yes"},
        {"tagShown", u"yes"},
        {"tagElse", u"Tag not found: tagElse"},
        {"tagMenu", u"menu"},
        {"tagHidden", u"Tag not found: tagHidden"},
        {"tagBlock", u"Tag not found: tagBlock"},
        {"a line without equals", u"Tag not found: a line without equals"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.tag)) << c.tag;

    // With tag errors off a missing tag is answered by the tag itself. The setting outlasts the
    // Load below, which is why tagMenu comes back bare there.
    manager->ShowTagErrors(false);
    EXPECT_EQ(u"tagNope", Text("tagNope"));
    EXPECT_EQ(u"", Text(nullptr));

    manager->Load("French");
    EXPECT_EQ(1, manager->GetCurrentLanguage());
    EXPECT_EQ(u"fran\u00E7ais", Text("tagWide"));
    EXPECT_EQ(u"tagMenu", Text("tagMenu")) << "switching language replaces the tables";
}

TEST_F(LocalizationManagerTest, ReadsAllTwentyTwoTablesInTheirOrder)
{
    const char* const tables[] = {
        "Dialog", "xDialog", "UI",     "xUI",     "Monsters", "xMonsters", "Menu", "xMenu",
        "CommonEquipment", "xCommonEquipment", "UniqueEquipment", "xUniqueEquipment",
        "Skills", "xSkills", "Quest",  "xQuest",  "Npc",      "xNpc",      "Install", "xInstall",
        "Tutorial", "xTutorial",
    };
    // Written in reverse, so the answer of the shared tag shows the reading order, not the
    // order of the folder listing.
    for (int i = 21; i >= 0; --i)
    {
        const std::string name = tables[i];
        const std::string text = "tag" + name + "=" + name + "\ntagShared=" + name + "\n";
        // Even positions hold the names without x and become Windows-1252, odd ones UTF-16.
        // Building the wide string from char iterators widens byte by byte, which is right for
        // ASCII only.
        Write("base", "Text_DE/" + name + ".txt", i % 2 == 0 ? text : Utf16File(std::u16string(text.begin(), text.end())));
    }
    Write("base", "Text_DE/Extra.txt", "tagExtra=extra\n");
    Attach();

    manager->Load("German");
    EXPECT_EQ(4, manager->GetCurrentLanguage());
    for (const char* table : tables)
    {
        const std::string name = table;
        EXPECT_EQ(std::u16string(name.begin(), name.end()), Text(("tag" + name).c_str())) << table;
    }
    EXPECT_EQ(u"Dialog", Text("tagShared")) << "the first table read keeps a shared tag";
    EXPECT_EQ(u"Tag not found: tagExtra", Text("tagExtra")) << "only the named tables are read";
}

TEST_F(LocalizationManagerTest, ModStringsComeFirstUntilTheNextLoad)
{
    // The mod text hides the base text and does not overwrite it: at the end of the test base
    // returns without a new Load. Within modStrings.txt the first line of a tag wins, as in the
    // language tables.
    Write("base", "Text_EN/xDialog.txt", Utf16File(u"tagShared=base\ntagBase=only base"));
    Write("mod", "Text/modStrings.txt", "tagShared=mod\ntagShared=mod again\n");
    Attach();

    manager->Load("English");
    EXPECT_EQ(u"base", Text("tagShared"));
    manager->LoadModStrings();
    EXPECT_EQ(u"mod", Text("tagShared"));
    EXPECT_EQ(u"only base", Text("tagBase"));

    manager->LoadModStrings();
    manager->Load("English");
    EXPECT_EQ(u"base", Text("tagShared"));

    // Reading the mod's strings again replaces them: a mod without the file has none.
    manager->LoadModStrings();
    EXPECT_EQ(u"mod", Text("tagShared"));
    fs::remove(root / "mod" / "Text" / "modStrings.txt");
    manager->LoadModStrings();
    EXPECT_EQ(u"base", Text("tagShared"));
}

// A second Load of the same language may be left out only while nothing has touched the
// tables since the first: any change in between must be read over again.
TEST_F(LocalizationManagerTest, HoldsALoadOnlyWhileItsTablesStandAsLoaded)
{
    Write("base", "Text_EN/xDialog.txt", Utf16File(u"tagBase=base"));
    Write("mod", "Text/modStrings.txt", "tagBase=mod\n");
    Attach();
    // Has no sources and serves only as a different address. It dies before TearDown runs, so a
    // case that hands it to the manager must set the fixture's file system back.
    FileSystem other;
    const struct
    {
        const char* what;
        std::function<void()> change;
        const char* asked;
        bool holds;
    } cases[] = {
        {"nothing since", [] {}, "English", true},
        {"another name asked", [] {}, "French", false},
        {"mod strings loaded", [&] { manager->LoadModStrings(); }, "English", false},
        {"a tag added", [&] { manager->AddTagToMap("tagMore=more", "test", false); }, "English", false},
        {"a wide tag added", [&] { manager->AddTagToMap(std::u16string(u"tagMore=more"), "test", false); }, "English",
         false},
        {"another file system between",
         [&] {
             // The pointer ends up as it was, yet the load no longer holds: the change in between
             // counts, not the final value. Setting the same pointer again, as in the last case,
             // is no change.
             manager->SetFileSystem(&other);
             manager->SetFileSystem(fileSystem.get());
         },
         "English", false},
        {"the same file system set again", [&] { manager->SetFileSystem(fileSystem.get()); }, "English", true},
    };
    EXPECT_FALSE(manager->HoldsLoadOf("English", fileSystem.get())) << "before any load";
    for (const auto& c : cases)
    {
        // A fresh Load has to make the answer true again after the previous case broke it, so the
        // cases do not depend on their order.
        manager->Load("English");
        EXPECT_TRUE(manager->HoldsLoadOf("English", fileSystem.get())) << c.what;
        c.change();
        EXPECT_EQ(c.holds, manager->HoldsLoadOf(c.asked, fileSystem.get())) << c.what;
        EXPECT_FALSE(manager->HoldsLoadOf(c.asked, &other)) << c.what << ": through another file system";
    }
    manager->Load("English");
    EXPECT_FALSE(manager->HoldsLoadOf("English", nullptr));
}

TEST_F(LocalizationManagerTest, FallsBackToTheFirstInstalledLanguage)
{
    const struct
    {
        const char* name;
        std::vector<const char*> installed;
        // Position in the manager's full language list. For German with FR and PL installed it is
        // 1, since French at 1 comes before Polish at 10.
        int expectedIndex;
        // Follows the language name, not the index: Klingon ends at index 0 with the EN tables and
        // still is not English.
        bool english;
        const char* loadedCode; // whose tables were read; null: none
    } cases[] = {
        {"German", {"FR", "PL"}, 1, false, "FR"},
        {"English", {"FR", "EN"}, 0, true, "EN"},
        {"Klingon", {"EN"}, 0, false, "EN"}, // the unknown name stays the language name
        {"Polish", {"EN", "PL"}, 10, false, "PL"},
        {"German", {}, 4, false, nullptr},   // nothing installed: as asked
    };
    for (const auto& c : cases)
    {
        // Clears the previous case's languages. The folder is made again at once because the last
        // case writes no file that would create it, and Attach asserts that it can be added.
        fs::remove_all(root / "base");
        fs::create_directories(root / "base");
        for (const char* code : c.installed)
            Write("base", std::string("Text_") + code + "/xDialog.txt", std::string("tagCode=") + code);
        Attach();

        manager->Load(c.name);
        EXPECT_EQ(c.expectedIndex, manager->GetCurrentLanguage()) << c.name;
        EXPECT_EQ(c.english, manager->IsEnglish()) << c.name;
        std::string code = c.loadedCode != nullptr ? c.loadedCode : "";
        EXPECT_EQ(c.loadedCode != nullptr ? std::u16string(code.begin(), code.end()) : u"Tag not found: tagCode",
                  Text("tagCode"))
            << c.name;
    }
}

TEST_F(LocalizationManagerTest, AnswersLanguageFacts)
{
    // The tagLanguage numbers run one ahead of the indexes: 01, 02 and 09 belong to English 0,
    // French 1 and Russian 8. The literal is split after E7 because a hex escape would take in the
    // a of ais.
    Write("base", "Text_EN/xDialog.txt",
          "SimpleStringFormat=%s0\ntagLanguage01=English\ntagLanguage02=Fran\xE7" "ais\ntagLanguage09=Russian\n");
    Write("base", "Text_FR/xDialog.txt", "x=y");
    Write("base", "Text_RU/xDialog.txt", "x=y");
    Attach();

    EXPECT_FALSE(manager->IsLanguageSupported(0)) << "no language is known before the first load";
    manager->Load("Russian");
    EXPECT_EQ("Fonts/Arial_Russian.fnt", manager->GetSpecialFont());
    EXPECT_TRUE(manager->HasDialogForLanguage());
    manager->Load("English");
    EXPECT_EQ("", manager->GetSpecialFont());

    EXPECT_EQ("tagLanguage01", LocalizationManager::GetLanguageTag(0));
    EXPECT_EQ("tagLanguage19", LocalizationManager::GetLanguageTag(18));
    EXPECT_EQ(" ", LocalizationManager::GetFlagTextureName(5));
    EXPECT_EQ("ZIrad/Menu/Lobby/FlagUSA01.tex", LocalizationManager::GetFlagTextureName(0));
    EXPECT_EQ(" ", LocalizationManager::GetFlagTextureName(11));
    EXPECT_EQ("Czechoslovakian", manager->GetLanguageString(9));
    EXPECT_EQ("", manager->GetLanguageString(11));
    EXPECT_EQ(8, manager->GetLanguageNumber("Russian"));
    EXPECT_EQ(0, manager->GetLanguageNumber("Klingon"));

    EXPECT_TRUE(manager->IsLanguageSupported(8));
    EXPECT_FALSE(manager->IsLanguageSupported(4));
    EXPECT_FALSE(manager->IsLanguageSupported(11));
    EXPECT_FALSE(manager->IsLanguageSupported(-1));
    EXPECT_EQ(0, manager->GetCurrentLanguage()) << "the support test restores the current language";

    // Positions among the installed languages EN, FR, RU.
    EXPECT_EQ(1, manager->GetSupportedLanguageNumber("French"));
    // Only installed languages are counted, so Russian is 2 here though its own index is 8. German
    // is not installed and gives 0, the same as English.
    EXPECT_EQ(2, manager->GetSupportedLanguageNumber("Russian"));
    EXPECT_EQ(0, manager->GetSupportedLanguageNumber("German"));

    // A displayed name is matched against the tagLanguage texts and answered with the English
    // name; Deutsch matches none of them and falls back to English.
    EXPECT_EQ("French", manager->GetLanguageString(std::u16string(u"Fran\u00E7ais")));
    EXPECT_EQ("Russian", manager->GetLanguageString(std::u16string(u"Russian")));
    EXPECT_EQ("English", manager->GetLanguageString(std::u16string(u"Deutsch")));
}

TEST_F(LocalizationManagerTest, ConvertsThroughWindows1252)
{
    const struct
    {
        std::u16string wide;
        std::string narrow;
    } roundTrips[] = {
        {u"plain", "plain"},
        {u"\u20AC\u201C\u0178\u00E9\u00FF", "\x80\x93\x9F\xE9\xFF"},
        {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"}, // unassigned bytes survive
        {u"", ""},
    };
    for (const auto& c : roundTrips)
    {
        EXPECT_EQ(c.narrow, manager->ToChar(c.wide));
        EXPECT_EQ(c.wide, manager->ToWChar(c.narrow));
    }
    // One question mark per UTF-16 unit without a byte: the emoji is a surrogate pair and gives
    // two.
    EXPECT_EQ("?a??", manager->ToChar(std::u16string(u"\u0416a\U0001F600")));

    // Every byte comes back as itself, so no two bytes share a character.
    std::string allBytes;
    for (int byte = 1; byte < 256; ++byte)
        allBytes.push_back(static_cast<char>(byte));
    EXPECT_EQ(allBytes, manager->ToChar(manager->ToWChar(allBytes)));
    // The round trip would pass with any one-to-one mapping, Latin-1 included, so these characters
    // are checked by value.
    EXPECT_EQ(std::u16string(u"\u201A\u0192\u2026\u02C6\u0160\u0152\u017D\u2122\u0161\u0153\u017E"),
              manager->ToWChar("\x82\x83\x85\x88\x8A\x8C\x8E\x99\x9A\x9C\x9E"));

    char narrow[4] = {'x', 'x', 'x', 'x'};
    // Comparing two char pointers checks that the buffer itself is returned. Its size counts the
    // terminator, so three of the five letters fit into four bytes.
    EXPECT_EQ(narrow, manager->ToChar(u"\u00E9tage", narrow, sizeof(narrow)));
    EXPECT_EQ(std::string("\xE9ta"), std::string(narrow));
    manager->ToChar(nullptr, narrow, sizeof(narrow));
    EXPECT_EQ(std::string(), std::string(narrow));

    char16_t wide[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(wide, manager->ToWChar("\x80" "abc", wide, 3));
    EXPECT_EQ(std::u16string(u"\u20ACa"), std::u16string(wide));
}

TEST_F(LocalizationManagerTest, FormatsTheLocalTime)
{
    char16_t buffer[64];
    ASSERT_TRUE(manager->GetFormattedTime(buffer, 64));
    std::u16string time(buffer);
    std::string narrow(time.begin(), time.end());
    EXPECT_TRUE(std::regex_match(narrow, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << narrow;
    EXPECT_FALSE(manager->GetFormattedTime(buffer, 4));
    EXPECT_FALSE(manager->GetFormattedTime(nullptr, 64));
}

TEST_F(LocalizationManagerTest, WithoutFileSystemNothingLoads)
{
    manager->Load("English");
    EXPECT_EQ(0, manager->GetCurrentLanguage());
    EXPECT_EQ(u"Tag not found: tagAny", Text("tagAny"));
    LocalizationManager::Destroy();
    LocalizationManager* fresh = LocalizationManager::Instance();
    EXPECT_EQ(0, fresh->GetNumLanguages()) << "a new instance starts empty";
    // The fixture's pointer still refers to the destroyed instance, so it is replaced.
    manager = fresh;
}

} // namespace
} // namespace GAME
