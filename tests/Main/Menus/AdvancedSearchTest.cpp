// The advanced search: its file (golden bytes, short and odd files), the
// clause hidden rows add and the skip flag, what the boxes let through, and
// Search against Cancel.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JoinPanelFixture.h"
#include "Main/Menus/AdvancedSearchFile.h"
#include "Main/Menus/MenuAdvancedSearch.h"
#include "Main/Widgets/MenuButton.h"
#include "Main/Widgets/MenuEditBox.h"
#include "Main/Widgets/MenuToggleButton.h"
#include "Support/MenuStateFiles.h"

namespace GAME {
namespace {

// The size is two limits and twelve flags of four bytes each: 8 + 48 = 56. The expected bytes come
// from the test support's own plain fields, and parsing them back checks the other direction.
TEST(AdvancedSearchFileTest, TheFileIsFiftySixBytesOfLimitsAndHiddenFlags)
{
    AdvancedSearchSettings settings;
    settings.pingLimit = 150;
    settings.maxPlayersLimit = 4;
    settings.hidden[1] = true;
    // Row 11 is the last of the twelve, so an array or loop that stops one short would show up
    // here.
    settings.hidden[11] = true;
    AdvancedSearchFields golden;
    golden.pingLimit = 150;
    golden.maxPlayersLimit = 4;
    golden.hidden[1] = 1;
    golden.hidden[11] = 1;
    const std::vector<uint8_t> bytes = AdvancedSearchFile::Encode(settings);
    EXPECT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, MenuStateFiles::AdvancedSearchBytes(golden));

    AdvancedSearchSettings read;
    ASSERT_TRUE(AdvancedSearchFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), read));
    EXPECT_EQ(read.pingLimit, 150);
    EXPECT_EQ(read.maxPlayersLimit, 4);
    EXPECT_EQ(read.hidden, settings.hidden);
}

TEST(AdvancedSearchFileTest, ShortFilesKeepTheDefaultsAndOddValuesComeIntoRange)
{
    // The fields are turned into a full file first, which is then cut or lengthened to the given
    // size; the remaining members are what Parse should return and leave in the settings.
    struct Case {
        const char* what;
        AdvancedSearchFields fields;
        std::size_t size;
        bool read;
        int ping;
        int maxPlayers;
        bool firstHidden;
    };
    AdvancedSearchFields usual;
    usual.pingLimit = 80;
    usual.maxPlayersLimit = 3;
    usual.hidden[0] = 1;
    // Out-of-range values do not make the file fail: a ping of -5 is read as 0, 9 players as 6,
    // and the flag 7 as hidden, like 1.
    AdvancedSearchFields odd;
    odd.pingLimit = -5;
    odd.maxPlayersLimit = 9;
    odd.hidden[0] = 7;
    AdvancedSearchFields large;
    // Ping is cut to 9999, the largest number that fits the four digits the ping box accepts.
    large.pingLimit = 123456;
    // Anything below 56 bytes is refused as a whole. Even at 55, where both limits are complete,
    // the settings keep their defaults of 0, 0 and shown.
    const Case cases[] = {
        {"empty", usual, 0, false, 0, 0, false},
        {"one limit", usual, 4, false, 0, 0, false},
        {"one byte short", usual, 55, false, 0, 0, false},
        {"whole", usual, 56, true, 80, 3, true},
        {"longer than written", usual, 60, true, 80, 3, true},
        {"negative ping, too many players, flag 7", odd, 56, true, 0, 6, true},
        {"ping past four digits", large, 56, true, 9999, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = MenuStateFiles::AdvancedSearchBytes(c.fields);
        // Cuts the file or fills it up with zeros: size 60 gets four extra bytes, which Parse is
        // expected to ignore.
        bytes.resize(c.size, 0);
        AdvancedSearchSettings read;
        // An empty vector's data() may or may not be null, so the empty case passes a null pointer
        // explicitly, together with the size 0.
        EXPECT_EQ(AdvancedSearchFile::Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()),
                                            read),
                  c.read);
        EXPECT_EQ(read.pingLimit, c.ping);
        EXPECT_EQ(read.maxPlayersLimit, c.maxPlayers);
        EXPECT_EQ(read.hidden[0], c.firstHidden);
    }
}

