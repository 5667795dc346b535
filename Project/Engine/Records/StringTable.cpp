/*
 * Keeps distinct texts under dense integer ids and finds them again by content or by caller
 * address. A look-up probes an open-addressed index whose slots lead to entries in segments, and
 * the entries point at copies held in arena blocks; a second table maps caller addresses straight
 * to ids. An addition holds the lock, fills the entry, raises the count and then publishes the
 * index slot, so a thread that finds an id without locking also sees its text. Growth builds a
 * larger table beside the old one and swaps the pointer, since readers may still be walking the
 * old one.
 */
#include "Engine/Records/StringTable.h"

#include <bit>
#include <cstring>
#include <functional>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

constexpr uint64_t kInitialIndexSlots = 256; // room for the first 100 or so texts
// A power of two, as is the index's slot count, because probing wraps with slotCount - 1 as a bit
// mask.
constexpr uintptr_t kInitialCacheSlots = 64;
constexpr size_t kArenaBlockSize = 64 * 1024;

// The slot position comes from the low bits of the hash and the tag from the upper 32, so two
// texts that collide on a slot usually still differ in tag.
uint64_t TagOf(uint64_t hash)
{
    return hash >> 32;
}

// Caller addresses are at least 4-byte apart often enough that their low bits say little.
uintptr_t AddressHash(const char* text)
{
    // The low bits of a product depend only on the low bits of its factors, so the final shift
    // drops them and lets higher address bits choose the slot.
    return static_cast<uintptr_t>((reinterpret_cast<uintptr_t>(text) >> 2) * 0x9E3779B97F4A7C15ull >> 16);
}

} // namespace

StringTable::StringTable()
{
    for (std::atomic<Entry*>& segment : segments)
        segment.store(nullptr, std::memory_order_relaxed);
    CriticalSectionLock guard(lock);
    // Find uses the index without a null check, so one must exist before the first look-up.
    GrowIndexLocked(kInitialIndexSlots);
}

StringTable::~StringTable() = default;

// The value need not be the same in another run: Write stores no hashes, and loading computes them
// afresh.
uint64_t StringTable::Hash(std::string_view text)
{
    return std::hash<std::string_view>()(text);
}

int StringTable::Find(std::string_view text, uint64_t hash) const
{
    const Index* current = index.load(std::memory_order_acquire);
    const uint64_t tag = TagOf(hash);
    // Ends because growth keeps the index at most half full, so the probe meets an empty slot.
    // Nothing is removed singly, so that empty slot proves the text absent.
    for (uint64_t slot = hash & current->mask;; slot = (slot + 1) & current->mask) {
        const uint64_t word = current->slots[slot].load(std::memory_order_acquire);
        if (word == 0)
            return -1;
        // Rejects most other texts without touching their entries; an equal tag proves nothing, so
        // length and bytes are compared below.
        if ((word >> 32) != tag)
            continue;
        // The low half holds id + 1, which keeps id 0 (stored as 1) distinct from an empty slot.
        const uint32_t id = static_cast<uint32_t>(word) - 1;
        const Entry* entry = EntryOf(id);
        // An empty view may have no address, which memcmp must never see.
        if (entry->length == text.size() && (text.empty() || std::memcmp(entry->text, text.data(), text.size()) == 0))
            return static_cast<int>(id);
    }
}

int StringTable::FindCached(const char* text) const
{
    const Cache* current = cache.load(std::memory_order_acquire);
    if (current == nullptr)
        return -1;
    const uintptr_t key = reinterpret_cast<uintptr_t>(text);
    for (uintptr_t slot = AddressHash(text) & current->mask;; slot = (slot + 1) & current->mask) {
        const uintptr_t found = current->slots[slot].key.load(std::memory_order_acquire);
        if (found == 0)
            return -1;
        if (found != key)
            continue;
        const uint32_t id = current->slots[slot].id.load(std::memory_order_acquire);
        // The cached id is only a hint: the memory at this address may have been rewritten since.
        // Distinct ids have distinct texts, so a match here proves the id right.
        if (id < GetCount() && Matches(*EntryOf(id), text))
            return static_cast<int>(id);
        // An address occupies at most one slot, so probing further could not find a better answer.
        return -1;
    }
}

int StringTable::GetIndex(const std::string& text) const
{
    return GetIndex(std::string_view(text));
}

int StringTable::GetIndex(std::string_view text) const
{
    return Find(text, Hash(text));
}

