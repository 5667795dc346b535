/*
 * Builds small record databases in memory, loads one or several into a DatabaseArchive and
 * compares the records that come back as readable text. ArzWriter makes the bytes, some tests then
 * damage chosen words of them, and Load, Record and Describe turn the outcome into strings. The
 * central rule checked is that string ids are local to the archive that holds them: a merged
 * archive's ids must be translated to those of the shared table, whatever was cut, repeated or
 * passed over. Further tests cover inflation, checksums and threads, and exercise StringTable and
 * IdHashTable directly.
 */
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/IdHashTable.h"
#include "Engine/Records/StringTable.h"
#include "Writers/ArzWriter.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

// The value a record field carries when its string id has no text. Cast to int it is -1, for which
// GetString returns null, so Describe prints such a value as "?".
constexpr uint32_t kNoText = 0xFFFFFFFFu;

// Callers often pass a temporary that is destroyed at the end of the statement, while the records
// are read later. The archive therefore cannot rely on these bytes after Load returns.
bool Load(DatabaseArchive& archive, const Bytes& bytes)
{
    return archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
}

// The fields of a record as "name=type:value|value ..." with string ids shown as their texts
// in the database, so that merged records read the same whatever their ids.
std::string Describe(const DatabaseArchive& archive, const uint8_t* data, uint32_t size)
{
    // A field is one word with the type in its low 16 bits and the value count in its high 16,
    // then the id of its name, then the values at 4 bytes each. The word 0x00020002 thus starts a
    // field of two strings, printed like "Mesh=2:a.msh|b.msh". Values of other types are printed
    // as raw unsigned words.
    BinaryReader reader(data, size);
    std::string out;
    // The word and the name id take 8 bytes together, so a shorter rest cannot start another field
    // and ends the text.
    while (reader.CanRead(8)) {
        uint32_t word = reader.ReadUInt32();
        uint32_t type = word & 0xFFFF;
        uint32_t count = word >> 16;
        const char* name = archive.GetString(static_cast<int>(reader.ReadUInt32()));
        out += out.empty() ? "" : " ";
        out += (name ? name : "?") + std::string("=") + std::to_string(type) + ":";
        for (uint32_t i = 0; i < count && type <= 3; ++i) {
            uint32_t value = reader.ReadUInt32();
            out += i ? "|" : "";
            if (type == 2) {
                const char* text = archive.GetString(static_cast<int>(value));
                out += text ? text : "?";
            } else {
                out += std::to_string(value);
            }
        }
    }
    return out;
}

std::string Record(DatabaseArchive& archive, const std::string& path)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!archive.GetRecord(path, data, size))
        return "<none>";
    return Describe(archive, data, size);
}

// A small database: one monster record and one item record.
Bytes BaseArchive(ArzWriter::Options options = {})
{
    // The writing order matters to the tests that do damage: the monster owns the first entry of
    // the record table, and the item's path is the last text of the string table.
    ArzWriter writer(options);
    writer.AddRecord("records\\monster.dbr",
                     ArzRecord(writer).Strings("Class", {"Monster"}).Ints("Level", {5}).Strings("Mesh", {"a.msh", "b.msh"}));
    writer.AddRecord("records\\item.dbr", ArzRecord(writer).Strings("Class", {"Item"}).Ints("Cost", {7}));
    return writer.Build();
}

// Over the base: a new monster (its strings in another order, one text new), a new record.
Bytes ModArchive(ArzWriter::Options options = {})
{
    ArzWriter writer(options);
    // Added ahead of the records so that the new text comes first in this archive's table and
    // pushes the shared texts to other positions than in the base. An id used without translation
    // would then name the wrong text.
    writer.AddString("Fresh");
    writer.AddRecord("records\\extra.dbr", ArzRecord(writer).Ints("Level", {1}));
    writer.AddRecord("records\\monster.dbr",
                     ArzRecord(writer).Ints("Level", {9}).Strings("Mesh", {"b.msh", "Fresh"}).Strings("Class", {"Monster"}));
    return writer.Build();
}

// Runs the tests below once with stored and once with compressed records. The expected texts are
// the same in both runs, so the storage form may not show in what a record reads as.
class DatabaseArchiveCompression : public ::testing::TestWithParam<bool>
{
protected:
    ArzWriter::Options Options() const
    {
        ArzWriter::Options options;
        options.compressed = GetParam();
        return options;
    }
};

// A look-up must ignore letter case and treat both kinds of slash alike, since the three spellings
// have to reach one record.
TEST_P(DatabaseArchiveCompression, RecordsAreFoundByAnySpellingOfTheirPath)
{
    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, BaseArchive(Options())));
    EXPECT_EQ(archive.IsCompressed(), GetParam());
    EXPECT_EQ(archive.GetRecordCount(), 2u);

    const std::string monster = "Class=2:Monster Level=0:5 Mesh=2:a.msh|b.msh";
    for (const char* path : {"records\\monster.dbr", "Records/Monster.DBR", "RECORDS\\monster.dbr"})
        EXPECT_EQ(Record(archive, path), monster) << path;
    EXPECT_EQ(Record(archive, "records/item.dbr"), "Class=2:Item Cost=0:7");
}

