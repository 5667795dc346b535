/*
 * Collects output in memory as a list of equal-sized blocks, so growth adds a block and never
 * moves bytes already written. Write appends at the position through CopyInto, which EndChunk also
 * uses to fill in a length reserved earlier by BeginChunk. GetBytes and WriteToPath both read the
 * result through WriteBlocks. A failure is sticky: later writes do nothing.
 */
#include "Engine/Core/ChunkedBinaryWriter.h"

#include "Engine/Core/BinaryWriter.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace GAME {

ChunkedBinaryWriter::ChunkedBinaryWriter(uint32_t size)
    : blockSize(size), failed(size == 0)
{
}

ChunkedBinaryWriter::~ChunkedBinaryWriter() = default;

void ChunkedBinaryWriter::Write(const void* bytes, uint32_t n)
{
    if (failed || n == 0) {
        return;
    }
    const uint64_t end = static_cast<uint64_t>(position) + n;
    if (end > UINT32_MAX) {
        failed = true;
        return;
    }
    // Rounds up: with 16-byte blocks, an end of 20 needs (20 + 15) / 16 = 2.
    const uint64_t blocksNeeded = (end + blockSize - 1) / blockSize;
    // Every block exists before copying starts, so a failed allocation leaves the position
    // unchanged.
    while (blocks.size() < blocksNeeded) {
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize]);
        if (!block) {
            failed = true;
            return;
        }
        blocks.push_back(std::move(block));
    }
    CopyInto(position, static_cast<const uint8_t*>(bytes), n);
    position = static_cast<uint32_t>(end);
}

void ChunkedBinaryWriter::CopyInto(uint32_t offset, const uint8_t* bytes, uint32_t n)
{
    while (n != 0) {
        const uint32_t inBlock = offset % blockSize;
        // With 16-byte blocks, 10 bytes at offset 10 split into 6 and 4.
        const uint32_t slice = std::min(n, blockSize - inBlock);
        std::memcpy(blocks[offset / blockSize].get() + inBlock, bytes, slice);
        offset += slice;
        bytes += slice;
        n -= slice;
    }
}

void ChunkedBinaryWriter::BeginChunk(uint32_t id)
{
    WriteUInt32(id);
    openChunks.push_back(position);
    WriteUInt32(0);
}

bool ChunkedBinaryWriter::EndChunk()
{
    if (openChunks.empty()) {
        failed = true;
        return false;
    }
    const uint32_t lengthWord = openChunks.back();
    // Popped even after a failure, keeping begin and end calls paired.
    openChunks.pop_back();
    if (failed) {
        return false;
    }
    uint8_t bytes[4];
    StoreUInt32LE(bytes, position - lengthWord - 4);
    // The length word may straddle two blocks; the position stays at the end.
    CopyInto(lengthWord, bytes, 4);
    return true;
}

std::vector<uint8_t> ChunkedBinaryWriter::GetBytes() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(position);
    WriteBlocks([&bytes](uint32_t, const void* slice, uint32_t length) {
        const uint8_t* p = static_cast<const uint8_t*>(slice);
        bytes.insert(bytes.end(), p, p + length);
        return true;
    });
    return bytes;
}

bool ChunkedBinaryWriter::WriteBlocks(const PositionedWrite& write) const
{
    if (failed) {
        return false;
    }
    for (size_t k = 0; k < blocks.size(); ++k) {
        const uint64_t offset = static_cast<uint64_t>(k) * blockSize;
        if (offset >= position) {
            break;
        }
        // The last block may be partly filled.
        const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(blockSize, position - offset));
        if (!write(static_cast<uint32_t>(offset), blocks[k].get(), length)) {
            return false;
        }
    }
    return true;
}

bool ChunkedBinaryWriter::WriteToPath(const std::string& path) const
{
    if (failed) {
        return false;
    }
    BinaryWriter file(path);
    if (!file.IsFileMode()) {
        return false;
    }
    const bool written = WriteBlocks([&file](uint32_t offset, const void* bytes, uint32_t length) {
        file.SetPosition(offset);
        file.WriteBytes(bytes, length);
        return file.IsValid();
    });
    // Close runs first, so it happens even when a block failed.
    return file.Close() && written;
}

} // namespace GAME
