#include "Engine/Files/FileArchive.h"

#include <algorithm>
#include <new>

#include "Engine/Files/FileSourceArchive.h"

namespace GAME {

FileArchive::FileArchive(FileSourceArchive* owner, const Archive::FileEntry& fileEntry, int fileIndex)
    : source(owner), entry(fileEntry), index(fileIndex)
{
    if (entry.IsCompressed()) {
        // Sized once so that reading never grows them: a block, or the whole
        // file when smaller, and never less than the largest block.
        uint32_t largestCompressed = 0;
        uint32_t largestExpanded = 0;
        for (const Archive::BlockEntry& block : entry.blocks) {
            largestCompressed = std::max(largestCompressed, block.compressedSize);
            largestExpanded = std::max(largestExpanded, block.realSize);
        }
        blocks.compressed.resize(
            std::max(std::min<uint32_t>(Archive::kBlockSize, entry.storedSize), largestCompressed));
        blocks.expanded.resize(
            std::max(std::min<uint32_t>(Archive::kBlockSize, entry.realSize), largestExpanded));
    }
}

FileArchive::~FileArchive() = default;

FileSource* FileArchive::GetSource() const
{
    return source;
}

const unsigned char* FileArchive::Lock(uint32_t offset, uint32_t length)
{
    const Archive* archive = source ? source->GetArchive() : nullptr;
    if (length == 0 || locked || archive == nullptr
        || static_cast<uint64_t>(offset) + length > entry.realSize)
        return nullptr;
    if (capacity < length) {
        std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[length]);
        if (!grown)
            return nullptr;
        buffer = std::move(grown);
        capacity = length;
    }
    // Bytes that failed to read or expand are never handed out as the file's.
    if (!archive->ReadFromFile(index, buffer.get(), offset, length, &blocks))
        return nullptr;
    locked = true;
    return buffer.get();
}

const unsigned char* FileArchive::Lock()
{
    return Lock(0, entry.realSize);
}

bool FileArchive::Write(uint32_t, const void*, uint32_t)
{
    return false;
}

} // namespace GAME
