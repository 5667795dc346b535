#include "Engine/Files/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/ArchiveFileTime.h"

namespace GAME {

namespace {

constexpr uint32_t kBucketPrimes[] = {31,   73,   127,  283,  419,  739,  1019, 1453, 2063,
                                      3001, 4001, 5009, 6067, 7001, 8009, 9011, 10007};
// Stored files are copied to and from disk in slices of this size.
constexpr uint32_t kCopySliceSize = 4096;
constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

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
    if (name.empty() || name.find('\0') != std::string::npos || name[0] == '/')
        return false;
    const bool letter = (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z');
    if (name.size() >= 2 && letter && name[1] == ':')
        return false;
    size_t start = 0;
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
        if (moved < 0 && errno == EINTR)
            continue;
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

uint32_t Adler32(uint32_t running, const unsigned char* data, uint32_t length)
{
    return static_cast<uint32_t>(adler32(running, data, length));
}

// Compresses one slice into its own zlib stream and appends it.
bool CompressSlice(const unsigned char* slice, uint32_t length, int level,
                   std::vector<unsigned char>& stored, std::vector<Archive::BlockEntry>& blocks)
{
    const uLong bound = compressBound(Archive::kBlockSize);
    const size_t start = stored.size();
    stored.resize(start + bound);
    uLongf packedSize = bound;
    if (compress2(stored.data() + start, &packedSize, slice, length, level) != Z_OK
        || start + packedSize > kMaxOffset) {
        stored.resize(start);
        return false;
    }
    stored.resize(start + packedSize);
    blocks.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(packedSize), length});
    return true;
}

} // namespace

Archive::Archive() = default;

Archive::~Archive()
{
    Close(false);
}

std::string Archive::NormalizeName(const char* name)
{
    std::string normalized = name ? name : "";
    for (char& c : normalized)
        c = (c == '\\') ? '/' : ToLowerAscii(c);
    if (!normalized.empty() && normalized[0] == '.')
        normalized.erase(0, 1);
    if (!normalized.empty() && normalized[0] == '/')
        normalized.erase(0, 1);
    return normalized;
}

uint32_t Archive::HashName(const std::string& s)
{
    const size_t n = s.size();
    if (n == 0)
        return 0;
    // Characters count as signed bytes.
    auto at = [&s](size_t i) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(s[i])));
    };
    const uint32_t length = static_cast<uint32_t>(n);
    if (n < 6)
        return at(n - 1) * 65536u + at(0) * 256u + length;
    uint32_t h = at(n - 6);
    h = h * 16u + at(n - 5);
    h = h * 16u + at(n - 1);
    h = h * 16u + at(n - n / 8 - 1);
    h = h * 16u + at(n / 2);
    h = h * 16u + at(0);
    h = h * 16u + length;
    return h;
}

