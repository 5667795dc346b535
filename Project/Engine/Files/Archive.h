#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"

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

    // One file record. Only records in use have a name and block entries.
    struct FileEntry
    {
        uint32_t flags = 0;
        uint32_t offset = 0;
        uint32_t storedSize = 0;
        uint32_t realSize = 0;
        uint32_t checksum = 0; // Adler-32 of the real bytes
        uint32_t timeLow = 0;  // file time (100 ns since 1601), low word
        uint32_t timeHigh = 0;
        std::vector<BlockEntry> blocks;
        std::string name; // normalized: lower case, '/' between folders
        int next = -1;    // next record in the same hash bucket

        bool IsInUse() const { return (flags & kFlagInUse) != 0; }
        bool IsCompressed() const { return (flags & kFlagCompressed) != 0; }
        uint32_t GetBlockCount() const { return static_cast<uint32_t>(blocks.size()); }
        uint32_t GetNameLength() const { return static_cast<uint32_t>(name.size()); }
    };

    // A reader's cache of the last expanded block; keep one per reader so that
    // a sequential read expands each block once. It never claims a block whose
    // read or expansion failed.
    struct BlockBuffer
    {
        int blockIndex = -1;
        std::vector<unsigned char> compressed;
        std::vector<unsigned char> expanded;

        // Forgets the held block (the buffers stay for reuse).
        void Reset() { blockIndex = -1; owner = nullptr; }

    private:
        friend class Archive;
        // Which archive state and record the held block belongs to, so that a
        // buffer reused across records or across archive changes never serves
        // stale bytes.
        const Archive* owner = nullptr;
        uint64_t generation = 0;
        int fileIndex = -1;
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

    Archive();
    ~Archive();

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Opens for reading (the file must exist) or for reading and writing (the
    // file is created when missing; an empty file is a new archive). Fails for
    // a bad header or tables that do not fit the file; a failed open leaves
    // the archive closed.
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
    // file) an Adler-32 mismatch. blocks may be null.
    bool ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                      BlockBuffer* blocks) const;
    // Reads min(real size, size) bytes from the start.
    bool ExtractFileToMemory(int index, unsigned char* buffer, unsigned size) const;
    // Writes the record to folder + its name, creating folders as needed. A
    // name that would leave the folder ("..", absolute, drive prefix) is
    // refused; a failed extraction leaves no partial file.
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
    // Mode 2: packs the records in use to the front and drops free records.
    // Record indices change. False when it stopped early.
    bool Compact();

    void CalcStats(Stats& stats) const;
    // Does nothing: the archive keeps no file buffer between reads.
    void FreeFileBuffer();

    // Lower case, '\' to '/', then one leading '.' and after it one leading
    // '/' removed.
    static std::string NormalizeName(const char* name);
    static uint32_t HashName(const std::string& normalized);

private:
    bool ReadTables(uint64_t fileSize);
    bool WriteTables();
    void Release();
    void BuildBuckets();
    void LinkEntry(int index);
    void UnlinkEntry(int index);
    uint32_t BucketOf(const std::string& normalized) const;
    int FindNormalized(const std::string& normalized) const;
    uint64_t DataEnd() const;
    // Picks the slot for stored bytes of this size: a free record index to
    // reuse (or -1 to append) and the offset the bytes go to.
    bool ChooseSlot(uint32_t storedSize, int& freeIndex, uint32_t& offset) const;
    int CommitEntry(FileEntry&& entry, int freeIndex);
    bool ReadBlock(const FileEntry& entry, int index, uint32_t block, BlockBuffer& blocks) const;
    bool ReadAt(unsigned char* buffer, uint32_t length, uint64_t offset) const;
    bool WriteAt(const unsigned char* buffer, size_t length, uint64_t offset) const;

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
    std::vector<FileEntry> entries;
    size_t recordCapacity = 0; // grows by 256 records, rebuilding the buckets
    std::vector<int> freeList;
    uint32_t blockSize = kBlockSize;
    std::vector<int> buckets;
    // Bumped whenever records change, so block buffers drop stale blocks.
    uint64_t generation = 0;
    mutable CriticalSection lock;
};

} // namespace GAME
