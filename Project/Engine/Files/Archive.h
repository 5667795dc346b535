#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/LargeBlockAllocator.h"

namespace GAME {

// An ".arc" archive: many named files in one file, each either stored as is or
// cut into 256 KiB blocks compressed one by one with zlib.
//
// Layout (little-endian u32 words): a 2048-byte header, the data area, then the
// block table (12 bytes an entry), the name area (zero-terminated names) and
// the 44-byte file records. Mode 1 reads; mode 2 reads and writes, and writes
// the tables back on Close.
//
// Several threads may read at once (each with its own BlockBuffer); the
// writing operations are for one thread and take no lock.
class Archive
{
public:
    enum class FileMode : uint32_t { None = 0, Read = 1, ReadWrite = 2 };

    static constexpr uint32_t kHeaderSize = 2048;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kBlockSize = 0x40000;
    static constexpr uint32_t kRecordSize = 44;
    static constexpr uint32_t kBlockEntrySize = 12;
    static constexpr uint32_t kFlagInUse = 1;
    static constexpr uint32_t kFlagCompressed = 2;
    // Longest bucket chain a lookup walks.
    static constexpr int kMaxChainLength = 1000;

    struct BlockEntry
    {
        uint32_t offset = 0; // from the start of the archive file
        uint32_t compressedSize = 0;
        uint32_t realSize = 0;
    };

    // One file record. Only records in use have a name and block entries;
    // both live in the archive's flat tables (GetFileName, GetFileBlocks), so
    // an entry is a plain value that can be copied freely.
    struct FileEntry
    {
        uint32_t flags = 0;
        uint32_t offset = 0;
        uint32_t storedSize = 0;
        uint32_t realSize = 0;
        uint32_t checksum = 0; // Adler-32 of the real bytes
        uint32_t timeLow = 0;  // file time (100 ns since 1601), low word
        uint32_t timeHigh = 0;
        uint32_t blockCount = 0;
        uint32_t firstBlock = 0; // index of the first block in the block table
        uint32_t nameLength = 0;
        uint32_t nameOffset = 0; // in the name table
        uint32_t hash = 0;       // HashName of the name
        int next = -1;           // next record in the same hash bucket

        bool IsInUse() const { return (flags & kFlagInUse) != 0; }
        bool IsCompressed() const { return (flags & kFlagCompressed) != 0; }
        uint32_t GetBlockCount() const { return blockCount; }
        uint32_t GetNameLength() const { return nameLength; }
    };

    // A reader's cache of the last block it expanded piecewise; keep one per
    // reader so that a sequential read expands each block once. Reads that
    // cover whole blocks expand them straight into the caller's buffer and
    // leave the cache as it was. It never claims a block whose read or
    // expansion failed.
    struct BlockBuffer
    {
        int blockIndex = -1;
        std::vector<unsigned char> expanded;

        // Forgets the held block (the buffer stays for reuse).
        void Reset() { blockIndex = -1; owner = nullptr; }

    private:
        friend class Archive;
        // Which archive state and record the held block belongs to, so that a
        // buffer reused across records or across archive changes never serves
        // stale bytes.
        const Archive* owner = nullptr;
        uint64_t generation = 0;
        int fileIndex = -1;
        uint32_t check = 1; // Adler-32 of the held block
    };

    struct Stats
    {
        uint32_t numRecords = 0;
        uint32_t recordsInUse = 0;
        uint32_t numBuckets = 0;
        uint32_t longestChain = 0;
        uint32_t tableMemory = 0; // estimate: name length + blocks * 12 + 49 per record
        uint32_t longestName = 0;
        float recordsPerUsedBucket = 0.0f;
    };

    // Called before each record by ExtractAll: (entry, index, record count).
    using ExtractProgress = std::function<void(const FileEntry&, int, int)>;

    // zlib never expands one byte into more than this many (a 258-byte match
    // coded in two bits); a block that claims more than this ratio of its
    // stored size, plus one such step, cannot be a real stream.
    static constexpr uint64_t kMaxExpansionRatio = 1032;

