/*
 * Checks how records answer typed look-ups when parsed from text and when read from a binary
 * database, and pins down where the two differ. Text tables come from TextTable, while binary ones
 * are built with ArzWriter, loaded into a DatabaseArchive and deserialized against it, because the
 * archive's string table gives the field names their ids. Further tests cover values cached per
 * table, objects created from a record named by a property, and resources fetched through an
 * installed resolver. The object manager and the resolver are process-wide, so the tests that
 * touch them put them back before ending.
 */
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Records/RecordValuesCache.h"
#include "Engine/Text/TextParser.h"
#include "Writers/ArzWriter.h"
#include "Support/CommaLocale.h"
#include "Support/RecordingResourceResolver.h"

namespace GAME {

// Objects made from records by the tables below.
class RecordThing : public Object
{
    GAME_DECLARE_CLASS(RecordThing)
public:
    // The default of -1 tells a record without Value apart from an object whose Load never ran,
    // which keeps 0.
    void Load(const LoadTable& table) override { value = table.GetInt("Value", -1); }
    int value = 0;
};
GAME_REGISTER_CLASS(RecordThing, Object)

class OtherThing : public Object
{
    GAME_DECLARE_CLASS(OtherThing)
};
// No record here names this class; it serves as the wrong type to ask for when the record makes a
// RecordThing.
GAME_REGISTER_CLASS(OtherThing, Object)

namespace {

// Parsing ends before the return, so a temporary string lives long enough for the parser. Callers
// query the table after that temporary is gone, so the table has to own what it keeps.
std::unique_ptr<LoadTable> TextTable(const std::string& text)
{
    auto table = std::make_unique<LoadTable>();
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table->Deserialize(parser);
    return table;
}

// Gives the distinct lines that Serialize writes, without their order. Two identical lines would
// count as one, and a line of 256 or more characters would arrive in pieces because of the buffer
// size.
std::set<std::string> SerializedLines(const LoadTable& table)
{
    std::FILE* file = std::tmpfile();
    table.Serialize(file);
    // A stream that was just written has to be repositioned before it may be read; this also goes
    // back to the first line.
    std::rewind(file);
    std::set<std::string> lines;
    char line[256];
    // fgets keeps the newline, so expected lines must end in \n.
    while (std::fgets(line, sizeof line, file) != nullptr)
        lines.insert(line);
    std::fclose(file);
    return lines;
}

// Each line carries one quirk for the getters. The block comment spans two lines and Real follows
// it directly: the space before that key is dropped, but the spaces around its value are kept. A
// appears twice, Empty has no value, and Trail ends in a semicolon.
const char* const kTextRecord =
    "// a text record\n"
    "Count,3,\n"
    "List,1;2;x;4,\n"
    "Zero,0,\n"
    "Empty,,\n"
    "A,1,\n"
    "A,2,\n"
    "/* a block\n comment */ Real, 2.5 ,\n"
    "Word,true,\n"
    "Signed,+5;-7; 12 ;--3;99999999999;1e3,\n"
    "Trail,a;b;,\n";

TEST(LoadTableText, ScalarGettersConvertOrAnswerTheDefault)
{
    auto table = TextTable(kTextRecord);
    EXPECT_EQ(table->GetInt("Count", 7), 3);
    EXPECT_FLOAT_EQ(table->GetFloat("Count", 0.0f), 3.0f);
    EXPECT_EQ(table->GetInt("Missing", 7), 7);
    EXPECT_TRUE(table->GetBool("Count", false));
    EXPECT_FALSE(table->GetBool("Zero", true));
    EXPECT_TRUE(table->GetBool("Word", true)) << "a word is no integer: the default";
    EXPECT_EQ(table->GetInt("Word", 4), 4);
    EXPECT_EQ(table->GetInt("A", 0), 1) << "the first occurrence of a key wins";
    EXPECT_FLOAT_EQ(table->GetFloat("Real", 0.0f), 2.5f);
    EXPECT_EQ(table->GetInt("Real", 0), 2) << "an integer read stops at the point";
    EXPECT_EQ(table->GetInt(std::string("Count"), 7), 3);

    // Held in a variable because EXPECT_EQ on char pointers compares addresses: the getter must
    // hand back the caller's own pointer, for a present but empty field as well as for a missing
    // one.
    const char* fallback = "fallback";
    EXPECT_EQ(table->GetValue("Empty", fallback), fallback);
    EXPECT_EQ(table->GetValue("Missing", fallback), fallback);
    EXPECT_STREQ(table->GetValue("Word", fallback), "true");
    EXPECT_STREQ(table->GetValue("Real", fallback), " 2.5 ");
}

TEST(LoadTableText, ArrayGetters)
{
    auto table = TextTable(kTextRecord);
    // Starts with a value so that a getter which appended instead of replacing would be caught.
    std::vector<int> ints = {99};
    table->GetArrayInt("List", ints);
    // Reading the whole array drops x and closes the gap, so positions shift: 4 is at index 2 of
    // the vector but is element 3 of the field. The getters by index keep the field's own
    // positions.
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(table->GetArrayInt("List", 9, 0), 4) << "past the end reads the last element";
    EXPECT_EQ(table->GetArrayInt("List", 2, 5), 5) << "x does not convert";
    EXPECT_EQ(table->GetNumElementsForField("List"), 4u);

    table->GetArrayInt("Signed", ints);
    // The blanks around 12 are ignored, and 1e3 gives 1 because an integer read stops at the e.
    // Read as a real, the same element is 1000.
    EXPECT_EQ(ints, (std::vector<int>{5, -7, 12, INT_MAX, 1})) << "--3 is skipped, an overflow clamps";

    table->GetArrayInt("Zero", ints);
    EXPECT_TRUE(ints.empty()) << "a lone 0 reads as no array";
    std::vector<float> reals = {1.0f};
    table->GetArrayReal("Zero", reals);
    EXPECT_TRUE(reals.empty());
    table->GetArrayReal("List", reals);
    EXPECT_EQ(reals, (std::vector<float>{1.0f, 2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(table->GetArrayReal("Signed", 5, 0.0f), 1000.0f);

    std::vector<std::string> texts;
    table->GetArrayValue("List", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "x", "4"}));
    // Splitting \"a;b;\" yields only a and b, so the clamped index lands on b although the element
    // count below is 3.
    EXPECT_EQ(table->GetArrayValue("Trail", 7, "d"), "b");
    EXPECT_EQ(table->GetArrayValue("Empty", 0, "d"), "d");
    // A null default is accepted and becomes an empty string.
    EXPECT_EQ(table->GetArrayValue("Missing", 0, nullptr), "");

    // The count is the number of semicolons plus one, whatever the elements hold: \"a;b;\" gives 2
    // + 1 = 3 and an empty value gives 0 + 1 = 1. Only a missing field gives 0.
    EXPECT_EQ(table->GetNumElementsForField("Trail"), 3u);
    EXPECT_EQ(table->GetNumElementsForField("Empty"), 1u);
    EXPECT_EQ(table->GetNumElementsForField("Missing"), 0u);
}

// Each value is read as a scan with " %d " or " %f " in the "C" locale reads it.
TEST(LoadTableText, NumbersReadAsAScanReadsThem)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The two columns differ where the formats stop at different characters. \"0x10\" is 0 as a
    // decimal integer, which ends at the x, but 16 as a hexadecimal real; \"-0x1.8p1\" is -(1.5 *
    // 2) = -3. Integers clamp to the int range, while a real too large for float becomes infinity.
    const struct
    {
        const char* value;
        int integer;  // 77 is the default: no number
        float real;   // -77 is the default
    } cases[] = {
        {"42", 42, 42.0f},
        {" \t 42", 42, 42.0f},
        {"+7", 7, 7.0f},
        {"-7", -7, -7.0f},
        {"12abc", 12, 12.0f},
        {"2.75", 2, 2.75f},
        {"1e3x", 1, 1000.0f},
        {"1e", 1, 1.0f},
        {".5", 77, 0.5f},
        {"0x10", 0, 16.0f},
        {"-0x1.8p1", 0, -3.0f},
        {"0x", 0, -77.0f},
        {"inf", 77, inf},
        {"-Infinity", 77, -inf},
        {"infin", 77, -77.0f},
        {"1e50", 1, inf},
        {"2147483647", INT_MAX, 2147483647.0f},
        {"2147483648", INT_MAX, 2147483648.0f},
        {"99999999999999999999999", INT_MAX, 1e23f},
        {"-2147483648", INT_MIN, -2147483648.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"--3", 77, -77.0f},
        {"+ 1", 77, -77.0f},
        {"-", 77, -77.0f},
        {"x1", 77, -77.0f},
        {"", 77, -77.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        // Puts the value in twice, as a whole field and as the first of two elements, so the
        // element read must stop at the semicolon. For the empty value the list is \";5\", whose
        // first element is empty and gives the default.
        auto table = TextTable(std::string("V,") + c.value + ",\nL," + c.value + ";5,\n");
        EXPECT_EQ(table->GetInt("V", 77), c.integer);
        EXPECT_EQ(table->GetArrayInt("L", 0, 77), c.integer);
        // The default is true, so a value without a number (77 in the table) gives true; otherwise
        // the integer decides. \"0x10\" reads as 0 and is therefore false.
        EXPECT_EQ(table->GetBool("V", true), c.integer == 77 || c.integer != 0);
        // Compared exactly rather than within a tolerance, so the conversion has to round to the
        // very float the literal gives.
        EXPECT_EQ(table->GetFloat("V", -77.0f), c.real);
        EXPECT_EQ(table->GetArrayReal("L", 0, -77.0f), c.real);
    }
    // NaN is unequal even to itself, so these values cannot go through the table of cases above.
    auto nan = TextTable("A,nan,\nB,-NAN(1),\n");
    EXPECT_TRUE(std::isnan(nan->GetFloat("A", 0.0f)));
    EXPECT_TRUE(std::isnan(nan->GetFloat("B", 0.0f)));
    EXPECT_EQ(nan->GetInt("A", 3), 3);
}

TEST(LoadTableText, BooleanArraysAndTheFieldList)
{
    auto table = TextTable("Flags,1;0;x;5,\nZero,0,\nName,Hero,\nEmpty,,\n");
    std::vector<bool> flags = {false};
    table->GetArrayBool("Flags", flags);
    // x is skipped rather than read as false, and any nonzero number, here 5, counts as true.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(table->GetArrayBool("Flags", 1, true));
    EXPECT_TRUE(table->GetArrayBool("Flags", 9, false)) << "past the end reads the last element";
    EXPECT_TRUE(table->GetArrayBool("Flags", 2, true)) << "x does not convert";
    EXPECT_FALSE(table->GetArrayBool("Flags", 2, false));
    EXPECT_TRUE(table->GetArrayBool("Missing", 0, true));
    table->GetArrayBool(std::string("Zero"), flags);
    EXPECT_TRUE(flags.empty()) << "a lone 0 reads as no array";
    table->GetArrayBool("Missing", flags);
    EXPECT_TRUE(flags.empty());

    using Type = LoadTable::FieldType;
    // A text table lists its fields by name, not in record order, and calls them all Text, since
    // it holds no types. Zero counts one element here although the array getters read it as empty.
    EXPECT_EQ(table->GetFields(), (std::vector<LoadTable::FieldInfo>{
                                      {"Empty", Type::Text, 1}, {"Flags", Type::Text, 4}, {"Name", Type::Text, 1}, {"Zero", Type::Text, 1}}));
    EXPECT_TRUE(LoadTable().GetFields().empty());
}

TEST(LoadTableText, MakeTokensSplitsOnEverySemicolon)
{
    // An empty piece between semicolons is kept, but a final semicolon opens no further piece:
    // \"a;b;\" gives two tokens, \";\" gives one empty token and the empty string gives none.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b"}}, {"", {}}, {";", {""}}, {"one", {"one"}}};
    for (const auto& [value, expected] : cases) {
        // MakeTokens appends to the vector, so a caller who reuses one must clear it first.
        std::vector<std::string> tokens = {"kept"};
        LoadTable::MakeTokens(value, tokens);
        std::vector<std::string> withKept = {"kept"};
        withKept.insert(withKept.end(), expected.begin(), expected.end());
        EXPECT_EQ(tokens, withKept) << "'" << value << "'";
    }
}

TEST(LoadTableText, SerializeWritesKeysInByteOrder)
{
    // In byte order capitals come before small letters, so B (0x42) is written before a (0x61).
    // The blanks around x must survive the round trip.
    auto table = TextTable("b,2,\nB,1;2,\na, x ,\n");
    std::FILE* file = std::tmpfile();
    table->Serialize(file);
    std::rewind(file);
    // The zeroed buffer and the read of one byte less than its size keep the text terminated for
    // EXPECT_STREQ.
    char text[128] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_STREQ(text, "B,1;2,\na, x ,\nb,2,\n");
}

TEST(LoadTableText, NumbersReadTheSameInAnyLocale)
{
    // The results are carried out of the block so that they are compared after the CommaLocale
    // object is gone.
    float real = 0.0f;
    float element = 0.0f;
    int count = 0;
    {
        CommaLocale locale;
        if (!locale.IsActive())
            GTEST_SKIP() << "no locale with a decimal comma is available";
        // Proves the locale took effect: strtof stops at the point and gives 2. Without this check
        // the test could pass while still running under the usual locale.
        ASSERT_EQ(std::strtof("2.5", nullptr), 2.0f) << "the process now reads numbers with a comma";
        auto table = TextTable("Real,2.5,\nList,0.5;1.25,\nCount,1.5,\n");
        real = table->GetFloat("Real", 0.0f);
        element = table->GetArrayReal("List", 1, 0.0f);
        count = table->GetInt("Count", 0);
    }
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_FLOAT_EQ(element, 1.25f);
    EXPECT_EQ(count, 1);
}

// A database with one record holding a field of every kind.
class LoadTableBinaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ArzWriter writer;
        ArzRecord record(writer);
        // Odd announces type 7 with three values (low half type, high half count) but carries
        // none, and After follows at once, which shows where the reader picks up again. Dup
        // appears twice with different values, and Empty has a header but no values. Names stays
        // last because FieldCutShortIsDropped cuts the record's end.
        record.Ints("Count", {3})
            .Reals("Speed", {1.5f})
            .Strings("Name", {"Hero"})
            .Bools("Flags", {5, 0})
            .Ints("List", {1, 2, 4})
            .Ints("Empty", {})
            .Ints("Zero", {0})
            .Ints("Dup", {1})
            .Ints("Dup", {2})
            .Raw(7 | 3 << 16, writer.AddString("Odd"), {})
            .Ints("After", {11})
            .Strings("Names", {"a", "b"});
        bytes = record.GetBytes();
        writer.AddRecord("records\\hero.dbr", bytes);
        const std::vector<uint8_t> file = writer.Build();
        // A fatal failure here ends SetUp, and googletest then skips the test body, which would
        // otherwise use a null table.
        ASSERT_TRUE(archive.Load(file.data(), static_cast<uint32_t>(file.size()), false));
        table = Read(bytes);
    }

