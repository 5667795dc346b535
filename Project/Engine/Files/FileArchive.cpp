#include "Engine/Files/FileArchive.h"

#include <new>

#include "Engine/Files/FileSourceArchive.h"

namespace GAME {

FileArchive::FileArchive(FileSourceArchive* owner, const Archive::FileEntry& fileEntry, int fileIndex)
    : source(owner), entry(fileEntry), index(fileIndex)
{
    // The block cache is sized on first use: whole-file locks expand straight
    // into the file's buffer and never need it.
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