bool Archive::GetIdentity(int fd, FileIdentity& identity)
{
    struct stat info;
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
    if (mode != FileMode::None || closedForReopening)
        Close(false);

    const int flags = (openMode == FileMode::Read) ? O_RDONLY : (O_RDWR | O_CREAT);
    const int fd = ::open(filePath, flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    FileIdentity identity;
    if (!GetIdentity(fd, identity)) {
        ::close(fd);
        return false;
    }

    handle = fd;
    mode = openMode;
    path = filePath;
    openedFile = identity;
    ++generation;
    if (identity.size > 0 && !ReadTables(identity.size)) {
        Release();
        return false;
    }
    BuildBuckets();
    return true;
}

bool Archive::ReadTables(uint64_t fileSize)
{
    std::vector<unsigned char> headerBytes(kHeaderSize);
    if (fileSize < kHeaderSize || !ReadAt(headerBytes.data(), kHeaderSize, 0))
        return false;
    BinaryReader header(headerBytes.data(), kHeaderSize);
    char magic[4];
    header.ReadBytes(magic, sizeof(magic));
    const uint32_t version = header.ReadUInt32();
    const uint32_t numRecords = header.ReadUInt32();
    const uint32_t numBlocks = header.ReadUInt32();
    const uint32_t blockTableSize = header.ReadUInt32();
    const uint32_t nameAreaSize = header.ReadUInt32();
    const uint32_t tableOffset = header.ReadUInt32();
    if (!header.IsValid() || std::memcmp(magic, "ARC", 4) != 0 || version != kVersion)
        return false;

    // Every count and size must fit the file before anything is sized by it.
    if (static_cast<uint64_t>(numBlocks) * kBlockEntrySize != blockTableSize
        || tableOffset < kHeaderSize)
        return false;
    const uint64_t tablesSize = static_cast<uint64_t>(blockTableSize) + nameAreaSize
                                + static_cast<uint64_t>(numRecords) * kRecordSize;
    if (tablesSize > kMaxOffset || tableOffset + tablesSize > fileSize)
        return false;
    std::vector<unsigned char> tableBytes(static_cast<size_t>(tablesSize));
    if (tablesSize > 0 && !ReadAt(tableBytes.data(), static_cast<uint32_t>(tablesSize), tableOffset))
        return false;

    BinaryReader tables(tableBytes.data(), static_cast<uint32_t>(tablesSize));
    BinaryReader blockReader = tables.ReadSubReader(blockTableSize);
    BinaryReader nameReader = tables.ReadSubReader(nameAreaSize);
    if (!tables.CanReadElements(numRecords, kRecordSize))
        return false;

    std::vector<BlockEntry> blockTable(numBlocks);
    for (BlockEntry& block : blockTable) {
        block.offset = blockReader.ReadUInt32();
        block.compressedSize = blockReader.ReadUInt32();
        block.realSize = blockReader.ReadUInt32();
    }
    if (!blockReader.IsValid() || !nameReader.IsValid())
        return false;
    const char* nameArea = reinterpret_cast<const char*>(nameReader.GetData());
    const uint64_t largestBlock = compressBound(kBlockSize);

    entries.reserve(numRecords);
    recordCapacity = numRecords;
    uint64_t previousEnd = kHeaderSize;
    for (uint32_t i = 0; i < numRecords; ++i) {
        FileEntry entry;
        entry.flags = tables.ReadUInt32();
        entry.offset = tables.ReadUInt32();
        entry.storedSize = tables.ReadUInt32();
        entry.realSize = tables.ReadUInt32();
        entry.checksum = tables.ReadUInt32();
        entry.timeLow = tables.ReadUInt32();
        entry.timeHigh = tables.ReadUInt32();
        const uint32_t blockCount = tables.ReadUInt32();
        const uint32_t firstBlock = tables.ReadUInt32();
        const uint32_t nameLength = tables.ReadUInt32();
        const uint32_t nameOffset = tables.ReadUInt32();
        if (!tables.IsValid())
            return false;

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
                    const uint32_t expected =
                        (b + 1 < blockCount) ? blockSize : entry.realSize - b * blockSize;
                    if (block.realSize != expected || block.compressedSize > largestBlock
                        || block.offset < entry.offset
                        || static_cast<uint64_t>(block.offset) + block.compressedSize > end)
                        return false;
                }
            } else if (entry.storedSize != entry.realSize) {
                return false;
            }
            entry.name.assign(nameArea + nameOffset, nameLength);
            entry.blocks.assign(blockTable.begin() + firstBlock,
                                blockTable.begin() + firstBlock + blockCount);
        } else if (mode == FileMode::ReadWrite) {
            freeList.push_back(static_cast<int>(i));
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

bool Archive::Close(bool keepTables)
{
    if (keepTables && mode == FileMode::Read) {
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
    Release();
    return written;
}

void Archive::Release()
{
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
    recordCapacity = 0;
    freeList.clear();
    buckets.clear();
    ++generation;
}

bool Archive::ReOpen()
{
    CriticalSectionLock hold(lock);
    if (mode != FileMode::Read || !closedForReopening || handle >= 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FileIdentity current;
    if (fd >= 0 && GetIdentity(fd, current) && current == openedFile) {
        handle = fd;
        closedForReopening = false;
        return true;
    }
    if (fd >= 0)
        ::close(fd);
    // The file was replaced or changed: read it afresh.
    const std::string reopenPath = path;
    Release();
    return Open(reopenPath.c_str(), FileMode::Read);
}

const Archive::FileEntry& Archive::GetFileEntry(int index) const
{
    static const FileEntry empty;
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return empty;
    return entries[static_cast<size_t>(index)];
}

void Archive::BuildBuckets()
{
    buckets.assign(BucketCountFor(entries.size()), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].next = -1;
        if (entries[i].IsInUse())
            LinkEntry(static_cast<int>(i));
    }
}

uint32_t Archive::BucketOf(const std::string& normalized) const
{
    return HashName(normalized) % static_cast<uint32_t>(buckets.size());
}

void Archive::LinkEntry(int index)
{
    FileEntry& entry = entries[static_cast<size_t>(index)];
    int& head = buckets[BucketOf(entry.name)];
    entry.next = head;
    head = index;
}

void Archive::UnlinkEntry(int index)
{
    FileEntry& entry = entries[static_cast<size_t>(index)];
    int* link = &buckets[BucketOf(entry.name)];
    while (*link != -1) {
        if (*link == index) {
            *link = entry.next;
            break;
        }
        link = &entries[static_cast<size_t>(*link)].next;
    }
    entry.next = -1;
}

int Archive::FindNormalized(const std::string& normalized) const
{
    if (normalized.empty() || buckets.empty())
        return -1;
    int index = buckets[BucketOf(normalized)];
    for (int steps = 0; index != -1 && steps < kMaxChainLength; ++steps) {
        const FileEntry& entry = entries[static_cast<size_t>(index)];
        if (entry.name.size() == normalized.size() && entry.name == normalized)
            return index;
        index = entry.next;
    }
    return -1;
}

int Archive::FindFile(const char* name) const
{
    if (name == nullptr)
        return -1;
    return FindNormalized(NormalizeName(name));
}

unsigned Archive::FindMatchingFilesEnd(std::vector<int>& indices, const std::string& suffix) const
{
    unsigned found = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].IsInUse() && EndsWithNoCaseAscii(entries[i].name, suffix)) {
            indices.push_back(static_cast<int>(i));
            ++found;
        }
    }
    return found;
}

