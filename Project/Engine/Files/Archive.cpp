/*
 * Keeps many named files in one archive on disk: a header, then the stored bytes, then block, name
 * and record tables. Opening reads and checks the tables into memory, and look-ups and reads work
 * from those arrays, expanding zlib blocks as needed and comparing Adler-32 checksums when a whole
 * file is read. Additions write their bytes first and join the records afterwards; removals leave
 * reusable gaps that compacting closes. A writable archive must be closed for its changes to last,
 * since that is when tables and header are written. One lock guards the file descriptor during
 * reads, while a generation number tells block buffers when what they hold is out of date.
 */
#include "Engine/Files/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/ArchiveFileTime.h"

namespace GAME {

namespace {

// Bucket counts are primes because the name hash is reduced by a plain modulo, and a prime spreads
// hashes that share factors. The list must stay ascending, as BucketCountFor takes the first one
// large enough.
constexpr uint32_t kBucketPrimes[] = {31,   73,   127,  283,  419,  739,  1019, 1453, 2063,
                                      3001, 4001, 5009, 6067, 7001, 8009, 9011, 10007};
// Stored files are copied to and from disk in slices of this size.
constexpr uint32_t kCopySliceSize = 4096;
// Offsets and sizes are stored as 32-bit words, so nothing in an archive may end beyond this.
constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

// Aims at about four records a bucket. For 1000 records it wants 250 and takes 283; from 40032
// records on, the last prime is used and the chains simply grow longer.
uint32_t BucketCountFor(size_t records)
{
    const size_t wanted = records / 4;
    for (uint32_t prime : kBucketPrimes) {
        if (prime >= wanted)
            return prime;
    }
    return kBucketPrimes[std::size(kBucketPrimes) - 1];
}

// A stored name may come from anyone's archive: it must stay inside the
// folder it is extracted to.
bool IsSafeRelativePath(const std::string& name)
{
    // An absolute path would ignore the destination folder, and an embedded zero byte would cut
    // the path short once it is passed on as a C string.
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/')
        return false;
    // A drive prefix such as "c:" is refused too, whatever follows it.
    const bool letter = (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z');
    if (name.size() >= 2 && letter && name[1] == ':')
        return false;
    size_t start = 0;
    // Looks at each part between slashes. "a/../b" fails on its second part, while "a..b" passes
    // because only a part that is exactly two dots climbs out. A trailing slash gives one empty
    // last part, which does no harm.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Repeats a system read or write until `length` bytes have moved; false on an
// error or at the end of the file. `transfer(done)` moves what is left after
// the first `done` bytes and returns what the system call returned.
template <typename Transfer>
bool TransferFully(size_t length, Transfer transfer)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t moved = transfer(done);
        // A signal that arrived before any byte moved is no failure, so the same call is made
        // again.
        if (moved < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file for a read. Treating it as failure also keeps the loop
        // from spinning without progress.
        if (moved <= 0)
            return false;
        done += static_cast<size_t>(moved);
    }
    return true;
}

bool ReadFully(int fd, unsigned char* buffer, size_t length)
{
    return TransferFully(length, [&](size_t done) { return ::read(fd, buffer + done, length - done); });
}

bool WriteFully(int fd, const unsigned char* buffer, size_t length)
{
    return TransferFully(length, [&](size_t done) { return ::write(fd, buffer + done, length - done); });
}

// Continues a checksum over more bytes. A fresh one starts from 1, which is also the Adler-32 of
// no bytes at all, and zlib returns 1 when the data pointer is null.
uint32_t Adler32(uint32_t running, const unsigned char* data, uint32_t length)
{
    return static_cast<uint32_t>(adler32(running, data, length));
}

// The Adler-32 of two pieces put together, from each piece's own value.
uint32_t CombineAdler32(uint32_t first, uint32_t second, uint32_t secondLength)
{
    return static_cast<uint32_t>(adler32_combine(first, second, static_cast<z_off_t>(secondLength)));
}

// Builds the word from its bytes, lowest first, so the result doesn't depend on the machine's byte
// order or on alignment. The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
uint32_t LoadWord(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
           | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Every change to an archive's records takes a new number from here, so no
// two archive states, even of different archives, ever share one.
uint64_t NextGeneration()
{
    // Relaxed use would do as well, since only the uniqueness of the number matters. The first
    // number handed out is 1, so 0 stands for no state.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// One inflate stream per thread, reset for every block instead of being set
// up and torn down each time, and the thread's room for compressed bytes.
class BlockExpander
{
public:
    // The stream was zeroed by its initializer, which makes zlib use its default allocators. If
    // the set-up fails, ready stays false and Expand reports failure from then on.
    BlockExpander() { ready = inflateInit(&stream) == Z_OK; }
    ~BlockExpander()
    {
        if (ready)
            inflateEnd(&stream);
    }
    // zlib's inner state points back at its stream, and the destructor ends that stream, so a copy
    // could neither be used nor be ended correctly.
    BlockExpander(const BlockExpander&) = delete;
    BlockExpander& operator=(const BlockExpander&) = delete;

    // The room only grows. The pointer is good until the next call on this thread, which may move
    // the buffer or have it filled with another block.
    unsigned char* Compressed(uint32_t size)
    {
        if (compressed.size() < size)
            compressed.resize(size);
        return compressed.data();
    }

    // Expands one whole zlib stream into exactly outSize bytes. zlib checks
    // the stream's own Adler-32 trailer and hands back the value, which
    // spares a second pass over the bytes when whole files are checked.
    bool Expand(const unsigned char* in, uint32_t inSize, unsigned char* out, uint32_t outSize,
                uint32_t& check)
    {
        // The reset also clears whatever a failed block left behind, so one bad block doesn't
        // affect the next.
        if (!ready || inflateReset(&stream) != Z_OK)
            return false;
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = inSize;
        stream.next_out = out;
        stream.avail_out = outSize;
        // With Z_FINISH the whole stream has to end within this one call. A stream that would give
        // more than outSize bytes doesn't reach its end, and one that gives fewer fails the
        // total_out test.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.total_out != outSize)
            return false;
        check = static_cast<uint32_t>(stream.adler);
        return true;
    }

    // Stands in for a caller that brings no block buffer.
    Archive::BlockBuffer temporary;

private:
    // Declared with an initializer because inflateInit reads the allocator fields and the input
    // pointer.
    z_stream stream{};
    bool ready = false;
    std::vector<unsigned char> compressed;
};

// Created on a thread's first use and destroyed when the thread ends, so its buffers need no lock.
BlockExpander& ThreadExpander()
{
    thread_local BlockExpander expander;
    return expander;
}

// Compresses one slice into its own zlib stream and appends it.
bool CompressSlice(const unsigned char* slice, uint32_t length, int level,
                   std::vector<unsigned char>& stored, std::vector<Archive::BlockEntry>& blocks)
{
    // Room is reserved for a full block, so length must not exceed kBlockSize.
    const uLong bound = compressBound(Archive::kBlockSize);
    const size_t start = stored.size();
    stored.resize(start + bound);
    uLongf packedSize = bound;
    if (compress2(stored.data() + start, &packedSize, slice, length, level) != Z_OK
        || start + packedSize > kMaxOffset) {
        // Cut back to the earlier size, so a failed slice leaves no trace in the stored bytes or
        // the block list.
        stored.resize(start);
        return false;
    }
    stored.resize(start + packedSize);
    // The offset counts from the start of this file's packed bytes, as the place in the archive
    // isn't known yet. CommitEntry adds the record's offset later.
    blocks.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(packedSize), length});
    return true;
}

// A name normalized as Archive::NormalizeName does, on the stack for the
// usual short names, so that a look-up or an addition allocates nothing.
class NormalizedName
{
public:
    explicit NormalizedName(const char* name)
    {
        const size_t length = name ? std::strlen(name) : 0;
        // The local array needs no terminator, because the view carries the length; names of up to
        // 255 characters fit here.
        if (length >= sizeof(local)) {
            longName = Archive::NormalizeName(name);
            view = longName;
            return;
        }
        for (size_t i = 0; i < length; ++i)
            local[i] = (name[i] == '\\') ? '/' : ToLowerAscii(name[i]);
        // At most one leading dot and then one leading slash are dropped: ".\Maps\A.txt" becomes
        // "maps/a.txt". These steps must match Archive::NormalizeName exactly, or a name would be
        // found or missed depending on its length.
        view = std::string_view(local, length);
        if (!view.empty() && view[0] == '.')
            view.remove_prefix(1);
        if (!view.empty() && view[0] == '/')
            view.remove_prefix(1);
    }
    // The view points into this object's own storage, so a copied view would still refer to the
    // original.
    NormalizedName(const NormalizedName&) = delete;
    NormalizedName& operator=(const NormalizedName&) = delete;

    std::string_view View() const { return view; }

private:
    char local[256];
    std::string longName;
    std::string_view view;
};

} // namespace

Archive::Archive() = default;

Archive::~Archive()
{
    // Tables of a writable archive still get written here, but the result is lost. A caller that
    // must know whether the write worked has to call Close itself.
    Close(false);
}

std::string Archive::NormalizeName(const char* name)
{
    std::string normalized = name ? name : "";
    for (char& c : normalized)
        c = (c == '\\') ? '/' : ToLowerAscii(c);
    if (!normalized.empty() && normalized[0] == '.')
        normalized.erase(0, 1);
    // This follows the removal of the dot on purpose: only then does "./a" lose both characters
    // and end as "a".
    if (!normalized.empty() && normalized[0] == '/')
        normalized.erase(0, 1);
    return normalized;
}

// Works on an already normalized name, with arithmetic that wraps at 32 bits. Names shorter than
// six characters use just their last and first characters and the length: "ab" gives 98 * 65536 +
// 97 * 256 + 2 = 6447362.
uint32_t Archive::HashName(std::string_view s)
{
    const size_t n = s.size();
    if (n == 0)
        return 0;
    // Characters count as signed bytes.
    auto at = [&s](size_t i) {
        // The cast through int8_t fixes the sign whatever plain char is on the platform. The byte
        // 0xE9 counts as -23, which wraps to 4294967273.
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(s[i])));
    };
    const uint32_t length = static_cast<uint32_t>(n);
    if (n < 6)
        return at(n - 1) * 65536u + at(0) * 256u + length;
    // Each step shifts the sum by four bits and adds one picked character, so neighbouring picks
    // overlap. For 16 characters the picks are at 10, 11, 15, 13, 8 and 0.
    uint32_t h = at(n - 6);
    h = h * 16u + at(n - 5);
    h = h * 16u + at(n - 1);
    h = h * 16u + at(n - n / 8 - 1);
    h = h * 16u + at(n / 2);
    h = h * 16u + at(0);
    h = h * 16u + length;
    return h;
}

