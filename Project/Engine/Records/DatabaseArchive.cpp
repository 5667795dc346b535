#include "Engine/Records/DatabaseArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "Engine/Core/BinaryEncoder.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/MemoryMappedFile.h"
#include "Engine/Core/Utility.h"

namespace GAME {

namespace {

constexpr uint32_t kVersionMask = 0xFFFF;
constexpr uint32_t kNoString = 0xFFFFFFFFu;
constexpr uint32_t kBufferGranularity = 1024;
constexpr unsigned kMaxBufferGrowths = 101;

// Field types of the binary record form whose values are words to step over.
constexpr uint32_t kTypeInteger = 0;
constexpr uint32_t kTypeReal = 1;
constexpr uint32_t kTypeStringId = 2;
constexpr uint32_t kTypeBoolean = 3;

// Calls visit(offset, id) for every string id of a binary record: each field's name id and
// the values of string-id fields. Fields of unknown type are taken as their two header words
// only; the walk ends where the bytes end, values cut short included.
template <typename Visit>
void VisitRecordIds(const uint8_t* bytes, uint32_t size, Visit visit)
{
    BinaryReader reader(bytes, size);
    while (reader.CanRead(8)) {
        uint32_t word = reader.ReadUInt32();
        uint32_t type = word & 0xFFFF;
        uint32_t count = word >> 16;
        uint32_t keyOffset = reader.GetPosition();
        visit(keyOffset, reader.ReadUInt32());
        if (type == kTypeStringId) {
            for (uint32_t i = 0; i < count && reader.CanRead(4); ++i) {
                uint32_t offset = reader.GetPosition();
                visit(offset, reader.ReadUInt32());
            }
        } else if (type == kTypeInteger || type == kTypeReal || type == kTypeBoolean) {
            if (!reader.Skip(count * 4))
                break;
        }
    }
}

bool FitsIn(uint64_t offset, uint64_t length, uint64_t total)
{
    return offset <= total && length <= total - offset;
}

} // namespace

DatabaseArchive::DatabaseArchive() : buffer(kInitialBufferSize)
{
}

DatabaseArchive::~DatabaseArchive() = default;

std::string DatabaseArchive::NormalizePath(const std::string& path)
{
    std::string normal = ToLowerAscii(path);
    ConvertToBackslashes(normal);
    return normal;
}

bool DatabaseArchive::Load(const void* data, uint32_t size, bool /*merge*/)
{
    if (data == nullptr || size < kHeaderSize)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);

    BinaryReader file(bytes, size);
    uint32_t words[6];
    for (uint32_t& word : words)
        word = file.ReadUInt32();

    // Once a header has been seen every archive is merged, even when the first was refused,
    // and its compression flag must match that first header's.
    bool merging = headerLoaded;
    if (!headerLoaded) {
        std::copy(words, words + 6, header);
        headerLoaded = true;
    }
    if ((words[0] & kVersionMask) < kMinimumVersion)
        return false;
    if (merging && ((words[0] ^ header[0]) & kCompressedFlag) != 0)
        return false;

    const uint32_t recordTableOffset = words[1];
    const uint32_t recordTableSize = words[2];
    const uint32_t recordCount = words[3];
    const uint32_t stringTableOffset = words[4];
    const uint32_t stringTableSize = words[5];

    // Everything is checked before anything is kept, so a refused archive changes nothing.
    if (recordTableOffset <= kHeaderSize || recordTableOffset > size)
        return false;
    const uint32_t dataSize = recordTableOffset - kHeaderSize;
    if (!FitsIn(recordTableOffset, recordTableSize, size) || !FitsIn(stringTableOffset, stringTableSize, size))
        return false;

