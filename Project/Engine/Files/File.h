#pragma once

#include <cstdint>

namespace GAME {

class FileSource;

// How a file is opened. Values other than these open nothing useful.
enum class FileMode : int { Read = 0, Write = 1 };

// A 64-bit count of 100-nanosecond intervals since 1 January 1601, as two
// words. Folder files report their last-write time, archive files the time
// stored in their record.
struct FileTime
{
    uint32_t low = 0;
    uint32_t high = 0;

    uint64_t GetCount() const { return (static_cast<uint64_t>(high) << 32) | low; }
    static FileTime FromCount(uint64_t count)
    {
        return FileTime{static_cast<uint32_t>(count), static_cast<uint32_t>(count >> 32)};
    }
};

// An open file. Its bytes are handed out in memory by Lock and stay valid
// until Unlock (or until the file is closed).
class File
{
public:
    virtual ~File();

    // The source that opened the file; closing goes back through it.
    virtual FileSource* GetSource() const = 0;
    // length bytes starting at offset, or null.
    virtual const unsigned char* Lock(uint32_t offset, uint32_t length) = 0;
    // The whole file.
    virtual const unsigned char* Lock() = 0;
    virtual void Unlock() = 0;
    // True when every byte was written.
    virtual bool Write(uint32_t offset, const void* data, uint32_t length) = 0;
    virtual uint32_t GetLength() const = 0;
};

} // namespace GAME