class AdvancedSearchTest : public JoinPanelFixture
{
protected:
    void TearDown() override
    {
        // The window holds pointers to this fixture's members, so it goes before the base takes
        // its own state down.
        window.reset();
        JoinPanelFixture::TearDown();
    }
    MenuAdvancedSearch& Open()
    {
        // The window reports through the four addresses it is given. The new window is built
        // before the assignment destroys the old one, so tests that open several reset the pointer
        // in between and never have two alive.
        window = std::make_unique<MenuAdvancedSearch>(nullptr, nullptr, &clause, &skipQuery, &maxPlayers, &ping);
        return *window;
    }
    // Typing one character: the box changes, then tells its listener.
    void Type(MenuEditBox* box, char16_t c)
    {
        // SetText puts the character in without judging it. Refusing it is the window's work in
        // OnEditBoxEvent, which must therefore follow each single character.
        box->SetText(box->GetText() + c);
        window->OnEditBoxEvent(box);
    }
    std::string Path() const { return AdvancedSearchFile::GetPath(Game::GetSaveDataFolder()); }

    std::unique_ptr<MenuAdvancedSearch> window;
    // Starts with leftover text so that a test can see the window replace it, even when the new
    // clause is empty.
    std::u16string clause = u"stale";
    uint8_t skipQuery = 0;
    int maxPlayers = 0;
    int ping = 0;
};