// Asks the open descriptor rather than the path, so the answer describes the file actually held,
// even if the path has since been given to another one.
bool Archive::GetIdentity(int fd, FileIdentity& identity)
{
    struct stat info;
    // Pipes, devices and folders are refused, since the archive needs a fixed size and reads at
    // arbitrary offsets.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    identity.writeTime = GetStatWriteTime(info);
    identity.size = static_cast<uint64_t>(info.st_size);
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

bool Archive::Open(const char* filePath, FileMode openMode)
{
    if (filePath == nullptr || *filePath == '\0')
        return false;
    if (openMode != FileMode::Read && openMode != FileMode::ReadWrite)
        return false;
    // An archive that is still open is finished first, which writes its tables if it was writable.
    // One closed with its tables kept has mode Read and is dropped here as well.
    if (mode != FileMode::None || closedForReopening)
        Close(false);

    // A writable archive is created if missing, and existing contents are kept because nothing
    // truncates them.
    const int flags = (openMode == FileMode::Read) ? O_RDONLY : (O_RDWR | O_CREAT);
    const int fd = ::open(filePath, flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    FileIdentity identity;
    if (!GetIdentity(fd, identity)) {
        ::close(fd);
        return false;
    }

    // Handle and mode are set before the tables are read, since ReadAt uses the one and ReadTables
    // chooses its checks by the other.
    handle = fd;
    mode = openMode;
    path = filePath;
    openedFile = identity;
    generation = NextGeneration();
    // An empty file, such as one just created, counts as an archive with no records.
    if (identity.size > 0 && !ReadTables(identity.size)) {
        // Release rather than Close: closing a writable archive would write the half-read tables
        // over the file.
        Release();
        return false;
    }
    // Both indexes are derived from the records and names, so they can be built only when
    // ReadTables has finished.
    BuildBuckets();
    BuildNameIndex();
    return true;
}

// Fills the block table, the names and the records from the file, in the order they lie there from
// tableOffset on. It may return false with the arrays partly filled, and Open then clears them.
bool Archive::ReadTables(uint64_t fileSize)
{
    unsigned char header[kHeaderSize];
    if (fileSize < kHeaderSize || !ReadAt(header, kHeaderSize, 0))
        return false;
    const uint32_t version = LoadWord(header + 4);
    const uint32_t numRecords = LoadWord(header + 8);
    const uint32_t numBlocks = LoadWord(header + 12);
    const uint32_t blockTableSize = LoadWord(header + 16);
    const uint32_t nameAreaSize = LoadWord(header + 20);
    const uint32_t tableOffset = LoadWord(header + 24);
    // Four bytes are compared, so the zero that ends the literal is part of the mark, just as
    // WriteTables stores it.
    if (std::memcmp(header, "ARC", 4) != 0 || version != kVersion)
        return false;

    // Every count and size must fit the file before anything is sized by it.
    if (static_cast<uint64_t>(numBlocks) * kBlockEntrySize != blockTableSize
        || tableOffset < kHeaderSize)
        return false;
    // Summed in 64 bits, where the largest possible 32-bit counts can't wrap round and slip under
    // the limit.
    const uint64_t tablesSize = static_cast<uint64_t>(blockTableSize) + nameAreaSize
                                + static_cast<uint64_t>(numRecords) * kRecordSize;
    if (tablesSize > kMaxOffset || tableOffset + tablesSize > fileSize)
        return false;
    // The tables are read straight into their final arrays, the names as
    // they are and the fixed-size entries through one small buffer. A
    // temporary copy of all the tables (megabytes for a large archive) would
    // be freed again at once, and the allocator hands such memory back to the
    // system, so every open would pay for fresh pages again.
    constexpr size_t kChunkEntries = 1024;
    std::unique_ptr<unsigned char[]> chunk(
        new (std::nothrow) unsigned char[kChunkEntries * std::max<size_t>(kRecordSize, kBlockEntrySize)]);
    if (!chunk)
        return false;
    blockTable.reserve(numBlocks);
    for (uint32_t first = 0; first < numBlocks; first += kChunkEntries) {
        const uint32_t count = std::min<uint32_t>(kChunkEntries, numBlocks - first);
        if (!ReadAt(chunk.get(), count * kBlockEntrySize, tableOffset + static_cast<uint64_t>(first) * kBlockEntrySize))
            return false;
        for (uint32_t b = 0; b < count; ++b) {
            const unsigned char* at = chunk.get() + static_cast<size_t>(b) * kBlockEntrySize;
            blockTable.push_back({LoadWord(at), LoadWord(at + 4), LoadWord(at + 8)});
        }
    }
    nameTable.resize(nameAreaSize);
    if (nameAreaSize > 0 && !ReadAt(reinterpret_cast<unsigned char*>(nameTable.data()), nameAreaSize,
                                    tableOffset + static_cast<uint64_t>(blockTableSize)))
        return false;
    const uint64_t recordsOffset = tableOffset + static_cast<uint64_t>(blockTableSize) + nameAreaSize;

    // No block may be stored larger than zlib's worst case for a full one. This also bounds the
    // buffer that each thread keeps for compressed bytes.
    const uint64_t largestBlock = compressBound(kBlockSize);
    entries.reserve(numRecords);
    // One verdict byte per record, in step with entries by index; every change to the record list
    // has to keep the two the same length.
    verdicts.assign(numRecords, kUnchecked);
    recordCapacity = numRecords;
    uint64_t previousEnd = kHeaderSize;
    for (uint32_t i = 0; i < numRecords; ++i) {
        // Refills the buffer at records 0, 1024, 2048 and so on; record 1025 is then the second
        // one in the buffer.
        if (i % kChunkEntries == 0) {
            const uint32_t count = std::min<uint32_t>(kChunkEntries, numRecords - i);
            if (!ReadAt(chunk.get(), count * kRecordSize, recordsOffset + static_cast<uint64_t>(i) * kRecordSize))
                return false;
        }
        const unsigned char* at = chunk.get() + static_cast<size_t>(i % kChunkEntries) * kRecordSize;
        FileEntry& entry = entries.emplace_back();
        entry.flags = LoadWord(at);
        entry.offset = LoadWord(at + 4);
        entry.storedSize = LoadWord(at + 8);
        entry.realSize = LoadWord(at + 12);
        entry.checksum = LoadWord(at + 16);
        entry.timeLow = LoadWord(at + 20);
        entry.timeHigh = LoadWord(at + 24);
        const uint32_t blockCount = LoadWord(at + 28);
        const uint32_t firstBlock = LoadWord(at + 32);
        const uint32_t nameLength = LoadWord(at + 36);
        const uint32_t nameOffset = LoadWord(at + 40);

        // Free records are checked here too, because a writer puts new data into the space they
        // describe.
        const uint64_t end = static_cast<uint64_t>(entry.offset) + entry.storedSize;
        if (entry.offset < kHeaderSize || end > tableOffset)
            return false;
        // Writing relies on records lying in order without overlap: that is
        // where new data and the tables go.
        if (mode == FileMode::ReadWrite) {
            if (entry.offset < previousEnd)
                return false;
            previousEnd = end;
        }

        if (entry.IsInUse()) {
            // A free record's name and block fields are not taken over, so it has neither. A
            // record in use must have a name, and its length leaves out the terminating zero.
            if (nameLength == 0 || static_cast<uint64_t>(nameOffset) + nameLength > nameAreaSize)
                return false;
            if (static_cast<uint64_t>(firstBlock) + blockCount > numBlocks)
                return false;
            if (entry.IsCompressed()) {
                // The blocks must tile the real bytes in order, so that a read
                // finds its block by offset / block size.
                if (blockCount != (static_cast<uint64_t>(entry.realSize) + blockSize - 1) / blockSize)
                    return false;
                for (uint32_t b = 0; b < blockCount; ++b) {
                    const BlockEntry& block = blockTable[firstBlock + b];
                    // Every block but the last holds exactly blockSize real bytes, and the last
                    // holds the rest.
                    const uint32_t expected =
                        (b + 1 < blockCount) ? blockSize : entry.realSize - b * blockSize;
                    if (block.realSize != expected || block.compressedSize > largestBlock
                        || block.offset < entry.offset
                        || static_cast<uint64_t>(block.offset) + block.compressedSize > end)
                        return false;
                    // No zlib stream of this stored size expands this far.
                    if (block.realSize > kMaxExpansionRatio * (static_cast<uint64_t>(block.compressedSize) + 1))
                        return false;
                }
            } else if (entry.storedSize != entry.realSize) {
                return false;
            }
            entry.blockCount = blockCount;
            entry.firstBlock = firstBlock;
            entry.nameLength = nameLength;
            entry.nameOffset = nameOffset;
            // The hash isn't part of the stored record, so it is worked out from the name again at
            // each opening.
            entry.hash = HashName(std::string_view(nameTable.data() + nameOffset, nameLength));
        } else if (mode == FileMode::ReadWrite) {
            freeList.push_back(static_cast<int>(i));
        }
    }
    // Comes last because blocks of different records are compared with each other, which takes the
    // complete list.
    return CheckBlocks();
}

// Confirms that no two stored blocks of compressed records in use overlap. It changes nothing and
// needs entries and blockTable already filled and range-checked.
bool Archive::CheckBlocks() const
{
    // Blocks that share stored bytes would let a small file expand without
    // bound (one stream listed over and over). A well-made archive lists its
    // blocks in file order, which one pass confirms; any other order is
    // sorted first.
    uint64_t previousEnd = 0;
    bool inOrder = true;
    size_t blockCount = 0;
    for (const FileEntry& entry : entries) {
        if (!entry.IsInUse() || !entry.IsCompressed())
            continue;
        for (uint32_t b = 0; b < entry.blockCount; ++b) {
            const BlockEntry& block = blockTable[entry.firstBlock + b];
            // A block without stored bytes covers nothing, so it can't overlap and is left out of
            // both passes.
            if (block.compressedSize == 0)
                continue;
            ++blockCount;
            // The pass goes on after the first step backwards, so that blockCount is complete when
            // the spans are reserved.
            if (block.offset < previousEnd)
                inOrder = false;
            previousEnd = static_cast<uint64_t>(block.offset) + block.compressedSize;
        }
    }
    if (inOrder)
        return true;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    spans.reserve(blockCount);
    for (const FileEntry& entry : entries) {
        if (!entry.IsInUse() || !entry.IsCompressed())
            continue;
        for (uint32_t b = 0; b < entry.blockCount; ++b) {
            const BlockEntry& block = blockTable[entry.firstBlock + b];
            if (block.compressedSize > 0)
                spans.emplace_back(block.offset, block.compressedSize);
        }
    }
    // Once sorted by offset, comparing neighbours is enough. Spans of 50 bytes at 100 and 20 bytes
    // at 140 clash, since the first ends at 150; a second one starting at 150 would be fine.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (static_cast<uint64_t>(spans[i - 1].first) + spans[i - 1].second > spans[i].first)
            return false;
    }
    return true;
}

// With keepTables, a read-only archive gives up just its descriptor: names and records can still
// be looked up, and ReOpen makes reading possible again. A writable archive ignores keepTables and
// is written and emptied.
bool Archive::Close(bool keepTables)
{
    if (keepTables && mode == FileMode::Read) {
        // Readers hold the same lock while they use the descriptor, so it can't be closed, and its
        // number reused for another file, in the middle of a read.
        CriticalSectionLock hold(lock);
        if (handle >= 0)
            ::close(handle);
        handle = -1;
        closedForReopening = true;
        return true;
    }
    bool written = true;
    if (mode == FileMode::ReadWrite)
        written = WriteTables();
    // The memory and descriptor go even when writing failed, so the returned value is the caller's
    // one notice of lost changes.
    Release();
    return written;
}

// Drops everything without writing. Reads look at the record and block arrays outside the lock, so
// no other thread may still be reading when this runs.
void Archive::Release()
{
    // ReOpen calls this while holding the lock, so it has to be a lock that the same thread can
    // take again.
    CriticalSectionLock hold(lock);
    if (handle >= 0)
        ::close(handle);
    handle = -1;
    mode = FileMode::None;
    closedForReopening = false;
    openedFile = FileIdentity();
    path.clear();
    entries.clear();
    entries.shrink_to_fit();
    nameTable.clear();
    nameTable.shrink_to_fit();
    blockTable.clear();
    blockTable.shrink_to_fit();
    verdicts.clear();
    recordCapacity = 0;
    freeList.clear();
    buckets.clear();
    chainsInIndexOrder = false;
    writerSlots.clear();
    writerSlots.shrink_to_fit();
    nameHashes.clear();
    nameHashes.shrink_to_fit();
    pending.clear();
    pending.shrink_to_fit();
    pendingOffset = 0;
    // A failed write blocks further writing until here, so the next archive opened starts afresh.
    writeFailed = false;
    // Block buffers belong to callers and may outlive the contents; the new number keeps their old
    // blocks from matching.
    generation = NextGeneration();
}

// Works only after Close(true) on a read-only archive. If the file can't be opened again as it was
// or afresh, the archive ends up closed and empty.
bool Archive::ReOpen()
{
    CriticalSectionLock hold(lock);
    if (mode != FileMode::Read || !closedForReopening || handle >= 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FileIdentity current;
    // Same device, inode, size and write time: the tables in memory are taken to fit still. The
    // generation stays as it is, so blocks already held by callers remain usable.
    if (fd >= 0 && GetIdentity(fd, current) && current == openedFile) {
        handle = fd;
        closedForReopening = false;
        return true;
    }
    if (fd >= 0)
        ::close(fd);
    // The file was replaced or changed: read it afresh.
    const std::string reopenPath = path;
    // Release clears path, which is why a copy was taken first. It also resets mode, so Open finds
    // nothing left to close.
    Release();
    return Open(reopenPath.c_str(), FileMode::Read);
}

// An index out of range yields a shared empty record instead of an error. A reference to a real
// record lasts until records are added or compacted, or the archive is closed.
const Archive::FileEntry& Archive::GetFileEntry(int index) const
{
    static const FileEntry empty;
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return empty;
    return entries[static_cast<size_t>(index)];
}

// The view points into the name table and isn't sure to end in a zero byte, as names added since
// opening are kept without one. It lasts until the name table next changes.
std::string_view Archive::GetFileName(int index) const
{
    const FileEntry& entry = GetFileEntry(index);
    if (entry.nameLength == 0)
        return {};
    return std::string_view(nameTable.data() + entry.nameOffset, entry.nameLength);
}

// Block offsets count from the start of the archive file. Uncompressed, free and out-of-range
// records give an empty span.
std::span<const Archive::BlockEntry> Archive::GetFileBlocks(int index) const
{
    const FileEntry& entry = GetFileEntry(index);
    if (entry.blockCount == 0)
        return {};
    return std::span<const BlockEntry>(blockTable.data() + entry.firstBlock, entry.blockCount);
}

// Sizes the buckets for the present records and links them in rising index order. Each one goes to
// the front of its chain, so higher indices come first, and of two records with the same name the
// later one is found.
void Archive::BuildBuckets()
{
    chainsInIndexOrder = true;
    buckets.assign(BucketCountFor(entries.size()), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].next = -1;
        if (entries[i].IsInUse())
            LinkEntry(static_cast<int>(i));
    }
}

// The record must not be in a chain already, because its next link is overwritten. The buckets
// must exist, or the modulo would divide by zero.
void Archive::LinkEntry(int index)
{
    FileEntry& entry = entries[static_cast<size_t>(index)];
    int& head = buckets[entry.hash % static_cast<uint32_t>(buckets.size())];
    entry.next = head;
    head = index;
}

void Archive::UnlinkEntry(int index)
{
    FileEntry& entry = entries[static_cast<size_t>(index)];
    // Follows the address of each link instead of the record, so taking out the first of a chain
    // needs no special case. It relies on the record's hash, which must still be the one it was
    // linked by.
    int* link = &buckets[entry.hash % static_cast<uint32_t>(buckets.size())];
    while (*link != -1) {
        if (*link == index) {
            *link = entry.next;
            break;
        }
        link = &entries[static_cast<size_t>(*link)].next;
    }
    entry.next = -1;
}

// Expects a name that is already normalized and returns the record's index or -1.
int Archive::FindNormalized(std::string_view normalized) const
{
    if (normalized.empty() || buckets.empty())
        return -1;
    int index = buckets[HashName(normalized) % static_cast<uint32_t>(buckets.size())];
    // The cap bounds the time spent in one overlong chain; a name lying deeper than that is
    // reported as not found.
    for (int steps = 0; index != -1 && steps < kMaxChainLength; ++steps) {
        const FileEntry& entry = entries[static_cast<size_t>(index)];
        if (entry.nameLength == normalized.size()
            && std::memcmp(nameTable.data() + entry.nameOffset, normalized.data(), normalized.size()) == 0)
            return index;
        index = entry.next;
    }
    return -1;
}

namespace {

// The writer's index takes 32 bits of a general-purpose hash: the low bits
// pick the home slot, the high ones are kept in the slot.
uint32_t WriterHash(std::string_view name)
{
    const uint64_t hash = std::hash<std::string_view>()(name);
    // Folds the upper half in, so that no part of the hash is lost: 0x0000000500000003 becomes 3 ^
    // 5 = 6. The standard promises equal results within one run only, so this value must not be
    // stored in an archive.
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

} // namespace

// Looks a name up in the writer's open-addressed table. A slot holds index + 1 in its low bits,
// the hash's high bits above them, and 0 when empty. With 64 slots, hash 0x1234 starts at slot 52,
// and record 4 is kept there as 0x1205.
int Archive::FindWritten(std::string_view normalized, uint32_t hash) const
{
    if (writerSlots.empty())
        return -1;
    const uint32_t mask = static_cast<uint32_t>(writerSlots.size() - 1);
    // A run of taken slots ends at an empty one. There is always one to stop at, because IndexName
    // keeps at least a quarter of the slots free.
    for (uint32_t at = hash & mask; writerSlots[at] != 0; at = (at + 1) & mask) {
        const uint32_t slot = writerSlots[at];
        const int index = static_cast<int>(slot & mask) - 1;
        // The high bits are compared first, so the name itself is fetched just for likely matches.
        if (((slot ^ hash) & ~mask) == 0 && GetFileName(index) == normalized)
            return index;
    }
    return -1;
}

// The hash must come from WriterHash, as it differs from the one the buckets use; outside write
// mode it is ignored.
bool Archive::HasName(std::string_view normalized, uint32_t hash) const
{
    if (mode != FileMode::ReadWrite)
        return FindNormalized(normalized) >= 0;
    return FindWritten(normalized, hash) >= 0;
}

void Archive::PrefetchName(uint32_t hash) const
{
    // Merely a hint to the processor, which changes no result; the second argument announces a
    // coming write to the slot.
    if (!writerSlots.empty())
        __builtin_prefetch(&writerSlots[hash & (writerSlots.size() - 1)], 1);
}

// Takes the first empty slot from the hash's home on. It looks for no duplicates and needs at
// least one empty slot, or the loop would not end.
void Archive::PlaceName(uint32_t hash, int index)
{
    const uint32_t mask = static_cast<uint32_t>(writerSlots.size() - 1);
    uint32_t at = hash & mask;
    while (writerSlots[at] != 0)
        at = (at + 1) & mask;
    writerSlots[at] = (hash & ~mask) | static_cast<uint32_t>(index + 1);
}

// The record must already be in entries, because the table is sized by their number.
void Archive::IndexName(int index, uint32_t hash)
{
    if (mode != FileMode::ReadWrite)
        return;
    // The full hashes are kept by index, since a slot holds just the bits above the current mask
    // and a larger table needs some of the lower ones to find the new home.
    if (nameHashes.size() < entries.size())
        nameHashes.resize(entries.size());
    nameHashes[static_cast<size_t>(index)] = hash;
    // Sized by the records, free ones too, so that every index + 1 fits
    // below the mask; at most three quarters full.
    if (entries.size() * 4 > writerSlots.size() * 3) {
        size_t size = std::max<size_t>(64, writerSlots.size());
        while (entries.size() * 4 > size * 3)
            size *= 2;
        decltype(writerSlots) old(size, 0);
        old.swap(writerSlots);
        const uint32_t oldMask = static_cast<uint32_t>(old.size() - 1);
        for (uint32_t slot : old) {
            if (slot != 0) {
                const int placed = static_cast<int>(slot & oldMask) - 1;
                PlaceName(nameHashes[static_cast<size_t>(placed)], placed);
            }
        }
    }
    PlaceName(hash, index);
}

// Has to find the slot by the stored hash and the index, so it works whether or not the record
// itself is still intact.
void Archive::UnindexName(int index)
{
    if (writerSlots.empty() || static_cast<size_t>(index) >= nameHashes.size())
        return;
    const uint32_t mask = static_cast<uint32_t>(writerSlots.size() - 1);
    const uint32_t wanted = static_cast<uint32_t>(index + 1);
    uint32_t at = nameHashes[static_cast<size_t>(index)] & mask;
    // Compares the index kept in the slot, not the name, so another record with the same name
    // isn't taken out by mistake.
    while (writerSlots[at] != 0 && (writerSlots[at] & mask) != wanted)
        at = (at + 1) & mask;
    if (writerSlots[at] == 0)
        return;
    writerSlots[at] = 0;
    // The names after it in its run move back into the gap where their own
    // place allows, so no look-up stops short at it.
    for (uint32_t next = (at + 1) & mask; writerSlots[next] != 0; next = (next + 1) & mask) {
        const uint32_t home = nameHashes[(writerSlots[next] & mask) - 1] & mask;
        // Whether home lies cyclically in (at, next]: then the name stays.
        const bool stays = at <= next ? (at < home && home <= next) : (at < home || home <= next);
        if (!stays) {
            writerSlots[at] = writerSlots[next];
            writerSlots[next] = 0;
            at = next;
        }
    }
}

// Rebuilds the writer's table from the names, which Open and Compact need because record indices
// are new. The first name already sizes it for all records, so it isn't enlarged on the way.
void Archive::BuildNameIndex()
{
    writerSlots.clear();
    nameHashes.clear();
    if (mode != FileMode::ReadWrite)
        return;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsInUse())
            IndexName(static_cast<int>(i), WriterHash(GetFileName(static_cast<int>(i))));
    }
}

