/*
 * Moves bytes through a ring between one inserting and one removing thread. Insert and Remove each
 * check the free space first, copy in one or two pieces, move their own position and only then
 * change the free space under the lock. That order makes the lock the hand-over point: the other
 * side learns of new bytes or new room after the copy is complete, so relaxed access is enough for
 * the positions. The positions are equal both when the ring is empty and when it is full, and the
 * free space tells the two apart.
 */
#include "Engine/Net/NetworkQueue.h"

#include <climits>
#include <cstring>

#include "Engine/Net/NetLog.h"

namespace GAME {

// A capacity of 0 still allocates one byte, so PeekHead has something to index. The kept capacity
// is cut to INT_MAX because lengths are signed, and freeSpace reads the member through this, since
// the parameter of the same name holds the uncut value.
NetworkQueue::NetworkQueue(unsigned capacity)
    : buffer(new unsigned char[capacity > 0 ? capacity : 1]()),
      capacity(capacity > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(capacity)),
      freeSpace(this->capacity)
{
}

NetworkQueue::~NetworkQueue() = default;

bool NetworkQueue::Insert(const void* bytes, int length)
{
    const int available = GetSpaceFree();
    if (length < 0 || available < length || available < 0 || (bytes == nullptr && length > 0))
    {
        NetLog(1, "NetworkQueue: Buffer overrun.");
        return false;
    }
    const auto* source = static_cast<const unsigned char*>(bytes);
    const size_t position = writePosition.load(std::memory_order_relaxed);
    const size_t untilEnd = static_cast<size_t>(capacity) - position;
    const size_t count = static_cast<size_t>(length);
    // With capacity 8, position 6 and length 5, two bytes go to offsets 6 and 7 and three to
    // offsets 0 to 2; Advance then gives 11 - 8 = 3.
    if (untilEnd < count)
    {
        std::memcpy(buffer.get() + position, source, untilEnd);
        std::memcpy(buffer.get(), source + untilEnd, count - untilEnd);
    }
    else if (count > 0)
        std::memcpy(buffer.get() + position, source, count);
    writePosition.store(Advance(position, length), std::memory_order_relaxed);
    DecrementFreeSpace(length);
    if (consistencyCheck)
        Check("Queue Error in QueueInsert()\n");
    return true;
}

bool NetworkQueue::Remove(unsigned char* destination, int length)
{
    const int held = GetDataSize();
    const int available = GetSpaceFree();
    bool removed = false;
    if (length >= 0 && held >= length && capacity >= available && (destination != nullptr || length == 0))
    {
        const size_t position = readPosition.load(std::memory_order_relaxed);
        CopyOut(position, destination, length);
        readPosition.store(Advance(position, length), std::memory_order_relaxed);
        // Comes after the copy: room given back earlier could be overwritten by the producer while
        // it is still being read.
        IncrementFreeSpace(length);
        removed = true;
    }
    if (consistencyCheck)
        Check("Queue Error in QueueRemove()\n");
    return removed;
}

bool NetworkQueue::Peek(unsigned char* destination, int length)
{
    if (length < 0 || GetDataSize() < length || (destination == nullptr && length > 0))
        return false;
    CopyOut(readPosition.load(std::memory_order_relaxed), destination, length);
    return true;
}

unsigned char NetworkQueue::PeekHead() const
{
    return buffer[readPosition.load(std::memory_order_relaxed)];
}

int NetworkQueue::GetDataSize()
{
    freeSpaceLock.Enter();
    const int held = capacity - freeSpace;
    freeSpaceLock.Exit();
    return held;
}

int NetworkQueue::GetSpaceFree()
{
    freeSpaceLock.Enter();
    const int available = freeSpace;
    freeSpaceLock.Exit();
    return available;
}

void NetworkQueue::IncrementFreeSpace(int amount)
{
    freeSpaceLock.Enter();
    freeSpace += amount;
    freeSpaceLock.Exit();
}

void NetworkQueue::DecrementFreeSpace(int amount)
{
    freeSpaceLock.Enter();
    freeSpace -= amount;
    freeSpaceLock.Exit();
}

void NetworkQueue::CopyOut(size_t from, unsigned char* destination, int length) const
{
    const size_t untilEnd = static_cast<size_t>(capacity) - from;
    const size_t count = static_cast<size_t>(length);
    if (untilEnd < count)
    {
        std::memcpy(destination, buffer.get() + from, untilEnd);
        std::memcpy(destination + untilEnd, buffer.get(), count - untilEnd);
    }
    else if (count > 0)
        std::memcpy(destination, buffer.get() + from, count);
}

// One subtraction is enough, as callers have checked that length is at most the capacity; landing
// exactly on the end gives 0.
size_t NetworkQueue::Advance(size_t position, int length) const
{
    const size_t moved = position + static_cast<size_t>(length);
    const size_t size = static_cast<size_t>(capacity);
    return moved >= size ? moved - size : moved;
}

void NetworkQueue::Check(const char* message)
{
    // With a capacity of 0 both positions stay at 0, which a size of 0 would reject.
    const size_t size = capacity > 0 ? static_cast<size_t>(capacity) : 1;
    const bool positionsInside = readPosition.load(std::memory_order_relaxed) < size &&
                                 writePosition.load(std::memory_order_relaxed) < size;
    if (!positionsInside || GetDataSize() < 0 || capacity < GetSpaceFree())
        NetLog(1, "%s", message);
}

} // namespace GAME
