#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// Writes ".fow" revealed-area files by hand: a check word (1, or the CRC of
// everything after it), width, height, the two scales and the cells column by
// column. Any field can lie, so that tests and fuzz seeds reach every refusal.
class FowWriter
{
public:
    FowWriter(uint32_t width, uint32_t height, float xScale, float yScale);

    // Cell (column, row) as the map holds it in memory (row 0 first).
    FowWriter& Cell(uint32_t column, uint32_t row, uint8_t value);
    // The check word becomes the CRC of the bytes after it.
    FowWriter& Checked(bool checked = true);
    // Writes this many cell bytes instead of width × height.
    FowWriter& CellCount(std::size_t count);

    std::vector<uint8_t> Write() const;

private:
    uint32_t width;
    uint32_t height;
    float xScale;
    float yScale;
    std::vector<uint8_t> cells; // rows in memory order
    bool checked = false;
    std::size_t cellCount;
};

} // namespace GAME