int Archive::FindFile(const char* name) const
{
    if (name == nullptr)
        return -1;
    // Normalizing makes case and the kind of slash irrelevant, so "Maps\A.TXT" finds "maps/a.txt".
    const NormalizedName normalized(name);
    return FindNormalized(normalized.View());
}

// Appends to indices without clearing it and returns how many were added, in rising index order.
unsigned Archive::FindMatchingFilesEnd(std::vector<int>& indices, const std::string& suffix) const
{
    unsigned found = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsInUse() && EndsWithNoCaseAscii(GetFileName(static_cast<int>(i)), suffix)) {
            indices.push_back(static_cast<int>(i));
            ++found;
        }
    }
    return found;
}

// Fills the whole buffer or fails. Reads that may run alongside others are made under the lock, as
// the descriptor may be closed meanwhile. The position is passed along with each read, so no
// shared file position is moved.
bool Archive::ReadAt(unsigned char* buffer, uint32_t length, uint64_t offset) const
{
    const auto readDisk = [&](uint64_t from, uint64_t to) {
        const size_t count = static_cast<size_t>(to - from);
        unsigned char* out = buffer + (from - offset);
        return TransferFully(count, [&](size_t done) {
            return ::pread(handle, out + done, count - done, static_cast<off_t>(from + done));
        });
    };
    const uint64_t end = offset + length;
    const uint64_t pendingEnd = pendingOffset + pending.size();
    // Nothing in memory overlaps the range, so the disk has it all.
    if (pending.empty() || end <= pendingOffset || offset >= pendingEnd)
        return readDisk(offset, end);
    // Bytes still waiting to be written come from memory.
    const uint64_t from = std::max(offset, pendingOffset);
    // The range splits into up to three parts. If bytes 100 to 200 are pending and 80 to 120 are
    // wanted, 80 to 100 come from disk and 100 to 120 from memory.
    const uint64_t to = std::min(end, pendingEnd);
    std::memcpy(buffer + (from - offset), pending.data() + (from - pendingOffset), static_cast<size_t>(to - from));
    return (offset == from || readDisk(offset, from)) && (to == end || readDisk(to, end));
}

