/*
 * Exercises Serializer, which writes the registered variables that differ from a database record
 * and later assigns them back to variables registered by the reader. The fixture loads a
 * one-record archive, reaches the record through a TableDepot, and starts monsters at its values.
 * Tests then change some fields, serialize, and check either the exact bytes or what a second
 * Serializer reads from them. Two encodings are covered: the fast one identifies a variable by its
 * registration index, the verbose one by its name and a byte size.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/Serializer.h"
#include "Engine/Records/TableDepot.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

// The variables of one object, registered in a fixed order.
struct Monster {
    // These initial values all differ from the fixture's record, so a plain Monster can be told
    // apart from one made by Defaults().
    std::string name;
    int level = 0;
    unsigned gold = 0;
    float speed = 0.0f;
    bool hostile = false;

    // The order here gives the fast ids: name 0, level 1, gold 2, speed 3, hostile 4. Moving a
    // line changes the expected bytes in the tests. The serializer later reads and assigns these
    // very members, so the monster has to outlive its use.
    void RegisterWith(Serializer& serializer)
    {
        serializer.Register("name", name);
        serializer.Register("level", level);
        serializer.Register("gold", gold);
        serializer.Register("speed", speed);
        serializer.Register("hostile", hostile);
    }
};

// Takes ints so that callers can list values such as 0xAD without casts; each is cut to its low
// eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int value : values)
        bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

void Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

std::vector<uint8_t> Text(const std::string& text)
{
    // The character count takes four bytes, low byte first. Just the low byte is filled in, so the
    // text has to be shorter than 256 characters.
    std::vector<uint8_t> bytes = Bytes({static_cast<int>(text.size()), 0, 0, 0});
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A monster record of the database, read through the table depot; the
// variables start at its values.
class SerializerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ArzWriter writer;
        writer.AddRecord("records\\ogre.dbr", ArzRecord(writer)
                                                  .Strings("name", {"Ogre"})
                                                  .Ints("level", {5})
                                                  .Ints("gold", {10})
                                                  .Reals("speed", {1.5f})
                                                  .Bools("hostile", {1}));
        const std::vector<uint8_t> bytes = writer.Build();
        ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
        // The depot gets a pointer to the archive member, so the archive must be loaded and stay
        // alive while the depot uses it.
        depot.SetDatabaseArchive(&archive);
        record = depot.LoadFile("records\\ogre.dbr");
        // The fallback 0 differs from the stored 5, so this shows that the record was really read.
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(record->GetInt("level", 0), 5);
    }

    // Gives a monster equal to the record, so serializing it unchanged yields nothing but the
    // terminator.
    Monster Defaults() const
    {
        Monster monster;
        monster.name = record->GetValue("name", "");
        monster.level = record->GetInt("level", 0);
        monster.gold = static_cast<unsigned>(record->GetInt("gold", 0));
        monster.speed = record->GetFloat("speed", 0.0f);
        monster.hostile = record->GetBool("hostile", false);
        return monster;
    }

    // The monster's difference from the record.
    std::vector<uint8_t> Write(Monster& monster, bool fast, bool expectComplete = true)
    {
        Serializer serializer;
        monster.RegisterWith(serializer);
        BinaryWriter writer(16u);
        // A fatal ASSERT cannot be used in a function that returns a value, so a mismatch is noted
        // and the bytes are still returned.
        EXPECT_EQ(serializer.Serialize(*record, &writer, fast), expectComplete);
        return writer.GetBytes();
    }

    // Declared before the depot that points to it: members are destroyed in reverse order, so the
    // depot goes first.
    DatabaseArchive archive;
    TableDepot depot;
    const LoadTable* record = nullptr;
};

TEST_F(SerializerTest, WritesOnlyTheVariablesThatDifferFromTheRecord)
{
    Monster unchanged = Defaults();
    // The fast terminator 0xDEAD is stored low byte first.
    EXPECT_EQ(Write(unchanged, true), Bytes({0xAD, 0xDE}));
    EXPECT_EQ(Write(unchanged, false), Text("XXDoneXX"));

    Monster changed = Defaults();
    changed.level = 6;
    changed.hostile = false;
    // Each entry is a two-byte id and a four-byte value: id 1 with level 6, then id 4 with hostile
    // 0. The bool takes four bytes too.
    EXPECT_EQ(Write(changed, true), Bytes({1, 0, 6, 0, 0, 0, /**/ 4, 0, 0, 0, 0, 0, /**/ 0xAD, 0xDE}));

    std::vector<uint8_t> verbose = Text("level");
    Append(verbose, Bytes({4, 0, 0, 0, 6, 0, 0, 0}));
    Append(verbose, Text("hostile"));
    Append(verbose, Bytes({4, 0, 0, 0, 0, 0, 0, 0}));
    Append(verbose, Text("XXDoneXX"));
    EXPECT_EQ(Write(changed, false), verbose);

    // A string states its own count in its size.
    changed = Defaults();
    changed.name = "Troll";
    std::vector<uint8_t> named = Text("name");
    // The size 9 is the four-byte count plus the five letters of "Troll".
    Append(named, Bytes({9, 0, 0, 0}));
    Append(named, Text("Troll"));
    Append(named, Text("XXDoneXX"));
    EXPECT_EQ(Write(changed, false), named);
}

