/*
 * Builds record databases in memory in two stages. An ArzRecord encodes fields while it interns
 * their names and texts through the ArzWriter it refers to, so the ids in its bytes fit only that
 * writer's string table, and the writer must live as long as fields are added. The finished bytes
 * are then handed to AddRecord, which copies them. Build lays out all that was gathered and leaves
 * the writer as it was, so it can run again with more records.
 */
#include "Writers/ArzWriter.h"

#include <zlib.h>

#include <cstring>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

uint32_t FloatBits(float value)
{
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, not 1.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

void ArzRecord::Word(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The header word is not checked against the number of words, so a caller can state a count the
// field does not hold.
ArzRecord& ArzRecord::Raw(uint32_t headerWord, uint32_t nameId, const std::vector<uint32_t>& words)
{
    Word(headerWord);
    Word(nameId);
    for (uint32_t word : words)
        Word(word);
    return *this;
}

ArzRecord& ArzRecord::Field(uint32_t type, const std::string& name, const std::vector<uint32_t>& words)
{
    uint32_t nameId = writer.AddString(name);
    // The shift binds tighter than the |, so type 1 with three values gives 0x00030001. The count
    // has 16 bits: above 65,535 its upper bits are lost.
    return Raw(type | static_cast<uint32_t>(words.size()) << 16, nameId, words);
}

ArzRecord& ArzRecord::Ints(const std::string& name, const std::vector<int32_t>& values)
{
    std::vector<uint32_t> words;
    for (int32_t value : values)
        words.push_back(static_cast<uint32_t>(value));
    return Field(0, name, words);
}

ArzRecord& ArzRecord::Reals(const std::string& name, const std::vector<float>& values)
{
    std::vector<uint32_t> words;
    for (float value : values)
        words.push_back(FloatBits(value));
    return Field(1, name, words);
}

ArzRecord& ArzRecord::Strings(const std::string& name, const std::vector<std::string>& values)
{
    // The name is interned before the values, so a new name gets a lower id than new values. Going
    // through Field would add the name last and change the order of the string table.
    uint32_t nameId = writer.AddString(name);
    std::vector<uint32_t> words;
    for (const std::string& value : values)
        words.push_back(writer.AddString(value));
    return Raw(2 | static_cast<uint32_t>(words.size()) << 16, nameId, words);
}

ArzRecord& ArzRecord::Bools(const std::string& name, const std::vector<uint32_t>& values)
{
    return Field(3, name, values);
}

uint32_t ArzWriter::AddString(const std::string& text)
{
    auto found = stringIds.find(text);
    return found != stringIds.end() ? found->second : AppendString(text);
}

uint32_t ArzWriter::AppendString(const std::string& text)
{
    strings.push_back(text);
    const uint32_t id = static_cast<uint32_t>(strings.size() - 1);
    // emplace leaves an existing entry alone, so after a repeated text AddString still returns the
    // first id.
    stringIds.emplace(text, id);
    return id;
}

void ArzWriter::AddRecord(const std::string& path, const std::vector<uint8_t>& recordBytes,
                          const std::string& entryText)
{
    // The path is interned now, so its place in the string table depends on when the record is
    // added. Repeated paths are not merged; each call makes its own entry.
    records.push_back({AddString(path), entryText, recordBytes});
}

std::vector<uint8_t> ArzWriter::Compress(const std::vector<uint8_t>& bytes)
{
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(length);
    compress2(out.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(length);
    return out;
}

std::vector<uint8_t> ArzWriter::Build() const
{
    BinaryWriter recordData(1024);
    BinaryWriter recordTable(1024);
    for (const Record& record : records) {
        std::vector<uint8_t> stored = options.compressed ? Compress(record.bytes) : record.bytes;
        recordTable.WriteUInt32(record.pathId);
        recordTable.WriteString(record.text);
        // The offset counts from the start of the record data, not of the file. It must be read
        // before this record's bytes are appended below; the first record gets 0.
        recordTable.WriteUInt32(recordData.GetSize());
        recordTable.WriteUInt32(static_cast<uint32_t>(stored.size()));
        recordTable.WriteUInt32(static_cast<uint32_t>(record.bytes.size()));
        recordTable.WriteUInt32(0);
        recordData.WriteBytes(stored.data(), static_cast<uint32_t>(stored.size()));
    }
    BinaryWriter stringTable(1024);
    stringTable.WriteUInt32(static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
        stringTable.WriteString(text);

    // The header is six words, 24 bytes, and the record data follows it directly.
    const uint32_t recordTableOffset = 24 + recordData.GetSize();
    const uint32_t stringTableOffset = recordTableOffset + recordTable.GetSize();
    // The version shares the word with the option bits: version 4 with compression and footer
    // gives 0x30004.
    uint32_t flags = options.version | (options.compressed ? 0x10000u : 0u) | (options.footer ? 0x20000u : 0u);

    BinaryWriter file(1024);
    file.WriteUInt32(flags);
    file.WriteUInt32(recordTableOffset);
    file.WriteUInt32(recordTable.GetSize());
    file.WriteUInt32(static_cast<uint32_t>(records.size()));
    file.WriteUInt32(stringTableOffset);
    file.WriteUInt32(stringTable.GetSize());
    std::vector<uint8_t> out = file.GetBytes();
    Append(out, recordData.GetBytes());
    Append(out, recordTable.GetBytes());
    Append(out, stringTable.GetBytes());

    if (options.footer) {
        auto sum = [](const std::vector<uint8_t>& bytes) {
            // The inner call with a null buffer returns Adler-32's starting value.
            return static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
        };
        // All four sums are taken before the footer is appended, so the first covers the header,
        // record data and both tables but not the footer itself.
        uint32_t footer[4] = {sum(out), sum(stringTable.GetBytes()), sum(recordData.GetBytes()), sum(recordTable.GetBytes())};
        for (uint32_t word : footer) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    }
    return out;
}

// Reads lowest byte first: 04 00 01 00 gives 0x00010004. `at` throws std::out_of_range when any of
// the four bytes lies past the end.
uint32_t ArzWriter::GetWord(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes.at(offset)) | static_cast<uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(offset + 2)) << 16 | static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

// Also throws past the end, but byte by byte: a word that straddles the end has its first bytes
// changed before the exception.
void ArzWriter::SetWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace GAME
