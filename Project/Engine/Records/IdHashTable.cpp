/*
 * Stores items in bucket chains that run through one pool. Insert appends to the pool and makes
 * the new item its bucket's head; Next follows a chain to its end and then moves on to the next
 * bucket in use. Links are pool indices, so they stay right when the pool moves to grow.
 */
#include "Engine/Records/IdHashTable.h"

namespace GAME {

IdHashTable::IdHashTable(unsigned shift) : shift(shift)
{
}

void IdHashTable::Allocate(unsigned bucketHint, unsigned capacity)
{
    unsigned power = 0;
    // A hint of 100 gives 6, so 64 buckets; stopping at 31 keeps the shift below the width of
    // unsigned.
    while (power < 31 && (bucketHint >> (power + 1)) != 0)
        ++power;
    if (power < 2)
        power = 2;
    if (power > 16)
        power = 16;

    buckets.assign(1u << power, -1);
    mask = (1u << power) - 1;
    pool.clear();
    pool.shrink_to_fit();
    pool.reserve(capacity);
    poolCapacity = capacity;
}

void IdHashTable::Insert(Key key, uint32_t value)
{
    if (buckets.empty())
        Allocate(0, poolCapacity);
    if (pool.size() == poolCapacity) {
        poolCapacity = poolCapacity == 0 ? 1 : poolCapacity * 2;
        pool.reserve(poolCapacity);
    }
    unsigned bucket = BucketOf(key);
    Item item;
    item.key = key;
    item.value = value;
    item.next = buckets[bucket];
    pool.push_back(item);
    buckets[bucket] = static_cast<int32_t>(pool.size() - 1);
}

const IdHashTable::Item* IdHashTable::FirstFromBucket(unsigned bucket) const
{
    for (; bucket < buckets.size(); ++bucket) {
        if (buckets[bucket] >= 0)
            return &pool[buckets[bucket]];
    }
    return nullptr;
}

const IdHashTable::Item* IdHashTable::Next(const Item* item) const
{
    if (item == nullptr)
        return FirstFromBucket(0);
    if (item->next >= 0)
        return &pool[item->next];
    // After the last bucket the scan finds nothing, which ends the iteration.
    return FirstFromBucket(BucketOf(item->key) + 1);
}

void IdHashTable::Free()
{
    buckets.clear();
    buckets.shrink_to_fit();
    pool.clear();
    pool.shrink_to_fit();
    poolCapacity = 0;
    mask = 0;
}

} // namespace GAME