TEST_P(DatabaseArchiveCompression, MergedRecordReplacesBaseAndSpeaksTheBaseIds)
{
    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, BaseArchive(Options())));
    // Taken before the merge, to be compared afterwards: code that holds an id from the base must
    // still reach the same text once another archive is loaded.
    const int baseMonsterClass = archive.GetStringId("Monster");
    const int baseMesh = archive.GetStringId("b.msh");
    const unsigned countBefore = archive.GetStringTable().GetCount();

    // The archive is built twice here, once for the pointer and once for the length, so the call
    // relies on both builds being equally long. The temporaries live until the whole expression is
    // done.
    ASSERT_TRUE(archive.Load(ModArchive(Options()).data(), static_cast<uint32_t>(ModArchive(Options()).size()), true));
    EXPECT_EQ(archive.GetArchiveCount(), 2u);
    // Two records from each archive, with the monster present in both: 2 + 2 - 1 = 3.
    EXPECT_EQ(archive.GetRecordCount(), 3u);
    // Shared texts keep their ids; the one new text comes after all earlier ones.
    EXPECT_EQ(archive.GetStringId("Monster"), baseMonsterClass);
    EXPECT_EQ(archive.GetStringId("b.msh"), baseMesh);
    EXPECT_GE(archive.GetStringId("Fresh"), static_cast<int>(countBefore));

    // The replacing record is taken whole, in its own field order. Nothing of the base monster is
    // mixed in, so "a.msh" is gone from Mesh.
    EXPECT_EQ(Record(archive, "records\\monster.dbr"), "Level=0:9 Mesh=2:b.msh|Fresh Class=2:Monster");
    EXPECT_EQ(Record(archive, "records\\extra.dbr"), "Level=0:1");
    EXPECT_EQ(Record(archive, "records\\item.dbr"), "Class=2:Item Cost=0:7");
    // Reading again translates the stored bytes afresh, not the previous answer.
    EXPECT_EQ(Record(archive, "records\\monster.dbr"), "Level=0:9 Mesh=2:b.msh|Fresh Class=2:Monster");
}

TEST_P(DatabaseArchiveCompression, EachMergedArchiveSpeaksThroughItsOwnSlice)
{
    // A third archive with its texts in yet another order: it replaces the second archive's
    // extra record and the base's item, and shares "Fresh" with the second archive only.
    ArzWriter third(Options());
    third.AddString("Newer");
    third.AddRecord("records\\item.dbr", ArzRecord(third).Strings("Class", {"Item"}).Ints("Cost", {3}));
    third.AddRecord("records\\extra.dbr", ArzRecord(third).Strings("Mesh", {"Fresh", "Newer", "a.msh"}));

    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, BaseArchive(Options())));
    ASSERT_TRUE(Load(archive, ModArchive(Options())));
    // Noted between the two merges, because the third archive holds this text at a position of its
    // own and must not give it a second id.
    const int fresh = archive.GetStringId("Fresh");
    ASSERT_TRUE(Load(archive, third.Build()));
    EXPECT_EQ(archive.GetArchiveCount(), 3u);
    EXPECT_EQ(archive.GetRecordCount(), 3u);
    EXPECT_EQ(archive.GetStringId("Fresh"), fresh);

    const struct
    {
        const char* path;
        const char* fields;
    } expected[] = {
        {"records\\monster.dbr", "Level=0:9 Mesh=2:b.msh|Fresh Class=2:Monster"},
        {"records\\extra.dbr", "Mesh=2:Fresh|Newer|a.msh"},
        {"records\\item.dbr", "Class=2:Item Cost=0:3"},
    };
    // The second pass reads the same records after others have been served in between, so a
    // translation that altered the stored ids would show up as different texts.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& e : expected)
            EXPECT_EQ(Record(archive, e.path), e.fields) << e.path << ", pass " << pass;
    }
}

