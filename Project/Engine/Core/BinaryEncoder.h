#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace GAME {

struct Vec3;
struct Coords;
class UniqueId;
class BinaryWriter;
class ChunkedBinaryWriter;
class BinaryWriteCursor;

// The value encodings every writer shares, written once: integers
// little-endian, floats IEEE single, bools 32-bit 0/1, strings a u32 byte
// count then the bytes, wide strings a u32 count of UTF-16 units then the
// units; no terminators, no padding.
//
// `Sink` derives from BinaryEncoder<Sink> and supplies Write(bytes, n) for raw
// bytes, Fail() for a value too long to encode, and PutFast(value) for a
// little-endian u16 or u32 it can store directly (false when it cannot).
// Stores a u32 little-endian at p (4 bytes).
inline void StoreUInt32LE(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// The fixed-width values are inline, always: a writer with room takes them
// without a call (see the sinks' Write), and a slow part the compiler split
// off would take the writer along and keep it out of registers.
template <typename Sink>
class BinaryEncoder {
public:
    [[gnu::always_inline]] void WriteUInt8(uint8_t value)
    {
        if (!Self().PutFast(value))
            Self().Write(&value, 1);
    }
    [[gnu::always_inline]] void WriteUInt16(uint16_t value)
    {
        if (Self().PutFast(value))
            return;
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Self().Write(bytes, 2);
    }
    [[gnu::always_inline]] void WriteUInt32(uint32_t value)
    {
        if (Self().PutFast(value))
            return;
        uint8_t bytes[4];
        StoreUInt32LE(bytes, value);
        Self().Write(bytes, 4);
    }
    [[gnu::always_inline]] void WriteInt8(int8_t value) { WriteUInt8(static_cast<uint8_t>(value)); }
    [[gnu::always_inline]] void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
    [[gnu::always_inline]] void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    [[gnu::always_inline]] void WriteFloat(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }
    [[gnu::always_inline]] void WriteBool(bool value) { WriteUInt32(value ? 1u : 0u); }
    void WriteVec3(const Vec3& value);
    void WriteCoords(const Coords& value);     // xAxis, yAxis, zAxis, origin
    void WriteUniqueId(const UniqueId& value); // word 0 first
    void WriteString(const std::string& value);
    void WriteWideString(const std::u16string& value);

protected:
    BinaryEncoder() = default;
    ~BinaryEncoder() = default;

private:
    Sink& Self() { return static_cast<Sink&>(*this); }
};

// Defined and instantiated in BinaryEncoder.cpp for these writers only.
extern template class BinaryEncoder<BinaryWriter>;
extern template class BinaryEncoder<ChunkedBinaryWriter>;
extern template class BinaryEncoder<BinaryWriteCursor>;

} // namespace GAME
