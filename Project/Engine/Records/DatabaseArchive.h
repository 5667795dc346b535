#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Records/StringTable.h"

namespace GAME {

// One record of the database: where its stored bytes lie.
struct DatabaseRecordEntry
{
    uint32_t pathId = 0;      // string id of the record's normal-form path
    uint32_t archive = 0;     // index of the loaded archive the record came from
    uint32_t offset = 0;      // of the stored bytes in that archive's record data
    uint32_t storedSize = 0;  // compressed size when records are compressed
    uint32_t unused[2] = {0, 0};
    uint32_t textOffset = 0;  // the entry's text (the record's class), kept from the file
    uint32_t textLength = 0;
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
// inflation buffer, and its callers (the table depot) read records one at a time. Each thread
// inflates through its own reused zlib stream.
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
    // 4, its compression flag differs from the first archive's, or its record data are empty,
    // start inside the header or run past the file. Otherwise it is taken, and what cannot be
    // read is left out: a string or record table that lies beyond the file is skipped; a
    // string table cut short keeps the texts before the cut (see StringTable::AddTexts);
    // record entries past their table's end, and entries whose bytes lie outside the record
    // data or whose path has no text in the archive's table, are skipped.
    // True when the archive was taken.
    bool Load(const void* data, uint32_t size, bool merge);
    // Loads the file as Load does, but maps it read-only and keeps the mapping for the
    // archive's lifetime instead of copying its record data. False when the file cannot be
    // opened or the archive is refused.
    bool LoadFile(const std::string& path);

    // The bytes of the record with this path ('/' or '\', any case), inflated when records
    // are compressed. For a compressed database, and for records whose ids had to be
    // translated, the bytes lie in a buffer that the next GetRecord reuses. False, with both
    // outputs null, when the path has no record or inflation fails. The path's normal form is
    // added to the string table when missing.
    bool GetRecord(const std::string& path, const uint8_t*& data, uint32_t& size);

    // The normal-form paths of all records, sorted.
    std::vector<std::string> GetRecordNames() const;
    // Appends the normal-form paths of the records whose class (the text of their entry in
    // the record table) is exactly `className`, in the table's order.
    void GetRecordsOfClass(const std::string& className, std::vector<std::string>& names) const;

    // The id of a text, -1 when absent; adds nothing.
    int GetStringId(const std::string& text) const;
    // The id of a text, added when missing; the second form may go through the string
    // table's pointer cache.
    // Inline: every record getter that names its field passes through here.
    int GetOrAddStringId(const std::string& text) { return stringTable.GetOrAddIndex(text); }
    int GetOrAddStringId(const char* text, bool usePointerCache) { return stringTable.GetOrAddIndex(text, usePointerCache); }
    // The text of an id, null when out of range.
    const char* GetString(int id) const { return stringTable.GetString(id); }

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
    unsigned GetRecordCount() const { return static_cast<unsigned>(entries.size()); }
    uint64_t GetRecordDataSize() const;
    uint32_t GetBufferCapacity() const { return static_cast<uint32_t>(buffer.size()); }
    uint32_t GetLastRecordLength() const { return lastRecordLength; }

    // The path as the database stores it: '/' becomes '\', ASCII letters are lowered.
    static std::string NormalizePath(const std::string& path);

private:
    struct LoadedArchive;

    bool LoadBytes(const uint8_t* bytes, uint32_t size, std::unique_ptr<LoadedArchive> mapped);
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
    bool headerLoaded = false;
    uint32_t header[6] = {0, 0, 0, 0, 0, 0};
    std::vector<DatabaseRecordEntry> entries;
    std::vector<uint32_t> recordOfPath; // by path id: index in `entries` + 1, 0 for none
    std::string entryTexts;
    StringTable stringTable;
    std::vector<uint32_t> translation;
    std::vector<std::unique_ptr<LoadedArchive>> archives;
    std::vector<uint8_t> buffer;
    uint32_t lastRecordLength = 0;
};

} // namespace GAME