    std::vector<std::string_view> fileTexts;
    if (stringTableSize != 0) {
        BinaryReader strings(bytes + stringTableOffset, stringTableSize);
        if (!StringTable::ReadTexts(strings, fileTexts))
            return false;
    }
    // The archive's ids are positions in its own table.
    const uint32_t ownStringCount = static_cast<uint32_t>(fileTexts.size());
    // The first archive's positions are the table's ids unless a text stands twice in the
    // file (a repeat, or the stand-in for a text too long to keep): the table keeps it once,
    // so every later text moves down, and its ids are then translated like a merged archive's.
    bool translated = merging;
    if (!merging) {
        std::unordered_set<std::string_view> distinct(fileTexts.begin(), fileTexts.end());
        translated = distinct.size() != fileTexts.size();
    }

    std::vector<DatabaseRecordEntry> entries;
    if (recordCount != 0) {
        BinaryReader table(bytes + recordTableOffset, recordTableSize);
        if (!table.CanReadElements(recordCount, 24))
            return false;
        entries.reserve(recordCount);
        for (uint32_t i = 0; i < recordCount; ++i) {
            DatabaseRecordEntry entry;
            entry.pathId = table.ReadUInt32();
            table.ReadString(entry.text);
            entry.offset = table.ReadUInt32();
            entry.storedSize = table.ReadUInt32();
            entry.unused[0] = table.ReadUInt32();
            entry.unused[1] = table.ReadUInt32();
            if (!table.IsValid() || !FitsIn(entry.offset, entry.storedSize, dataSize) ||
                entry.pathId >= ownStringCount)
                return false;
            entries.push_back(std::move(entry));
        }
    }

    LoadedArchive loaded;
    loaded.dataStart = recordData.size();
    loaded.stringCount = ownStringCount;
    recordData.insert(recordData.end(), bytes + kHeaderSize, bytes + recordTableOffset);

    if (!merging && stringTableSize != 0) {
        BinaryReader strings(bytes + stringTableOffset, stringTableSize);
        stringTable.Read(strings);
    }
    if (translated) {
        loaded.translated = true;
        loaded.sliceBase = static_cast<uint32_t>(translation.size());
        translation.reserve(translation.size() + fileTexts.size());
        for (std::string_view text : fileTexts)
            translation.push_back(static_cast<uint32_t>(stringTable.GetOrAddIndex(std::string(text))));
    }
    stringTable.GetOrAddIndex("", true);

    const uint32_t archiveIndex = static_cast<uint32_t>(archives.size());
    for (DatabaseRecordEntry& entry : entries) {
        if (loaded.translated)
            entry.pathId = translation[loaded.sliceBase + entry.pathId];
        entry.offset += loaded.dataStart;
        entry.archive = archiveIndex;
        uint32_t id = entry.pathId;
        records.insert_or_assign(id, std::move(entry));
    }
    archives.push_back(loaded);

    if ((words[0] & kFooterFlag) != 0 && size >= kFooterSize) {
        BinaryReader footer(bytes + size - kFooterSize, kFooterSize);
        uint32_t footerWords[4];
        for (uint32_t& word : footerWords)
            word = footer.ReadUInt32();
        ContinueChecksums(bytes, size, words, footerWords);
    }
    return true;
}

void DatabaseArchive::ContinueChecksums(const uint8_t* file, uint32_t size, const uint32_t* headerWords,
                                        const uint32_t* footerWords)
{
    if (checksums[0] == 0) {
        std::copy(footerWords, footerWords + 4, checksums);
        return;
    }
    // The header's regions were checked against the file before this is reached.
    const uint32_t recordTableOffset = headerWords[1];
    checksums[0] = adler32(checksums[0], file, size);
    checksums[1] = adler32(checksums[1], file + headerWords[4], headerWords[5]);
    checksums[2] = adler32(checksums[2], file + kHeaderSize, recordTableOffset - kHeaderSize);
    checksums[3] = adler32(checksums[3], file + recordTableOffset, headerWords[2]);
}

bool DatabaseArchive::LoadFile(const std::string& path)
{
    MemoryMappedFile file;
    if (!file.Open(path))
        return false;
    const void* view = file.MapView(0, 0);
    if (view == nullptr)
        return false;
    bool loaded = Load(view, file.GetLength(), false);
    file.UnmapView(view, 0);
    return loaded;
}

