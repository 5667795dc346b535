#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStream.h"

namespace GAME {

// The writing property stream. Everything is gathered in memory; only
// Shutdown puts it on disk, with one write.
class IOStreamWrite : public IOStream
{
public:
    static constexpr uint32_t kInitialCapacity = 1024;

    // Types 0 and 1: a growing memory buffer, written to the file at Shutdown
    // (type 0: the current folder + '/' + path; type 1: path). Type 2: path is
    // the caller's writable buffer of `capacity` bytes; the stream writes into
    // it and moves to a buffer of its own if it outgrows it (see
    // GetFileBuffer).
    IOStreamWrite(const char* path, IOStreamType type, int capacity);
    ~IOStreamWrite() override;

    void StreamPropertyEx(const std::string& key, std::vector<unsigned>& value) override;
    void StreamPropertyEx(const std::string& key, UniqueId& value) override;
    void StreamPropertyEx(const std::string& key, WorldCoords& value) override;
    void StreamPropertyEx(const std::string& key, Coords& value) override;
    void StreamPropertyEx(const std::string& key, Name& value) override;
    void StreamPropertyEx(const std::string& key, std::u16string& value) override;
    void StreamPropertyEx(const std::string& key, bool& value) override;
    void StreamPropertyEx(const std::string& key, unsigned& value) override;
    void StreamPropertyEx(const std::string& key, std::string& value) override;
    void StreamPropertyEx(const std::string& key, float& value) override;
    void StreamPropertyEx(const std::string& key, int& value) override;

    bool IsReading() override { return false; }
    // Types 0 and 1: writes the whole stream to its file ("wb"); 1 when every
    // byte reached the file, 0 when the file could not be opened or written
    // or the stream lost bytes in memory (then nothing is written). Type 2:
    // 0, the caller owns the buffer.
    int Shutdown() override;
    int IsValid() const override { return 1; }
    void BeginBlock() override;
    void EndBlock() override;
    bool HandlePropertyTag(const std::string& key) override;
    // The write position back to 0; the written length stays.
    void Rewind() override;

    const uint8_t* GetFileBuffer() const { return writer->GetBuffer(); }
    uint32_t GetFileLength() const { return writer->GetSize(); }
    // False when the memory buffer could not grow and bytes were lost.
    bool IsComplete() const { return writer->IsValid(); }

protected:
    // The path as given (types 0 and 1).
    const std::string& GetPath() const { return path; }

private:
    std::string path;
    std::unique_ptr<BinaryWriter> writer;
};

} // namespace GAME
