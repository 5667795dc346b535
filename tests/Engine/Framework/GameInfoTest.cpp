#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Records/DatabaseArchive.h"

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

    info.SetIsMultiPlayer(true);
    EXPECT_FALSE(info.GetIsSinglePlayer());
    EXPECT_TRUE(info.GetIsMultiPlayer());
}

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
    std::string longName(60, 'n');
    longName[38] = 'L';
    info.SetGameName(longName);
    EXPECT_EQ(longName.substr(0, 39), info.GetGameName());

    info.SetGameName(std::u16string(u"Caf\u00E9 \u20AC \u0416"));
    EXPECT_STREQ("Caf\xE9 \x80 ?", info.GetGameName());
    std::u16string wide;
    info.GetGameName(wide);
    EXPECT_EQ(u"Caf\u00E9 \u20AC ?", wide);

    info.SetLevelName(std::u16string(u"\u00C5sgard"));
    EXPECT_EQ("\xC5sgard", info.GetLevelName());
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

TEST(GameInfoTest, PlayerListRemovesTheFirstExactName)
{
    GameInfo info;
    for (const char16_t* name : {u"Ann", u"Bob", u"Ann"})
        info.AddPlayer(name, "tex", Items{}, 1, "class", false, static_cast<int32_t>(info.GetPlayers().size()), "");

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

TEST_F(GameInfoInventoryTest, EncodesNumberAndStringIdPerItem)
{
    Items items{{"records/items/sword.dbr", 7}, {"three", -2}, {"absent", 0}};
    EXPECT_EQ(":7:12:-2:3:0:-1", GameInfo::AttachedInventoryToString(items, database));
    EXPECT_EQ("", GameInfo::AttachedInventoryToString(Items{}, database));

    Items decoded{{"stale", 1}};
    GameInfo::StringToAttachedInventory(GameInfo::AttachedInventoryToString(Items{{"two", 4}, {"ten", 9}}, database),
                                        decoded, database);
    ASSERT_EQ(2u, decoded.size());
    EXPECT_EQ("two", decoded[0].baseRecordName);
    EXPECT_EQ(4, decoded[0].attachLocation);
    EXPECT_EQ("ten", decoded[1].baseRecordName);
    EXPECT_EQ(9, decoded[1].attachLocation);
}

TEST_F(GameInfoInventoryTest, DecodesPairsUpToTheFirstBadField)
{
    const struct
    {
        std::string text;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        {":7:12", {{7, "records/items/sword.dbr"}}},
        {"7", {}},
        {"::7:::12::", {{7, "records/items/sword.dbr"}}},
        {"1:2:3", {}},
        {"1:2:3:4x:5:6", {{1, "two"}}},
        {"1:2:3:-4", {{1, "two"}}},
        {"1:2:3:99999999999", {{1, "two"}}},
        {"1:500", {{1, ""}}},
        {"4294967295:4", {{-1, "four"}}},
        {"", {}},
        {std::string(1022, ':') + "7:1", {}}, // only "7:" lies within the first 1024 characters
        {std::string(1021, ':') + "7:1", {{7, "one"}}},
    };
    for (const auto& c : cases)
    {
        Items items{{"stale", 1}};
        GameInfo::StringToAttachedInventory(c.text, items, database);
        ASSERT_EQ(c.expected.size(), items.size()) << c.text.substr(0, 40);
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(c.expected[i].first, items[i].attachLocation) << c.text;
            EXPECT_EQ(c.expected[i].second, items[i].baseRecordName) << c.text;
        }
    }
}

} // namespace
} // namespace GAME