bool Archive::ReadAt(unsigned char* buffer, uint32_t length, uint64_t offset) const
{
    return TransferFully(length, [&](size_t done) {
        return ::pread(handle, buffer + done, length - done, static_cast<off_t>(offset + done));
    });
}

bool Archive::WriteAt(const unsigned char* buffer, size_t length, uint64_t offset) const
{
    return TransferFully(length, [&](size_t done) {
        return ::pwrite(handle, buffer + done, length - done, static_cast<off_t>(offset + done));
    });
}

bool Archive::ReadBlock(const FileEntry& entry, int index, uint32_t block, BlockBuffer& blocks) const
{
    if (blocks.owner == this && blocks.generation == generation && blocks.fileIndex == index
        && blocks.blockIndex == static_cast<int>(block))
        return true;
    // Until this block is read and expanded whole, the buffer holds nothing.
    blocks.Reset();
    if (block >= entry.blocks.size())
        return false;
    const BlockEntry& source = entry.blocks[block];
    if (blocks.compressed.size() < source.compressedSize)
        blocks.compressed.resize(source.compressedSize);
    if (blocks.expanded.size() < source.realSize)
        blocks.expanded.resize(source.realSize);
    {
        CriticalSectionLock hold(lock);
        if (!ReadAt(blocks.compressed.data(), source.compressedSize, source.offset))
            return false;
    }
    uLongf expandedSize = source.realSize;
    if (uncompress(blocks.expanded.data(), &expandedSize, blocks.compressed.data(),
                   source.compressedSize) != Z_OK
        || expandedSize != source.realSize)
        return false;
    blocks.owner = this;
    blocks.generation = generation;
    blocks.fileIndex = index;
    blocks.blockIndex = static_cast<int>(block);
    return true;
}

