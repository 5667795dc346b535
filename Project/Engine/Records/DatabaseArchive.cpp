#include "Engine/Records/DatabaseArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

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

uint32_t LoadWord(const uint8_t* at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word; // the engine runs on little-endian machines only
}

// Calls visit(offset, id) for every string id of a binary record: each field's name id and
// the values of string-id fields. Fields of unknown type are taken as their two header words
// only; the walk ends where the bytes end, values cut short included. Stops early when
// visit answers false.
template <typename Visit>
void VisitRecordIds(const uint8_t* bytes, uint32_t size, Visit visit)
{
    uint32_t position = 0;
    while (size - position >= 8) {
        const uint32_t word = LoadWord(bytes + position);
        const uint32_t type = word & 0xFFFF;
        const uint32_t count = word >> 16;
        if (!visit(position + 4, LoadWord(bytes + position + 4)))
            return;
        position += 8;
        if (type == kTypeStringId) {
            for (uint32_t i = 0; i < count && size - position >= 4; ++i, position += 4) {
                if (!visit(position, LoadWord(bytes + position)))
                    return;
            }
        } else if (type == kTypeInteger || type == kTypeReal || type == kTypeBoolean) {
            if (static_cast<uint64_t>(count) * 4 > size - position)
                return;
            position += count * 4;
        }
    }
}

bool FitsIn(uint64_t offset, uint64_t length, uint64_t total)
{
    return offset <= total && length <= total - offset;
}

// One zlib stream per thread, reset for each record instead of set up and torn down.
class Inflater
{
public:
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }

    // As zlib's uncompress: Z_OK, Z_BUF_ERROR when the output is too small, another error
    // when the stream is bad or cut short.
    int Run(uint8_t* out, uint32_t outSize, const uint8_t* in, uint32_t inSize, uint32_t& produced)
    {
        produced = 0;
        if (!ready) {
            stream = z_stream{};
            if (inflateInit(&stream) != Z_OK)
                return Z_MEM_ERROR;
            ready = true;
        } else if (inflateReset(&stream) != Z_OK) {
            return Z_STREAM_ERROR;
        }
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = inSize;
        stream.next_out = out;
        stream.avail_out = outSize;
        const int result = inflate(&stream, Z_FINISH);
        produced = outSize - stream.avail_out;
        if (result == Z_STREAM_END)
            return Z_OK;
        if (result == Z_NEED_DICT)
            return Z_DATA_ERROR;
        if (result == Z_BUF_ERROR || result == Z_OK)
            return stream.avail_out == 0 ? Z_BUF_ERROR : Z_DATA_ERROR;
        return result;
    }

private:
    z_stream stream{};
    bool ready = false;
};

thread_local Inflater threadInflater;

} // namespace

// What the records of one loaded archive need: their bytes and how their ids read.
struct DatabaseArchive::LoadedArchive
{
    ~LoadedArchive()
    {
        if (file != nullptr && view != nullptr)
            file->UnmapView(view, 0);
    }

    const uint8_t* data = nullptr; // the record data region
    uint32_t dataSize = 0;
    std::vector<uint8_t> copy;     // the region's bytes, when they were copied
    std::unique_ptr<MemoryMappedFile> file; // or the mapped file they lie in
    const void* view = nullptr;
    bool translated = false;  // its ids go through the translation array
    uint32_t sliceBase = 0;   // of its slice of the translation array, when translated
    uint32_t stringCount = 0; // ids below this are its own texts
};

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
    return LoadBytes(static_cast<const uint8_t*>(data), size, nullptr);
}

