#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/CriticalSection.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// A dense table of distinct texts: each text has the id of its position, 0 to count - 1, in
// order of addition. Record paths, field names and text values of the record database are
// such ids, and level files and the network code use them too.
//
// Look-ups (GetIndex, GetString, GetCount and the finding half of GetOrAddIndex) take no lock:
// texts and their entries never move once added and are published with release stores, so
// record getters on many threads read the table while others add to it. Additions, and the
// pointer cache's updates, take the table's lock. Read and Clear replace the whole content and
// must not run while other threads use the table.
class StringTable
{
public:
    // Longest text Read accepts, in bytes.
    static constexpr uint32_t kMaxStringLength = 1048576;

    StringTable();
    ~StringTable();

    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // The id of the text, -1 when absent.
    int GetIndex(const std::string& text) const;
    int GetIndex(std::string_view text) const;
    // The same through the pointer cache, for callers that pass the same literal again and
    // again: a cached address answers without hashing the text, after comparing it with the
    // cached id's text (an address may be reused for another text). -1 when absent.
    int GetIndex(const char* text);

    // False when the text is present; otherwise it gets the next id.
    bool AddString(const std::string& text);

    // The id of the text, added first when missing. The last form goes through the pointer
    // cache when asked to.
    int GetOrAddIndex(const std::string& text);
    int GetOrAddIndex(std::string_view text);
    int GetOrAddIndex(const char* text, bool usePointerCache);

    // The text of an id, null when out of range. Valid until the table is read over or cleared.
    const char* GetString(int id) const
    {
        return id < 0 || static_cast<uint32_t>(id) >= GetCount() ? nullptr : EntryOf(static_cast<uint32_t>(id))->text;
    }
    unsigned GetCount() const { return count.load(std::memory_order_acquire); }

    // Replaces the whole content by a table of the form Write writes: u32 count, then each
    // text as a u32 length and its bytes (see AddTexts for damaged tables). True when every
    // text of the count was read whole.
    bool Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

    // Adds the texts of a table in Read's form, as get-or-add, and answers in `ids` the id of
    // each position that could be read. A text longer than kMaxStringLength is passed over,
    // and so is a text whose bytes run past the reader's end; either way the previous text
    // (the empty text for the first) stands in its place. After a cut text, or where not even
    // a length word is left, nothing more can be read and the rest of the count is missing.
    // True when every text of the count was read whole. `standIns`, when given, marks the
    // positions whose id is a stand-in's.
    bool AddTexts(BinaryReader& reader, std::vector<uint32_t>& ids, std::vector<bool>* standIns = nullptr);

    // Empties the table and the pointer cache.
    void Clear();

private:
    struct Entry
    {
        const char* text = nullptr; // NUL-terminated copy in the arena
        uint32_t length = 0;
        bool innerNul = false;      // a NUL within the text: no character pointer can name it
        uint64_t hash = 0;
    };
    // Open addressing over ids: each slot holds (upper hash bits << 32) | (id + 1), 0 empty.
    struct Index
    {
        uint64_t mask = 0;
        std::unique_ptr<std::atomic<uint64_t>[]> slots;
    };
    // Open addressing over caller addresses: key 0 is empty.
    struct CacheSlot
    {
        std::atomic<uintptr_t> key{0};
        std::atomic<uint32_t> id{0};
    };
    struct Cache
    {
        uintptr_t mask = 0;
        std::unique_ptr<CacheSlot[]> slots;
    };

    static constexpr unsigned kSegmentBase = 1024; // entries in the first segment
    static constexpr unsigned kSegments = 23;      // enough for every 32-bit id

    static uint64_t Hash(std::string_view text);
    // Inline, with Matches: they sit on the path of every record getter.
    const Entry* EntryOf(uint32_t id) const
    {
        const uint64_t v = static_cast<uint64_t>(id) + kSegmentBase;
        const unsigned segment = static_cast<unsigned>(std::bit_width(v)) - 1 - std::countr_zero(kSegmentBase);
        const Entry* entries = segments[segment].load(std::memory_order_acquire);
        return entries + (v - (static_cast<uint64_t>(kSegmentBase) << segment));
    }
    int Find(std::string_view text, uint64_t hash) const;
    int FindCached(const char* text) const;
    static bool Matches(const Entry& entry, const char* text)
    {
        return !entry.innerNul && std::strcmp(entry.text, text) == 0;
    }

    // With the lock held.
    int AddLocked(std::string_view text, uint64_t hash);
    int GetOrAddLocked(std::string_view text);
    char* CopyToArena(std::string_view text);
    void InsertIndexLocked(uint32_t id, uint64_t hash);
    void GrowIndexLocked(uint64_t slotCount);
    void CacheLocked(const char* text, uint32_t id);
    void GrowCacheLocked(uintptr_t slotCount);
    void ClearLocked();

    mutable CriticalSection lock;
    std::atomic<uint32_t> count{0};
    std::atomic<Entry*> segments[kSegments];
    std::atomic<Index*> index{nullptr};
    uint64_t indexUsed = 0;
    std::atomic<Cache*> cache{nullptr};
    uintptr_t cacheUsed = 0;
    // Everything ever allocated, kept until Clear: readers may still walk an index or cache
    // that a growth has replaced.
    std::vector<std::unique_ptr<Entry[]>> ownedSegments;
    std::vector<std::unique_ptr<Index>> ownedIndexes;
    std::vector<std::unique_ptr<Cache>> ownedCaches;
    std::vector<std::unique_ptr<char[]>> arenaBlocks;
    char* arenaCursor = nullptr;
    size_t arenaLeft = 0;
};

} // namespace GAME
