/*
 * Checks GameInfo from four sides: its starting values and level window, its text in Windows-1252
 * and UTF-16, its player list, and the text form of attached items. The plain tests build a
 * GameInfo on the stack and read back what they set. The item tests encode a list to text and
 * decode it again, with record names turned into string ids by a DatabaseArchive. That archive
 * comes from a fixture, from the running engine, or is absent, and each source has tests of its
 * own.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Support/EngineFixture.h"

namespace GAME {
namespace {

using Items = std::vector<GameInfoAttachedInventoryItem>;

TEST(GameInfoTest, StartsAsASinglePlayerGameForTwo)
{
    GameInfo info;
    EXPECT_STREQ("Kestrova Server", info.GetGameName());
    EXPECT_TRUE(info.GetIsSinglePlayer());
    EXPECT_FALSE(info.GetIsMultiPlayer());
    EXPECT_FALSE(info.GetIsServer());
    EXPECT_EQ(2u, info.GetMaxPlayers());
    EXPECT_EQ(0u, info.GetNumOfPlayers());
    EXPECT_EQ(1u, info.GetPlayerLevel());
    EXPECT_EQ(5u, info.GetLevelRange());
    EXPECT_EQ(0u, info.GetDifficulty());
    EXPECT_FALSE(info.GetPvP());
    EXPECT_TRUE(info.GetPlayers().empty());
    EXPECT_EQ(1, info.GetLocalPlayer().classLevel);

    // One flag answers both questions: after this call the two getters have swapped the answers
    // checked above.
    info.SetIsMultiPlayer(true);
    EXPECT_FALSE(info.GetIsSinglePlayer());
    EXPECT_TRUE(info.GetIsMultiPlayer());
}

// The window is level minus range to level plus range, with the lower end held at 1 and the upper
// at 75. Level 7 with range 5 gives 2 to 12, while level 3 would reach below zero and gives 1 to
// 8. In the last row 4000000000 does not fit a signed 32-bit int, where it would turn negative,
// yet the upper end must still be 75.
TEST(GameInfoTest, LevelWindowIsClampedToOneAndSeventyFive)
{
    const struct
    {
        unsigned level;
        unsigned range;
        unsigned minLevel;
        unsigned maxLevel;
    } cases[] = {
        {3, 5, 1, 8}, {6, 5, 1, 11}, {7, 5, 2, 12}, {73, 5, 68, 75}, {70, 5, 65, 75}, {1, 0, 1, 1},
        {4000000000u, 4000000000u, 1, 75},
    };
    for (const auto& c : cases)
    {
        GameInfo info;
        info.SetPlayerLevel(c.level);
        info.SetLevelRange(c.range);
        EXPECT_EQ(c.minLevel, info.GetMinLevel()) << c.level << " " << c.range;
        EXPECT_EQ(c.maxLevel, info.GetMaxLevel()) << c.level << " " << c.range;
    }
}

TEST(GameInfoTest, NamesAreKeptAsWindows1252Text)
{
    GameInfo info;
    // The marker at index 38 is the last character kept, so a limit one shorter or one longer than
    // 39 fails the comparison.
    std::string longName(60, 'n');
    longName[38] = 'L';
    info.SetGameName(longName);
    EXPECT_EQ(longName.substr(0, 39), info.GetGameName());

    // U+20AC has a place in Windows-1252, byte 0x80, but the Cyrillic letter U+0416 has none and
    // is stored as a question mark. The loss is final: reading the name back as UTF-16 gives the
    // question mark too.
    info.SetGameName(std::u16string(u"Caf\u00E9 \u20AC \u0416"));
    EXPECT_STREQ("Caf\xE9 \x80 ?", info.GetGameName());
    std::u16string wide;
    info.GetGameName(wide);
    EXPECT_EQ(u"Caf\u00E9 \u20AC ?", wide);

    info.SetLevelName(std::u16string(u"\u00C5sgard"));
    EXPECT_EQ("\xC5sgard", info.GetLevelName());
    // The literal is split because d is a hex digit and would otherwise be read as part of the
    // escape before it.
    info.SetModName(std::string("M\xF6" "d"));
    info.GetModName(wide);
    EXPECT_EQ(u"M\u00F6d", wide);

    info.SetPlayerInfo(std::string("J\xF6rn"), "tunic.tex", Items{{"records/a.dbr", 3}}, 12, "classTag", true, 4,
                       "tagCinematic");
    EXPECT_EQ(u"J\u00F6rn", info.GetPlayerName());
    std::string narrow;
    info.GetPlayerName(narrow);
    EXPECT_EQ("J\xF6rn", narrow);
    const GameInfoPlayer& local = info.GetLocalPlayer();
    EXPECT_EQ("classTag", local.classTag);
    EXPECT_EQ("tunic.tex", local.tunicTexture);
    EXPECT_EQ(12, local.classLevel);
    EXPECT_TRUE(local.isMale);
    EXPECT_EQ(4, info.GetPlayerFlagIndex());
    EXPECT_EQ("tagCinematic", info.GetPlayerCinematicStringTag());
    ASSERT_EQ(1u, local.attachedItems.size());
    EXPECT_EQ("records/a.dbr", local.attachedItems[0].baseRecordName);
    EXPECT_EQ(3, local.attachedItems[0].attachLocation);

    // A second call replaces every field, the items included.
    info.SetPlayerInfo(std::u16string(u"Ann"), "", Items{}, 1, "", false, 0, "");
    EXPECT_EQ(u"Ann", info.GetPlayerName());
    EXPECT_TRUE(info.GetLocalPlayer().attachedItems.empty());
    EXPECT_EQ("", info.GetLocalPlayer().tunicTexture);
    EXPECT_EQ("", info.GetPlayerCinematicStringTag());
    EXPECT_FALSE(info.GetLocalPlayer().isMale);
}

// Each player is added with the list size at that moment as the flag index, so the entries carry
// 0, 1 and 2 and the two players named Ann can be told apart. Removing Ann once leaves Bob with 1
// and Ann with 2, in that order.
TEST(GameInfoTest, PlayerListRemovesTheFirstExactName)
{
    GameInfo info;
    for (const char16_t* name : {u"Ann", u"Bob", u"Ann"})
        info.AddPlayer(name, "tex", Items{}, 1, "class", false, static_cast<int32_t>(info.GetPlayers().size()), "");

    // This reference points into the player list, so it must not be used after the removals below.
    const GameInfoPlayer& added = info.GetPlayers()[1];
    EXPECT_EQ(u"Bob", added.name);
    EXPECT_EQ("tex", added.tunicTexture);
    EXPECT_EQ("class", added.classTag);
    EXPECT_EQ(1, added.languageFlagIndex);

    info.RemovePlayer(u"ann");
    EXPECT_EQ(3u, info.GetPlayers().size()) << "names differing in case are not the same";
    info.RemovePlayer(u"Ann");
    ASSERT_EQ(2u, info.GetPlayers().size());
    EXPECT_EQ(u"Bob", info.GetPlayers()[0].name);
    EXPECT_EQ(2, info.GetPlayers()[1].languageFlagIndex) << "the first Ann went";
    info.ClearPlayerList();
    EXPECT_TRUE(info.GetPlayers().empty());
}

TEST(GameInfoTest, CopiesAreIndependentValues)
{
    GameInfo original;
    original.SetGameName(std::string("First"));
    original.SetPassword(u"secret");
    original.SetDifficulty(2);
    original.AddPlayer(u"Ann", "tex", Items{{"item", 1}}, 5, "class", true, 0, "");

    GameInfo copy(original);
    GameInfo assigned;
    assigned = original;
    // The original changes only after both copies exist. A copy that shared the name or the player
    // list with it would show Second or Changed in the loop below.
    original.SetGameName(std::string("Second"));
    original.GetPlayers()[0].name = u"Changed";

    for (const GameInfo* info : {&copy, &assigned})
    {
        EXPECT_STREQ("First", info->GetGameName());
        EXPECT_EQ(u"secret", info->GetPassword());
        EXPECT_EQ(2u, info->GetDifficulty());
        ASSERT_EQ(1u, info->GetPlayers().size());
        EXPECT_EQ(u"Ann", info->GetPlayers()[0].name);
        EXPECT_EQ("item", info->GetPlayers()[0].attachedItems[0].baseRecordName);
    }
}

// Fills an archive whose string ids count up from 0 in the order of adding, so the number words
// match their ids and the sword record gets 12. The expected texts below rely on this, so new
// strings belong at the end of the list.
class GameInfoInventoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* text : {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                                 "eleven", "records/items/sword.dbr"})
            database.GetOrAddStringId(std::string(text));
    }

    DatabaseArchive database;
};

// Each item becomes a colon, its attach location, a colon and the string id of its record. The
// sword at location 7 gives :7:12, and a name the archive does not hold gives the id -1 but still
// takes its place in the text.
TEST_F(GameInfoInventoryTest, EncodesNumberAndStringIdPerItem)
{
    Items items{{"records/items/sword.dbr", 7}, {"three", -2}, {"absent", 0}};
    EXPECT_EQ(":7:12:-2:3:0:-1", GameInfo::AttachedInventoryToString(items, database));
    EXPECT_EQ("", GameInfo::AttachedInventoryToString(Items{}, database));

    // The list starts with an entry to prove that decoding replaces what is there and does not
    // append.
    Items decoded{{"stale", 1}};
    GameInfo::StringToAttachedInventory(GameInfo::AttachedInventoryToString(Items{{"two", 4}, {"ten", 9}}, database),
                                        decoded, database);
    ASSERT_EQ(2u, decoded.size());
    EXPECT_EQ("two", decoded[0].baseRecordName);
    EXPECT_EQ(4, decoded[0].attachLocation);
    EXPECT_EQ("ten", decoded[1].baseRecordName);
    EXPECT_EQ(9, decoded[1].attachLocation);
}

using Expected = std::vector<std::pair<int, std::string>>;

// The size check leaves this function on a mismatch, so the loop cannot index past the shorter
// list. It does not end the calling test.
void ExpectItems(const Items& items, const Expected& expected)
{
    ASSERT_EQ(expected.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, items[i].attachLocation) << i;
        EXPECT_EQ(expected[i].second, items[i].baseRecordName) << i;
    }
}

// Empty fields are skipped and the rest is read in pairs of location and id. An odd count yields
// no items at all, as 1:2:3 shows. With complete pairs a bad one is dropped alone: 1:2:3:4x:5:6
// keeps 1:2 and 5:6. A location may have one leading minus but no plus. It may also be written as
// an unsigned 32-bit number, so 4294967295 reads as -1, while -2147483649 is out of range and
// refused.
TEST_F(GameInfoInventoryTest, DecodesEachPairAlone)
{
    // In the two long rows the text is cut after 1024 characters. With 1022 colons in front, the 7
    // and its colon are the last two kept, which leaves half a pair. With 1021 the id 1 is
    // character 1024 and the pair is whole.
    const struct
    {
        std::string text;
        Expected expected;
    } cases[] = {
        {":7:12", {{7, "records/items/sword.dbr"}}},
        {"7", {}},
        {"::7:::12::", {{7, "records/items/sword.dbr"}}},
        {"1:2:3", {}},
        {"1:2:3:4x:5:6", {{1, "two"}, {5, "six"}}},
        {"1:2:3:-4:5:6", {{1, "two"}, {5, "six"}}},
        {"1:2:3:99999999999:5:6", {{1, "two"}, {5, "six"}}},
        {"1:500:2:1", {{2, "one"}}},
        {"4294967295:4", {{-1, "four"}}},
        {"-7:3:-2147483648:5", {{-7, "three"}, {-2147483648, "five"}}},
        {"-2147483649:3:+5:4:-:5:--1:6:1-:7:8:9", {{8, "nine"}}},
        {"", {}},
        {std::string(1022, ':') + "7:1", {}}, // only "7:" lies within the first 1024 characters
        {std::string(1021, ':') + "7:1", {{7, "one"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        Items items{{"stale", 1}};
        GameInfo::StringToAttachedInventory(c.text, items, database);
        ExpectItems(items, c.expected);
    }
}

TEST_F(GameInfoInventoryTest, RoundTripDropsOnlyTheItemsOfUnknownRecords)
{
    // The absent names and the empty name are encoded as -1 and fall out on decoding. The others
    // keep their order, and the sword stays twice because equal records are not merged.
    const Items items{{"absent", 3},           {"records/items/sword.dbr", -7}, {"also/absent.dbr", -1},
                      {"zero", INT32_MIN},     {"ten", INT32_MAX},              {"", 0},
                      {"records/items/sword.dbr", 0}};
    Items decoded;
    GameInfo::StringToAttachedInventory(GameInfo::AttachedInventoryToString(items, database), decoded, database);
    ExpectItems(decoded, {{-7, "records/items/sword.dbr"}, {INT32_MIN, "zero"}, {INT32_MAX, "ten"},
                          {0, "records/items/sword.dbr"}});
}

// The forms without a database use the engine's.
class GameInfoEngineInventoryTest : public InitializedEngineFixture
{
};

TEST_F(GameInfoEngineInventoryTest, UsesTheEngineRecordDatabase)
{
    DatabaseArchive* database = engine->GetDatabaseArchive();
    ASSERT_NE(database, nullptr);
    // The expected text is built from the returned ids, not from fixed numbers, because the
    // engine's archive may already hold other strings.
    const int shield = database->GetOrAddStringId(std::string("records/items/shield.dbr"));
    const int ring = database->GetOrAddStringId(std::string("records/items/ring.dbr"));

    const Items items{{"records/items/ring.dbr", 2}, {"records/items/unknown.dbr", 5}, {"records/items/shield.dbr", -3}};
    const std::string text = GameInfo::AttachedInventoryToString(items);
    EXPECT_EQ(text, ":2:" + std::to_string(ring) + ":5:-1:-3:" + std::to_string(shield));

    Items decoded;
    GameInfo::StringToAttachedInventory(text, decoded);
    ExpectItems(decoded, {{2, "records/items/ring.dbr"}, {-3, "records/items/shield.dbr"}});
}

// Needs a process state without an engine, which the first assertion checks. Every name is then
// encoded as -1, and decoding finds no record for any id but still clears the list it was given.
TEST(GameInfoInventoryWithoutEngine, NoRecordCanBeNamed)
{
    ASSERT_EQ(gEngine, nullptr);
    EXPECT_EQ(GameInfo::AttachedInventoryToString(Items{{"a", 1}, {"b", -2}}), ":1:-1:-2:-1");
    Items decoded{{"stale", 1}};
    GameInfo::StringToAttachedInventory(":1:0", decoded);
    EXPECT_TRUE(decoded.empty());
}

} // namespace
} // namespace GAME