    Archive();
    ~Archive();

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Opens for reading (the file must exist) or for reading and writing (the
    // file is created when missing; an empty file is a new archive). Fails for
    // a bad header or tables that do not fit the file, for compressed blocks
    // that share stored bytes (within a record or across records in use) and
    // for a block whose real size no zlib stream of its stored size can
    // reach; a failed open leaves the archive closed.
    bool Open(const char* path, FileMode mode);
    // Mode 2 writes the tables and the header first (false when that fails).
    // keepTables in mode 1 only closes the file handle and keeps the tables
    // for ReOpen; otherwise everything is released.
    bool Close(bool keepTables = false);
    // Reopens an archive closed with keepTables. A file that changed on disk
    // since it was opened is read afresh; false when it cannot be opened or is
    // no longer a valid archive (the archive is then closed).
    bool ReOpen();

    unsigned GetNumFiles() const { return static_cast<unsigned>(entries.size()); }
    // An index outside the records gives an empty entry.
    const FileEntry& GetFileEntry(int index) const;
    // The record's normalized name; empty for a free record or a bad index.
    std::string_view GetFileName(int index) const;
    // The record's block entries (offsets from the start of the file).
    std::span<const BlockEntry> GetFileBlocks(int index) const;
    FileMode ArchiveFileMode() const { return mode; }
    int ArchiveFileHandle() const { return handle; }
    uint32_t BlockSize() const { return blockSize; }
    const std::string& GetPath() const { return path; }
    bool IsClosedForReopening() const { return closedForReopening; }

    // Index of the record in use with this name (any case, either separator),
    // or -1.
    int FindFile(const char* name) const;
    // Appends, in record order, the records in use whose names end with the
    // suffix (ignoring case); returns how many were appended.
    unsigned FindMatchingFilesEnd(std::vector<int>& indices, const std::string& suffix) const;

    // Copies length bytes of the record's real data from offset (a range past
    // the end is cut at the real size). False for a bad argument, a short read,
    // a block that does not expand to its size, or (for a read of the whole
    // file) an Adler-32 mismatch. Once a record's bytes have failed to expand
    // or a whole read has failed its checksum, every later read of that
    // record fails too, whatever its range and whoever reads.
    // blocks may be null.
    bool ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                      BlockBuffer* blocks) const;
    // The same, also telling how many bytes were copied (fewer than length
    // when the range is cut at the real size; 0 on failure).
    bool ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                      BlockBuffer* blocks, unsigned& copied) const;
    // Reads min(real size, size) bytes from the start.
    bool ExtractFileToMemory(int index, unsigned char* buffer, unsigned size) const;
    bool ExtractFileToMemory(int index, unsigned char* buffer, unsigned size, unsigned& copied) const;
    // Writes the record to folder + its name, creating folders as needed, one
    // block at a time. A name that would leave the folder ("..", absolute,
    // drive prefix) is refused; a failed extraction leaves no partial file.
    bool ExtractFileToDisk(int index, const char* folder) const;
    // True when every record was extracted.
    bool ExtractAll(const char* folder, const ExtractProgress& progress = {}) const;

    // Mode 2. Level 0 stores the file, other levels compress it in blocks.
    // Returns the record index, or -1 (the archive is then unchanged).
    int AddFileFromMemory(const char* name, const unsigned char* data, unsigned length, int level);
    // The file at path, named by its normalized path, with its last-write time.
    int AddFileFromDisk(const char* path, int level);
    // Mode 2: frees a record in use; its space is reused by later additions
    // or reclaimed by Compact. False when nothing was removed.
    bool RemoveFile(int index);
    // Mode 2: packs the records in use to the front and drops free records;
    // each block is moved from where it lies, so blocks with gaps between them
    // end up side by side. Record indices change. False when it stopped early.
    bool Compact();

    void CalcStats(Stats& stats) const;
    // Does nothing: the archive keeps no file buffer between reads.
    void FreeFileBuffer();

    // Lower case, '\' to '/', then one leading '.' and after it one leading
    // '/' removed.
    static std::string NormalizeName(const char* name);
    static uint32_t HashName(std::string_view normalized);

private:
    // What is known of a record's stored bytes: damaged once a block of it
    // failed to expand or a whole read failed its checksum (a failed system
    // read says nothing of the bytes).
    enum Verdict : uint8_t { kUnchecked = 0, kDamaged = 1 };

