#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace GAME {

class ArzWriter;

// Builds the bytes of one binary record: fields of {u32 type | count << 16, u32 name id,
// count values}, names and text values interned in the writer's string table.
class ArzRecord
{
public:
    explicit ArzRecord(ArzWriter& writer) : writer(writer) {}

    ArzRecord& Ints(const std::string& name, const std::vector<int32_t>& values);
    ArzRecord& Reals(const std::string& name, const std::vector<float>& values);
    ArzRecord& Strings(const std::string& name, const std::vector<std::string>& values);
    ArzRecord& Bools(const std::string& name, const std::vector<uint32_t>& values);
    // A field exactly as given: header word, name id and value words.
    ArzRecord& Raw(uint32_t headerWord, uint32_t nameId, const std::vector<uint32_t>& words);

    const std::vector<uint8_t>& GetBytes() const { return bytes; }

private:
    ArzRecord& Field(uint32_t type, const std::string& name, const std::vector<uint32_t>& words);
    void Word(uint32_t value);

    ArzWriter& writer;
    std::vector<uint8_t> bytes;
};

// Writes ".arz" record databases of any shape for tests: a header, the record data (each
// record zlib-compressed when asked), the record table, the string table and, when asked,
// the footer of four adler32 values (the file before the footer, the string table, the
// record data, the record table).
class ArzWriter
{
public:
    struct Options
    {
        uint32_t version = 4;
        bool compressed = false;
        bool footer = false;
    };

    ArzWriter() = default;
    explicit ArzWriter(const Options& options) : options(options) {}

    // The id of a text in this file's table, appended when new.
    uint32_t AddString(const std::string& text);
    // Appends a text even when present (for tables that break the rules).
    uint32_t AppendString(const std::string& text);

    // A record under a path, stored as given (use the normal form: lower case, '\').
    void AddRecord(const std::string& path, const std::vector<uint8_t>& recordBytes,
                   const std::string& entryText = "Record");
    void AddRecord(const std::string& path, const ArzRecord& record) { AddRecord(path, record.GetBytes()); }

    std::vector<uint8_t> Build() const;

    // Header words of built bytes, for tests that damage a file.
    enum HeaderWord { kFlags = 0, kRecordTableOffset, kRecordTableSize, kRecordCount, kStringTableOffset, kStringTableSize };
    static uint32_t GetWord(const std::vector<uint8_t>& bytes, size_t offset);
    static void SetWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
    static uint32_t GetHeader(const std::vector<uint8_t>& bytes, HeaderWord word) { return GetWord(bytes, word * 4u); }
    static void SetHeader(std::vector<uint8_t>& bytes, HeaderWord word, uint32_t value) { SetWord(bytes, word * 4u, value); }

    // zlib stream of some bytes, as records are stored when compressed.
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);

private:
    struct Record
    {
        uint32_t pathId;
        std::string text;
        std::vector<uint8_t> bytes;
    };

    Options options;
    std::vector<std::string> strings;
    std::unordered_map<std::string, uint32_t> stringIds; // the first position of each text
    std::vector<Record> records;
};

} // namespace GAME