// Gathers small writes that follow one another into one larger write. Success can therefore mean
// that the bytes are merely waiting, and an error may appear at a later call or at FlushPending.
bool Archive::WriteAt(const unsigned char* buffer, size_t length, uint64_t offset)
{
    // One failed write makes all later ones fail until the archive is released, so tables are
    // never written over data that didn't arrive.
    if (writeFailed)
        return false;
    const bool follows = pending.empty() || offset == pendingOffset + pending.size();
    if (length <= kSmallWriteSize && follows) {
        if (pending.size() + length > kPendingSize && !FlushPending())
            return false;
        if (pending.empty()) {
            pending.reserve(kPendingSize);
            pendingOffset = offset;
        }
        pending.insert(pending.end(), buffer, buffer + length);
        return true;
    }
    // Older waiting bytes must go out before this write. Left behind, they could later overwrite
    // newer bytes at the same place, and ReadAt would prefer them to the disk.
    if (!FlushPending())
        return false;
    writeFailed = !TransferFully(length, [&](size_t done) {
        return ::pwrite(handle, buffer + done, length - done, static_cast<off_t>(offset + done));
    });
    return !writeFailed;
}

bool Archive::FlushPending()
{
    if (pending.empty() || writeFailed)
        return !writeFailed;
    const size_t length = pending.size();
    writeFailed = !TransferFully(length, [&](size_t done) {
        return ::pwrite(handle, pending.data() + done, length - done, static_cast<off_t>(pendingOffset + done));
    });
    // Cleared after a failure as well, when writeFailed keeps the loss from passing unnoticed. The
    // capacity stays for the next gathering.
    pending.clear();
    return !writeFailed;
}