// The parameter becomes a word in the test's name, so a failure tells which storage form it
// belongs to.
INSTANTIATE_TEST_SUITE_P(StoredAndCompressed, DatabaseArchiveCompression, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Compressed" : "Stored"; });

// A failed look-up is not free of effects: it adds the normalised path to the string table. The
// second look-up finds that text already there and leaves the count alone, so the table grows by
// one for a missing path however often it is asked for.
TEST(DatabaseArchive, UnknownPathAddsItsNormalFormOnce)
{
    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, BaseArchive()));
    const unsigned before = archive.GetStringTable().GetCount();
    // Both outputs start with values that a failed look-up must overwrite, which shows that it
    // clears them and does not merely leave them as they were.
    const uint8_t* data = reinterpret_cast<const uint8_t*>(1);
    uint32_t size = 7;
    EXPECT_FALSE(archive.GetRecord("Records/Missing.dbr", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(archive.GetStringTable().GetCount(), before + 1);
    EXPECT_GE(archive.GetStringId("records\\missing.dbr"), 0);
    EXPECT_FALSE(archive.GetRecord("records\\missing.dbr", data, size));
    EXPECT_EQ(archive.GetStringTable().GetCount(), before + 1);
}

TEST(DatabaseArchive, EmptyDatabaseAnswersNothingAndStringIdsAreBounded)
{
    DatabaseArchive archive;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(archive.GetRecord("x.dbr", data, size));

    ASSERT_TRUE(Load(archive, BaseArchive()));
    // The empty text has an id although no archive holds it.
    EXPECT_GE(archive.GetStringId(""), 0);
    // Valid ids run from 0 to count - 1. The base holds no empty text, so the one the archive adds
    // for itself after reading comes last, at count - 1.
    const int count = static_cast<int>(archive.GetStringTable().GetCount());
    EXPECT_EQ(archive.GetString(-1), nullptr);
    EXPECT_EQ(archive.GetString(count), nullptr);
    EXPECT_STREQ(archive.GetString(count - 1), "");
}

TEST(DatabaseArchive, LoadsThroughAMappedFile)
{
    const TempFolder folder;
    const std::string path = folder.Path("database.arz");
    folder.WriteFile("database.arz", BaseArchive());

    DatabaseArchive archive;
    // A file that cannot be opened must leave the archive fit for use, as the next call loads into
    // the same object.
    EXPECT_FALSE(archive.LoadFile(path + ".missing"));
    EXPECT_TRUE(archive.LoadFile(path));
    EXPECT_EQ(Record(archive, "records\\item.dbr"), "Class=2:Item Cost=0:7");
}

// Each damage is done to a sound base archive (monster first, then item). Either the archive
// is refused whole, or it is taken and only what cannot be read is left out.
struct Damage
{
    // Names the case in the trace of a failure.
    const char* name;
    // Changes the bytes of a freshly built base archive in place. Most cases overwrite one word,
    // so the length of the file stays the same.
    std::function<void(Bytes&)> apply;
    // The result expected from Load. True also covers an archive that is taken but yields no
    // records at all.
    bool taken;
    std::vector<std::string> records; // the records that still load, each as in the sound file
};

uint32_t Header(const Bytes& bytes, ArzWriter::HeaderWord word)
{
    return ArzWriter::GetHeader(bytes, word);
}

// The first record-table entry: path id, text "Record" (u32 length + 6 bytes), offset, size.
constexpr size_t kEntryPathId = 0;
// The path id, the length word and the 6 letters come first: 4 + 4 + 6 = 14. The size word follows
// 4 bytes later.
constexpr size_t kEntryOffset = 14;
constexpr size_t kEntrySize = 18;

const char* const kMonster = "records\\monster.dbr";
const char* const kItem = "records\\item.dbr";

// The header is 24 bytes long, so a record table offset of 24 leaves no record data and one of 8
// lies inside the header. The values close to 2^32 are there for sums that wrap: 0xFFFFFFFC + 8
// gives 4 in 32 bits, which would pass a plain check of offset plus size against the end. The list
// is built on the first call and kept, so the returned reference stays valid.
const std::vector<Damage>& Damages()
{
    using H = ArzWriter;
    static const std::vector<Damage> damages = {
        {"VersionBelowFour", [](Bytes& b) { H::SetHeader(b, H::kFlags, 3); }, false, {}},
        {"NoRecordData", [](Bytes& b) { H::SetHeader(b, H::kRecordTableOffset, 24); }, false, {}},
        {"RecordTableOffsetBelowHeader", [](Bytes& b) { H::SetHeader(b, H::kRecordTableOffset, 8); }, false, {}},
        {"RecordDataPastEnd", [](Bytes& b) { H::SetHeader(b, H::kRecordTableOffset, static_cast<uint32_t>(b.size() + 1)); }, false, {}},
        // A table beyond the file is skipped: without records, or without the texts that name them.
        {"RecordTablePastEnd", [](Bytes& b) { H::SetHeader(b, H::kRecordTableSize, static_cast<uint32_t>(b.size())); }, true, {}},
        {"StringTablePastEnd", [](Bytes& b) { H::SetHeader(b, H::kStringTableSize, Header(b, H::kStringTableSize) + 1); }, true, {}},
        {"StringOffsetWraps", [](Bytes& b) { H::SetHeader(b, H::kStringTableOffset, 0xFFFFFFF0u); }, true, {}},
        // The last text (the item's path) is cut: the item cannot be found, the rest can.
        {"StringRunsPastItsTable", [](Bytes& b) { H::SetHeader(b, H::kStringTableSize, Header(b, H::kStringTableSize) - 1); }, true, {kMonster}},
        {"StringCountPastItsTable", [](Bytes& b) { H::SetWord(b, Header(b, H::kStringTableOffset), 0x40000000u); }, true, {kItem, kMonster}},
        {"RecordCountPastItsTable", [](Bytes& b) { H::SetHeader(b, H::kRecordCount, 3); }, true, {kItem, kMonster}},
        {"HugeRecordCount", [](Bytes& b) { H::SetHeader(b, H::kRecordCount, 0xFFFFFFFFu); }, true, {kItem, kMonster}},
        {"PathIdBeyondStrings", [](Bytes& b) { H::SetWord(b, Header(b, H::kRecordTableOffset) + kEntryPathId, 99); }, true, {kItem}},
        {"RecordPastItsData", [](Bytes& b) { H::SetWord(b, Header(b, H::kRecordTableOffset) + kEntrySize, 1000); }, true, {kItem}},
        {"RecordOffsetWraps", [](Bytes& b) { H::SetWord(b, Header(b, H::kRecordTableOffset) + kEntryOffset, 0xFFFFFFFCu); }, true, {kItem}},
    };
    return damages;
}

TEST(DatabaseArchive, DamagedArchiveLoadsWhatCanBeRead)
{
    DatabaseArchive sound;
    ASSERT_TRUE(Load(sound, BaseArchive()));
    // The item comes before the monster although it was written second. The record lists in
    // Damages follow this order, because they are compared as vectors.
    EXPECT_EQ(sound.GetRecordNames(), (std::vector<std::string>{kItem, kMonster}));

    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        Bytes bytes = BaseArchive();
        damage.apply(bytes);

        // The first of two rounds: the damaged archive on its own, where what loads must read
        // exactly as in the sound one.
        DatabaseArchive alone;
        EXPECT_EQ(Load(alone, bytes), damage.taken);
        EXPECT_EQ(alone.GetArchiveCount(), damage.taken ? 1u : 0u);
        EXPECT_EQ(alone.GetRecordNames(), damage.records);
        for (const std::string& path : damage.records)
            EXPECT_EQ(Record(alone, path), Record(sound, path)) << path;

        // Merged over a sound database, it adds only what it could read.
        DatabaseArchive merged;
        ASSERT_TRUE(Load(merged, ModArchive()));
        const unsigned strings = merged.GetStringTable().GetCount();
        const std::string modMonster = Record(merged, kMonster);
        EXPECT_EQ(Load(merged, bytes), damage.taken);
        // The records of the mod are there whatever happens to the second archive. A set is used
        // because this comparison is about which names exist, not about their order.
        std::set<std::string> expected = {"records\\extra.dbr", kMonster};
        expected.insert(damage.records.begin(), damage.records.end());
        const std::vector<std::string> names = merged.GetRecordNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
        // The archive loaded last wins, but only with a record it could read. If the damage took
        // the monster away, the mod's version must still be the one found.
        const bool monsterReplaced = std::count(damage.records.begin(), damage.records.end(), std::string(kMonster)) != 0;
        EXPECT_EQ(Record(merged, kMonster), monsterReplaced ? Record(sound, kMonster) : modMonster);
        // A refused archive may leave nothing behind, neither texts nor record bytes. The record
        // data of the mod is its file without the 24 header bytes and without its two tables, as
        // it is built with no footer.
        if (!damage.taken) {
            EXPECT_EQ(merged.GetStringTable().GetCount(), strings);
            EXPECT_EQ(merged.GetRecordDataSize(), ModArchive().size() - 24 - Header(ModArchive(), ArzWriter::kRecordTableSize) -
                                                      Header(ModArchive(), ArzWriter::kStringTableSize));
        }
    }
}

