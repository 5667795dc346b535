/*
 * Serves a disk file as read-only memory maps or as a buffered write stream, as the mode given to
 * Open decides. Reading keeps a descriptor and the size taken at opening, and each successful Lock
 * maps a new view from them. Views add up until Unlock or the destructor unmaps them together.
 */
#include "Engine/Files/FileDirectory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine/Core/MemoryMappedFile.h"
#include "Engine/Core/Utility.h"

namespace GAME {

FileDirectory::FileDirectory(FileSource* owner) : source(owner) {}

FileDirectory::~FileDirectory()
{
    if (writeFile != nullptr)
        std::fclose(writeFile);
    Unlock();
    if (handle >= 0)
        ::close(handle);
}

bool FileDirectory::Open(const std::string& filePath, FileMode openMode)
{
    path = filePath;
    mode = openMode;
    if (openMode == FileMode::Read) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info;
        // A folder opens on this system; it is no file to read.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFLL) {
            ::close(fd);
            return false;
        }
        handle = fd;
        size = static_cast<uint32_t>(info.st_size);
        // An empty file still opens, but Lock returns null for it, since mmap rejects a zero
        // length.
        mapped = size > 0;
        return true;
    }
    if (openMode == FileMode::Write) {
        CreateDirectoryPath(path);
        writeFile = std::fopen(path.c_str(), "wb");
        return writeFile != nullptr;
    }
    return true;
}

const unsigned char* FileDirectory::Lock(uint32_t offset, uint32_t length)
{
    if (!mapped || offset >= size)
        return nullptr;
    if (length == 0)
        length = size - offset;
    // Summed in 64 bits, so a large offset plus length cannot wrap past the check.
    if (static_cast<uint64_t>(offset) + length > size)
        return nullptr;
    const uint32_t granularity = MemoryMappedFile::GetAllocationGranularity();
    // mmap needs a page-aligned offset. With a granularity of 4096, offset 5000 and length 100 map
    // 1004 bytes from 4096, and the caller gets base + 904.
    const uint32_t within = offset % granularity;
    const size_t viewLength = static_cast<size_t>(length) + within;
    void* base = ::mmap(nullptr, viewLength, PROT_READ, MAP_SHARED, handle, static_cast<off_t>(offset - within));
    if (base == MAP_FAILED)
        return nullptr;
    // Keeps the aligned base, not the pointer handed out, because munmap needs it.
    views.push_back({base, viewLength});
    return static_cast<const unsigned char*>(base) + within;
}

const unsigned char* FileDirectory::Lock()
{
    return Lock(0, GetLength());
}

void FileDirectory::Unlock()
{
    for (const View& view : views)
        ::munmap(view.base, view.length);
    views.clear();
}

bool FileDirectory::Write(uint32_t offset, const void* data, uint32_t length)
{
    if (writeFile == nullptr || (data == nullptr && length > 0))
        return false;
    if (std::fseek(writeFile, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fwrite(data, 1, length, writeFile) == length;
}

} // namespace GAME