uint32_t DatabaseArchive::TranslateId(uint32_t id, const LoadedArchive& archive) const
{
    if (id >= archive.stringCount)
        return kNoString;
    return archive.translated ? translation[archive.sliceBase + id] : id;
}

bool DatabaseArchive::RecordNeedsTranslation(const uint8_t* bytes, uint32_t size,
                                             const LoadedArchive& archive) const
{
    if (archive.translated)
        return true;
    bool needed = false;
    VisitRecordIds(bytes, size, [&](uint32_t, uint32_t id) {
        if (TranslateId(id, archive) != id)
            needed = true;
    });
    return needed;
}

void DatabaseArchive::TranslateRecord(uint8_t* bytes, uint32_t size, const LoadedArchive& archive) const
{
    VisitRecordIds(bytes, size, [&](uint32_t offset, uint32_t id) {
        StoreUInt32LE(bytes + offset, TranslateId(id, archive));
    });
}

void DatabaseArchive::GrowBuffer(uint32_t storedSize)
{
    uint64_t capacity = std::max<uint64_t>(static_cast<uint64_t>(storedSize) * 3,
                                           static_cast<uint64_t>(buffer.size()) + kBufferGranularity);
    capacity = (capacity + kBufferGranularity - 1) / kBufferGranularity * kBufferGranularity;
    capacity = std::min<uint64_t>(capacity, kMaxRecordSize);
    std::vector<uint8_t>(static_cast<size_t>(capacity)).swap(buffer);
}

bool DatabaseArchive::Inflate(const uint8_t* stored, uint32_t storedSize)
{
    unsigned growths = 0;
    for (;;) {
        uLongf length = static_cast<uLongf>(buffer.size());
        int result = uncompress(buffer.data(), &length, stored, storedSize);
        if (result == Z_OK) {
            lastRecordLength = static_cast<uint32_t>(length);
            return true;
        }
        if (result != Z_BUF_ERROR)
            return false;
        if (buffer.size() >= kMaxRecordSize || growths >= kMaxBufferGrowths)
            return false;
        GrowBuffer(storedSize);
        ++growths;
    }
}

bool DatabaseArchive::GetRecord(const std::string& path, const uint8_t*& data, uint32_t& size)
{
    data = nullptr;
    size = 0;
    int id = stringTable.GetOrAddIndex(NormalizePath(path));
    auto found = records.find(static_cast<uint32_t>(id));
    if (found == records.end() || recordData.empty())
        return false;

    const DatabaseRecordEntry& entry = found->second;
    const LoadedArchive& archive = archives[entry.archive];
    const uint8_t* stored = recordData.data() + entry.offset;

    if (IsCompressed()) {
        if (!Inflate(stored, entry.storedSize))
            return false;
    } else {
        if (!RecordNeedsTranslation(stored, entry.storedSize, archive)) {
            data = stored;
            size = entry.storedSize;
            return true;
        }
        // Stored bytes stay as in the file; the translated copy goes to the shared buffer.
        if (buffer.size() < entry.storedSize) {
            uint64_t capacity = (static_cast<uint64_t>(entry.storedSize) + kBufferGranularity - 1) /
                                kBufferGranularity * kBufferGranularity;
            std::vector<uint8_t>(static_cast<size_t>(capacity)).swap(buffer);
        }
        std::memcpy(buffer.data(), stored, entry.storedSize);
        lastRecordLength = entry.storedSize;
    }
    TranslateRecord(buffer.data(), lastRecordLength, archive);
    data = buffer.data();
    size = lastRecordLength;
    return true;
}

int DatabaseArchive::GetStringId(const std::string& text) const
{
    return stringTable.GetIndex(text);
}

int DatabaseArchive::GetOrAddStringId(const std::string& text)
{
    return stringTable.GetOrAddIndex(text);
}

int DatabaseArchive::GetOrAddStringId(const char* text, bool usePointerCache)
{
    return stringTable.GetOrAddIndex(text, usePointerCache);
}

const char* DatabaseArchive::GetString(int id) const
{
    return stringTable.GetString(id);
}

} // namespace GAME
