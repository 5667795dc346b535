#pragma once

#include "Engine/Core/BinaryEncoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace GAME {

// A little-endian writer into a chain of fixed-size memory blocks, for saves
// too large to grow as one buffer (worlds, regions, instance groups). Byte k of
// the stream lies in block k / blockSize at offset k % blockSize. Same
// encodings and chunk framing as BinaryWriter.
//
// When a block cannot be allocated the writer stops writing and reports
// IsValid() == false; what was written before stays.
class ChunkedBinaryWriter : public BinaryEncoder<ChunkedBinaryWriter> {
public:
    // Receives one slice of the stream: its offset from the start, its bytes
    // and their count; false when the slice could not be written.
    using PositionedWrite = std::function<bool(uint32_t offset, const void* bytes, uint32_t length)>;

    // The world's saves use 1 MB blocks.
    static constexpr uint32_t kDefaultBlockSize = 1048576;

    // A block size of 0 gives a writer that writes nothing.
    explicit ChunkedBinaryWriter(uint32_t blockSize = kDefaultBlockSize);
    virtual ~ChunkedBinaryWriter();

    ChunkedBinaryWriter(const ChunkedBinaryWriter&) = delete;
    ChunkedBinaryWriter& operator=(const ChunkedBinaryWriter&) = delete;

    bool IsValid() const { return !failed; }

    void Write(const void* bytes, uint32_t n);
    // Values always go through Write.
    template <typename T>
    bool PutFast(T)
    {
        return false;
    }

    // Writes the id and a placeholder length; EndChunk fills the length in.
    void BeginChunk(uint32_t id);
    // Closes the innermost open chunk; false (and the writer fails) when none
    // is open.
    bool EndChunk();
    size_t GetOpenChunkCount() const { return openChunks.size(); }

    // The number of bytes written, which is also where the next byte goes.
    uint32_t GetPosition() const { return position; }
    uint32_t GetSize() const { return position; }
    uint32_t GetBlockSize() const { return blockSize; }
    size_t GetBlockCount() const { return blocks.size(); }
    // A contiguous copy of the written bytes.
    std::vector<uint8_t> GetBytes() const;

    // Hands the stream to `write` block by block, each at its offset: whole
    // blocks, then the used part of the last one. False when the writer failed
    // or a slice could not be written; nothing is handed on without blocks.
    bool WriteBlocks(const PositionedWrite& write) const;
    // The same into an open file with a positioned write
    // (`file.Write(offset, bytes, length)`).
    template <typename FileType>
        requires requires(FileType& file, uint32_t offset, const void* bytes, uint32_t length) {
            file.Write(offset, bytes, length);
        }
    bool WriteToFile(FileType& file) const
    {
        return WriteBlocks([&file](uint32_t offset, const void* bytes, uint32_t length) {
            if constexpr (std::is_void_v<decltype(file.Write(offset, bytes, length))>) {
                file.Write(offset, bytes, length);
                return true;
            } else {
                return static_cast<bool>(file.Write(offset, bytes, length));
            }
        });
    }
    // The same into a file on disk, created or truncated; both '/' and '\'
    // separate folders, and missing folders are created.
    bool WriteToPath(const std::string& path) const;

private:
    friend class BinaryEncoder<ChunkedBinaryWriter>;
    void Fail() { failed = true; }
    // Copies bytes into the stream at an offset already covered by blocks.
    void CopyInto(uint32_t offset, const uint8_t* bytes, uint32_t n);

    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    uint32_t blockSize;
    uint32_t position = 0;
    bool failed = false;
    std::vector<uint32_t> openChunks; // length-word positions, innermost last
};

} // namespace GAME
