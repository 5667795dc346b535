#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

// Writes grid data of any shape for tests: version 2 (framed chunks),
// version 1 (the contents unframed) or any other version word, with counts
// that may lie about the bytes that follow.
class GridFileWriter
{
public:
    struct SavedPortal
    {
        uint32_t id[4] = {0, 0, 0, 0};
        uint32_t connectedId[4] = {0, 0, 0, 0};
        uint32_t connectedRegion[4] = {0, 0, 0, 0};
        uint32_t x = 0, y = 0, z = 0;
    };

    GridFileWriter(uint32_t x, uint32_t y, uint32_t z, std::string system = std::string());

    // Lattice point (lx, y, lz); 0 .. 2X, 0 .. Y - 1, 0 .. 2Z.
    GridFileWriter& Lattice(uint32_t lx, uint32_t y, uint32_t lz, int8_t value);
    GridFileWriter& Feature(uint32_t x, uint32_t y, uint32_t z, int8_t feature, int8_t rotation);
    GridFileWriter& Portal(const SavedPortal& portal);

    GridFileWriter& Version(uint32_t value)
    {
        version = value;
        return *this;
    }
    // Counts written in place of the real ones (the bytes still follow the
    // real sizes).
    GridFileWriter& Counts(uint32_t x, uint32_t y, uint32_t z)
    {
        writtenCounts = {x, y, z};
        return *this;
    }
    // A name length word in place of the name's.
    GridFileWriter& NameLength(uint32_t length)
    {
        nameLength = length;
        return *this;
    }
    // An extra chunk of another id, which readers skip.
    GridFileWriter& ExtraChunk(uint32_t id, std::vector<uint8_t> bytes)
    {
        extraId = id;
        extraBytes = std::move(bytes);
        return *this;
    }

    std::vector<uint8_t> Write() const;

private:
    std::vector<uint8_t> Contents() const;

    uint32_t cellsX, cellsY, cellsZ;
    std::string system;
    std::vector<int8_t> lattice;            // x outermost, then y, then z
    std::vector<int8_t> features;           // pairs, same order
    std::vector<SavedPortal> portals;
    uint32_t version = 2;
    std::optional<std::vector<uint32_t>> writtenCounts;
    std::optional<uint32_t> nameLength;
    std::optional<uint32_t> extraId;
    std::vector<uint8_t> extraBytes;
};

} // namespace GAME
