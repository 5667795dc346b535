#pragma once

#include <cstdint>
#include <string>

#include "Engine/Files/FileStream.h"

namespace GAME {

// A file of a folder source read whole into one page-aligned buffer, a chunk
// per ReadNext. Each chunk is read with a plain positioned read when it is
// started; the next ReadNext collects its result, so callers poll exactly as
// they would an asynchronous read (ReadPending never occurs).
class FileStreamDirectory : public FileStream
{
public:
    explicit FileStreamDirectory(FileSource* source);
    ~FileStreamDirectory() override;

    FileStreamDirectory(const FileStreamDirectory&) = delete;
    FileStreamDirectory& operator=(const FileStreamDirectory&) = delete;

    // False when the path is no regular file below 4 GiB or the buffer
    // cannot be had.
    bool Open(const std::string& path);

    FileSource* GetSource() const override { return source; }
    uint32_t GetLength() const override { return fileSize; }
    // A chunk is chunkSize rounded up to whole pages (at least one page), no
    // more than the buffer room left.
    int ReadNext(uint32_t chunkSize) override;
    uint32_t GetBytesRead() const override { return bytesRead; }
    const unsigned char* GetBuffer() const override { return buffer; }

private:
    enum class Outcome { Transferred, EndOfFile, Error };

    void Close();

    FileSource* source;
    int handle = -1;
    uint32_t fileSize = 0;
    unsigned char* buffer = nullptr;
    size_t bufferSize = 0; // the file size rounded up to whole pages
    uint32_t pageSize = 4096;
    uint32_t bytesRead = 0;
    bool idle = true; // no chunk waiting to be collected
    Outcome outcome = Outcome::Transferred;
    uint32_t transferred = 0;
};

} // namespace GAME
