#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// A hash table from a numeric key to a 32-bit value, for hot look-ups that must not hash
// text: field entries by field-name id, and string ids by the address of a caller's text.
// Items live in one pool that only grows; nothing is removed except by emptying the table.
// An item's bucket is (key >> shift) & mask. New items go to the head of their bucket's
// chain, so of two items with the same key the later one is found.
class IdHashTable
{
public:
    // Keys are 64 bits wide so that addresses fit whole.
    using Key = uint64_t;

    struct Item
    {
        Key key = 0;
        uint32_t value = 0;
        int32_t next = -1; // pool index of the next item of the bucket, -1 for none
    };

    explicit IdHashTable(unsigned shift);

    // Empties the table and sizes it: 2^k buckets where k is the whole part of log2(hint),
    // kept within 2 .. 16 (a hint of 0 gives 4 buckets), and a pool of `poolCapacity` items.
    void Allocate(unsigned bucketHint, unsigned poolCapacity);

    // The latest item with this key, or null. The pointer stays valid until the next Insert.
    Item* Find(Key key) { return const_cast<Item*>(static_cast<const IdHashTable*>(this)->Find(key)); }
    // Inline: each record getter asks once.
    const Item* Find(Key key) const
    {
        if (buckets.empty())
            return nullptr;
        for (int32_t index = buckets[BucketOf(key)]; index >= 0; index = pool[static_cast<std::size_t>(index)].next) {
            if (pool[static_cast<std::size_t>(index)].key == key)
                return &pool[static_cast<std::size_t>(index)];
        }
        return nullptr;
    }

    // Adds an item; the pool doubles when full (an empty pool grows to one item). A table
    // that was never allocated is allocated with the smallest bucket count first.
    void Insert(Key key, uint32_t value);

    // Iteration in bucket order: Next(nullptr) is the first item, Next(last) is null.
    const Item* Next(const Item* item) const;

    // Releases the buckets and the pool; the table is empty and unallocated.
    void Free();

    unsigned GetShift() const { return shift; }
    unsigned GetBucketCount() const { return static_cast<unsigned>(buckets.size()); }
    unsigned GetItemCount() const { return static_cast<unsigned>(pool.size()); }
    unsigned GetPoolCapacity() const { return poolCapacity; }

private:
    unsigned BucketOf(Key key) const { return static_cast<unsigned>(key >> shift) & mask; }
    const Item* FirstFromBucket(unsigned bucket) const;

    unsigned shift;
    unsigned mask = 0;
    std::vector<int32_t> buckets; // pool index of each bucket's head item, -1 for none
    std::vector<Item> pool;
    unsigned poolCapacity = 0;
};

} // namespace GAME