// A string table cut inside a text keeps the texts before it; the cut text's place is taken
// by the text before it, in record values too.
TEST(DatabaseArchive, TextCutByTheTableEndReadsAsTheTextBeforeIt)
{
    for (bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "first");
        ArzWriter writer;
        // Adding the path first keeps it from being the last text. "Tail" is last instead, so the
        // missing byte hits a field's value and not the name by which the record is found.
        writer.AddString("records\\a.dbr");
        writer.AddRecord("records\\a.dbr", ArzRecord(writer).Strings("Name", {"Value"}).Strings("Other", {"Tail"}));
        Bytes bytes = writer.Build();
        ArzWriter::SetHeader(bytes, ArzWriter::kStringTableSize, Header(bytes, ArzWriter::kStringTableSize) - 1);

        DatabaseArchive archive;
        if (merged) {
            ASSERT_TRUE(Load(archive, BaseArchive()));
        }
        ASSERT_TRUE(Load(archive, bytes));
        EXPECT_EQ(archive.GetStringId("Tail"), -1);
        // The cut "Tail" is replaced by the text before it, "Other", which is also the name of the
        // field. That is why name and value read the same here.
        EXPECT_EQ(Record(archive, "records\\a.dbr"), "Name=2:Value Other=2:Other");
    }
}

// An entry's text is read as any string of the engine's streams: one that cannot be taken is
// passed over after its length word, and the entry's other fields follow it.
TEST(DatabaseArchive, EntryTextThatCannotBeTakenIsPassedOver)
{
    DatabaseArchive sound;
    ASSERT_TRUE(Load(sound, BaseArchive()));
    Bytes bytes = BaseArchive();
    const uint32_t table = Header(bytes, ArzWriter::kRecordTableOffset);
    // The first entry's text claims 2,000,000 bytes and holds none.
    const uint32_t textBytes = kEntryOffset - 8;
    // Removes the 6 letters of the first entry's text but keeps its length word, so the record
    // offset and size now follow that word directly. What lies behind moves forward by 6 bytes,
    // hence the smaller table size and the lower string table offset written below.
    bytes.erase(bytes.begin() + table + 8, bytes.begin() + table + kEntryOffset);
    ArzWriter::SetWord(bytes, table + 4, 2000000);
    ArzWriter::SetHeader(bytes, ArzWriter::kRecordTableSize, Header(bytes, ArzWriter::kRecordTableSize) - textBytes);
    const uint32_t strings = Header(bytes, ArzWriter::kStringTableOffset);
    // Moving the string table offset is right only if that table lies behind the removed bytes.
    ASSERT_GT(strings, table);
    ArzWriter::SetHeader(bytes, ArzWriter::kStringTableOffset, strings - textBytes);

    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, bytes));
    EXPECT_EQ(archive.GetRecordNames(), sound.GetRecordNames());
    for (const std::string& path : sound.GetRecordNames())
        EXPECT_EQ(Record(archive, path), Record(sound, path)) << path;
}

