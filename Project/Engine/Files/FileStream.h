#pragma once

#include <cstdint>

namespace GAME {

class FileSource;

// A whole file read in chunks while the caller does other work: call ReadNext
// until it reports Done or Failed, then take the buffer.
class FileStream
{
public:
    // Results of ReadNext.
    enum ReadResult : int { ReadStarted = 0, ReadPending = 1, Done = 2, Failed = 3 };

    virtual ~FileStream();

    virtual FileSource* GetSource() const = 0;
    virtual uint32_t GetLength() const = 0;
    // Collects the previous chunk's result and starts the next chunk of about
    // chunkSize bytes.
    virtual int ReadNext(uint32_t chunkSize) = 0;
    virtual uint32_t GetBytesRead() const = 0;
    virtual const unsigned char* GetBuffer() const = 0;
};

} // namespace GAME
