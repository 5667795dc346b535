#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Records/StringTable.h"

namespace GAME {

// One record of the database: where its stored bytes lie in the combined record data.
struct DatabaseRecordEntry
{
    uint32_t pathId = 0;      // string id of the record's normal-form path
    std::string text;         // kept from the file; nothing reads it
    uint64_t offset = 0;      // of the stored bytes in the combined record data
    uint32_t storedSize = 0;  // compressed size when records are compressed
    uint32_t unused[2] = {0, 0};
    uint32_t archive = 0;     // index of the loaded archive the record came from
};

// The record database: one or more ".arz" archives held in memory, later ones merged over
// earlier ones (a record of a later archive replaces the earlier record of the same path).
// The strings of all archives are unified into one StringTable, so every path, field name
// and text value is one id across all archives. Records are stored as in their files and
// inflated when asked for.
//
// Archive layout (little-endian): six u32 header words (version and flags, record-table
// offset, record-table size, record count, string-table offset, string-table size), the
// record data from byte 24 up to the record table, the record table (per record: path id,
// a text, offset from byte 24, stored size, two more words), the string table (u32 count,
// then u32 length + bytes per text) and, with flag 0x20000, a footer of four adler32 values
// (whole file, string table, record data, record table).
//
// The archive has no lock of its own beyond its string table's: GetRecord shares one
// inflation buffer, and its callers (the table depot) read records one at a time.
class DatabaseArchive
{
public:
    static constexpr uint32_t kMinimumVersion = 4;
    static constexpr uint32_t kCompressedFlag = 0x10000;
    static constexpr uint32_t kFooterFlag = 0x20000;
    static constexpr uint32_t kHeaderSize = 24;
    static constexpr uint32_t kFooterSize = 16;
    static constexpr uint32_t kInitialBufferSize = 10240;
    static constexpr uint32_t kMaxRecordSize = 1048576;

    DatabaseArchive();
    virtual ~DatabaseArchive();

    DatabaseArchive(const DatabaseArchive&) = delete;
    DatabaseArchive& operator=(const DatabaseArchive&) = delete;

    // Adds one archive from its bytes; the archive copies everything it keeps. The first
    // archive whose header can be read fixes whether records are compressed (even when it is
    // refused); every later archive is merged over the earlier ones whatever `merge` says.
    // An archive is refused whole, leaving the database as it was, when its version is below
    // 4, its compression flag differs from the first archive's, it has no record data, or any
    // offset, size, count, text or path id does not fit the file or its string table.
    // True when the archive was taken.
    bool Load(const void* data, uint32_t size, bool merge);
    // Maps the file read-only, loads it and releases the mapping. False when the file cannot
    // be opened or the archive is refused.
    bool LoadFile(const std::string& path);

    // The bytes of the record with this path ('/' or '\', any case), inflated when records
    // are compressed. For a compressed database, and for records whose ids had to be
    // translated, the bytes lie in a buffer that the next GetRecord reuses. False, with both
    // outputs null, when the path has no record or inflation fails. The path's normal form is
    // added to the string table when missing.
    bool GetRecord(const std::string& path, const uint8_t*& data, uint32_t& size);

    // The id of a text, -1 when absent; adds nothing.
    int GetStringId(const std::string& text) const;
    // The id of a text, added when missing; the second form may go through the string
    // table's pointer cache.
    int GetOrAddStringId(const std::string& text);
    int GetOrAddStringId(const char* text, bool usePointerCache);
    // The text of an id, null when out of range.
    const char* GetString(int id) const;

    StringTable& GetStringTable() { return stringTable; }
    const StringTable& GetStringTable() const { return stringTable; }

    // Running adler32 values: the footer values of the first archive with a footer,
    // continued over each later archive with a footer. 0 until then.
    uint32_t GetFileChecksum() const { return checksums[0]; }
    uint32_t GetStringTableChecksum() const { return checksums[1]; }
    uint32_t GetRecordDataChecksum() const { return checksums[2]; }
    uint32_t GetRecordTableChecksum() const { return checksums[3]; }

    bool HasHeader() const { return headerLoaded; }
    bool IsCompressed() const { return headerLoaded && (header[0] & kCompressedFlag) != 0; }
    unsigned GetArchiveCount() const { return static_cast<unsigned>(archives.size()); }
    unsigned GetRecordCount() const { return static_cast<unsigned>(records.size()); }
    uint64_t GetRecordDataSize() const { return recordData.size(); }
    uint32_t GetBufferCapacity() const { return static_cast<uint32_t>(buffer.size()); }
    uint32_t GetLastRecordLength() const { return lastRecordLength; }

    // The path as the database stores it: '/' becomes '\', ASCII letters are lowered.
    static std::string NormalizePath(const std::string& path);

private:
    // What the records of one loaded archive need to find their texts.
    struct LoadedArchive
    {
        uint64_t dataStart = 0;   // of its record data in the combined buffer
        bool translated = false;  // its ids go through the translation array
        uint32_t sliceBase = 0;   // of its slice of the translation array, when translated
        uint32_t stringCount = 0; // ids below this are its own texts
    };

    bool Inflate(const uint8_t* stored, uint32_t storedSize);
    // Replaces the buffer by a larger one (contents not kept), at most kMaxRecordSize.
    void GrowBuffer(uint32_t storedSize);
    // Rewrites the string ids of a record in place into table ids: through the translation
    // array for a merged archive (or a first archive whose table repeats a text); ids outside
    // the archive's own table become -1, which has no text, so that they never name a text
    // added later.
    void TranslateRecord(uint8_t* bytes, uint32_t size, const LoadedArchive& archive) const;
    bool RecordNeedsTranslation(const uint8_t* bytes, uint32_t size, const LoadedArchive& archive) const;
    uint32_t TranslateId(uint32_t id, const LoadedArchive& archive) const;
    void ContinueChecksums(const uint8_t* file, uint32_t size, const uint32_t* headerWords,
                           const uint32_t* footerWords);

    uint32_t checksums[4] = {0, 0, 0, 0};
    std::vector<uint8_t> recordData;
    bool headerLoaded = false;
    uint32_t header[6] = {0, 0, 0, 0, 0, 0};
    std::unordered_map<uint32_t, DatabaseRecordEntry> records;
    StringTable stringTable;
    std::vector<uint32_t> translation;
    std::vector<LoadedArchive> archives;
    std::vector<uint8_t> buffer;
    uint32_t lastRecordLength = 0;
};

} // namespace GAME
