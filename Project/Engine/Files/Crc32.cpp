/*
 * Computes a table-driven checksum one byte at a time, from a table built at compile time.
 */
#include "Engine/Files/Crc32.h"

#include <array>
#include <cstdint>

namespace GAME {
namespace {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        // Eight single-bit steps are folded into one entry: 128 shifts down to 1 in seven, and the
        // eighth gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

unsigned int Crc32(const unsigned char* data, int length)
{
    if (data == nullptr || length <= 0)
        return 0;
    uint32_t crc = 0;
    for (int i = 0; i < length; ++i)
        crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

} // namespace GAME
