#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace GAME {

// A regular file opened for reading and mapped read-only, view by view.
// A view stays valid until it is unmapped; closing the file (or destroying
// this object) leaves views already taken in place.
class MemoryMappedFile
{
public:
    MemoryMappedFile();
    virtual ~MemoryMappedFile();

    MemoryMappedFile(const MemoryMappedFile&) = delete;
    MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;

    // False for a missing, empty or non-regular file and for one of 4 GiB or
    // more, whose length would not fit; the object is then closed.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // The file's length in bytes; 0 when closed.
    unsigned GetLength() const { return length; }

    // Maps the bytes [offset, offset + size) and returns the address of the
    // byte at offset. The view begins at the offset rounded down to the
    // allocation granularity. A size of 0 maps to the end of the file. Null
    // when closed or when the range runs past the end of the file.
    const void* MapView(unsigned offset, unsigned size);
    // Unmaps the view that MapView returned for this offset; an address that
    // is not such a view is ignored.
    void UnmapView(const void* address, unsigned offset);

    // Views begin at multiples of this (64 KiB, or the page size if larger).
    static unsigned GetAllocationGranularity();

private:
    int fd = -1;
    unsigned length = 0;
    std::mutex viewsMutex;
    std::map<const void*, size_t> views; // view start -> mapped bytes
};

} // namespace GAME
