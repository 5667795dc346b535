/*
 * Checks the state of a Player at three borders: creation from a database record, the byte streams
 * that save it, and the net info that describes it to others. The texts of three enums are checked
 * as well. The PlayerTest fixture puts an in-memory archive behind the object manager's table
 * depot, while the other tests work without a fixture. Stream tests write through StreamBytes and
 * read the copied bytes into a second Player, so nothing but the bytes carries state across. Quest
 * tokens have a stream call of their own, apart from the player body.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/EnumConverter.h"
#include "Game/Items/Player.h"
#include "Game/Rules/PlayerNetInfo.h"
#include "Support/EntityTestPeer.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

ObjectManager& Objects()
{
    return *Singleton<ObjectManager>::Get();
}

// Bytes written by one stream, read back by another.
class StreamBytes
{
public:
    // The fill callable runs once, inside the constructor, with a writer that lives no longer than
    // that. Lambdas may therefore capture locals by reference.
    template <class Fill>
    explicit StreamBytes(Fill fill)
    {
        char writerStart[16] = {};
        IOStreamWrite writer(writerStart, IOStream::IOStreamTypeMemory, sizeof writerStart);
        fill(writer);
        // The result comes from the writer's own buffer and length, not from the 16-byte starting
        // array, so a longer body is still copied whole. The copy has to happen here, before the
        // writer is destroyed.
        bytes.assign(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
    }
    IOStreamRead Reader() const
    {
        // Each call makes a new reader over the same bytes, which lets one test probe the first
        // keys and then read the whole body from the start. The reader is given a pointer into
        // this object, so keep the object alive while reading.
        return IOStreamRead(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                            static_cast<int>(bytes.size()));
    }
    std::vector<uint8_t> bytes;
};

} // namespace

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ArzWriter writer;
        // The record is stored under a backslash path and requested below with a forward slash;
        // the test relies on both spellings naming the same record.
        writer.AddRecord("records\\pc.dbr", ArzRecord(writer).Strings("Class", {"Player"}));
        const std::vector<uint8_t> data = writer.Build();
        ASSERT_TRUE(archive.Load(data.data(), static_cast<uint32_t>(data.size()), false));
        Objects().GetTableDepot().SetDatabaseArchive(&archive);
    }
    void TearDown() override
    {
        // Objects go first, while their records can still be reached. The depot was given the
        // address of a fixture member, so it must be reset before the fixture dies, or the
        // singleton would keep a dangling pointer into the next test.
        DestroyAllObjects();
        Objects().GetTableDepot().SetDatabaseArchive(nullptr);
    }

    DatabaseArchive archive;
};

TEST_F(PlayerTest, RecordsOfClassPlayerMakeAPlayerUnderCharacterAndActor)
{
    Object* made = Objects().CreateObjectFromFile("records/pc.dbr");
    Player* player = DynamicCast<Player>(made);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(DynamicCast<Character>(made), nullptr);
    EXPECT_NE(DynamicCast<Actor>(made), nullptr);
    EXPECT_TRUE(player->IsCharacter());
    // A new hero.
    EXPECT_EQ(player->GetPlayerName(), u"Gastrel");
    EXPECT_TRUE(player->IsInMainQuest());
    EXPECT_EQ(player->GetGreatestDifficultyCompleted(), GameDifficultyNormal);
    EXPECT_TRUE(player->GetUniqueSaveId().IsNull());
}

// The text must match exactly: another case, an empty text or a trailing space gives Invalid.
TEST(PlayerClassTest, ClassTextsBothWays)
{
    struct Case
    {
        const char* text;
        PlayerCharacterClassType type;
    };
    const Case cases[] = {{"Warrior", PlayerCharacterClassWarrior},
                          {"Archer", PlayerCharacterClassArcher},
                          {"Sorceress", PlayerCharacterClassSorceress},
                          {"sorceress", PlayerCharacterClassInvalid},
                          {"", PlayerCharacterClassInvalid},
                          {"Warrior ", PlayerCharacterClassInvalid}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnumConverter::GetStringAsEnum<PlayerCharacterClassType>(c.text), c.type) << c.text;
        // Three different texts lead to Invalid, so that value has no single text to go back to;
        // it is checked below as "None", together with a value cast from a plain number.
        if (c.type != PlayerCharacterClassInvalid) {
            EXPECT_STREQ(EnumConverter::GetEnumAsString(c.type), c.text);
        }
    }
    EXPECT_STREQ(EnumConverter::GetEnumAsString(PlayerCharacterClassInvalid), "None");
    EXPECT_STREQ(EnumConverter::GetEnumAsString(static_cast<PlayerCharacterClassType>(7)), "None");
}

TEST(PlayerClassTest, MountsAndPathStylesHaveTheirTextsAndNoneOtherwise)
{
    // One number is read as two unrelated enums. 0 has a text in both, 1 only as a path style, and
    // the rows 2, -1 and 9 show that other values fall back to "None" instead of indexing past a
    // table.
    const struct
    {
        int value;
        const char* mount;
        const char* style;
    } rows[] = {{0, "Centaur", "Default"}, {1, "None", "Sheep"}, {2, "None", "None"}, {-1, "None", "None"}, {9, "None", "None"}};
    for (const auto& row : rows) {
        EXPECT_STREQ(EnumConverter::GetEnumAsString(static_cast<ActorMountType>(row.value)), row.mount) << row.value;
        EXPECT_STREQ(EnumConverter::GetEnumAsString(static_cast<CharacterPathGenerationStyle>(row.value)), row.style)
                << row.value;
    }
}

TEST(PlayerStateTest, GreatestDifficultyCompletedReadsNoneAsNormal)
{
    Player player;
    EXPECT_EQ(player.GetGreatestDifficultyCompleted(), GameDifficultyNormal);
    player.SetGreatestDifficultyCompleted(GameDifficultyLegendary);
    EXPECT_EQ(player.GetGreatestDifficultyCompleted(), GameDifficultyLegendary);
    // The getter gives Normal for this stored marker too, so its result alone cannot tell "nothing
    // completed" from "Normal completed".
    player.SetGreatestDifficultyCompleted(static_cast<GameDifficulty>(Player::kNoDifficultyCompleted));
    EXPECT_EQ(player.GetGreatestDifficultyCompleted(), GameDifficultyNormal);
}

TEST(PlayerStateTest, BodyRoundTripsAndBeginsWithVersionAndNameBlock)
{
    // Name, main-quest flag and difficulty are set to values a new player does not start with, so
    // a key that is skipped on reading shows up as a default. The first letter of the name lies
    // outside ASCII and would not survive narrowing.
    Player written;
    written.SetPlayerName(u"\u00C5sa");
    written.SetIsInMainQuest(false);
    written.SetGreatestDifficultyCompleted(GameDifficultyEpic);
    written.SetHasBeenInGame(true);
    written.AddMoney(1234);
    StreamBytes body([&](IOStream& stream) { written.StreamProperties(&stream); });

    // The first keys, as readers of the name alone take them.
    IOStreamRead probe = body.Reader();
    unsigned version = 0;
    std::u16string name;
    bool inMainQuest = true;
    // The version stands before the block, the name and the flag are its first entries. Moving any
    // of them breaks readers that stop after these keys, as this probe does without closing the
    // block.
    probe.StreamPropertyEx("playerVersion", version);
    probe.BeginBlock();
    probe.StreamPropertyEx("myPlayerName", name);
    probe.StreamPropertyEx("isInMainQuest", inMainQuest);
    EXPECT_EQ(version, 5u);
    EXPECT_EQ(name, u"\u00C5sa");
    EXPECT_FALSE(inMainQuest);

    Player read;
    IOStreamRead reader = body.Reader();
    read.StreamProperties(&reader);
    EXPECT_EQ(read.GetPlayerName(), u"\u00C5sa");
    EXPECT_FALSE(read.IsInMainQuest());
    EXPECT_EQ(read.GetGreatestDifficultyCompleted(), GameDifficultyEpic);
    EXPECT_TRUE(read.GetHasBeenInGame());
    EXPECT_EQ(read.GetCurrentMoney(), 1234u);
    EXPECT_EQ(read.GetPlayerIOStreamVersion(), 5u);
    // Ending exactly at the file length proves that reading consumes all that writing produced; a
    // field written but not read would leave bytes over.
    EXPECT_EQ(reader.GetPosition(), reader.GetFileLength());
}

TEST(PlayerStateTest, AnOlderBodyKeepsTheFlagsItLacks)
{
    // Version 4 has no main-quest flag: the reader's own value stays.
    StreamBytes body([](IOStream& stream) {
        unsigned version = 4;
        std::u16string name = u"Old";
        bool inMainQuest = false;
        stream.StreamPropertyEx("playerVersion", version);
        stream.BeginBlock();
        stream.StreamPropertyEx("myPlayerName", name);
        // A false follows the name here, yet the player below keeps the true it was constructed
        // with: at version 4 the flag is not taken from the stream. The version read also stays 4
        // and is not raised to 5.
        stream.StreamPropertyEx("isInMainQuest", inMainQuest);
        stream.EndBlock();
    });
    Player read;
    IOStreamRead reader = body.Reader();
    read.StreamProperties(&reader);
    EXPECT_EQ(read.GetPlayerName(), u"Old");
    EXPECT_TRUE(read.IsInMainQuest());
    EXPECT_EQ(read.GetPlayerIOStreamVersion(), 4u);
}

TEST(PlayerStateTest, QuestTokensComeBackPendingAndNoneIsLostBeforeAnUpdate)
{
    Player written;
    // BestowTokenNow puts the token straight among the held ones, while BestowToken leaves it
    // pending, where HasToken does not see it.
    written.BestowTokenNow("Held");
    TriggerToken granted("Granted");
    granted.AddFileReference("Quests/a.qst");
    written.BestowToken(granted);
    EXPECT_EQ(written.GetTriggerTokensAsString(), std::vector<std::string>{"Held"});
    EXPECT_EQ(written.GetPendingTriggerTokensAsString(), std::vector<std::string>{"Granted"});
    StreamBytes file([&](IOStream& stream) { EXPECT_TRUE(written.StreamPropertiesQuestTokens(&stream)); });

    Player read;
    IOStreamRead reader = file.Reader();
    EXPECT_TRUE(read.StreamPropertiesQuestTokens(&reader));
    EXPECT_TRUE(read.GetTriggerTokensAsString().empty());
    // Held tokens were written before pending ones, and all of them return as pending in that
    // order. The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(read.GetPendingTriggerTokensAsString(), (std::vector<std::string>{"Held", "Granted"}));
    EXPECT_FALSE(read.HasToken("Held"));

    // Saved again before any update, the pending tokens are still written.
    StreamBytes again([&](IOStream& stream) { read.StreamPropertiesQuestTokens(&stream); });
    EXPECT_EQ(again.bytes, file.bytes);
}

TEST(PlayerStateTest, ADamagedTokenCountReadsWhatIsThere)
{
    StreamBytes file([](IOStream& stream) {
        int version = 1;
        // The count claims the largest 32-bit int while one token follows. Reading has to stop at
        // the end of the data and still report success, so the count must not be trusted for a
        // loop or a reservation.
        int count = 0x7fffffff;
        stream.StreamPropertyEx("versionNumber", version);
        stream.BeginBlock();
        stream.StreamPropertyEx("numberOfTriggerTokens", count);
        TriggerToken only("Only");
        only.StreamProperties(&stream);
        stream.EndBlock();
    });
    Player read;
    IOStreamRead reader = file.Reader();
    EXPECT_TRUE(read.StreamPropertiesQuestTokens(&reader));
    EXPECT_EQ(read.GetPendingTriggerTokensAsString(), std::vector<std::string>{"Only"});
}

TEST(PlayerStateTest, TokensByName)
{
    Player player;
    player.BestowTokenNow("A");
    player.BestowTokenNow("B");
    player.BestowTokenNow("A");
    EXPECT_TRUE(player.HasToken("B"));
    EXPECT_FALSE(player.HasToken("b"));
    EXPECT_FALSE(player.HasToken(nullptr));
    // Tokens are compared by name and duplicates are kept. Removing "A" from A, B, A takes out the
    // first match alone and leaves B, A.
    player.RemoveToken(TriggerToken("A"));
    EXPECT_EQ(player.GetTriggerTokensAsString(), (std::vector<std::string>{"B", "A"}));
    player.ClearTokens();
    EXPECT_TRUE(player.GetTriggerTokensAsString().empty());
}

} // namespace GAME

namespace GAME {

TEST(PlayerNetInfoTest, BasicInfoNamesThePlayerAndItsRecord)
{
    Player player;
    player.SetPlayerName(u"Ava");
    player.IncrementCharLevel();
    PlayerNetBasicInfo info;
    // The info is filled with leftovers first, to show that the call clears both lists rather than
    // appending to them. It is also reused for the second class, so isMale must be written each
    // time.
    info.attachedItems.push_back(GameInfoAttachedInventoryItem());
    info.heartbeat.statusSkills = {"stale"};

    player.SetPlayerCharacterClass(PlayerCharacterClassSorceress);
    player.GetPlayerNetBasicInfo(info);
    EXPECT_EQ(info.name, u"Ava");
    EXPECT_FALSE(info.isMale);
    EXPECT_TRUE(info.attachedItems.empty());
    EXPECT_TRUE(info.heartbeat.statusSkills.empty());
    EXPECT_EQ(info.heartbeat.playerId, player.GetObjectId());
    EXPECT_EQ(info.heartbeat.level, 2);

    player.SetPlayerCharacterClass(PlayerCharacterClassArcher);
    player.GetPlayerNetBasicInfo(info);
    EXPECT_TRUE(info.isMale);
    LocalizationManager::Destroy();
}

} // namespace GAME
