// The play menu's custom maps panel over maps on disk: which maps are
// listed and accepted, what choosing one writes into the game information,
// Next refusing a map made for the base game, and when the panel exists.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/World/World.h"
#include "Main/Menus/MenuPlayMenu.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuListBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "PlayMenuSaveFixture.h"
#include "Writers/MapFileWriter.h"

namespace GAME {
namespace {

// Writes small map files into mod folders, opens the play menu in custom mode over them and acts
// on it as a player would. Open() builds the screen around a recording host, Choose() and button
// events drive it, and the tests then read the host's game information and the states it was asked
// for. Maps and the character must be on disk before Open(), because the list is read then; a
// later map shows up after a rebuild. Next's visibility is checked after a Frame().
class CustomMapListTest : public PlayMenuSaveFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function alone; this wrapper stops
        // here as well.
        ASSERT_NO_FATAL_FAILURE(PlayMenuSaveFixture::SetUp());
        // The character goes into the custom mode's folder, so a hidden Next button can't be put
        // down to a missing character.
        Write("Ava", false);
    }
    static std::string ResourceFolder(const std::string& mod)
    {
        // The path ends in a slash, so callers can append a map's relative path directly.
        return Game::GetMyGamesFolder() + "CustomMaps/" + mod + "/Resources/";
    }
    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // Maps may lie in subfolders such as Levels, which have to exist before the stream can
        // create the file.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteMap(const std::string& mod, const std::string& path, int version, const char* magic = "MAP")
    {
        // The version is narrowed to a signed byte, so it has to stay between -128 and 127.
        WriteFile(ResourceFolder(mod) + path, MapFileWriter(static_cast<int8_t>(version)).Build(-1, magic));
    }
    MenuPlayMenu& Open(int role = 0)
    {
        host.choices.networkRole = role;
        // This replaces any earlier screen, so a reference from a previous Open() is no longer
        // valid.
        screen = std::make_unique<MenuPlayMenu>(nullptr, nullptr, host, MenuPlayMenu::kModeCustom);
        // The state file read on opening sets the role; the test's wins.
        host.choices.networkRole = role;
        screen->Refresh();
        return *screen;
    }
    // Gives -1 both when no row matches and when there is no list, as in the join role.
    int RowOf(const std::u16string& text) const
    {
        MenuListBox* list = screen->GetMapList();
        for (int row = 0; list != nullptr && row < list->GetNumRows(); ++row)
            if (list->GetCellText(row, 0) == text)
                return row;
        return -1;
    }
    // What a click on a row does.
    void Choose(int row)
    {
        // The row is set first, since the handler called next is passed the list and not a row
        // number.
        screen->GetMapList()->SetSelectedRow(row);
        screen->OnListBoxEvent(screen->GetMapList());
    }
    void Frame()
    {
        screen->Update();
        screen->Render(nullptr);
    }

    // Members are destroyed in reverse order, so the host, which the screen was built with,
    // outlives it and has to stay declared first.
    RecordingPlayMenuHost host;
    std::unique_ptr<MenuPlayMenu> screen;
};

