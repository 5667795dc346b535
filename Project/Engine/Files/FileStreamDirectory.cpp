/*
 * Reads a regular file into one page-aligned buffer, a chunk per call. Open sizes and allocates
 * the buffer and resets the progress; each ReadNext then first adds the previous chunk's bytes to
 * the count and reads the next chunk behind them. The bytes of a chunk therefore count only from
 * the following call on, and Done or Failed is reported one call after the read that met it.
 */
#include "Engine/Files/FileStreamDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace GAME {

FileStreamDirectory::FileStreamDirectory(FileSource* owner) : source(owner)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0)
        pageSize = static_cast<uint32_t>(page);
}

FileStreamDirectory::~FileStreamDirectory()
{
    Close();
}

void FileStreamDirectory::Close()
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
    std::free(buffer);
    buffer = nullptr;
    bufferSize = 0;
}

bool FileStreamDirectory::Open(const std::string& path)
{
    Close();
    handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFLL) {
        Close();
        return false;
    }
    fileSize = static_cast<uint32_t>(info.st_size);
    // aligned_alloc wants a size that is a multiple of the alignment: with 4096-byte pages a
    // 5000-byte file gets 8192 bytes. An empty file gets no buffer.
    bufferSize = (static_cast<size_t>(fileSize) + pageSize - 1) / pageSize * pageSize;
    if (bufferSize > 0) {
        buffer = static_cast<unsigned char*>(std::aligned_alloc(pageSize, bufferSize));
        if (buffer == nullptr) {
            Close();
            return false;
        }
    }
    bytesRead = 0;
    idle = true;
    return true;
}

int FileStreamDirectory::ReadNext(uint32_t chunkSize)
{
    // An end or error outcome leaves idle false, so every further call repeats the same answer.
    if (!idle) {
        if (outcome == Outcome::EndOfFile)
            return Done;
        if (outcome == Outcome::Error)
            return Failed;
        bytesRead += transferred;
        idle = true;
    }

    const size_t pages = std::max<size_t>(1, (static_cast<size_t>(chunkSize) + pageSize - 1) / pageSize);
    const size_t chunk = std::min(pages * pageSize, bufferSize - bytesRead);
    if (bytesRead >= fileSize)
        return Done;
    if (handle < 0)
        return Failed;

    size_t total = 0;
    outcome = Outcome::Transferred;
    // pread may return fewer bytes than asked, so the loop goes on until the chunk is full or the
    // file ends.
    while (total < chunk) {
        const ssize_t got = ::pread(handle, buffer + bytesRead + total, chunk - total,
                                    static_cast<off_t>(bytesRead + total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            outcome = Outcome::Error;
            break;
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    if (outcome == Outcome::Transferred && total == 0)
        outcome = Outcome::EndOfFile;
    transferred = static_cast<uint32_t>(total);
    idle = false;
    return ReadStarted;
}

} // namespace GAME
