// The play menu's state file: its exact bytes, the clamps on reading, files
// cut short or damaged, and the kill-safe save.
#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuStateFile.h"
#include "Support/MenuStateFiles.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

using PlayMenuStateResult = PlayMenuStateFile::LoadResult;

// Parses bytes straight from memory, so a test can hand over damaged contents without a file. An
// empty vector gives length 0, and its data() may then be null.
PlayMenuStateResult PlayMenuStateParse(const std::vector<uint8_t>& bytes, PlayMenuChoices& choices, GameInfo& info)
{
    return PlayMenuStateFile::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), choices, info);
}

// Writing and reading are each held against the same fixed bytes. A round trip alone would miss a
// mistake made alike on both sides.
TEST(PlayMenuStateFileTest, WritesTheFieldsInOrderAsGoldenBytes)
{
    PlayMenuChoices choices;
    choices.networkRole = 2;
    choices.internet = 0;
    GameInfo info;
    // The accented letter lies outside ASCII, so it shows that the name is stored as 16-bit units,
    // low byte first: 0x00e9 becomes e9 00.
    info.SetPlayerInfo(u"Bo\u00e9", "", {}, 3, "", true, 0, "");
    info.SetGameName(std::string("G1"));
    info.SetLevelName(std::string("L"));
    info.SetMaxPlayers(5);
    info.SetLevelRange(12);
    info.SetDifficulty(1);

    // Integers take four bytes, low byte first. Each string has its count in front and no
    // terminator, and the count is in characters, not bytes: the player name's 3 stands for 6
    // bytes. The whole comes to 41 bytes.
    const std::vector<uint8_t> golden = {
        2, 0, 0, 0,                                  // network role
        0, 0, 0, 0,                                  // internet
        3, 0, 0, 0, 'B', 0, 'o', 0, 0xe9, 0,         // player name, UTF-16
        2, 0, 0, 0, 'G', '1',                        // game name
        1, 0, 0, 0, 'L',                             // level name
        5, 0, 0, 0,                                  // maximum players
        12, 0, 0, 0,                                 // level range
        1, 0, 0, 0,                                  // difficulty
    };
    EXPECT_EQ(PlayMenuStateFile::Encode(choices, info), golden);

    // Fresh objects, so that the values checked below can only have come from the bytes.
    PlayMenuChoices readChoices;
    GameInfo readInfo;
    ASSERT_EQ(PlayMenuStateParse(golden, readChoices, readInfo), PlayMenuStateResult::Complete);
    EXPECT_EQ(readChoices.networkRole, 2);
    EXPECT_EQ(readChoices.internet, 0);
    EXPECT_EQ(readInfo.GetPlayerName(), u"Bo\u00e9");
    EXPECT_STREQ(readInfo.GetGameName(), "G1");
    EXPECT_EQ(readInfo.GetLevelName(), "L");
    EXPECT_EQ(readInfo.GetMaxPlayers(), 5u);
    EXPECT_EQ(readInfo.GetLevelRange(), 12u);
    EXPECT_EQ(readInfo.GetDifficulty(), 1u);
}