TEST_F(SerializerTest, ReadingAssignsWrittenValuesAndKeepsTheOthers)
{
    for (bool fast : {true, false}) {
        Monster written = Defaults();
        written.name = "Troll";
        written.level = -3;
        // Larger than a signed int can hold, so the round trip must keep all 32 bits.
        written.gold = 0xFFFFFFF0u;
        written.speed = 0.25f;
        const std::vector<uint8_t> bytes = Write(written, fast);

        Monster read;
        // The written monster has hostile true, equal to the record, so it is absent from the
        // stream. Still finding false afterwards shows that reading does not fetch the record's
        // value.
        read.hostile = false; // not written: stays as it is
        Serializer serializer;
        read.RegisterWith(serializer);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_TRUE(serializer.Deserialize(&reader, fast)) << fast;
        EXPECT_TRUE(reader.IsAtEnd());
        EXPECT_EQ(read.name, "Troll");
        EXPECT_EQ(read.level, -3);
        EXPECT_EQ(read.gold, 0xFFFFFFF0u);
        EXPECT_EQ(read.speed, 0.25f);
        EXPECT_FALSE(read.hostile);
    }
}

TEST_F(SerializerTest, VerboseReaderSkipsNamesItDoesNotKnow)
{
    // The writer knows more variables, of every kind, between the shared ones.
    std::string title = "Sir";
    int rank = 4;
    unsigned mask = 9;
    float weight = 2.0f;
    bool tame = true;
    // Level 7 and gold 11 differ from the record's 5 and 10, so both are in the stream for the
    // reader to find.
    int level = 7;
    int gold = 11;
    Serializer writing;
    writing.Register("title", title);
    writing.Register("level", level);
    writing.Register("rank", rank);
    writing.Register("mask", mask);
    writing.Register("weight", weight);
    writing.Register("tame", tame);
    writing.Register("gold", gold);
    BinaryWriter writer(16u);
    ASSERT_TRUE(writing.Serialize(*record, &writer, false));
    const std::vector<uint8_t> bytes = writer.GetBytes();

    // The reader's own order differs, and "gold" was registered twice: the
    // later registration receives the value.
    int readGold = 0;
    // The value -1 is never written, so finding it unchanged shows that the earlier registration
    // got nothing.
    int earlierGold = -1;
    int readLevel = 0;
    Serializer reading;
    reading.Register("gold", earlierGold);
    reading.Register("gold", readGold);
    reading.Register("level", readLevel);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_TRUE(reading.Deserialize(&reader, false));
    EXPECT_EQ(readLevel, 7);
    EXPECT_EQ(readGold, 11);
    EXPECT_EQ(earlierGold, -1);
}