bool Archive::ReadFromFile(int index, unsigned char* buffer, unsigned offset, unsigned length,
                           BlockBuffer* blocks) const
{
    if (buffer == nullptr || index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const FileEntry& entry = entries[static_cast<size_t>(index)];
    if (offset > entry.realSize)
        return false;
    const uint32_t count = std::min<uint32_t>(length, entry.realSize - offset);
    if (count == 0)
        return true;

    if (!entry.IsCompressed()) {
        CriticalSectionLock hold(lock);
        if (!ReadAt(buffer, count, static_cast<uint64_t>(entry.offset) + offset))
            return false;
    } else {
        BlockBuffer temporary;
        BlockBuffer& cache = blocks ? *blocks : temporary;
        uint32_t position = offset;
        uint32_t remaining = count;
        unsigned char* out = buffer;
        while (remaining > 0) {
            const uint32_t block = position / blockSize;
            const uint32_t within = position % blockSize;
            const uint32_t slice = std::min(blockSize - within, remaining);
            if (!ReadBlock(entry, index, block, cache))
                return false;
            std::memcpy(out, cache.expanded.data() + within, slice);
            out += slice;
            position += slice;
            remaining -= slice;
        }
    }
    // A whole-file read can be checked against the record's checksum. Bytes
    // that fail it are not the file's: the block they came from is not kept.
    if (offset == 0 && count == entry.realSize && Adler32(1, buffer, count) != entry.checksum) {
        if (blocks != nullptr)
            blocks->Reset();
        return false;
    }
    return true;
}

bool Archive::ExtractFileToMemory(int index, unsigned char* buffer, unsigned size) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const uint32_t count = std::min<uint32_t>(entries[static_cast<size_t>(index)].realSize, size);
    return ReadFromFile(index, buffer, 0, count, nullptr);
}

bool Archive::ExtractFileToDisk(int index, const char* folder) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const FileEntry& entry = entries[static_cast<size_t>(index)];
    if (!entry.IsInUse())
        return false;
    const std::string relative = ToSystemPath(entry.name);
    if (!IsSafeRelativePath(relative))
        return false;

    // The folder keeps its case: this file system tells cases apart.
    std::string destination = ToSystemPath(folder ? folder : "");
    if (!destination.empty() && destination.back() != '/')
        destination += '/';
    destination += relative;
    CreateParentFolders(destination);

    const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    const uint32_t sliceSize = entry.IsCompressed() ? blockSize : kCopySliceSize;
    std::vector<unsigned char> slice(std::min<uint32_t>(sliceSize, std::max(entry.realSize, 1u)));
    BlockBuffer cache;
    uint32_t checksum = 1;
    bool ok = true;
    for (uint32_t position = 0; ok && position < entry.realSize;) {
        const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(slice.size()),
                                                  entry.realSize - position);
        ok = ReadFromFile(index, slice.data(), position, count, &cache)
             && WriteFully(out, slice.data(), count);
        checksum = Adler32(checksum, slice.data(), count);
        position += count;
    }
    ok = ok && checksum == entry.checksum;
    ok = (::close(out) == 0) && ok;
    if (!ok)
        ::unlink(destination.c_str());
    return ok;
}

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
    uint64_t end = kHeaderSize;
    for (const FileEntry& entry : entries)
        end = std::max<uint64_t>(end, static_cast<uint64_t>(entry.offset) + entry.storedSize);
    return end;
}

bool Archive::ChooseSlot(uint32_t storedSize, int& freeIndex, uint32_t& offset) const
{
    // The best fit among the free records; the first wins among equals.
    freeIndex = -1;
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
    if (end + storedSize > kMaxOffset)
        return false;
    offset = static_cast<uint32_t>(end);
    return true;
}