int StringTable::GetIndex(const char* text)
{
    if (text == nullptr)
        return -1;
    int id = FindCached(text);
    if (id >= 0)
        return id;
    // Not cached, or the address now holds another text: look the text up, and when present
    // let the cache answer it next time.
    id = GetIndex(std::string_view(text));
    // An absent text is not cached, so adding it later leaves no stale "absent" answer behind.
    if (id >= 0) {
        CriticalSectionLock guard(lock);
        CacheLocked(text, static_cast<uint32_t>(id));
    }
    return id;
}

bool StringTable::AddString(const std::string& text)
{
    const uint64_t hash = Hash(text);
    CriticalSectionLock guard(lock);
    if (Find(text, hash) >= 0)
        return false;
    AddLocked(text, hash);
    return true;
}

int StringTable::GetOrAddIndex(const std::string& text)
{
    return GetOrAddIndex(std::string_view(text));
}

int StringTable::GetOrAddIndex(std::string_view text)
{
    // Hashing and the first search run before the lock is taken, so a text already present costs
    // no locking.
    const uint64_t hash = Hash(text);
    int id = Find(text, hash);
    if (id >= 0)
        return id;
    CriticalSectionLock guard(lock);
    id = Find(text, hash); // another thread may have added it meanwhile
    return id >= 0 ? id : AddLocked(text, hash);
}

int StringTable::GetOrAddLocked(std::string_view text)
{
    const uint64_t hash = Hash(text);
    int id = Find(text, hash);
    return id >= 0 ? id : AddLocked(text, hash);
}

int StringTable::GetOrAddIndex(const char* text, bool usePointerCache)
{
    if (text == nullptr)
        return -1;
    if (!usePointerCache)
        return GetOrAddIndex(std::string_view(text));
    int id = FindCached(text);
    if (id >= 0)
        return id;
    const std::string_view view(text);
    const uint64_t hash = Hash(view);
    // A miss here is not final, because another thread can add the text before the lock is held;
    // hence the second search. Without it the same text could get two ids.
    id = Find(view, hash);
    CriticalSectionLock guard(lock);
    if (id < 0)
        id = Find(view, hash);
    if (id < 0)
        id = AddLocked(view, hash);
    CacheLocked(text, static_cast<uint32_t>(id));
    return id;
}

char* StringTable::CopyToArena(std::string_view text)
{
    const size_t needed = text.size() + 1;
    if (needed > arenaLeft) {
        // With 64 KiB blocks the limit is 16384 bytes including the NUL. A smaller text that does
        // not fit opens a new shared block and abandons at most 16383 bytes of the old one; a
        // larger one is allocated exactly.
        const size_t blockSize = needed > kArenaBlockSize / 4 ? needed : kArenaBlockSize;
        arenaBlocks.push_back(std::make_unique<char[]>(blockSize));
        char* block = arenaBlocks.back().get();
        if (blockSize != needed) {
            arenaCursor = block;
            arenaLeft = blockSize;
        } else {
            // A large text gets a block of its own; the current block stays in use.
            std::memcpy(block, text.data(), text.size()); // large, so never an empty view
            block[text.size()] = '\0';
            return block;
        }
    }
    char* copy = arenaCursor;
    if (!text.empty()) // an empty view may have no address at all
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    arenaCursor += needed;
    arenaLeft -= needed;
    return copy;
}

// The caller holds the lock and has found the text absent under it; no duplicate check is made
// here.
int StringTable::AddLocked(std::string_view text, uint64_t hash)
{
    const uint32_t id = count.load(std::memory_order_relaxed);
    const uint64_t v = static_cast<uint64_t>(id) + kSegmentBase;
    // Segment s holds 1024 << s entries, so existing entries stay put as the table grows. Id 1023
    // gives v = 2047, segment 0, offset 1023; id 1024 gives v = 2048, bit width 12, segment 12 - 1
    // - 10 = 1, offset 0.
    const unsigned segment = static_cast<unsigned>(std::bit_width(v)) - 1 - std::countr_zero(kSegmentBase);
    if (segments[segment].load(std::memory_order_relaxed) == nullptr) {
        ownedSegments.push_back(std::make_unique<Entry[]>(static_cast<size_t>(kSegmentBase) << segment));
        segments[segment].store(ownedSegments.back().get(), std::memory_order_release);
    }
    Entry& entry = segments[segment].load(std::memory_order_relaxed)[v - (static_cast<uint64_t>(kSegmentBase) << segment)];
    entry.text = CopyToArena(text);
    entry.length = static_cast<uint32_t>(text.size());
    entry.innerNul = text.find('\0') != std::string_view::npos;
    entry.hash = hash;
    // The entry is complete before readers can reach its id.
    count.store(id + 1, std::memory_order_release);
    // Comes after the count, so an id obtained from the index is already in range for GetString.
    InsertIndexLocked(id, hash);
    return static_cast<int>(id);
}

