#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "Engine/Core/CriticalSection.h"

namespace GAME {

// A fixed-size byte ring for one producing and one consuming thread: each
// position is moved by one side only, the bytes are copied without the lock
// and only the free space is read and changed under it, after the copy. A
// full queue refuses a whole insertion; nothing is ever half written.
class NetworkQueue
{
public:
    explicit NetworkQueue(unsigned capacity);
    ~NetworkQueue();

    NetworkQueue(const NetworkQueue&) = delete;
    NetworkQueue& operator=(const NetworkQueue&) = delete;

    // Appends length bytes, wrapping at the end. False, with nothing written,
    // for a negative length or one above the free space.
    bool Insert(const void* bytes, int length);
    // Takes length bytes from the read position; false, taking nothing, for a
    // negative length or one above what is held.
    bool Remove(unsigned char* destination, int length);
    // Copies length bytes from the read position without taking them.
    bool Peek(unsigned char* destination, int length);
    // The byte at the read position (meaningful only while data is held).
    unsigned char PeekHead() const;
    int GetDataSize();
    int GetSpaceFree();
    int GetCapacity() const { return capacity; }
    // Offsets of the positions from the first byte.
    size_t GetReadOffset() const { return readPosition.load(std::memory_order_relaxed); }
    size_t GetWriteOffset() const { return writePosition.load(std::memory_order_relaxed); }
    // Verifies the queue after every Insert and Remove (on by default).
    void SetConsistencyCheck(bool enable) { consistencyCheck = enable; }

private:
    void IncrementFreeSpace(int amount);
    void DecrementFreeSpace(int amount);
    // Copies out from a position, wrapping as the ring does.
    void CopyOut(size_t from, unsigned char* destination, int length) const;
    // Where a position ends after moving length bytes on.
    size_t Advance(size_t position, int length) const;
    void Check(const char* message);

    std::unique_ptr<unsigned char[]> buffer;
    int capacity;
    int freeSpace;
    std::atomic<size_t> readPosition{0};
    std::atomic<size_t> writePosition{0};
    CriticalSection freeSpaceLock;
    bool consistencyCheck = true;
};

} // namespace GAME