bool Archive::IsDamaged(int index) const
{
    // Const reads on several threads may set and test this byte at once, so it is accessed
    // atomically. Relaxed order is enough, since no other data is published through it.
    return std::atomic_ref<uint8_t>(verdicts[static_cast<size_t>(index)]).load(std::memory_order_relaxed)
           == kDamaged;
}

void Archive::MarkDamaged(int index) const
{
    std::atomic_ref<uint8_t>(verdicts[static_cast<size_t>(index)]).store(kDamaged,
                                                                         std::memory_order_relaxed);
}

// Reads and expands one block into out, which needs room for block.realSize bytes; check receives
// the Adler-32 of the expanded bytes.
bool Archive::ExpandBlock(int index, const BlockEntry& block, unsigned char* out, uint32_t& check) const
{
    BlockExpander& expander = ThreadExpander();
    unsigned char* compressed = expander.Compressed(block.compressedSize);
    {
        // The lock covers the file read alone. Expanding uses this thread's own stream and
        // buffers, so several threads can do it side by side.
        CriticalSectionLock hold(lock);
        if (!ReadAt(compressed, block.compressedSize, block.offset))
            return false;
    }
    if (expander.Expand(compressed, block.compressedSize, out, block.realSize, check))
        return true;
    // Bytes that won't expand condemn the record, whereas a failed read above does not, since it
    // says nothing about the stored bytes.
    MarkDamaged(index);
    return false;
}

// Copies a range whose index and bounds the caller has checked. If check is asked for, the range
// of a compressed file must cover whole blocks, because the checksum is put together from the
// blocks' own values.
bool Archive::ReadRange(int index, unsigned char* buffer, uint32_t offset, uint32_t count,
                        BlockBuffer* blocks, uint32_t* check) const
{
    const FileEntry& entry = entries[static_cast<size_t>(index)];
    if (!entry.IsCompressed()) {
        {
            CriticalSectionLock hold(lock);
            // Plain files are read straight from their place; no block table or buffer is
            // involved.
            if (!ReadAt(buffer, count, static_cast<uint64_t>(entry.offset) + offset))
                return false;
        }
        if (check != nullptr)
            *check = Adler32(1, buffer, count);
        return true;
    }

    // Without a caller's buffer the thread's own is used. All archives read on the thread share
    // it, so a held block has to be matched by archive as well.
    BlockBuffer& cache = blocks ? *blocks : ThreadExpander().temporary;
    const BlockEntry* table = blockTable.data() + entry.firstBlock;
    uint32_t position = offset;
    uint32_t remaining = count;
    unsigned char* out = buffer;
    uint32_t running = 1;
    while (remaining > 0) {
        // Works because the blocks tile the file evenly: ten bytes past the end of the second
        // block means block 2 and within 10. The last slice is cut to what remains.
        const uint32_t block = position / blockSize;
        const uint32_t within = position % blockSize;
        const uint32_t slice = std::min(blockSize - within, remaining);
        if (block >= entry.blockCount)
            return false;
        const BlockEntry& source = table[block];
        uint32_t blockCheck = 1;
        // The address alone would not do, as a new archive can come to lie where an old one was.
        // The generation tells them apart, and also tells a reused record from its predecessor.
        const bool held = cache.owner == this && cache.generation == generation && cache.fileIndex == index
                          && cache.blockIndex == static_cast<int>(block);
        if (held) {
            std::memcpy(out, cache.expanded.data() + within, slice);
            blockCheck = cache.check;
        } else if (within == 0 && slice == source.realSize) {
            // A whole block goes straight to the caller, without a copy.
            if (!ExpandBlock(index, source, out, blockCheck))
                return false;
        } else {
            // Until this block is read and expanded whole, the cache holds nothing.
            cache.Reset();
            if (cache.expanded.size() < source.realSize)
                cache.expanded.resize(source.realSize);
            if (!ExpandBlock(index, source, cache.expanded.data(), blockCheck))
                return false;
            cache.owner = this;
            cache.generation = generation;
            cache.fileIndex = index;
            cache.blockIndex = static_cast<int>(block);
            cache.check = blockCheck;
            std::memcpy(out, cache.expanded.data() + within, slice);
        }
        // The first block's value is taken as it is; later ones are joined by their length,
        // without going over the bytes again.
        if (check != nullptr)
            running = (position == offset) ? blockCheck : CombineAdler32(running, blockCheck, slice);
        out += slice;
        position += slice;
        remaining -= slice;
    }
    if (check != nullptr)
        *check = running;
    return true;
}

bool Archive::ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                           BlockBuffer* blocks) const
{
    unsigned copied = 0;
    return ReadFromFile(index, buffer, offset, length, blocks, copied);
}