int Archive::CommitEntry(FileEntry&& entry, int freeIndex)
{
    ++generation;
    for (BlockEntry& block : entry.blocks)
        block.offset += entry.offset;
    entry.next = -1;
    int index = freeIndex;
    if (index >= 0) {
        entries[static_cast<size_t>(index)] = std::move(entry);
        freeList.erase(std::find(freeList.begin(), freeList.end(), index));
    } else {
        if (entries.size() == recordCapacity) {
            // Growing moves the records: the buckets are built again.
            recordCapacity = entries.size() + 256;
            entries.reserve(recordCapacity);
            BuildBuckets();
        }
        entries.push_back(std::move(entry));
        index = static_cast<int>(entries.size() - 1);
    }
    LinkEntry(index);
    return index;
}

int Archive::AddFileFromMemory(const char* name, const unsigned char* data, unsigned length,
                               int level)
{
    if (mode != FileMode::ReadWrite || name == nullptr || (data == nullptr && length > 0))
        return -1;
    FileEntry entry;
    entry.name = NormalizeName(name);
    if (entry.name.empty() || FindNormalized(entry.name) >= 0)
        return -1;
    entry.realSize = length;
    entry.checksum = Adler32(1, data, length);

    std::vector<unsigned char> packed;
    const unsigned char* stored = data;
    uint32_t storedSize = length;
    if (level != 0) {
        for (uint32_t position = 0; position < length; position += blockSize) {
            const uint32_t slice = std::min(blockSize, length - position);
            if (!CompressSlice(data + position, slice, level, packed, entry.blocks))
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
    if (!ChooseSlot(storedSize, freeIndex, entry.offset)
        || !WriteAt(stored, storedSize, entry.offset))
        return -1;
    return CommitEntry(std::move(entry), freeIndex);
}

int Archive::AddFileFromDisk(const char* filePath, int level)
{
    if (mode != FileMode::ReadWrite || filePath == nullptr || *filePath == '\0')
        return -1;
    FileEntry entry;
    entry.name = NormalizeName(filePath);
    if (entry.name.empty() || FindNormalized(entry.name) >= 0)
        return -1;
    const int in = ::open(filePath, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<uint64_t>(info.st_size) > kMaxOffset) {
        ::close(in);
        return -1;
    }
    const uint64_t time = GetStatWriteTime(info);
    entry.timeLow = FileTimeLow(time);
    entry.timeHigh = FileTimeHigh(time);
    entry.realSize = static_cast<uint32_t>(info.st_size);

    uint32_t checksum = 1;
    int freeIndex = -1;
    bool ok = true;
    if (level == 0) {
        entry.flags = kFlagInUse;
        entry.storedSize = entry.realSize;
        std::vector<unsigned char> slice(kCopySliceSize);
        ok = ChooseSlot(entry.storedSize, freeIndex, entry.offset);
        for (uint32_t position = 0; ok && position < entry.realSize;) {
            const uint32_t count = std::min(kCopySliceSize, entry.realSize - position);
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
                 && CompressSlice(slice.data(), count, level, packed, entry.blocks);
            checksum = Adler32(checksum, slice.data(), count);
            position += count;
        }
        entry.storedSize = static_cast<uint32_t>(packed.size());
        ok = ok && ChooseSlot(entry.storedSize, freeIndex, entry.offset)
             && WriteAt(packed.data(), packed.size(), entry.offset);
    }
    ::close(in);
    if (!ok)
        return -1;
    entry.checksum = checksum;
    return CommitEntry(std::move(entry), freeIndex);
}

bool Archive::RemoveFile(int index)
{
    if (mode != FileMode::ReadWrite || index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    FileEntry& entry = entries[static_cast<size_t>(index)];
    // A free record is already on the free list; listing it twice would hand
    // its space to two records.
    if (!entry.IsInUse())
        return false;
    UnlinkEntry(index);
    FileEntry freed;
    freed.offset = entry.offset;
    freed.storedSize = entry.storedSize;
    entry = std::move(freed);
    freeList.push_back(index);
    ++generation;
    return true;
}

bool Archive::Compact()
{
    if (mode != FileMode::ReadWrite)
        return false;
    ++generation;
    std::vector<FileEntry> kept;
    kept.reserve(std::max(recordCapacity, entries.size()));
    std::vector<unsigned char> copy;
    uint64_t running = kHeaderSize;
    bool complete = true;
    size_t i = 0;
    for (; i < entries.size(); ++i) {
        FileEntry& entry = entries[i];
        if (!entry.IsInUse())
            continue;
        if (entry.offset != running) {
            // The whole record is read before any of it is written, so a
            // failed read leaves it intact where it was.
            copy.resize(entry.storedSize);
            complete = ReadAt(copy.data(), entry.storedSize, entry.offset)
                       && WriteAt(copy.data(), entry.storedSize, running);
            if (!complete)
                break;
            uint32_t blockOffset = static_cast<uint32_t>(running);
            for (BlockEntry& block : entry.blocks) {
                block.offset = blockOffset;
                blockOffset += block.compressedSize;
            }
            entry.offset = static_cast<uint32_t>(running);
        }
        running += entry.storedSize;
        kept.push_back(std::move(entry));
    }
    // Stopped early: the records not reached stay as they were.
    for (; i < entries.size(); ++i)
        kept.push_back(std::move(entries[i]));
    entries = std::move(kept);
    freeList.clear();
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!entries[k].IsInUse())
            freeList.push_back(static_cast<int>(k));
    }
    BuildBuckets();
    return complete;
}

bool Archive::WriteTables()
{
    const uint64_t tableOffset = DataEnd();
    if (tableOffset > kMaxOffset)
        return false;
    BinaryWriter tables(4096);
    std::vector<uint32_t> firstBlocks(entries.size());
    std::vector<uint32_t> nameOffsets(entries.size());
    uint32_t blockCount = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        firstBlocks[i] = blockCount;
        for (const BlockEntry& block : entries[i].blocks) {
            tables.WriteUInt32(block.offset);
            tables.WriteUInt32(block.compressedSize);
            tables.WriteUInt32(block.realSize);
        }
        blockCount += entries[i].GetBlockCount();
    }
    uint32_t nameAreaSize = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        nameOffsets[i] = nameAreaSize;
        const std::string& name = entries[i].name;
        if (name.empty())
            continue;
        tables.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
        tables.WriteUInt8(0);
        nameAreaSize += static_cast<uint32_t>(name.size()) + 1;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& entry = entries[i];
        tables.WriteUInt32(entry.flags);
        tables.WriteUInt32(entry.offset);
        tables.WriteUInt32(entry.storedSize);
        tables.WriteUInt32(entry.realSize);
        tables.WriteUInt32(entry.checksum);
        tables.WriteUInt32(entry.timeLow);
        tables.WriteUInt32(entry.timeHigh);
        tables.WriteUInt32(entry.GetBlockCount());
        tables.WriteUInt32(firstBlocks[i]);
        tables.WriteUInt32(entry.GetNameLength());
        tables.WriteUInt32(nameOffsets[i]);
    }

    BinaryWriter header(kHeaderSize);
    header.WriteBytes("ARC", 4);
    header.WriteUInt32(kVersion);
    header.WriteUInt32(static_cast<uint32_t>(entries.size()));
    header.WriteUInt32(blockCount);
    header.WriteUInt32(blockCount * kBlockEntrySize);
    header.WriteUInt32(nameAreaSize);
    header.WriteUInt32(static_cast<uint32_t>(tableOffset));
    const std::vector<unsigned char> padding(kHeaderSize - header.GetSize(), 0);
    header.WriteBytes(padding.data(), static_cast<uint32_t>(padding.size()));

    if (!tables.IsValid() || !header.IsValid()
        || tableOffset + tables.GetSize() > kMaxOffset)
        return false;
    return WriteAt(tables.GetBuffer(), tables.GetSize(), tableOffset)
           && ::ftruncate(handle, static_cast<off_t>(tableOffset + tables.GetSize())) == 0
           && WriteAt(header.GetBuffer(), header.GetSize(), 0);
}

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
        for (int index = head; index != -1 && chain < entries.size();
             index = entries[static_cast<size_t>(index)].next)
            ++chain;
        if (chain > 0)
            ++usedBuckets;
        stats.longestChain = std::max(stats.longestChain, chain);
    }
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