TEST(DatabaseArchive, FirstHeaderFixesCompressionEvenWhenRefused)
{
    ArzWriter::Options compressed;
    compressed.compressed = true;
    Bytes refused = BaseArchive(compressed);
    // Clears the low half of the flags word, which makes Load refuse the archive, and keeps the
    // high half, so the header still says that its records are compressed.
    ArzWriter::SetHeader(refused, ArzWriter::kFlags, Header(refused, ArzWriter::kFlags) & ~0xFFFFu);

    DatabaseArchive archive;
    // 20 bytes are less than the 24 of a header, so there is nothing to take from this one and the
    // archive stays undecided about compression. The next call brings a whole header and settles
    // it, although that archive is refused too.
    EXPECT_FALSE(Load(archive, Bytes(refused.begin(), refused.begin() + 20)));
    EXPECT_FALSE(archive.HasHeader());
    EXPECT_FALSE(Load(archive, refused));
    EXPECT_TRUE(archive.HasHeader());
    EXPECT_FALSE(Load(archive, BaseArchive())) << "stored records under a compressed first header";
    EXPECT_TRUE(Load(archive, BaseArchive(compressed)));
    EXPECT_EQ(Record(archive, "records\\item.dbr"), "Class=2:Item Cost=0:7");
}

TEST(DatabaseArchive, OverlongStringIsPassedOver)
{
    ArzWriter writer;
    // The file brings the empty text itself, so the one the archive wants for its own use adds no
    // further entry to the count checked below.
    writer.AddString("");
    writer.AddRecord("records\\a.dbr", ArzRecord(writer).Strings("Name", {"Value"}));
    const std::string overlong(StringTable::kMaxStringLength + 1, 'x');
    writer.AddString(overlong);
    Bytes bytes = writer.Build();

    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, bytes));
    EXPECT_EQ(archive.GetStringTable().GetCount(), 4u) << "five texts in the file, one not read";
    EXPECT_EQ(archive.GetStringId(overlong), -1);
    EXPECT_EQ(Record(archive, "records\\a.dbr"), "Name=2:Value");
}

// Texts that the table cannot keep at their position (one passed over for its length, or a
// repeat) must not move the ids of the texts after them, in the first archive or a merged one.
TEST(DatabaseArchive, TextsAfterAStandInKeepTheirMeaning)
{
    const std::string overlong(StringTable::kMaxStringLength + 1, 'x');
    // Covers four cases: an overlong and a repeated text, each in a first and in a merged archive.
    for (bool first : {true, false}) {
        for (bool repeat : {false, true}) {
            SCOPED_TRACE(std::string(first ? "first" : "merged") + (repeat ? ", repeated text" : ", overlong text"));
            ArzWriter writer;
            writer.AddString("Name");
            // This text takes position 1 in the file, with "Name" at 0, "Value" at 2 and "Other"
            // at 3. If it were dropped without holding its position, the later texts would move
            // down by one and the record's id 2 would read as "Other" instead of "Value".
            writer.AppendString(repeat ? "Name" : overlong);
            writer.AddRecord("records\\a.dbr", ArzRecord(writer).Strings("Name", {"Value"}).Strings("Other", {"Name"}));

            DatabaseArchive archive;
            if (!first) {
                ASSERT_TRUE(Load(archive, BaseArchive()));
            }
            ASSERT_TRUE(Load(archive, writer.Build()));
            EXPECT_EQ(archive.GetStringId(overlong), -1);
            EXPECT_EQ(Record(archive, "records\\a.dbr"), "Name=2:Value Other=2:Name");
            EXPECT_EQ(Record(archive, "records\\a.dbr"), "Name=2:Value Other=2:Name") << "read again";
        }
    }
}

// An id that its archive's table does not hold must not name a text of another archive or
// one added later.
TEST(DatabaseArchive, RecordIdsOutsideTheirTableHaveNoText)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        ArzWriter::Options options;
        options.compressed = compressed;
        ArzWriter base(options);
        // Raw writes a field of type 2 with one value, the string id 40, while the file has just
        // the field name and the path as texts. The mod does the same with id 3, which is small
        // enough to fall on a text of the merged table if it were used as it stands.
        base.AddRecord("records\\base.dbr", ArzRecord(base).Raw(2 | 1 << 16, base.AddString("Name"), {40}));
        ArzWriter mod(options);
        mod.AddRecord("records\\mod.dbr", ArzRecord(mod).Raw(2 | 1 << 16, mod.AddString("Name"), {3}));

        DatabaseArchive archive;
        ASSERT_TRUE(Load(archive, base.Build()));
        ASSERT_TRUE(Load(archive, mod.Build()));
        // Fills the shared table beyond id 40, so that the base's stray id would now find a text
        // if it had been left in the record.
        for (int i = 0; i < 50; ++i)
            archive.GetOrAddStringId("later" + std::to_string(i));

        for (const char* path : {"records\\base.dbr", "records\\mod.dbr"}) {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            ASSERT_TRUE(archive.GetRecord(path, data, size));
            // One word, the name id and one value: 3 * 4 = 12 bytes. The value is therefore read
            // at offset 8 and the name id at offset 4.
            ASSERT_EQ(size, 12u);
            EXPECT_EQ(ArzWriter::GetWord(Bytes(data, data + size), 8), kNoText) << path;
            EXPECT_STREQ(archive.GetString(static_cast<int>(ArzWriter::GetWord(Bytes(data, data + size), 4))), "Name");
        }
    }
}