// Reads up to length bytes and reports the number in copied. From a 100-byte file, offset 90 and
// length 50 copy 10. On failure copied is 0, though the buffer may have been partly overwritten.
bool Archive::ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                           BlockBuffer* blocks, unsigned& copied) const
{
    copied = 0;
    if (buffer == nullptr || index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const FileEntry& entry = entries[static_cast<size_t>(index)];
    // Starting exactly at the end is allowed and succeeds with nothing copied.
    if (offset > entry.realSize)
        return false;
    const uint32_t count = std::min<uint32_t>(length, entry.realSize - offset);
    if (count == 0)
        return true;
    // A file whose bytes once proved damaged is not handed out in pieces
    // either: every reader of it agrees.
    if (IsDamaged(index))
        return false;
    // The record's checksum covers all the real bytes, so just a read of the complete file can be
    // compared with it.
    const bool whole = offset == 0 && count == entry.realSize;
    uint32_t check = 0;
    if (!ReadRange(index, buffer, offset, count, blocks, whole ? &check : nullptr))
        return false;
    // A whole-file read is checked against the record's checksum. Bytes that
    // fail it are not the file's: the block they came from is not kept.
    if (whole && check != entry.checksum) {
        MarkDamaged(index);
        if (blocks != nullptr)
            blocks->Reset();
        return false;
    }
    copied = count;
    return true;
}

bool Archive::ExtractFileToMemory(int index, unsigned char* buffer, unsigned size) const
{
    unsigned copied = 0;
    return ExtractFileToMemory(index, buffer, size, copied);
}

bool Archive::ExtractFileToMemory(int index, unsigned char* buffer, unsigned size, unsigned& copied) const
{
    copied = 0;
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    // A buffer smaller than the file receives its beginning, which is not compared with the
    // checksum; one that is large enough gets a checked whole file.
    const uint32_t count = std::min<uint32_t>(entries[static_cast<size_t>(index)].realSize, size);
    return ReadFromFile(index, buffer, 0, count, nullptr, copied);
}

// Writes one file below folder, creating parent folders and replacing a file already there. A
// failure after the destination was opened removes it again.
bool Archive::ExtractFileToDisk(int index, const char* folder) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const FileEntry& entry = entries[static_cast<size_t>(index)];
    if (!entry.IsInUse() || IsDamaged(index))
        return false;
    // The check below is made on the converted path, since that is the form that gets opened.
    const std::string relative = ToSystemPath(std::string(GetFileName(index)));
    if (!IsSafeRelativePath(relative))
        return false;

    // The folder keeps its case: this file system tells cases apart.
    std::string destination = ToSystemPath(folder ? folder : "");
    // With an empty or null folder no slash is added; the path would otherwise become absolute
    // instead of relative to the current folder.
    if (!destination.empty() && destination.back() != '/')
        destination += '/';
    destination += relative;
    CreateParentFolders(destination);

    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    // One block (or copy slice) at a time, whatever size the record claims;
    // slices follow block edges, so each one's checksum comes with it.
    const uint32_t sliceSize = entry.IsCompressed() ? blockSize : kCopySliceSize;
    // Small files get a buffer of their own size, and an empty one still gets a single byte.
    std::vector<unsigned char> slice(std::min<uint32_t>(sliceSize, std::max(entry.realSize, 1u)));
    // The checksum of no bytes, so an empty file passes if its record holds 1.
    uint32_t checksum = 1;
    bool ok = true;
    for (uint32_t position = 0; ok && position < entry.realSize;) {
        const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(slice.size()),
                                                  entry.realSize - position);
        uint32_t sliceCheck = 1;
        ok = ReadRange(index, slice.data(), position, count, nullptr, &sliceCheck)
             && WriteFully(out, slice.data(), count);
        checksum = (position == 0) ? sliceCheck : CombineAdler32(checksum, sliceCheck, count);
        position += count;
    }
    if (ok && checksum != entry.checksum) {
        MarkDamaged(index);
        ok = false;
    }
    // Closing can report a write error that was held back until then, so it counts too. It stands
    // first in the condition so that the descriptor is closed even after an earlier failure.
    ok = (::close(out) == 0) && ok;
    if (!ok)
        ::unlink(destination.c_str());
    return ok;
}

// A file that fails doesn't stop the others; it just makes the result false. Progress is reported
// before each record is handled, with indices counted from 0.
bool Archive::ExtractAll(const char* folder, const ExtractProgress& progress) const
{
    bool all = true;
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(entries[static_cast<size_t>(i)], i, count);
        if (!ExtractFileToDisk(i, folder))
            all = false;
    }
    return all;
}

uint64_t Archive::DataEnd() const
{
    // Records of a writable archive lie in order without overlap (checked
    // when it is opened and kept by every change), so the last one ends the
    // data.
    if (entries.empty())
        return kHeaderSize;
    const FileEntry& last = entries.back();
    return std::max<uint64_t>(kHeaderSize, static_cast<uint64_t>(last.offset) + last.storedSize);
}

// Finds where storedSize bytes can go without reserving the place. freeIndex is the free record to
// reuse, or -1 for an addition at the end of the data.
bool Archive::ChooseSlot(uint32_t storedSize, int& freeIndex, uint32_t& offset) const
{
    // The best fit among the free records; the first wins among equals.
    freeIndex = -1;
    // With free sizes 100, 60 and 80, a need of 70 takes the 80. The record then shrinks to 70,
    // and unless it is the last one, the 10 bytes left over stay unused until Compact.
    for (int candidate : freeList) {
        const uint32_t size = entries[static_cast<size_t>(candidate)].storedSize;
        if (size >= storedSize
            && (freeIndex < 0 || size < entries[static_cast<size_t>(freeIndex)].storedSize))
            freeIndex = candidate;
    }
    if (freeIndex >= 0) {
        offset = entries[static_cast<size_t>(freeIndex)].offset;
        return true;
    }
    const uint64_t end = DataEnd();
    // Checked in 64 bits before the offset is narrowed to the 32 bits a record has for it.
    if (end + storedSize > kMaxOffset)
        return false;
    offset = static_cast<uint32_t>(end);
    return true;
}

// Turns bytes already written at entry.offset into a record and returns its index. If it returns
// -1, no table has changed and the written bytes belong to no record.
int Archive::CommitEntry(FileEntry&& entry, std::string_view name, uint32_t nameHash,
                         const std::vector<BlockEntry>& blocks, int freeIndex)
{
    // Nothing is added that the tables could not hold when written.
    if (nameTable.size() + name.size() > kMaxOffset || blockTable.size() + blocks.size() > kMaxOffset
        || (freeIndex < 0 && (entries.size() + 1) * kRecordSize > kMaxOffset))
        return -1;
    entry.nameOffset = static_cast<uint32_t>(nameTable.size());
    entry.nameLength = static_cast<uint32_t>(name.size());
    entry.hash = HashName(name);
    nameTable.insert(nameTable.end(), name.begin(), name.end());
    entry.firstBlock = static_cast<uint32_t>(blockTable.size());
    entry.blockCount = static_cast<uint32_t>(blocks.size());
    for (BlockEntry block : blocks) {
        // From an offset within the packed bytes to one within the archive: 300 in a record at
        // 5000 becomes 5300.
        block.offset += entry.offset;
        blockTable.push_back(block);
    }
    entry.next = -1;
    int index = freeIndex;
    if (index >= 0) {
        // Block buffers may hold a block of the record that was here. An
        // appended record changes nothing they can hold, and spares every
        // addition the atomic counter, whose locked update would wait for
        // the stores before it to reach memory.
        generation = NextGeneration();
        // A reused index joins its chain ahead of higher ones.
        chainsInIndexOrder = false;
        // The record takes the free one's place in the list as well as its space, so the records
        // stay sorted by offset.
        entries[static_cast<size_t>(index)] = entry;
        freeList.erase(std::find(freeList.begin(), freeList.end(), index));
        verdicts[static_cast<size_t>(index)] = kUnchecked;
    } else {
        if (entries.size() == recordCapacity) {
            // The record table grows by 256 records at a time, and the
            // buckets are sized again for it before the new record joins.
            recordCapacity = entries.size() + 256;
            // If neither the order nor the bucket count would change, a rebuild would give the
            // same chains, so it is skipped.
            if (!chainsInIndexOrder || BucketCountFor(entries.size()) != buckets.size())
                BuildBuckets();
        }
        entries.push_back(entry);
        verdicts.push_back(kUnchecked);
        index = static_cast<int>(entries.size() - 1);
    }
    // Has to come after any rebuild. BuildBuckets links whatever is in entries, and linking the
    // same record twice would make it point to itself.
    LinkEntry(index);
    IndexName(index, nameHash);
    return index;
}

