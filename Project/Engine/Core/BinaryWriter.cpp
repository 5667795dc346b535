#include "Engine/Core/BinaryWriter.h"

#include "Engine/Core/Coords.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Core/Vec3.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <bit>
#include <cstdlib>
#include <cstring>

namespace GAME {

namespace {

void StoreUInt32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// Creates each folder on the way to the file; one that exists already or
// cannot be made is left to the open that follows.
void CreateFoldersFor(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            ::mkdir(path.substr(0, i).c_str(), 0777);
        }
    }
}

} // namespace

BinaryWriter::BinaryWriter(uint32_t initialCapacity)
    : mode(Mode::Memory), ownsBuffer(true)
{
    if (initialCapacity != 0) {
        buffer = static_cast<uint8_t*>(std::malloc(initialCapacity));
        if (buffer == nullptr) {
            failed = true;
            return;
        }
        capacity = initialCapacity;
    }
}

BinaryWriter::BinaryWriter(void* callerBuffer, uint32_t callerCapacity)
    : buffer(static_cast<uint8_t*>(callerBuffer)), ownsBuffer(false)
{
    if (callerBuffer != nullptr) {
        mode = Mode::Memory;
        capacity = callerCapacity;
    }
}

BinaryWriter::BinaryWriter(const std::string& path)
{
    std::string systemPath = path;
    for (char& c : systemPath) {
        if (c == '\\') {
            c = '/';
        }
    }
    CreateFoldersFor(systemPath);
    file = std::fopen(systemPath.c_str(), "wb");
    if (file != nullptr) {
        mode = Mode::File;
    }
}

BinaryWriter::~BinaryWriter()
{
    Close();
    if (ownsBuffer) {
        std::free(buffer);
    }
}

bool BinaryWriter::Close()
{
    if (mode == Mode::File && file != nullptr) {
        if (std::fflush(file) != 0 || std::ferror(file) != 0) {
            failed = true;
        }
        if (std::fclose(file) != 0) {
            failed = true;
        }
        file = nullptr;
    }
    return IsValid() && openChunks.empty();
}

bool BinaryWriter::Reserve(uint64_t end, uint32_t n)
{
    if (end <= capacity) {
        return true;
    }
    if (end > UINT32_MAX) {
        return false;
    }
    // Grow by ten times the write that overflowed, but always enough for it
    // (a position set far past the end needs more than that).
    uint64_t grown = static_cast<uint64_t>(capacity) + 10ull * n;
    if (grown < end) {
        grown = end;
    }
    if (grown > UINT32_MAX) {
        grown = UINT32_MAX;
    }
    uint8_t* larger = nullptr;
    if (ownsBuffer) {
        larger = static_cast<uint8_t*>(std::realloc(buffer, static_cast<size_t>(grown)));
    } else {
        // Never reallocate memory the caller owns: move to a buffer of our own.
        larger = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(grown)));
        if (larger != nullptr && size != 0) {
            std::memcpy(larger, buffer, size);
        }
    }
    if (larger == nullptr) {
        return false;
    }
    buffer = larger;
    ownsBuffer = true;
    capacity = static_cast<uint32_t>(grown);
    return true;
}

void BinaryWriter::Write(const void* bytes, uint32_t n)
{
    if (!IsValid()) {
        return;
    }
    const uint64_t end = static_cast<uint64_t>(position) + n;
    if (end > UINT32_MAX) {
        failed = true;
        return;
    }
    if (mode == Mode::File) {
        if (file == nullptr) {
            failed = true; // written after Close
            return;
        }
        if (n != 0 && std::fwrite(bytes, 1, n, file) != n) {
            failed = true;
            return;
        }
        position = static_cast<uint32_t>(end);
        if (position > size) {
            size = position;
        }
        return;
    }
    if (!Reserve(end, n)) {
        failed = true;
        return;
    }
    if (position > size) {
        // A gap left by SetPosition past the end reads as zeros.
        std::memset(buffer + size, 0, position - size);
    }
    if (n != 0) {
        std::memcpy(buffer + position, bytes, n);
    }
    position = static_cast<uint32_t>(end);
    if (position > size) {
        size = position;
    }
}

void BinaryWriter::WriteUInt8(uint8_t value)
{
    Write(&value, 1);
}

void BinaryWriter::WriteUInt16(uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(bytes, 2);
}

void BinaryWriter::WriteUInt32(uint32_t value)
{
    uint8_t bytes[4];
    StoreUInt32(bytes, value);
    Write(bytes, 4);
}

void BinaryWriter::WriteFloat(float value)
{
    WriteUInt32(std::bit_cast<uint32_t>(value));
}

void BinaryWriter::WriteVec3(const Vec3& value)
{
    uint8_t bytes[12];
    StoreUInt32(bytes, std::bit_cast<uint32_t>(value.x));
    StoreUInt32(bytes + 4, std::bit_cast<uint32_t>(value.y));
    StoreUInt32(bytes + 8, std::bit_cast<uint32_t>(value.z));
    Write(bytes, 12);
}

void BinaryWriter::WriteCoords(const Coords& value)
{
    WriteVec3(value.xAxis);
    WriteVec3(value.yAxis);
    WriteVec3(value.zAxis);
    WriteVec3(value.origin);
}

void BinaryWriter::WriteUniqueId(const UniqueId& value)
{
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) {
        StoreUInt32(bytes + 4 * i, value.GetPart(i));
    }
    Write(bytes, 16);
}

void BinaryWriter::WriteBytes(const void* bytes, uint32_t n)
{
    Write(bytes, n);
}

void BinaryWriter::WriteString(const std::string& value)
{
    if (value.size() > UINT32_MAX - 4) {
        failed = true;
        return;
    }
    const uint32_t length = static_cast<uint32_t>(value.size());
    WriteUInt32(length);
    Write(value.data(), length);
}

void BinaryWriter::WriteWideString(const std::u16string& value)
{
    if (value.size() > (UINT32_MAX - 4) / 2) {
        failed = true;
        return;
    }
    const uint32_t length = static_cast<uint32_t>(value.size());
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    for (uint32_t i = 0; i < length; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(value[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(value[i] >> 8);
    }
    WriteUInt32(length);
    Write(bytes.data(), length * 2);
}

bool BinaryWriter::SetPosition(uint32_t offset)
{
    if (mode == Mode::File) {
        if (file == nullptr || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
            failed = true;
            return false;
        }
        position = offset;
        return true;
    }
    if (mode == Mode::None) {
        return false;
    }
    position = offset;
    return true;
}

std::vector<uint8_t> BinaryWriter::GetBytes() const
{
    if (buffer == nullptr || size == 0) {
        return {};
    }
    return std::vector<uint8_t>(buffer, buffer + size);
}

void BinaryWriter::BeginChunk(uint32_t id)
{
    WriteUInt32(id);
    openChunks.push_back(GetPosition());
    WriteUInt32(0);
}

bool BinaryWriter::EndChunk()
{
    if (openChunks.empty()) {
        failed = true;
        return false;
    }
    const uint32_t lengthWord = openChunks.back();
    openChunks.pop_back();
    if (!IsValid()) {
        return false;
    }
    const uint32_t end = GetPosition();
    if (end < lengthWord + 4) {
        // The position was moved back into the chunk's header: no length fits.
        failed = true;
        return false;
    }
    SetPosition(lengthWord);
    WriteUInt32(end - lengthWord - 4);
    SetPosition(end);
    return IsValid();
}

} // namespace GAME
