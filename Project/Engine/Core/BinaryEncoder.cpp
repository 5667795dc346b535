/*
 * Encodes the composite values and strings as little-endian bytes and passes them to the sink's
 * Write.
 */
#include "Engine/Core/BinaryEncoder.h"

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Math/Coords.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Vec3.h"

#include <bit>
#include <vector>

namespace GAME {

template <typename Sink>
void BinaryEncoder<Sink>::WriteVec3(const Vec3& value)
{
    // The three floats are gathered first so that the sink gets one 12-byte write.
    uint8_t bytes[12];
    StoreUInt32LE(bytes, std::bit_cast<uint32_t>(value.x));
    StoreUInt32LE(bytes + 4, std::bit_cast<uint32_t>(value.y));
    StoreUInt32LE(bytes + 8, std::bit_cast<uint32_t>(value.z));
    Self().Write(bytes, 12);
}

template <typename Sink>
void BinaryEncoder<Sink>::WriteCoords(const Coords& value)
{
    WriteVec3(value.xAxis);
    WriteVec3(value.yAxis);
    WriteVec3(value.zAxis);
    WriteVec3(value.origin);
}

template <typename Sink>
void BinaryEncoder<Sink>::WriteUniqueId(const UniqueId& value)
{
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) {
        StoreUInt32LE(bytes + 4 * i, value.GetPart(i));
    }
    Self().Write(bytes, 16);
}

template <typename Sink>
void BinaryEncoder<Sink>::WriteString(const std::string& value)
{
    // Leaves room for the 4-byte count, so count and bytes together fit in 32 bits. Checked before
    // writing, so a refused string leaves no stray count behind.
    if (value.size() > UINT32_MAX - 4) {
        Self().Fail();
        return;
    }
    const uint32_t length = static_cast<uint32_t>(value.size());
    WriteUInt32(length);
    Self().Write(value.data(), length);
}

template <typename Sink>
void BinaryEncoder<Sink>::WriteWideString(const std::u16string& value)
{
    // The largest accepted length, 2147483645 units, takes 4294967290 bytes, and the count still
    // fits on top.
    if (value.size() > (UINT32_MAX - 4) / 2) {
        Self().Fail();
        return;
    }
    const uint32_t length = static_cast<uint32_t>(value.size());
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    for (uint32_t i = 0; i < length; ++i) {
        // Low byte first on any host: 0x20AC becomes AC 20.
        bytes[2 * i] = static_cast<uint8_t>(value[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(value[i] >> 8);
    }
    WriteUInt32(length);
    Self().Write(bytes.data(), length * 2);
}

// The template bodies are visible only here, so a new sink needs its own instantiation in this
// list.
template class BinaryEncoder<BinaryWriter>;
template class BinaryEncoder<ChunkedBinaryWriter>;
template class BinaryEncoder<BinaryWriteCursor>;

} // namespace GAME