bool DatabaseArchive::LoadBytes(const uint8_t* bytes, uint32_t size, std::unique_ptr<LoadedArchive> mapped)
{
    if (bytes == nullptr || size < kHeaderSize)
        return false;

    BinaryReader file(bytes, size);
    uint32_t words[6];
    for (uint32_t& word : words)
        word = file.ReadUInt32();

    // Once a header has been seen every archive is merged, even when the first was refused,
    // and its compression flag must match that first header's.
    const bool merging = headerLoaded;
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

    // Without record data there is nothing to take; these are the only refusals after the header.
    if (recordTableOffset <= kHeaderSize || recordTableOffset > size)
        return false;

    std::unique_ptr<LoadedArchive> loaded = mapped != nullptr ? std::move(mapped) : std::make_unique<LoadedArchive>();
    loaded->dataSize = recordTableOffset - kHeaderSize;
    if (loaded->file != nullptr) {
        loaded->data = bytes + kHeaderSize;
    } else {
        loaded->copy.assign(bytes + kHeaderSize, bytes + recordTableOffset);
        loaded->data = loaded->copy.data();
    }

    // The archive's ids are positions in its own table; `ids` answers each one's table id.
    std::vector<uint32_t> ids;
    std::vector<bool> standIns;
    const bool hasStrings = stringTableSize != 0 && FitsIn(stringTableOffset, stringTableSize, size);
    if (hasStrings) {
        BinaryReader strings(bytes + stringTableOffset, stringTableSize);
        if (!merging)
            stringTable.Clear();
        stringTable.AddTexts(strings, ids, &standIns);
        standIns.resize(ids.size(), false);
    }
    loaded->stringCount = static_cast<uint32_t>(ids.size());
    // The first archive's positions are the table's ids unless a text stands twice in the
    // file (a repeat, or the stand-in for a text that could not be read): the table keeps it
    // once, so every later text moves down, and its ids are then translated like a merged
    // archive's.
    bool translated = merging;
    for (uint32_t i = 0; i < ids.size() && !translated; ++i)
        translated = ids[i] != i;
    if (translated) {
        loaded->translated = true;
        loaded->sliceBase = static_cast<uint32_t>(translation.size());
        translation.insert(translation.end(), ids.begin(), ids.end());
    }
    stringTable.GetOrAddIndex("", true);

    const uint32_t archiveIndex = static_cast<uint32_t>(archives.size());
    if (recordTableSize != 0 && FitsIn(recordTableOffset, recordTableSize, size)) {
        BinaryReader table(bytes + recordTableOffset, recordTableSize);
        if (recordOfPath.size() < stringTable.GetCount())
            recordOfPath.resize(stringTable.GetCount(), 0);
        std::string text;
        for (uint32_t i = 0; i < recordCount; ++i) {
            DatabaseRecordEntry entry;
            entry.pathId = table.ReadUInt32();
            table.ReadString(text);
            entry.offset = table.ReadUInt32();
            entry.storedSize = table.ReadUInt32();
            entry.unused[0] = table.ReadUInt32();
            entry.unused[1] = table.ReadUInt32();
            if (!table.IsValid())
                break; // the rest of the entries lie past the table's end
            // A record whose bytes lie outside the data could never be read; one whose path has
            // no text of its own (none at all, or a stand-in for a text that could not be
            // read) could never be found, or would take another record's place.
            if (!FitsIn(entry.offset, entry.storedSize, loaded->dataSize) || entry.pathId >= loaded->stringCount ||
                standIns[entry.pathId])
                continue;
            entry.pathId = TranslateId(entry.pathId, *loaded);
            entry.archive = archiveIndex;
            entry.textOffset = static_cast<uint32_t>(entryTexts.size());
            entry.textLength = static_cast<uint32_t>(text.size());
            entryTexts += text;
            uint32_t& slot = recordOfPath[entry.pathId];
            if (slot != 0) {
                entries[slot - 1] = entry; // a later archive's record replaces the earlier one
            } else {
                entries.push_back(entry);
                slot = static_cast<uint32_t>(entries.size());
            }
        }
    }

    if ((words[0] & kFooterFlag) != 0 && size >= kFooterSize) {
        BinaryReader footer(bytes + size - kFooterSize, kFooterSize);
        uint32_t footerWords[4];
        for (uint32_t& word : footerWords)
            word = footer.ReadUInt32();
        ContinueChecksums(bytes, size, words, footerWords);
    }
    archives.push_back(std::move(loaded));
    return true;
}