// A fixed sequence for a given seed, so the compressed sizes are the same on each run. The
// unsigned arithmetic wraps by definition, which the generator relies on.
std::vector<int32_t> Noise(size_t count, uint32_t seed)
{
    std::vector<int32_t> values(count);
    for (int32_t& value : values) {
        seed = seed * 1103515245u + 12345u;
        value = static_cast<int32_t>(seed);
    }
    return values;
}

TEST(DatabaseArchive, InflationBufferGrowsAndStopsAtOneMegabyte)
{
    ArzWriter::Options options;
    options.compressed = true;
    ArzWriter writer(options);
    // The sizes are 8 bytes for each field plus 4 for each value: 8 + 2999 * 4 = 12,004, then 8 +
    // 5000 * 4 = 20,008, and 5 * (8 + 60000 * 4) = 1,200,040.
    ArzRecord noisy(writer);   // 12,004 bytes that hardly compress
    noisy.Ints("Noise", Noise(2999, 1));
    ArzRecord plain(writer);   // 20,008 bytes that compress well
    plain.Ints("Zeros", std::vector<int32_t>(5000, 0));
    ArzRecord huge(writer);    // 1,200,040 bytes
    for (uint32_t i = 0; i < 5; ++i)
        huge.Ints("Noise", Noise(60000, i + 2));
    writer.AddRecord("noisy", noisy);
    writer.AddRecord("plain", plain);
    writer.AddRecord("huge", huge);
    const Bytes bytes = writer.Build();

    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, bytes));
    ASSERT_EQ(archive.GetBufferCapacity(), 10240u);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(archive.GetRecord("plain", data, size));
    EXPECT_EQ(Bytes(data, data + size), plain.GetBytes());
    // 19 * 1024 = 19,456 is too small for the 20,008 bytes and 20 * 1024 = 20,480 is the first
    // step that holds them.
    EXPECT_EQ(archive.GetBufferCapacity(), 20480u) << "grown by 1,024 at a time past a small stored size";

    // A second database, because the buffer of the first has already grown and its capacity would
    // no longer show what this record alone asks for.
    DatabaseArchive other;
    ASSERT_TRUE(Load(other, bytes));
    ASSERT_TRUE(other.GetRecord("noisy", data, size));
    EXPECT_EQ(Bytes(data, data + size), noisy.GetBytes());
    const uint32_t stored = static_cast<uint32_t>(ArzWriter::Compress(noisy.GetBytes()).size());
    // Rounded up to a multiple of 1,024: a stored size of 12,000 would give 36,000 and so a buffer
    // of 36,864.
    EXPECT_EQ(other.GetBufferCapacity(), (3 * stored + 1023) / 1024 * 1024) << "three times the stored size";

    // The record is larger than the limit, so the buffer grows as far as it may and the read then
    // fails with a null pointer. The capacity reached is kept.
    EXPECT_FALSE(archive.GetRecord("huge", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(archive.GetBufferCapacity(), DatabaseArchive::kMaxRecordSize);
    ASSERT_TRUE(archive.GetRecord("plain", data, size)) << "the grown buffer serves later records";
    EXPECT_EQ(size, plain.GetBytes().size());
}

TEST(DatabaseArchive, CorruptCompressedRecordFails)
{
    ArzWriter::Options options;
    options.compressed = true;
    ArzWriter writer(options);
    writer.AddRecord("a", ArzRecord(writer).Ints("X", {1, 2, 3}));
    Bytes bytes = writer.Build();
    // The record data starts right after the 24 header bytes, so this flips the fourth byte of the
    // only record's compressed data. Load still succeeds, since the harm shows when the record is
    // inflated.
    bytes[24 + 3] ^= 0xFF;
    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, bytes));
    EXPECT_EQ(Record(archive, "a"), "<none>");
}