TEST_F(AdvancedSearchTest, HiddenRowsBuildTheClauseAndAllTwelveSkipTheQuery)
{
    struct Case {
        const char* what;
        std::vector<int> hidden;
        std::u16string clause;
        uint8_t skip;
    };
    // The terms come in row order, whatever the row: 1 before 4, 3 before 11. The language rows do
    // not carry their numbers in sequence, as row 4 asks for 0 and row 11 for 9. The skip flag is
    // set for all twelve, yet the full clause is still written.
    const Case cases[] = {
        {"none", {}, u"", 0},
        {"full games", {0}, u" and (numplayers != maxplayers)", 0},
        {"locked and the first language", {1, 4}, u" and (kvz53 != 1) and (kvz58_ != 0)", 0},
        {"player against player", {2}, u" and (gametype != 'P')", 0},
        {"auto party and Czech", {3, 11}, u" and (kvz62 != 1) and (kvz58_ != 9)", 0},
        {"all twelve", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         u" and (numplayers != maxplayers) and (kvz53 != 1) and (gametype != 'P') and (kvz62 != 1) and (kvz58_ != 0)"
         u" and (kvz58_ != 1) and (kvz58_ != 4) and (kvz58_ != 2) and (kvz58_ != 3) and (kvz58_ != 8)"
         u" and (kvz58_ != 10) and (kvz58_ != 9)",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Search saves its choices, so without this the next case would open with the previous
        // case's rows already hidden.
        std::filesystem::remove(Path());
        MenuAdvancedSearch& search = Open();
        for (int row = 0; row < MenuAdvancedSearch::kRowCount; ++row) {
            EXPECT_TRUE(search.GetRow(row)->GetShowToggle()->IsChecked());
            EXPECT_FALSE(search.GetRow(row)->IsHidden());
        }
        for (int row : c.hidden) {
            search.OnButtonEvent(search.GetRow(row)->GetHideToggle());
            EXPECT_FALSE(search.GetRow(row)->GetShowToggle()->IsChecked());
        }
        // Show again and Hide again: the pair stays exclusive.
        if (!c.hidden.empty()) {
            // One hidden row is enough for the round trip. It ends on Hide, so the clause expected
            // below is the same as without it.
            search.OnButtonEvent(search.GetRow(c.hidden[0])->GetShowToggle());
            EXPECT_FALSE(search.GetRow(c.hidden[0])->IsHidden());
            search.OnButtonEvent(search.GetRow(c.hidden[0])->GetHideToggle());
        }
        search.OnButtonEvent(search.GetSearchButton());
        EXPECT_TRUE(search.IsClosed());
        EXPECT_FALSE(search.IsCancelled());
        EXPECT_EQ(clause, c.clause);
        EXPECT_EQ(skipQuery, c.skip);
        window.reset();
    }
}

TEST_F(AdvancedSearchTest, TheBoxesKeepOnlyWhatTheyMayHold)
{
    struct Case {
        const char* what;
        bool pingBox;
        std::u16string typed;
        std::u16string kept;
    };
    // The player box keeps 2 to 6 of the values tried here. A refused character leaves what was
    // there before: typing 3 after 2 would make 23, so the box goes back to 2.
    const Case cases[] = {
        {"seven players", false, u"7", u""},
        {"two then three players", false, u"23", u"2"},
        {"one player", false, u"1", u""},
        {"six players", false, u"6", u"6"},
        {"four digits of ping", true, u"1234", u"1234"},
        {"a fifth digit", true, u"12345", u"1234"},
        {"zero ping", true, u"0", u"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuAdvancedSearch& search = Open();
        MenuEditBox* box = c.pingBox ? search.GetPingBox() : search.GetMaxPlayersBox();
        // The characters go in one by one, since the rule is applied after every keystroke and not
        // to the finished text.
        for (char16_t unit : c.typed)
            Type(box, unit);
        EXPECT_EQ(box->GetText(), c.kept);
        window.reset();
    }
}

TEST_F(AdvancedSearchTest, SearchRemembersTheChoicesAndCancelLeavesTheFile)
{
    MenuAdvancedSearch& first = Open();
    EXPECT_TRUE(first.IsCancelled()) << "until Search";
    EXPECT_EQ(first.GetPingBox()->GetText(), u"") << "no file: empty boxes";
    Type(first.GetMaxPlayersBox(), u'3');
    first.OnButtonEvent(first.GetRow(1)->GetHideToggle());
    first.OnButtonEvent(first.GetSearchButton());
    EXPECT_EQ(maxPlayers, 3);
    EXPECT_EQ(ping, 0) << "an empty box leaves its limit";
    AdvancedSearchFields expected;
    expected.maxPlayersLimit = 3;
    expected.hidden[1] = 1;
    const std::vector<uint8_t> saved = MenuStateFiles::AdvancedSearchBytes(expected);
    AdvancedSearchSettings onDisk;
    // The file is loaded and encoded again for the comparison, so a difference in any limit or
    // flag shows up as a difference in the bytes.
    ASSERT_TRUE(AdvancedSearchFile::Load(Path(), onDisk));
    EXPECT_EQ(AdvancedSearchFile::Encode(onDisk), saved);
    window.reset();

    // Reopened: the saved values, the unset ping as the digit 0.
    clause = u"stale";
    MenuAdvancedSearch& second = Open();
    EXPECT_EQ(second.GetPingBox()->GetText(), u"0");
    EXPECT_EQ(second.GetMaxPlayersBox()->GetText(), u"3");
    EXPECT_TRUE(second.GetRow(1)->IsHidden());
    EXPECT_FALSE(second.GetRow(2)->IsHidden());
    // A change made only in this window, so that the file check after Cancel has something to
    // catch.
    second.OnButtonEvent(second.GetRow(2)->GetHideToggle());
    second.OnButtonEvent(second.GetCancelButton());
    EXPECT_TRUE(second.IsClosed());
    EXPECT_TRUE(second.IsCancelled());
    // Row 1 is hidden in this window, but Cancel gives no clause for it; the leftover text is gone
    // all the same.
    EXPECT_EQ(clause, u"");
    ASSERT_TRUE(AdvancedSearchFile::Load(Path(), onDisk));
    EXPECT_EQ(AdvancedSearchFile::Encode(onDisk), saved) << "Cancel writes nothing";

    // A short file on disk leaves the built state.
    window.reset();
    std::vector<uint8_t> cut = saved;
    // Twenty bytes still have room for both limits and three flags, but the file is refused as a
    // whole, so neither the 3 players nor the hidden row 1 may come back.
    cut.resize(20);
    ASSERT_TRUE(MenuStateFiles::WriteBytes(Path(), cut));
    MenuAdvancedSearch& third = Open();
    EXPECT_EQ(third.GetMaxPlayersBox()->GetText(), u"");
    EXPECT_FALSE(third.GetRow(1)->IsHidden());
}

} // namespace
} // namespace GAME