    // Makes a separate table on each call, all sharing the fixture's archive. The record must
    // therefore use name ids from that archive's string table.
    std::unique_ptr<LoadTableBinary> Read(const std::vector<uint8_t>& record)
    {
        auto result = std::make_unique<LoadTableBinary>(&archive);
        BinaryReader reader(record.data(), static_cast<uint32_t>(record.size()));
        result->Deserialize(reader);
        return result;
    }

    // Declared before table so that it is destroyed after it, since the table was given a pointer
    // to the archive.
    DatabaseArchive archive;
    std::vector<uint8_t> bytes;
    std::unique_ptr<LoadTableBinary> table;
};

TEST_F(LoadTableBinaryTest, EachGetterTakesOneTypeOnly)
{
    EXPECT_EQ(table->GetInt("Count", 7), 3);
    EXPECT_FLOAT_EQ(table->GetFloat("Speed", 0.0f), 1.5f);
    EXPECT_STREQ(table->GetValue("Name", "d"), "Hero");
    EXPECT_TRUE(table->GetBool("Flags", false));

    EXPECT_EQ(table->GetInt("Speed", 7), 7) << "a real is not converted";
    // The element count ignores the type, so a field can report a value that a getter of another
    // type refuses.
    EXPECT_EQ(table->GetNumElementsForField("Speed"), 1u);
    EXPECT_FLOAT_EQ(table->GetFloat("Count", 0.25f), 0.25f);
    EXPECT_STREQ(table->GetValue("Count", "d"), "d");
    EXPECT_TRUE(table->GetBool("Count", true));
    EXPECT_EQ(table->GetInt("Name", 7), 7);

    EXPECT_EQ(table->GetArrayInt("List", 9, 0), 4);
    EXPECT_EQ(table->GetArrayInt("Empty", 0, 8), 8) << "a field without values answers the default";
    EXPECT_EQ(table->GetArrayValue("Names", 5, ""), "b");
    EXPECT_EQ(table->GetArrayValue("Count", 0, "d"), "d");
    // The opposite of text tables, where the first occurrence wins.
    EXPECT_EQ(table->GetInt("Dup", 0), 2) << "a repeated field answers its last value";
    EXPECT_EQ(table->GetInt("After", 0), 11) << "an unknown type takes only its two header words";
    EXPECT_EQ(table->GetNumElementsForField("Odd"), 0u);

    std::vector<int> ints;
    table->GetArrayInt("Zero", ints);
    EXPECT_EQ(ints, std::vector<int>{0}) << "no lone-zero rule for binary records";
    table->GetArrayInt("Empty", ints);
    EXPECT_TRUE(ints.empty());
    // Starts filled to show that a field of the wrong type empties the output rather than leaving
    // it as it was.
    std::vector<float> reals = {9.0f};
    table->GetArrayReal("List", reals);
    EXPECT_TRUE(reals.empty());
    std::vector<std::string> texts;
    table->GetArrayValue(std::string("Names"), texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table->GetInt(std::string("Count"), 7), 3);
}

TEST_F(LoadTableBinaryTest, BooleanArraysAndTheFieldList)
{
    std::vector<bool> flags;
    table->GetArrayBool("Flags", flags);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_FALSE(table->GetArrayBool("Flags", 1, true));
    EXPECT_FALSE(table->GetArrayBool(std::string("Flags"), 9, true)) << "past the end reads the last value";
    EXPECT_TRUE(table->GetArrayBool("Count", 0, true)) << "an integer is not a boolean";
    table->GetArrayBool("Count", flags);
    EXPECT_TRUE(flags.empty());

    using Type = LoadTable::FieldType;
    // Binary fields come in record order with their stored types. Dup keeps the place of its first
    // occurrence and Empty is listed with a count of 0.
    const std::vector<LoadTable::FieldInfo> expected = {
        {"Count", Type::Integer, 1}, {"Speed", Type::Real, 1},   {"Name", Type::Text, 1},
        {"Flags", Type::Boolean, 2}, {"List", Type::Integer, 3}, {"Empty", Type::Integer, 0},
        {"Zero", Type::Integer, 1},  {"Dup", Type::Integer, 1},  {"After", Type::Integer, 1},
        {"Names", Type::Text, 2},
    };
    EXPECT_EQ(table->GetFields(), expected) << "a repeated field once, an unknown type left out";

    // The same name first as integers, then as a real: listed as the real.
    ArzWriter scratch;
    // The id comes from the archive that Read resolves names with; the scratch writer's own string
    // table is never loaded.
    const uint32_t dup = static_cast<uint32_t>(archive.GetStringId("Dup"));
    // The first word packs the count above the type: 2 << 16 with type 0 is two integers, 1 << 16
    // with type 1 is one real. The later field decides both the listed type and the count.
    const std::vector<uint8_t> retyped = ArzRecord(scratch).Raw(0 | 2 << 16, dup, {1, 2}).Raw(1 | 1 << 16, dup, {0}).GetBytes();
    EXPECT_EQ(Read(retyped)->GetFields(), (std::vector<LoadTable::FieldInfo>{{"Dup", Type::Real, 1}}));
}

TEST_F(LoadTableBinaryTest, UnknownFieldNameIsAddedAndAnswersTheDefault)
{
    const unsigned before = archive.GetStringTable().GetCount();
    EXPECT_EQ(table->GetInt("NeverSeen", 5), 5);
    // Asking for an unknown name enters it in the archive's string table, even through a getter.
    // Asking again finds that entry, so the count grows only once.
    EXPECT_EQ(archive.GetStringTable().GetCount(), before + 1);
    EXPECT_GE(archive.GetStringId("NeverSeen"), 0);
    // A different default shows that only the name was kept, not the earlier answer.
    EXPECT_EQ(table->GetInt(std::string("NeverSeen"), 6), 6);
    EXPECT_EQ(archive.GetStringTable().GetCount(), before + 1);

    // Without an archive there are no strings to turn a name into an id, so even a field that the
    // record holds answers as missing.
    LoadTableBinary withoutArchive(nullptr);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    withoutArchive.Deserialize(reader);
    EXPECT_EQ(withoutArchive.GetInt("Count", 7), 7);
    EXPECT_EQ(withoutArchive.GetNumElementsForField("Count"), 0u);
}

TEST_F(LoadTableBinaryTest, FieldCutShortIsDropped)
{
    // The last four bytes belong to Names, the final field. It is dropped whole, without keeping
    // its intact first value, while the fields before it remain.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 4);
    auto partial = Read(cut);
    EXPECT_EQ(partial->GetNumElementsForField("Names"), 0u);
    EXPECT_EQ(partial->GetArrayValue("Names", 0, "d"), "d");
    EXPECT_EQ(partial->GetInt("After", 0), 11);
}

TEST_F(LoadTableBinaryTest, SerializeWritesOneLinePerField)
{
    const std::set<std::string> lines = SerializedLines(*table);
    for (const char* line : {"Count,3,\n", "Speed,1.500000,\n", "Name,Hero,\n", "Flags,1;0,\n", "List,1;2;4,\n",
                             "Empty,,\n", "Dup,1,\n", "Dup,2,\n", "Names,a;b,\n"})
        EXPECT_EQ(lines.count(line), 1u) << line;
    // SetUp writes twelve fields and Odd gets no line, which leaves eleven. Both Dup lines count
    // because their values differ.
    EXPECT_EQ(lines.size(), 11u);
}

TEST_F(LoadTableBinaryTest, TablesAreReadFromSeveralThreads)
{
    constexpr int kThreads = 6;
    std::vector<std::unique_ptr<LoadTableBinary>> tables;
    for (int t = 0; t < kThreads; ++t)
        tables.push_back(Read(bytes));
    // One slot per thread, written by that thread alone, so no lock is needed; the sums are read
    // only after the joins.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const LoadTableBinary& mine = *tables[t];
                const LoadTableBinary& shared = *tables[0];
                wrong[t] += mine.GetInt("Count", 0) != 3;
                wrong[t] += std::string(shared.GetValue("Name", "")) != "Hero";
                // The threads race to add the same fifty unknown names to the one shared archive,
                // so its string table is being changed while the other look-ups run.
                wrong[t] += mine.GetInt("Unknown" + std::to_string(i % 50), -1) != -1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
    EXPECT_GE(archive.GetStringId("Unknown49"), 0);
}

// Values kept per table: read once per table content, never answered for another table, a
// table read over, a table made where a destroyed one was, or on another thread; text tables
// are read every time.
TEST(RecordValuesCacheTest, KeptValuesFollowEachTablesContent)
{
    struct Kept
    {
        int count = 0;
        std::string name;
    };
    // Being static, the counter can be used by the read lambda without a capture.
    static int reads = 0;
    auto read = [](const LoadTable& table, Kept& kept) {
        ++reads;
        kept.count = table.GetInt("Count", -1);
        kept.name = table.GetValue("Name", "none");
    };
    // One writer serves all three records, so their name ids agree with the single archive built
    // from it.
    ArzWriter writer;
    std::vector<std::vector<uint8_t>> contents;
    for (int value : {3, 9, 27}) {
        ArzRecord record(writer);
        record.Ints("Count", {value}).Strings("Name", {"n" + std::to_string(value)});
        contents.push_back(record.GetBytes());
        writer.AddRecord("records\\r" + std::to_string(value) + ".dbr", contents.back());
    }
    const std::vector<uint8_t> file = writer.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    auto readTable = [&](LoadTableBinary& table, int content) {
        BinaryReader reader(contents[content].data(), static_cast<uint32_t>(contents[content].size()));
        table.Deserialize(reader);
    };
    auto get = [&](const LoadTable& table) {
        const Kept kept = RecordValuesCache<Kept>::Get(table, read);
        return std::to_string(kept.count) + "/" + kept.name;
    };

    LoadTableBinary first(&archive);
    LoadTableBinary second(&archive);
    readTable(first, 0);
    readTable(second, 1);
    // Reset because a static counter keeps its value when the test is repeated in one process.
    reads = 0;
    EXPECT_EQ(get(first), "3/n3");
    EXPECT_EQ(get(second), "9/n9");
    EXPECT_EQ(get(first), "3/n3");
    // Three calls but two reads: the entry of first survived the look-up of second.
    EXPECT_EQ(reads, 2);

    readTable(first, 2); // read over with another record
    EXPECT_EQ(get(first), "27/n27");

    // Tables made and destroyed in turn (usually at one address) each answer their own.
    std::vector<std::string> seen;
    // Each table dies at the end of its round, so the next may get the same address with other
    // content. A cache keyed by address alone would then answer with the previous record's values.
    for (int round = 0; round < 6; ++round) {
        auto table = std::make_unique<LoadTableBinary>(&archive);
        readTable(*table, round % 3);
        seen.push_back(get(*table));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3/n3", "9/n9", "27/n27", "3/n3", "9/n9", "27/n27"}));

    std::string elsewhere;
    std::thread other([&] { elsewhere = get(second) + " " + get(first); });
    other.join();
    // first was read over with the third record above, so the other thread must see 27 and not the
    // 3 it began with.
    EXPECT_EQ(elsewhere, "9/n9 27/n27");

    auto text = TextTable("Count,5,\nName,t5,\n");
    reads = 0;
    EXPECT_EQ(get(*text), "5/t5");
    EXPECT_EQ(get(*text), "5/t5");
    EXPECT_EQ(reads, 2);
}

// Shared values are the kept ones, not a copy, and stay whole in the holder's hands when the
// thread drops its entries for the many tables read after them.
TEST(RecordValuesCacheTest, SharedValuesOutliveTheDroppedEntries)
{
    struct Kept
    {
        std::string name;
    };
    static int reads = 0;
    auto read = [](const LoadTable& table, Kept& kept) {
        ++reads;
        kept.name = table.GetValue("Name", "none");
    };
    ArzWriter writer;
    // Long enough that its characters lie on the heap, outside the string object itself, so the
    // check after the entries are dropped also covers memory the values own.
    const std::vector<uint8_t> content = ArzRecord(writer).Strings("Name", {"a name longer than the small buffer"}).GetBytes();
    writer.AddRecord("records\\kept.dbr", content);
    const std::vector<uint8_t> file = writer.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(file.data(), static_cast<uint32_t>(file.size()), false));
    auto readTable = [&](LoadTableBinary& table) {
        BinaryReader reader(content.data(), static_cast<uint32_t>(content.size()));
        table.Deserialize(reader);
    };

    LoadTableBinary table(&archive);
    readTable(table);
    reads = 0;
    const std::shared_ptr<const Kept> held = RecordValuesCache<Kept>::Share(table, read);
    // Comparing shared pointers compares addresses, so this proves it is the same object and not
    // an equal copy.
    EXPECT_EQ(RecordValuesCache<Kept>::Share(table, read), held);
    EXPECT_EQ(RecordValuesCache<Kept>::Get(table, read).name, "a name longer than the small buffer");
    EXPECT_EQ(reads, 1);

    // The <= makes one table more than the limit, so the thread cannot keep an entry for each of
    // them along with the first.
    for (std::size_t i = 0; i <= RecordValuesCache<Kept>::kMaxTables; ++i) {
        LoadTableBinary other(&archive);
        readTable(other);
        RecordValuesCache<Kept>::Share(other, read);
    }
    EXPECT_EQ(held->name, "a name longer than the small buffer");
    reads = 0;
    // held still keeps the old values alive, so the newly read ones cannot land at the same
    // address and make this comparison misleading.
    EXPECT_NE(RecordValuesCache<Kept>::Share(table, read), held); // dropped, so read again
    EXPECT_EQ(reads, 1);
}

TEST(LoadTableObjects, PropertyNamesTheRecordOfANewObject)
{
    ArzWriter writer;
    writer.AddRecord("records\\thing.dbr", ArzRecord(writer).Strings("Class", {"RecordThing"}).Ints("Value", {7}));
    const std::vector<uint8_t> bytes = writer.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    // The text table holds only a path; the record itself is found through the manager's depot.
    // The archive is a local, so the manager is destroyed at the end of the test, before the
    // archive goes.
    ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(&archive);

    // Three ways to get no object: an empty property, a property the table lacks (Absent), and a
    // path with no record behind it.
    auto table = TextTable("Child,records\\thing.dbr,\nNone,,\nMissing,records\\none.dbr,\n");
    EXPECT_EQ(table->CreateObjectFromProperty("None"), nullptr);
    EXPECT_EQ(table->CreateObjectFromProperty("Absent"), nullptr);
    EXPECT_EQ(table->CreateObjectFromProperty("Missing"), nullptr);

    RecordThing* thing = table->CreateObjectFromProperty<RecordThing>("Child");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->value, 7);
    EXPECT_STREQ(thing->GetObjectName(), "records\\thing.dbr");
    EXPECT_EQ(ObjectManager::Get()->GetObject(thing->GetObjectId()), thing);

