/*
 * Reads little-endian values from a byte block through a moving cursor. The block is either
 * borrowed from the caller or held in owned, and data points to it in both cases. A read that does
 * not fit returns a default value or false, and the failed flag records the error, so a caller can
 * read several values and check once. ReadString is the exception: it can refuse a length without
 * setting the flag.
 */
#include "Engine/Core/BinaryReader.h"

#include "Engine/Math/Coords.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Core/Utility.h"
#include "Engine/Math/Vec3.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

namespace GAME {

namespace {

uint16_t LoadUInt16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

BinaryReader::BinaryReader() = default;

// Borrows the block without copying it, so the block must outlive the reader. Null with size 0 is
// accepted as an empty block.
BinaryReader::BinaryReader(const void* block, uint32_t blockSize)
{
    if (block == nullptr && blockSize != 0) {
        failed = true;
        return;
    }
    Attach(static_cast<const uint8_t*>(block), blockSize);
}

BinaryReader::BinaryReader(std::vector<uint8_t> bytes)
{
    // Size and position are 32-bit, so a larger vector could not be addressed in full.
    if (bytes.size() > UINT32_MAX) {
        failed = true;
        return;
    }
    owned = std::move(bytes);
    Attach(owned.data(), static_cast<uint32_t>(owned.size()));
}

BinaryReader::BinaryReader(const std::string& path)
{
    if (!ReadWholeFile(path, owned)) {
        failed = true;
        return;
    }
    Attach(owned.data(), static_cast<uint32_t>(owned.size()));
}

BinaryReader::~BinaryReader() = default;

BinaryReader::BinaryReader(BinaryReader&& other) noexcept
{
    *this = std::move(other);
}

BinaryReader& BinaryReader::operator=(BinaryReader&& other) noexcept
{
    if (this != &other) {
        // Moving a vector keeps its heap block, so a pointer into it stays valid.
        owned = std::move(other.owned);
        data = other.data;
        size = other.size;
        position = other.position;
        failed = other.failed;
        // Keeps the source from pointing into a block that this reader now owns. The self-check
        // above matters because this would otherwise wipe the reader itself.
        other.Reset();
    }
    return *this;
}

void BinaryReader::Attach(const uint8_t* block, uint32_t blockSize)
{
    // An empty vector may give a null pointer. The read methods take null from Take as failure, so
    // an empty block gets a real address instead.
    data = block != nullptr ? block : kNoBytes;
    size = block != nullptr ? blockSize : 0;
    position = 0;
}

void BinaryReader::Reset()
{
    owned.clear();
    data = kNoBytes;
    size = 0;
    position = 0;
    failed = false;
}

bool BinaryReader::SetPosition(uint32_t offset)
{
    // An offset equal to size is valid and means the end: in a 10-byte block 10 is accepted and 11
    // fails. A reader that has already failed refuses every move.
    if (failed || offset > size) {
        failed = true;
        return false;
    }
    position = offset;
    return true;
}

bool BinaryReader::Skip(uint32_t n)
{
    return Take(n) != nullptr;
}

Vec3 BinaryReader::ReadVec3()
{
    const uint8_t* p = Take(12);
    if (p == nullptr) {
        return Vec3();
    }
    return Vec3(std::bit_cast<float>(LoadUInt32(p)), std::bit_cast<float>(LoadUInt32(p + 4)),
                std::bit_cast<float>(LoadUInt32(p + 8)));
}

Coords BinaryReader::ReadCoords()
{
    // All 48 bytes or none, so a short block never yields half a frame.
    if (!CanRead(48)) {
        failed = true;
        return Coords();
    }
    const Vec3 xAxis = ReadVec3();
    const Vec3 yAxis = ReadVec3();
    const Vec3 zAxis = ReadVec3();
    const Vec3 origin = ReadVec3();
    return Coords(xAxis, yAxis, zAxis, origin);
}

UniqueId BinaryReader::ReadUniqueId()
{
    const uint8_t* p = Take(16);
    if (p == nullptr) {
        return UniqueId();
    }
    return UniqueId(LoadUInt32(p), LoadUInt32(p + 4), LoadUInt32(p + 8), LoadUInt32(p + 12));
}

bool BinaryReader::ReadBytes(void* dest, uint32_t n)
{
    const uint8_t* p = Take(n);
    if (p == nullptr) {
        // Clears the destination on failure so that the caller does not go on with stale bytes.
        if (dest != nullptr && n != 0) {
            std::memset(dest, 0, n);
        }
        return false;
    }
    // memcpy must not be given a null pointer even for zero bytes, and dest may be null when n is
    // 0.
    if (n != 0) {
        std::memcpy(dest, p, n);
    }
    return true;
}

// On refusal out keeps its old content, whereas ReadWideString clears it first.
bool BinaryReader::ReadString(std::string& out)
{
    const uint32_t length = ReadUInt32();
    if (failed)
        return false;
    // Refused without failing the reader: the cursor stays just past the
    // length word and the caller decides whether the data can go on.
    if (length > kMaxStringLength || length > GetRemaining())
        return false;
    out.assign(reinterpret_cast<const char*>(data + position), length);
    position += length;
    return true;
}

bool BinaryReader::ReadWideString(std::u16string& out)
{
    out.clear();
    const uint32_t length = ReadUInt32();
    // The doubling is done in 64 bits because 0x80000001 units would wrap to 2 bytes in 32 bits
    // and pass the check. Here a bad length does fail the reader.
    if (failed || length > kMaxStringLength || static_cast<uint64_t>(length) * 2 > GetRemaining()) {
        failed = true;
        return false;
    }
    out.resize(length);
    const uint8_t* p = data + position;
    for (uint32_t i = 0; i < length; ++i) {
        out[i] = static_cast<char16_t>(LoadUInt16(p + 2 * i));
    }
    position += length * 2;
    return true;
}

// Splits off the next n bytes as a reader of their own and moves this cursor past them. The result
// borrows the same block, so it must not outlive the storage behind this reader.
BinaryReader BinaryReader::ReadSubReader(uint32_t n)
{
    const uint8_t* p = Take(n);
    if (p == nullptr) {
        BinaryReader empty;
        // The caller gets a reader that is already marked failed, not one that looks like a valid
        // empty block.
        empty.failed = true;
        return empty;
    }
    return BinaryReader(p, n);
}

} // namespace GAME
