/*
 * Collects a map's cells in memory by rows and writes them out by columns behind a 20-byte header.
 * The setters only record state and can be chained in any order; Write does the reordering and
 * fills in the check word.
 */
#include "Writers/FowWriter.h"

#include <cstring>

#include "Engine/Files/Crc32.h"

namespace GAME {

namespace {

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PutF32(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, bits);
}

} // namespace

// The class must declare `cells` before `cellCount`, since members are initialised in that order
// and the count is read from the filled vector.
FowWriter::FowWriter(uint32_t width, uint32_t height, float xScale, float yScale)
    : width(width), height(height), xScale(xScale), yScale(yScale),
      cells(static_cast<std::size_t>(width) * height, 255), cellCount(cells.size())
{
}

FowWriter& FowWriter::Cell(uint32_t column, uint32_t row, uint8_t value)
{
    if (column < width && row < height)
        cells[static_cast<std::size_t>(row) * width + column] = value;
    return *this;
}

FowWriter& FowWriter::Checked(bool value)
{
    checked = value;
    return *this;
}

FowWriter& FowWriter::CellCount(std::size_t count)
{
    cellCount = count;
    return *this;
}

std::vector<uint8_t> FowWriter::Write() const
{
    std::vector<uint8_t> bytes;
    PutU32(bytes, 1);
    PutU32(bytes, width);
    PutU32(bytes, height);
    PutF32(bytes, xScale);
    PutF32(bytes, yScale);
    // On disk column by column; a count past the map repeats fog.
    for (std::size_t index = 0; index < cellCount; ++index)
    {
        // In a map 3 wide and 2 high, index 3 is column 1, row 1, which is held at 1 * 3 + 1 = 4.
        // With height 0 there are no cells, and each byte asked for is 255.
        const std::size_t column = height != 0 ? index / height : 0;
        const std::size_t row = height != 0 ? index % height : 0;
        const std::size_t at = row * width + column;
        bytes.push_back(at < cells.size() ? cells[at] : 255);
    }
    if (checked)
    {
        // This has to come last, when the cells are in place; it skips the first four bytes
        // because the result overwrites them.
        const uint32_t crc = Crc32(bytes.data() + 4, static_cast<int>(bytes.size() - 4));
        for (int shift = 0; shift < 4; ++shift)
            bytes[static_cast<std::size_t>(shift)] = static_cast<uint8_t>(crc >> (8 * shift));
    }
    return bytes;
}

} // namespace GAME
