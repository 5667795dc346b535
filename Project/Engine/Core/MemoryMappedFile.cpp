/*
 * Opens a file read-only and hands out shared mappings of parts of it. Each mapping is recorded by
 * its true start address with its length, because munmap needs both while the caller holds only an
 * address inside it. The mutex guards that record alone; opening and closing are not synchronised
 * with mapping.
 */
#include "Engine/Core/MemoryMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GAME {

MemoryMappedFile::MemoryMappedFile() = default;

MemoryMappedFile::~MemoryMappedFile()
{
    Close();
}

unsigned MemoryMappedFile::GetAllocationGranularity()
{
    static const unsigned granularity = []() {
        long page = ::sysconf(_SC_PAGESIZE);
        return (page > 65536) ? static_cast<unsigned>(page) : 65536u;
    }();
    return granularity;
}

bool MemoryMappedFile::Open(const std::string& path)
{
    // Drops the previous file first, so a failed open leaves the object closed.
    Close();
    int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat info;
    // Only a regular file can be mapped, an empty one not at all, and the
    // length must fit its 32-bit field.
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0
        || static_cast<uint64_t>(info.st_size) > 0xFFFFFFFFull) {
        ::close(handle);
        return false;
    }
    fd = handle;
    length = static_cast<unsigned>(info.st_size);
    return true;
}

void MemoryMappedFile::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    length = 0;
}

const void* MemoryMappedFile::MapView(unsigned offset, unsigned size)
{
    if (fd < 0 || offset >= length)
        return nullptr;
    // Summed in 64 bits so that a large offset plus size cannot wrap and pass the check below.
    const uint64_t end = size == 0 ? length : static_cast<uint64_t>(offset) + size;
    // Bytes past the end of the file are not backed; touching them would
    // fault, so such a view is refused.
    if (end > length)
        return nullptr;
    const unsigned granularity = GetAllocationGranularity();
    // mmap needs an aligned file offset. With 64 KiB granularity, offset 70000 and size 100 give a
    // lead of 4464: the mapping starts at 65536, spans 4564 bytes, and the caller gets its start
    // plus 4464.
    const unsigned lead = offset % granularity;
    const size_t viewLength = static_cast<size_t>(end - offset) + lead;
    void* view = ::mmap(nullptr, viewLength, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset - lead));
    if (view == MAP_FAILED)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(viewsMutex);
        views[view] = viewLength;
    }
    return static_cast<const char*>(view) + lead;
}

void MemoryMappedFile::UnmapView(const void* address, unsigned offset)
{
    if (address == nullptr)
        return;
    // Takes the same lead off again, so the offset must be the one given to MapView.
    const void* view = static_cast<const char*>(address) - offset % GetAllocationGranularity();
    size_t viewLength = 0;
    {
        std::lock_guard<std::mutex> guard(viewsMutex);
        auto found = views.find(view);
        if (found == views.end())
            return;
        viewLength = found->second;
        views.erase(found);
    }
    ::munmap(const_cast<void*>(view), viewLength);
}

} // namespace GAME
