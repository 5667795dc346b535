#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GAME {

// Writes the bytes a packet is expected to have, value by value, little-endian, without the
// packet classes or the engine's buffers: what it builds is the yardstick they are held to.
class WorldPacketByteBuilder
{
public:
    WorldPacketByteBuilder& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    WorldPacketByteBuilder& I8(int8_t value) { return U8(static_cast<uint8_t>(value)); }
    WorldPacketByteBuilder& U16(uint16_t value)
    {
        U8(static_cast<uint8_t>(value & 0xFF));
        return U8(static_cast<uint8_t>(value >> 8));
    }
    WorldPacketByteBuilder& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            U8(static_cast<uint8_t>((value >> shift) & 0xFF));
        return *this;
    }
    WorldPacketByteBuilder& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    WorldPacketByteBuilder& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return U32(bits);
    }
    WorldPacketByteBuilder& Flag(bool value) { return U8(value ? 1 : 0); }
    // A u32 byte count, then the bytes.
    WorldPacketByteBuilder& Raw(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char c : text)
            U8(static_cast<uint8_t>(c));
        return *this;
    }
    // A u32 count of 16-bit units, then the units.
    WorldPacketByteBuilder& Wide(const std::u16string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char16_t unit : text)
            U16(static_cast<uint16_t>(unit));
        return *this;
    }
    WorldPacketByteBuilder& Append(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    const std::vector<uint8_t>& Payload() const { return bytes; }

    // The 16-byte header (size, type, host id in the low nibble of the flags, sequence,
    // two authentication words), then the payload.
    std::vector<uint8_t> Packet(uint8_t type, uint8_t hostId = 0, uint32_t sequence = 0) const
    {
        WorldPacketByteBuilder header;
        header.U16(static_cast<uint16_t>(16 + bytes.size()))
            .U8(type)
            .U8(static_cast<uint8_t>(hostId & 0x0F))
            .U32(sequence)
            .U32(0)
            .U32(0);
        header.Append(bytes);
        return header.bytes;
    }

private:
    std::vector<uint8_t> bytes;
};

} // namespace GAME