void DatabaseArchive::ContinueChecksums(const uint8_t* file, uint32_t size, const uint32_t* headerWords,
                                        const uint32_t* footerWords)
{
    if (checksums[0] == 0) {
        std::copy(footerWords, footerWords + 4, checksums);
        return;
    }
    // A table that lies beyond the file was skipped and adds nothing; the record data were
    // checked against the file before this is reached.
    const uint32_t recordTableOffset = headerWords[1];
    checksums[0] = adler32(checksums[0], file, size);
    if (FitsIn(headerWords[4], headerWords[5], size))
        checksums[1] = adler32(checksums[1], file + headerWords[4], headerWords[5]);
    checksums[2] = adler32(checksums[2], file + kHeaderSize, recordTableOffset - kHeaderSize);
    if (FitsIn(recordTableOffset, headerWords[2], size))
        checksums[3] = adler32(checksums[3], file + recordTableOffset, headerWords[2]);
}

bool DatabaseArchive::LoadFile(const std::string& path)
{
    auto mapped = std::make_unique<LoadedArchive>();
    mapped->file = std::make_unique<MemoryMappedFile>();
    if (!mapped->file->Open(path))
        return false;
    mapped->view = mapped->file->MapView(0, 0);
    if (mapped->view == nullptr)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(mapped->view);
    const uint32_t size = mapped->file->GetLength();
    // A refused archive drops the mapping with `mapped`.
    return LoadBytes(bytes, size, std::move(mapped));
}

uint64_t DatabaseArchive::GetRecordDataSize() const
{
    uint64_t total = 0;
    for (const auto& archive : archives)
        total += archive->dataSize;
    return total;
}

std::vector<std::string> DatabaseArchive::GetRecordNames() const
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const DatabaseRecordEntry& entry : entries) {
        const char* text = stringTable.GetString(static_cast<int>(entry.pathId));
        if (text != nullptr)
            names.emplace_back(text);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void DatabaseArchive::GetRecordsOfClass(const std::string& className, std::vector<std::string>& names) const
{
    for (const DatabaseRecordEntry& entry : entries) {
        if (entry.textLength != className.size() ||
            entryTexts.compare(entry.textOffset, entry.textLength, className) != 0)
            continue;
        const char* text = stringTable.GetString(static_cast<int>(entry.pathId));
        if (text != nullptr)
            names.emplace_back(text);
    }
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
        needed = id >= archive.stringCount;
        return !needed;
    });
    return needed;
}

void DatabaseArchive::TranslateRecord(uint8_t* bytes, uint32_t size, const LoadedArchive& archive) const
{
    if (archive.translated) {
        VisitRecordIds(bytes, size, [&](uint32_t offset, uint32_t id) {
            StoreUInt32LE(bytes + offset, TranslateId(id, archive));
            return true;
        });
    } else {
        // Own ids stay; only those outside the archive's table change.
        VisitRecordIds(bytes, size, [&](uint32_t offset, uint32_t id) {
            if (id >= archive.stringCount)
                StoreUInt32LE(bytes + offset, kNoString);
            return true;
        });
    }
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
        uint32_t length = 0;
        const int result = threadInflater.Run(buffer.data(), static_cast<uint32_t>(buffer.size()), stored, storedSize, length);
        if (result == Z_OK) {
            lastRecordLength = length;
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
    // The normal form is made in a buffer each thread reuses.
    thread_local std::string normal;
    normal.assign(path);
    for (char& c : normal)
        c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const int id = stringTable.GetOrAddIndex(std::string_view(normal));
    if (id < 0 || static_cast<uint32_t>(id) >= recordOfPath.size() || recordOfPath[static_cast<uint32_t>(id)] == 0)
        return false;

    const DatabaseRecordEntry& entry = entries[recordOfPath[static_cast<uint32_t>(id)] - 1];
    const LoadedArchive& archive = *archives[entry.archive];
    const uint8_t* stored = archive.data + entry.offset;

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


} // namespace GAME