TEST_F(CustomMapListTest, MapsAreListedAndOnlyThoseMadeForThisProgramAccepted)
{
    // The cases are placed around this number: one above it is accepted, while the number itself
    // and one below are refused. A right version with the wrong signature is refused too.
    const int base = World::GetKV1MapFileVersionNumber();
    struct Case {
        const char* mod;
        const char* file;  // under Resources; null: no file at all
        int version;
        const char* magic;
        const char16_t* row;
        bool valid;
    };
    const Case cases[] = {
        {"Newer", "Levels/Newer.map", base + 1, "MAP", u"Newer ~ Newer.map", true},
        {"Equal", "Levels/Equal.map", base, "MAP", u"Equal ~ Equal.map", false},
        {"Older", "Older.map", base - 1, "MAP", u"Older ~ Older.map", false},
        {"Forged", "Levels/Forged.map", base + 1, "PAM", u"Forged ~ Forged.map", false},
        // Without a map file the folder plays the campaign's map, which this
        // program can open only through its own data: accepted.
        {"Bare", nullptr, 0, "", u"Bare ~ World01.map", true},
    };
    for (const Case& c : cases) {
        if (c.file != nullptr)
            WriteMap(c.mod, c.file, c.version, c.magic);
        else
            std::filesystem::create_directories(ResourceFolder(c.mod));
    }
    // A file too short to hold the signature is refused too.
    WriteFile(ResourceFolder("Short") + "Short.map", {'M', 'A'});

    MenuPlayMenu& menu = Open();
    ASSERT_NE(menu.GetCustomMapsPanel(), nullptr);
    // The five cases and the short file: refused maps are listed like the others, and validity is
    // decided when a row is chosen.
    ASSERT_EQ(menu.GetMapList()->GetNumRows(), 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        const int row = RowOf(c.row);
        ASSERT_GE(row, 0);
        Choose(row);
        EXPECT_EQ(menu.IsSelectedCustomMapValid(), c.valid);
        const std::string map = c.file != nullptr ? c.file : "Levels/World/World01.map";
        EXPECT_EQ(host.info.GetModName(), c.mod);
        EXPECT_EQ(host.info.GetLevelName(), map);
        EXPECT_EQ(host.info.GetLocalMapPath(), ResourceFolder(c.mod) + map);
        const std::u16string row16(c.row);
        // The separator is three characters long. In "Newer ~ Newer.map" it is found at 5, so the
        // name starts at 8.
        EXPECT_EQ(menu.GetMapNameBox()->GetText(), row16.substr(row16.find(u" ~ ") + 3));
        EXPECT_FALSE(menu.GetMapNameBox()->IsEnabled());

        // Next: a refused map stays with a message; an accepted one starts.
        host.states.clear();
        Frame();
        ASSERT_TRUE(menu.GetNextButton()->IsVisible());
        menu.OnButtonEvent(menu.GetNextButton());
        // An accepted map asks for exactly one state, and a refused one for none.
        EXPECT_EQ(host.states, c.valid ? std::vector<int>{8} : std::vector<int>{});
        EXPECT_EQ(menu.GetQueuedMessage(), c.valid ? "" : "xtagKV1ModInvalid");
        // The message would otherwise stay queued and fail the next accepted map's check.
        menu.QueueMessage(nullptr);
    }
    Choose(RowOf(u"Short ~ Short.map"));
    EXPECT_FALSE(menu.IsSelectedCustomMapValid());
}

TEST_F(CustomMapListTest, ThePanelIsThereForSinglePlayerAndHostingOnly)
{
    WriteMap("Newer", "Levels/Newer.map", World::GetKV1MapFileVersionNumber() + 1);
    struct Case {
        const char* what;
        int role;
        bool panel;
    };
    const Case cases[] = {{"single player", 0, true}, {"join", 1, false}, {"host", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPlayMenu& menu = Open(c.role);
        EXPECT_EQ(menu.GetCustomMapsPanel() != nullptr, c.panel);
        if (c.panel) {
            EXPECT_EQ(menu.GetMapList()->GetNumRows(), 1);
            EXPECT_FLOAT_EQ(menu.GetCustomMapsPanel()->GetPosition().y, 426.0f);
        }
        screen.reset();
    }

    // Switching to join and back rebuilds the list from disk.
    MenuPlayMenu& menu = Open(0);
    WriteMap("Later", "Later.map", World::GetKV1MapFileVersionNumber() + 1);
    menu.OnButtonEvent(menu.GetRoleToggle(1));
    EXPECT_EQ(menu.GetCustomMapsPanel(), nullptr);
    EXPECT_EQ(menu.GetMapList(), nullptr);
    EXPECT_TRUE(menu.GetCustomMapList().empty());
    menu.OnButtonEvent(menu.GetRoleToggle(2));
    ASSERT_NE(menu.GetMapList(), nullptr);
    EXPECT_EQ(menu.GetMapList()->GetNumRows(), 2);
}

TEST_F(CustomMapListTest, WithoutCustomMapsNextStaysHidden)
{
    // These are the two roles that have the panel, so the list box exists but is empty.
    for (int role : {0, 2}) {
        SCOPED_TRACE(role);
        MenuPlayMenu& menu = Open(role);
        ASSERT_NE(menu.GetMapList(), nullptr);
        EXPECT_EQ(menu.GetMapList()->GetNumRows(), 0);
        Frame();
        EXPECT_FALSE(menu.GetNextButton()->IsVisible());
        // The event is sent although the button is hidden, so the handler itself must refuse to
        // start without a map.
        menu.OnButtonEvent(menu.GetNextButton());
        EXPECT_TRUE(host.states.empty());
        screen.reset();
    }
}

} // namespace
} // namespace GAME
