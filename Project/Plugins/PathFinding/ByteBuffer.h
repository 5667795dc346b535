#pragma once

// Little-endian writing into a growing buffer and bounded reading from a fixed
// one. The reader never reads past its end: once a read does not fit it fails
// and every later read fails too.

#include <cstdint>
#include <cstring>
#include <string>

namespace GAME::PathModule {

class ByteWriter
{
public:
    void Bytes(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
    void U8(uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            U8(static_cast<uint8_t>(value >> shift));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    const std::string& Data() const { return bytes; }

private:
    std::string bytes;
};

class ByteReader
{
public:
    ByteReader(const char* data, size_t size) : data(data), size(data ? size : 0) {}

    bool Ok() const { return ok; }
    bool AtEnd() const { return ok && offset == size; }
    size_t Remaining() const { return ok ? size - offset : 0; }

    bool Bytes(void* out, size_t count)
    {
        if (!ok || count > size - offset)
            return ok = false;
        std::memcpy(out, data + offset, count);
        offset += count;
        return true;
    }
    uint8_t U8()
    {
        uint8_t value = 0;
        Bytes(&value, 1);
        return value;
    }
    uint32_t U32()
    {
        unsigned char raw[4] = {};
        if (!Bytes(raw, 4))
            return 0;
        return raw[0] | (raw[1] << 8) | (raw[2] << 16) | (static_cast<uint32_t>(raw[3]) << 24);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A count of records of `recordSize` bytes each that must fit what is left.
    uint32_t Count(size_t recordSize)
    {
        const uint32_t count = U32();
        if (ok && recordSize != 0 && count > Remaining() / recordSize)
            ok = false;
        return ok ? count : 0;
    }
    void Fail() { ok = false; }

private:
    const char* data;
    size_t size;
    size_t offset = 0;
    bool ok = true;
};

} // namespace GAME::PathModule