// Threads inflate through streams of their own: records read on several threads at once, each
// thread with its own database, come out whole.
TEST(DatabaseArchive, ThreadsInflateRecordsSideBySide)
{
    ArzWriter::Options options;
    options.compressed = true;
    const Bytes bytes = BaseArchive(options);
    constexpr int kThreads = 4;
    // One slot for each thread, written by that thread alone, so no lock is needed. A slot counts
    // the records that read wrongly, or holds -1 if the load failed; it is checked after the join,
    // on the main thread.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the thread runs. The
        // shared bytes are only read.
        threads.emplace_back([&, t] {
            DatabaseArchive archive;
            if (!Load(archive, bytes)) {
                wrong[t] = -1;
                return;
            }
            for (int i = 0; i < 300; ++i) {
                wrong[t] += Record(archive, "records\\monster.dbr") != "Class=2:Monster Level=0:5 Mesh=2:a.msh|b.msh";
                wrong[t] += Record(archive, "records\\item.dbr") != "Class=2:Item Cost=0:7";
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

TEST(DatabaseArchive, FooterChecksumsAreTakenThenContinued)
{
    ArzWriter::Options withFooter;
    withFooter.footer = true;
    const Bytes first = BaseArchive(withFooter);
    const Bytes second = ModArchive(withFooter);
    // The footer is the last 16 bytes: four words with the sums of the whole file, the string
    // table, the record data and the record table, in this order.
    auto footer = [](const Bytes& bytes, int index) { return ArzWriter::GetWord(bytes, bytes.size() - 16 + 4 * index); };
    // Adler-32 can be carried on from an earlier sum, so the result equals one sum taken over both
    // pieces in a row.
    auto continued = [](uint32_t sum, const Bytes& bytes, uint32_t offset, uint32_t length) {
        return static_cast<uint32_t>(adler32(sum, bytes.data() + offset, length));
    };

    DatabaseArchive archive;
    // An archive without a footer leaves the sums at 0, so the next one with a footer still counts
    // as the first and its words are taken as they are.
    ASSERT_TRUE(Load(archive, BaseArchive()));
    EXPECT_EQ(archive.GetStringTableChecksum(), 0u) << "no footer, no checksum";
    ASSERT_TRUE(Load(archive, first));
    EXPECT_EQ(archive.GetFileChecksum(), footer(first, 0));
    EXPECT_EQ(archive.GetStringTableChecksum(), footer(first, 1));
    EXPECT_EQ(archive.GetRecordDataChecksum(), footer(first, 2));
    EXPECT_EQ(archive.GetRecordTableChecksum(), footer(first, 3));

    ASSERT_TRUE(Load(archive, second));
    const uint32_t tableOffset = Header(second, ArzWriter::kRecordTableOffset);
    // From here on the sums are computed over the new bytes and the second archive's own footer
    // words are not adopted. The file sum runs over the whole file, footer included, while the
    // other three cover their own sections.
    EXPECT_EQ(archive.GetFileChecksum(), continued(footer(first, 0), second, 0, static_cast<uint32_t>(second.size())));
    EXPECT_EQ(archive.GetStringTableChecksum(),
              continued(footer(first, 1), second, Header(second, ArzWriter::kStringTableOffset),
                        Header(second, ArzWriter::kStringTableSize)));
    EXPECT_EQ(archive.GetRecordDataChecksum(), continued(footer(first, 2), second, 24, tableOffset - 24));
    EXPECT_EQ(archive.GetRecordTableChecksum(),
              continued(footer(first, 3), second, tableOffset, Header(second, ArzWriter::kRecordTableSize)));
}

TEST(StringTable, IdsAreDenseAndTheTableRoundTrips)
{
    // Ids are given out in order of adding, from 0. The refused second "alpha" uses up no id, so
    // "beta" gets 2, and the empty text counts as a text like others.
    StringTable table;
    EXPECT_TRUE(table.AddString("alpha"));
    EXPECT_TRUE(table.AddString(""));
    EXPECT_FALSE(table.AddString("alpha"));
    EXPECT_EQ(table.GetOrAddIndex(std::string("beta")), 2);
    EXPECT_EQ(table.GetIndex(std::string("alpha")), 0);
    EXPECT_EQ(table.GetIndex(std::string("gamma")), -1);
    EXPECT_EQ(table.GetString(3), nullptr);

    BinaryWriter writer(64);
    table.Write(writer);
    Bytes bytes = writer.GetBytes();
    StringTable copy;
    // Reading replaces the contents. If this text survived, it would keep id 0 and move the others
    // up by one.
    copy.AddString("dropped by the read");
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(copy.Read(reader));
    ASSERT_EQ(copy.GetCount(), 3u);
    for (int id = 0; id < 3; ++id)
        EXPECT_STREQ(copy.GetString(id), table.GetString(id));
}

TEST(StringTable, CutFirstTextOverATableHoldingTheEmptyTextFindsIt)
{
    // The stand-in of a cut first text is the empty text; over a table that
    // holds it already, the look-up must compare no bytes of an empty view.
    StringTable table;
    table.AddString("");
    table.AddString("kept");
    // A count of 1, then a text said to be 9 bytes long with 2 bytes present.
    const Bytes cut = {1, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'};
    std::vector<uint32_t> ids;
    BinaryReader reader(cut.data(), static_cast<uint32_t>(cut.size()));
    // The result is false because the table is cut, yet the text's position still gets an id, that
    // of the empty text already in the table. The count therefore stays at 2.
    EXPECT_FALSE(table.AddTexts(reader, ids));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_STREQ(table.GetString(static_cast<int>(ids[0])), "");
    EXPECT_EQ(table.GetCount(), 2u);
}

TEST(StringTable, ReadingACutTableKeepsWhatCanBeRead)
{
    StringTable table;
    for (const char* text : {"alpha", "beta", "gamma"})
        table.AddString(text);
    BinaryWriter writer(64);
    table.Write(writer);
    const Bytes bytes = writer.GetBytes(); // count, then 4 + 5, 4 + 4, 4 + 5 bytes

    // The whole table is 4 + 9 + 8 + 9 = 30 bytes. A position exists once its length word has been
    // read: cut at 29 bytes, the third text keeps its place and reads as "beta", while at 23 bytes
    // its length word is incomplete and there are only two positions.
    const struct
    {
        const char* name;
        size_t length;
        bool whole;
        std::vector<std::string> positions; // the text each position reads as
    } cases[] = {
        {"whole", bytes.size(), true, {"alpha", "beta", "gamma"}},
        {"inside the last text", bytes.size() - 1, false, {"alpha", "beta", "beta"}},
        {"inside the last length word", 4 + 9 + 8 + 2, false, {"alpha", "beta"}},
        {"inside the first text", 4 + 4 + 2, false, {""}},
        {"after the count", 4, false, {}},
        {"inside the count", 2, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringTable read;
        read.AddString("dropped by the read");
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(c.length));
        EXPECT_EQ(read.Read(reader), c.whole);
        // A position filled with an earlier text adds no entry, so the table is expected to hold
        // the distinct texts: two for "alpha", "beta", "beta".
        std::set<std::string> distinct(c.positions.begin(), c.positions.end());
        EXPECT_EQ(read.GetCount(), distinct.size());
        EXPECT_EQ(read.GetIndex(std::string("dropped by the read")), -1);

        // The same bytes are now added to a table in use. The returned ids lead from a position in
        // the file to an id in the table, so for the whole file position 0 becomes id 1, behind
        // "first".
        StringTable added;
        added.AddString("first");
        std::vector<uint32_t> ids;
        BinaryReader again(bytes.data(), static_cast<uint32_t>(c.length));
        EXPECT_EQ(added.AddTexts(again, ids), c.whole);
        ASSERT_EQ(ids.size(), c.positions.size());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_STREQ(added.GetString(static_cast<int>(ids[i])), c.positions[i].c_str()) << "position " << i;
        EXPECT_EQ(added.GetIndex(std::string("first")), 0) << "adding keeps what was there";
    }
}

TEST(StringTable, PointerCacheRechecksTheTextAtACachedAddress)
{
    StringTable table;
    table.AddString("Class");
    table.AddString("Level");
    // One buffer is used throughout, so the address stays the same while the text behind it
    // changes. An answer remembered by address alone would be wrong after the first strcpy.
    char name[8] = "Class";
    EXPECT_EQ(table.GetIndex(name), 0);
    std::strcpy(name, "Level");
    EXPECT_EQ(table.GetIndex(name), 1) << "the address now holds another text";
    std::strcpy(name, "Other");
    // A miss must not be remembered either: once the text has been added, the same address has to
    // give its new id.
    EXPECT_EQ(table.GetIndex(name), -1);
    EXPECT_EQ(table.GetOrAddIndex(name, true), 2);
    EXPECT_EQ(table.GetIndex(name), 2);
    EXPECT_EQ(table.GetCount(), 3u);
}

TEST(StringTable, ConcurrentAdditionsAndLookupsStayConsistent)
{
    StringTable table;
    constexpr int kThreads = 8;
    constexpr int kTexts = 2000;
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(kTexts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&table, &seen, t] {
            static const char* literals[] = {"Class", "Level", "Mesh"};
            for (int i = 0; i < kTexts; ++i) {
                // Every thread adds the same texts in its own order.
                int n = (i * 7 + t * 131) % kTexts;
                int id = table.GetOrAddIndex("text" + std::to_string(n));
                // A cell belongs to one thread and one text, so the threads write side by side
                // without a lock. -1 marks an id whose text did not read back while others were
                // still adding.
                seen[t][n] = id;
                table.GetOrAddIndex(literals[i % 3], true);
                const char* text = table.GetString(id);
                if (text == nullptr || std::string(text) != "text" + std::to_string(n))
                    seen[t][n] = -1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // The 2,000 numbered texts and the three literals, each held once although eight threads added
    // them.
    EXPECT_EQ(table.GetCount(), static_cast<unsigned>(kTexts + 3));
    std::set<int> ids;
    for (int n = 0; n < kTexts; ++n) {
        for (int t = 0; t < kThreads; ++t)
            ASSERT_EQ(seen[t][n], seen[0][n]) << "text" << n;
        ids.insert(seen[0][n]);
    }
    // As many ids as texts means that no two texts share one. The set is ordered, so its first
    // element is the smallest id, and a -1 from any thread would surface there.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kTexts));
    EXPECT_GE(*ids.begin(), 0);
}

TEST(IdHashTable, BucketsLatestKeyFirstAndIteration)
{
    // The hint goes down to a power of two, so 100 gives 64, and the result is kept between 4 and
    // 65,536.
    const std::vector<std::pair<unsigned, unsigned>> buckets = {
        {0, 4}, {3, 4}, {4, 4}, {8, 8}, {100, 64}, {65536, 65536}, {1u << 30, 65536}};
    for (auto [hint, expected] : buckets) {
        IdHashTable table(0);
        table.Allocate(hint, 0);
        EXPECT_EQ(table.GetBucketCount(), expected) << "hint " << hint;
    }

    IdHashTable table(2);
    table.Allocate(0, 0);
    for (uint32_t key = 0; key < 40; ++key)
        table.Insert(key * 4, key);
    // Key 8 is already there with the value 2. Insert adds a second item and does not overwrite,
    // and Find returns the later one.
    table.Insert(8, 100);
    // 40 keys and the repeated one make 41 items, which takes the doubling from 1 up to 64.
    EXPECT_EQ(table.GetPoolCapacity(), 64u) << "doubling from one";
    ASSERT_NE(table.Find(8), nullptr);
    EXPECT_EQ(table.Find(8)->value, 100u);
    EXPECT_EQ(table.Find(3), nullptr);

    unsigned visited = 0;
    // Passing null starts the walk and passing an item continues after it. The older item under
    // key 8 is visited too, hence 41 and not 40.
    for (const IdHashTable::Item* item = table.Next(nullptr); item != nullptr; item = table.Next(item))
        ++visited;
    EXPECT_EQ(visited, 41u);
    table.Free();
    EXPECT_EQ(table.Next(nullptr), nullptr);
}

} // namespace
} // namespace GAME