TEST_F(SerializerTest, FastReaderStopsAtAnUnregisteredIndex)
{
    Monster written = Defaults();
    written.level = 8;
    written.speed = 3.0f; // index 3
    written.hostile = false;
    const std::vector<uint8_t> bytes = Write(written, true);

    int level = 0;
    std::string name;
    Serializer reading; // knows only indexes 0 and 1
    reading.Register("name", name);
    reading.Register("level", level);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Level has id 1 and is assigned first. Id 3 is then unknown, and a fast entry carries no size
    // to skip by, so the read ends with false while level keeps its new value.
    EXPECT_FALSE(reading.Deserialize(&reader, true));
    EXPECT_EQ(level, 8);
}

TEST_F(SerializerTest, OverlongStringIsNotReadBackButTheRestIs)
{
    for (bool fast : {true, false}) {
        Monster written = Defaults();
        // Misread as ids, its zero bytes would empty the name over and over.
        written.name = std::string(BinaryReader::kMaxStringLength + 1, '\0');
        // Registered after the name, so it arrives only if the reader is still aligned once past
        // the long string.
        written.level = 9;
        const std::vector<uint8_t> bytes = Write(written, fast);

        Monster read = Defaults();
        Serializer serializer;
        read.RegisterWith(serializer);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_TRUE(serializer.Deserialize(&reader, fast)) << fast;
        EXPECT_EQ(read.name, "Ogre");
        EXPECT_EQ(read.level, 9);
        EXPECT_EQ(read.gold, 10u);
    }
}

TEST_F(SerializerTest, CutStreamsEndTheReadWithoutInventingValues)
{
    Monster written = Defaults();
    written.name = "Troll";
    written.level = 6;
    written.gold = 12;
    written.speed = 2.5f;
    written.hostile = false;
    for (bool fast : {true, false}) {
        const std::vector<uint8_t> bytes = Write(written, fast);
        // The cut stays below the full size, so at least the last byte of the terminator is
        // missing. That is why each read must fail, even when all the values arrived.
        for (uint32_t cut = 0; cut < bytes.size(); ++cut) {
            Monster read = Defaults();
            Serializer serializer;
            read.RegisterWith(serializer);
            BinaryReader reader(bytes.data(), cut);
            EXPECT_FALSE(serializer.Deserialize(&reader, fast)) << fast << " " << cut;
            // Each variable holds either its default or the written value.
            EXPECT_TRUE(read.name == "Ogre" || read.name == "Troll") << cut;
            EXPECT_TRUE(read.level == 5 || read.level == 6) << cut;
            EXPECT_TRUE(read.gold == 10u || read.gold == 12u) << cut;
            EXPECT_TRUE(read.speed == 1.5f || read.speed == 2.5f) << cut;
        }
    }
}