// Stores a copy of data under name and returns the new index, or -1. An existing name is refused,
// not replaced, so it has to be removed first.
int Archive::AddFileFromMemory(const char* name, const unsigned char* data, unsigned length,
                               int level)
{
    if (mode != FileMode::ReadWrite || name == nullptr || (data == nullptr && length > 0))
        return -1;
    const NormalizedName normalizedName(name);
    const std::string_view normalized = normalizedName.View();
    if (normalized.empty())
        return -1;
    // The name's place in the writer's index comes from memory while the
    // checksum is worked out.
    const uint32_t nameHash = WriterHash(normalized);
    PrefetchName(nameHash);
    FileEntry entry;
    entry.realSize = length;
    entry.checksum = Adler32(1, data, length);
    if (HasName(normalized, nameHash))
        return -1;

    std::vector<unsigned char> packed;
    std::vector<BlockEntry> blocks;
    const unsigned char* stored = data;
    uint32_t storedSize = length;
    // Level 0 stores the bytes as they are; other levels go to zlib, which rejects those it
    // doesn't know. Empty data at such a level gives a compressed record without blocks, which
    // ReadTables accepts.
    if (level != 0) {
        for (uint32_t position = 0; position < length; position += blockSize) {
            const uint32_t slice = std::min(blockSize, length - position);
            if (!CompressSlice(data + position, slice, level, packed, blocks))
                return -1;
        }
        stored = packed.data();
        storedSize = static_cast<uint32_t>(packed.size());
        entry.flags = kFlagInUse | kFlagCompressed;
    } else {
        entry.flags = kFlagInUse;
    }
    entry.storedSize = storedSize;

    int freeIndex = -1;
    // The bytes are written before any record names them, so a failure here leaves the records
    // unchanged.
    if (!ChooseSlot(storedSize, freeIndex, entry.offset)
        || !WriteAt(stored, storedSize, entry.offset))
        return -1;
    return CommitEntry(std::move(entry), normalized, nameHash, blocks, freeIndex);
}

// The file is stored under its normalized path as given: "/tmp/A.txt" becomes "tmp/a.txt". Its
// write time is kept in the record.
int Archive::AddFileFromDisk(const char* filePath, int level)
{
    if (mode != FileMode::ReadWrite || filePath == nullptr || *filePath == '\0')
        return -1;
    const NormalizedName normalizedName(filePath);
    const std::string_view normalized = normalizedName.View();
    const uint32_t nameHash = WriterHash(normalized);
    if (normalized.empty() || HasName(normalized, nameHash))
        return -1;
    // Opened by the path as given, because the normalized one is in lower case and may name no
    // file.
    const int in = ::open(filePath, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<uint64_t>(info.st_size) > kMaxOffset) {
        ::close(in);
        return -1;
    }
    FileEntry entry;
    const uint64_t time = GetStatWriteTime(info);
    entry.timeLow = FileTimeLow(time);
    entry.timeHigh = FileTimeHigh(time);
    entry.realSize = static_cast<uint32_t>(info.st_size);

    uint32_t checksum = 1;
    int freeIndex = -1;
    bool ok = true;
    std::vector<BlockEntry> blocks;
    // The stored size is known in advance here, so the place is chosen first and the file is
    // copied slice by slice, never held in memory whole.
    if (level == 0) {
        entry.flags = kFlagInUse;
        entry.storedSize = entry.realSize;
        std::vector<unsigned char> slice(kCopySliceSize);
        ok = ChooseSlot(entry.storedSize, freeIndex, entry.offset);
        for (uint32_t position = 0; ok && position < entry.realSize;) {
            const uint32_t count = std::min(kCopySliceSize, entry.realSize - position);
            // If the file has become shorter since its size was taken, the read comes up short and
            // the addition is given up. Slices already written lie in space that no record in use
            // covers.
            ok = ReadFully(in, slice.data(), count)
                 && WriteAt(slice.data(), count, static_cast<uint64_t>(entry.offset) + position);
            checksum = Adler32(checksum, slice.data(), count);
            position += count;
        }
    } else {
        entry.flags = kFlagInUse | kFlagCompressed;
        std::vector<unsigned char> slice(blockSize);
        std::vector<unsigned char> packed;
        for (uint32_t position = 0; ok && position < entry.realSize;) {
            const uint32_t count = std::min(blockSize, entry.realSize - position);
            ok = ReadFully(in, slice.data(), count)
                 && CompressSlice(slice.data(), count, level, packed, blocks);
            checksum = Adler32(checksum, slice.data(), count);
            position += count;
        }
        // The packed size is known only at the end, so a compressed file is gathered in memory
        // before a place is chosen.
        entry.storedSize = static_cast<uint32_t>(packed.size());
        ok = ok && ChooseSlot(entry.storedSize, freeIndex, entry.offset)
             && WriteAt(packed.data(), packed.size(), entry.offset);
    }
    ::close(in);
    if (!ok)
        return -1;
    entry.checksum = checksum;
    return CommitEntry(std::move(entry), normalized, nameHash, blocks, freeIndex);
}

// Turns the record into a free one that keeps just its offset and stored size. Other indices don't
// move. The name and blocks stay in the memory tables until Compact, but WriteTables passes over
// them.
bool Archive::RemoveFile(int index)
{
    if (mode != FileMode::ReadWrite || index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    FileEntry& entry = entries[static_cast<size_t>(index)];
    // A free record is already on the free list; listing it twice would hand
    // its space to two records.
    if (!entry.IsInUse())
        return false;
    // The record must leave its chain before it is overwritten, as its hash and next link are
    // needed for that.
    UnlinkEntry(index);
    UnindexName(index);
    FileEntry freed;
    freed.offset = entry.offset;
    freed.storedSize = entry.storedSize;
    entry = freed;
    verdicts[static_cast<size_t>(index)] = kUnchecked;
    freeList.push_back(index);
    generation = NextGeneration();
    return true;
}

// Closes the gaps by moving records towards the header and dropping free ones. Indices held by
// callers are invalid afterwards, even when it fails partway. The file itself gets shorter only
// when WriteTables cuts it.
bool Archive::Compact()
{
    if (mode != FileMode::ReadWrite)
        return false;
    generation = NextGeneration();
    decltype(entries) kept;
    kept.reserve(entries.size());
    decltype(nameTable) keptNames;
    decltype(blockTable) keptBlocks;
    std::vector<unsigned char> copy;
    // The next position to fill. Records lie in order without overlap, so it never passes the
    // offset of the record being handled, and a move can't overwrite one that is still to come.
    uint64_t running = kHeaderSize;
    bool complete = true;
    size_t i = 0;
    // Moves the record's names and blocks into the packed tables.
    auto keep = [&](FileEntry& entry, const BlockEntry* blocks) {
        const uint32_t nameOffset = static_cast<uint32_t>(keptNames.size());
        keptNames.insert(keptNames.end(), nameTable.begin() + entry.nameOffset,
                         nameTable.begin() + entry.nameOffset + entry.nameLength);
        entry.nameOffset = nameOffset;
        const uint32_t firstBlock = static_cast<uint32_t>(keptBlocks.size());
        keptBlocks.insert(keptBlocks.end(), blocks, blocks + entry.blockCount);
        entry.firstBlock = firstBlock;
        kept.push_back(entry);
    };
    for (; i < entries.size(); ++i) {
        FileEntry& entry = entries[i];
        if (!entry.IsInUse())
            continue;
        BlockEntry* blocks = blockTable.data() + entry.firstBlock;
        // Blocks need not follow one another from the record's offset: each
        // one is taken from where it lies.
        uint64_t packedSize = 0;
        bool packed = true;
        for (uint32_t b = 0; b < entry.blockCount; ++b) {
            // Holds while each block starts where the one before it ended. Blocks of 40 and 60
            // bytes in a record at 1000 must lie at 1000 and 1040.
            packed = packed && blocks[b].offset == entry.offset + packedSize;
            packedSize += blocks[b].compressedSize;
        }
        if (!entry.IsCompressed())
            packedSize = entry.storedSize;
        packed = packed && packedSize == entry.storedSize;
        // A record already in place and without gaps inside is left alone, which saves its read
        // and write.
        if (entry.offset != running || !packed) {
            // The whole record is read before any of it is written, so a
            // failed read leaves it intact where it was.
            copy.resize(static_cast<size_t>(packedSize));
            if (entry.IsCompressed()) {
                size_t at = 0;
                for (uint32_t b = 0; complete && b < entry.blockCount; ++b) {
                    complete = ReadAt(copy.data() + at, blocks[b].compressedSize, blocks[b].offset);
                    at += blocks[b].compressedSize;
                }
            } else {
                complete = ReadAt(copy.data(), entry.storedSize, entry.offset);
            }
            complete = complete && WriteAt(copy.data(), copy.size(), running);
            if (!complete)
                break;
            // The new offsets are entered only after the bytes have been written, so on failure
            // the record still describes its old place.
            uint32_t blockOffset = static_cast<uint32_t>(running);
            for (uint32_t b = 0; b < entry.blockCount; ++b) {
                blocks[b].offset = blockOffset;
                blockOffset += blocks[b].compressedSize;
            }
            entry.offset = static_cast<uint32_t>(running);
            entry.storedSize = static_cast<uint32_t>(packedSize);
        }
        running += entry.storedSize;
        keep(entry, blocks);
    }
    // Stopped early: the records not reached stay as they were.
    for (; i < entries.size(); ++i)
        keep(entries[i], blockTable.data() + entries[i].firstBlock);
    entries = std::move(kept);
    nameTable = std::move(keptNames);
    blockTable = std::move(keptBlocks);
    verdicts.assign(entries.size(), kUnchecked);
    freeList.clear();
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!entries[k].IsInUse())
            freeList.push_back(static_cast<int>(k));
    }
    // Both indexes refer to records by number, and the numbers have changed; the names they read
    // are those of the packed table.
    BuildBuckets();
    BuildNameIndex();
    return complete;
}

