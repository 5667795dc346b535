#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

// Writes the stored form of impassable data with any contents, including
// flag counts that do not match the cell counts and cut-off data.
struct ImpassableWriter
{
    uint32_t tag = 116;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    std::vector<uint8_t> flags;
    std::vector<uint8_t> tok;
    std::array<std::vector<uint8_t>, 3> pathBuffers;
    std::array<std::vector<uint8_t>, 3> collisionBuffers;

    std::vector<uint8_t> Build() const;
};

} // namespace GAME