    EXPECT_EQ(table->CreateObjectFromProperty<OtherThing>("Child"), nullptr) << "made, then destroyed";

    ObjectManager::Get()->DestroyObjectEx(thing, __FILE__, __LINE__);
    // Destroying only queues an object; this call deletes it. The budget of 20 leaves room for
    // thing and for the object rejected by the OtherThing request.
    ObjectManager::Get()->DestroyPendingObjects(20);
    ObjectManager::Destroy();
}

// Each resource getter asks the installed resolver for the named element, skips it for an
// empty value, and answers null while no resolver is installed (the record tools' case).
TEST(LoadTableResources, GettersLoadThroughTheInstalledResolverOnly)
{
    auto table = TextTable("Fx,a.pfx;b.pfx,\nShader,s.ssh,\nTex,t.tex,\nMesh,m.msh,\nAnim,w.anm,\nEmpty,,\n");
    // The lambdas turn the getters' different return types into const void*, so one loop can drive
    // them all.
    struct Getter
    {
        const char* kind;
        const char* field;
        unsigned index;
        std::function<const void*(const LoadTable&, const char*, unsigned)> get;
    };
    // Effect asks for index 1 of a two-element field, which shows that the index is honoured and
    // not just the first element taken.
    const Getter getters[] = {
        {"Effect", "Fx", 1, [](const LoadTable& t, const char* f, unsigned i) -> const void* { return t.LoadResourceEffect(f, i); }},
        {"Shader", "Shader", 0, [](const LoadTable& t, const char* f, unsigned i) -> const void* { return t.LoadShader2(f, i); }},
        {"Texture", "Tex", 0, [](const LoadTable& t, const char* f, unsigned i) -> const void* { return t.LoadTexture(f, i); }},
        {"Mesh", "Mesh", 0, [](const LoadTable& t, const char* f, unsigned i) -> const void* { return t.LoadMesh(f, i); }},
        {"Animation", "Anim", 0, [](const LoadTable& t, const char* f, unsigned i) -> const void* { return t.LoadAnimation(f, i); }},
    };
    // In the same order as getters, since the loop below pairs them by index.
    const std::string expected[] = {"Effect:b.pfx", "Shader:s.ssh", "Texture:t.tex", "Mesh:m.msh", "Animation:w.anm"};

    // Whatever was installed before is remembered and put back at the end, so later tests find the
    // resolver they expect.
    RecordResourceResolver* before = RecordResourceResolver::GetInstalled();
    RecordResourceResolver::Install(nullptr);
    for (const Getter& getter : getters)
        EXPECT_EQ(getter.get(*table, getter.field, getter.index), nullptr) << getter.kind << " with no resolver";
    {
        // Nothing here installs it by hand: it installs itself when constructed and leaves the
        // slot when the block ends, as the null check after the block confirms.
        RecordingResourceResolver resolver;
        for (size_t i = 0; i < std::size(getters); ++i)
        {
            const Getter& getter = getters[i];
            EXPECT_EQ(getter.get(*table, getter.field, getter.index), resolver.Token(getter.kind)) << getter.kind;
            EXPECT_EQ(getter.get(*table, "Empty", 0), nullptr) << getter.kind;
            EXPECT_EQ(getter.get(*table, "Absent", 0), nullptr) << getter.kind;
            // One call per getter so far, so the look-ups of Empty and Absent added none. It is an
            // ASSERT because back() below needs a call to be there.
            ASSERT_EQ(resolver.calls.size(), i + 1) << "an empty value asks nothing";
            EXPECT_EQ(resolver.calls.back(), expected[i]);
        }
        // A null file name is answered with null without asking the resolver for a name.
        EXPECT_EQ(LoadTable::LoadAnimationFromFile(nullptr), nullptr);
        EXPECT_EQ(LoadTable::LoadAnimationFromFile("run.anm"), resolver.Token("Animation"));
        EXPECT_EQ(resolver.calls.back(), "Animation:run.anm");
    }
    EXPECT_EQ(RecordResourceResolver::GetInstalled(), nullptr);
    RecordResourceResolver::Install(before);
}

} // namespace
} // namespace GAME
