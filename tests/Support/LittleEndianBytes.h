#pragma once

// A byte builder that knows nothing of the engine: each call appends one value
// little-endian, in the width it names. Tests and seed writers spell expected
// wire bytes with it, field by field, so that what they pin does not go
// through the code under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GAME {

class LittleEndianBytes
{
public:
    using Bytes = std::vector<uint8_t>;

    LittleEndianBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    LittleEndianBytes& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
    LittleEndianBytes& Bool(bool value) { return U8(value ? 1 : 0); }
    LittleEndianBytes& U16(uint16_t value) { return Unsigned(value, 2); }
    LittleEndianBytes& I16(int16_t value) { return Unsigned(static_cast<uint16_t>(value), 2); }
    LittleEndianBytes& U32(uint32_t value) { return Unsigned(value, 4); }
    LittleEndianBytes& I32(int32_t value) { return Unsigned(static_cast<uint32_t>(value), 4); }
    LittleEndianBytes& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    // A u32 byte count, then the bytes.
    LittleEndianBytes& Counted(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A u32 count of 16-bit units, then the units.
    LittleEndianBytes& CountedWide(const std::u16string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char16_t unit : text)
            U16(static_cast<uint16_t>(unit));
        return *this;
    }
    LittleEndianBytes& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    LittleEndianBytes& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }

    const Bytes& Get() const { return bytes; }
    size_t Size() const { return bytes.size(); }

private:
    LittleEndianBytes& Unsigned(uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }

    Bytes bytes;
};

} // namespace GAME