// A value out of range moves to the nearest limit and does not fall back to the default: 0 players
// becomes 2, not 4. The limits are role 0 to 2, internet 0 to 1, players 2 to 6, level range 0 to
// 74 and difficulty 0 to 2.
TEST(PlayMenuStateFileTest, ClampsEveryIntegerIntoItsRange)
{
    struct Case {
        const char* what;
        PlayMenuStateFields fields;
        int role, internet;
        unsigned maxPlayers, levelRange, difficulty;
    };
    // Starts from the default fields and applies one row's change, so each row names only what it
    // alters. The untouched values are role 0, internet 1, 4 players, level range 74 and
    // difficulty 0.
    auto with = [](auto change) {
        PlayMenuStateFields fields;
        change(fields);
        return fields;
    };
    const Case cases[] = {
        {"players 9", with([](auto& f) { f.maxPlayers = 9; }), 0, 1, 6, 74, 0},
        {"players 0", with([](auto& f) { f.maxPlayers = 0; }), 0, 1, 2, 74, 0},
        {"role -3", with([](auto& f) { f.networkRole = -3; }), 0, 1, 4, 74, 0},
        {"role 7, internet 5", with([](auto& f) { f.networkRole = 7; f.internet = 5; }), 2, 1, 4, 74, 0},
        {"internet -1", with([](auto& f) { f.internet = -1; }), 0, 0, 4, 74, 0},
        {"difficulty 5", with([](auto& f) { f.difficulty = 5; }), 0, 1, 4, 74, 2},
        {"difficulty -2", with([](auto& f) { f.difficulty = -2; }), 0, 1, 4, 74, 0},
        {"range 80", with([](auto& f) { f.levelRange = 80; }), 0, 1, 4, 74, 0},
        {"range -4", with([](auto& f) { f.levelRange = -4; }), 0, 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayMenuChoices choices;
        GameInfo info;
        // Clamping is not a failure: the load still counts as Complete.
        ASSERT_EQ(PlayMenuStateParse(MenuStateFiles::PlayMenuBytes(c.fields), choices, info), PlayMenuStateResult::Complete);
        EXPECT_EQ(choices.networkRole, c.role);
        EXPECT_EQ(choices.internet, c.internet);
        EXPECT_EQ(info.GetMaxPlayers(), c.maxPlayers);
        EXPECT_EQ(info.GetLevelRange(), c.levelRange);
        EXPECT_EQ(info.GetDifficulty(), c.difficulty);
    }
}

// A load first sets its defaults and then overwrites them field by field until the data ends. The
// player name has no default, so an earlier one survives when the file does not reach it.
TEST(PlayMenuStateFileTest, ShortFilesKeepOnlyWhatWasReadBeforeTheEnd)
{
    PlayMenuStateFields stored;
    stored.networkRole = 1;
    stored.internet = 0;
    stored.playerName = u"Ava";
    stored.levelRange = 20;
    stored.difficulty = 2;

    // Older values the load must replace by the defaults or leave alone.
    auto stale = [](PlayMenuChoices& choices, GameInfo& info) {
        choices.networkRole = 2;
        choices.internet = 0;
        info.SetDifficulty(2);
        info.SetLevelRange(5);
        info.SetPlayerInfo(u"Before", "", {}, 1, "", false, 0, "");
    };

    {
        SCOPED_TRACE("empty file: the defaults");
        PlayMenuChoices choices;
        GameInfo info;
        stale(choices, info);
        // No bytes at all counts as Missing, just as a file that does not exist does, and the
        // defaults are still applied.
        EXPECT_EQ(PlayMenuStateParse({}, choices, info), PlayMenuStateResult::Missing);
        EXPECT_EQ(choices.networkRole, 0);
        EXPECT_EQ(choices.internet, 1);
        EXPECT_EQ(info.GetDifficulty(), 0u);
        EXPECT_EQ(info.GetLevelRange(), 74u);
    }
    {
        SCOPED_TRACE("ends after field 2");
        PlayMenuStateFields cut = stored;
        // The encoded data stops after role and internet, 8 bytes in, right between two fields.
        cut.fieldCount = 2;
        PlayMenuChoices choices;
        GameInfo info;
        stale(choices, info);
        EXPECT_EQ(PlayMenuStateParse(MenuStateFiles::PlayMenuBytes(cut), choices, info), PlayMenuStateResult::Partial);
        EXPECT_EQ(choices.networkRole, 1);
        EXPECT_EQ(choices.internet, 0);
        // The old name stays, while difficulty and level range, also not reached, go back to their
        // defaults.
        EXPECT_EQ(info.GetPlayerName(), u"Before");
        EXPECT_EQ(info.GetDifficulty(), 0u);
        EXPECT_EQ(info.GetLevelRange(), 74u);
    }
    {
        SCOPED_TRACE("fewer than four bytes");
        PlayMenuChoices choices;
        GameInfo info;
        stale(choices, info);
        // Half an integer is dropped, not padded: {1, 0} filled up with zeros would have given
        // role 1, but the role stays at its default 0.
        EXPECT_EQ(PlayMenuStateParse({1, 0}, choices, info), PlayMenuStateResult::Partial);
        EXPECT_EQ(choices.networkRole, 0);
        EXPECT_EQ(choices.internet, 1);
    }
    {
        SCOPED_TRACE("last field cut in its middle");
        std::vector<uint8_t> bytes = MenuStateFiles::PlayMenuBytes(stored);
        // Difficulty is the last field and takes four bytes, so two of them remain. The stored 2
        // is lost and the default 0 stands, while the level range just before it is kept.
        bytes.resize(bytes.size() - 2);
        PlayMenuChoices choices;
        GameInfo info;
        EXPECT_EQ(PlayMenuStateParse(bytes, choices, info), PlayMenuStateResult::Partial);
        EXPECT_EQ(info.GetLevelRange(), 20u);
        EXPECT_EQ(info.GetDifficulty(), 0u);
    }
}

// A count is checked against the data before it is used. One that cannot be met ends the load as
// Partial, keeping the fields read before it.
TEST(PlayMenuStateFileTest, StringCountsThatRunPastTheDataEndTheLoad)
{
    struct Case {
        const char* what;
        int field;  // 3 wide name, 4 game name
        uint32_t count;
    };
    // The wide counts are in 2-byte units, which is where the overflow row bites: 0x80000001 times
    // 2 is 0x100000002, and cut to 32 bits that is 2, a size that would seem to fit.
    const Case cases[] = {
        {"wide name longer than the file", 3, 1000},
        {"wide name over 1 MiB", 3, 0x7fffffffu},
        {"wide name whose bytes overflow 32 bits", 3, 0x80000001u},
        {"game name longer than the file", 4, 1000},
        {"game name over 1 MiB", 4, 0xffffffffu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayMenuStateFields fields;
        fields.networkRole = 2;
        fields.playerName = u"Ava";
        fields.gameName = "Game";
        std::vector<uint8_t> bytes = MenuStateFiles::PlayMenuBytes(fields);
        // The count word of the field: after role, internet (8 bytes), then
        // for the game name after the 3-unit name.
        const size_t at = c.field == 3 ? 8 : 8 + 4 + 6;
        // Writes the count low byte first, as the file stores it: 1000, or 0x3e8, becomes e8 03 00
        // 00.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(c.count >> (8 * i));
        // Exactly the file's bytes, nothing behind them to read.
        std::vector<uint8_t> exact(bytes);
        PlayMenuChoices choices;
        GameInfo info;
        // The name set beforehand must survive in every row: either its own count is bad, or the
        // load ended earlier at the player name.
        info.SetGameName(std::string("Kept"));
        EXPECT_EQ(PlayMenuStateParse(exact, choices, info), PlayMenuStateResult::Partial);
        EXPECT_EQ(choices.networkRole, 2);
        EXPECT_STREQ(info.GetGameName(), "Kept");
    }
}

TEST(PlayMenuStateFileTest, SaveAndLoadKeepTheTwoModesApart)
{
    TempFolder folder;
    // The trailing slash is needed because GetPath appends "Main/" or "User/" directly to the
    // folder it is given.
    const std::string saveData = folder.Path("SaveData") + "/";
    const std::string campaignPath = PlayMenuStateFile::GetPath(saveData, true);
    const std::string customPath = PlayMenuStateFile::GetPath(saveData, false);
    EXPECT_EQ(campaignPath, saveData + "Main/PlayMenu.mnu");
    EXPECT_EQ(customPath, saveData + "User/PlayMenu.mnu");

    PlayMenuChoices choices;
    choices.networkRole = 2;
    choices.internet = 0;
    GameInfo info;
    info.SetDifficulty(2);
    info.SetMaxPlayers(3);
    // A first save: the mode's folder does not exist yet.
    ASSERT_TRUE(PlayMenuStateFile::Save(campaignPath, choices, info));
    EXPECT_EQ(folder.ReadFile("SaveData/Main/PlayMenu.mnu"), PlayMenuStateFile::Encode(choices, info));
    // And again over the old file: no companions stay behind.
    choices.networkRole = 1;
    ASSERT_TRUE(PlayMenuStateFile::Save(campaignPath, choices, info));
    size_t files = 0;
    // Counts every entry in the folder, so a temporary or backup file left by the second save
    // would make it more than one.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("SaveData/Main"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);

    PlayMenuChoices custom;
    GameInfo customInfo;
    // Only the campaign file has been saved, so the custom mode finds nothing and gets the
    // defaults, not the campaign's role 2 or difficulty 2.
    EXPECT_EQ(PlayMenuStateFile::Load(customPath, custom, customInfo), PlayMenuStateResult::Missing);
    EXPECT_EQ(custom.networkRole, 0);
    EXPECT_EQ(customInfo.GetDifficulty(), 0u);

    PlayMenuChoices campaign;
    GameInfo campaignInfo;
    EXPECT_EQ(PlayMenuStateFile::Load(campaignPath, campaign, campaignInfo), PlayMenuStateResult::Complete);
    // Role 1 comes from the second save, which shows that it replaced the first one's 2.
    EXPECT_EQ(campaign.networkRole, 1);
    EXPECT_EQ(campaign.internet, 0);
    EXPECT_EQ(campaignInfo.GetDifficulty(), 2u);
    EXPECT_EQ(campaignInfo.GetMaxPlayers(), 3u);
}

} // namespace
} // namespace GAME