// Writes blocks, names and records behind the data and then the header that leads to them. Nothing
// in memory is renumbered: block and name positions are counted anew for the file.
bool Archive::WriteTables()
{
    const uint64_t tableOffset = DataEnd();
    if (tableOffset > kMaxOffset)
        return false;
    uint64_t tablesSize = static_cast<uint64_t>(entries.size()) * kRecordSize;
    uint64_t blockCount = 0;
    uint64_t nameAreaSize = 0;
    for (const FileEntry& entry : entries) {
        blockCount += entry.GetBlockCount();
        // One more for the zero written after each name: "ab" and "cde" take 3 + 4 = 7 bytes and
        // start at 0 and 3.
        if (entry.GetNameLength() > 0)
            nameAreaSize += entry.GetNameLength() + 1;
    }
    tablesSize += blockCount * kBlockEntrySize + nameAreaSize;
    if (tableOffset + tablesSize > kMaxOffset)
        return false;

    // The tables go out through one small buffer, a piece at a time: a
    // buffer of the whole tables (megabytes for a large archive) would be
    // fresh memory, paid for page by page, on every close.
    constexpr uint32_t kPieceSize = 64 * 1024;
    std::unique_ptr<BinaryWriter> piece = std::make_unique<BinaryWriter>(kPieceSize + 1024);
    uint64_t written = tableOffset;
    bool ok = true;
    // Sends the piece out once it has reached kPieceSize, or whatever it holds when whole is true.
    // After a failure it does nothing, so ok keeps the first error.
    const auto flush = [&](bool whole) {
        if (!ok || (!whole && piece->GetSize() < kPieceSize))
            return;
        ok = piece->IsValid() && WriteAt(piece->GetBuffer(), piece->GetSize(), written);
        written += piece->GetSize();
        if (!whole)
            piece = std::make_unique<BinaryWriter>(kPieceSize + 1024);
    };
    for (size_t i = 0; i < entries.size() && ok; ++i) {
        // Blocks go out record by record, leaving out those of removed files; the running
        // firstBlock below depends on this same order.
        for (const BlockEntry& block : GetFileBlocks(static_cast<int>(i))) {
            piece->WriteUInt32(block.offset);
            piece->WriteUInt32(block.compressedSize);
            piece->WriteUInt32(block.realSize);
        }
        flush(false);
    }
    for (size_t i = 0; i < entries.size() && ok; ++i) {
        const std::string_view name = GetFileName(static_cast<int>(i));
        if (name.empty())
            continue;
        piece->WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
        piece->WriteUInt8(0);
        flush(false);
    }
    // A record's first block and name offset count what went before it.
    uint32_t firstBlock = 0;
    uint32_t nameOffset = 0;
    for (size_t i = 0; i < entries.size() && ok; ++i) {
        const FileEntry& entry = entries[i];
        // The order of these eleven words is the one ReadTables takes them in; both must be
        // changed together, along with kRecordSize.
        piece->WriteUInt32(entry.flags);
        piece->WriteUInt32(entry.offset);
        piece->WriteUInt32(entry.storedSize);
        piece->WriteUInt32(entry.realSize);
        piece->WriteUInt32(entry.checksum);
        piece->WriteUInt32(entry.timeLow);
        piece->WriteUInt32(entry.timeHigh);
        piece->WriteUInt32(entry.GetBlockCount());
        piece->WriteUInt32(firstBlock);
        piece->WriteUInt32(entry.GetNameLength());
        piece->WriteUInt32(nameOffset);
        firstBlock += entry.GetBlockCount();
        if (entry.GetNameLength() > 0)
            nameOffset += entry.GetNameLength() + 1;
        flush(false);
    }
    flush(true);
    // The header states sizes worked out beforehand, so the tables must have come out at exactly
    // that length.
    if (!ok || written != tableOffset + tablesSize)
        return false;

    BinaryWriter header(kHeaderSize);
    header.WriteBytes("ARC", 4);
    header.WriteUInt32(kVersion);
    header.WriteUInt32(static_cast<uint32_t>(entries.size()));
    header.WriteUInt32(static_cast<uint32_t>(blockCount));
    header.WriteUInt32(static_cast<uint32_t>(blockCount * kBlockEntrySize));
    header.WriteUInt32(static_cast<uint32_t>(nameAreaSize));
    header.WriteUInt32(static_cast<uint32_t>(tableOffset));
    // Fills the header up to its fixed size, so that data beginning at kHeaderSize is not touched.
    const std::vector<unsigned char> padding(kHeaderSize - header.GetSize(), 0);
    header.WriteBytes(padding.data(), static_cast<uint32_t>(padding.size()));
    // The order matters: the waiting table bytes go out, the file is cut to end with the tables,
    // and only then is the header written, so a new header never announces tables that failed to
    // arrive.
    return header.IsValid() && FlushPending() && ::ftruncate(handle, static_cast<off_t>(written)) == 0
           && WriteAt(header.GetBuffer(), header.GetSize(), 0) && FlushPending();
}

// Goes through all records and chains each time it is called. Free records count in numRecords but
// not in recordsInUse.
void Archive::CalcStats(Stats& stats) const
{
    stats = Stats();
    stats.numRecords = static_cast<uint32_t>(entries.size());
    stats.numBuckets = static_cast<uint32_t>(buckets.size());
    for (const FileEntry& entry : entries) {
        if (entry.IsInUse())
            ++stats.recordsInUse;
        stats.tableMemory += entry.GetNameLength() + entry.GetBlockCount() * kBlockEntrySize + 49;
        stats.longestName = std::max(stats.longestName, entry.GetNameLength());
    }
    uint32_t usedBuckets = 0;
    for (int head : buckets) {
        uint32_t chain = 0;
        // The count is capped by the number of records, so the walk ends even if a chain should
        // run in a circle.
        for (int index = head; index != -1 && chain < entries.size();
             index = entries[static_cast<size_t>(index)].next)
            ++chain;
        if (chain > 0)
            ++usedBuckets;
        stats.longestChain = std::max(stats.longestChain, chain);
    }
    // Left at its initial value when no bucket is used, which avoids dividing by zero. Twelve
    // records in eight used buckets give 1.5.
    if (usedBuckets > 0)
        stats.recordsPerUsedBucket =
            static_cast<float>(stats.recordsInUse) / static_cast<float>(usedBuckets);
}

void Archive::FreeFileBuffer()
{
    // Reads go straight into the caller's buffer (or its BlockBuffer), so the
    // archive holds no file buffer of its own to release.
}

} // namespace GAME