void StringTable::InsertIndexLocked(uint32_t id, uint64_t hash)
{
    Index* current = index.load(std::memory_order_relaxed);
    // Keeps at least half the slots empty. With 256 slots, 128 texts fit; the next gives 129 * 2 =
    // 258 > 256 and doubles the index to 512.
    if ((indexUsed + 1) * 2 > current->mask + 1) {
        GrowIndexLocked((current->mask + 1) * 2);
        current = index.load(std::memory_order_relaxed);
    }
    uint64_t slot = hash & current->mask;
    while (current->slots[slot].load(std::memory_order_relaxed) != 0)
        slot = (slot + 1) & current->mask;
    current->slots[slot].store(TagOf(hash) << 32 | (static_cast<uint64_t>(id) + 1), std::memory_order_release);
    ++indexUsed;
}

void StringTable::GrowIndexLocked(uint64_t slotCount)
{
    auto grown = std::make_unique<Index>();
    grown->mask = slotCount - 1;
    grown->slots = std::make_unique<std::atomic<uint64_t>[]>(slotCount);
    for (uint64_t i = 0; i < slotCount; ++i)
        grown->slots[i].store(0, std::memory_order_relaxed);
    uint64_t placed = 0;
    // Only ids already in the index move over; the caller inserts the one being added.
    const Index* old = index.load(std::memory_order_relaxed);
    if (old != nullptr) {
        for (uint64_t i = 0; i <= old->mask; ++i) {
            const uint64_t word = old->slots[i].load(std::memory_order_relaxed);
            if (word == 0)
                continue;
            // The entry keeps the full hash because a slot holds only its upper half, while the
            // new position needs the low bits. No text is hashed again.
            const uint64_t hash = EntryOf(static_cast<uint32_t>(word) - 1)->hash;
            uint64_t slot = hash & grown->mask;
            while (grown->slots[slot].load(std::memory_order_relaxed) != 0)
                slot = (slot + 1) & grown->mask;
            grown->slots[slot].store(word, std::memory_order_relaxed);
            ++placed;
        }
    }
    indexUsed = placed;
    ownedIndexes.push_back(std::move(grown));
    // The release store publishes all the relaxed slot writes above at once; until then no reader
    // can reach the new index.
    index.store(ownedIndexes.back().get(), std::memory_order_release);
}

void StringTable::CacheLocked(const char* text, uint32_t id)
{
    Cache* current = cache.load(std::memory_order_relaxed);
    // 64 slots take 32 addresses before doubling. The test precedes the search, so a cache at its
    // limit grows even when the address is already in it.
    if (current == nullptr || (cacheUsed + 1) * 2 > current->mask + 1) {
        GrowCacheLocked(current == nullptr ? kInitialCacheSlots : (current->mask + 1) * 2);
        current = cache.load(std::memory_order_relaxed);
    }
    const uintptr_t key = reinterpret_cast<uintptr_t>(text);
    uintptr_t slot = AddressHash(text) & current->mask;
    for (;; slot = (slot + 1) & current->mask) {
        const uintptr_t found = current->slots[slot].key.load(std::memory_order_relaxed);
        if (found == key) {
            // The address holds another text now: it answers the new id.
            current->slots[slot].id.store(id, std::memory_order_release);
            return;
        }
        if (found == 0)
            break;
    }
    current->slots[slot].id.store(id, std::memory_order_relaxed);
    // The key goes last, with release: a reader that sees the key must also see the id stored
    // before it.
    current->slots[slot].key.store(key, std::memory_order_release);
    ++cacheUsed;
}

void StringTable::GrowCacheLocked(uintptr_t slotCount)
{
    auto grown = std::make_unique<Cache>();
    grown->mask = slotCount - 1;
    grown->slots = std::make_unique<CacheSlot[]>(slotCount);
    const Cache* old = cache.load(std::memory_order_relaxed);
    if (old != nullptr) {
        for (uintptr_t i = 0; i <= old->mask; ++i) {
            const uintptr_t key = old->slots[i].key.load(std::memory_order_relaxed);
            if (key == 0)
                continue;
            uintptr_t slot = AddressHash(reinterpret_cast<const char*>(key)) & grown->mask;
            // Keys in the old cache are distinct, so the first empty slot will do without
            // comparing.
            while (grown->slots[slot].key.load(std::memory_order_relaxed) != 0)
                slot = (slot + 1) & grown->mask;
            grown->slots[slot].id.store(old->slots[i].id.load(std::memory_order_relaxed), std::memory_order_relaxed);
            grown->slots[slot].key.store(key, std::memory_order_relaxed);
        }
    }
    ownedCaches.push_back(std::move(grown));
    cache.store(ownedCaches.back().get(), std::memory_order_release);
}

