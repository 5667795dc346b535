/*
 * Holds a grid's lattice, features and portals and writes them as one stream of little-endian
 * words and bytes. The constructor sizes both arrays from the cell counts, the setters fill them,
 * and Write frames the result of Contents according to the version. Overridden counts and lengths
 * change only the words written, not the arrays.
 */
#include "Writers/GridFileWriter.h"

namespace GAME {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& out, uint32_t id, const std::vector<uint8_t>& bytes)
{
    Put32(out, id);
    Put32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// The lattice has 2X + 1 by Y by 2Z + 1 points, and each cell has two feature bytes. A grid of 2 x
// 1 x 3 cells gets 5 * 1 * 7 = 35 lattice bytes and 12 feature bytes, all zero at first.
GridFileWriter::GridFileWriter(uint32_t x, uint32_t y, uint32_t z, std::string systemName)
    : cellsX(x), cellsY(y), cellsZ(z), system(std::move(systemName)),
      lattice(static_cast<size_t>(2 * x + 1) * y * (2 * z + 1), 0), features(static_cast<size_t>(2) * x * y * z, 0)
{
}

GridFileWriter& GridFileWriter::Lattice(uint32_t lx, uint32_t y, uint32_t lz, int8_t value)
{
    // The coordinates must lie within the ranges given in the header. In a 2 x 1 x 3 grid, point
    // (1, 0, 2) is at 1 * 7 + 2 = 9.
    lattice[(static_cast<size_t>(lx) * cellsY + y) * (2 * cellsZ + 1) + lz] = value;
    return *this;
}

GridFileWriter& GridFileWriter::Feature(uint32_t x, uint32_t y, uint32_t z, int8_t feature, int8_t rotation)
{
    const size_t at = 2 * ((static_cast<size_t>(x) * cellsY + y) * cellsZ + z);
    features[at] = feature;
    features[at + 1] = rotation;
    return *this;
}

GridFileWriter& GridFileWriter::Portal(const SavedPortal& portal)
{
    portals.push_back(portal);
    return *this;
}

std::vector<uint8_t> GridFileWriter::Contents() const
{
    std::vector<uint8_t> out;
    Put32(out, nameLength.value_or(static_cast<uint32_t>(system.size())));
    out.insert(out.end(), system.begin(), system.end());
    const std::vector<uint32_t> counts = writtenCounts.value_or(std::vector<uint32_t>{cellsX, cellsY, cellsZ});
    for (uint32_t count : counts)
        Put32(out, count);
    for (int8_t value : lattice)
        out.push_back(static_cast<uint8_t>(value));
    for (int8_t value : features)
        out.push_back(static_cast<uint8_t>(value));
    return out;
}

std::vector<uint8_t> GridFileWriter::Write() const
{
    std::vector<uint8_t> out;
    Put32(out, version);
    // Version 1 has no chunks to hold an extra chunk or portals, so both are left out even when
    // set.
    if (version == 1)
    {
        const std::vector<uint8_t> contents = Contents();
        out.insert(out.end(), contents.begin(), contents.end());
        return out;
    }
    // The extra chunk goes before the contents, so a reader has to step over it by its length to
    // reach them. Id 0 counts as set too.
    if (extraId)
        PutChunk(out, *extraId, extraBytes);
    PutChunk(out, 1, Contents());
    if (!portals.empty())
    {
        std::vector<uint8_t> chunk;
        Put32(chunk, static_cast<uint32_t>(portals.size()));
        for (const SavedPortal& portal : portals)
        {
            // A portal takes fifteen words, or 60 bytes, so two portals make a chunk of 4 + 120
            // bytes.
            for (uint32_t word : portal.id)
                Put32(chunk, word);
            for (uint32_t word : portal.connectedId)
                Put32(chunk, word);
            for (uint32_t word : portal.connectedRegion)
                Put32(chunk, word);
            Put32(chunk, portal.x);
            Put32(chunk, portal.y);
            Put32(chunk, portal.z);
        }
        PutChunk(out, 2, chunk);
    }
    return out;
}

} // namespace GAME