    bool ReadTables(uint64_t fileSize);
    bool CheckBlocks() const;
    bool WriteTables();
    void Release();
    void BuildBuckets();
    void LinkEntry(int index);
    void UnlinkEntry(int index);
    int FindNormalized(std::string_view normalized) const;
    // Whether a record in use has this name (hash: WriterHash of it), for a
    // writer: exact whatever the bucket chains look like (the format's hash
    // puts names that differ only in the characters it skips into one chain).
    bool HasName(std::string_view normalized, uint32_t hash) const;
    int FindWritten(std::string_view normalized, uint32_t hash) const;
    void PrefetchName(uint32_t hash) const;
    void IndexName(int index, uint32_t hash);
    void PlaceName(uint32_t hash, int index);
    void UnindexName(int index);
    void BuildNameIndex();
    uint64_t DataEnd() const;
    // Picks the slot for stored bytes of this size: a free record index to
    // reuse (or -1 to append) and the offset the bytes go to.
    bool ChooseSlot(uint32_t storedSize, int& freeIndex, uint32_t& offset) const;
    int CommitEntry(FileEntry&& entry, std::string_view name, uint32_t nameHash,
                    const std::vector<BlockEntry>& blocks, int freeIndex);
    // Reads count bytes from offset; when check is given and the range covers
    // whole blocks, it receives the Adler-32 of the bytes read.
    bool ReadRange(int index, unsigned char* buffer, uint32_t offset, uint32_t count, BlockBuffer* blocks,
                   uint32_t* check) const;
    // Reads and expands one block; a block whose bytes do not expand to its
    // size marks the record damaged.
    bool ExpandBlock(int index, const BlockEntry& block, unsigned char* out, uint32_t& check) const;
    bool IsDamaged(int index) const;
    void MarkDamaged(int index) const;
    // Reads see the bytes still waiting to be written.
    bool ReadAt(unsigned char* buffer, uint32_t length, uint64_t offset) const;
    // Small writes that follow one another are gathered in memory and go to
    // the file together, so adding many small files costs one system write
    // per 256 KiB rather than one per file; any other write, and Close,
    // writes them first. Once a write to the file has failed, every later
    // write fails too (and so does Close).
    bool WriteAt(const unsigned char* buffer, size_t length, uint64_t offset);
    bool FlushPending();

    struct FileIdentity
    {
        uint64_t writeTime = 0;
        uint64_t size = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static bool GetIdentity(int fd, FileIdentity& identity);

    bool closedForReopening = false;
    FileIdentity openedFile; // the file as it was when opened
    int handle = -1;
    FileMode mode = FileMode::None;
    std::string path;
    // The tables grow with the archive, up to megabytes: see LargeBlockAllocator.
    template <typename T>
    using Table = std::vector<T, LargeBlockAllocator<T>>;
    Table<FileEntry> entries;
    // The names and block entries of the records, one after another; records
    // refer to them by offset. Additions append; Compact packs them again.
    Table<char> nameTable;
    Table<BlockEntry> blockTable;
    // One verdict per record, read and set by concurrent readers.
    mutable Table<uint8_t> verdicts;
    size_t recordCapacity = 0; // grows by 256 records, rebuilding the buckets
    std::vector<int> freeList;
    uint32_t blockSize = kBlockSize;
    std::vector<int> buckets;
    // True while every chain lists its records from the highest index down,
    // as BuildBuckets leaves them; a rebuild to the same bucket count would
    // then change nothing.
    bool chainsInIndexOrder = false;
    // Mode 2: the records in use by a 32-bit general-purpose hash of their
    // names, open-addressed with linear probing in 2^k slots, at most three
    // quarters full counting free records too. A slot holds the record index
    // + 1 in its low k bits and the hash's other bits above (0 for an empty
    // slot): a look-up touches one place in a table of 4 bytes a slot, which
    // stays in the cache at sizes where one of 8 bytes at half load spills.
    Table<uint32_t> writerSlots;
    // Mode 2: each record's hash, for moving its slot (free records: stale).
    Table<uint32_t> nameHashes;
    // Mode 2: bytes written but not yet in the file, from pendingOffset on.
    static constexpr size_t kSmallWriteSize = 64 * 1024;
    static constexpr size_t kPendingSize = 256 * 1024;
    Table<unsigned char> pending;
    uint64_t pendingOffset = 0;
    bool writeFailed = false;
    // Changed whenever records change, so block buffers drop stale blocks;
    // unique across archives, so a buffer never mistakes one for another.
    uint64_t generation = 0;
    mutable CriticalSection lock;
};

} // namespace GAME