// Positions and ids can differ when a text repeats or is already present: reading A, B, A, C into
// an empty table answers 0, 1, 0, 2.
bool StringTable::AddTexts(BinaryReader& reader, std::vector<uint32_t>& ids, std::vector<bool>* standIns)
{
    ids.clear();
    if (standIns != nullptr)
        standIns->clear();
    const uint32_t total = reader.ReadUInt32();
    if (!reader.IsValid())
        return false;
    CriticalSectionLock guard(lock);
    // Every text takes at least its length word, so no more positions than that can be read.
    ids.reserve(std::min<uint64_t>(total, reader.GetRemaining() / 4));
    // Room for the whole table at once, rather than growing the index step by step.
    const uint64_t expected = static_cast<uint64_t>(count.load(std::memory_order_relaxed)) + ids.capacity();
    const Index* current = index.load(std::memory_order_relaxed);
    // Rounded up to a power of two for the mask: 1000 expected texts in a fresh table need 2000
    // slots and get 2048.
    if (expected * 2 > current->mask + 1)
        GrowIndexLocked(std::bit_ceil(expected * 2));

    // The text a passed-over one takes: the previous, or the empty text for the first.
    int previous = -1;
    auto standIn = [&]() {
        if (previous < 0)
            previous = GetOrAddLocked(std::string_view());
        ids.push_back(static_cast<uint32_t>(previous));
        if (standIns != nullptr) {
            // Fills in false for the positions read normally since the last mark, then the new
            // last one is set.
            standIns->resize(ids.size(), false);
            standIns->back() = true;
        }
    };
    bool whole = true;
    for (uint32_t i = 0; i < total; ++i) {
        if (!reader.CanRead(4)) {
            whole = false;
            break;
        }
        const uint32_t length = reader.ReadUInt32();
        if (length > kMaxStringLength || !reader.CanRead(length)) {
            standIn();
            // True here only for a text that is too long but wholly present; skipping its bytes
            // puts the reader on the next length word.
            if (reader.CanRead(length)) {
                reader.Skip(length);
                continue;
            }
            whole = false; // the rest of the bytes belong to the cut text
            break;
        }
        // The view points into the reader's bytes; the table copies them only if the text is new.
        const std::string_view text(reinterpret_cast<const char*>(reader.GetCurrent()), length);
        reader.Skip(length);
        previous = GetOrAddLocked(text);
        ids.push_back(static_cast<uint32_t>(previous));
    }
    return whole;
}

// The old content is gone before the first byte is read, so a failed read leaves the table empty
// or partly filled.
bool StringTable::Read(BinaryReader& reader)
{
    {
        CriticalSectionLock guard(lock);
        ClearLocked();
    }
    std::vector<uint32_t> ids;
    return AddTexts(reader, ids);
}

void StringTable::Write(BinaryWriter& writer) const
{
    // Holds off additions, so the count written matches the texts that follow. Writing in id order
    // lets Read give the same ids back, provided no text exceeds kMaxStringLength.
    CriticalSectionLock guard(lock);
    const uint32_t total = GetCount();
    writer.WriteUInt32(total);
    for (uint32_t id = 0; id < total; ++id) {
        const Entry* entry = EntryOf(id);
        // Built with the explicit length, so a text with a NUL inside is written whole.
        writer.WriteString(std::string(entry->text, entry->length));
    }
}

// Frees what lock-free readers may be using, so holding the lock is not enough: no other thread
// may be in the table.
void StringTable::ClearLocked()
{
    count.store(0, std::memory_order_release);
    for (std::atomic<Entry*>& segment : segments)
        segment.store(nullptr, std::memory_order_release);
    cache.store(nullptr, std::memory_order_release);
    cacheUsed = 0;
    ownedSegments.clear();
    ownedCaches.clear();
    arenaBlocks.clear();
    arenaCursor = nullptr;
    arenaLeft = 0;
    // Must be null before the call below, which would otherwise carry over slots from a freed
    // index and look up entries that no longer exist. With null it starts empty and resets
    // indexUsed to 0.
    index.store(nullptr, std::memory_order_relaxed);
    ownedIndexes.clear();
    GrowIndexLocked(kInitialIndexSlots);
}

void StringTable::Clear()
{
    CriticalSectionLock guard(lock);
    ClearLocked();
}

} // namespace GAME