TEST_F(SerializerTest, VariablesTheEncodingCannotNameAreLeftOut)
{
    // Fast ids stop below the terminator 0xDEAD.
    std::vector<int> values(Serializer::kFastTerminator + 2u, 1);
    // There are 0xDEAF variables with indexes 0 to 0xDEAE, so the last two, 0xDEAD and 0xDEAE, get
    // no usable fast id.
    Serializer many;
    for (size_t i = 0; i < values.size(); ++i)
        many.Register("v" + std::to_string(i), values[i]);
    // Room for all of it at the start: grown a write at a time, the buffer is
    // copied thousands of times.
    BinaryWriter writer(Serializer::kFastTerminator * 6u + 16u);
    EXPECT_FALSE(many.Serialize(*record, &writer, true));
    // Each of the 0xDEAD encodable variables takes six bytes, and the terminator adds two. The
    // result is false, yet the stream is complete and can be read.
    EXPECT_EQ(writer.GetSize(), Serializer::kFastTerminator * 6u + 2u);

    std::vector<int> read(values.size(), 0);
    Serializer reading;
    for (size_t i = 0; i < read.size(); ++i)
        reading.Register("v" + std::to_string(i), read[i]);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    EXPECT_TRUE(reading.Deserialize(&reader, true));
    EXPECT_EQ(read[Serializer::kFastTerminator - 1u], 1);
    // The first index without an id keeps its initial 0, while the one just below it was read as
    // 1.
    EXPECT_EQ(read[Serializer::kFastTerminator], 0);

    // A variable named like the verbose terminator would end the read early.
    int terminator = 1;
    int after = 2;
    Serializer named;
    named.Register("XXDoneXX", terminator);
    named.Register("after", after);
    BinaryWriter verbose(16u);
    // False reports the variable left out; "after" is still written behind it, as the read below
    // shows.
    EXPECT_FALSE(named.Serialize(*record, &verbose, false));
    int readAfter = 0;
    Serializer namedReader;
    namedReader.Register("after", readAfter);
    BinaryReader verboseReader(verbose.GetBuffer(), verbose.GetSize());
    EXPECT_TRUE(namedReader.Deserialize(&verboseReader, false));
    EXPECT_EQ(readAfter, 2);
}

TEST_F(SerializerTest, BareValuesFollowTheLastOperationsStream)
{
    Monster written = Defaults();
    written.level = 2;
    Serializer serializer;
    written.RegisterWith(serializer);
    int count = -7;
    unsigned flags = 0x80000001u;
    float scale = 0.5f;
    bool visible = true;
    std::string tag = "boss";

    // Nothing is set yet: streaming does nothing.
    serializer << count;
    EXPECT_FALSE(serializer.IsReading());
    EXPECT_EQ(count, -7);

    BinaryWriter writer(16u);
    ASSERT_TRUE(serializer.Serialize(*record, &writer, true));
    // Bare values go behind the terminator with neither id nor name, so the reader has to stream
    // the same types in the same order.
    serializer << count << flags << scale << visible << tag;
    EXPECT_FALSE(serializer.IsReading());
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // In turn: the level entry, the terminator, four bare values of four bytes each, the string's
    // count and its four letters.
    EXPECT_EQ(bytes.size(), 6u + 2u + 16u + 4u + 4u);

    Monster read = Defaults();
    Serializer reading;
    read.RegisterWith(reading);
    int readCount = 0;
    unsigned readFlags = 0;
    float readScale = 0.0f;
    bool readVisible = false;
    std::string readTag;
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(reading.Deserialize(&reader, true));
    EXPECT_TRUE(reading.IsReading());
    // The same operator now assigns, because the last operation was Deserialize, which left the
    // reader just behind the terminator.
    reading << readCount << readFlags << readScale << readVisible << readTag;
    EXPECT_EQ(read.level, 2);
    EXPECT_EQ(readCount, -7);
    EXPECT_EQ(readFlags, 0x80000001u);
    EXPECT_EQ(readScale, 0.5f);
    EXPECT_TRUE(readVisible);
    EXPECT_EQ(readTag, "boss");
    EXPECT_TRUE(reader.IsAtEnd());

    // Past the end a bare value keeps its value.
    reading << readCount;
    EXPECT_EQ(readCount, -7);
}

TEST_F(SerializerTest, NullStreamsAreRefused)
{
    Monster monster = Defaults();
    Serializer serializer;
    monster.RegisterWith(serializer);
    EXPECT_FALSE(serializer.Serialize(*record, nullptr, true));
    EXPECT_FALSE(serializer.Deserialize(nullptr, false));
    // The refused Deserialize must not switch the serializer to reading.
    EXPECT_FALSE(serializer.IsReading());
}

} // namespace
} // namespace GAME
